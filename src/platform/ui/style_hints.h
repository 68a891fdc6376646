#pragma once
// The widget style's answers that the layers below the control tree read but cannot ask
// (they never link QtWidgets).

namespace lumora::ui {

// Hands the style's answers down (whether scroll bars show themselves only while scrolling,
// os::ScrollBarsAutoShowing). Call once on the main thread, after the QApplication exists
// and before the first control is made; without a widget application it changes nothing.
void ApplyStyleHints();

} // namespace lumora::ui
