/*
 * Draws a push button and turns mouse events into pressed, toggled and grouped states. Setters for
 * the look store a value and call Refresh, which drops the cached face images; the next Paint asks
 * CurrentState, rebuilds the faces through PrepareBitmaps if they are gone, and draws the matching
 * one. PrepareBitmaps runs DrawState for each state, layering background, glyph and caption. A new
 * glyph or image list goes through GlyphChanged, which settles the frame count and sometimes the
 * control's size before refreshing. FIsPressed links the mouse handlers, the group rule and
 * painting, so a press needs a repaint but no new faces.
 */
#include "base/imagelist/controls/dex_button.h"

#include "base/imagelist/shape_path.h"

#include "platform/ui/form.h"
#include "platform/os/os.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lumora::base {

namespace {

// Every live button, for the group rule (pressing one releases the others of its form).
std::vector<TDexButton*>& LiveButtons()
{
    // A function-local static is built on first use, so a button created during static
    // initialisation still finds a constructed list.
    static std::vector<TDexButton*> buttons;
    return buttons;
}

// A held button waits 500 ms for its first repeat, then repeats every 100 ms: held for one second
// it clicks at about 500, 600, 700, 800, 900 and 1000 ms.
constexpr int kRepeatDelayMs = 500;
constexpr int kRepeatIntervalMs = 100;

} // namespace

TDexButton::TDexButton(ui::TComponent* owner) : ui::TControl(owner), FBitmap(std::make_unique<TDEXBitmap>())
{
    FContentScale = os::ScreenScale();
    SetSize(64, 25);
    SetAutoCapture(true);
    FBitmap->OnChanged = [this](TDEXBitmap*) { GlyphChanged(); };
    FColors.OnChanged = [this] { Refresh(); };
    FImageSubscription = ui::TMessageManager::DefaultManager().SubscribeToMessage<TDexImageMessage>(
        [this](ui::TObject* sender, const TDexImageMessage&) {
            // The message reaches every subscriber, so the sender is matched against this button's
            // list. The null test matters: without it a null sender would equal an unset FImage
            // and pass.
            if (sender && sender == FImage.Get() && sender != this)
                GlyphChanged();
        });
    FRepeatTimer = new ui::TTimer(this);
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->OnTimer = [this](ui::TObject*) {
        // Each tick sets the short interval again; this is what ends the longer first delay that
        // MouseDown put in place.
        FRepeatTimer->SetInterval(kRepeatIntervalMs);
        // Moving off the button pauses the clicks but leaves the timer running, so they resume
        // when the pointer comes back while still held.
        if (FLeftDown && IsMouseOver())
            Click();
    };
    LiveButtons().push_back(this);
}

TDexButton::~TDexButton()
{
    BeforeDestruction();
    ui::TMessageManager::DefaultManager().Unsubscribe(FImageSubscription);
    std::erase(LiveButtons(), this);
    // Both callbacks capture this. Clearing them before the members are destroyed keeps a late
    // change notice from calling into a half-destroyed button.
    FBitmap->OnChanged = nullptr;
    FColors.OnChanged = nullptr;
}

// ---------------------------------------------------------------- glyph

void TDexButton::SetImage(TDEXImage* image)
{
    FImage = image;
    if (!image)
        return;
    FNumGlyph = image->Count();
    if (image->Scale() != 1)
        FDexScale = image->Scale(); // the list's density as it is, unclamped
    GlyphChanged();
}

void TDexButton::SetGlyphCount(int v)
{
    // An own glyph that carries frame data dictates the count, and the requested value is ignored.
    if (!FBitmap->Empty() && FBitmap->FrameCount() > 0) {
        FNumGlyph = FBitmap->FrameCount();
        return;
    }
    if (v == FNumGlyph)
        return;
    FNumGlyph = v;
    GlyphChanged();
}

void TDexButton::SetGlyphScale(float v)
{
    // Clamping comes before the comparison, so 0.5 becomes 1 and asking for it on a button already
    // at 1 changes nothing.
    v = std::clamp(v, 1.0f, 5.0f);
    if (v == FDexScale)
        return;
    FDexScale = v;
    FBitmap->SetScale(v);
    GlyphChanged();
}

