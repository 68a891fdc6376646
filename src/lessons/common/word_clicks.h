#pragma once
// The words of a page's documents: a click on a selection looks it up in the dictionary
// window, a right or Ctrl click (or a long press) speaks the word under the pointer.

#include "platform/core/types.h"

#include <QPointF>
#include <QString>

namespace lumora::editor {
class TDocumentView;
}

namespace lumora::lessons {

// The longest selection, in characters, a click looks up.
inline constexpr int kLookUpLength = 30;

// The trimmed selection of view when it is 1..kLookUpLength characters; empty otherwise.
QString LookUpText(const editor::TDocumentView& view);
// Shows word in the dictionary window of the main form (nothing for an empty word).
void LookUpWord(const QString& word);
// Speaks the word of view under point through the dictionaries.
void SpeakWordAt(editor::TDocumentView& view, QPointF point, bool anyone = true);
// True for the press that speaks a word: the right button, or any with Ctrl (Command).
bool IsSpeakPress(ui::TMouseButton button, ui::TShiftState shift);

} // namespace lumora::lessons
