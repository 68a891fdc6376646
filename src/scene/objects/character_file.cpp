/*
 * Reads a character file into a header, a gesture directory and gestures decoded on request, and
 * steps through a gesture's frames. Opening puts the bytes behind m_data and accept checks them;
 * LoadGesture then seeks to an entry's address and builds a TGesture with its TFrameObj list.
 * Before version 3 each frame owns a picture; from version 3 the frames share the gesture's
 * FImage. For playback, Start or Restart picks the first frame, Action advances once per call, and
 * Draw shows FDrawing, which may lag behind FCurrent.
 */
#include "scene/objects/character_file.h"

#include "base/draw/dib_context.h"

#include <algorithm>
#include <cstring>

namespace lumora::scene {

using base::ByteReader;
using base::ByteWriter;

// ---- header and names ----

bool TCharFileHeader::Read(ByteReader& in)
{
    // The order of the fields is the stored layout and has to match Write. Reading stops at the
    // first field that fails, leaving the earlier ones already overwritten.
    return in.copy(cfhIdentifier, sizeof cfhIdentifier) && in.u32(cfhVersion) &&
           in.copy(cfhName, sizeof cfhName) && in.u32(cfhFilesize) && in.i32(Width) && in.i32(Height) &&
           in.u32(cfhOffset) && in.u16(cfhGesCount);
}

void TCharFileHeader::Write(ByteWriter& out) const
{
    out.bytes(QByteArrayView(cfhIdentifier, sizeof cfhIdentifier));
    out.u32(cfhVersion);
    out.bytes(QByteArrayView(cfhName, sizeof cfhName));
    out.u32(cfhFilesize);
    out.i32(Width);
    out.i32(Height);
    out.u32(cfhOffset);
    out.u16(cfhGesCount);
}

bool TCharFileHeader::Acceptable() const
{
    // The identifier may fill its field without a closing zero, so the search is bounded by the
    // field size. Comparing the lengths first refuses a text that is merely a prefix of the
    // expected one.
    const auto* end = static_cast<const char*>(std::memchr(cfhIdentifier, 0, sizeof cfhIdentifier));
    const std::size_t length = end ? std::size_t(end - cfhIdentifier) : sizeof cfhIdentifier;
    if (length != std::strlen(kCharFileIdentifier) ||
        std::memcmp(cfhIdentifier, kCharFileIdentifier, length) != 0)
        return false;
    return cfhVersion == kCharFileVersion1 || cfhVersion == kCharFileVersion2 ||
           cfhVersion == kCharFileVersion3;
}

bool ReadNameField(ByteReader& in, QString& name)
{
    char field[kCharNameFieldSize];
    if (!in.copy(field, sizeof field))
        return false;
    name = base::AnsiBufToStr(field, sizeof field);
    return true;
}

void WriteNameField(ByteWriter& out, const QString& name)
{
    // The field starts zeroed and the text is limited to one byte less than its size, so the
    // unused bytes are written as zeros, not as stack contents.
    char field[kCharNameFieldSize] = {};
    base::StrToAnsiBuf(name, field, kCharNameFieldSize - 1);
    out.bytes(QByteArrayView(field, sizeof field));
}

// ---- directory entries ----

bool TGestureItem::ReadFromStream(ByteReader& in)
{
    std::uint8_t enableReturn = 0;
    if (!ReadNameField(in, giName) || !in.u32(giAddress) || !in.u8(enableReturn))
        return false;
    giEnableReturn = enableReturn != 0;
    return true;
}

void TGestureItem::PreloadInfo(const ByteReader& file)
{
    // Works on a copy, so the caller's reader does not move. The style byte and two names are read
    // in the same order as in TGesture::Load; an address outside the file only makes this one
    // entry unreadable.
    ByteReader in = file;
    std::uint8_t style = 0;
    Readable = in.seek(giAddress) && in.u8(style) && ReadNameField(in, PrevGes) && ReadNameField(in, NextGes);
}

void TGestureItem::SaveToStream(ByteWriter& out) const
{
    WriteNameField(out, giName);
    out.u32(giAddress);
    out.u8(giEnableReturn ? 1 : 0);
}

// ---- frames ----

void TFrameObj::SetOwnImage(std::unique_ptr<base::TDibObject> image)
{
    m_own = std::move(image);
    m_shared = nullptr;
    // Marks the whole image as this frame's picture; otherwise the drawing methods would look for
    // frame FIndex - 1 inside it.
    FOldVersion = true;
}

bool TFrameObj::Load(ByteReader& in, std::uint32_t version, const base::TDibObject* shared)
{
    if (!in.u32(FDuring) || !in.i32(FDx) || !in.i32(FDy))
        return false;
    FOldVersion = version < kCharFileVersion3;
    // From version 3 a frame stores only its duration and offsets. The picture is borrowed, so the
    // gesture's image must outlive the frame.
    if (!FOldVersion) {
        m_own.reset();
        m_shared = shared;
        return true;
    }
    auto image = std::make_unique<base::TDibObject>(true);
    if (!image->LoadFromBuffer(in))
        return false;
    SetOwnImage(std::move(image));
    return true;
}

bool TFrameObj::Write(ByteWriter& out) const
{
    // Only an owned picture can be written, so a frame using a shared image returns false. The
    // check comes before the first output, so a refused frame adds no bytes.
    const QByteArray picture = m_own ? m_own->EncodeDex(100) : QByteArray();
    if (picture.isEmpty())
        return false;
    out.u32(FDuring);
    out.i32(FDx);
    out.i32(FDy);
    out.bytes(picture);
    return true;
}

// Counts one step and tells whether the frame stays. With FDuring 3 the calls return true, true,
// false, and the count rests at 3; a fourth call without a reset returns false and sets it to 0.
// With FDuring 0 the first call already returns false.
bool TFrameObj::Action()
{
    ++FCount;
    const bool showing = std::int64_t(FCount) < std::int64_t(FDuring);
    if (std::int64_t(FCount) > std::int64_t(FDuring))
        FCount = 0;
    return showing;
}

void TFrameObj::Draw(base::TDGDibContext& context, float x, float y, const TCharacterPose& pose) const
{
    const base::TDibObject* dib = Dib();
    if (!dib)
        return;
    // FIndex counts from 1, while the frame calls of the drawing context take an index from 0.
    if (FOldVersion)
        context.DrawScaleRotate(dib, x, y, pose.Scale.x(), pose.Scale.y(), pose.Angle, pose.Flip, pose.Center,
                                pose.Opacity);
    else
        context.DrawFrameScaleRotate(dib, FIndex - 1, x, y, float(pose.Scale.x()), float(pose.Scale.y()),
                                     pose.Angle, pose.Center, pose.Opacity, pose.Flip);
}

void TFrameObj::DrawEx(base::TDGDibContext& context, QPointF at, QPointF sourcePos, QSizeF sourceSize,
                       QPointF factors, std::uint16_t opacity) const
{
    const base::TDibObject* dib = Dib();
    if (!dib)
        return;
    if (FOldVersion)
        context.DrawDib(dib, at, sourcePos, sourceSize, factors, opacity);
    else
        context.DrawFrame(dib, at, FIndex - 1, factors, opacity);
}

int TFrameObj::AlphaAt(int x, int y) const
{
    const base::TDibObject* dib = Dib();
    if (!dib)
        return 0;
    if (FOldVersion)
        return dib->AlphaAt(x, y);
    // Translates the point from frame to whole-image coordinates; a point outside the frame counts
    // as fully transparent.
    QPointF inImage;
    if (!dib->PosInFrame(QPointF(x, y), FIndex - 1, dib->FrameCount(), false, 1, 1, inImage))
        return 0;
    return dib->AlphaAt(int(inImage.x()), int(inImage.y()));
}

// ---- gestures ----

bool TGesture::Load(ByteReader& in, std::uint32_t version)
{
    // The frames go before FImage is replaced, because they may hold plain pointers to it.
    FFrames.clear();
    FCurrent = FDrawing = nullptr;
    FCurrentIndex = -1;
    if (!in.u8(FStyle) || !ReadNameField(in, FPrevGes) || !ReadNameField(in, FNextGes))
        return false;
    FImage.reset();
    if (version >= kCharFileVersion3) {
        FImage = std::make_unique<base::TDibObject>(true);
        if (!FImage->LoadFromBuffer(in))
            return false;
    }
    std::uint16_t count = 0;
    if (!in.u16(count))
        return false;
    // Each version 1/2 frame carries at least a picture header after its fixed bytes: a count
    // the bytes left cannot hold is refused before anything is decoded.
    const std::size_t least = kCharFrameFixedSize + (version < kCharFileVersion3 ? base::kDexHeaderSize : 0);
    if (std::size_t(count) * least > in.remaining())
        return false;
    FFrames.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto frame = std::make_unique<TFrameObj>();
        if (!frame->Load(in, version, FImage.get()))
            return false;
        frame->FIndex = i + 1;
        FFrames.push_back(std::move(frame));
    }
    // The record ends with a length and that many bytes, which are skipped. If they are cut short,
    // the whole gesture fails to load.
    std::uint32_t trailing = 0;
    return in.u32(trailing) && in.skip(trailing);
}

