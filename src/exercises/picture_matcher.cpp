/*
 * Runs the matching exercise: buttons lie over a picture and are dragged onto its text regions,
 * then scored, and the whole is stored as one binary block. PressAt picks the button, MoveTo drags
 * and scrolls, and ReleaseAt chooses the region and calls Attach; a press that hits no button goes
 * to the base model instead. Pointer positions arrive in view units, and the scroll origin is
 * added to y to get the content units in which buttons and regions are kept. A button's BelongTo
 * link is the record of its placement, which Done, Answer, ReDo and the drawing all use.
 * WriteButton and ReadButton must keep the same field order.
 */
#include "exercises/picture_matcher.h"

#include "base/draw/canvas_painter.h"
#include "base/image/dib_object.h"
#include "base/imagelist/dex_image.h"

#include <algorithm>

namespace lumora::exercises {

namespace {

// Signature 5, zero byte 1, total and picture sizes 4 each, then four 16-bit fields: 5 + 1 + 8 + 8
// = 22.
constexpr std::size_t kHeader = 22;
constexpr int kTile = 2048;

} // namespace

// The frames of a picture lie side by side, so a picture 120 wide with 3 frames makes a button 40
// wide. A frame count of 0 is treated as 1 to avoid dividing by zero.
int TExerPicMatchButton::Width() const
{
    if (!Picture.isNull())
        return Picture.width() / std::max(1, Frames);
    if (!FParent)
        return 25;
    // A text tile: its text in the model's font and a margin.
    return base::RoundToInt(FParent->DibCanvas().TextWidth(Text)) + 16;
}

int TExerPicMatchButton::Height() const
{
    if (!Picture.isNull())
        return Picture.height();
    return FParent ? std::max(25, base::RoundToInt(FParent->DibCanvas().TextHeight()) + 4) : 25;
}

bool TExerPicMatchButton::PtInButton(float x, float y) const
{
    // QRectF::contains accepts points on the right and bottom edges; the extra tests exclude them,
    // so that two buttons side by side do not both claim the shared edge.
    if (!QRectF(Rect()).contains(QPointF(x, y)) || x >= Pos.x() + Width() || y >= Pos.y() + Height())
        return false;
    if (Picture.isNull())
        return true;
    // Fully transparent pixels do not count as the button, so a press there falls through to
    // whatever lies below. The first frame is the one tested, even while the pressed frame is
    // shown.
    const int px = int(x) - Pos.x(), py = int(y) - Pos.y();
    return px >= 0 && py >= 0 && px < Picture.width() && py < Picture.height() && qAlpha(Picture.pixel(px, py)) > 0;
}

bool TExerPicMatchButton::DrawPicture(base::TDibCanvas& canvas, float originY, float opacity) const
{
    if (Picture.isNull())
        return false;
    // A picture with one frame looks the same when pressed. With two frames in a width of 80, the
    // pressed one is cut out starting at x = 40.
    const int frame = Pressed && Frames > 1 ? 1 : 0;
    canvas.DrawBitmap(Picture, QRectF(frame * Width(), 0, Width(), Height()), ViewRect(originY), opacity);
    return true;
}

void TExerPicMatchButton::DrawWrongMark(base::TDibCanvas& canvas, float originY) const
{
    base::TCanvas* c = canvas.Canvas();
    if (!Wrong || !c)
        return;
    // The raw canvas works in scaled pixels, so position and size are both multiplied here, unlike
    // in DrawPicture, which passes unscaled rectangles to the DIB canvas.
    const float s = canvas.ScaleFactor();
    const QRectF r = ViewRect(originY);
    if (WrongBitmap && WrongBitmap->Width() > 0 && WrongBitmap->Height() > 0) {
        WrongBitmap->DrawInRect(c,
                                QRectF(r.left() * s, r.top() * s, float(WrongBitmap->Width()) * s,
                                       float(WrongBitmap->Height()) * s),
                                100, 0, 1, 1);
        return;
    }
    c->Fill.Color = 0xFFFF0000u;
    c->FillRect(QRectF(r.left() * s, r.top() * s, 6 * s, 6 * s), 1);
}

// Searches from the back because the buttons are drawn in list order: the last one drawn is on top
// and gets the press.
TExerPicMatchButton* TopmostButtonAt(const TPicButtonList& buttons, float x, float y)
{
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
        if ((*it)->PtInButton(x, y))
            return it->get();
    return nullptr;
}

TExerPicMatchModel::TExerPicMatchModel(const QRectF& region) : TExerComplexModel(region)
{
    FHintCount = FMaxHint; // no hints in this kind
    Options = dmHighlight;
}

// The returned pointer stays good when more buttons are added, since the list holds each button by
// unique_ptr; it ends when the button is deleted or new data is loaded. The given position is also
// the home to which the button returns.
TExerPicMatchButton* TExerPicMatchModel::AddButton(const QImage& picture, int x, int y, const QString& text)
{
    auto b = std::make_unique<TExerPicMatchButton>(this);
    b->WrongBitmap = WrongBitmap;
    b->Picture = picture;
    b->OrgPos = b->Pos = QPoint(x, y);
    b->Text = text;
    FButtons.push_back(std::move(b));
    return FButtons.back().get();
}

TExerPicMatchButton* TExerPicMatchModel::GetButton(int index) const
{
    return index >= 0 && index < ButtonCount() ? FButtons[std::size_t(index)].get() : nullptr;
}

void TExerPicMatchModel::DeleteButton(int index)
{
    if (!GetButton(index))
        return;
    // Both drag pointers must be dropped before the erase destroys the button, or the next move or
    // release would use freed memory.
    if (FSelected == GetButton(index))
        FSelected = nullptr;
    if (FPressed == GetButton(index))
        FPressed = nullptr;
    FButtons.erase(FButtons.begin() + index);
}

TExerPicMatchButton* TExerPicMatchModel::FindButtonAt(float x, float y) const
{
    return TopmostButtonAt(FButtons, x, y);
}

// Counts the regions that can take a button, by the same test ReleaseAt applies to a drop: a space
// region with text. This is the divisor of the score.
int TExerPicMatchModel::TargetCount() const
{
    int n = 0;
    for (const auto& item : Items())
        n += item->frStyle == TExerComplexItemType::diSpace && !item->Text().isEmpty() ? 1 : 0;
    return n;
}

bool TExerPicMatchModel::PressAt(float x, float y)
{
    const float cy = y + float(FOrigin.y());
    FPressed = FindButtonAt(x, cy);
    if (!FPressed)
        return TExerComplexModel::MouseDown(x, y);
    FPressed->Pressed = true;
    // Outside doing, a button can still be pressed and clicked, but it is not selected, so MoveTo
    // will not drag it.
    FSelected = Doing() ? FPressed : nullptr;
    // The grab offset keeps the button from jumping to the pointer. With the view scrolled by 100,
    // a press at y = 30 is content y = 130; on a button whose top is at 120, FDY is 10.
    FDX = x - float(FPressed->Pos.x());
    FDY = cy - float(FPressed->Pos.y());
    DoRefresh();
    return true;
}

int TExerPicMatchModel::MoveTo(float x, float y)
{
    const float cy = y + float(FOrigin.y());
    if (!FSelected || !Doing())
        return FindButtonAt(x, cy) ? 4 : TExerComplexModel::MouseMove(x, y);
    // A button may hang over the right or bottom edge by half its size: in a width of 600, one 80
    // wide can go to x = 560. The inner max keeps the upper limit from falling below 0, which
    // std::clamp requires.
    const float maxX = Width() - float(FSelected->Width()) / 2;
    const float maxY = (Dib() ? float(GetExerciseHeight()) : Height()) - float(FSelected->Height()) / 2;
    FSelected->Pos = QPoint(base::RoundToInt(std::clamp(x - FDX, 0.0f, std::max(0.0f, maxX))),
                            base::RoundToInt(std::clamp(cy - FDY, 0.0f, std::max(0.0f, maxY))));
    // The view follows a button dragged past its top or bottom.
    const float top = float(FSelected->Pos.y()) - float(FOrigin.y());
    // With a view 400 high at origin 0, a button 50 high at y = 380 gives bottom = 30, and the
    // view moves by 30. A button that sticks out both ways follows its top.
    const float bottom = top + float(FSelected->Height()) - Height();
    if (top < 0)
        ChangeOrigin(top);
    else if (bottom > 0)
        ChangeOrigin(bottom);
    DoRefresh();
    return 4;
}

void TExerPicMatchModel::Attach(TExerPicMatchButton& button, TExerComplexItem* target)
{
    // A region holds at most one button, so an earlier occupant goes back to its home position and
    // loses its link.
    for (const auto& other : FButtons)
        if (other.get() != &button && other->BelongTo == target) {
            other->Pos = other->OrgPos;
            other->BelongTo = nullptr;
        }
    const TExerComplexItem* from = button.BelongTo;
    button.Pos = target->frRegion.topLeft();
    button.BelongTo = target;
    if (from != target && OnAttached)
        OnAttached(this);
}

// Ends a press in two steps: first the click, if the pointer is still on the button, then the
// drop. A drag can therefore raise OnClick as well, before the new placement is known.
void TExerPicMatchModel::ReleaseAt(float x, float y)
{
    const float cy = y + float(FOrigin.y());
    if (FPressed) {
        FPressed->Pressed = false;
        if (FPressed->PtInButton(x, cy) && OnClick)
            OnClick(this, FPressed->Text);
    }
    if (TExerPicMatchButton* b = FSelected) {
        // The old link goes first, so a button released away from every region stays where it was
        // dropped, unattached.
        b->BelongTo = nullptr;
        TExerComplexItem* best = nullptr;
        qint64 bestArea = 0;
        for (const auto& item : Items()) {
            if (item->frStyle != TExerComplexItemType::diSpace || item->Text().isEmpty())
                continue;
            const QRectF overlap = item->RegionF().intersected(QRectF(b->Rect()));
            // The largest overlap wins: 30 x 20 = 600 beats 25 x 20 = 500. Each side is cut to a
            // whole number, so an overlap less than one unit wide has area 0 and does not attach.
            const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * qint64(overlap.height());
            if (area > bestArea) { // equal areas: the first region in list order keeps it
                bestArea = area;
                best = item.get();
            }
        }
        if (best)
            Attach(*b, best);
    }
    // Noted before the pointers are cleared. The base model gets the release only if it also got
    // the press.
    const bool button = FPressed != nullptr;
    FSelected = nullptr;
    FPressed = nullptr;
    if (!button)
        TExerComplexModel::MouseUp(x, y);
    DoRefresh();
}

// Scores right buttons against regions, not against buttons: 3 right with 4 regions gives 0.75,
// and surplus buttons left unplaced cost nothing. An unplaced button is never marked wrong.
// Without buttons the base model does the marking.
float TExerPicMatchModel::Done()
{
    if (FButtons.empty())
        return TExerComplexModel::Done();
    int right = 0;
    for (const auto& b : FButtons) {
        b->Wrong = b->BelongTo && !b->IsRight();
        right += b->IsRight() ? 1 : 0;
    }
    FState = controls::TExerciseState::esDone;
    DoRefresh();
    const int targets = TargetCount();
    return targets == 0 ? 0 : float(right) / float(targets);
}

void TExerPicMatchModel::Answer()
{
    // All links are cleared first, because the next loop takes a null BelongTo to mean the button
    // is still free.
    for (const auto& b : FButtons) {
        b->Pos = b->OrgPos;
        b->BelongTo = nullptr;
        b->Wrong = false;
    }
    for (const auto& item : Items()) {
        if (item->frStyle != TExerComplexItemType::diSpace || item->Text().isEmpty())
            continue;
        // Each region takes the first free button with its text, so two regions with the same word
        // get two different buttons. A region with no match stays empty.
        for (const auto& b : FButtons)
            if (!b->BelongTo && b->Text == item->Text()) {
                b->Pos = item->frRegion.topLeft();
                b->BelongTo = item.get();
                break;
            }
    }
    FState = controls::TExerciseState::esAnswered;
    DoRefresh();
}

void TExerPicMatchModel::ReDo()
{
    for (const auto& b : FButtons) {
        b->Pos = b->OrgPos;
        b->BelongTo = nullptr;
        b->Wrong = false;
        b->Pressed = false;
    }
    // A drag still in progress is dropped too; otherwise the next move would pull the button away
    // from home again.
    FSelected = FPressed = nullptr;
    FState = controls::TExerciseState::esDoing;
    DoRefresh();
}

// Also overwrites the colours that individual buttons brought from a loaded block.
void TExerPicMatchModel::SetButtonColor(base::TColor value)
{
    FButtonColor = value;
    for (const auto& b : FButtons)
        b->Color = value;
    DoRefresh();
}

void TExerPicMatchModel::SetButtonOutline(base::TColor value)
{
    FButtonOutline = value;
    for (const auto& b : FButtons)
        b->OutlineColor = value;
    DoRefresh();
}

void TExerPicMatchModel::SetShowText(bool value)
{
    if (value == FShowText)
        return;
    FShowText = value;
    DoRefresh();
}

// The buttons lie over the picture; the draw-content event follows them.
bool TExerPicMatchModel::DrawOverItems(base::TDibCanvas& canvas)
{
    base::TCanvas* c = canvas.Canvas();
    const float s = canvas.ScaleFactor();
    const float oy = float(FOrigin.y());
    for (const auto& b : FButtons) {
        const QRectF r = b->ViewRect(oy);
        const float opacity = b->BelongTo ? 1.0f : 0.85f;
        if (!b->DrawPicture(canvas, oy, opacity)) {
            // The outline is a full rectangle with the face painted over it, inset by 2. An
            // unattached tile gets a broader left band: at 100 wide its face runs from 6 to 98,
            // against 2 to 98 once attached.
            c->Fill.Color = base::ColorToAlpha(b->OutlineColor);
            c->FillRect(QRectF(r.left() * s, r.top() * s, r.width() * s, r.height() * s), opacity);
            c->Fill.Color = base::ColorToAlpha(b->Color);
            c->FillRect(QRectF((r.left() + 2 + (b->BelongTo ? 0 : 4)) * s, (r.top() + 2) * s,
                               (r.width() - 4 - (b->BelongTo ? 0 : 4)) * s, (r.height() - 4) * s),
                        opacity);
            DrawText(canvas, r, b->Text, {}, base::ColorToAlpha(b->TextColor), controls::TFieldAlign::Center, false,
                     false);
        } else if (FShowText) {
            // FShowText affects picture buttons alone; a text tile shows its text regardless.
            DrawText(canvas, r, b->Text, {}, base::ColorToAlpha(b->TextColor), controls::TFieldAlign::Center, false,
                     false);
        }
        b->DrawWrongMark(canvas, oy);
    }
    return true;
}

bool TExerPicMatchModel::WriteButton(QByteArray& out, const TExerPicMatchButton& b)
{
    if (b.Text.size() > kMaxItemText)
        return false;
    base::ByteWriter w(out);
    QByteArray dex;
    // Encoded before anything is written, because its size goes in front of the text and the
    // picture bytes.
    if (b.OwnPic && !b.Picture.isNull()) {
        base::TDibObject dib;
        dib.AssignBitmap(b.Picture);
        dib.SaveDexToBuffer(dex, 100);
    }
    // The size is in bytes and includes the closing zero: "cat" gives 3 * 2 + 2 = 8. Empty text is
    // stored as 0, with no closing zero.
    w.u16(b.Text.isEmpty() ? 0 : std::uint16_t(b.Text.size() * 2 + 2));
    w.u32(std::uint32_t(dex.size()));
    w.u16(std::uint16_t(std::clamp(b.Frames, 1, 0xFFFF)));
    w.i32(b.OrgPos.x());
    w.i32(b.OrgPos.y());
    if (!b.Text.isEmpty()) {
        for (QChar ch : b.Text)
            w.u16(ch.unicode());
        w.u16(0);
    }
    w.bytes(dex);
    w.u32(b.TextColor);
    w.u32(b.Color);
    w.u32(b.OutlineColor);
    return true;
}

// The chained reads stop at the first one that fails. The fields are filled in even then, so the
// caller must discard the button when this returns false.
bool TExerPicMatchModel::ReadButton(base::ByteReader& in, bool colours, TExerPicMatchButton& b)
{
    std::uint16_t textSize = 0, frames = 0;
    std::uint32_t dibSize = 0;
    std::int32_t x = 0, y = 0;
    bool ok = in.u16(textSize) && in.u32(dibSize) && in.u16(frames) && in.i32(x) && in.i32(y)
        && ReadText(in, textSize, b.Text);
    QByteArrayView dex;
    ok = ok && in.bytes(dibSize, dex);
    if (ok && dibSize > 0) {
        base::TDibObject pic;
        ok = pic.LoadFromBuffer(dex);
        b.Picture = pic.Image();
        b.OwnPic = true;
    }
    // These defaults serve blocks whose buttons carry no colours.
    std::uint32_t tc = 0, bc = 0x6CCB, oc = 0xFFFFFF;
    if (ok && colours)
        ok = in.u32(tc) && in.u32(bc) && in.u32(oc);
    b.Frames = std::max<int>(1, frames);
    // Positions far outside any picture are damage, kept on the plane rather than overflowing.
    b.OrgPos = b.Pos = QPoint(std::clamp(x, -(1 << 30), 1 << 30), std::clamp(y, -(1 << 30), 1 << 30));
    b.TextColor = tc;
    b.Color = bc;
    b.OutlineColor = oc;
    return ok;
}

QByteArray TExerPicMatchModel::GetPicMatchBuffer(int quality) const
{
    // The counts are stored in 16 bits, so more than 65535 buttons cannot be written. Every
    // failure returns an empty array, never a partial block.
    if (!Dib() || Dib()->IsEmpty() || !ItemsStorable() || ButtonCount() > 0xFFFF)
        return {};
    QByteArray picture;
    if (Dib()->SaveToBuffer(picture, quality) <= 0)
        return {};
    QByteArray out;
    base::ByteWriter w(out);
    w.bytes("RTQPM");
    w.u8(0);
    w.u32(0);
    w.u32(std::uint32_t(picture.size()));
    w.u16(std::uint16_t(ItemCount()));
    w.u16(std::uint16_t(ButtonCount()));
    w.u16(std::uint16_t(std::clamp(Dib()->SubImageCount(), 1, 0xFFFF)));
    w.u16(std::uint16_t(std::clamp(base::RoundToInt(PictureScale()), 0, 0xFFFF)));
    w.bytes(picture);
    WriteItems(out);
    for (const auto& b : FButtons)
        if (!WriteButton(out, *b))
            return {};
    // The total was written as 0 because it was not yet known; it sits after the 5 signature bytes
    // and the zero byte, at offset 6.
    base::writeU32(out.data() + 6, std::uint32_t(out.size()));
    return out;
}

// Drops the old exercise first, then reads into local objects and takes them over only when
// everything has been read. A damaged block therefore leaves an empty exercise, not a mixture of
// old and new.
bool TExerPicMatchModel::SetPicMatchBuffer(QByteArrayView block)
{
    ClearAll();
    FButtons.clear();
    FSelected = FPressed = nullptr;
    base::ByteReader head(block);
    QByteArrayView signature;
    std::uint8_t zero = 1;
    std::uint32_t total = 0, pictureSize = 0;
    std::uint16_t regions = 0, buttons = 0, form = 0, scale = 0;
    bool ok = head.bytes(5, signature) && head.u8(zero) && head.u32(total) && head.u32(pictureSize)
        && head.u16(regions) && head.u16(buttons) && head.u16(form) && head.u16(scale) && zero == 0
        && total >= kHeader && total <= std::size_t(block.size());
    const int version = !ok ? 0 : signature == "HJVPM" ? 1 : signature == "QRTPM" ? 2 : signature == "RTQPM" ? 3 : 0;
    ok = ok && version > 0;
    // Limited to the stated total, so bytes after it in the block are ignored and no count can
    // lead the reading into them.
    base::ByteReader in(block.data(), ok ? total : 0);
    QByteArrayView pictureBytes;
    ok = ok && in.skip(kHeader) && in.bytes(pictureSize, pictureBytes);
    std::unique_ptr<base::TLargeImage> dib = ok ? ReadPicture(pictureBytes, form != 0, kTile) : nullptr;
    std::vector<std::unique_ptr<TExerComplexItem>> items;
    // A null picture covers any earlier failure as well, so the regions are read only after a good
    // header and picture.
    ok = dib && ReadItems(in, regions, items);
    std::vector<std::unique_ptr<TExerPicMatchButton>> read;
    for (int i = 0; ok && i < buttons; ++i) {
        auto b = std::make_unique<TExerPicMatchButton>(this);
        b->WrongBitmap = WrongBitmap;
        ok = ReadButton(in, version == 3, *b);
        read.push_back(std::move(b));
    }
    if (!ok) {
        // Needed on failure too, since the previous content is already gone.
        UpdateScrollbar();
        DoRefresh();
        return false;
    }
    FOldVersion = version < 3;
    Adopt(std::move(dib), std::move(items), scale > 255 ? 255 : scale);
    FButtons = std::move(read);
    UpdateScrollbar();
    ApplyFont();
    DoRefresh();
    return true;
}

} // namespace lumora::exercises
