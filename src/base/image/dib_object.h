#pragma once
// The picture object of the whole program: a bitmap (QImage, premultiplied ARGB) plus an
// optional per-pixel alpha buffer for hit tests, a sprite frame table, nine-patch cap
// insets and a tiled form. It reads and writes the DEX picture record.
//
// Error model: nothing throws. Loaders return false (and leave the object empty) on bad
// input; savers return 0 or false.

#include "base/core/bytes.h"
#include "base/image/dex_frames.h"
#include "base/core/general_types.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace lumora::base {

class TLargeImage;

// Draws the src part of img into dst, smoothly, at opacity (clamped to 0..1); the painter's
// state is left as it was.
void DrawImagePart(QPainter& canvas, const QRectF& dst, const QImage& img, const QRectF& src, float opacity);

// Whether a whole frame of this size may be made from a record of storedBytes: not negative
// and no larger than the decoder accepts for a picture of that many stored bytes
// (DecodedSizeAllowed). A record whose frame table asks for more is refused with the file.
bool FrameSizeAllowed(int width, int height, qint64 storedBytes);

// Whether a file name has the extension of a DEX record (".dex" or ".rvi", any case).
bool IsDexFileName(const QString& fileName);

// The stored DEX record header.
inline constexpr std::uint32_t kDexIdentifier = 0x0000DE0A;
inline constexpr std::uint32_t kDexVersion1 = MakeLong(0, 1);
inline constexpr std::uint32_t kDexVersion2 = MakeLong(0, 2);
inline constexpr std::uint32_t kDexVersion3 = MakeLong(0, 3);
inline constexpr int kDexHeaderSize = 4 + 4 + 4 + 2 + 4 + 4 + 1 + 1;
static_assert(kDexHeaderSize == 24);

struct TDibExFileHeader {
    std::uint32_t dehIdentifier = kDexIdentifier;
    std::uint32_t dehVersion = kDexVersion3;
    std::uint32_t dehSize = 0;
    std::uint16_t dehBit = 24;
    std::uint32_t dehBitmapSize = 0;
    std::uint32_t dehAlphaSize = 0;
    std::uint8_t dehCbSize = kDexHeaderSize;
    std::uint8_t dehHasExtra = 0;

    void Write(ByteWriter& out) const;
    // Reads the 24 bytes (false when they are not all there).
    bool Read(ByteReader& in);
    static TDibExFileHeader FromBytes(const char* p24);
    // Identifier, header size and a non-empty picture.
    bool Acceptable() const;
};

class TDibObject {
public:
    explicit TDibObject(bool useAlphaBuffer = false);
    ~TDibObject();
    TDibObject(const TDibObject&) = delete;
    TDibObject& operator=(const TDibObject&) = delete;

    // ".dex"/".rvi" (any case) through the DEX reader, anything else through the decoder.
    static std::unique_ptr<TDibObject> CreateFromFile(const QString& fileName, bool useAlphaBuffer);

    // ---- content ----
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The picture; a null image when there is none.
    const QImage& Image() const { return m_image; }
    QImage& Image() { return m_image; }
    bool OwnImage() const { return m_ownImage; }
    void SetOwnImage(bool own) { m_ownImage = own; }
    bool IsEmpty() const { return m_image.isNull() || m_width <= 0 || m_height <= 0; }
    bool IsOldFormat() const { return m_oldFormat; }
    bool UseAlphaBuffer() const { return m_alphaBufferNeeded; }
    TRect CapInsets;
    // Pictures stored without cap insets (as the interface pack stores them) get `pixels` on
    // every side, so a nine-patch keeps its corners and edges; insets already set stay.
    void DefaultCapInsets(int pixels)
    {
        if (CapInsets.Left == 0 && CapInsets.Top == 0 && CapInsets.Right == 0 && CapInsets.Bottom == 0)
            CapInsets = TRect{pixels, pixels, pixels, pixels};
    }

    // Release frames, picture, alpha buffer and tiles; cap insets, OwnImage and
    // UsingLargeImage stay.
    void Clear();

    // Transparent picture of that size; the alpha buffer exists afterwards (all zeros).
    void SetSize(int width, int height);
    // New transparent picture with the whole old picture at the top-left, unscaled.
    void ResizeTo(int width, int height);
    // The whole old picture stretched over the new size.
    void ScaleTo(int width, int height);
    // ScaleTo(round(s x w), round(s x h)) and the frame table scaled by s.
    void Rescale(float s);
    // Takes the picture (a shared QImage, not a deep copy).
    void AssignBitmap(const QImage& bitmap, bool ownBitmap = true);
    // A device-independent bitmap without file header. False when it does not decode.
    bool AssignDib(const void* data, std::size_t size);
    void CopyFrom(const TDibObject& src);