const TDEXBitmap* TDexButton::GlyphSource() const
{
    if (const TDEXImage* list = FImage.Get())
        return list->IsEmpty() ? nullptr : list->DEXBitmap();
    return FBitmap->Empty() ? nullptr : FBitmap.get();
}

float TDexButton::GlyphWidth() const
{
    if (FBitmap->Empty())
        return FImage ? float(FImage->Width()) : 0;
    if (FBitmap->FrameCount() > 0)
        return FBitmap->FrameWidth() / FDexScale;
    return float(FBitmap->Width() / std::max(1, FNumGlyph));
}

float TDexButton::GlyphHeight() const
{
    if (FBitmap->Empty())
        return FImage ? float(FImage->Height()) : 0;
    if (FBitmap->FrameCount() > 0)
        return FBitmap->FrameHeight() / FDexScale;
    return float(FBitmap->Height());
}

// Maps a visual state to a frame of the sheet. Four or more frames use the state number itself.
// With three, hot falls back to frame 0; with two, pressed and disabled share frame 1 while normal
// and hot share frame 0; a single frame serves all states.
int TDexButton::GlyphIndexOfState(int state) const
{
    if (FNumGlyph >= 4)
        return state;
    if (FNumGlyph == 3)
        return state == 1 ? 1 : state == 2 ? 2 : 0;
    if (FNumGlyph == 2)
        return state == 1 || state == 2 ? 1 : 0;
    return 0;
}

void TDexButton::GlyphChanged()
{
    // ReleaseResources turns this flag off so that emptying the glyph changes neither the frame
    // count nor the control's size.
    if (!FEnableBitmapChanged)
        return;
    // While the update is open, Resize skips its own Refresh, so a size change made here leads to
    // the single Refresh at the end.
    BeginUpdate();
    if (FBitmap->Empty() && FImage && !FImage->IsEmpty())
        FNumGlyph = FImage->Count();
    if (!FBitmap->Empty())
        FNumGlyph = FBitmap->FrameCount() > 0 ? FBitmap->FrameCount() : 1;
    if (FLayout == TPicButtonLayout::blTwoPic && GlyphSource())
        SetSize(GlyphWidth(), GlyphHeight());
    EndUpdate();
    Refresh();
}

// ---------------------------------------------------------------- look

void TDexButton::SetCircleShape(bool v)
{
    if (v == FCircle)
        return;
    FCircle = v;
    if (v) {
        // The shorter side wins: the default 64 x 25 button becomes 25 x 25. Switching the shape
        // off later does not bring the old size back.
        const float side = std::min(Width(), Height());
        SetSize(side, side);
    }
    Refresh();
}

void TDexButton::SetXRadius(float v)
{
    // Differences below 0.0001 count as no change, which spares the faces a rebuild over float
    // noise.
    if (std::fabs(v - FXRadius) < 0.0001f)
        return;
    FXRadius = v;
    Refresh();
}

void TDexButton::SetYRadius(float v)
{
    if (std::fabs(v - FYRadius) < 0.0001f)
        return;
    FYRadius = v;
    Refresh();
}

void TDexButton::Refresh()
{
    // A null FFaces[0] is the signal that Paint and StateImage use to rebuild, so the faces must
    // be emptied rather than just marked.
    for (QImage& face : FFaces)
        face = QImage();
    FDirect = QImage();
    Repaint();
}

void TDexButton::ReleaseResources()
{
    FEnableBitmapChanged = false;
    FBitmap->Clear();
    FBitmap->Changed();
    FEnableBitmapChanged = true;
    for (QImage& face : FFaces)
        face = QImage();
    FDirect = QImage();
}

void TDexButton::Resize()
{
    ui::TControl::Resize();
    if (!IsUpdating())
        Refresh();
}

// ---------------------------------------------------------------- state and press

int TDexButton::CurrentState() const
{
    if (!AbsoluteEnabled())
        return 2;
    if (FIsPressed)
        return 1;
    if (IsMouseOver())
        return 3;
    return 0;
}

