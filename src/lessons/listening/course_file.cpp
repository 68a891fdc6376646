/*
 * Converts the description file of a listening course between its packed bytes and the
 * TListeningCourse records. The layout is a header, as many level records as the header counts,
 * the unit player's settings and the contents page's settings, with no separators, so each field
 * is found only by reading those before it in order. Reading checks the identifier and the file
 * length first, then fills the records, clamping coordinates and font sizes. Writing checks each
 * text against its field before it produces a byte. Every ReadFromBuffer therefore has a
 * WriteToBuffer with the same fields in the same order, and the two must change together.
 */
#include "lessons/listening/course_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace lumora::lessons {

using base::ByteReader;
using base::ByteWriter;
using base::TPoint;
using base::TRect;

namespace {

// Widths in bytes of the text fields as stored, with the closing NUL counted: a level name field
// of 41 bytes holds at most 40 characters. Changing one shifts everything after it in the file.
constexpr int kIdentifierField = 9;
constexpr int kCourseNameField = 101;
constexpr int kLevelNameField = 41;
constexpr int kHintField = 51;
constexpr int kFolderField = 41;
constexpr int kFontNameField = 121;
// The level count is stored as an unsigned 16-bit number, so 65535 is the largest it can express.
constexpr int kMaxLevels = 0xFFFF;

// The widest text field: the buffer every text is laid out in.
constexpr int kTextBuffer = 128;
// writeText copies `field` bytes out of a buffer of this size, so a wider field would read past
// its end.
static_assert(kFontNameField <= kTextBuffer);

// A stored text field: the characters before its NUL, at most one fewer than its bytes.
QString readText(ByteReader& in, int field)
{
    QByteArrayView bytes;
    if (!in.bytes(std::size_t(field), bytes))
        return {};
    // Passing field - 1 keeps the last byte out of the text even when a file filled the whole
    // field and left no NUL.
    return base::AnsiBufToStr(bytes.data(), std::size_t(field - 1));
}

void writeText(ByteWriter& out, const QString& text, int field)
{
    // The buffer starts zeroed, so the bytes after a short text are written as zeros and the same
    // text always gives the same bytes.
    std::array<char, kTextBuffer> buf{};
    base::StrToAnsiBuf(text, buf.data(), field - 1);
    // The whole field goes out whatever the text's length, which keeps the next field at its fixed
    // offset.
    out.bytes(QByteArrayView(buf.data(), field));
}

// Ties a record's text to its stored width and to the name shown in an error. Text points into the
// record, so the record must outlive the entry.
struct TextField {
    const QString* Text;
    int Field;
    const char* Name;
};
using TextFields = std::vector<TextField>;

// The first text of `fields` that its field cannot hold.
std::optional<TextField> overlong(const TextFields& fields)
{
    // The limit leaves room for the NUL: with a field of 51 bytes, a hint of 50 characters passes
    // and one of 51 is returned.
    for (const TextField& f : fields)
        if (f.Text->size() > f.Field - 1)
            return f;
    return std::nullopt;
}

// Keeps a damaged or extreme number from a file within plus or minus kMaxCourseCoordinate, so that
// later sums and differences of coordinates stay small.
std::int32_t clampCoordinate(std::int32_t v)
{
    return std::clamp(v, -kMaxCourseCoordinate, kMaxCourseCoordinate);
}

TPoint readPoint(ByteReader& in)
{
    std::int32_t x = 0, y = 0;
    in.i32(x);
    in.i32(y);
    return {clampCoordinate(x), clampCoordinate(y)};
}

// A rectangle the screens can size controls with: edges in range, never a negative width
// or height.
TRect readRect(ByteReader& in)
{
    std::int32_t e[4] = {};
    for (std::int32_t& v : e) {
        in.i32(v);
        v = clampCoordinate(v);
    }
    // Clamping comes first, so the larger of two edges is in range too. Stored edges 50, 10, 20,
    // 40 become left 50, top 10, right 50, bottom 40: an empty width instead of one of -30.
    return {e[0], e[1], std::max(e[2], e[0]), std::max(e[3], e[1])};
}

std::int32_t readFontSize(ByteReader& in)
{
    std::int32_t size = 0;
    in.i32(size);
    // A size outside the limits is moved to the nearer one rather than refusing the course.
    return std::clamp(size, kMinCourseFontSize, kMaxCourseFontSize);
}

std::uint16_t readU16(ByteReader& in)
{
    std::uint16_t v = 0;
    in.u16(v);
    return v;
}

std::uint8_t readU8(ByteReader& in)
{
    std::uint8_t v = 0;
    in.u8(v);
    return v;
}

base::TColor readColor(ByteReader& in)
{
    std::uint32_t v = 0;
    in.u32(v);
    return v;
}

std::int32_t readI32(ByteReader& in)
{
    std::int32_t v = 0;
    in.i32(v);
    return v;
}

void writePoint(ByteWriter& out, TPoint p)
{
    out.i32(p.X);
    out.i32(p.Y);
}

// Edges go out as they stand, in the order left, top, right, bottom that readRect expects;
// clamping and ordering happen only on reading.
void writeRect(ByteWriter& out, const TRect& r)
{
    for (std::int32_t v : {r.Left, r.Top, r.Right, r.Bottom})
        out.i32(v);
}

// A record of `size` bytes is read only when all of them are there, so the fields below
// need no test each: a short block fails the reader and leaves the record unchanged.
bool haveRecord(ByteReader& in, int size)
{
    if (in.has(std::size_t(size)))
        return true;
    // Skipping more than is left is what puts the reader in its failed state, which
    // ParseListeningCourse tests once after all its records.
    in.skip(std::size_t(size));
    return false;
}

QString refusalMessage(const QString& path)
{
    return QStringLiteral("Tệp \"%1\" không phải là tệp mô tả khóa học nghe hoặc đã bị hỏng.")
        .arg(QDir::toNativeSeparators(path));
}

QString unreadableMessage(const QString& path)
{
    return QStringLiteral("Không mở được tệp \"%1\".").arg(QDir::toNativeSeparators(path));
}

// Callers may pass no error pointer when they need only the result. The functions below set the
// text on failure and leave it untouched on success.
void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

// This list and the two after it must name every text its WriteToBuffer writes, with the same
// width, since writeText itself reports nothing about a text that does not fit.
TextFields itemInfoTexts(const TListeningItemInfo& r)
{
    return {{&r.liMainButtonHint, kHintField, "liMainButtonHint"},
            {&r.liScriptButtonHint, kHintField, "liScriptButtonHint"},
            {&r.liHelpButtonHint, kHintField, "liHelpButtonHint"},
            {&r.liDictationButtonHint, kHintField, "liDictationButtonHint"}};
}

TextFields contentTexts(const TListeningContentGUI& r)
{
    return {{&r.lcFolder, kFolderField, "lcFolder"},
            {&r.lcListFontname, kFontNameField, "lcListFontname"},
            {&r.lcTitleFontname, kFontNameField, "lcTitleFontname"}};
}

TextFields levelTexts(const TListeningLevelItem& r) { return {{&r.lvName, kLevelNameField, "lvName"}}; }

} // namespace

