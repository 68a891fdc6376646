#pragma once
// Font packages (".dfp": several ".dfu" fonts of one family in one file), font containers
// (several packages in one file) and the font manager: the program's registry of packages,
// which hands out shared bitmap fonts by family, size, bold and italic with a nearest-size
// rule, and frees a font when its last user gives it back.
//
// Error model: nothing throws. Missing, short or damaged files are skipped. A package keeps
// every whole item record it holds, even one whose font is missing or damaged: asking for
// that item gives null (never another style's font), and the caller falls back to a system
// font. A font is read from its item's position, bounded by the end of the file; the item's
// stored size is not used for reading.

#include "base/font/dib_font.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

namespace lumora::base {

inline constexpr int kFontPackageHeaderSize = 266;
inline constexpr std::uint32_t kFontPackageIdentifier = 0x4446504B;   // "KPFD"
inline constexpr int kFontPackageItemSize = 16;
inline constexpr int kFontPackageNameBytes = 256;
inline constexpr std::uint32_t kFontContainerIdentifier = 0x44465043; // "CPFD"
inline constexpr int kFontContainerHeaderSize = 6;
inline constexpr int kFontContainerEntrySize = 12;

struct TFontPackageHeader {
    std::uint16_t fpSize = kFontPackageHeaderSize;
    std::uint32_t fpIdentifier = kFontPackageIdentifier;
    QString fpFontname; // family names separated by ";"
    std::uint16_t fpFontCount = 0;
    std::uint16_t fpItemCount = 0;
};

struct TFontPackageItemInfo {
    std::uint16_t fuSize = 0;
    bool fuBold = false;
    bool fuItalic = false;
    std::uint32_t fuFontItemIndex = 0;
    std::uint32_t fuPosition = 0; // of the embedded ".dfu" from the start of the package
    std::uint32_t fuFileSize = 0;
};

// Reads the 266-byte header; false when the bytes are short or size or identifier differ.
bool ParseFontPackageHeader(QByteArrayView bytes, TFontPackageHeader& out);
TFontPackageItemInfo ParseFontPackageItem(const char* p16);

// One font of a package to be written.
struct TFontPackageFont {
    std::uint16_t Size = 0;
    bool Bold = false;
    bool Italic = false;
    QByteArray Data; // a whole ".dfu" file
};
// The bytes of a package holding the fonts in the given order (empty when the names do not
// fit the 255-byte field or there are more than 65535 fonts).
QByteArray BuildFontPackage(const QString& fontnames, const std::vector<TFontPackageFont>& fonts);

class TDFManFontItem;

// One item of a registered package.
class TDibFontAttributes {
public:
    QString FontFile;            // the package (or container) file as registered
    std::int32_t FontSize = 0;
    bool FontBold = false;
    bool FontItalic = false;
    TDFManFontItem* FontObj = nullptr;
    std::int64_t FilePosition = 0; // where the ".dfu" starts in FontFile; 0: FontFile is a ".dfu"
    std::int32_t FileSize = 0;
};

// One registered package.
class TDibFontPackageFileItem {
public:
    explicit TDibFontPackageFileItem(QString fontnames) : Fontnames(std::move(fontnames)) {}

    void AddItem(TDibFontAttributes* attributes) { Items.push_back(attributes); }
    // Sorts the items by size, bold, italic and lists the distinct sizes.
    void BuildSizeList();
    // The lower-case names contain the lower-case name followed by ";".
    bool Matchname(const QString& name) const;
    // The nearest-size rule: the largest size not above the request (else the smallest);
    // of that size the item with the same style, else the first.
    TDibFontAttributes* FindFont(int size, bool bold, bool italic) const;
    void SetFontListTo(QStringList& strings) const;
    void SetFontSizeListTo(QStringList& strings) const;

