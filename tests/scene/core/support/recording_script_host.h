#pragma once
// The recording fake of the macro seam, for the scene core's tests. A macro's "compiled"
// form is its text; every run appends one record of what the macro saw to Log, then runs the
// action registered under the macro's text, if any. A few actions are built in, one a line
// (a text of several lines runs them in order, stopping at the first that does not complete):
//   "delete:NAME"   queues the object NAME for deletion
//   "copy:NAME"     adds a copy of the object NAME through its kind's copy factory
//   "hide:NAME"     hides the object NAME
//   "handled:N"     sets "$Handled" (event value 1 once the run completed) to N
//   "appValue:N"    sets "$ApplicationValue" (event value 2 once the run completed) to N
//   "setKey:TEXT"   sets "$Key" (the event string once the run completed) to TEXT
//   "error"         answers a run-time error
//   "ending"        marks the scene ending, as a task that replaces it would
// A run of a scene marked ending stops before its next line with SceneEnding. Texts beginning
// with "!fail" do not compile, macros and procedure bodies alike. The fake registers itself
// while it lives.

#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/script_host.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace lumora::scene::test {

class RecordingScriptHost : public ScriptHost {
public:
    using Action = std::function<RunResult(TDGScene& scene, TDGObjBase* sender)>;

    struct Record {
        TDGScene* scene = nullptr;
        QString sender;
        int code = 0;
        double v1 = 0, v2 = 0, v3 = 0;
        QString s;
        QString eventObject;
        // The sender's name read again after the action ran: a sender freed by its own
        // macro would be read from freed memory here.
        QString senderAfter;
        // Whether the running macro's compiled form still existed when its run returned.
        bool macroAlive = false;
    };

    struct Procedure : CompiledProcedure {
        QString name, parameters, body;
    };

    struct Macro : CompiledMacro {
        explicit Macro(QString t) : text(std::move(t)) { Live().insert(this); }
        ~Macro() override { Live().erase(this); }
        QString text;
        TDGScene* scene = nullptr;
        ObjRef object;
    };

    // The compiled macros not yet freed (a run asks whether its own form still exists).
    static std::set<const CompiledMacro*>& Live()
    {
        static std::set<const CompiledMacro*> live;
        return live;
    }

    RecordingScriptHost() { SetScriptHost(this); }
    ~RecordingScriptHost() override { SetScriptHost(nullptr); }

    void On(const QString& text, Action action) { FActions[text] = std::move(action); }

    std::unique_ptr<CompiledMacro> compile(const QString& text) override
    {
        ++Compiles;
        if (text.startsWith(QLatin1StringView("!fail")))
            return nullptr;
        return std::make_unique<Macro>(text);
    }
    QString decode(const CompiledMacro& macro) override { return static_cast<const Macro&>(macro).text; }
    std::unique_ptr<CompiledMacro> copy(const CompiledMacro& macro) override
    {
        return std::make_unique<Macro>(static_cast<const Macro&>(macro).text);
    }
    void bind(TDGScene& scene, CompiledMacro& macro, TDGObjBase* object) override
    {
        auto& m = static_cast<Macro&>(macro);
        m.scene = &scene;
        m.object = ObjRef(object);
        ++Binds;
    }
    std::unique_ptr<CompiledProcedure> compileProcedure(const QString& name, const QString& parameters,
                                                        const QString& body) override
    {
        ++Compiles;
        if (body.startsWith(QLatin1StringView("!fail")))
            return nullptr;
        auto procedure = std::make_unique<Procedure>();
        procedure->name = name;
        procedure->parameters = parameters;
        procedure->body = body;
        return procedure;
    }
    RunResult execute(TDGScene& scene, TDGObjBase* sender, int code, CompiledMacro& macro,
                      TRunCopyBack& copyBack) override
    {
        const QString& text = static_cast<Macro&>(macro).text;
        Record record;
        record.scene = &scene;
        record.sender = sender ? sender->FName : QString();
        record.code = code;
        record.v1 = scene.EventValue1;
        record.v2 = scene.EventValue2;
        record.v3 = scene.EventValue3;
        record.s = scene.EventString;
        if (TDGObjBase* object = scene.EventObject.Get())
            record.eventObject = object->FName;
        RunResult result = RunResult::Completed;
        if (const auto it = FActions.find(text); it != FActions.end()) {
            result = it->second(scene, sender);
        } else {
            // One statement a line; a scene marked ending stops the run at the next one.
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                result = scene.Ending() ? RunResult::SceneEnding : Run(scene, line, copyBack);
                if (result != RunResult::Completed)
                    break;
            }
        }
        record.senderAfter = sender ? sender->FName : QString();
        record.macroAlive = Live().count(&macro) > 0;
        Log.push_back(record);
        return result;
    }

    std::vector<Record> Log;
    int Compiles = 0;
    int Binds = 0;

private:
    RunResult Run(TDGScene& scene, const QString& text, TRunCopyBack& copyBack)
    {
        const QString verb = text.section(QLatin1Char(':'), 0, 0);
        const QString arg = text.section(QLatin1Char(':'), 1);
        if (verb == QLatin1StringView("delete"))
            scene.DeleteObject(scene.ObjectOfName(arg));
        else if (verb == QLatin1StringView("copy")) {
            TDGObjBase* source = scene.ObjectOfName(arg);
            const KindInfo* kind = source ? Kinds().find(source->FStyle) : nullptr;
            if (kind)
                if (std::unique_ptr<TDGObjBase> copy = kind->copyFactory(*source))
                    scene.AddObject(std::move(copy));
        } else if (verb == QLatin1StringView("hide")) {
            if (TDGObjBase* object = scene.ObjectOfName(arg))
                object->SetEnabled(false);
        } else if (verb == QLatin1StringView("handled"))
            copyBack.Handled = arg.toDouble();
        else if (verb == QLatin1StringView("appValue"))
            copyBack.ApplicationValue = arg.toDouble();
        else if (verb == QLatin1StringView("setKey"))
            copyBack.Key = arg;
        else if (verb == QLatin1StringView("error"))
            return RunResult::RuntimeError;
        else if (verb == QLatin1StringView("ending"))
            scene.SetEnding(true);
        return RunResult::Completed;
    }

    std::map<QString, Action> FActions;
};

} // namespace lumora::scene::test
