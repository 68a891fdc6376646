#pragma once
// The small pieces the look-up views build their forms from.

#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "dictionaries/module/abc_selector.h"
#include "platform/ui/layout.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>

namespace lumora::base {
class TDexButton;
}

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

// Interface pack entries of the search row's pictures.
inline constexpr int kEntrySearchIcon = 13;
inline constexpr int kEntryGo = 14;
inline constexpr int kEntryBack = 15;
// A button of the search row at the side align of row, showing the pack's picture of entry
// (its caption when the pack lacks it). Made before the row's edit, so the edit takes the rest.
base::TDexButton* newRowButton(ui::TComponent* owner, ui::TControl* row, ui::TAlignLayout align, const QString& caption,
                               int entry);
// The magnifier at the left of the search row: a picture only, it takes no pointer.
base::TDexButton* newSearchIcon(ui::TComponent* owner, ui::TControl* row);

// The characters that move typing from a list or a document to the search edit: "0", "1"
// and the letters A to Z (other digits do nothing).
bool MovesTypingToEdit(QChar ch);
// Puts ch into the edit as its whole text with the caret after it, and focuses it.
void MoveTypingToEdit(ui::TControl* edit, QChar ch);

} // namespace lumora::dictionaries::view_parts