    bool LoadFromFile(const QString& fileName);
    // True whenever the file could be opened (the object is empty when its record was
    // refused).
    bool LoadFromDEXFile(const QString& fileName);
    bool SaveToFile(const QString& fileName) const;

    // ---- DEX records ----
    // One record; on success the reader moves past it. On failure it does not move and the
    // object is empty.
    bool LoadFromBuffer(ByteReader& in);
    bool LoadFromBuffer(QByteArrayView bytes);
    // One record from the stream's position; the stream is left after the record. A refused
    // header has consumed its 24 bytes.
    bool LoadFromStream(QIODevice* stream);
    // The whole record (empty without a picture or when encoding fails). Quality below 100
    // gives a JPEG record with a separate alpha plane, 100 and above a PNG record.
    QByteArray EncodeDex(int quality) const;
    qint64 SaveDibExToStream(QIODevice* stream, int quality) const;
    // Appends the record; returns its bytes (0 without a picture).
    qint64 SaveDexToBuffer(QByteArray& out, int quality) const;
    // Writes the record into capacity bytes at buf; 0 without a picture or when it does
    // not fit (GetDEXSize tells the room needed).
    qint64 SaveDexToBuffer(char* buf, qint64 capacity, int quality) const;
    bool SaveToDexFile(const QString& fileName, int quality) const;
    qint64 GetDEXSize(int quality) const;

    // ---- frames ----
    const TDexFrameList* Frames() const { return m_frames.get(); }
    int FrameCount() const { return m_frames ? m_frames->Count() : 0; }
    int FrameWidth() const { return m_frames ? m_frames->FWidth : m_width; }
    int FrameHeight() const { return m_frames ? m_frames->FHeight : m_height; }
    void SetFrameDimension(int width, int height);
    void AddFrameInfo(QPoint pos, QPoint ofs, QSize size, QSize originSize, const QString& name);
    // A copy of source (null releases the table).
    void AssignFrameInfo(const TDexFrameList* source);
    void AssignFramesInfoFromDib(const TDibObject* dib);
    // A uniform strip of n frames named "frame_<i>". False (table unchanged) for n <= 0.
    bool CreateFrames(int n, bool inHorizontal);
    const TDexFrameItem* GetFrameInfo(int index) const;
    // The stored pixels are cut to the picture and the frame; a frame size beyond
    // kMaxDecodedBytes gives an empty object.
    std::unique_ptr<TDibObject> CloneFrame(int index) const;
    void MakeFramesFromFiles(const QStringList& files);

    // ---- alpha and hit tests ----
    void CreateAlphaBuffer();
    void UpdateAlphaChannel() { CreateAlphaBuffer(); }
    bool HasAlphaChannel() const { return !m_alpha.isEmpty(); }
    const QByteArray& AlphaBuffer() const { return m_alpha; }
    // 0 outside the picture, 255 without a buffer, else the stored value.
    int AlphaAt(int x, int y) const;
    bool PosInFrame(QPointF sourcePt, int frame, int maxFrame, bool vertical, double dx, double dy,
                    QPointF& desPt) const;

    // ---- drawing (smooth sampling; opacity 0..1) ----
    void Draw(QPainter& canvas, QPointF pt, float scale, float opacity) const;
    void DrawFrame(QPainter& canvas, QPointF pt, int frameIdx, float scale, float opacity) const;
    void DrawLargeImage(QPainter& canvas, const QRectF& sRt, const QRectF& dRt, float opacity) const;
    void Draw9Patches(QPainter& canvas, const QRectF& rt, float scale, float opacity) const;
    std::unique_ptr<TDibObject> CreateScale(int width, int height) const;
    QImage CreateThumbnail(int width, int height) const;

    // ---- tiles ----
    TLargeImage* LargeImage() const { return m_largeImage.get(); }
    bool UsingLargeImage() const { return m_usingLargeImage; }
    void SetUsingLargeImage(bool on) { m_usingLargeImage = on; }
    void RequireForLargeImage(int maxSize);
    void AddBitmapForLargeImage(const QImage& bitmap, const TRect& rt);
    void ClearSubLargeImage();

private:
    class Source;
    class BufferSource;
    class StreamSource;
    bool loadRecord(Source& src);
    bool loadCurrent(Source& src, const TDibExFileHeader& h);
    bool loadOld(Source& src, const TDibExFileHeader& h);
    bool applyAlphaPlane(const QByteArray& plane);
    void setImage(const QImage& image);

    int m_width = 0;
    int m_height = 0;
    QImage m_image;
    bool m_ownImage = true;
    bool m_alphaBufferNeeded = false;
    bool m_oldFormat = false;
    bool m_usingLargeImage = false;
    QByteArray m_alpha;
    std::unique_ptr<TDexFrameList> m_frames;
    std::unique_ptr<TLargeImage> m_largeImage;
};

} // namespace lumora::base