// ---- level records ----

bool TListeningLevelItem::ReadFromBuffer(ByteReader& in)
{
    // One level takes 41 + 2 + 2 + 8 = 53 bytes: name, picture, button and the two 32-bit
    // coordinates.
    if (!haveRecord(in, kListeningLevelSize))
        return false;
    lvName = readText(in, kLevelNameField);
    lvPicture = readU16(in);
    lvButton = readU16(in);
    lvButtonPos = readPoint(in);
    return true;
}

bool TListeningLevelItem::WriteToBuffer(ByteWriter& out) const
{
    // Tested before the first write, so a refused record adds nothing to the output.
    if (overlong(levelTexts(*this)))
        return false;
    writeText(out, lvName, kLevelNameField);
    out.u16(lvPicture);
    out.u16(lvButton);
    writePoint(out, lvButtonPos);
    return true;
}

bool TListeningLevelItem::ReadFromStream(QIODevice* stream)
{
    if (!stream)
        return false;
    // The reader below works on this array, so it has to stay alive until the record is filled. A
    // short read returns false with the record unchanged, though the stream has moved on by what
    // was read.
    const QByteArray bytes = stream->read(kListeningLevelSize);
    ByteReader in(bytes);
    return bytes.size() == kListeningLevelSize && ReadFromBuffer(in);
}

