/*
 * Passes pointer, key and input method events to an equation model and shows the result from an
 * off-screen canvas. The model answers through callbacks set in the constructor, which redraw the
 * view or fill, show and hide the child edit box where text is typed. FullRedraw has the model lay
 * itself out again before drawing; RedrawView draws the layout as it stands, which is enough for
 * scrolling. FOrigin holds the negative scroll offset: clicks subtract it to reach model
 * coordinates, while the caret and the edit box add it.
 */
#include "equation/designer/equation_designer.h"

#include "platform/ui/form.h"
#include "platform/core/keys.h"

#include <QPainter>

#include <cmath>

namespace lumora::equation {

namespace {

// Characters that are symbols of their own rather than the start of a text.
int SymbolCodeOf(QChar ch)
{
    // Most codes equal the character's own; '#' and '*' have codes of their own. With -1 the
    // character goes into a text.
    switch (ch.unicode()) {
    case ' ': return 32;
    case '#': return 185;
    case '%': return 37;
    case '*': return 180;
    case '+': return 43;
    case '-': return 45;
    case '/': return 47;
    case ':': return 58;
    case '<': return 60;
    case '=': return 61;
    case '>': return 62;
    case '~': return 126;
    default: return -1;
    }
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
float RoundF(double v) { return float(std::nearbyint(v)); }

} // namespace

TEquationDesigner::TEquationDesigner(ui::TComponent* owner)
    : TControl(owner), FModel(std::make_unique<TEquationModel>()),
      FDibCanvas(std::make_unique<base::TDibCanvas>(base::TCanvasQuality::HighQuality))
{
    SetHitTest(true);
    SetCanFocus(true);
    SetAutoCapture(true);
    SetClipChildren(true);
    SetSize(200, 100);

    FLineStroke.Color = 0xFF0000FFu;
    FLineStroke.Dash = base::TStrokeDash::Dot;
    // The canvas is measured in bitmap pixels, so this is one control unit thick.
    FLineStroke.Thickness = FDibCanvas->ScaleFactor();
    FFont = FDibCanvas->Font();

    FEditBox = new controls::TDibEdit(this);
    FEditBox->SetParent(this);
    FEditBox->SetVisible(false);
    FEditBox->SetFill(QColor(255, 255, 255));
    FEditBox->SetStroke(QColor(255, 0, 0));
    FEditBox->SetMargin(0);
    FEditBox->SetAutoSize(true);
    // InsertChar and EditBoxKeyDown set the selection themselves.
    FEditBox->SetAutoSelect(false);
    FEditBox->OnChange = [this](ui::TObject*) { EditBoxChanged(); };
    // Enter belongs to the designer (next text); the edit must not type it over a selection.
    FEditBox->OnKeyPressed = [](ui::TObject*, QChar& ch) {
        if (ch.unicode() == ui::vkReturn)
            ch = QChar(0);
    };
    FEditBox->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) {
        EditBoxKeyDown(key, keyChar, shift);
    };

    FCaret = new ui::TCaret(this);
    FCaret->SetColor(QColor(0, 0, 0));

    // Marks the insertion point while the real caret is not displayed, for instance without the
    // focus. Hit testing is off so that clicks on it reach the designer.
    FCaretLine = new ui::TRectangle(this);
    FCaretLine->SetParent(this);
    FCaretLine->SetFill(QColor(255, 0, 0));
    FCaretLine->SetStrokeThickness(0);
    FCaretLine->SetOpacity(0.3f);
    FCaretLine->SetWidth(2);
    FCaretLine->SetHitTest(false);
    FCaretLine->SetVisible(false);

    FScrollbar = new TEQScrollBar(this);
    FScrollbar->SetParent(this);
    FScrollbar->SetAlign(ui::TAlignLayout::Bottom);
    FScrollbar->SetHeight(10);
    FScrollbar->SetVisible(false);
    // ScrollTo and UpdateScrollBar raise the flag around their own SetValue; without it the bar's
    // rounded value would come back as a new scroll request.
    FScrollbar->OnChange = [this](ui::TObject*) {
        if (!FDisableScrollbarEvent)
            ScrollTo(FScrollbar->Value(), false);
    };

