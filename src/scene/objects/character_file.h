#pragma once
// The animated character's file: a 54-byte header that begins with "DibCharacter", a
// directory of named gestures (21 bytes an entry) right after it, and one record per gesture
// with its frames. Versions 1 and 2 store each frame's own picture (DEX) after its 12 bytes;
// version 3 stores one framed picture per gesture before the frame records, and frame i of
// the gesture is frame i of that picture's frame table. All integers little-endian, packed.
//
// The file stays mapped for as long as the character plays and a gesture record is read from
// it each time the gesture starts. Every read is checked against the file's size: a
// directory that does not fit refuses the file; an entry whose record lies outside the file,
// or whose record does not read completely (a frame count the bytes left cannot hold, a
// picture that does not decode, a trailing block past the end), is a gesture the file does
// not have. A refused file is closed at once.
//
// Only the version 1/2 gesture and frame records and the directory entry have writers; a
// whole-file writer is the caller's (the trailing block count goes after TGesture::Write).
//
// Main thread only. Nothing throws.

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "base/image/dib_object.h"

#include <QByteArray>
#include <QFile>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::base {
class TDGDibContext;
}

namespace lumora::scene {

inline constexpr int kCharFileHeaderSize = 54;
inline constexpr int kGestureInfoSize = 21;
inline constexpr int kCharNameFieldSize = 16;
// Style byte and the previous and next names at the head of a gesture record.
inline constexpr int kGestureHeadSize = 1 + 2 * kCharNameFieldSize;
inline constexpr int kCharFrameFixedSize = 12;
inline constexpr std::uint32_t kCharFileVersion1 = base::MakeLong(0, 1);
inline constexpr std::uint32_t kCharFileVersion2 = base::MakeLong(0, 2);
inline constexpr std::uint32_t kCharFileVersion3 = base::MakeLong(0, 3);
inline constexpr char kCharFileIdentifier[] = "DibCharacter";
inline constexpr char kRestPoseName[] = "RestPose";

struct TCharFileHeader {
    char cfhIdentifier[16] = {};
    std::uint32_t cfhVersion = 0;
    char cfhName[16] = {};
    std::uint32_t cfhFilesize = 0;
    std::int32_t Width = 0;  // at scale 1
    std::int32_t Height = 0;
    std::uint32_t cfhOffset = 0;
    std::uint16_t cfhGesCount = 0;

    // The 54 bytes (false when they are not all there).
    bool Read(base::ByteReader& in);
    void Write(base::ByteWriter& out) const;
    // The identifier up to its NUL is "DibCharacter" exactly (letter case counts) and the
    // version is 1, 2 or 3.
    bool Acceptable() const;
};

// A 16-byte name field: the bytes before the first NUL, at most all 16, byte = character code.
bool ReadNameField(base::ByteReader& in, QString& name);
// The name through the 8-bit code page, cut at its first NUL and at 15 characters, NUL-ended,
// padded with NULs to 16 bytes.
void WriteNameField(base::ByteWriter& out, const QString& name);

// One directory entry, with the previous and next names of its record read ahead.
class TGestureItem {
public:
    QString giName;
    std::uint32_t giAddress = 0;
    bool giEnableReturn = false;
    QString PrevGes;
    QString NextGes;
    // The record's head lies inside the file and the record has not failed to read: an entry
    // that is not readable counts as not in the directory.
    bool Readable = false;

    bool ReadFromStream(base::ByteReader& in);
    // Reads the record's head at giAddress of the whole file (Readable tells whether it fit).
    void PreloadInfo(const base::ByteReader& file);
    void SaveToStream(base::ByteWriter& out) const;
};

// How a frame is drawn: the character's scale, centre (fractions of the drawn size), flips
// (1 or -1), angle in degrees and opacity in percent.
struct TCharacterPose {
    QPointF Scale{1, 1};
    QPointF Center{0.5, 0.5};
    QPointF Flip{1, 1};
    float Angle = 0;
    std::uint16_t Opacity = 100;
};

class TFrameObj {
public:
    std::uint32_t FDuring = 0; // steps on screen; 0 and 1 both mean one
    std::int32_t FDx = 0;      // displacement applied when the frame ends
    std::int32_t FDy = 0;
    std::int32_t FCount = 0;   // steps counted so far
    std::int32_t FIndex = 0;   // frame number from 1 in file order
    bool FOldVersion = false;  // owns its picture (versions 1 and 2)