void TDexButton::SetIsPressed(bool v)
{
    if (v == FIsPressed)
        return;
    FIsPressed = v;
    // Only a press settles the group. Releasing does not, so the SetIsPressed(false) calls made by
    // ReleaseGroup cannot start another round.
    if (v)
        ReleaseGroup();
    Repaint();
}

void TDexButton::ReleaseGroup()
{
    if (FGroupName.isEmpty())
        return;
    const ui::TForm* form = ParentForm();
    // The loop walks a copy, so it stays valid if the list of live buttons changes while others
    // are being released. Group names match without regard to case, and only within the same
    // parent form.
    for (TDexButton* other : std::vector<TDexButton*>(LiveButtons())) {
        if (other != this && other->FIsPressed && other->ParentForm() == form &&
            other->FGroupName.compare(FGroupName, Qt::CaseInsensitive) == 0)
            other->SetIsPressed(false);
    }
}

void TDexButton::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    if (FLeftDown)
        return; // a second press while pressed is ignored
    FLeftDown = true;
    ui::TControl::MouseDown(button, shift, x, y);
    // The state before the press is kept because FIsPressed is overwritten next; MouseUp needs it
    // to undo a cancelled press or to flip a toggle.
    FPressedAtDown = FIsPressed;
    FIsPressed = true; // the pressed face while held; the group is settled at release
    if (FRepeatClick) {
        FRepeatTimer->SetInterval(kRepeatDelayMs);
        FRepeatTimer->SetEnabled(true);
    }
    Repaint();
}

void TDexButton::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    // The base call comes first, so code it runs still sees the button held. If destruction has
    // begun by the time it returns, the rest is skipped.
    ui::TControl::MouseUp(button, shift, x, y);
    if (IsDestroying())
        return;
    FRepeatTimer->SetEnabled(false);
    const bool over = PointInObject(x, y);
    const bool toggles = FStaysPressed || !FGroupName.isEmpty();
    if (!over) {
        // Released outside the button, the press is cancelled: the earlier state returns and the
        // group is left alone.
        FIsPressed = FPressedAtDown;
    } else if (toggles) {
        // A grouped button stays down when pressed again; a lone toggle comes up.
        const bool down = !FGroupName.isEmpty() ? true : !FPressedAtDown;
        // SetIsPressed returns early when nothing changes, and MouseDown has already set
        // FIsPressed. Storing the opposite first forces a real change, so ReleaseGroup runs. For a
        // lone toggle that was up, down is true, the field goes to false and then to true.
        FIsPressed = !down;
        SetIsPressed(down);
    } else {
        FIsPressed = false;
    }
    FLeftDown = false;
    Repaint();
}

void TDexButton::DoMouseEnter()
{
    ui::TControl::DoMouseEnter();
    Repaint();
}

void TDexButton::DoMouseLeave()
{
    ui::TControl::DoMouseLeave();
    Repaint();
}

// ---------------------------------------------------------------- drawing

const QImage& TDexButton::StateImage(int state)
{
    if (FFaces[0].isNull())
        PrepareBitmaps();
    // An out-of-range state is clamped to 0..3. The returned image is null when the faces could
    // not be made, for instance on a button without area.
    return FFaces[std::clamp(state, 0, 3)];
}

void TDexButton::PrepareBitmaps()
{
    const int w = RoundToInt(Width() * FContentScale);
    const int h = RoundToInt(Height() * FContentScale);
    if (w <= 0 || h <= 0)
        return; // nothing to show on a button without area
    for (int state : {0, 1, 3, 2}) {
        TDibCanvas dc(TCanvasQuality::HighQuality);
        dc.SetScaleFactor(FContentScale);
        dc.SetCanvasSize(w, h);
        // Failing on state 0 leaves FFaces[0] null, so the next Paint tries again.
        if (!dc.BeginScene())
            return;
        dc.Clear();
        DrawState(dc, state);
        dc.EndScene();
        // The deep copy is needed because the canvas, and its bitmap with it, ends with this pass
        // of the loop.
        FFaces[state] = dc.Bitmap()->copy(0, 0, w, h);
    }
}

