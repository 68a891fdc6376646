// The scene file: the input is loaded as a scene file (the picture kind registered as a kind
// that keeps all its state in the object record), every entry that loads when used is read
// from the open file, and a scene that loaded is saved, loaded and saved again. Every read must
// stay inside the input; what the writer wrote must load, and save again to the same bytes.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_tables.h"

#include <QDir>
#include <QFile>

using namespace lumora::scene;

namespace {

void RegisterPlainPicture()
{
    if (!Kinds().find(1))
        Kinds().add(1, BaseRecordKind(1));
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A save written by the scene and the scene that loads it.
QByteArray SaveIn(TDGScene& scene, const QString& folder)
{
    QDir().mkpath(lumora::fuzz::ScratchPath(folder));
    const QString path = lumora::fuzz::ScratchPath(folder + QStringLiteral("/scene.scn"));
    if (!scene.SaveToFile(path))
        return {};
    return FileBytes(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    RegisterPlainPicture();
    const QString input = lumora::fuzz::ScratchPath(QStringLiteral("input.scn"));
    if (!lumora::fuzz::WriteScratch(QStringLiteral("input.scn"), QByteArrayView(data, qsizetype(size))))
        return 0;
    TDGScene scene;
    scene.ScenePath = lumora::fuzz::ScratchPath(QString()) + u'/';
    if (!scene.LoadFromFile(input))
        return 0;
    if (std::uint64_t(scene.ObjectCount()) * 7 > size)
        lumora::fuzz::Fail("more objects than the records the input can hold");
    for (int i = 0; i < scene.DibCount(); ++i) {
        TDibEntry* entry = scene.GetDibEntry(i);
        if (std::uint64_t(entry->Position) + entry->Size > size)
            lumora::fuzz::Fail("an image entry's range lies beyond the input");
        entry->Reload(scene.FileHandle());
    }
    for (int i = 0; i < scene.SoundCount(); ++i) {
        TSoundEntry* entry = scene.GetSoundEntry(i);
        if (std::uint64_t(entry->Position) + entry->Size > size)
            lumora::fuzz::Fail("a sound entry's range lies beyond the input");
    }
    // The scenes the input lists were imported above; the saves below compare one scene.
    scene.SceneToImport.clear();
    const QByteArray first = SaveIn(scene, QStringLiteral("first"));
    if (first.isEmpty())
        return 0;   // an entry or record the writer cannot hold: refused, nothing written
    TDGScene again;
    if (!again.LoadFromFile(lumora::fuzz::ScratchPath(QStringLiteral("first/scene.scn"))))
        lumora::fuzz::Fail("a saved scene does not load");
    if (again.ObjectCount() != scene.ObjectCount() || again.DibCount() != scene.DibCount()
        || again.SoundCount() != scene.SoundCount())
        lumora::fuzz::Fail("a saved scene loads as another scene");
    if (SaveIn(again, QStringLiteral("second")) != first)
        lumora::fuzz::Fail("a saved scene does not save again to the same bytes");
    return 0;
}