    FGesture = new base::TGestureRecognizer(this);

    FModel->OnChanged = [this](TEquationModel*) { FullRedraw(); };
    FModel->OnRepaint = [this](TEquationModel*) { RedrawView(); };
    FModel->OnSetEditText = [this](TEquationModel*, const QString& t) { FEditBox->SetText(t); };
    FModel->OnSetEditPos = [this](TEquationModel*, const QRectF& r, TEquationItem* p) { ShowEditBox(r, p); };
    FModel->OnHideEditBox = [this](TEquationModel*) {
        FEditBox->SetVisible(false);
        UpdateCaretLine();
    };
    // Resize returned early for the SetSize above, so the canvas gets its first size here.
    SizeCanvas();
}

TEquationDesigner::~TEquationDesigner()
{
    // The model's events reach into the children; none may fire while the tree goes.
    FModel->OnChanged = nullptr;
    FModel->OnRepaint = nullptr;
    FModel->OnSetEditText = nullptr;
    FModel->OnSetEditPos = nullptr;
    FModel->OnHideEditBox = nullptr;
    // FModel is destroyed before the base class is, so a late edit event would reach a dead model.
    FEditBox->OnChange = nullptr;
    FEditBox->OnKeyDown = nullptr;
    FEditBox->OnKeyPressed = nullptr;
}

void TEquationDesigner::SetGestureClock(base::TGestureRecognizer::Clock clock)
{
    FGesture->Free();
    FGesture = new base::TGestureRecognizer(this, std::move(clock));
}

void TEquationDesigner::SetEquation(const TEquation* eq) { FModel->SetEquation(eq); }

void TEquationDesigner::SetFont(const base::TCanvasFont& font)
{
    FFont = font;
    FullRedraw();
}

void TEquationDesigner::SetUseDibFont(bool on)
{
    if (on == FUseDibFont)
        return;
    FUseDibFont = on;
    // Refresh and not just FullRedraw, because SizeCanvas is what hands the flag to the canvas.
    Refresh();
}

void TEquationDesigner::SetCaptured(bool on)
{
    if (on)
        Capture();
    else
        ReleaseCapture();
}

void TEquationDesigner::Add(std::unique_ptr<TEquationItem> item) { FModel->Add(std::move(item)); }

TEquationItem* TEquationDesigner::AddItem(std::uint8_t kind, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3,
                                          std::uint8_t p4)
{
    return FModel->AddItem(kind, p1, p2, p3, p4);
}

bool TEquationDesigner::ImportFrom(const QString& st, int& index)
{
    // The redraw follows a failed import too, so the view matches whatever the model then holds.
    const bool ok = FModel->ImportFrom(st, index);
    FullRedraw();
    return ok;
}

bool TEquationDesigner::LoadFromBuffer(std::span<const std::uint8_t> block)
{
    const bool ok = FModel->LoadFromBuffer(block, &FFont);
    FullRedraw();
    return ok;
}

bool TEquationDesigner::LoadFromFile(const QString& fileName)
{
    const bool ok = FModel->LoadFromFile(fileName, &FFont);
    FullRedraw();
    return ok;
}

// ---- drawing ------------------------------------------------------------------------------

void TEquationDesigner::SizeCanvas()
{
    // The bitmap is in device pixels: 200 by 100 at a scale of 1.5 makes 300 by 150. Paint draws
    // it back into the control's own size.
    const float s = FDibCanvas->ScaleFactor();
    FDibCanvas->SetCanvasSize(int(RoundF(Width() * s)), int(RoundF(Height() * s)));
    FDibCanvas->SetUseDibFont(FUseDibFont);
}

void TEquationDesigner::Refresh()
{
    SizeCanvas();
    FullRedraw();
}

void TEquationDesigner::Resize()
{
    TControl::Resize();
    // The constructor sizes the control before its parts exist.
    if (!FScrollbar || !FGesture)
        return;
    SizeCanvas();
    FullRedraw();
}

void TEquationDesigner::DrawEmptyElement(const QRectF& rect)
{
    // Half a device pixel in from the sides and out at the top and bottom, so the frame
    // of an empty text never covers its neighbours' ink.
    const float s = FDibCanvas->ScaleFactor();
    const double h = 0.5;
    const QRectF r = rect.adjusted(h, -h, -h, h);
    base::TCanvas* c = FDibCanvas->Canvas();
    if (!c)
        return;
    // The matrix set in RedrawView already holds the scroll offset, so only the scale is applied
    // here.
    c->Stroke = FLineStroke;
    c->DrawRect(QRectF(r.left() * s, r.top() * s, r.width() * s, r.height() * s), 0.25f);
}

void TEquationDesigner::RedrawView()
{
    FDibCanvas->SetFont(FFont);
    // If no scene can be started, the last picture stays.
    if (!FDibCanvas->BeginScene())
        return;
    FDibCanvas->Clear();
    if (base::TCanvas* c = FDibCanvas->Canvas()) {
        const float s = FDibCanvas->ScaleFactor();
        const float y = s * (Height() / 2 + s / 2);
        c->SaveState();
        c->Stroke = FLineStroke;
        // Drawn before the translation, so the middle line spans the view and stays put while the
        // equation scrolls.
        c->DrawLine(QPointF(0, y), QPointF(Width() * s, y), 0.2f);
        c->MultiplyMatrix(QTransform::fromTranslate(FOrigin.x() * s, FOrigin.y() * s));
        FModel->Draw(FDibCanvas.get());
        c->RestoreState();
    }
    FDibCanvas->EndScene();
    Repaint();
}

void TEquationDesigner::FullRedraw()
{
    // The font must be in the canvas before Invalidate uses it for the layout, and the caret is
    // updated only after that layout.
    FDibCanvas->SetFont(FFont);
    FModel->SetBasePoint(QPointF(16, Height() / 2));
    // Set at each redraw, since a load or SetEquation may have put another equation in the model.
    FModel->Equation()->SetDrawRegionEvent([this](TEquationItem*, const QRectF& r) { DrawEmptyElement(r); });
    FModel->Invalidate(FDibCanvas.get());
    RedrawView();
    FModel->UpdateCaret();
    if (!FEditBox->Visible())
        PlaceCaret(true);
    UpdateScrollBar();
}

void TEquationDesigner::Paint(QPainter& canvas)
{
    if (const QImage* bmp = FDibCanvas->Bitmap(); bmp && !bmp->isNull())
        canvas.drawImage(QRectF(0, 0, Width(), Height()), *bmp);
    // Painted last, so the caret lies over the picture.
    FCaret->Paint(canvas);
}

// ---- caret --------------------------------------------------------------------------------

void TEquationDesigner::PlaceCaret(bool scrollIntoView)
{
    // Evaluated again after each ScrollTo, which changes FOrigin. ScrollTo calls back with false,
    // so the two do not recurse further.
    auto location = [this] { return QPointF(FModel->CaretLocation().x() + FOrigin.x(), FModel->CaretLocation().y()); };
    QPointF p = location();
    if (scrollIntoView) {
        if (p.x() < 0) {
            ScrollTo(ScrollOffset() + float(p.x()), false);
            p = location();
        } else if (p.x() > Width()) {
            // Brings the caret to two thirds of the width: with width 300, offset 0 and the caret
            // at 330, the new offset is 130 and the caret lands at 200, if the bar's range allows
            // it.
            ScrollTo(ScrollOffset() + float(p.x()) - Width() + Width() / 3, false);
            p = location();
        }
    }
    FCaret->SetPos(p);
    FCaret->SetSize(QSizeF(1, FModel->CaretHeight()));
    FCaretLine->SetBounds(float(p.x()), float(p.y()), 2, FModel->CaretHeight());
}

void TEquationDesigner::UpdateCaretLine()
{
    FCaretLine->SetVisible(!FCaret->Displayed() && !FEditBox->Visible());
}

void TEquationDesigner::ShowCaret()
{
    // The caret shows only with the focus and without a selection; otherwise UpdateCaretLine
    // decides on the red line.
    if (!FCaret->Displayed() && IsFocused() && !FModel->Selecting())
        FCaret->SetVisible(true);
    UpdateCaretLine();
}

void TEquationDesigner::HideCaret()
{
    if (FCaret->Displayed())
        FCaret->SetVisible(false);
    UpdateCaretLine();
}

void TEquationDesigner::DoEnter()
{
    TControl::DoEnter();
    ShowCaret();
    PlaceCaret(true);
}

void TEquationDesigner::DoExit()
{
    TControl::DoExit();
    HideCaret();
}

// ---- scrolling ----------------------------------------------------------------------------

void TEquationDesigner::ScrollTo(float x, bool placeCaret)
{
    // A hidden bar means that the equation fits, so the offset can only be 0.
    if (!FScrollbar->Visible()) {
        FOrigin.setX(0);
        return;
    }
    x = std::clamp(x, 0.0f, FScrollbar->Max());
    if (x == ScrollOffset())
        return;
    const double before = FOrigin.x();
    // FOrigin keeps the exact offset while the bar gets a rounded one.
    FOrigin.setX(-x);
    FDisableScrollbarEvent = true;
    FScrollbar->SetValue(RoundF(x));
    FDisableScrollbarEvent = false;
    RedrawView();
    if (FEditBox->Visible()) {
        // The edit box is a child control and not part of the picture, so it is moved by the same
        // distance: from offset 0 to 40 it goes 40 to the left.
        FEditBox->SetPosition(FEditBox->Position() + QPointF(FOrigin.x() - before, 0));
    } else {
        PlaceCaret(placeCaret);
    }
}

void TEquationDesigner::UpdateScrollBar()
{
    // Keeps a third of the view free after the equation: at width 300 a model 250 wide gives a
    // maximum of 50, and one 200 wide needs no bar.
    const float d = FModel->Width() + Width() / 3;
    if (d > Width()) {
        FScrollbar->SetMax(RoundF(d - Width()));
        FScrollbar->SetVisible(true);
        FDisableScrollbarEvent = true;
        FScrollbar->SetValue(RoundF(ScrollOffset()));
        FDisableScrollbarEvent = false;
    } else {
        // Must come before the bar is hidden: with a hidden bar ScrollTo resets the origin without
        // redrawing or moving the edit box.
        ScrollTo(0, false);
        FScrollbar->SetVisible(false);
        FOrigin.setX(0);
    }
}

// ---- pointer ------------------------------------------------------------------------------

void TEquationDesigner::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TControl::MouseDown(button, shift, x, y);
    FLastMouseDown = QPointF(x, y);
    if (shift & ui::ssDouble) {
        // Without the capture, moves after a double press do not scroll.
        ReleaseCapture();
    } else if (button == ui::TMouseButton::Left) {
        FGesture->MouseDown(x, y, [this](ui::TObject*) { DblClick(); });
    }
}