void TDexButton::DrawState(TDibCanvas& dc, int state)
{
    // An owner-draw handler replaces everything: background, glyph and caption are all skipped for
    // that state.
    if (FOwnerDraw && OnDrawItem) {
        OnDrawItem(this, dc, state);
        return;
    }
    TCanvas* c = dc.Canvas();
    if (!c)
        return;
    const TDEXBitmap* src = GlyphSource();
    if (!src) {
        DrawBackground(*c, state);
    } else if (FLayout != TPicButtonLayout::blTwoPic) {
        DrawBackground(*c, state);
        DrawGlyph(dc, state);
    } else {
        // In this layout the glyph stands in for the background, so neither fill nor outline is
        // drawn around it.
        DrawGlyphFrame(*c, *src, 0, 0, GlyphIndexOfState(state), 1);
    }
    if (!FText.isEmpty())
        DrawCaption(dc, state);
}

void TDexButton::DrawBackground(TCanvas& c, int state)
{
    const bool hot = state == 1 || state == 3;
    const TColor fill = hot ? FColors.HighlightColor() : FColors.BackColor();
    const TColor outline = hot ? FColors.HighOutlineColor() : FColors.OutlineColor();
    // Pressed and hot faces are filled even when FFill is off; then only the normal and disabled
    // faces stay see-through.
    const bool doFill = FFill || hot;
    const double w = FLineWidth * FContentScale;
    // Sizes here are in pixels, with the scale applied by hand: 64 x 25 at scale 2 gives 128 x 50.
    QRectF R(0, 0, Width() * FContentScale, Height() * FContentScale);
    c.Stroke = TStrokeBrush{ColorToAlpha(outline), float(w), TStrokeDash::Solid, TStrokeCap::Flat, TStrokeJoin::Miter};
    c.Fill = TFillBrush{ColorToAlpha(fill)};
    if (FCircle) {
        const double side = std::min(R.width(), R.height());
        const QRectF sq(R.topLeft(), QSizeF(side, side));
        if (doFill) {
            QPainterPath p;
            p.addEllipse(sq);
            c.FillPath(p, 1);
        }
        if (FHasOutline) {
            QPainterPath p;
            p.addEllipse(sq.adjusted(w / 2, w / 2, -w / 2, -w / 2));
            c.DrawPath(p, 1);
        }
        return;
    }
    // A stroke is centred on its path, so the path moves in by half the line width. At 2 pixels it
    // moves in by 1, and the outer edge of the line lands on the control's edge instead of being
    // cut off.
    if (FHasOutline)
        R.adjust(w / 2, w / 2, -w / 2, -w / 2);
    const QPainterPath path = RoundedRectPath(R, FXRadius * FContentScale, FYRadius * FContentScale, FCorners);
    if (doFill)
        c.FillPath(path, 1);
    if (FHasOutline)
        c.DrawPath(path, 1);
}

void TDexButton::DrawGlyphFrame(TCanvas& c, const TDEXBitmap& sheet, float x, float y, int frame, float opacity) const
{
    const TDibObject* dib = sheet.DEX();
    if (!dib || dib->IsEmpty())
        return;
    const QImage& img = dib->Image();
    if (dib->FrameCount() > 0) {
        // The sheet's frame at the glyph's density, as its own DrawFrame places it.
        const TDexFrameItem* item = dib->GetFrameInfo(frame);
        if (!item)
            item = dib->GetFrameInfo(0);
        // Converts sheet pixels to screen pixels. A frame 32 wide on a sheet of density 2, shown
        // at screen scale 1, has k = 0.5 and comes out 16 wide. The frame's offset is in sheet
        // pixels and takes k; x and y are logical and take FContentScale.
        const double k = FContentScale / FDexScale;
        const QRectF src(item->Position, item->Size);
        const QRectF dst(item->Offset.x() * k + x * FContentScale, item->Offset.y() * k + y * FContentScale,
                         item->Size.width() * k, item->Size.height() * k);
        c.DrawBitmap(img, src, dst, opacity, false);
        return;
    }
    const int fw = img.width() / std::max(1, FNumGlyph);
    const double k = FContentScale / FDexScale;
    const QRectF src(frame * fw, 0, fw, img.height());
    const QRectF dst(x * FContentScale, y * FContentScale, k * (fw - 1), k * (img.height() - 1));
    c.DrawBitmap(img, src, dst, opacity, false);
}