bool TListeningLevelItem::WriteToStream(QIODevice* stream) const
{
    QByteArray bytes;
    ByteWriter out(bytes);
    // The order of the tests matters: with no stream or an overlong name nothing is written. A
    // write that takes only part of the bytes also counts as failure.
    return stream && WriteToBuffer(out) && stream->write(bytes) == bytes.size();
}

// ---- the unit player's settings ----

bool TListeningItemInfo::ReadFromBuffer(ByteReader& in)
{
    // After this test the reads below cannot run out of bytes, so they assign straight into the
    // members and the record is never left half filled.
    if (!haveRecord(in, kListeningItemInfoSize))
        return false;
    liButtonStyle = readU16(in);
    liMainButtonOrient = readU16(in);
    liSubButtonOrient = readU16(in);
    liContentStyle = readU16(in);
    liPartButtonCount = readU16(in);
    liTaskButtonCount = readU16(in);
    liMainButtonHint = readText(in, kHintField);
    liScriptButtonHint = readText(in, kHintField);
    liHelpButtonHint = readText(in, kHintField);
    liDictationButtonHint = readText(in, kHintField);
    // The six 16-bit numbers and four hints before this take 12 + 204 = 216 bytes. Each picture
    // then takes 10 bytes, and their number is fixed by the array, not by the file.
    for (TListeningControlInfo& c : liPictures) {
        c.PictureIndex = readU16(in);
        c.Position = readPoint(in);
    }
    liRegion1 = readU16(in);
    liRegion2 = readU16(in);
    liRegion3 = readU16(in);
    liTaskButtonRegion = readRect(in);
    liLoadingRegion = readRect(in);
    for (TRect& r : liExRegions)
        r = readRect(in);
    liTileMode = readU16(in);
    liUnitPos = readPoint(in);
    liBookPos = readPoint(in);
    liPartNamePos = readPoint(in);
    liMediaBar = readRect(in);
    liContent = readRect(in);
    liSubContent = readRect(in);
    liBigContent = readRect(in);
    liBackgroundColor = readColor(in);
    liControlColor = readColor(in);
    liVocabularyColor = readColor(in);
    liScriptColor = readColor(in);
    // The three flags are single bytes with no padding after them, so liIntervalColor starts right
    // behind them and cannot be read together with the four colours above.
    liEnableSlowPlay = readU8(in);
    liEnablePlayList = readU8(in);
    liEnableHighlight = readU8(in);
    liIntervalColor = readColor(in);
    liMore1 = readI32(in);
    liMore2 = readI32(in);
    liMore3 = readI32(in);
    liMore4 = readI32(in);
    return true;
}