bool TGesture::Write(ByteWriter& out) const
{
    // Frames are collected in a buffer of their own, so one that cannot be written leaves the
    // output untouched. The count is stored in 16 bits, hence the limit of 0xFFFF.
    QByteArray frames;
    ByteWriter frameOut(frames);
    for (const auto& frame : FFrames)
        if (!frame->Write(frameOut))
            return false;
    if (FFrames.size() > 0xFFFF)
        return false;
    out.u8(FStyle);
    WriteNameField(out, FPrevGes);
    WriteNameField(out, FNextGes);
    out.u16(std::uint16_t(FFrames.size()));
    out.bytes(frames);
    return true;
}

TFrameObj* TGesture::GetFrame(int index) const
{
    return index >= 0 && index < FrameCount() ? FFrames[std::size_t(index)].get() : nullptr;
}

void TGesture::ResetFrames()
{
    for (auto& frame : FFrames)
        frame->FCount = 0;
    FEnableReposition = true;
}

// Returns true while the gesture goes on; frameChanged is set only when a step leads to another
// current frame. A frame's offsets are reported on the call that leaves it and are 0 on calls that
// hold it.
bool TGesture::Action(const TGestureStepParams& params, bool& frameChanged)
{
    frameChanged = false;
    if (!FCurrent)
        return false;
    // Kept apart from FCurrent so that the last frame can still be drawn once FCurrent has become
    // null.
    FDrawing = FCurrent;
    FDx = 0;
    FDy = 0;
    // The frame's Action stands first so that its count advances even with MinimumSpeed, which
    // then forces a step on every call.
    if (FCurrent->Action() && !params.MinimumSpeed)
        return true;
    FDx = float(FCurrent->FDx) * params.ScaleX;
    FDy = float(FCurrent->FDy) * params.ScaleY;
    // Running backwards undoes the movement: FDx 4 at ScaleX 0.5 gives 2 forwards and -2
    // backwards.
    if (FOrientation < 1) {
        FDx = -FDx;
        FDy = -FDy;
    }
    FCurrentIndex += FOrientation < 1 ? -1 : 1;
    FCurrent = GetFrame(FCurrentIndex);
    // A null frame means the index ran off either end. Style 1 turns round and shows the end frame
    // twice: three frames run 0, 1, 2, 2, 1, 0, 0, 1. Other repeating styles keep their direction
    // and run 0, 1, 2, 0. FMustStop prevents the wrap, so a returning gesture can end.
    if (!FCurrent && IsRepeating() && !FMustStop) {
        ResetFrames();
        if (FStyle == 1)
            FOrientation = -FOrientation;
        FCurrentIndex = FOrientation < 1 ? FrameCount() - 1 : 0;
        FCurrent = GetFrame(FCurrentIndex);
    }
    frameChanged = FCurrent != nullptr;
    return FCurrent != nullptr;
}