void TDexButton::DrawGlyph(TDibCanvas& dc, int state)
{
    const TDEXBitmap* src = GlyphSource();
    TCanvas* c = dc.Canvas();
    if (!src || !c)
        return;
    const double W = Width(), H = Height();
    const double gw = GlyphWidth(), gh = GlyphHeight();
    const int m = FMargin;
    // Pressed content shifts by one logical unit to the right and down, which gives the pushed-in
    // look.
    const int p = state == 1 ? 1 : 0;
    const float opacity = state == 2 ? FDisabledOpacity : 1.0f;
    if (!FText.isEmpty()) {
        double x = 0, y = 0;
        switch (FLayout) {
        case TPicButtonLayout::blRight:
        case TPicButtonLayout::blWrapRight:
            // With W = 64, gw = 16 and a margin of 4, x is 42 at rest and 43 when pressed.
            x = W - gw - 2 + p - m;
            y = (H - gh) / 2 + p;
            break;
        case TPicButtonLayout::blTop:
            x = (W - gw) / 2 + p;
            y = p + m + 2;
            break;
        case TPicButtonLayout::blBottom:
            x = (W - gw) / 2 + p;
            y = H - gh - 2 + p - m;
            break;
        default: // blLeft, blWrapLeft
            x = p + m + 2;
            y = (H - gh) / 2 + p;
            break;
        }
        // Beside a caption only frames 0 and 1 are used, so hot looks like normal and disabled is
        // shown through the opacity alone.
        if (FNumGlyph > 1)
            DrawGlyphFrame(*c, *src, float(RoundToInt(x)), float(RoundToInt(y)), p, opacity);
        else
            DrawGlyphFrame(*c, *src, float(RoundToInt(x) + p), float(RoundToInt(y) + p), 0, opacity);
        return;
    }
    const int cx = RoundToInt((W - gw) / 2);
    const int cy = RoundToInt((H - gh) / 2);
    // Without a caption a sheet with several frames shows the state by its frame, so it is drawn
    // at full opacity.
    if (FNumGlyph > 1)
        DrawGlyphFrame(*c, *src, float(cx), float(cy), GlyphIndexOfState(state), 1);
    else
        DrawGlyphFrame(*c, *src, float(cx + p), float(cy + p), 0, opacity);
}

