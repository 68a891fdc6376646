#pragma once
// The program's rescaling of a document's paragraph formats for the study modules' document
// views: indents, borders, bullets, tabs and line spacing grow with the program's font size
// (services' ScaleDocFormats).

namespace lumora::editor {
class TDocumentView;
}
namespace lumora::ui {
class TComponent;
class TControl;
}

namespace lumora::lessons {

// Rescales the view's paragraph formats from their lengths as loaded, so running it after
// every load does not compound. Document views call it from their OnRecolor.
void ScaleViewFormats(editor::TDocumentView& view);
// The same by a factor of the caller's (a view with text sizes of its own).
void ScaleViewFormats(editor::TDocumentView& view, float factor);

// A lesson's document view filling parent (owner owns it): the lessons' line spacing, the
// program's font substitution, and its paragraph formats rescaled on every recolour.
editor::TDocumentView* MakeLessonDocView(ui::TComponent* owner, ui::TControl* parent);

} // namespace lumora::lessons
