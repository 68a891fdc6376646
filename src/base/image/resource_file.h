#pragma once
// Resource packs (".rsf"): one read-only file of up to 1000 numbered entries, DEX pictures
// with nine-patch cap insets and named data blocks. The interface pictures of the whole
// program come from one such pack, "LMGUI.rsf", in the program data folder.
//
// Error model: nothing throws. A pack that cannot be opened or is not valid answers every
// request with null or zero; out-of-range entry numbers give null.

#include "base/image/dib_object.h"
#include "base/core/general_types.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace lumora::base {

inline constexpr std::uint32_t kResourcePackId = 0x0000ADB6;
inline constexpr std::uint32_t kResourcePackOldId = 0x0000ADB5;
inline constexpr int kResourceEntries = 1000;
inline constexpr int kResourceInfoSize = 4 + 4 + 1;
static_assert(kResourceInfoSize == 9);
inline constexpr int kResourceHeaderSize = 4 + 2 + 4 + 2 + kResourceEntries * kResourceInfoSize;
static_assert(kResourceHeaderSize == 9012);
// A data entry starts with its name field.
inline constexpr int kResourceNameSize = 41;
// After a picture's record in a current pack: one byte, then the cap insets.
inline constexpr int kResourcePictureTrailer = 1 + 16;
// Styles 0 and 1 are pictures, 2 and above data.
inline constexpr std::uint8_t kResourceStylePicture = 0;
inline constexpr std::uint8_t kResourceStyleData = 2;

// The file name of the interface pack and its place in the program data folder.
inline constexpr const char* kInterfacePackName = "LMGUI.rsf";
QString InterfacePackPath();

struct TResourceInfo {
    std::uint32_t Position = 0; // file offset of the entry
    std::uint32_t Size = 0;     // bytes of the entry (a data entry's name field included)
    std::uint8_t Style = 0;
    bool operator==(const TResourceInfo&) const = default;
};

class TQRTResourceFile {
public:
    explicit TQRTResourceFile(const QString& fileName);
    ~TQRTResourceFile();
    TQRTResourceFile(const TQRTResourceFile&) = delete;
    TQRTResourceFile& operator=(const TQRTResourceFile&) = delete;

    // False when the file could not be opened at all.
    bool Opened() const { return m_opened; }
    bool IsValid() const { return m_valid; }
    bool IsOldVersion() const { return m_oldVersion; }
    int Count() const { return m_valid ? m_count : 0; }

    // A new object (without alpha buffer) from picture entry id (counted from 1), with the
    // cap insets of a current pack. Null for an invalid pack, an id outside 1..Count or a
    // data entry; a record that cannot be read gives an empty object with zero insets.
    std::unique_ptr<TDibObject> GetDibObject(int id) const;
    // The picture of GetDibObject(id); a null image when there is none.
    QImage GetBitmap(int id) const;
    // The bytes after the 41-byte name field of entry id (any style); the name goes to
    // *name. A null array (name untouched, *dataSize 0) for an invalid request, an entry of
    // only its name field, or an entry that does not lie inside the file.
    QByteArray GetResourceData(int id, QString* name = nullptr, qint64* dataSize = nullptr) const;
    // The same data as a device positioned at its start and limited to its bytes. The pack
    // owns it; it stays valid until the next call. Null for what GetResourceData refuses.
    QIODevice* GetResourceDataStream(int id);
    // Directory entry number index (from 1); all zero for an invalid pack or index.
    TResourceInfo GetResources(int index) const;

    // The file opens, starts with a pack identifier, its stored file size is the real one
    // and its header size field is 9012.
    static bool IsValidResourceFile(const QString& fileName);

private:
    // The directory entry of a numbered entry (1..Count()); null outside.
    const TResourceInfo* entry(int id) const;
    // The bytes of the entry when it lies inside the file.
    bool entryBytes(int id, QByteArrayView& out) const;

    QFile m_file;
    const uchar* m_map = nullptr;
    QByteArray m_contents; // when the file cannot be mapped
    QByteArrayView m_bytes;
    bool m_opened = false;
    bool m_valid = false;
    bool m_oldVersion = false;
    int m_count = 0;
    std::array<TResourceInfo, kResourceEntries> m_entries{};
    QByteArray m_streamData;
    std::unique_ptr<QBuffer> m_stream;
};

// A picture decoded from len bytes (any format the decoder reads); null on failure.
QImage BufferToBitmap(const void* p, std::size_t len);

// Builds packs. The program itself only reads them; the packing tool writes them.
class TResourcePackWriter {
public:
    explicit TResourcePackWriter(bool oldVersion = false) : m_old(oldVersion) {}

    // Each returns the new entry's number (from 1), or 0 when the pack is full or the entry
    // cannot be stored.
    int AddPicture(const TDibObject& picture, int quality, const TRect& capInsets = {});
    int AddPictureRecord(const QByteArray& dexRecord, const TRect& capInsets = {});
    // The name is cut to 40 characters of the stored 8-bit code page.
    int AddData(const QString& name, QByteArrayView data);

    int Count() const { return int(m_entries.size()); }
    // The whole pack; empty when it would exceed the 32-bit sizes of the format.
    QByteArray Build() const;
    bool SaveToFile(const QString& fileName) const;

private:
    struct Entry {
        QByteArray bytes;
        std::uint8_t style;
    };
    std::vector<Entry> m_entries;
    bool m_old;
};

} // namespace lumora::base
