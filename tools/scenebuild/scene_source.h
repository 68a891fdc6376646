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
// Macro texts lose their leading and trailing empty lines and the indentation all their lines
// share; their lines are joined by CR LF.
//
// Nothing here throws: a bad source is reported through the error text (line named) and the
// caller stops. Main thread only (the scene is).

#include <QString>
#include <QStringView>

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

struct TSceneSource {
    int Width = 0, Height = 0;
    int ViewWidth = 0, ViewHeight = 0;
    std::vector<TSceneObjectSource> Objects;
    std::vector<TSceneMacroSource> SceneMacros;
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

// Registers a plain kind, one that keeps all its state in the base record, for every kind
// code the sources can name that has no kind yet. Kinds registered before stay.
void RegisterPlainSceneKinds();

// Fills scene (empty, not playing) from source through the scene's own operations: its size,
// one image entry a picture file (stored in the scene), each object read by its kind from a
// record made of its image id, kind, macros and property text, the scene macros. Pictures are
// read from folder. False, with the reason in error, when a picture cannot be read, a kind is
// not registered, a key is not the kind's or a text does not fit its stored size.
bool BuildScene(const TSceneSource& source, const QString& folder, scene::TDGScene& scene, QString& error);

enum class TSceneWrite { Written, BadSource, NotWritten };
// Reads folder's source, builds the scene (with RegisterPlainSceneKinds) and writes it to
// target with the scene's writer (the old target stays whole when writing fails).
TSceneWrite WriteSceneFile(const QString& folder, const QString& target, QString& error);

} // namespace lumora::tools
