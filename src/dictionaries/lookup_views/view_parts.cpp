/*
 * Builds the shared pieces of the look-up forms and routes typing from a word list to its search
 * edit. A character typed on a list made by newWordList passes through TLookupList::KeyDown to
 * OnTypeChar, and from there to MoveTypingToEdit when MovesTypingToEdit accepts it. The factories
 * set owner and parent separately.
 */
#include "dictionaries/lookup_views/view_parts.h"


#include "controls/single_line_edit.h"

namespace lumora::dictionaries::view_parts {

TLookupList* newList(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align, const QColor& fill)
{
    auto* list = new TLookupList(owner);
    list->SetParent(parent);
    list->SetAlign(align);
    list->Model().SetShowNumber(false);
    list->Model().SetMinimumHeight(26);
    list->SetFill(fill);
    return list;
}

ui::TLayout* newLayout(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align, float height)
{
    auto* l = new ui::TLayout(owner);
    l->SetParent(parent);
    l->SetAlign(align);
    l->SetHeight(height);
    return l;
}

controls::TFxLabel* newLabel(ui::TComponent* owner, ui::TControl* parent, const QString& text, std::uint32_t colour)
{
    auto* label = new controls::TFxLabel(owner);
    label->SetParent(parent);
    label->SetAlign(ui::TAlignLayout::Client);
    label->SetMargins(ui::TBounds(8, 0, 8, 0));
    label->SetFontColor(colour);
    label->SetText(text);
    return label;
}

void TLookupList::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    // Only a plain character (no key code, above the space) is offered. Clearing keyChar and
    // returning keeps the base list from seeking with it as well.
    if (key == 0 && keyChar > QChar(u' ') && OnTypeChar && OnTypeChar(keyChar)) {
        keyChar = QChar();
        return;
    }
    controls::TQRTListControl::KeyDown(key, keyChar, shift);
}

TLookupList* newWordList(ui::TComponent* owner, ui::TControl* parent, ui::TControl* edit)
{
    TLookupList* list = newList(owner, parent, ui::TAlignLayout::Client, QColor(0xF4, 0xF5, 0xF5));
    // The lambda keeps the raw edit pointer, so the edit must live as long as the list can receive
    // keys. It returns true for refused characters too: "5" changes nothing and does not start the
    // list's own seek.
    list->OnTypeChar = [edit](QChar ch) {
        if (MovesTypingToEdit(ch)) MoveTypingToEdit(edit, ch);
        return true;
    };
    return list;
}

TABCSelector* newAlphabet(ui::TComponent* owner, ui::TControl* parent)
{
    auto* abc = new TABCSelector(owner);
    abc->SetParent(parent);
    abc->SetAlign(ui::TAlignLayout::Right);
    return abc;
}

bool MovesTypingToEdit(QChar ch)
{
    const char16_t c = ch.unicode();
    return c == u'0' || c == u'1' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

void MoveTypingToEdit(ui::TControl* edit, QChar ch)
{
    auto* e = dynamic_cast<controls::TCustomDibEdit*>(edit);
    // A null pointer or a control of another type is ignored.
    if (!e) return;
    e->SetFocus();
    e->SetText(QString(ch));
    // Set after the text, so the next typed character follows ch instead of going before it.
    e->SetSelStart(1);
}

} // namespace lumora::dictionaries::view_parts
