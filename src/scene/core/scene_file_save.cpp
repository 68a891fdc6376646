/*
 * Builds a complete scene file in memory and puts it on disk in one step, so a save that fails
 * leaves the previous file in force. SaveToFile appends the header, information record, notes,
 * import block, sizes, images, sounds, macros, procedures and objects in that order, and each
 * stored position is taken from the buffer's length at that moment. Images that are not loaded are
 * copied from the still open old file, so its handle is replaced after the commit and not before.
 * SaveObjectsTo and SaveProcsToStream write count-prefixed blocks for other callers and leave
 * their output untouched on failure.
 */
#include "scene/core/scene.h"

#include "base/core/save_file.h"
#include "scene/core/procedures.h"
#include "scene/core/scene_file_format.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_tables.h"
#include "scene/core/value_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>
#include <optional>

namespace lumora::scene {

using namespace scene_file;

namespace {

// The bound for the notes size and for the counts that lead the two blocks: 65535.
constexpr std::size_t kMaxFieldValue16 = std::numeric_limits<std::uint16_t>::max();
// The macro count in the information record is signed, so its bound is 32767.
constexpr std::size_t kMaxSignedCount16 = std::numeric_limits<std::int16_t>::max();

} // namespace

void scene_file::WriteSceneFileInfo(QByteArray& out, const TSceneFileInfo& info)
{
    // The zero fill supplies the reserved bytes and the NUL after the digest, none of which is
    // written separately below.
    QByteArray record(kInfoSize9, '\0');
    char* p = record.data();
    base::writeU32(p + kInfoObjectCount, info.ObjectCount);
    base::writeU32(p + kInfoDibCount, info.DibCount);
    base::writeU32(p + kInfoSoundCount, info.SoundCount);
    base::writeI16(p + kInfoMacroCount, info.MacroCount);
    base::writeU32(p + kInfoMarker, kMarker);
    base::writeU8(p + kInfoEnableSizeX, info.EnableSizeX ? 1 : 0);
    base::writeU8(p + kInfoEnableSizeY, info.EnableSizeY ? 1 : 0);
    base::writeU16(p + kInfoNotesSize, info.NotesSize);
    base::writeU16(p + kInfoImportSize, info.ImportSize);
    base::writeU8(p + kInfoDisableAutoDrawing, info.DisableAutoDrawing ? 1 : 0);
    // At most 50 bytes go into the 102-byte field. A digest of 32 digits fills offsets 28 to 59
    // and zeros follow.
    std::copy_n(info.Digest.constData(), std::min<qsizetype>(info.Digest.size(), kInfoDigestMaxLength),
                p + kInfoDigest);
    base::writeU32(p + kInfoSaveQuality, info.SaveQuality);
    out.append(record);
}

namespace {

// Exactly size bytes at position of the scene file; nothing when they are not all there.
std::optional<QByteArray> ReadFileRange(QIODevice* file, std::uint32_t position, std::uint32_t size)
{
    // The sum is formed in 64 bits: position 4294967295 with size 1 would wrap to 0 in 32 bits and
    // pass the check.
    if (!file || !file->isOpen() || qint64(position) + qint64(size) > file->size() || !file->seek(position))
        return std::nullopt;
    QByteArray bytes = file->read(size);
    // A read can still come up short after the size check, and a partial entry must not be written
    // as a whole one.
    if (bytes.size() != qint64(size))
        return std::nullopt;
    return bytes;
}

// Where an entry's content lay before the save began, kept so that a failure can restore it.
struct TEntryPlace {
    std::uint32_t Position = 0, Size = 0;
};

} // namespace

bool TDGScene::SaveObjectsTo(QByteArray& out) const
{
    // The count is a 16-bit field: 65536 objects would be stored as 0.
    if (FObjList.size() > kMaxFieldValue16)
        return false;
    // The records gather in a local block, so an object that fails halfway leaves nothing in out.
    QByteArray block;
    base::ByteWriter(block).u16(static_cast<std::uint16_t>(FObjList.size()));
    for (const auto& object : FObjList)
        if (!object->Write(block))
            return false;
    out.append(block);
    return true;
}

// Here the procedures get a 16-bit count of their own, while in the scene file they are part of
// the macro count.
bool TDGScene::SaveProcsToStream(QByteArray& out) const
{
    if (FProcList->List.size() > kMaxFieldValue16)
        return false;
    QByteArray block;
    base::ByteWriter(block).u16(static_cast<std::uint16_t>(FProcList->List.size()));
    if (!FProcList->Write(block))
        return false;
    out.append(block);
    return true;
}

// ---- saving ----

bool TDGScene::SaveToFile(const QString& fileName)
{
    // Off Windows a backslash is an ordinary file-name character to Qt, so the directory and base
    // name would come out wrong below.
    const QString name = QString(fileName).replace(u'\\', u'/');
    // Where every entry was, for a save that fails: the old file stays the scene file.
    std::vector<TEntryPlace> dibPlaces, soundPlaces;
    for (const auto& entry : FDibEntries)
        dibPlaces.push_back({entry->Position, entry->Size});
    for (const auto& entry : FSoundEntries)
        soundPlaces.push_back({entry->Position, entry->Size});
    // Restores by index, which holds because the save neither adds nor removes entries. It returns
    // false so that a caller can return its result directly.
    const auto fail = [&] {
        for (std::size_t i = 0; i < FDibEntries.size(); ++i) {
            FDibEntries[i]->Position = dibPlaces[i].Position;
            FDibEntries[i]->Size = dibPlaces[i].Size;
        }
        for (std::size_t i = 0; i < FSoundEntries.size(); ++i) {
            FSoundEntries[i]->Position = soundPlaces[i].Position;
            FSoundEntries[i]->Size = soundPlaces[i].Size;
        }
        return false;
    };

    std::vector<std::pair<int, const TMacroList*>> macros;
    // Slot 3 becomes code 1 - 1 + 3 = 3 here and 11 - 1 + 3 = 13 in the loop for the up macros.
    for (int slot = 1; slot <= kKeySlotCount; ++slot)
        if (const TMacroList* macro = KeyMacro(slot, true))
            macros.emplace_back(kKeyDownFirstCode - 1 + slot, macro);
    for (int slot = 1; slot <= kKeySlotCount; ++slot)
        if (const TMacroList* macro = KeyMacro(slot, false))
            macros.emplace_back(kKeyUpFirstCode - 1 + slot, macro);
    for (int code : SceneMacroCodes())
        if (const TMacroList* macro = SceneMacro(code))
            macros.emplace_back(code, macro);
    const std::size_t macroEntries = macros.size() + FProcList->List.size();
    // The narrowing casts into the information record rely on this check. No entry has been
    // changed yet, so a plain return is enough.
    if (FNotes.size() > qsizetype(kMaxFieldValue16) || macroEntries > kMaxSignedCount16)
        return false;

    QByteArray out;
    base::ByteWriter w(out);
    QByteArray signature(kSignatureField, '\0');
    std::copy_n(kSignature, sizeof(kSignature) - 1, signature.data());
    w.bytes(signature);
    w.u32(kSceneVersion9);
    TSceneFileInfo info;
    info.ObjectCount = std::uint32_t(FObjList.size());
    info.DibCount = std::uint32_t(FDibEntries.size());
    info.SoundCount = std::uint32_t(FSoundEntries.size());
    info.MacroCount = static_cast<std::int16_t>(macroEntries);
    info.EnableSizeX = EnableSizeX;
    info.EnableSizeY = EnableSizeY;
    info.NotesSize = static_cast<std::uint16_t>(FNotes.size());
    info.ImportSize = SceneToImport.isEmpty() ? 0 : std::uint16_t(kImportBlockSize);
    info.DisableAutoDrawing = DisableAutoDrawing;
    // The digest covers the target's name without its directory and last extension, so the same
    // scene saved under another name gets another digest.
    info.Digest = DGMD5String(QFileInfo(name).completeBaseName()).toLatin1();
    info.SaveQuality = std::uint32_t(GetDibSaveQuality());
    WriteSceneFileInfo(out, info);
    w.bytes(FNotes);
    if (info.ImportSize > 0) {
        QByteArray block(kImportBlockSize, '\0');
        // 79 characters take 158 of the 160 bytes, and the last two stay 0 as the terminating NUL.
        const QString text = SceneToImport.left(kImportMaxLength);
        for (qsizetype i = 0; i < text.size(); ++i)
            base::writeU16(block.data() + 2 * i, text[i].unicode());
        w.bytes(block);
    }
    for (int size : {FWidth, FHeight, FViewWidth, FViewHeight})
        w.i32(size);

    // With two images the total is 5: step 1 at the start, 2 and 3 after the images, 4 after the
    // sounds and 5 once the file is committed.
    const int total = DibCount() + 3;
    const auto progress = [&](int position) {
        if (OnProgress)
            OnProgress(*this, total, position);
    };
    progress(1);
    QIODevice* oldFile = FFileHandle.get();
    for (std::size_t i = 0; i < FDibEntries.size(); ++i) {
        TDibEntry& entry = *FDibEntries[i];
        // Position 0 lies inside the header, so it cannot be the place of stored content; such an
        // entry goes through SaveToStream.
        if (!entry.Dib() && !entry.StoredInFile && entry.Position != 0) {
            // Not loaded: its bytes are copied from the scene file as they stand.
            const std::optional<QByteArray> content = ReadFileRange(oldFile, entry.Position, entry.Size);
            if (!content)
                return fail();
            // The position is that of the content behind the 9-byte head: with 500 bytes written
            // so far it is 509. It must be computed before the head is appended, and after the old
            // position has been used for reading.
            entry.Position = std::uint32_t(out.size() + qsizetype(kMinImageEntry));
            w.u32(entry.Position);
            w.u32(entry.Size);
            w.u8(entry.LoadWhenUsed ? 1 : 0);
            w.bytes(*content);
        } else if (!entry.SaveToStream(out, 0)) {
            return fail();
        }
        progress(int(i) + 2);
    }
    for (auto& entry : FSoundEntries) {
        // A sound that is not in memory is loaded for the write and removed again, even when the
        // write fails.
        const bool unloaded = !entry->HasBuffer() && entry->Size > 0;
        if (unloaded && !entry->Reload(oldFile))
            return fail();
        const bool written = entry->SaveToStream(out, 0);
        if (unloaded)
            entry->Remove();
        if (!written)
            return fail();
    }
    progress(DibCount() + 2);
    const qint64 macrosAt = out.size();
    for (const auto& [code, macro] : macros)
        if (!macro->Write(out, code))
            return fail();
    // No count goes in front: the procedures are already included in MacroCount, as the objects
    // are in ObjectCount.
    if (!FProcList->Write(out))
        return fail();
    for (const auto& object : FObjList)
        if (!object->Write(out))
            return fail();
    // Checked once at the end: every position written lies below the final size, so if that fits
    // 32 bits, none of the casts above has wrapped.
    if (out.size() > qsizetype(std::numeric_limits<std::uint32_t>::max()))
        return fail();

    // A new file beside the old one, renamed over it only once it is whole; the old file
    // stays open for reading until then.
    QSaveFile file(name);
    if (!file.open(base::kSaveFileMode))
        return fail();
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return fail();
    }
    if (!file.commit())
        return fail();
    progress(total);
    auto saved = std::make_unique<QFile>(name);
    // The entries now hold positions in the new file, so the old handle would read the wrong
    // bytes. If the new file cannot be opened, the handle becomes null and the save still counts
    // as done.
    FFileHandle = saved->open(QIODevice::ReadOnly) ? std::move(saved) : nullptr;
    FObjectPositionInFile = macrosAt;
    SceneFilename = name;
    ScenePath = QFileInfo(name).absolutePath() + u'/';
    return true;
}

} // namespace lumora::scene