void TGesture::Start()
{
    // Leaves direction and stop flags as they are; Restart sets those too.
    FCurrentIndex = 0;
    FCurrent = FDrawing = GetFrame(0);
}

// Plays back to the first frame and then ends. A gesture still running turns at its current frame;
// a finished one starts again from its last.
void TGesture::Return()
{
    ResetFrames();
    if (!FCurrent) {
        FCurrentIndex = FrameCount() - 1;
        FCurrent = GetFrame(FCurrentIndex);
    }
    FOrientation = -1;
    FMustStop = true;
    FReturning = true;
}

void TGesture::FastReturn()
{
    Return();
    // Runs the return within one call, moving down one index per pass whatever Action answers. It
    // ends with FDrawing on frame 0 and FCurrent null; without frames the loop does not run.
    while (FCurrent) {
        FDrawing = FCurrent;
        FCurrent->Action();
        --FCurrentIndex;
        FCurrent = GetFrame(FCurrentIndex);
    }
}

void TGesture::Restart()
{
    FCurrent = nullptr;
    FCurrentIndex = 0;
    FOrientation = 1;
    FMustStop = false;
    FReturning = false;
    FDx = 0;
    FDy = 0;
    FEnableReposition = true;
    FCurrent = FDrawing = GetFrame(0);
}

