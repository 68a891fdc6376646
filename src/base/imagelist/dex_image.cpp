/*
 * Loads, edits and draws a sheet of interface pictures at two levels: a holder that owns the
 * picture, and a component that cuts it into numbered frames. A load or an edit of the sheet ends
 * in the holder's Changed, which refreshes its frame count and calls OnChanged. The component
 * hooks that callback in its constructor, takes over the count of a frame table and passes the
 * change on to the controls. Drawing picks a source rectangle in sheet pixels, converts the target
 * rectangle through the sheet's density and the device scale, and hands both to the canvas.
 */
#include "base/imagelist/dex_image.h"

#include "base/draw/dib_context.h"
#include "base/image/resource_file.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>

namespace lumora::base {

namespace {

QRectF RectF(QPointF p, double w, double h) { return QRectF(p.x(), p.y(), w, h); }

QRectF ScaleRect(const QRectF& r, double k)
{
    return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k);
}

// The frame (logical size w x h) with its top-left corner at (x, y), mirrored about its own
// centre on each axis whose sign is -1.
QTransform MirrorAbout(double cx, double cy, int sx, int sy)
{
    // Qt applies the leftmost factor first: the centre moves to the origin, the axes flip, then
    // the centre moves back. With cx = 50 and sx = -1, x = 10 goes to -40, 40 and finally 90.
    return QTransform::fromTranslate(-cx, -cy) * QTransform::fromScale(sx, sy) * QTransform::fromTranslate(cx, cy);
}

} // namespace

// ---------------------------------------------------------------- TDEXBitmap

TDEXBitmap::TDEXBitmap() = default;
TDEXBitmap::~TDEXBitmap() { Clear(); }

void TDEXBitmap::SetDEX(std::unique_ptr<TDibObject> dib)
{
    FDib = std::move(dib);
    Changed();
}

void TDEXBitmap::SetFrameCount(int count)
{
    // A frame table always decides the count.
    if (FDib && FDib->FrameCount() > 0)
        return;
    FFrameCount = std::max(0, count);
}

int TDEXBitmap::Width() const { return FDib ? RoundToInt(FDib->Width() / FScale) : 0; }
int TDEXBitmap::Height() const { return FDib ? RoundToInt(FDib->Height() / FScale) : 0; }
int TDEXBitmap::FrameWidth() const { return FDib ? FDib->FrameWidth() : 0; }
int TDEXBitmap::FrameHeight() const { return FDib ? FDib->FrameHeight() : 0; }

void TDEXBitmap::Clear() { FDib.reset(); }

void TDEXBitmap::Changed()
{
    // Without a frame table this resets the count to 0, so a value given to SetFrameCount lasts
    // only until the next change and has to be set again after a load.
    FFrameCount = FDib && FDib->FrameCount() > 0 ? FDib->FrameCount() : 0;
    if (OnChanged)
        OnChanged(this);
}

bool TDEXBitmap::LoadFromStream(QIODevice* stream)
{
    Clear();
    bool ok = false;
    if (stream) {
        // Decoding goes into a local object, so a record that fails halfway is dropped and never
        // becomes the held picture.
        auto dib = std::make_unique<TDibObject>(false);
        ok = dib->LoadFromStream(stream);
        if (ok)
            FDib = std::move(dib);
    }
    Changed();
    return ok;
}

bool TDEXBitmap::SaveToStream(QIODevice* stream) const
{
    if (!FDib || !stream)
        return false;
    return FDib->SaveDibExToStream(stream, 100) > 0;
}

bool TDEXBitmap::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened ends like one that does not decode: the old picture is gone
        // and listeners are told.
        Clear();
        Changed();
        return false;
    }
    return LoadFromStream(&file);
}

bool TDEXBitmap::SaveToFile(const QString& fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return SaveToStream(&file);
}

bool TDEXBitmap::LoadFromAnyFile(const QString& fileName)
{
    Clear();
    auto dib = TDibObject::CreateFromFile(fileName, false);
    // A picture object without pixels counts as a failed load here and is not kept.
    const bool ok = dib && !dib->IsEmpty();
    if (ok)
        FDib = std::move(dib);
    Changed();
    return ok;
}

