/*
 * Draws a caption and a two-state picture into the control's own canvas and shows that bitmap in
 * Paint. Changes of state, font, size or picture go through Refresh, which renders first and then
 * repaints. Boxes sharing a group name act as radio buttons without knowing each other: checking
 * one sends a message through the default message manager, and GroupMessage in the others unchecks
 * them if they are on the same form. Both subscriptions last from the constructor to the
 * destructor.
 */
#include "controls/df_checkbox.h"
#include "platform/os/os.h"

#include <QPainter>

namespace lumora::controls {

namespace {

// The opacity of a disabled box's picture (the platform's disabled look).
constexpr float kDisabledOpacity = 0.6f;

// Only A to Z are folded, by adding 32 (65 becomes 97); accented and other letters must match
// exactly.
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

} // namespace

bool SameGroupName(const QString& a, const QString& b)
{
    // Equal lengths are also what keeps b[i] in range in the loop.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i].unicode()) != FoldAscii(b[i].unicode()))
            return false;
    return true;
}

TDFCheckbox::TDFCheckbox(ui::TComponent* owner) : TMarkupCaptionControl(owner, false)
{
    SetCanFocus(true);
    SetAutoCapture(true);
    FDibCanvas.SetScaleFactor(os::ScreenScale());
    SetSize(120, 20);
    FDibCanvas.SetFont(FFont);
    auto& mm = ui::TMessageManager::DefaultManager();
    FGroupSubscription = mm.SubscribeToMessage<TDFCheckBoxGroupMessage>(
        [this](ui::TObject* sender, const TDFCheckBoxGroupMessage& m) { GroupMessage(sender, m); });
    // The picture list may change after it was assigned, so its message renders the face again;
    // messages from other images, or without a sender, are ignored.
    FImageSubscription = mm.SubscribeToMessage<base::TDexImageMessage>(
        [this](ui::TObject* sender, const base::TDexImageMessage&) {
            if (sender && sender == FCheckDibs.Get())
                Refresh();
        });
    Resize();
}

TDFCheckbox::~TDFCheckbox()
{
    BeforeDestruction();
    auto& mm = ui::TMessageManager::DefaultManager();
    // Both handlers capture this, so they must be gone before the object is.
    mm.Unsubscribe(FGroupSubscription);
    mm.Unsubscribe(FImageSubscription);
}

void TDFCheckbox::SetIsChecked(bool checked)
{
    if (checked == FChecked)
        return;
    FChecked = checked;
    // Only checking sends the message. GroupMessage answers with SetIsChecked(false), which sends
    // none, so the exchange ends after one round.
    if (checked && !FGroupName.isEmpty())
        ui::TMessageManager::DefaultManager().SendMessage(this, TDFCheckBoxGroupMessage(FGroupName));
    Refresh();
    if (OnChanged)
        OnChanged(this);
}

void TDFCheckbox::GroupMessage(ui::TObject* sender, const TDFCheckBoxGroupMessage& m)
{
    if (FGroupName.isEmpty() || !SameGroupName(FGroupName, m.GroupName()) || sender == this)
        return;
    const ui::TForm* form = ParentForm();
    if (!form)
        return;
    // A sender that is a control counts only on the same form, so equal group names on two forms
    // stay independent. A sender that is no control reaches the boxes of every form.
    const auto* control = dynamic_cast<const ui::TControl*>(sender);
    if (!control || control->ParentForm() == form)
        SetIsChecked(false);
}

void TDFCheckbox::SetImages(base::TDEXImage* images)
{
    FCheckDibs = images;
    Refresh();
}

void TDFCheckbox::SetSpacing(int v) { if (v != FSpacing) { FSpacing = v; Refresh(); } }

void TDFCheckbox::SetFont(const base::TCanvasFont& font)
{
    FFont = font;
    FDibCanvas.SetUseDibFont(UseDibFont);
    FDibCanvas.SetFont(FFont);
    Refresh();
}

void TDFCheckbox::SetGroupName(const QString& name)
{
    // Characters up to code 32 are skipped at both ends; a name made only of them ends up empty,
    // which means no group. Since integers are stored trimmed, " 3 " and "3" name the same group.
    qsizetype from = 0, to = name.size();
    while (from < to && name[from].unicode() <= 32) ++from;
    while (to > from && name[to - 1].unicode() <= 32) --to;
    const QString s = name.mid(from, to - from);
    if (s == FGroupName)
        return;
    bool integer = false;
    s.toInt(&integer);
    // Integers (group indices) are kept trimmed; any other name as it was given.
    FGroupName = s.isEmpty() || integer ? s : name;
}

void TDFCheckbox::Click()
{
    // The state changes before the base class handles the click, so code run from there already
    // sees the new value.
    SetIsChecked(!FChecked);
    ui::TControl::Click();
}

void TDFCheckbox::Resize()
{
    ui::TControl::Resize();
    const float s = FDibCanvas.ScaleFactor();
    FDibCanvas.SetCanvasSize(base::RoundToInt(Width() * s), base::RoundToInt(Height() * s));
    Refresh();
}

void TDFCheckbox::Refresh()
{
    Render();
    Repaint();
}

void TDFCheckbox::Render()
{
    base::TDEXImage* list = FCheckDibs.Get();
    QRectF rect(0, 0, FDibCanvas.Width(), FDibCanvas.Height());
    const float iw = list ? float(list->Width()) : 0;
    const float ih = list ? float(list->Height()) : 0;
    // The picture takes its width plus the spacing from one side of the text. On a face 120 wide
    // with a picture of 16 and a spacing of 4, the text starts at 20, or ends at 100 when
    // trailing, which puts the picture at 104.
    if (list) {
        if (FHAlign == TTextAlign::Trailing)
            rect.setRight(rect.right() - (iw + FSpacing));
        else
            rect.setLeft(rect.left() + iw + FSpacing);
        // Centres a line of text on the picture: a picture 20 high and text 14 high give a top of
        // 3. Text taller than the picture gives a negative top.
        if (FVAlign == TTextAlign::Leading)
            rect.setTop((ih - FDibCanvas.TextHeight()) / 2);
    }
    if (!FDibCanvas.BeginScene())
        return;
    // Remembered so that Paint can notice a changed enabled state and render again before drawing.
    FRenderedEnabled = AbsoluteEnabled();
    FDibCanvas.Clear();
    if (!FText.isEmpty()) {
        const base::TDibFontDrawTextOptions options = LabelTextOptions(FWordWrap, FHAlign, FVAlign);
        FDibCanvas.SetUseDibFont(UseDibFont);
        FDibCanvas.SetSpecialDibTextColor(FNColor, FMColor);
        QRectF textRect = rect;
        // Wrapped text is measured first, on a copy of the rectangle, and then moved down by hand.
        // In a height of 40, text of 28 starts at 6 when centred and at 12 when trailing.
        if (FWordWrap && FVAlign != TTextAlign::Leading) {
            QRectF measured = textRect;
            base::TDibFontDrawTextOptions calc = options;
            calc.Include(base::dtoCalculate);
            const float h = FDibCanvas.DrawFormatText(measured, FText, calc);
            if (FVAlign == TTextAlign::Center)
                textRect.setTop(textRect.top() + (textRect.height() - h) / 2);
            else
                textRect.setTop(textRect.bottom() - h);
        }
        FDibCanvas.SetTextColor(FTextColor);
        FDibCanvas.DrawFormatText(textRect, FText, options);
    }
    if (list && FDibCanvas.Canvas()) {
        const float x = FHAlign == TTextAlign::Trailing ? float(rect.right()) + FSpacing : float(rect.left()) - iw - FSpacing;
        const float s = FDibCanvas.ScaleFactor();
        // The control's own opacity is applied when the face is painted; a disabled box
        // draws its picture faded.
        const int opacity = base::RoundToInt(100 * (AbsoluteEnabled() ? 1.0f : kDisabledOpacity));
        // Positions so far are unscaled, so the picture's rectangle is multiplied by the scale
        // here. Picture 1 is the checked one and 0 the unchecked one; opacity is in percent, 60
        // when disabled.
        list->DrawInRect(FDibCanvas.Canvas(), QRectF(x * s, 0, iw * s, ih * s), opacity, FChecked ? 1 : 0, 1, 1);
    }
    FDibCanvas.EndScene();
}

QSizeF TDFCheckbox::CalcTextSize(const QString& text, float width)
{
    if (width <= 0)
        return QSizeF(0, 0);
    base::TDEXImage* list = FCheckDibs.Get();
    const float iw = list ? float(list->Width()) : 0;
    const float ih = list ? float(list->Height()) : 0;
    QRectF rect(0, 0, width, 16);
    if (list) {
        if (FHAlign == TTextAlign::Trailing)
            rect.setRight(rect.right() - (iw + FSpacing));
        else
            rect.setLeft(rect.left() + iw + FSpacing);
        // The same centring as in Render, but here for each vertical alignment.
        rect.setTop((ih - FDibCanvas.TextHeight()) / 2);
    }
    float h = 0;
    if (!text.isEmpty()) {
        base::TDibFontDrawTextOptions options;
        options.Include(base::dtoCalculate);
        if (FWordWrap)
            options.Include(base::dtoWordBreak);
        FDibCanvas.SetUseDibFont(UseDibFont);
        h = FDibCanvas.DrawFormatText(rect, text, options);
    }
    // The text's offset counts towards the height, and the picture sets the minimum: with a top of
    // 3, text of 14 gives 17, raised to 20 for a picture of 20, while text of 28 gives 31.
    double height = rect.top() + h;
    if (list)
        height = std::max<double>(height, ih);
    const double w = list ? rect.width() + iw + FSpacing + 8 : FSpacing + rect.width() + 8;
    return QSizeF(w, height);
}

void TDFCheckbox::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    if (AbsoluteEnabled() != FRenderedEnabled)
        Render();
    if (const QImage* bmp = FDibCanvas.Bitmap())
        canvas.drawImage(LocalRect(), *bmp);
}

} // namespace lumora::controls