void TEquationDesigner::MouseMove(ui::TShiftState shift, float x, float y)
{
    TControl::MouseMove(shift, x, y);
    FGesture->MouseMove(x, y);
    if ((shift & ui::ssLeft) && HasCapture()) {
        // The reference point follows the pointer, so each move scrolls by its own step: from 100
        // to 90 adds 10 to the offset.
        ScrollTo(ScrollOffset() + float(FLastMouseDown.x()) - x, false);
        FLastMouseDown = QPointF(x, y);
    }
}

void TEquationDesigner::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TControl::MouseUp(button, shift, x, y);
    FGesture->MouseUp(x, y);
    // The recognizer must see the release before Tapped is read. Anything but a single tap, such
    // as a drag, is not passed on as a click.
    if ((shift & ui::ssDouble) || FGesture->Tapped() != 1)
        return;
    FModel->MouseClick(button, shift, x - float(FOrigin.x()), y - float(FOrigin.y()));
    if (FModel->Selecting())
        HideCaret();
    else
        ShowCaret();
    if (!FEditBox->Visible())
        PlaceCaret(true);
}

void TEquationDesigner::DblClick()
{
    // The callback brings no position, so the last recorded one is used.
    FModel->DoubleClick(float(FLastMouseDown.x() - FOrigin.x()), float(FLastMouseDown.y() - FOrigin.y()));
}

