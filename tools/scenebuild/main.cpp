// lumora_scenebuild: writes a scene file from its readable source with the scene's own writer:
//
//   lumora_scenebuild --source DIR --out FILE --cache SPEECH
//       DIR holds scene.txt and the pictures it names (scene_source.h); FILE is written
//       beside its old version and put in its place only once it is whole. The scene's
//       sounds are spoken by espeak-ng (each spoken line kept in SPEECH); its character
//       files and tables of documents are written beside FILE.
//
// The objects are read by the program's own kinds; a code that has none yet gets a plain kind
// (its state all in the base record). Exit status 0 on success, 1 on
// a bad command line or source, 2 on a file that could not be written.

#include "scene_prepare.h"
#include "scene_source.h"

#include "scene/effects/effect_kinds.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"

#include "../build_steps.h"

#include <QFileInfo>
#include <QGuiApplication>

int main(int argc, char** argv)
{
    // SVG pictures draw their texts with the platform's fonts.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumora_scenebuild"));
    const QStringList args = QCoreApplication::arguments();
    constexpr const char* usage = "--source DIR --out FILE --cache SPEECH";
    const QString folder = lumora::tools::RequiredOption(args, "--source", usage);
    const QString target = lumora::tools::RequiredOption(args, "--out", usage);
    const QString cache = lumora::tools::RequiredOption(args, "--cache", usage);
    lumora::scene::RegisterSceneObjectKinds();
    lumora::scene::RegisterSceneEffectKinds();
    lumora::scene::RegisterSceneInteractiveKinds();
    QString error;
    auto prepare = [&cache](lumora::tools::TSceneSource& source, const QString& from, const QString& to, QString& why) {
        return lumora::tools::SpeakSceneSounds(source, cache, why)
            && lumora::tools::WriteSceneCharacters(source, from, QFileInfo(to).absolutePath(), why)
            && lumora::tools::WriteSceneDocuments(source, from, QFileInfo(to).absolutePath(), why);
    };
    switch (lumora::tools::WriteSceneFile(folder, target, error, prepare)) {
    case lumora::tools::TSceneWrite::Written: return 0;
    case lumora::tools::TSceneWrite::BadSource: lumora::tools::Fail(1, error);
    case lumora::tools::TSceneWrite::NotWritten: lumora::tools::Fail(2, error);
    }
    return 2;
}
