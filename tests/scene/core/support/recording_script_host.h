#pragma once
// The recording fake of the macro seam, for the scene core's tests. A macro's "compiled"
// form is its text; every run appends one record of what the macro saw to Log, then runs the
// action registered under the macro's text, if any. A few actions are built in:
//   "delete:NAME"   queues the object NAME for deletion
//   "hide:NAME"     hides the object NAME
//   "handled:N"     sets event value 1 to N
//   "setKey:TEXT"   sets the event string to TEXT
//   "error"         answers a run-time error
// Texts beginning with "!fail" do not compile. The fake registers itself while it lives.

#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/script_host.h"

#include <functional>
#include <map>
#include <memory>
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
    };

    struct Macro : CompiledMacro {
        explicit Macro(QString t) : text(std::move(t)) {}
        QString text;
        TDGScene* scene = nullptr;
        ObjRef object;
    };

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
    RunResult execute(TDGScene& scene, TDGObjBase* sender, int code, CompiledMacro& macro) override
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
        const RunResult result = Run(scene, sender, text);
        record.senderAfter = sender ? sender->FName : QString();
        Log.push_back(record);
        return result;
    }

    std::vector<Record> Log;
    int Compiles = 0;
    int Binds = 0;

private:
    RunResult Run(TDGScene& scene, TDGObjBase* sender, const QString& text)
    {
        if (const auto it = FActions.find(text); it != FActions.end())
            return it->second(scene, sender);
        const QString verb = text.section(QLatin1Char(':'), 0, 0);
        const QString arg = text.section(QLatin1Char(':'), 1);
        if (verb == QLatin1StringView("delete"))
            scene.DeleteObject(scene.ObjectOfName(arg));
        else if (verb == QLatin1StringView("hide")) {
            if (TDGObjBase* object = scene.ObjectOfName(arg))
                object->SetEnabled(false);
        } else if (verb == QLatin1StringView("handled"))
            scene.EventValue1 = arg.toDouble();
        else if (verb == QLatin1StringView("setKey"))
            scene.EventString = arg;
        else if (verb == QLatin1StringView("error"))
            return RunResult::RuntimeError;
        return RunResult::Completed;
    }

    std::map<QString, Action> FActions;
};

} // namespace lumora::scene::test