bool TDEXBitmap::LoadFromLib(const QString& packFile, int id)
{
    Clear();
    TQRTResourceFile pack(packFile);
    FDib = pack.GetDibObject(id);
    Changed();
    return FDib != nullptr;
}

void TDEXBitmap::LoadFromResource(const TQRTResourceFile* pack, int id)
{
    Clear();
    if (pack)
        FDib = pack->GetDibObject(id);
    Changed();
}

bool TDEXBitmap::LoadFromBuffer(QByteArrayView bytes)
{
    Clear();
    bool ok = false;
    if (!bytes.isEmpty()) {
        auto dib = std::make_unique<TDibObject>(false);
        ok = dib->LoadFromBuffer(bytes);
        if (ok)
            FDib = std::move(dib);
    }
    Changed();
    return ok;
}

void TDEXBitmap::MakeFromFiles(const QStringList& files)
{
    Clear();
    FDib = std::make_unique<TDibObject>(false);
    FDib->MakeFramesFromFiles(files);
    Changed();
}

void TDEXBitmap::Assign(const TDEXBitmap* source)
{
    // A null source leaves the picture alone and raises nothing, whereas AssignDib takes null as a
    // request to empty the holder.
    if (!source)
        return;
    Clear();
    if (source->FDib) {
        FDib = std::make_unique<TDibObject>(false);
        FDib->CopyFrom(*source->FDib);
    }
    Changed();
}

void TDEXBitmap::AssignDib(const TDibObject* value)
{
    Clear();
    if (value && !value->IsEmpty()) {
        FDib = std::make_unique<TDibObject>(false);
        FDib->CopyFrom(*value);
    }
    Changed();
}

void TDEXBitmap::Add(const TDibObject* dib)
{
    if (!dib || dib->IsEmpty())
        return;
    if (!FDib || FDib->IsEmpty()) {
        // A sheet that does not exist yet becomes a copy of the first frame.
        FDib = std::make_unique<TDibObject>(false);
        FDib->CopyFrom(*dib);
        FDib->AssignFrameInfo(nullptr);
        Changed();
        return;
    }
    // The old width is read before the resize because it is where the new picture starts. Adding a
    // 32 x 40 picture to a 64 x 32 sheet gives 96 x 32, with the top 32 rows drawn at x = 64; the
    // sheet's height does not grow.
    const int W = FDib->Width();
    const int w = dib->Width();
    const int h = std::min(dib->Height(), FDib->Height()); // a taller picture is cut
    FDib->ResizeTo(W + w, FDib->Height());
    {
        QPainter p(&FDib->Image());
        // Source mode overwrites the target with colour and alpha together; the default mode would
        // blend translucent pixels with whatever the widened area holds.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // The whole added picture, pixel for pixel.
        p.drawImage(QRect(W, 0, w, h), dib->Image(), QRect(0, 0, w, h));
    }
    if (FDib->HasAlphaChannel())
        FDib->UpdateAlphaChannel();
    Changed();
}

void TDEXBitmap::Reduce(int width)
{
    // A cut as wide as the sheet is still carried out: on a 64 pixel sheet, 64 resizes it to width
    // 0 while 65 does nothing.
    if (!FDib || width <= 0 || FDib->Width() < width)
        return;
    FDib->ResizeTo(FDib->Width() - width, FDib->Height());
    Changed();
}

QByteArray TDEXBitmap::WriteData() const { return FDib ? FDib->EncodeDex(100) : QByteArray(); }

