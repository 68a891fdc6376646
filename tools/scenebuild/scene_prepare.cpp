/*
 * Turns a parsed scene source into what the scene file needs around it: waves spoken into the
 * source itself, and character files and tables of documents written to an output folder. The
 * steps share no state but the source they are handed. Speaking changes it, so that step must come
 * before anything reads the waves, while the two writers only read. They rely on the parser having
 * refused bad names and empty lists. Work stops at the first failure, with the reason in error.
 */
#include "scene_prepare.h"

#include "../document_source.h"
#include "../fresh_table.h"
#include "../listenbuild/speech.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "scene/objects/character_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstring>
#include <memory>

namespace lumora::tools {

using namespace lumora::scene;

bool SpeakSceneSounds(TSceneSource& source, const QString& cacheFolder, QString& error)
{
    if (source.Sounds.empty())
        return true;
    if (!QDir().mkpath(cacheFolder)) {
        error = QStringLiteral("cannot make the speech cache %1").arg(cacheFolder);
        return false;
    }
    listen::Speaker speaker(cacheFolder);
    for (TSceneSoundSource& sound : source.Sounds) {
        listen::Samples samples;
        // A short lead and tail, so the sentence does not start or end clipped by the player.
        if (!speaker.Join({listen::SpokenLine{sound.Voice, sound.Say}}, 100, 200, samples, error)) {
            // The speaker has put its own reason in error; here it is wrapped with the line of the
            // sound's block. Waves filled for earlier sounds stay in source.
            error = QStringLiteral("line %1: %2").arg(sound.Line).arg(error);
            return false;
        }
        sound.Wave = listen::WaveFile(samples.pcm, samples.rate);
    }
    return true;
}

bool CharacterFileBytes(const TSceneCharacterSource& character, const QString& folder, QByteArray& bytes, QString& error)
{
    // Records are built before the directory, because each directory entry needs the address of
    // its record and that depends on the sizes of the records before it.
    std::vector<QByteArray> records;
    for (const TSceneGestureSource& source : character.Gestures) {
        TGesture gesture;
        gesture.FStyle = source.Style;
        for (const TSceneFrameSource& f : source.Frames) {
            QImage image;
            if (!ReadScenePicture(QDir(folder).filePath(f.Picture), image, error)) {
                error = QStringLiteral("line %1: %2").arg(f.Line).arg(error);
                return false;
            }
            auto dib = std::make_unique<base::TDibObject>(true);
            dib->AssignBitmap(image);
            dib->CreateAlphaBuffer();
            auto frame = std::make_unique<TFrameObj>();
            frame->FDuring = f.Steps;
            frame->FDx = f.Dx;
            frame->FDy = f.Dy;
            frame->SetOwnImage(std::move(dib));
            gesture.FFrames.push_back(std::move(frame));
        }
        QByteArray record;
        base::ByteWriter out(record);
        if (!gesture.Write(out)) {
            error = QStringLiteral("line %1: the gesture %2 cannot be written").arg(source.Line).arg(source.Name);
            return false;
        }
        // These four bytes belong to the record: its size, used below for the next address, counts
        // them.
        out.u32(0); // no trailing block
        records.push_back(std::move(record));
    }

    // Records start after the header and one directory entry a gesture. With header size H, entry
    // size E and two records of 100 and 50 bytes, the addresses are H + 2E and H + 2E + 100, and
    // the loop leaves address at H + 2E + 150, the size of the whole file.
    std::uint32_t address = kCharFileHeaderSize + kGestureInfoSize * std::uint32_t(records.size());
    QByteArray directory;
    base::ByteWriter d(directory);
    for (std::size_t i = 0; i < records.size(); ++i) {
        TGestureItem item;
        item.giName = character.Gestures[i].Name;
        item.giAddress = address;
        item.SaveToStream(d);
        address += std::uint32_t(records[i].size());
    }
    TCharFileHeader header;
    std::memcpy(header.cfhIdentifier, kCharFileIdentifier, sizeof kCharFileIdentifier);
    header.cfhVersion = kCharFileVersion2;
    header.cfhFilesize = address;
    header.Width = character.Width;
    header.Height = character.Height;
    header.cfhGesCount = std::uint16_t(records.size());
    // Failures return above this line, so the caller's bytes change only on success.
    bytes.clear();
    base::ByteWriter w(bytes);
    header.Write(w);
    w.bytes(directory);
    for (const QByteArray& r : records)
        w.bytes(r);
    return true;
}

bool WriteSceneCharacters(const TSceneSource& source, const QString& folder, const QString& outputFolder, QString& error)
{
    for (const TSceneCharacterSource& character : source.Characters) {
        QByteArray bytes;
        if (!CharacterFileBytes(character, folder, bytes, error))
            return false;
        const QString path = QDir(outputFolder).filePath(character.File);
        // QSaveFile writes to a temporary file and replaces the target in commit, so returning
        // early keeps an old file. The folder is made first, since open would fail without it.
        QSaveFile file(path);
        if (!QDir().mkpath(outputFolder) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    return true;
}

namespace {

constexpr std::uint16_t kDocumentMemo = 10;

// The compressed document of one source file of folder.
bool DocumentMemo(const QString& folder, const QString& name, int line, QByteArray& memo, QString& error)
{
    QFile in(QDir(folder).filePath(name));
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("line %1: cannot read %2").arg(line).arg(name);
        return false;
    }
    // CR is dropped so that files ending lines with CR LF or LF split into the same lines.
    const QString all = QString::fromUtf8(in.readAll()).remove(u'\r');
    QString why;
    const QByteArray block = BuildDocumentBlock(all.split(u'\n'), 1, why);
    // An empty block and an empty compressed result both count as failure. Only the first has a
    // reason in why, so the message brings its own words for the second.
    memo = block.isEmpty() ? QByteArray() : base::CompressBuffer(block);
    if (memo.isEmpty()) {
        error = QStringLiteral("line %1: %2: %3").arg(line).arg(name, block.isEmpty() ? why : QStringLiteral("does not compress"));
        return false;
    }
    return true;
}

} // namespace

bool WriteSceneDocuments(const TSceneSource& source, const QString& folder, const QString& outputFolder, QString& error)
{
    using namespace lumora::database;
    for (const TSceneDocumentsSource& documents : source.Documents) {
        // Every source is read first, so a bad one leaves no half-built table behind.
        std::vector<QByteArray> memos;
        for (const auto& [name, line] : documents.Records) {
            memos.emplace_back();
            if (!DocumentMemo(folder, name, line, memos.back(), error))
                return false;
        }
        auto s = std::make_unique<TODFStructure>();
        s->Add(ftMemo, QStringLiteral("Content"), kDocumentMemo);
        const QString path = QDir(outputFolder).filePath(documents.File);
        auto table = CreateFreshTable(path, std::move(s), error);
        if (!table)
            return false;
        // AppendBlank comes first because the memo is saved into the record just added; 0 from
        // SaveToMemo is success. Records keep the order of the Record: lines.
        for (const QByteArray& memo : memos)
            if (!table->AppendBlank() || table->SaveToMemo(QStringLiteral("Content"), memo, kDocumentMemo) != 0) {
                error = QStringLiteral("cannot write %1: %2").arg(path, table->LastError());
                return false;
            }
        if (!table->Flush()) {
            error = QStringLiteral("cannot write %1: %2").arg(path, table->LastError());
            return false;
        }
    }
    return true;
}

} // namespace lumora::tools
