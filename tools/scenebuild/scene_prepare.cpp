#include "scene_prepare.h"

#include "../listenbuild/speech.h"

#include "base/core/bytes.h"
#include "base/image/dib_object.h"
#include "scene/objects/character_file.h"

#include <QDir>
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
            error = QStringLiteral("line %1: %2").arg(sound.Line).arg(error);
            return false;
        }
        sound.Wave = listen::WaveFile(samples.pcm, samples.rate);
    }
    return true;
}

bool CharacterFileBytes(const TSceneCharacterSource& character, const QString& folder, QByteArray& bytes, QString& error)
{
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
        out.u32(0); // no trailing block
        records.push_back(std::move(record));
    }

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
        QSaveFile file(path);
        if (!QDir().mkpath(outputFolder) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    return true;
}

} // namespace lumora::tools