void TEquationDesigner::MouseWheel(ui::TShiftState, int wheelDelta, bool& handled)
{
    ScrollTo(ScrollOffset() - float(wheelDelta), false);
    handled = true;
}

// ---- keys and the edit box ----------------------------------------------------------------

void TEquationDesigner::InsertChar(QChar ch)
{
    const int code = SymbolCodeOf(ch);
    if (code >= 0) {
        FModel->AddItem(10, std::uint8_t(code));
        return;
    }
    // The model is expected to open the edit box during this call, through OnSetEditPos. The first
    // letter then goes in with the cursor behind it, so typing continues there.
    FModel->AddItem(1);
    if (FEditBox->Visible()) {
        FEditBox->SetText(QString(ch));
        FEditBox->SetSelLength(0);
        FEditBox->SetSelStart(1);
    }
}

void TEquationDesigner::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    // Typed characters come with their key; the character is what counts.
    if (keyChar.unicode() >= 32 && !(shift & (ui::ssCtrl | ui::ssCommand))) {
        // Clearing both key and character marks the press as used.
        InsertChar(keyChar);
        key = 0;
        keyChar = QChar(0);
        return;
    }
    if (key == 0)
        return;
    if (key == ui::vkBack)
        FModel->DeleteEquationItem(true);
    else if (key == ui::vkDelete)
        FModel->DeleteEquationItem(false);
    else
        FModel->KeyDownProcess(key, shift);
    PlaceCaret(true);
    // Every key is the designer's: Tab must not carry the focus out of the open editor
    // into the window behind it.
    key = 0;
}

