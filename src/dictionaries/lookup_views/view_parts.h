#pragma once
// The small pieces the look-up views build their forms from.

#include "controls/fx_label.h"
#include "dictionaries/module/entry_panes.h"
#include "controls/list_control.h"
#include "dictionaries/module/abc_selector.h"
#include "platform/ui/layout.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>

namespace lumora::dictionaries::view_parts {

// A word list whose typed characters go to the view (to its search edit) instead of the
// list's own seek.
class TLookupList : public controls::TQRTListControl {
public:
    using controls::TQRTListControl::TQRTListControl;
    // A typed character; true when the view took it.
    std::function<bool(QChar)> OnTypeChar;

protected:
    void KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;
};

// A list of 26-unit rows without numbers.
TLookupList* newList(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align, const QColor& fill);
ui::TLayout* newLayout(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align, float height);
// A label filling its parent.
controls::TFxLabel* newLabel(ui::TComponent* owner, ui::TControl* parent, const QString& text, std::uint32_t colour);

// The word list beside the alphabet strip: "0", "1" and letters typed on it move to the edit
// (an edit control), other characters do nothing.
TLookupList* newWordList(ui::TComponent* owner, ui::TControl* parent, ui::TControl* edit);
// The alphabet strip at the right of its parent.
TABCSelector* newAlphabet(ui::TComponent* owner, ui::TControl* parent);

// The characters that move typing from a list or a document to the search edit: "0", "1"
// and the letters A to Z (other digits do nothing).
bool MovesTypingToEdit(QChar ch);
// Puts ch into the edit as its whole text with the caret after it, and focuses it.
void MoveTypingToEdit(ui::TControl* edit, QChar ch);

} // namespace lumora::dictionaries::view_parts
