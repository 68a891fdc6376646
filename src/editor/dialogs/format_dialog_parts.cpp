/*
 * Builds the shared pieces of the format dialogs in one dark look. Each Add helper creates a
 * control with its parent as both owner and visual parent, places it, colours it and returns it
 * with no events attached, so wiring is up to the dialog. A dialog sets up its form, calls
 * AddDialogFrame, and then puts its other controls on the body that call returns. Nothing is
 * remembered between calls.
 */
#include "editor/dialogs/format_dialog_parts.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/colour_combo_box.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"

#include <QColor>

namespace lumora::editor {

namespace {
// Red, green and blue are equal, so the value reads the same whether red is the low byte or the
// high one.
constexpr base::TColor kText = 0xF5F5F5;
}

void SetUpDialogForm(ui::TForm* form, float width, float height, const QString& caption)
{
    form->SetClientSize(width, height);
    form->SetCaption(caption);
    form->SetFill(QColor::fromRgba(kDialogFill));
}

ui::TControl* AddDialogFrame(ui::TControl* form, const QString& text, controls::TFxLabel** title)
{
    auto* band = new ui::TRectangle(form);
    band->SetParent(form);
    band->SetAlign(ui::TAlignLayout::Top);
    band->SetHeight(40);
    // Black at alpha 0x70 (112 of 255, about 44 percent), so the dialog face shows through
    // darkened. fromRgb would drop the alpha and give a solid black band.
    band->SetFill(QColor::fromRgba(0x70000000u));
    band->SetStrokeThickness(0);
    auto* caption = new controls::TFxLabel(band);
    caption->SetParent(band);
    caption->SetAlign(ui::TAlignLayout::Client);
    caption->SetTextAlign(controls::TTextAlign::Center);
    caption->SetFontColor(0xFFFFFF);
    caption->SetText(text);
    if (title)
        *title = caption;
    // The body fills what the band leaves, so positions on it count from below the band's 40
    // units, not from the top of the form.
    auto* body = new ui::TControl(form);
    body->SetParent(form);
    body->SetAlign(ui::TAlignLayout::Client);
    body->SetHitTest(false);
    return body;
}

ui::TLabel* AddDialogLabel(ui::TControl* parent, const QString& text, float x, float y, float w)
{
    auto* l = new ui::TLabel(parent);
    l->SetParent(parent);
    l->SetBounds(x, y, w, 22);
    l->SetText(text);
    l->SetFontColor(QColor::fromRgb(0xF5, 0xF5, 0xF5));
    return l;
}

base::TDexButton* AddDialogButton(ui::TControl* parent, const QString& text, float x, float y, float w)
{
    auto* b = new base::TDexButton(parent);
    b->SetParent(parent);
    b->SetBounds(x, y, w, 36);
    b->SetText(text);
    b->Colors().SetTextNormal(kText);
    return b;
}

controls::TDibEdit* AddDialogEdit(ui::TControl* parent, float x, float y, float w)
{
    auto* e = new controls::TDibEdit(parent);
    e->SetParent(parent);
    e->SetBounds(x, y, w, 28);
    e->SetFill(QColor::fromRgba(0xFF434D5Bu));
    e->SetStroke(QColor::fromRgba(0xFF5A6473u));
    e->SetTextColor(0xFFFFFF);
    return e;
}

controls::TQRTListControl* AddDialogList(ui::TControl* parent, float x, float y, float w, float h)
{
    auto* list = new controls::TQRTListControl(parent);
    list->SetParent(parent);
    list->SetBounds(x, y, w, h);
    // Black at alpha 30 of 255 only tints the dialog face; a caller that needs another ground sets
    // its own fill afterwards.
    list->SetFill(QColor::fromRgba(0x1E000000u));
    list->Model().SetMinimumHeight(0);
    list->Model().SetShowNumber(false);
    list->Model().SetIndent(6);
    list->Model().TextColor = kText;
    return list;
}

controls::TQRTComboColorBox* AddDialogColorBox(ui::TControl* parent, float x, float y, float w)
{
    auto* box = new controls::TQRTComboColorBox(parent);
    box->SetParent(parent);
    box->SetBounds(x, y, w, 28);
    box->SetUseAlpha(false);
    return box;
}

} // namespace lumora::editor