void TEquationDesigner::InputMethod(const ui::TInputMethodEvent& event)
{
    // For "ab+" the first letter goes through InsertChar, b is appended to the open box, and +
    // goes to InsertChar again as a symbol.
    for (QChar ch : event.Commit) {
        if (ch.unicode() < 32)
            continue;
        // After the first letter the edit box holds the text; the rest goes on there.
        if (FEditBox->Visible() && SymbolCodeOf(ch) < 0) {
            FEditBox->SetText(FEditBox->Text() + ch);
            continue;
        }
        InsertChar(ch);
    }
}

void TEquationDesigner::ShowEditBox(const QRectF& rect, TEquationItem* item)
{
    base::TCanvasFont f = FDibCanvas->Font();
    f.Size = item->FontSize();
    FEditBox->SetFont(f);
    FEditBox->SetTextColor(item->TextColor());
    const QRectF r = rect.translated(FOrigin);
    // The width of one W is spare room for the next letter.
    FEditBox->SetBounds(float(r.left()), float(r.top()) - 1, float(r.width()) + FDibCanvas->TextWidth(QStringLiteral("W")),
                        float(r.height()) + 2);
    // Shown before UpdateCaretLine, which reads this visibility to hide the red line.
    FEditBox->SetVisible(true);
    FEditBox->BringToFront();
    UpdateCaretLine();
    FEditBox->SetFocus();
}

void TEquationDesigner::EditBoxChanged()
{
    // Text put into a hidden box comes from the model and is not an edit to send back.
    if (!FEditBox->Visible())
        return;
    FModel->EditTextChanged(FEditBox->Text());
    FullRedraw();
    // Comes after the redraw, so that it works from the new layout.
    FModel->UpdateCurrentEdit();
}

void TEquationDesigner::EditBoxKeyDown(std::uint16_t& key, QChar&, ui::TShiftState)
{
    if (key == ui::vkTab)
        key = 0;
    if (key != ui::vkReturn)
        return;
    key = 0;
    // Hidden first, so that visibility after NextItem tells whether the model opened the box on
    // another text.
    FEditBox->SetVisible(false);
    FModel->NextItem();
    if (FEditBox->Visible()) {
        // Selects the whole text, so typing replaces it.
        FEditBox->SetSelStart(0);
        FEditBox->SetSelLength(int(FEditBox->Text().size()));
        return;
    }
    // No further text was opened, so the focus and the caret return to the designer.
    FModel->UpdateCaret();
    SetFocus();
    PlaceCaret(true);
    UpdateCaretLine();
}

} // namespace lumora::equation