void TGesture::Draw(base::TDGDibContext& context, float x, float y, const TCharacterPose& pose) const
{
    if (FDrawing)
        FDrawing->Draw(context, x, y, pose);
}

int TGesture::AlphaAt(int x, int y) const
{
    return FDrawing ? FDrawing->AlphaAt(x, y) : 0;
}

// ---- the open file ----

TCharacterFile::~TCharacterFile() = default;

bool TCharacterFile::Open(const QString& fileName)
{
    Close();
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = m_file.size();
    if (size < kCharFileHeaderSize) {
        Close();
        return false;
    }
    // m_data only refers to the bytes, so the mapping or m_bytes has to stay until Close. A short
    // readAll is caught in accept by the size comparison.
    if (uchar* mapped = m_file.map(0, size)) {
        m_data = ByteReader(mapped, std::size_t(size));
    } else {
        m_bytes = m_file.readAll();
        m_data = ByteReader(m_bytes);
    }
    return accept();
}

bool TCharacterFile::OpenBytes(const QByteArray& bytes)
{
    Close();
    m_bytes = bytes;
    m_data = ByteReader(m_bytes);
    return accept();
}

void TCharacterFile::Close()
{
    // The reader is dropped before the bytes it refers to are released.
    m_data = ByteReader();
    if (m_file.isOpen())
        m_file.close(); // unmaps
    m_bytes.clear();
    m_open = false;
    m_header = TCharFileHeader();
    m_gestures.clear();
}

bool TCharacterFile::accept()
{
    // Reads through a copy, leaving m_data at the start for later seeks. The stored size must
    // equal the real one, so a file that was cut or extended is refused.
    ByteReader in = m_data;
    if (!m_header.Read(in) || !m_header.Acceptable() || m_header.cfhFilesize != m_data.size()) {
        Close();
        return false;
    }
    // Checked before the resize, so the directory is known to fit; that is why the loop below
    // ignores the result of each read.
    if (std::size_t(m_header.cfhGesCount) * kGestureInfoSize > in.remaining()) {
        Close();
        return false;
    }
    m_gestures.resize(m_header.cfhGesCount);
    for (TGestureItem& item : m_gestures)
        item.ReadFromStream(in);
    for (TGestureItem& item : m_gestures)
        item.PreloadInfo(m_data);
    m_open = true;
    return true;
}

int TCharacterFile::IndexOf(const QString& name) const
{
    // Unreadable entries are passed over, so of several with the same name the first readable one
    // is found.
    const auto it = std::find_if(m_gestures.begin(), m_gestures.end(), [&](const TGestureItem& item) {
        return item.Readable && base::SameTextAZ(item.giName, name);
    });
    return it == m_gestures.end() ? -1 : int(it - m_gestures.begin());
}

std::unique_ptr<TGesture> TCharacterFile::LoadGesture(int index)
{
    if (!m_open || index < 0 || index >= int(m_gestures.size()) || !m_gestures[std::size_t(index)].Readable)
        return nullptr;
    TGestureItem& item = m_gestures[std::size_t(index)];
    ByteReader in = m_data;
    auto gesture = std::make_unique<TGesture>();
    if (!in.seek(item.giAddress) || !gesture->Load(in, m_header.cfhVersion)) {
        // A gesture that fails to decode is marked, so IndexOf skips it and later calls return
        // null at once. The other gestures stay usable.
        item.Readable = false;
        return nullptr;
    }
    return gesture;
}

int TCharacterFile::GestureStyle(int index) const
{
    if (!m_open || index < 0 || index >= int(m_gestures.size()))
        return 0;
    ByteReader in = m_data;
    std::uint8_t style = 0;
    // A failed read also gives 0, which callers cannot tell from a stored style of 0.
    return in.seek(m_gestures[std::size_t(index)].giAddress) && in.u8(style) ? style : 0;
}

} // namespace lumora::scene
