/*
 * Implements the objects a scene script holds by number. A creating call checks the path policy, a
 * cap or both as its kind needs, builds the object and passes it to Add, which stores it and gives
 * out a handle. Later calls turn the handle back into an object through Find and a dynamic_cast,
 * so a handle of the wrong kind gets the same failure answer as an unknown one. Objects and
 * handles sit in two parallel vectors, FEntries and FIDs, which must change together. Numbers from
 * scripts arrive as doubles and go through RoundTo64 before they serve as counts, indexes or
 * stored values.
 */
#include "scene/core/script_objects.h"

#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "scene/core/scene_tables.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace lumora::scene {

namespace fs = std::filesystem;

// The virtual destructor lets the manager delete every kind through this base, and makes the type
// polymorphic, which the dynamic_cast lookups need.
struct TDGObjectManager::Entry {
    virtual ~Entry() = default;
};

// Destroying the entry closes the file, because QFile closes itself in its destructor; Free needs
// no separate close step.
struct TDGObjectManager::FileObj : Entry {
    QFile File;
};

// Matches is a snapshot taken by FileFindFirst and holds at least one path once the search has a
// handle. Current stays a valid index, so the readers use it without a range check.
struct TDGObjectManager::SearchObj : Entry {
    std::vector<fs::path> Matches;
    std::size_t Current = 0;
};

// Byte and integer arrays share this storage of 4 bytes per element. Ints matters only in
// SetArrayValue, which cuts the value to 8 bits when it is false.
struct TDGObjectManager::ArrayObj : Entry {
    bool Ints = false;
    std::vector<std::int32_t> Values;
};

struct TDGObjectManager::DataObj : Entry {
    TDGData Data;
};

struct TDGObjectManager::PictureObj : Entry {
    std::shared_ptr<base::TDibObject> Picture;
};

