#pragma once
// The readable source of a scene and the scene file made from it, for the scene builder
// (main.cpp), the program data step (content/scenes.cmake) and the tests that need a scene.
// The project's scenes are kept as sources so that no scene is committed as binary data.
//
// One folder a scene: "scene.txt" (UTF-8) and the pictures it names (PNG or SVG files of the
// same folder). The text, line by line (content/scenes/README.md has an example):
//   # comment                  outside macros, on a line of its own; empty lines are skipped
//   [scene]                    once: Size: W x H (required), View: W x H (the scene size
//                              when left out); 1..8192 each
//   [object NAME]              the next object, drawn above the ones before it. Lines
//                              "Key: value": Kind (a kind name of SceneKindOfName or its
//                              code; picture when left out), Picture (a file of the folder),
//                              and every other key a line "Key:value" of the object's property
//                              text, in order (the kind must write the key back, so a misspelt
//                              key is refused). Width and Height default to the picture's.
//   on EVENT:                  inside an object: its macro for EVENT (Click, MouseDown, ...:
//                              ObjectEventOfName); the lines up to the next "on ...:" or "["
//                              at the start of a line are its text, as they stand
//   [macro NAME]               a scene macro (OnInit, OnClose, ...: SceneMacroOfName); the
//                              lines up to the next "[" at the start of a line are its text
//   [sound NAME]               the next entry of the scene's sound table (ids from 0 in the
//                              order of these blocks): Say: the English text espeak-ng speaks
//                              at build time (required), Voice: its voice (en-us when left out)
//   [character FILE]           a character file written beside the scene file (FILE a plain
//                              name ending ".chr"): Size: W x H, then per gesture a line
//                              "Gesture: NAME [once|bounce|repeat]" and its frames, each a line
//                              "Frame: PICTURE STEPS [DX DY]" (a picture of the folder, steps
//                              on screen, the move when it ends)
//   [documents FILE]           a table of documents written beside the scene file (FILE a
//                              plain name ending ".odf"; its memos beside it), one memo field
//                              "Content": each line "Record: SOURCE" (a tagged-text document
//                              of the folder, tools/document_source.h) is the next record
// Macro texts lose their leading and trailing empty lines and the indentation all their lines
// share; their lines are joined by CR LF.
//
// Nothing here throws: a bad source is reported through the error text (line named) and the
// caller stops. Main thread only (the scene is).

#include <QString>
#include <QStringView>

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace lumora::scene {
class TDGScene;
}

namespace lumora::tools {

struct TSceneMacroSource {
    int Code = 0;      // the object's event code, or the scene macro's code
    QString Text;
    int Line = 0;      // of its "on ...:" or "[macro ...]" line
};

struct TSceneObjectSource {
    QString Name;
    int Kind = 1;
    QString Picture;   // a file name of the scene's folder; empty for none
    std::vector<std::pair<QString, QString>> Properties;
    std::vector<TSceneMacroSource> Macros;
    int Line = 0;      // of its "[object ...]" line
};

struct TSceneSoundSource {
    QString Name;
    QString Say;
    QString Voice = QStringLiteral("en-us");
    QByteArray Wave;   // the spoken WAVE file, filled before the build (SpeakSceneSounds)
    int Line = 0;
};

struct TSceneFrameSource {
    QString Picture;
    std::uint32_t Steps = 1;
    int Dx = 0, Dy = 0;
    int Line = 0;
};

struct TSceneGestureSource {
    QString Name;
    std::uint8_t Style = 0; // 0 once, 1 back and forth, 2 repeat
    std::vector<TSceneFrameSource> Frames;
    int Line = 0;
};

struct TSceneCharacterSource {
    QString File;
    int Width = 0, Height = 0;
    std::vector<TSceneGestureSource> Gestures;
    int Line = 0;
};

struct TSceneDocumentsSource {
    QString File;
    std::vector<std::pair<QString, int>> Records; // source file, line
    int Line = 0;
};

struct TSceneSource {
    int Width = 0, Height = 0;
    int ViewWidth = 0, ViewHeight = 0;
    std::vector<TSceneObjectSource> Objects;
    std::vector<TSceneMacroSource> SceneMacros;
    std::vector<TSceneSoundSource> Sounds;
    std::vector<TSceneCharacterSource> Characters;
    std::vector<TSceneDocumentsSource> Documents;
};

inline constexpr int kMaxSceneSide = 8192;

// The kind code of a kind name the sources use ("picture": 1), ASCII letters without case;
// -1 for none. A number names its code when it is a kind code.
int SceneKindOfName(QStringView name);
// The event code of an object macro name ("Click": 1, ...); 0 for none.
int ObjectEventOfName(QStringView name);
// The code of a scene macro name ("OnInit": 32, ...); 0 for none.
int SceneMacroOfName(QStringView name);

// Parses the text of a scene.txt. False, with "line N: why" in error, on a bad source.
bool ParseSceneSource(const QString& text, TSceneSource& source, QString& error);
// Reads and parses folder/scene.txt (error names the file).
bool ReadSceneSource(const QString& folder, TSceneSource& source, QString& error);

// A picture file as the scene stores it: a PNG, or an SVG drawn at its own size. False, with
// the reason in error, for a file that does not read or is larger than a scene.
bool ReadScenePicture(const QString& path, QImage& image, QString& error);

// Registers a plain kind, one that keeps all its state in the base record, for every kind
// code the sources can name that has no kind yet. Kinds registered before stay.
void RegisterPlainSceneKinds();

// Fills scene (empty, not playing) from source through the scene's own operations: its size,
// one image entry a picture file (stored in the scene), each object read by its kind from a
// record made of its image id, kind, macros and property text, the scene macros, one sound
// entry a sound (named as its block). Pictures are read from folder. False, with the reason in
// error, when a picture cannot be read, a kind is not registered, a key is not the kind's, a
// text does not fit its stored size or a sound has not been spoken.
bool BuildScene(const TSceneSource& source, const QString& folder, scene::TDGScene& scene, QString& error);

enum class TSceneWrite { Written, BadSource, NotWritten };
// What the builder does between reading a source and building its scene (speaking its sounds,
// writing its characters beside target); false with the reason in error stops the build.
using TScenePrepare = std::function<bool(TSceneSource& source, const QString& folder, const QString& target, QString& error)>;
// Reads folder's source, runs prepare, builds the scene (with RegisterPlainSceneKinds) and
// writes it to target with the scene's writer (the old target stays whole when writing fails).
TSceneWrite WriteSceneFile(const QString& folder, const QString& target, QString& error,
                           const TScenePrepare& prepare = {});

} // namespace lumora::tools
