/*
 * Reads and writes bitmap font packages and containers, and keeps the registry that hands out
 * shared fonts from them. Registering reads just the item tables; a font's own data is loaded at
 * the first CreateFont that picks it and is then shared through a use count. Packages hold raw
 * pointers to attributes, and attributes to loaded items, while the manager's vectors own all
 * three. A call to CreateFont that returns a font must be matched by one DeleteFont, since the
 * last one frees it. At most one manager is current, tracked by module state that the constructor,
 * destructor and the two free functions keep in step.
 */
#include "base/font/font_manager.h"

#include "base/core/bytes.h"
#include "base/core/save_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <tuple>

namespace lumora::base {

namespace {

// The current manager, not owned through this pointer: it may be one that a caller constructed or
// the one held by ownedManager(). The constructor sets it and the destructor clears it.
TDibFontManager* s_current = nullptr;
// Holds the manager made by CurrentFontManager(), and is empty when the current one belongs to a
// caller. Comparing it with s_current tells the two cases apart.
std::unique_ptr<TDibFontManager>& ownedManager()
{
    static std::unique_ptr<TDibFontManager> owned;
    return owned;
}
// Set once a manager has been constructed or destroyed and not cleared again here, so
// CurrentFontManager() makes one on demand at most once and does not revive it after shutdown.
bool s_started = false;

// Gives forward slashes and a trailing slash, so that fullName() can join by plain concatenation.
// An empty folder would turn into "/", so callers test for empty first.
QString normalizedFolder(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The "*.dfp" files of a folder, by name so that every machine registers them in one order.
QStringList packageFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.dfp")}, QDir::Files, QDir::Name);
}

// Reads a font of exactly `size` bytes from the device's position.
// A font read from the device's position. The read is bounded by the end of the device,
// not by a package item's stored size: that size is never needed to read a font, and a
// package whose size fields are wrong but whose fonts are whole still gives its fonts.
std::unique_ptr<TDibFont> readFontAt(QIODevice& dev)
{
    auto font = std::make_unique<TDibFont>();
    if (!font->LoadFromStream(&dev))
        return nullptr;
    return font;
}

// Equal but for the case of the ASCII letters.
bool sameFileName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    // Both units are folded by adding 32 to A..Z, so "Fonts.DFP" equals "fonts.dfp", while letters
    // outside ASCII must match exactly.
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// ---- package bytes ----

bool ParseFontPackageHeader(QByteArrayView bytes, TFontPackageHeader& out)
{
    // The length test comes first because the reads below go up to byte 266 without further
    // checks.
    if (bytes.size() < kFontPackageHeaderSize)
        return false;
    const char* p = bytes.data();
    TFontPackageHeader h;
    h.fpSize = readU16(p);
    h.fpIdentifier = readU32(p + 2);
    if (h.fpSize != kFontPackageHeaderSize || h.fpIdentifier != kFontPackageIdentifier)
        return false;
    // The layout is size at 0, identifier at 2, names at 6 and the two counts at 262 and 264, with
    // 256 name bytes between. Passing 255 leaves out the last name byte, which is kept for the
    // terminator.
    h.fpFontname = AnsiBufToStr(p + 6, kFontPackageNameBytes - 1);
    h.fpFontCount = readU16(p + 262);
    h.fpItemCount = readU16(p + 264);
    // The result is assigned only after the checks, so a failed parse leaves the caller's header
    // unchanged.
    out = h;
    return true;
}

// The caller must supply 16 readable bytes; both callers derive their loop count from the whole
// records actually read. A style byte other than 0 counts as set.
TFontPackageItemInfo ParseFontPackageItem(const char* p)
{
    TFontPackageItemInfo it;
    it.fuSize = readU16(p);
    it.fuBold = readU8(p + 2) != 0;
    it.fuItalic = readU8(p + 3) != 0;
    it.fuFontItemIndex = readU32(p + 4);
    it.fuPosition = readU32(p + 8);
    it.fuFileSize = readU32(p + 12);
    return it;
}

// Writes header, item table and font data in that order. Positions are worked out before any data
// is written, so the table and data loops must walk the fonts in the same order.
QByteArray BuildFontPackage(const QString& fontnames, const std::vector<TFontPackageFont>& fonts)
{
    const QByteArray names = EncodeAnsi(fontnames);
    // Names may take 255 of the 256 bytes, so the zero fill always adds at least one terminating
    // byte. The length is tested after encoding, since the limit is in bytes and not characters.
    if (names.size() > kFontPackageNameBytes - 1 || fonts.size() > 0xFFFF)
        return QByteArray();
    QByteArray out;
    ByteWriter w(out);
    w.u16(kFontPackageHeaderSize);
    w.u32(kFontPackageIdentifier);
    w.bytes(names);
    w.zeros(kFontPackageNameBytes - names.size());
    w.u16(std::uint16_t(fonts.size()));
    w.u16(std::uint16_t(fonts.size()));
    // Data starts right after the table: with two fonts the first lies at 266 + 2 * 16 = 298, and
    // if it has 100 bytes the second lies at 398.
    std::uint64_t pos = kFontPackageHeaderSize + std::uint64_t(kFontPackageItemSize) * fonts.size();
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const TFontPackageFont& f = fonts[i];
        // Positions are stored in 32 bits. The sum is made in 64 bits so that an overlong package
        // is refused rather than wrapped.
        if (pos + std::uint64_t(f.Data.size()) > 0xFFFFFFFFull)
            return QByteArray();
        w.u16(f.Size);
        w.u8(f.Bold ? 1 : 0);
        w.u8(f.Italic ? 1 : 0);
        w.u32(std::uint32_t(i));
        w.u32(std::uint32_t(pos));
        w.u32(std::uint32_t(f.Data.size()));
        pos += std::uint64_t(f.Data.size());
    }
    for (const TFontPackageFont& f : fonts)
        w.bytes(f.Data);
    return out;
}

// ---- package item ----

void TDibFontPackageFileItem::BuildSizeList()
{
    // Items of one size end up regular, italic, bold, bold italic, because false sorts before
    // true. The stable sort keeps file order among full duplicates, so FindFont returns the one
    // listed first in the package.
    std::stable_sort(Items.begin(), Items.end(), [](const TDibFontAttributes* a, const TDibFontAttributes* b) {
        return std::make_tuple(a->FontSize, a->FontBold, a->FontItalic)
            < std::make_tuple(b->FontSize, b->FontBold, b->FontItalic);
    });
    m_sizes.clear();
    Sizes.clear();
    for (const TDibFontAttributes* a : Items) {
        // Comparing with the last entry alone finds duplicates because the items are already
        // sorted. FindFont's binary search needs the ascending list this leaves, so this method
        // must run after the last AddItem.
        if (m_sizes.empty() || m_sizes.back() != a->FontSize) {
            m_sizes.push_back(a->FontSize);
            Sizes += IntToStrZero(a->FontSize, 4) + QLatin1Char(',');
        }
    }
}

bool TDibFontPackageFileItem::Matchname(const QString& name) const
{
    // The ";" anchors the end of a name but nothing anchors its start: "sans" matches "Open
    // Sans;", while "open" does not. An empty name matches any list that holds a ";".
    return Fontnames.toLower().contains(name.toLower() + QLatin1Char(';'));
}

TDibFontAttributes* TDibFontPackageFileItem::FindFont(int size, bool bold, bool italic) const
{
    if (m_sizes.empty())
        return nullptr;
    // Largest size not above the request; the smallest when the request is below them all.
    auto it = std::upper_bound(m_sizes.begin(), m_sizes.end(), size);
    // With sizes 10, 12 and 16, a request for 14 stops at 16 and steps back to 12; a request for 8
    // stops at the first entry and takes 10.
    const int s = it == m_sizes.begin() ? m_sizes.front() : *(it - 1);
    TDibFontAttributes* any = nullptr;
    for (TDibFontAttributes* a : Items) {
        if (a->FontSize != s)
            continue;
        // An exact style match ends the search; otherwise the first item of the size is returned,
        // which after sorting is the plainest style present.
        if (a->FontBold == bold && a->FontItalic == italic)
            return a;
        if (!any)
            any = a;
    }
    return any;
}

void TDibFontPackageFileItem::SetFontListTo(QStringList& strings) const
{
    // Skipping empty parts drops the piece after the closing ";" and the one between two, which
    // arises when the stored names already ended in ";" before registration added its own.
    for (const QString& n : Fontnames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        strings.append(n);
}

void TDibFontPackageFileItem::SetFontSizeListTo(QStringList& strings) const
{
    for (int s : m_sizes)
        strings.append(QString::number(s));
}

// ---- loaded font ----

std::unique_ptr<TDFManFontItem> TDFManFontItem::FromFile(const QString& fileName)
{
    // Position stays 0 for an item loaded this way, so Reload starts at the beginning of the file.
    auto font = std::make_unique<TDibFont>();
    if (!font->LoadFromFile(fileName))
        return nullptr;
    auto item = std::make_unique<TDFManFontItem>();
    item->FontFile = QFileInfo(fileName).fileName();
    item->FontObj = std::move(font);
    return item;
}

// Does not seek: the caller must already have placed the stream at the font. The position is only
// recorded here, for Reload and for CreateFont's search for a loaded copy.
std::unique_ptr<TDFManFontItem> TDFManFontItem::FromStream(QIODevice* stream, const QString& fileName,
                                                           std::int64_t position, std::int32_t size)
{
    if (!stream)
        return nullptr;
    std::unique_ptr<TDibFont> font = readFontAt(*stream);
    if (!font)
        return nullptr;
    auto item = std::make_unique<TDFManFontItem>();
    item->FontFile = fileName;
    item->FontObj = std::move(font);
    item->Position = position;
    item->Size = size;
    return item;
}

void TDFManFontItem::Clear()
{
    if (FontObj)
        FontObj->ClearCaches();
}

// The stream must be open on the file the font came from, as the recorded position is an offset in
// that file.
bool TDFManFontItem::Reload(QIODevice* stream)
{
    if (!stream || !FontObj || !stream->seek(Position))
        return false;
    return FontObj->ReloadFromStream(stream);
}

void TDFManFontItem::SaveCache(const QString& folder)
{
    if (FontObj)
        FontObj->SaveCaches(folder);
}

void TDFManFontItem::ReloadCache(const QString& folder)
{
    if (FontObj)
        FontObj->LoadCaches(folder);
}

// ---- manager ----

TDibFontManager::TDibFontManager()
{
    // A manager made on first use by CurrentFontManager() makes way for this one.
    if (s_current && s_current == ownedManager().get() && s_current != this) {
        // The pointer is moved out first, so the owner is already empty while the old manager's
        // destructor runs. That destructor clears s_current, hence the new value is set
        // afterwards. A manager owned by a caller is only displaced, not freed.
        std::unique_ptr<TDibFontManager> old = std::move(ownedManager());
        old.reset();
    }
    s_current = this;
    s_started = true;
}

TDibFontManager::~TDibFontManager()
{
    // A manager that has been displaced must not clear the pointer to its successor.
    if (s_current == this)
        s_current = nullptr;
}

TDibFontManager* CurrentFontManager()
{
    if (!s_current && !s_started) {
        // The constructor sets s_current itself, so the new manager is returned below.
        ownedManager() = std::make_unique<TDibFontManager>();
    }
    return s_current;
}

void DestroyCurrentFontManager()
{
    // Set even if no manager was ever made, which keeps a later CurrentFontManager() from creating
    // one.
    s_started = true;
    if (s_current && s_current == ownedManager().get())
        ownedManager().reset();
    // Needed for a manager owned by a caller: it is left alive but is no longer current.
    s_current = nullptr;
}

// Moves the loaded items instead of destroying them, so the font pointers held by callers stay
// valid and DeleteFont can still find them among the orphans.
void TDibFontManager::reset()
{
    // Fonts still in use stay alive until their users give them back.
    for (auto& obj : m_objects)
        m_orphans.push_back(std::move(obj));
    m_objects.clear();
    m_fonts.clear();
    m_packages.clear();
}

// Files are kept under the name they were registered with and resolved at each use, so a relative
// name depends on the font path at that moment.
QString TDibFontManager::fullName(const QString& file) const
{
    if (QDir::isAbsolutePath(file))
        return file;
    return m_fontPath + file;
}

void TDibFontManager::AutoRegisterPackages(const QString& folder)
{
    m_fontPath = folder;
    // An empty folder returns before the reset, so packages already registered stay.
    if (folder.isEmpty())
        return;
    reset();
    m_fontPath = normalizedFolder(folder);
    for (const QString& f : packageFiles(m_fontPath))
        RegisterFontPackage(f);
}

void TDibFontManager::RegisterFontPackage(const QString& fileName)
{
    QFile f(fullName(fileName));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    registerPackage(f, 0, f.size(), fileName);
}

// Package positions count from the package's own start, so base is added to get device offsets. A
// package file of its own passes base 0; a container passes each entry's start and end.
void TDibFontManager::registerPackage(QIODevice& dev, std::int64_t base, std::int64_t limit,
                                      const QString& fileName)
{
    if (base < 0 || limit - base < kFontPackageHeaderSize || !dev.seek(base))
        return;
    TFontPackageHeader h;
    if (!ParseFontPackageHeader(dev.read(kFontPackageHeaderSize), h))
        return;
    // The closing ";" is added because Matchname looks for a name followed by one; without it the
    // last family could not be found.
    auto package = std::make_unique<TDibFontPackageFileItem>(h.fpFontname.trimmed() + QLatin1Char(';'));
    // Every whole item record is kept, even one whose font is missing or damaged: its load
    // fails when it is asked for, and that request gives no font rather than falling
    // through to another style's.
    const std::int64_t itemBytes = std::min<std::int64_t>(
        std::int64_t(h.fpItemCount) * kFontPackageItemSize, limit - base - kFontPackageHeaderSize);
    const QByteArray items = dev.read(itemBytes);
    // A truncated table gives only its whole records: if 3 are declared but 40 bytes remain, 2 are
    // registered and the last 8 bytes are dropped.
    const int count = int(items.size() / kFontPackageItemSize);
    for (int i = 0; i < count; ++i) {
        const TFontPackageItemInfo it = ParseFontPackageItem(items.constData() + i * kFontPackageItemSize);
        // With a package at 1000 in a container and a font at 298 in it, the stored position is
        // 1298.
        const std::int64_t pos = base + std::int64_t(it.fuPosition);
        auto a = std::make_unique<TDibFontAttributes>();
        a->FontFile = fileName;
        a->FontSize = it.fuSize;
        a->FontBold = it.fuBold;
        a->FontItalic = it.fuItalic;
        a->FilePosition = pos;
        // The stored size is unsigned 32-bit and the field signed, so larger values are capped
        // instead of turning negative.
        a->FileSize = std::int32_t(std::min<std::uint32_t>(it.fuFileSize, 0x7FFFFFFFu));
        package->AddItem(a.get());
        m_fonts.push_back(std::move(a));
    }
    package->BuildSizeList();
    m_packages.push_back(std::move(package));
}

void TDibFontManager::RegisterFromContainer(const QString& fileName)
{
    QFile f(fileName);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const qint64 fileSize = f.size();
    const QByteArray head = f.read(kFontContainerHeaderSize);
    if (head.size() != kFontContainerHeaderSize)
        return;
    const int count = readU16(head.constData() + 4);
    const QByteArray entries = f.read(qint64(count) * kFontContainerEntrySize);
    const int present = int(entries.size() / kFontContainerEntrySize);
    for (int i = 0; i < present; ++i) {
        const char* e = entries.constData() + i * kFontContainerEntrySize;
        const std::uint64_t pos = readU64(e);
        const std::uint32_t size = readU32(e + 8);
        // Testing the position first keeps the subtraction from wrapping, and comparing the size
        // with what is left avoids an overflow in position plus size. A bad entry is skipped and
        // the rest still register.
        if (pos > std::uint64_t(fileSize) || std::uint64_t(size) > std::uint64_t(fileSize) - pos)
            continue;
        registerPackage(f, std::int64_t(pos), std::int64_t(pos + size), fileName);
    }
}

bool TDibFontManager::CreateContainer(const QString& fileName, const QStringList& files)
{
    if (files.size() > 0xFFFF)
        return false;
    // The sizes are taken up front because the entry table precedes the data and needs every
    // position. The copy below must then deliver exactly these sizes.
    std::vector<qint64> sizes;
    for (const QString& file : files) {
        const QFileInfo fi(file);
        if (!fi.isFile() || fi.size() > 0xFFFFFFFFll)
            return false;
        sizes.push_back(fi.size());
    }
    QSaveFile out(fileName);
    if (!out.open(kSaveFileMode))
        return false;
    QByteArray head;
    ByteWriter w(head);
    w.u32(kFontContainerIdentifier);
    w.u16(std::uint16_t(files.size()));
    // With two files the first package starts at 6 + 2 * 12 = 30.
    std::uint64_t pos = kFontContainerHeaderSize + std::uint64_t(kFontContainerEntrySize) * files.size();
    for (qint64 s : sizes) {
        w.u64(pos);
        w.u32(std::uint32_t(s));
        pos += std::uint64_t(s);
    }
    if (out.write(head) != head.size())
        return false;
    for (int i = 0; i < files.size(); ++i) {
        QFile in(files[i]);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        qint64 copied = 0;
        while (copied < sizes[std::size_t(i)]) {
            const QByteArray block = in.read(1048576);
            // An empty block before the recorded size is reached means a read error or a file that
            // has shrunk. Returning without commit() discards the output.
            if (block.isEmpty() || out.write(block) != block.size())
                return false;
            copied += block.size();
        }
        // Blocks are not cut to the recorded size, so a file that grew meanwhile can overshoot it,
        // which would shift the packages after it away from their table positions.
        if (copied != sizes[std::size_t(i)])
            return false;
    }
    // A failed write never leaves a partial container behind.
    return out.commit();
}

bool TDibFontManager::CreateContainerFromPath(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty())
        return false;
    QString dir = normalizedFolder(folder);
    dir.chop(1);
    QStringList files;
    for (const QString& f : packageFiles(dir))
        files.append(dir + QLatin1Char('/') + f);
    return CreateContainer(fileName, files);
}

// Registration order decides: when two packages share a family, the one registered first answers.
const TDibFontPackageFileItem* TDibFontManager::packageOf(const QString& name) const
{
    for (const auto& p : m_packages) {
        if (p->Matchname(name))
            return p.get();
    }
    return nullptr;
}

// The manager keeps ownership of the result. Null means no package or item was found or the font
// failed to load; Arial stands in only for an unknown family, not for a failed load.
TDibFont* TDibFontManager::CreateFont(const QString& name, int size, bool bold, bool italic)
{
    const TDibFontPackageFileItem* package = packageOf(name);
    if (!package)
        package = packageOf(QStringLiteral("Arial"));
    TDibFontAttributes* a = package ? package->FindFont(size, bold, italic) : nullptr;
    if (!a)
        return nullptr;

    TDFManFontItem* item = a->FontObj;
    if (item) {
        ++item->UsedCount;
    } else {
        // Another attribute may already have loaded the same font, for example when a package was
        // registered twice. Matching file and position lets both share one item.
        for (const auto& obj : m_objects) {
            if (obj->Position == a->FilePosition && sameFileName(obj->FontFile, a->FontFile)) {
                item = obj.get();
                break;
            }
        }
        if (item) {
            a->FontObj = item;
            ++item->UsedCount;
        } else {
            std::unique_ptr<TDFManFontItem> loaded;
            // A position of 0 marks a file that is itself a font; any other value is an offset
            // inside a package or container.
            if (a->FilePosition == 0) {
                const QString file = fullName(a->FontFile);
                if (QFile::exists(file))
                    loaded = TDFManFontItem::FromFile(file);
            } else {
                QFile f(fullName(a->FontFile));
                if (f.open(QIODevice::ReadOnly) && f.seek(a->FilePosition))
                    loaded = TDFManFontItem::FromStream(&f, a->FontFile, a->FilePosition, a->FileSize);
            }
            if (!loaded)
                return nullptr;
            // A new item starts with UsedCount 1, which stands for this caller, so it is not
            // incremented here.
            item = loaded.get();
            m_objects.push_back(std::move(loaded));
            a->FontObj = item;
        }
    }
    TDibFont* font = item->FontObj.get();
    // The font is shared, so these fields describe the latest request: asking for 14 and getting
    // the 12 item records 14.
    font->FontInfo.dfiName = name.left(255);
    font->FontInfo.dfiSize = size;
    font->FontInfo.dfiBold = bold;
    font->FontInfo.dfiItalic = italic;
    font->FontInfo.dfiInfoIsValid = true;
    return font;
}

void TDibFontManager::DeleteFont(TDibFont* font)
{
    if (!font)
        return;
    // Finds the item by comparing addresses, so a font this manager does not hold is ignored. The
    // result tells whether the list held it, and the orphans are tried only if the live list did
    // not.
    auto release = [&](std::vector<std::unique_ptr<TDFManFontItem>>& list) -> bool {
        for (auto it = list.begin(); it != list.end(); ++it) {
            TDFManFontItem* item = it->get();
            if (item->FontObj.get() != font)
                continue;
            if (--item->UsedCount > 0) {
                font->Clean();
            } else {
                // Several attributes can point to one item, so all of them are cleared before it
                // is freed; the next CreateFont would otherwise use a dangling pointer.
                for (const auto& a : m_fonts) {
                    if (a->FontObj == item)
                        a->FontObj = nullptr;
                }
                list.erase(it);
            }
            return true;
        }
        return false;
    };
    if (!release(m_objects))
        release(m_orphans);
}

void TDibFontManager::GetFontList(QStringList& strings) const
{
    for (const auto& p : m_packages)
        p->SetFontListTo(strings);
}

void TDibFontManager::GetSizeListOfFont(const QString& name, QStringList& strings) const
{
    // Collects from every matching package, so sizes ascend only within one package and may repeat
    // across packages.
    for (const auto& p : m_packages) {
        if (p->Matchname(name))
            p->SetFontSizeListTo(strings);
    }
}

void TDibFontManager::ClearCaches()
{
    // Covers the registered fonts only; orphans left by a reset are not touched, here or in the
    // two methods below.
    for (const auto& obj : m_objects)
        obj->Clear();
}

void TDibFontManager::SaveCaches(const QString& folder)
{
    for (const auto& obj : m_objects)
        obj->SaveCache(folder);
}

void TDibFontManager::ReloadCaches(const QString& folder)
{
    for (const auto& obj : m_objects)
        obj->ReloadCache(folder);
}

// ---- module helpers ----

std::unique_ptr<TDibFont> LoadPackageFont(const QString& fileName, int size, bool bold, bool italic)
{
    QFile f(fileName);
    if (!f.exists() || !f.open(QIODevice::ReadOnly) || f.size() < kFontPackageHeaderSize)
        return nullptr;
    TFontPackageHeader h;
    if (!ParseFontPackageHeader(f.read(kFontPackageHeaderSize), h))
        return nullptr;
    const QByteArray items = f.read(qint64(h.fpItemCount) * kFontPackageItemSize);
    const int count = int(items.size() / kFontPackageItemSize);
    for (int i = 0; i < count; ++i) {
        const TFontPackageItemInfo it = ParseFontPackageItem(items.constData() + i * kFontPackageItemSize);
        // Unlike CreateFont, this needs an exact size and style, with 0 accepting any size.
        if (it.fuBold != bold || it.fuItalic != italic || (size != 0 && it.fuSize != size))
            continue;
        if (!f.seek(it.fuPosition))
            return nullptr;
        // The first match decides: if its font cannot be read the result is null, and later
        // matches are not tried.
        return readFontAt(f);
    }
    return nullptr;
}

std::unique_ptr<TDibFont> LoadPackageFontBySizeText(const QString& fileName, const QString& sizeText)
{
    const QString s = sizeText.trimmed().toUpper();
    const bool bold = s.contains(QLatin1Char('B'));
    const bool italic = s.contains(QLatin1Char('I'));
    // Text without digits leaves 0, which LoadPackageFont takes as any size.
    qint64 size = 0;
    for (QChar c : s) {
        // Digits are gathered wherever they stand: "12 BI" gives 1, then 1 * 10 + 2 = 12. The cap
        // at each step keeps the 64-bit product from overflowing and the later cast to int in
        // range.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            size = std::min<qint64>(size * 10 + (c.unicode() - '0'), 0x7FFFFFFF);
    }
    return LoadPackageFont(fileName, int(size), bold, italic);
}

} // namespace lumora::base