void TDEXBitmap::DrawFrame(TCanvas* canvas, float X, float Y, int Index, float AOpacity, float scale) const
{
    if (!canvas || !FDib || FDib->IsEmpty())
        return;
    if (Index < 0 || Index >= FFrameCount)
        Index = 0;
    const QImage& img = FDib->Image();
    // If the table has no entry for Index, control falls through to drawing the whole sheet.
    if (const TDexFrameItem* item = FDib->FrameCount() > 0 ? FDib->GetFrameInfo(Index) : nullptr) {
        const QRectF src = RectF(item->Position, item->Size.width(), item->Size.height());
        // Size and Offset are sheet pixels, so they are divided by the density as well as
        // multiplied by the device scale; X and Y are logical and take the device scale alone.
        // With density 2 and scale 1.5, a 40 pixel wide frame at Offset 4 and X = 10 is drawn 30
        // wide at 3 + 15 = 18.
        QRectF dst = ScaleRect(RectF(item->Offset, item->Size.width(), item->Size.height()), scale / FScale);
        dst.translate(X * scale, Y * scale);
        canvas->DrawBitmap(img, src, dst, AOpacity, false);
        return;
    }
    canvas->DrawBitmap(img, QRectF(0, 0, img.width(), img.height()),
                       QRectF(X * scale, Y * scale, Width() * scale, Height() * scale), AOpacity, false);
}

void TDEXBitmap::DrawFrameAbsolute(TCanvas* canvas, QPointF Pt, int Index, float AOpacity, float AScale) const
{
    if (!canvas || !FDib || FDib->IsEmpty() || FDib->FrameCount() <= 0)
        return;
    const TDexFrameItem* item = FDib->GetFrameInfo(Index);
    if (!item)
        return;
    const QRectF src = RectF(item->Position, item->Size.width(), item->Size.height());
    // Pt goes through the same factor as the size, so it counts in sheet pixels, unlike X and Y in
    // DrawFrame: at AScale 1 and density 2, Pt.x = 20 lands at 10. The entry's Offset is not
    // applied.
    const QRectF dst = ScaleRect(RectF(Pt, item->Size.width(), item->Size.height()), AScale / FScale);
    canvas->DrawBitmap(FDib->Image(), src, dst, AOpacity, false);
}

void TDEXBitmap::DrawMerge(TCanvas* canvas, float X, float Y, int AMerge) const
{
    if (!canvas || !FDib || FDib->IsEmpty())
        return;
    const QImage& img = FDib->Image();
    // The size stays fractional here, while DrawFrame uses the rounded Width(): 101 pixels at
    // density 1.5 are drawn about 67.33 wide here and 67 there.
    canvas->DrawBitmap(img, QRectF(0, 0, img.width(), img.height()),
                       QRectF(X, Y, img.width() / FScale, img.height() / FScale), AMerge / 100.0f, false);
}

void TDEXBitmap::StretchDraw(TCanvas* canvas, const QRect& Rt) const
{
    if (!canvas || !FDib || FDib->IsEmpty())
        return;
    const QImage& img = FDib->Image();
    canvas->DrawBitmap(img, QRectF(0, 0, img.width(), img.height()), QRectF(Rt), 1, false);
}

const TDexFrameItem* TDEXBitmap::GetFrameItem(int index) const
{
    return FDib ? FDib->GetFrameInfo(index) : nullptr;
}

std::uint8_t TDEXBitmap::GetAlphaValue(float X, float Y) const
{
    if (!FDib)
        return 0;
    // The clamp comes before the narrowing cast, which would otherwise wrap: -1 would turn into
    // 255, fully opaque.
    return std::uint8_t(std::clamp(FDib->AlphaAt(RoundToInt(X * FScale), RoundToInt(Y * FScale)), 0, 255));
}

// ---------------------------------------------------------------- TDEXImage

TDEXImage::TDEXImage(ui::TComponent* owner) : ui::TComponent(owner), FBitmap(std::make_unique<TDEXBitmap>())
{
    FBitmap->OnChanged = [this](TDEXBitmap*) { BitmapChanged(); };
}

TDEXImage::~TDEXImage()
{
    BeforeDestruction();
    // The handler captures this, so it is detached before the members are destroyed.
    FBitmap->OnChanged = nullptr;
}

bool TDEXImage::HasFrameTable() const
{
    return FBitmap->DEX() && FBitmap->DEX()->FrameCount() > 0;
}

void TDEXImage::BitmapChanged()
{
    // Only a table sets the count. A plain sheet loaded after an 8-frame table is still cut into 8
    // until SetCount is called.
    if (HasFrameTable())
        FNum = FBitmap->DEX()->FrameCount();
    Changed();
}