    // Its own picture, or frame FIndex - 1 of the gesture's shared one (version 3).
    const base::TDibObject* Dib() const { return m_own ? m_own.get() : m_shared; }
    void SetOwnImage(std::unique_ptr<base::TDibObject> image);
    void SetSharedImage(const base::TDibObject* image) { m_shared = image; }

    // One frame record; shared is the gesture's picture for version 3 (null before).
    bool Load(base::ByteReader& in, std::uint32_t version, const base::TDibObject* shared);
    // Duration, dx, dy and the frame's own picture at quality 100 (false without a picture).
    bool Write(base::ByteWriter& out) const;
    // Counts a step; true while the frame is still showing.
    bool Action();

    void Draw(base::TDGDibContext& context, float x, float y, const TCharacterPose& pose) const;
    void DrawEx(base::TDGDibContext& context, QPointF at, QPointF sourcePos, QSizeF sourceSize,
                QPointF factors, std::uint16_t opacity) const;
    int AlphaAt(int x, int y) const;

private:
    std::unique_ptr<base::TDibObject> m_own;
    const base::TDibObject* m_shared = nullptr;
};

// What a gesture's step takes from its player.
struct TGestureStepParams {
    bool MinimumSpeed = false; // every step ends the frame on screen
    float ScaleX = 1;
    float ScaleY = 1;
};

class TGesture {
public:
    std::vector<std::unique_ptr<TFrameObj>> FFrames;
    TFrameObj* FCurrent = nullptr; // frame whose steps are counted; null once a pass ended
    TFrameObj* FDrawing = nullptr; // frame on screen
    int FCurrentIndex = -1;
    int FOrientation = 1; // 1 forward, -1 backward
    std::uint8_t FStyle = 0; // 0 once, 1 back and forth, 2 repeat; others play once
    bool FMustStop = false;
    bool FReturning = false;
    bool FCanReturn = true;
    QString FPrevGes;
    QString FNextGes;
    float FDx = 0; // displacement of the last frame change, not yet applied
    float FDy = 0;
    bool FEnableReposition = true;
    std::unique_ptr<base::TDibObject> FImage; // shared picture of version 3
    QString GestureName;
    bool Permanent = false;

    int FrameCount() const { return static_cast<int>(FFrames.size()); }
    const QString& PreviousGesture() const { return FPrevGes; }
    const QString& NextGesture() const { return FNextGes; }
    bool IsRepeating() const { return FStyle == 1 || FStyle == 2; }

    // A gesture record from the reader's position; false when it does not read completely.
    bool Load(base::ByteReader& in, std::uint32_t version);
    // Style, names, frame count and the frames in the version 1/2 form (no trailing count).
    bool Write(base::ByteWriter& out) const;

    // One step; true while a frame is current. frameChanged tells that a new frame came on
    // screen (the player then reports its number).
    bool Action(const TGestureStepParams& params, bool& frameChanged);
    void Start();
    void Return();
    void FastReturn();
    void Restart();
    TFrameObj* GetFrame(int index) const;
    void ResetFrames();

    void Draw(base::TDGDibContext& context, float x, float y, const TCharacterPose& pose) const;
    int AlphaAt(int x, int y) const;
};

// The open file: header, directory and the records read on demand.
class TCharacterFile {
public:
    TCharacterFile() = default;
    ~TCharacterFile();
    TCharacterFile(const TCharacterFile&) = delete;
    TCharacterFile& operator=(const TCharacterFile&) = delete;

    // False, with nothing kept open, when the file cannot be opened or is refused.
    bool Open(const QString& fileName);
    bool OpenBytes(const QByteArray& bytes);
    void Close();
    bool IsOpen() const { return m_open; }

    const TCharFileHeader& Header() const { return m_header; }
    const std::vector<TGestureItem>& Gestures() const { return m_gestures; }
    // First readable entry whose name matches with ASCII letter case ignored; -1 when none.
    int IndexOf(const QString& name) const;
    // The record of entry index; null when it does not read (the entry is not readable from
    // then on).
    std::unique_ptr<TGesture> LoadGesture(int index);
    // The style byte of entry index's record; 0 outside the directory or without a file.
    int GestureStyle(int index) const;

private:
    bool accept();

    QFile m_file;
    QByteArray m_bytes;
    base::ByteReader m_data;
    bool m_open = false;
    TCharFileHeader m_header;
    std::vector<TGestureItem> m_gestures;
};

} // namespace lumora::scene
