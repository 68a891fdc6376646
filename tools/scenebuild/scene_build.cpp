/*
 * Turns a parsed scene source into a scene object and saves it to the target file. Objects are not
 * set up field by field: their source is encoded as a stored record, read back by the registered
 * kind, and the properties that kind then reports are compared with the source, so a lossy value
 * stops the build. WriteSceneFile drives the steps: read, prepare, register plain kinds, build,
 * save. Pictures go into the scene before the objects, because a record refers to its picture by
 * image id. Errors travel back through a shared text that WriteSceneFile completes with the
 * source's path.
 */
#include "scene_source.h"

#include "base/core/bytes.h"
#include "base/image/dib_object.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_tables.h"
#include "scene/core/script_host.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QMultiMap>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>

namespace lumora::tools {

using namespace lumora::scene;

namespace {

// A size that could not be determined is -1 by -1 in Qt, so an unreadable file fails here as well.
bool FitsScene(QSize size) { return size.width() >= 1 && size.height() >= 1 && size.width() <= kMaxSceneSide && size.height() <= kMaxSceneSide; }

// The property lines the object writes back, key to values in order.
QMultiMap<QString, QString> WrittenProperties(const TDGObjBase& object)
{
    QMultiMap<QString, QString> written;
    for (const QString& line : object.GetPropsText().split(u'\r', Qt::SkipEmptyParts)) {
        // Only the first colon separates, so a value may hold more: "Key:a:b" gives "Key" and
        // "a:b".
        const qsizetype colon = line.indexOf(u':');
        written.insert(line.left(colon), line.mid(colon + 1));
    }
    return written;
}

// A value as the kind keeps it: the same text, or the same number in another form ("45"
// kept as "45.00"). Source values lose their trailing blanks, so a kept value ending in an
// empty field ("0 TAB macro TAB") counts without them.
bool KeptAs(const QString& given, const QString& kept)
{
    if (given == kept || given == QStringView(kept).trimmed())
        return true;
    bool givenNumber = false, keptNumber = false;
    const double a = given.toDouble(&givenNumber);
    const double b = kept.toDouble(&keptNumber);
    return givenNumber && keptNumber && a == b;
}

// The comparison is exact in case: "width" would not keep ObjectRecord from adding its own "Width"
// line.
bool HasKey(const TSceneObjectSource& object, QLatin1StringView key)
{
    for (const auto& property : object.Properties)
        if (property.first == key)
            return true;
    return false;
}

// The object record as a scene file stores it: image id, kind, macros, property text.
bool ObjectRecord(const TSceneObjectSource& object, int imageId, QSize pictureSize, QByteArray& record, QString& error)
{
    // The macros are written to record directly, between writes made through out, so the order of
    // the calls is the order of the fields.
    base::ByteWriter out(record);
    out.i16(static_cast<std::int16_t>(imageId));
    out.u8(static_cast<std::uint8_t>(object.Kind));
    out.u16(static_cast<std::uint16_t>(object.Macros.size()));
    for (const TSceneMacroSource& macro : object.Macros)
        if (!TMacroList(macro.Text).Write(record, macro.Code)) {
            error = QStringLiteral("line %1: the macro is too long to be stored").arg(macro.Line);
            return false;
        }
    QString text = QStringLiteral("Name:") + object.Name + u'\r';
    // The picture supplies whichever side the source leaves out. A 64 by 48 picture on an object
    // "Lamp" that gives only Width 100 yields "Name:Lamp", "Height:48", "Width:100", each ended by
    // a carriage return.
    if (imageId >= 0) {
        if (!HasKey(object, QLatin1StringView("Width")))
            text += QStringLiteral("Width:%1\r").arg(pictureSize.width());
        if (!HasKey(object, QLatin1StringView("Height")))
            text += QStringLiteral("Height:%1\r").arg(pictureSize.height());
    }
    for (const auto& [key, value] : object.Properties)
        text += key + u':' + value + u'\r';
    QByteArray stored;
    if (!StoredText(text, stored)) {
        error = QStringLiteral("line %1: the properties of %2 are too long to be stored").arg(object.Line).arg(object.Name);
        return false;
    }
    // The length counts the stored bytes, not the characters of text, and must come directly
    // before them.
    out.u16(static_cast<std::uint16_t>(stored.size()));
    out.bytes(stored);
    return true;
}

} // namespace

// An SVG is drawn at its own size (its width and height, else its view box).
bool ReadScenePicture(const QString& path, QImage& image, QString& error)
{
    if (path.endsWith(QLatin1StringView(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer svg(path);
        if (!svg.isValid() || !FitsScene(svg.defaultSize())) {
            error = QStringLiteral("%1 is not a readable SVG picture of 1 to %2 pixels a side").arg(path).arg(kMaxSceneSide);
            return false;
        }
        image = QImage(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so without the fill anything the drawing leaves
        // uncovered would show garbage.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        return true;
    }
    QImageReader reader(path, "png");
    // The size is asked first, so a picture far larger than a scene is never decoded.
    if (!FitsScene(reader.size()) || !reader.read(&image)) {
        error = QStringLiteral("%1 is not a readable PNG picture of 1 to %2 pixels a side").arg(path).arg(kMaxSceneSide);
        return false;
    }
    // Gives PNG pictures the same pixel format as the SVG branch, whatever the file's own depth.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return true;
}

// On failure the scene may already hold pictures and some of the objects, so the caller must
// discard it, as WriteSceneFile does.
bool BuildScene(const TSceneSource& source, const QString& folder, TDGScene& scene, QString& error)
{
    scene.SetDibAttr(source.Width, source.Height);
    scene.SetViewTo(source.ViewWidth, source.ViewHeight);

    // One image entry a picture file, however many objects show it.
    QMap<QString, int> entryOfPicture;
    // Kept beside the ids because ObjectRecord needs the size for objects that give no Width or
    // Height of their own.
    QMap<QString, QSize> sizeOfPicture;
    for (const TSceneObjectSource& object : source.Objects) {
        // Pictures are matched by the name as written in the source, so two spellings of one path
        // make two entries.
        if (object.Picture.isEmpty() || entryOfPicture.contains(object.Picture))
            continue;
        QImage image;
        if (!ReadScenePicture(QDir(folder).filePath(object.Picture), image, error))
            return false;
        auto dib = std::make_shared<base::TDibObject>(true);
        dib->AssignBitmap(image);
        sizeOfPicture.insert(object.Picture, image.size());
        entryOfPicture.insert(object.Picture, scene.AddDib(std::move(dib)));
    }

    for (const TSceneObjectSource& object : source.Objects) {
        const KindInfo* kind = Kinds().find(object.Kind);
        if (!kind) {
            error = QStringLiteral("line %1: kind %2 is not registered").arg(object.Line).arg(object.Kind);
            return false;
        }
        if (!object.Picture.isEmpty() && !kind->receivesImage) {
            error = QStringLiteral("line %1: kind %2 shows no picture").arg(object.Line).arg(object.Kind);
            return false;
        }
        // -1 marks an object without a picture; 0 and above count as image ids, which is also what
        // ObjectRecord tests.
        const int imageId = object.Picture.isEmpty() ? -1 : entryOfPicture.value(object.Picture);
        QByteArray record;
        if (!ObjectRecord(object, imageId, sizeOfPicture.value(object.Picture), record, error))
            return false;
        base::ByteReader reader(record);
        std::unique_ptr<TDGObjBase> made = scene.ReadAnObject(reader, kSceneVersion9);
        // Bytes left over mean the kind understood the record differently from the way it was
        // written, so that is refused like a failed read.
        if (!made || reader.remaining() != 0) {
            error = QStringLiteral("line %1: kind %2 does not read the record of %3").arg(object.Line).arg(object.Kind).arg(object.Name);
            return false;
        }
        // A key the kind does not write back, or a value it keeps otherwise ("False" is true,
        // a size beyond the field is cut), would change the scene without a word.
        const QMultiMap<QString, QString> written = WrittenProperties(*made);
        for (const auto& [key, value] : object.Properties) {
            if (!written.contains(key)) {
                error = QStringLiteral("line %1: %2 is no property of kind %3").arg(object.Line).arg(key).arg(object.Kind);
                return false;
            }
            const QStringList kept = written.values(key);
            // A key may be written back several times; one matching value is enough, and the
            // position among them is not compared.
            if (std::none_of(kept.begin(), kept.end(), [&](const QString& k) { return KeptAs(value, k); })) {
                // The four texts go into a single arg call, so a "%1" inside a property value is
                // not taken for a placeholder.
                error = QStringLiteral("line %1: %2 of %3 is kept as \"%4\", not \"%5\": give it as it is kept")
                            .arg(object.Line).arg(key, object.Name, written.value(key), value);
                return false;
            }
        }
        scene.AddObject(std::move(made));
    }

    for (const TSceneMacroSource& macro : source.SceneMacros) {
        auto list = std::make_unique<TMacroList>(macro.Text);
        // A trial write whose bytes are dropped: it finds a macro that is too long while its
        // source line is still known for the message.
        QByteArray probe;
        if (!list->Write(probe, macro.Code)) {
            error = QStringLiteral("line %1: the macro is too long to be stored").arg(macro.Line);
            return false;
        }
        scene.SetSceneMacro(macro.Code, std::move(list));
    }

    for (const TSceneSoundSource& sound : source.Sounds) {
        // The wave has to be filled in before the build, which is the work of the prepare step.
        if (sound.Wave.isEmpty()) {
            error = QStringLiteral("line %1: the sound %2 has not been spoken").arg(sound.Line).arg(sound.Name);
            return false;
        }
        scene.AddSound(sound.Wave)->SoundName = sound.Name;
    }
    return true;
}

// With an empty prepare the step is skipped, and a sound still without its wave then ends in
// BadSource. A failing prepare counts as NotWritten, although the target has not been touched yet.
TSceneWrite WriteSceneFile(const QString& folder, const QString& target, QString& error, const TScenePrepare& prepare)
{
    TSceneSource source;
    if (!ReadSceneSource(folder, source, error))
        return TSceneWrite::BadSource;
    if (prepare && !prepare(source, folder, target, error)) {
        error = folder + QStringLiteral("/scene.txt, ") + error;
        return TSceneWrite::NotWritten;
    }
    // Must come before BuildScene, which rejects an object whose kind is not registered.
    RegisterPlainSceneKinds();
    TDGScene scene;
    if (!BuildScene(source, folder, scene, error)) {
        error = folder + QStringLiteral("/scene.txt, ") + error;
        return TSceneWrite::BadSource;
    }
    // The target's folder is created first, and only after the whole scene has been built, so a
    // bad source leaves the target as it was.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !scene.SaveToFile(target)) {
        error = QStringLiteral("cannot write %1").arg(target);
        return TSceneWrite::NotWritten;
    }
    return TSceneWrite::Written;
}

} // namespace lumora::tools