void TDEXImage::Changed()
{
    ui::TMessageManager::DefaultManager().SendMessage(this, TDexImageMessage());
    if (OnChanged)
        OnChanged(this);
}

void TDEXImage::SetCount(int value)
{
    if (HasFrameTable()) {
        FNum = FBitmap->DEX()->FrameCount();
        return;
    }
    // The lower bound of 1 keeps a sheet without a table at one frame or more, which Width()
    // relies on when it divides by the count.
    value = std::max(1, value);
    if (value != FNum) {
        FNum = value;
        Changed();
    }
}

void TDEXImage::SetDEXBitmap(const TDEXBitmap* value)
{
    FBitmap->Assign(value);
    // Assign returns early on null without raising anything, so this call is what notifies
    // listeners then. With a real source they hear the change twice and must tolerate that.
    Changed();
}

// Both copies of the density must stay equal: the sheet's Width() divides by its own, and
// EqualFrameSource multiplies by this one to get back to pixels.
void TDEXImage::SetScale(float value)
{
    if (value != FScale) {
        FScale = value;
        FBitmap->SetScale(value);
    }
}

int TDEXImage::Width() const
{
    if (HasFrameTable())
        return RoundToInt(FrameWidth());
    // Integer division leaves any remainder unused at the right edge: 100 units in 3 frames give
    // 33 each, and the last unit belongs to no frame.
    return FBitmap->Width() / std::max(1, FNum);
}

int TDEXImage::Height() const
{
    if (HasFrameTable())
        return RoundToInt(FrameHeight());
    return FBitmap->Height();
}

float TDEXImage::FrameWidth() const { return FBitmap->Empty() ? 0 : FBitmap->FrameWidth() / FScale; }
float TDEXImage::FrameHeight() const { return FBitmap->Empty() ? 0 : FBitmap->FrameHeight() / FScale; }

bool TDEXImage::Drawable(int Index) const
{
    if (Index < 0 || Index > FNum - 1 || FBitmap->Empty() || FBitmap->DEX()->IsEmpty())
        return false;
    // The draw methods dereference the table entry without a check of their own, so they depend on
    // this test having passed.
    return !HasFrameTable() || FBitmap->DEX()->GetFrameInfo(Index) != nullptr;
}

QRectF TDEXImage::EqualFrameSource(int Index) const
{
    const double fw = Width();
    const double fh = Height();
    // A 300 pixel sheet at density 1.5 with 4 frames has a logical frame width of 200 / 4 = 50, so
    // frame 2 starts at pixel 2 * 50 * 1.5 = 150 and is 75 wide.
    return QRectF(Index * fw * FScale, 0, fw * FScale, fh * FScale);
}

void TDEXImage::Draw(TCanvas* canvas, float X, float Y, int Index, float AOpacity, float scale) const
{
    if (!canvas || !Drawable(Index))
        return;
    const QImage& img = FBitmap->DEX()->Image();
    if (HasFrameTable()) {
        const TDexFrameItem* item = FBitmap->DEX()->GetFrameInfo(Index);
        QRectF dst = ScaleRect(RectF(item->Offset, item->Size.width(), item->Size.height()), scale / FScale);
        dst.translate(X * scale, Y * scale);
        canvas->DrawBitmap(img, RectF(item->Position, item->Size.width(), item->Size.height()), dst, AOpacity, false);
        return;
    }
    canvas->DrawBitmap(img, EqualFrameSource(Index), QRectF(X * scale, Y * scale, Width() * scale, Height() * scale),
                       AOpacity, false);
}