bool TListeningItemInfo::WriteToBuffer(ByteWriter& out) const
{
    if (overlong(itemInfoTexts(*this)))
        return false;
    // The output may already hold the header and levels, so the size check at the end measures
    // from here.
    const qsizetype start = out.size();
    for (std::uint16_t v : {liButtonStyle, liMainButtonOrient, liSubButtonOrient, liContentStyle,
                            liPartButtonCount, liTaskButtonCount})
        out.u16(v);
    for (const QString* hint : {&liMainButtonHint, &liScriptButtonHint, &liHelpButtonHint, &liDictationButtonHint})
        writeText(out, *hint, kHintField);
    for (const TListeningControlInfo& c : liPictures) {
        out.u16(c.PictureIndex);
        writePoint(out, c.Position);
    }
    out.u16(liRegion1);
    out.u16(liRegion2);
    out.u16(liRegion3);
    writeRect(out, liTaskButtonRegion);
    writeRect(out, liLoadingRegion);
    for (const TRect& r : liExRegions)
        writeRect(out, r);
    out.u16(liTileMode);
    writePoint(out, liUnitPos);
    writePoint(out, liBookPos);
    writePoint(out, liPartNamePos);
    for (const TRect* r : {&liMediaBar, &liContent, &liSubContent, &liBigContent})
        writeRect(out, *r);
    for (base::TColor c : {liBackgroundColor, liControlColor, liVocabularyColor, liScriptColor})
        out.u32(c);
    out.u8(liEnableSlowPlay);
    out.u8(liEnablePlayList);
    out.u8(liEnableHighlight);
    out.u32(liIntervalColor);
    for (std::int32_t v : {liMore1, liMore2, liMore3, liMore4})
        out.i32(v);
    // Catches a field added, dropped or resized on one side only. It is active in builds with
    // assertions, so a layout change should be run in such a build.
    Q_ASSERT(out.size() - start == kListeningItemInfoSize);
    return true;
}

// ---- the contents page's settings ----

bool TListeningContentGUI::ReadFromBuffer(ByteReader& in)
{
    // A short record returns false before any member changes, as with the other records.
    if (!haveRecord(in, kListeningContentGUISize))
        return false;
    lcFolder = readText(in, kFolderField);
    lcColor = readColor(in);
    lcStyle = readU8(in);
    lcHasDescriptions = readU8(in);
    lcHasHelp = readU8(in);
    lcListRegion = readRect(in);
    lcDescRegion = readRect(in);
    lcTitleRegion = readRect(in);
    lcLevelButtonAlign = readU8(in);
    lcOpenButton = readPoint(in);
    lcRemoveButton = readPoint(in);
    lcHelpButton = readPoint(in);
    lcIndicator = readRect(in);
    lcProgress = readRect(in);
    lcListFontname = readText(in, kFontNameField);
    // Font sizes pass through readFontSize and not readI32, so the page does not get a size
    // outside the course limits.
    lcListFontSize = readFontSize(in);
    lcListFontColor = readColor(in);
    lcListLabelColor = readColor(in);
    lcShowLine = readU8(in);
    lcLineColor = readColor(in);
    lcTitleFontname = readText(in, kFontNameField);
    lcTitleFontSize = readFontSize(in);
    lcTitleFontColor = readColor(in);
    lcTitleLabelColor = readColor(in);
    lcTextColor = readColor(in);
    return true;
}

bool TListeningContentGUI::WriteToBuffer(ByteWriter& out) const
{
    if (overlong(contentTexts(*this)))
        return false;
    const qsizetype start = out.size();
    writeText(out, lcFolder, kFolderField);
    out.u32(lcColor);
    out.u8(lcStyle);
    out.u8(lcHasDescriptions);
    out.u8(lcHasHelp);
    for (const TRect* r : {&lcListRegion, &lcDescRegion, &lcTitleRegion})
        writeRect(out, *r);
    out.u8(lcLevelButtonAlign);
    for (TPoint p : {lcOpenButton, lcRemoveButton, lcHelpButton})
        writePoint(out, p);
    writeRect(out, lcIndicator);
    writeRect(out, lcProgress);
    writeText(out, lcListFontname, kFontNameField);
    out.i32(lcListFontSize);
    out.u32(lcListFontColor);
    out.u32(lcListLabelColor);
    out.u8(lcShowLine);
    out.u32(lcLineColor);
    writeText(out, lcTitleFontname, kFontNameField);
    out.i32(lcTitleFontSize);
    for (base::TColor c : {lcTitleFontColor, lcTitleLabelColor, lcTextColor})
        out.u32(c);
    // The fields add up to 428 bytes: two font names of 121, the 41-byte folder, five rectangles
    // of 16, three points of 8, and 41 bytes of colours, sizes and flags.
    Q_ASSERT(out.size() - start == kListeningContentGUISize);
    return true;
}