    QString Fontnames; // "a;b;"
    QString Sizes;     // "0012,0014,"
    std::vector<TDibFontAttributes*> Items;

private:
    std::vector<int> m_sizes; // ascending, distinct
};

// One loaded font.
class TDFManFontItem {
public:
    // Loads a ".dfu" file; null when it cannot be read.
    static std::unique_ptr<TDFManFontItem> FromFile(const QString& fileName);
    // Reads the font at the stream's position (bounded by the end of the stream); `size` is the
    // package item's stored size, kept for the record only.
    static std::unique_ptr<TDFManFontItem> FromStream(QIODevice* stream, const QString& fileName,
                                                      std::int64_t position, std::int32_t size);

    void Clear();
    bool Reload(QIODevice* stream);
    void SaveCache(const QString& folder);
    void ReloadCache(const QString& folder);

    QString FontFile;
    std::unique_ptr<TDibFont> FontObj;
    std::int64_t Position = 0;
    std::int32_t Size = 0;
    std::int32_t UsedCount = 1;
};

class TDibFontManager {
public:
    // Frees the current manager and becomes current.
    TDibFontManager();
    // Leaves no current manager when this is the current one.
    ~TDibFontManager();
    TDibFontManager(const TDibFontManager&) = delete;
    TDibFontManager& operator=(const TDibFontManager&) = delete;

    void AutoRegisterPackages(const QString& folder);
    void RegisterFontPackage(const QString& fileName);
    void RegisterFromContainer(const QString& fileName);
    bool CreateContainer(const QString& fileName, const QStringList& files);
    bool CreateContainerFromPath(const QString& folder, const QString& fileName);

    TDibFont* CreateFont(const QString& name, int size, bool bold, bool italic);
    void DeleteFont(TDibFont* font);

    void GetFontList(QStringList& strings) const;
    void GetSizeListOfFont(const QString& name, QStringList& strings) const;
    void ClearCaches();
    void SaveCaches(const QString& folder);
    void ReloadCaches(const QString& folder);

    const std::vector<std::unique_ptr<TDibFontPackageFileItem>>& PackageList() const { return m_packages; }
    const std::vector<std::unique_ptr<TDibFontAttributes>>& FontList() const { return m_fonts; }
    const std::vector<std::unique_ptr<TDFManFontItem>>& ObjList() const { return m_objects; }
    const QString& FontPath() const { return m_fontPath; }
    // Fonts still held by callers when the registry was reset; each is freed at its last
    // DeleteFont.
    int OrphanCount() const { return int(m_orphans.size()); }

private:
    void reset();
    // Registers the package at `base` in `dev` (of `limit` bytes from the device start).
    void registerPackage(QIODevice& dev, std::int64_t base, std::int64_t limit,
                         const QString& fileName);
    QString fullName(const QString& file) const;
    // The first package whose names include name, else null.
    const TDibFontPackageFileItem* packageOf(const QString& name) const;

    std::vector<std::unique_ptr<TDibFontPackageFileItem>> m_packages;
    std::vector<std::unique_ptr<TDibFontAttributes>> m_fonts;
    std::vector<std::unique_ptr<TDFManFontItem>> m_objects;
    std::vector<std::unique_ptr<TDFManFontItem>> m_orphans;
    QString m_fontPath;
};

// The current manager: made on first use; null after the current one was destroyed.
TDibFontManager* CurrentFontManager();
// Frees the current manager (when it was made here) and leaves none.
void DestroyCurrentFontManager();

// A new font owned by the caller from a package file: the first item, in file order, of the
// requested style and size (any size for 0). Null when nothing matches.
std::unique_ptr<TDibFont> LoadPackageFont(const QString& fileName, int size, bool bold, bool italic);
// The same with size and style from a size text such as "12 BI" (digits: size; "B": bold; "I":
// italic; letters in either case).
std::unique_ptr<TDibFont> LoadPackageFontBySizeText(const QString& fileName, const QString& sizeText);

} // namespace lumora::base