void TDEXImage::DrawInRect(TCanvas* canvas, const QRectF& Rt, int AOpacity, int Index, int AFlipX, int AFlipY) const
{
    if (!canvas || !Drawable(Index))
        return;
    // A flip argument of 0 mirrors here, whereas in DrawMergeEx 0 leaves the axis as it is.
    const int sx = AFlipX < 1 ? -1 : 1;
    const int sy = AFlipY < 1 ? -1 : 1;
    const bool mirrored = sx < 0 || sy < 0;
    if (mirrored) {
        canvas->SaveState();
        canvas->MultiplyMatrix(MirrorAbout(Rt.center().x(), Rt.center().y(), sx, sy));
    }
    const QImage& img = FBitmap->DEX()->Image();
    if (HasFrameTable()) {
        const TDexFrameItem* item = FBitmap->DEX()->GetFrameInfo(Index);
        // The untrimmed box is fitted to Rt and the trimmed pixels keep their place in it. With an
        // origin width of 40, Rt 80 wide at left 10, Offset 5 and Size 20, kx is 2 and the pixels
        // land at 20, 40 wide. A box without extent gives factor 0 instead of a division by zero.
        const double kx = item->OriginSize.width() > 0 ? Rt.width() / item->OriginSize.width() : 0;
        const double ky = item->OriginSize.height() > 0 ? Rt.height() / item->OriginSize.height() : 0;
        const QRectF dst(Rt.left() + kx * item->Offset.x(), Rt.top() + ky * item->Offset.y(),
                         kx * item->Size.width(), ky * item->Size.height());
        canvas->DrawBitmap(img, RectF(item->Position, item->Size.width(), item->Size.height()), dst,
                           AOpacity / 100.0f, false);
    } else {
        canvas->DrawBitmap(img, EqualFrameSource(Index), Rt, AOpacity / 100.0f, false);
    }
    if (mirrored)
        canvas->RestoreState();
}

void TDEXImage::DrawMergeEx(TCanvas* canvas, float X, float Y, int AMerge, int dx, int dy, int Index) const
{
    if (!canvas || !Drawable(Index))
        return;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    canvas->SaveState();
    // Dividing by 2.0 keeps the half unit of odd sizes; a 33 wide frame mirrored about 16 instead
    // of 16.5 would shift by one unit.
    if (sx < 0 || sy < 0)
        canvas->MultiplyMatrix(MirrorAbout(X + Width() / 2.0, Y + Height() / 2.0, sx, sy));
    Draw(canvas, X, Y, Index, AMerge / 100.0f, 1);
    canvas->RestoreState();
}

void TDEXImage::DrawOnContext(TDGDibContext* dib, float X, float Y, int AMerge, int dx, int dy, int Index) const
{
    if (!dib || !Drawable(Index))
        return;
    const int fw = RoundToInt(Width() * FScale);
    const int fh = RoundToInt(Height() * FScale);
    // AMerge is clamped before it is narrowed to 16 bits, since a negative percentage would wrap
    // to a huge one.
    dib->DrawDib(FBitmap->DEX(), QPointF(X, Y), QPointF(Index * fw, 0), QSizeF(fw, fh), QPointF(dx, dy),
                 std::uint16_t(std::clamp(AMerge, 0, 100)));
}

void TDEXImage::Add(const TDibObject* dex)
{
    if (!dex || dex->IsEmpty())
        return;
    // This has to be read before the append, after which the sheet is no longer empty. The first
    // picture fills the one frame that Count already stands for, so only later ones raise it.
    const bool first = FBitmap->Empty() || FBitmap->DEX()->IsEmpty();
    // Equal cutting needs pictures as wide as the existing frames: at density 1, 64 + 32 pixels in
    // 3 frames stay 32 each, but 64 + 20 would re-cut all of them at 28.
    FBitmap->Add(dex);
    if (!first)
        ++FNum;
    Changed();
}

void TDEXImage::Remove(int Num)
{
    if (Num <= 0 || HasFrameTable())
        return;
    // Cutting the sheet without lowering Count would re-cut every remaining frame at a
    // narrower width; both move together.
    FBitmap->Reduce(Num * Width());
    // Count drops only after the cut, because Width() divides by it.
    FNum = std::max(1, FNum - Num);
    Changed();
}

QImage TDEXImage::CreateNewBitmap() const
{
    if (FBitmap->Empty() || FBitmap->DEX()->IsEmpty())
        return QImage();
    return FBitmap->DEX()->Image().copy();
}

void TDEXImage::AssignDib(const TDibObject* value)
{
    FBitmap->AssignDib(value);
    Changed();
}

} // namespace lumora::base