// ---- the whole description ----

const TListeningLevelItem* TListeningCourse::Level(int number) const
{
    // Levels are numbered from 1. With three levels, 1 to 3 give Levels[0] to Levels[2], while 0,
    // 4 and negative numbers give null. The lower bound is tested first, before the cast to an
    // unsigned type. The pointer is valid only while Levels is not resized.
    return number >= 1 && std::size_t(number) <= Levels.size() ? &Levels[std::size_t(number - 1)] : nullptr;
}

// Takes the file size apart from the bytes because a caller may hold only the first block of the
// file. A file longer than its levels need is accepted, as only a shorter one is refused.
std::optional<TListeningHeaderFile> ParseListeningHeader(QByteArrayView head, qint64 fileSize)
{
    // The length test must come first, since the comparison reads from head without a check of its
    // own. The - 1 leaves out the literal's NUL, so only the identifier's characters have to
    // match.
    if (head.size() < kListeningHeaderSize
        || std::memcmp(head.data(), kListeningIdentifier, sizeof kListeningIdentifier - 1) != 0)
        return std::nullopt;
    ByteReader in(head.first(kListeningHeaderSize));
    TListeningHeaderFile header;
    header.lhIdentifier = readText(in, kIdentifierField);
    header.lhName = readText(in, kCourseNameField);
    header.lhLevels = readU16(in);
    // A description cut short is no course, for the registry as for the screens: the
    // registry must not list a course the contents page then cannot open.
    if (!in.ok() || fileSize < ListeningCourseFileSize(header.lhLevels))
        return std::nullopt;
    return header;
}

std::optional<TListeningCourse> ParseListeningCourse(QByteArrayView bytes)
{
    // Here the bytes are the whole content, so their own length stands in for the file size and a
    // truncated array is refused before any level is allocated.
    auto header = ParseListeningHeader(bytes, bytes.size());
    if (!header)
        return std::nullopt;
    TListeningCourse course;
    course.Header = *header;
    ByteReader in(bytes);
    in.seek(kListeningHeaderSize);
    // The header's check against the length makes this room at most what the bytes hold.
    course.Levels.resize(header->lhLevels);
    // The results of these reads are not tested one by one: a record that comes up short fails the
    // reader, and the check of in.ok() below then rejects the whole course.
    for (TListeningLevelItem& level : course.Levels)
        level.ReadFromBuffer(in);
    course.ItemInfo.ReadFromBuffer(in);
    course.ContentGUI.ReadFromBuffer(in);
    if (!in.ok())
        return std::nullopt;
    return course;
}

std::optional<TListeningHeaderFile> ReadListeningHeader(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, unreadableMessage(path));
        return std::nullopt;
    }
    // Only the header block is read, while the length check uses the file's real size, so listing
    // many courses does not load their levels and settings.
    auto header = ParseListeningHeader(file.read(kListeningHeaderSize), file.size());
    if (!header)
        setError(error, refusalMessage(path));
    return header;
}

std::optional<TListeningCourse> ReadListeningCourse(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, unreadableMessage(path));
        return std::nullopt;
    }
    QByteArray bytes = file.read(kListeningHeaderSize);
    std::optional<TListeningCourse> course;
    // The size check here bounds the next read: a count of 65535 levels in a tiny file is refused
    // instead of asking for megabytes.
    if (const auto header = ParseListeningHeader(bytes, file.size())) {
        // Only what the header's levels need, which the file is known to hold.
        bytes += file.read(ListeningCourseFileSize(header->lhLevels) - kListeningHeaderSize);
        // Parsing starts again from the header over the joined bytes. If the second read returned
        // less than asked, the length check in there refuses the course.
        course = ParseListeningCourse(bytes);
    }
    if (!course)
        setError(error, refusalMessage(path));
    return course;
}

