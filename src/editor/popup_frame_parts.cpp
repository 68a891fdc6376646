/*
 * Builds the shared pieces of a pop-up frame and hands each one back as a plain pointer for
 * further set-up. Each control gets its parent twice, as constructor owner and through SetParent.
 * The functions keep no state between calls, so a frame may add as many labels and buttons as it
 * likes.
 */
#include "editor/popup_frame_parts.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"

#include <QColor>

namespace lumora::editor {

base::TAdvPanel* AddFrameBackground(ui::TControl* frame, const QString& caption, controls::TFxLabel*& captionLabel)
{
    auto* background = new base::TAdvPanel(frame);
    background->SetParent(frame);
    base::TPanelFill fill;
    fill.Color = 0xFF485364u;
    background->SetFill(fill);
    base::TPanelStroke stroke;
    stroke.Kind = base::TPanelBrushKind::None;
    background->SetStroke(stroke);

    auto* bar = new ui::TRectangle(background);
    bar->SetParent(background);
    bar->SetAlign(ui::TAlignLayout::Top);
    bar->SetHeight(40);
    // Alpha 0x70 is 112 of 255, about 44 percent black, so the bar shows as a darker shade of the
    // panel behind it and follows a change of the panel's fill.
    bar->SetFill(QColor::fromRgba(0x70000000u));
    bar->SetStrokeThickness(0);
    captionLabel = new controls::TFxLabel(bar);
    captionLabel->SetParent(bar);
    captionLabel->SetAlign(ui::TAlignLayout::Client);
    captionLabel->SetTextAlign(controls::TTextAlign::Center);
    captionLabel->SetFontColor(0xFFFFFF);
    captionLabel->SetText(caption);
    return background;
}

ui::TLabel* AddFrameLabel(ui::TControl* parent, const QString& text, float x, float y, float w, bool right)
{
    auto* l = new ui::TLabel(parent);
    l->SetParent(parent);
    l->SetBounds(x, y, w, 22);
    l->SetText(text);
    l->SetFontColor(Qt::white);
    // Otherwise the label keeps its default alignment.
    if (right)
        l->SetTextAlign(ui::TTextAlign::Trailing);
    return l;
}

base::TDexButton* AddFrameButton(ui::TControl* parent, const QString& text, float x, float y)
{
    auto* b = new base::TDexButton(parent);
    b->SetParent(parent);
    b->SetBounds(x, y, 100, 36);
    b->SetText(text);
    b->Colors().SetTextNormal(0xF5F5F5);
    return b;
}

} // namespace lumora::editor
