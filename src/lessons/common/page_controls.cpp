/*
 * Factory functions that create a control, place it under its parent and apply the settings shared
 * by the pages, plus one painting helper. Each maker passes owner to the control's constructor and
 * sets the visual parent separately, so the two may differ. The composite makers build on the
 * plain ones: the loading panel takes its caption from MakeLabel and PageFont, and the flat panel
 * its border from NoStroke.
 */
#include "lessons/common/page_controls.h"

#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "controls/fx_label.h"
#include "platform/ui/layout.h"

#include <QPainter>

#include <algorithm>

namespace lumora::lessons {

base::TCanvasFont PageFont(float size, bool bold, const QString& family)
{
    base::TCanvasFont font;
    if (!family.isEmpty())
        font.Family = family;
    font.Size = size;
    // When bold is false the style is left as TCanvasFont sets it, just as an empty family leaves
    // the default family.
    if (bold)
        font.Style = base::fsBold;
    return font;
}

base::TPanelStroke NoStroke()
{
    base::TPanelStroke stroke;
    stroke.Kind = base::TPanelBrushKind::None;
    return stroke;
}

base::TAdvPanel* MakePanel(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align,
                           base::TAlphaColor colour)
{
    auto* panel = new base::TAdvPanel(owner);
    panel->SetParent(parent);
    panel->SetAlign(align);
    base::TPanelFill fill;
    fill.Color = colour;
    panel->SetFill(fill);
    panel->SetStroke(NoStroke());
    return panel;
}

ui::TLayout* MakeLayout(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align)
{
    auto* layout = new ui::TLayout(owner);
    layout->SetParent(parent);
    layout->SetAlign(align);
    return layout;
}

controls::TFxLabel* MakeLabel(ui::TComponent* owner, ui::TControl* parent, const base::TCanvasFont& font,
                              std::optional<base::TColor> colour, bool wrap, const QString& text)
{
    auto* label = new controls::TFxLabel(owner);
    label->SetParent(parent);
    label->SetFont(font);
    // Without a colour the setter is not called, so the label keeps its own default; passing black
    // instead would override that.
    if (colour)
        label->SetFontColor(*colour);
    label->SetWordWrap(wrap);
    // With hit testing off, a press on the text reaches the control behind it, so a label laid
    // over a clickable row does not block it.
    label->SetHitTest(false);
    label->SetText(text);
    return label;
}

ui::TLayout* MakeLoadingLayout(ui::TComponent* owner, ui::TControl* frame)
{
    auto* panel = new ui::TLayout(owner);
    panel->SetParent(frame);
    panel->SetAlign(ui::TAlignLayout::Center);
    panel->SetSize(200, 40);
    // Starts hidden; the page shows the returned panel while it waits, and the caption inside goes
    // with it.
    panel->SetVisible(false);
    // MakeLabel sets no alignment, so it is set here on the returned label to fill the 200 by 40
    // panel.
    MakeLabel(owner, panel, PageFont(16, true), std::nullopt, false, QStringLiteral("Loading . . ."))
        ->SetAlign(ui::TAlignLayout::Client);
    return panel;
}

base::TDexButton* MakeButton(ui::TComponent* owner, ui::TControl* parent, const QString& text,
                             const base::TCanvasFont& font, float radius, std::function<void()> click)
{
    auto* button = new base::TDexButton(owner);
    button->SetParent(parent);
    button->SetText(text);
    button->SetGlyphLayout(base::TPicButtonLayout::blLeft);
    // A radius of 0 or less skips both setters and leaves the button's own corners.
    if (radius > 0) {
        button->SetXRadius(radius);
        button->SetYRadius(radius);
    }
    button->SetFont(font);
    // The button's own hot caption colour is the blue of its hot fill, which hides the caption
    // while the pointer is over it.
    button->Colors().SetTextHot(0xFFFFFF);
    // The callback is moved into the handler and called without a test, so click must hold a
    // function: an empty std::function throws when it is called.
    button->OnClick = [click = std::move(click)](ui::TObject*) { click(); };
    return button;
}

base::TDexPicture* MakePicture(ui::TComponent* owner, ui::TControl* parent, base::TDEXImage* image)
{
    auto* picture = new base::TDexPicture(owner);
    picture->SetParent(parent);
    picture->SetPicture(image);
    picture->SetHitTest(false);
    return picture;
}

void PaintProgressBar(QPainter& canvas, const QRectF& r, float part, const QColor& colour)
{
    canvas.fillRect(r, QColor(0xD0, 0xD0, 0xD0));
    QRectF done = r;
    // The clamp keeps the bar inside its track when the received count overshoots: for a track 200
    // wide, 0.25 gives 50 and 1.3 gives 200, not 260.
    done.setWidth(r.width() * double(std::clamp(part, 0.0f, 1.0f)));
    canvas.fillRect(done, colour);
}

} // namespace lumora::lessons