namespace {

// Writes the bytes through to the file, so what a script wrote is what other readers see.
bool WriteAll(QFile& file, const char* data, qint64 size)
{
    // A short write fails at once without the flush, and a failed flush also counts as failure.
    return file.write(data, size) == size && file.flush();
}

// The nearest 64-bit integer, halves to even; NaN gives 0 and the ends saturate, so the low
// bytes written for any value are defined.
std::int64_t RoundTo64(double v)
{
    // Only NaN differs from itself. It has to be caught here, since it would pass both range tests
    // below and reach the cast.
    if (!(v == v))
        return 0;
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(v);
    // The literal is 2 to the 63rd, one more than INT64_MAX, which a double cannot hold exactly.
    // Casting a double outside the 64-bit range is undefined, so both ends are settled before the
    // cast.
    if (r >= 9.2233720368547758e18)
        return INT64_MAX;
    if (r <= -9.2233720368547758e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(r);
}

// True when inner (canonical) lies in the tree of root.
bool IsBelow(const fs::path& inner, const QString& root)
{
    // An unset root contains nothing, so a manager with default roots refuses every name.
    if (root.isEmpty())
        return false;
    std::error_code ec;
    // The root is resolved like inner; otherwise a root reached through a link would not match the
    // resolved path.
    const fs::path base = fs::weakly_canonical(fs::path(root.toStdString()), ec);
    if (ec)
        return false;
    // Compares whole path components, not characters: with root /a/user, /a/user/x is below it but
    // /a/user2 is not. The root itself counts as below.
    auto i = inner.begin();
    for (auto b = base.begin(); b != base.end(); ++b) {
        // A root written with a trailing slash ends in an empty component, which has no
        // counterpart in inner.
        if (b->empty())
            continue;
        if (i == inner.end() || *i != *b)
            return false;
        ++i;
    }
    return true;
}

// A line as the script sees it: UTF-8 when the bytes are valid UTF-8, else one character
// per byte, so lines written by FileWriteLn read back as written.
QString DecodeLine(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the line an error instead of input kept for
    // a next call, so such a line takes the one-character-per-byte path.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return base::DecodeAnsi(bytes);
}

}  // namespace

TDGObjectManager::TDGObjectManager(ScriptPathRoots roots, LogSink log)
    : FRoots(std::move(roots)), FLog(std::move(log))
{
}

// Defined here because destroying the unique_ptr elements needs the complete Entry type, which the
// header only declares.
TDGObjectManager::~TDGObjectManager() = default;

// Frees whatever is held, closing open files. Roots and log sink stay. Numbering starts at 1
// again, so a handle kept from before may later name a new object.
void TDGObjectManager::Clear()
{
    FEntries.clear();
    FIDs.clear();
}

// Starts at the new number of entries and counts up past numbers in use. With 1, 2 and 3 held and
// 1 freed, the next object makes three entries; 3 is taken, so it gets 4. A freed number may be
// given out again.
int TDGObjectManager::Add(std::unique_ptr<Entry> object)
{
    FEntries.push_back(std::move(object));
    int candidate = std::max(1, static_cast<int>(FEntries.size()));
    while (std::find(FIDs.begin(), FIDs.end(), candidate) != FIDs.end())
        ++candidate;
    FIDs.push_back(candidate);
    return candidate;
}

// The position in FIDs is the position in FEntries. The returned pointer survives later calls to
// Add, since the vector moves the owning pointers and not the objects; it ends with Free or Clear.
TDGObjectManager::Entry* TDGObjectManager::Find(int handle) const
{
    const auto it = std::find(FIDs.begin(), FIDs.end(), handle);
    if (handle <= 0 || it == FIDs.end())
        return nullptr;
    return FEntries[static_cast<std::size_t>(it - FIDs.begin())].get();
}

bool TDGObjectManager::IsHandle(int handle) const { return Find(handle) != nullptr; }

TDGObjectManager::FileObj* TDGObjectManager::FindFile(int h) const
{
    return dynamic_cast<FileObj*>(Find(h));
}

TDGObjectManager::SearchObj* TDGObjectManager::FindSearch(int h) const
{
    return dynamic_cast<SearchObj*>(Find(h));
}

TDGObjectManager::ArrayObj* TDGObjectManager::FindArray(int h) const
{
    return dynamic_cast<ArrayObj*>(Find(h));
}

// Takes a handle of any kind. The public closing and freeing methods test the kind first, so that
// CloseFile on an array's handle answers false and leaves the array alone.
bool TDGObjectManager::Free(int handle)
{
    const auto it = std::find(FIDs.begin(), FIDs.end(), handle);
    if (it == FIDs.end())
        return false;
    // The index is taken before the erase, which invalidates the iterator.
    const auto index = it - FIDs.begin();
    FIDs.erase(it);
    FEntries.erase(FEntries.begin() + index);
    return true;
}

namespace {

// Where a relative name is taken: the scene's folder, or for writing the user's "Data"
// folder when the scene's folder is not writable by scripts. Empty when there is none.
QString RelativeBase(const ScriptPathRoots& roots, bool write)
{
    // Reading stays relative to the scene's folder even where writing is redirected, so one
    // relative name can mean two different files. If the scene's folder lies outside UserBase,
    // "a.txt" is written to UserBase/Data/a.txt but read from the scene's folder.
    if (!write)
        return roots.SceneFolder;
    std::error_code ec;
    if (!roots.SceneFolder.isEmpty()) {
        const fs::path scene = fs::weakly_canonical(fs::path(roots.SceneFolder.toStdString()), ec);
        if (!ec && IsBelow(scene, roots.UserBase))
            return roots.SceneFolder;
    }
    return roots.UserBase.isEmpty() ? QString() : roots.UserBase + QStringLiteral("/Data");
}

// name as an absolute path (relative names taken where RelativeBase says), not yet
// canonical; empty when a relative name has nowhere to go.
fs::path AbsoluteName(const ScriptPathRoots& roots, const QString& name, bool write)
{
    fs::path path(name.toStdString());
    // An empty name gives an empty path instead of the base folder, and PolicyPath refuses that.
    if (name.isEmpty() || path.is_absolute())
        return path;
    const QString base = RelativeBase(roots, write);
    return base.isEmpty() ? fs::path() : fs::path(base.toStdString()) / path;
}

}  // namespace

// The canonical local path of name when the policy allows it, else empty (and one log line).
QString PolicyPath(const ScriptPathRoots& roots, const QString& name, bool write)
{
    std::error_code ec;
    const fs::path absolute = AbsoluteName(roots, name, write);
    // The weakly canonical form also accepts a path whose last parts do not exist yet, which
    // creating a file needs. Links and ".." are resolved before the roots are compared, so the
    // test applies to the real location.
    const fs::path target = absolute.empty() ? fs::path() : fs::weakly_canonical(absolute, ec);
    bool ok = !target.empty() && !ec && target.is_absolute();
    if (ok)
        ok = write ? IsBelow(target, roots.UserBase)
                   : IsBelow(target, roots.UserBase) || IsBelow(target, roots.SceneFolder) ||
                         IsBelow(target, roots.ProgramData);
    return ok ? QString::fromStdString(target.string()) : QString();
}

QString TDGObjectManager::Allowed(const QString& name, bool write)
{
    QString path = PolicyPath(FRoots, name, write);
    // An empty std::function throws when called, so the sink is tested first.
    if (path.isEmpty() && FLog)
        FLog(QStringLiteral("File access refused: %1").arg(name));
    return path;
}

// ---- files ----

bool TDGObjectManager::RoomForHandle()
{
    // Counts afresh from the entries, so there is no separate counter to keep in step with Free
    // and Clear.
    int open = 0;
    for (const auto& entry : FEntries)
        open += dynamic_cast<FileObj*>(entry.get()) || dynamic_cast<SearchObj*>(entry.get()) ? 1 : 0;
    if (open < kMaxScriptOpenHandles)
        return true;
    if (FLog)
        FLog(QStringLiteral("Too many open files"));
    return false;
}

bool TDGObjectManager::RoomForBytes(std::int64_t bytes)
{
    // Arrays count 4 bytes per element, byte arrays included, and pictures 4 bytes per pixel. Four
    // arrays of the largest count, 16,777,216 elements, take 268,435,456 bytes, which is exactly
    // the cap and still allowed.
    std::int64_t held = 0;
    for (const auto& entry : FEntries) {
        if (const auto* a = dynamic_cast<ArrayObj*>(entry.get()))
            held += std::int64_t(a->Values.size() * sizeof(a->Values[0]));
        else if (const auto* d = dynamic_cast<DataObj*>(entry.get()))
            held += d->Data.Size();
        else if (const auto* p = dynamic_cast<PictureObj*>(entry.get()); p && p->Picture)
            held += std::int64_t(p->Picture->Width()) * p->Picture->Height() * 4;
    }
    if (held + bytes <= kMaxScriptHeldBytes)
        return true;
    if (FLog)
        FLog(QStringLiteral("Out of script memory"));
    return false;
}

int TDGObjectManager::CreateFile(const QString& name)
{
    const QString path = Allowed(name, true);
    // Checked before the open, because Truncate empties an existing file as soon as it is opened.
    if (path.isEmpty() || !RoomForHandle())
        return 0;
    auto file = std::make_unique<FileObj>();
    file->File.setFileName(path);
    if (!file->File.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return 0;
    return Add(std::move(file));
}

int TDGObjectManager::OpenFile(const QString& name, bool readWrite)
{
    const QString path = Allowed(name, readWrite);
    // ReadWrite would create a missing file, so the isFile test is what makes this call open
    // existing files only; it also rejects folders.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !RoomForHandle())
        return 0;
    auto file = std::make_unique<FileObj>();
    file->File.setFileName(path);
    if (!file->File.open(readWrite ? QIODevice::ReadWrite : QIODevice::ReadOnly))
        return 0;
    return Add(std::move(file));
}

bool TDGObjectManager::CloseFile(int h) { return FindFile(h) && Free(h); }

// Ends a line at LF, CR or CR LF and leaves the ending out. A line longer than kMaxScriptTextBytes
// comes back in pieces over several calls. Empty text can mean a blank line, the end of the file
// or a bad handle; IsEndOfFile, asked before reading, tells the first from the others.
QString TDGObjectManager::FileReadLn(int h)
{
    FileObj* f = FindFile(h);
    if (!f)
        return {};
    const qint64 start = f->File.pos();
    QByteArray line;
    char c = 0;
    while (line.size() < kMaxScriptTextBytes && f->File.getChar(&c)) {
        if (c == '\n')
            break;
        if (c == '\r') {
            char next = 0;
            // Peeks so that a lone CR does not swallow the first character of the next line.
            if (f->File.peek(&next, 1) == 1 && next == '\n')
                f->File.getChar(&next);
            break;
        }
        line.append(c);
    }
    // A byte order mark at the start of the file is not part of the first line.
    if (start == 0 && line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    return DecodeLine(line);
}

bool TDGObjectManager::FileWriteLn(int h, const QString& text)
{
    FileObj* f = FindFile(h);
    if (!f)
        return false;
    const QByteArray bytes = base::EncodeAnsi(text) + "\r\n";
    return WriteAll(f->File, bytes.constData(), bytes.size());
}

bool TDGObjectManager::IsEndOfFile(int h)
{
    FileObj* f = FindFile(h);
    // A bad handle counts as the end, so a script loop that reads until the end stops.
    return !f || f->File.pos() >= f->File.size();
}

double TDGObjectManager::FileReadValue(int h, int sizeCode)
{
    FileObj* f = FindFile(h);
    if (!f || sizeCode < 1 || sizeCode > 4)
        return 0;
    // Codes 2 and 3 both take two bytes and differ only in sign: the bytes FE FF read as -2 under
    // code 2 and as 65534 under code 3.
    const int width = sizeCode == 1 ? 1 : sizeCode == 4 ? 4 : 2;
    unsigned char b[4] = {0, 0, 0, 0};
    // Bytes missing at the end read as 0.
    f->File.read(reinterpret_cast<char*>(b), width);
    // Assembled low byte first whatever the machine's own byte order, matching FileWriteValue.
    const std::uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    switch (sizeCode) {
    case 1: return b[0];
    case 2: return static_cast<std::int16_t>(u & 0xFFFF);
    case 3: return u & 0xFFFF;
    default: return static_cast<std::int32_t>(u);
    }
}

bool TDGObjectManager::FileWriteValue(int h, int sizeCode, double value)
{
    FileObj* f = FindFile(h);
    if (!f || sizeCode < 1 || sizeCode > 4)
        return false;
    const int width = sizeCode == 1 ? 1 : sizeCode == 4 ? 4 : 2;
    // Going through unsigned makes negative and oversized values wrap to their low bytes: 300
    // under code 1 writes 44, and -2 under code 2 writes FE FF.
    const auto v = static_cast<std::uint64_t>(RoundTo64(value));
    char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return WriteAll(f->File, b, width);
}

double TDGObjectManager::FilePosition(int h)
{
    FileObj* f = FindFile(h);
    return f ? static_cast<double>(f->File.pos()) : 0;
}

double TDGObjectManager::FileSetPosition(int h, double pos)
{
    FileObj* f = FindFile(h);
    if (!f)
        return 0;
    // Negative positions and NaN go to the start. The answer is the position the file then
    // reports, not the one asked for.
    f->File.seek(std::max<std::int64_t>(0, RoundTo64(pos)));
    return static_cast<double>(f->File.pos());
}

double TDGObjectManager::FileSize(int h)
{
    FileObj* f = FindFile(h);
    return f ? static_cast<double>(f->File.size()) : 0;
}

QString TDGObjectManager::FileReadText(int h, double length)
{
    FileObj* f = FindFile(h);
    if (!f)
        return {};
    const std::int64_t left = std::max<std::int64_t>(0, f->File.size() - f->File.pos());
    // The length is limited by both the bytes left and the text cap. left is kept at 0 or more
    // above because clamp needs its lower bound not to exceed its upper one.
    const std::int64_t n = std::clamp<std::int64_t>(RoundTo64(length), 0, std::min(left, kMaxScriptTextBytes));
    QByteArray bytes = f->File.read(n);
    const auto nul = bytes.indexOf('\0');
    // The cut shortens only the text. The file position has already moved past all the bytes read,
    // so fixed-width fields padded with NULs can be read one after another.
    if (nul >= 0)
        bytes.truncate(nul);
    return base::DecodeAnsi(bytes);
}

QString TDGObjectManager::FileReadUnicodeText(int h, double count)
{
    FileObj* f = FindFile(h);
    if (!f)
        return {};
    const std::int64_t left = std::max<std::int64_t>(0, f->File.size() - f->File.pos());
    // count is in 16-bit units, so the byte limits are halved; an odd last byte is left unread.
    const std::int64_t units = std::clamp<std::int64_t>(RoundTo64(count), 0, std::min(left, kMaxScriptTextBytes) / 2);
    const QByteArray bytes = f->File.read(units * 2);
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t u = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
        // As in FileReadText, a zero ends the text while the position stays after the whole block.
        if (u == 0)
            break;
        text.append(QChar(u));
    }
    return text;
}

bool TDGObjectManager::FileWriteText(int h, const QString& text, double length)
{
    FileObj* f = FindFile(h);
    const std::int64_t n = RoundTo64(length);
    if (!f || n < 0 || n > kMaxScriptTextBytes)
        return false;
    QByteArray bytes = base::EncodeAnsi(text.left(static_cast<qsizetype>(n)));
    // Pads with NULs up to length: a text that encodes to 2 bytes gets 3 NULs for length 5.
    // FileReadText with the same length drops them again.
    bytes.append(QByteArray(static_cast<qsizetype>(n) - bytes.size(), '\0'));
    return WriteAll(f->File, bytes.constData(), bytes.size());
}

bool TDGObjectManager::FileExists(const QString& name)
{
    // The link itself is what is asked about, so only its folder is made canonical.
    const fs::path absolute = AbsoluteName(FRoots, name, false).lexically_normal();
    // A name ending in a slash has no file name part and is not a file.
    if (absolute.empty() || !absolute.has_filename())
        return false;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(absolute.parent_path(), ec);
    if (ec || Allowed(QString::fromStdString(folder.string()), false).isEmpty())
        return false;
    // symlink_status does not follow a link, so one whose target is gone still counts as existing.
    const fs::file_status status = fs::symlink_status(folder / absolute.filename(), ec);
    return !ec && (fs::is_symlink(status) || fs::is_regular_file(status));
}

bool TDGObjectManager::FileDelete(const QString& name)
{
    const fs::path absolute = AbsoluteName(FRoots, name, true).lexically_normal();
    if (absolute.empty() || !absolute.has_filename())
        return false;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(absolute.parent_path(), ec);
    // Both the name and what it points to must lie where scripts may write.
    const QString target = Allowed(name, true);
    if (ec || target.isEmpty() || !IsBelow(folder, FRoots.UserBase))
        return false;
    if (!fs::is_regular_file(fs::path(target.toStdString()), ec))
        return false;
    // Removes the entry under its own name. For a link that is the link, and the file it points to
    // stays.
    return fs::remove(folder / absolute.filename(), ec) && !ec;
}

// ---- searches ----

int TDGObjectManager::FileFindFirst(const QString& mask)
{
    // Only the last component works as a pattern; the part before it must be a real folder that
    // reading is allowed in.
    const fs::path maskPath = AbsoluteName(FRoots, mask, false);
    const QString folder = maskPath.empty() ? QString() : Allowed(QString::fromStdString(maskPath.parent_path().string()), false);
    if (folder.isEmpty() || !RoomForHandle())
        return 0;
    const std::string pattern = maskPath.filename().string();
    // "*.*" names every entry, with or without a dot.
    const std::string effective = pattern == "*.*" ? std::string("*") : pattern;
    auto search = std::make_unique<SearchObj>();
    std::error_code ec;
    for (fs::directory_iterator it(folder.toStdString(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // FNM_PERIOD keeps a wildcard from matching a leading dot: "*" skips ".cfg", while ".*"
        // finds it. Folders are matched as well as files.
        if (fnmatch(effective.c_str(), name.c_str(), FNM_PERIOD) == 0)
            search->Matches.push_back(it->path());
    }
    // Directory order is unspecified, so sorting gives the script a repeatable order.
    std::sort(search->Matches.begin(), search->Matches.end());
    // No match gives no handle, which is what keeps Matches non-empty for the other search calls.
    if (search->Matches.empty())
        return 0;
    return Add(std::move(search));
}

bool TDGObjectManager::FileFindNext(int h)
{
    SearchObj* s = FindSearch(h);
    // At the last match Current stays where it is, so name and info can still be read after a
    // false answer.
    if (!s || s->Current + 1 >= s->Matches.size())
        return false;
    ++s->Current;
    return true;
}

bool TDGObjectManager::FileFindClose(int h) { return FindSearch(h) && Free(h); }

QString TDGObjectManager::FileFindGetName(int h)
{
    SearchObj* s = FindSearch(h);
    return s ? QString::fromStdString(s->Matches[s->Current].filename().string()) : QString();
}

double TDGObjectManager::FileFindGetInfo(int h, int kind)
{
    SearchObj* s = FindSearch(h);
    if (!s)
        return 0;
    // Looked up at each call, so size, time and attributes are current ones and not those of the
    // moment of the search.
    const QFileInfo info(QString::fromStdString(s->Matches[s->Current].string()));
    switch (kind) {
    case 1: return info.isFile() ? static_cast<double>(info.size()) : 0;
    case 2: {
        // Days since 1899-12-30 with the time of day as the fraction.
        const QDateTime when = info.lastModified();
        // Noon on 1 January 1900 gives 2.5: two whole days and half of 86,400,000 milliseconds.
        return static_cast<double>(when.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay()) +
               when.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case 3: {
        // The bits add up: a file named ".x" that is not writable gives 0x20 + 0x01 + 0x02 = 35.
        int attributes = info.isDir() ? 0x10 : 0x20;
        if (!info.isWritable())
            attributes |= 0x01;
        if (info.fileName().startsWith(QLatin1Char('.')))
            attributes |= 0x02;
        return attributes;
    }
    default: return 0;
    }
}

// ---- arrays ----

int TDGObjectManager::NewArray(double count, bool ints)
{
    const std::int64_t n = RoundTo64(count);
    // The count is limited before it is multiplied, so the byte size cannot overflow. NaN rounds
    // to 0 and is refused here too.
    if (n <= 0 || n > kMaxScriptArrayCount || !RoomForBytes(n * std::int64_t(sizeof(std::int32_t))))
        return 0;
    auto array = std::make_unique<ArrayObj>();
    array->Ints = ints;
    array->Values.assign(static_cast<std::size_t>(n), 0);
    return Add(std::move(array));
}

int TDGObjectManager::NewByteArray(double count) { return NewArray(count, false); }
int TDGObjectManager::NewIntArray(double count) { return NewArray(count, true); }

double TDGObjectManager::GetArrayValue(int h, double index)
{
    ArrayObj* a = FindArray(h);
    // Indexes start at 0 and are rounded, not cut: 1.5 reads element 2.
    const std::int64_t i = RoundTo64(index);
    if (!a || i < 0 || i >= static_cast<std::int64_t>(a->Values.size()))
        return 0;
    return a->Values[static_cast<std::size_t>(i)];
}

bool TDGObjectManager::SetArrayValue(int h, double index, double value)
{
    ArrayObj* a = FindArray(h);
    const std::int64_t i = RoundTo64(index);
    if (!a || i < 0 || i >= static_cast<std::int64_t>(a->Values.size()))
        return false;
    // A byte array keeps the low 8 bits, so 300 is stored as 44 and -1 as 255. An integer array
    // keeps the low 32 bits, so 4294967295 is stored as -1.
    const auto v = static_cast<std::uint64_t>(RoundTo64(value));
    a->Values[static_cast<std::size_t>(i)] =
        a->Ints ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v)) : static_cast<std::int32_t>(v & 0xFF);
    return true;
}

int TDGObjectManager::GetArrayLength(int h)
{
    ArrayObj* a = FindArray(h);
    // Arrays have at least one element, so -1 cannot be mistaken for a length.
    return a ? static_cast<int>(a->Values.size()) : -1;
}

bool TDGObjectManager::FreeArray(int h) { return FindArray(h) && Free(h); }

// ---- data blocks ----

int TDGObjectManager::AddDataFromBuffer(QByteArray bytes)
{
    // The cap on held bytes also keeps the size within the 32 bits that TDGData::Size returns.
    if (bytes.isEmpty() || !RoomForBytes(bytes.size()))
        return 0;
    auto data = std::make_unique<DataObj>();
    data->Data = TDGData(std::move(bytes));
    return Add(std::move(data));
}

// The pointer leads into the manager's own entry and is valid until the handle is freed or Clear
// runs.
const TDGData* TDGObjectManager::GetData(int h) const
{
    const auto* d = dynamic_cast<DataObj*>(Find(h));
    return d ? &d->Data : nullptr;
}

bool TDGObjectManager::FreeData(int h) { return GetData(h) && Free(h); }

int TDGObjectManager::GetMemoData(database::TODFObj* table, const QString& field)
{
    // An empty result needs no test of its own, because AddDataFromBuffer answers 0 for it.
    return AddDataFromBuffer(ReadMemoBytes(table, field));
}

int TDGObjectManager::GetMemoDib(database::TODFObj* table, const QString& field)
{
    std::unique_ptr<base::TDibObject> picture = table ? ReadMemoDib(table, field) : nullptr;
    if (!picture)
        return 0;
    auto entry = std::make_unique<PictureObj>();
    entry->Picture = std::move(picture);
    return Add(std::move(entry));
}

int TDGObjectManager::AddDib(std::shared_ptr<base::TDibObject> picture)
{
    // The width is widened to 64 bits first so that the product cannot overflow an int. The
    // estimate matches RoomForBytes: 1000 by 500 pixels count as 2,000,000 bytes.
    if (!picture || !RoomForBytes(std::int64_t(picture->Width()) * picture->Height() * 4))
        return 0;
    auto entry = std::make_unique<PictureObj>();
    entry->Picture = std::move(picture);
    return Add(std::move(entry));
}

std::shared_ptr<base::TDibObject> TDGObjectManager::GetDib(int h) const
{
    const auto* p = dynamic_cast<PictureObj*>(Find(h));
    return p ? p->Picture : nullptr;
}

// Drops only the manager's share; a holder of the pointer from GetDib keeps the picture alive.
bool TDGObjectManager::FreeDib(int h) { return GetDib(h) && Free(h); }

}  // namespace lumora::scene