bool IsListeningCourseFolder(const QString& folder)
{
    // An empty path would make QDir stand for the current directory, and the program's working
    // folder would be tested instead.
    if (folder.isEmpty())
        return false;
    const QDir dir(folder);
    // All three files must be present, but only the description is opened; the unit table and the
    // resource file are tested for existence alone.
    for (const char* name : {kListeningCourseFile, kListeningUnitTable, kListeningResourceFile})
        if (!QFileInfo(dir.filePath(QString::fromLatin1(name))).isFile())
            return false;
    return ReadListeningHeader(dir.filePath(QString::fromLatin1(kListeningCourseFile))).has_value();
}

// Returns the complete bytes or nothing, so a caller never receives a partial description. The
// header's identifier is written as the caller set it, and it must begin with kListeningIdentifier
// for the readers above to accept the result.
std::optional<QByteArray> EncodeListeningCourse(const TListeningCourse& course, QString* error)
{
    if (course.Levels.size() > std::size_t(kMaxLevels)) {
        setError(error, QStringLiteral("Khóa học có %1 cấp độ, nhiều hơn %2 cấp độ mà tệp mô tả ghi được.")
                            .arg(course.Levels.size())
                            .arg(kMaxLevels));
        return std::nullopt;
    }
    const TListeningHeaderFile& h = course.Header;
    // Holds the first text that does not fit, in file order; the later tests run only while it is
    // empty. Its pointer refers to `course`, which outlives it.
    auto tooLong = overlong({{&h.lhIdentifier, kIdentifierField, "lhIdentifier"},
                             {&h.lhName, kCourseNameField, "lhName"}});
    for (const TListeningLevelItem& level : course.Levels)
        if (!tooLong)
            tooLong = overlong(levelTexts(level));
    if (!tooLong)
        tooLong = overlong(itemInfoTexts(course.ItemInfo));
    if (!tooLong)
        tooLong = overlong(contentTexts(course.ContentGUI));
    if (tooLong) {
        // For a level name of 45 characters the message names lvName, the length 45 and the limit
        // 41 - 1 = 40.
        setError(error, QStringLiteral("Trường %1 dài %2 ký tự, quá %3 ký tự mà tệp mô tả khóa học ghi được.")
                            .arg(QString::fromLatin1(tooLong->Name))
                            .arg(tooLong->Text->size())
                            .arg(tooLong->Field - 1));
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(ListeningCourseFileSize(int(course.Levels.size())));
    ByteWriter out(bytes);
    writeText(out, h.lhIdentifier, kIdentifierField);
    writeText(out, h.lhName, kCourseNameField);
    // The count comes from the Levels array and not from Header.lhLevels, so the stored number
    // always matches the records that follow. The cast loses nothing because of the limit tested
    // at the top.
    out.u16(std::uint16_t(course.Levels.size()));
    // WriteToBuffer refuses only overlong texts, and those were ruled out above, so the results
    // here and for the two settings records need no test.
    for (const TListeningLevelItem& level : course.Levels)
        level.WriteToBuffer(out);
    course.ItemInfo.WriteToBuffer(out);
    course.ContentGUI.WriteToBuffer(out);
    // The header takes 9 + 101 + 2 = 112 bytes, so with two levels the player's settings start at
    // 112 + 2 * 53 = 218. A mismatch here means the writers and ListeningCourseFileSize disagree,
    // and the readers' length check would be wrong as well.
    Q_ASSERT(bytes.size() == ListeningCourseFileSize(int(course.Levels.size())));
    return bytes;
}

} // namespace lumora::lessons
