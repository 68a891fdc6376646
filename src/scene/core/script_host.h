#pragma once
// The macro seam. The scene core runs the object and scene macros but does not hold the
// macro language: the scripting library implements ScriptHost and registers its one instance
// at start-up (SetScriptHost), and the core's tests register a recording fake. Without a
// host, macros are kept as text and never run.
//
// The core keeps every macro's source text itself (TMacroList), so a stored macro is written
// back as it was read, whether it compiled or not, and writing never needs the compiler. The
// stored form of one macro is: unsigned 16-bit N = length + 1, then N bytes of 8-bit text in
// the stored code page, characters above 255 as "&#" + decimal code + "#", ending in NUL;
// N = 0 is "no macro".
//
// Nothing here throws. Main thread only.

#include "base/core/bytes.h"

#include <QString>

#include <memory>

namespace lumora::scene {

class TDGObjBase;
class TDGScene;

// How one run of a macro ended.
enum class RunResult {
    NotRun,       // the scene designs, frees objects or ends; or no host, nothing compiled
    Completed,
    RuntimeError, // stopped by a run-time error of the macro
    Watchdog,     // stopped by the watchdog or the nesting cap
    SceneEnding,  // stopped because its scene is ending
};

// A macro as the host compiled it; opaque to the core.
class CompiledMacro {
public:
    virtual ~CompiledMacro() = default;
};

// A procedure (name, parameter list, body) as the host compiled it; opaque to the core.
class CompiledProcedure {
public:
    virtual ~CompiledProcedure() = default;
};

// What a run hands back to its scene: the macro's "$Key", "$Handled" and "$ApplicationValue".
// The scene fills them with its event string, event value 1 and event value 2 before the run;
// the host leaves in them what the macro's variables hold at its end. The scene takes them
// back only from a run that completed: a run stopped half-way has not decided anything.
struct TRunCopyBack {
    QString Key;
    double Handled = 0;
    double ApplicationValue = 0;
};

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // A compiled form of text, or null when it does not compile (the caller keeps the text).
    virtual std::unique_ptr<CompiledMacro> compile(const QString& text) = 0;
    // The source text of a compiled macro.
    virtual QString decode(const CompiledMacro& macro) = 0;
    // An independent, unbound copy.
    virtual std::unique_ptr<CompiledMacro> copy(const CompiledMacro& macro) = 0;
    // Prepares the macro's formulas for that scene and object (object may be null).
    virtual void bind(TDGScene& scene, CompiledMacro& macro, TDGObjBase* object) = 0;
    // Runs the macro for sender under the event code (custom macros: 100 and above), leaving
    // the macro's "$Key", "$Handled" and "$ApplicationValue" in copyBack. Called only through
    // TDGScene::RunMacro, which counts the scene's runs and takes the copy-back. A run of a
    // scene that is Ending() stops at its next statement with RunResult::SceneEnding.
    virtual RunResult execute(TDGScene& scene, TDGObjBase* sender, int code, CompiledMacro& macro,
                              TRunCopyBack& copyBack) = 0;
    // A compiled procedure, or null when it does not compile (the caller keeps the texts).
    virtual std::unique_ptr<CompiledProcedure> compileProcedure(const QString& name, const QString& parameters,
                                                                const QString& body) = 0;
};

// The registered host; null before registration.
ScriptHost* CurrentScriptHost();
// Registers host (null unregisters); the caller keeps it alive while it is registered.
void SetScriptHost(ScriptHost* host);

// One macro: its source text and, when a host compiled it, the compiled form.
class TMacroList {
public:
    // The largest stored N (the 8-bit text with its NUL).
    static constexpr int kMaxStoredSize = 0xFFFF;

    explicit TMacroList(QString source);
    TMacroList(const TMacroList&) = delete;
    TMacroList& operator=(const TMacroList&) = delete;

    const QString& Source() const { return FSource; }
    CompiledMacro* Compiled() const { return FCompiled.get(); }
    // The scene it is bound to; null until Bind.
    TDGScene* BoundScene() const { return FScene; }

    // An independent copy of the same text, unbound.
    std::unique_ptr<TMacroList> Copy() const;
    void Bind(TDGScene& scene, TDGObjBase* object);

    // Appends the event code byte and the stored macro. False (nothing appended) when the
    // stored text would not fit its 16-bit size: a wrapped size would make every later
    // record of the file unreadable.
    bool Write(QByteArray& out, int code) const;
    // Reads one stored macro from reader. False when it does not fit the bytes left; true
    // with a null macro for N = 0.
    static bool Read(base::ByteReader& reader, std::unique_ptr<TMacroList>& macro);

private:
    struct NoCompile {};
    TMacroList(NoCompile, QString source) : FSource(std::move(source)) {}

    QString FSource;
    std::unique_ptr<CompiledMacro> FCompiled;
    TDGScene* FScene = nullptr;
};

// The stored 8-bit form of a macro or property text: escaped, in the stored code page, with
// its NUL. False when it would not fit a 16-bit size.
bool StoredText(const QString& text, QByteArray& bytes);
// The text of N stored bytes: up to the first NUL (or all N), unescaped.
QString TextOfStored(QByteArrayView bytes);

} // namespace lumora::scene