void TDexButton::DrawCaption(TDibCanvas& dc, int state)
{
    // Indexed by state, so the order must stay normal, pressed, disabled, hot.
    const TColor colours[4] = {FColors.TextNormal(), FColors.TextPressed(), FColors.TextDisabled(), FColors.TextHot()};
    const double gw = GlyphWidth(), gh = GlyphHeight();
    const double m = FMargin;
    QRectF R;
    TDibFontDrawTextOptions options;
    bool centreMeasured = false;
    if (FCircle) {
        const double side = std::min(Width(), Height());
        R = QRectF(0, 0, side, side);
        if (state == 1)
            R.translate(2, 2);
        options = {dtoCenter, dtoVCenter};
    } else {
        // R is in logical units here. The glyph's side is cut off first, then 2 is taken from each
        // edge: for blLeft with a glyph 16 wide and a margin of 4, the text starts at 22.
        R = LocalRect();
        switch (FLayout) {
        case TPicButtonLayout::blRight:
        case TPicButtonLayout::blWrapRight: R.setRight(R.right() - (gw + m)); break;
        case TPicButtonLayout::blTop: R.setTop(R.top() + gh + m); break;
        case TPicButtonLayout::blBottom: R.setBottom(R.bottom() - (gh + m)); break;
        case TPicButtonLayout::blLeft:
        case TPicButtonLayout::blWrapLeft: R.setLeft(R.left() + gw + m); break;
        case TPicButtonLayout::blTwoPic: break;
        }
        R.adjust(2, 2, -2, -2);
        if (state == 1)
            R.translate(1, 1);
        switch (FLayout) {
        case TPicButtonLayout::blLeft:
        case TPicButtonLayout::blRight: options = {dtoLeft, dtoVCenter}; break;
        case TPicButtonLayout::blTop:
        case TPicButtonLayout::blBottom:
            options = {dtoCenter, dtoWordBreak, dtoTop};
            // The text is centred vertically only when no glyph takes up height above or below it.
            centreMeasured = gh == 0;
            break;
        case TPicButtonLayout::blWrapLeft:
        case TPicButtonLayout::blWrapRight:
            options = {dtoLeft, dtoWordBreak, dtoTop};
            centreMeasured = true;
            break;
        case TPicButtonLayout::blTwoPic:
            switch (FAlign) {
            case TButtonTextAlign::baLeft: options = {dtoLeft, dtoVCenter}; break;
            case TButtonTextAlign::baRight: options = {dtoRight, dtoVCenter}; break;
            case TButtonTextAlign::baBottom: options = {dtoCenter, dtoBottom}; break;
            default: options = {dtoCenter, dtoVCenter}; break; // baCenter and baTop alike
            }
            break;
        }
    }
    // Bitmap fonts are pixels of the font size; the system font is asked for the same
    // pixels (points at 96 per inch), or 96 / 72 larger when a bitmap font was wanted
    // but none is registered.
    TCanvasFont font = FFont;
    // A size of 12 becomes 9 for the system font.
    if (!FUseDibFont)
        font.Size = FFont.Size * 72.0f / 96.0f;
    dc.SetUseDibFont(FUseDibFont);
    dc.SetFont(font);
    dc.SetTextColor(colours[std::clamp(state, 0, 3)]);
    if (centreMeasured) {
        // Wrapped text is laid out from the top, so centring needs its height first. A measuring
        // pass returns it: 16 high in a rectangle of 40 moves the top down by 12.
        TDibFontDrawTextOptions calc = options;
        calc.Include(dtoCalculate);
        const float h = dc.DrawText(R, FText, calc);
        R.setTop(R.top() + (R.height() - h) / 2);
    }
    dc.SetOpacity(std::uint16_t(std::clamp(RoundToInt(FFontOpacity * 100), 0, 100)));
    dc.DrawText(R, FText, options);
    dc.SetOpacity(100);
}

void TDexButton::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    if (OnPainting)
        return; // the handler draws the button
    const int state = CurrentState();
    if (!FText.isEmpty() || FLayout != TPicButtonLayout::blTwoPic) {
        if (FFaces[0].isNull())
            PrepareBitmaps();
        // Where scroll bars hide themselves, the hot state is shown with the normal face.
        const int face = state == 3 && os::ScrollBarsAutoShowing() ? 0 : state;
        if (!FFaces[face].isNull())
            canvas.drawImage(LocalRect(), FFaces[face]);
        return;
    }
    // A button with only a glyph bypasses the cached faces and renders its frame again on each
    // paint.
    const TDEXBitmap* src = FBitmap->Empty() ? (FImage ? FImage->DEXBitmap() : nullptr) : FBitmap.get();
    const int w = RoundToInt(Width() * FContentScale);
    const int h = RoundToInt(Height() * FContentScale);
    if (!src || src->Empty() || w <= 0 || h <= 0)
        return;
    QImage face = MakeBitmap(w, h);
    {
        TPainterCanvas c(&face, TCanvasQuality::HighQuality);
        // A single frame cannot show a state by itself, so pressed and disabled are dimmed to 0.6.
        const float opacity = FNumGlyph == 1 && (state == 1 || state == 2) ? 0.6f : 1.0f;
        DrawGlyphFrame(c, *src, 0, 0, GlyphIndexOfState(state), opacity);
    }
    FDirect = face;
    canvas.drawImage(LocalRect(), FDirect);
}

} // namespace lumora::base
