#include "scene/core/script_host.h"

#include "base/core/general_types.h"
#include "database/vietnamese.h"
#include "scene/core/scene.h"

namespace lumora::scene {

namespace {
ScriptHost* g_host = nullptr;
}

ScriptHost* CurrentScriptHost() { return g_host; }
void SetScriptHost(ScriptHost* host) { g_host = host; }

bool StoredText(const QString& text, QByteArray& bytes)
{
    QByteArray stored = base::EncodeAnsi(database::EscapeCodes(text));
    if (stored.size() + 1 > TMacroList::kMaxStoredSize)
        return false;
    stored.append('\0');
    bytes = std::move(stored);
    return true;
}

QString TextOfStored(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return database::UnescapeCodes(base::DecodeAnsi(end < 0 ? bytes : bytes.first(end)));
}

TMacroList::TMacroList(QString source) : FSource(std::move(source))
{
    if (ScriptHost* host = CurrentScriptHost())
        FCompiled = host->compile(FSource);
}

std::unique_ptr<TMacroList> TMacroList::Copy() const
{
    std::unique_ptr<TMacroList> copy(new TMacroList(NoCompile{}, FSource));
    ScriptHost* host = CurrentScriptHost();
    if (FCompiled && host)
        copy->FCompiled = host->copy(*FCompiled);
    return copy;
}

void TMacroList::Bind(TDGScene& scene, TDGObjBase* object)
{
    FScene = &scene;
    if (ScriptHost* host = CurrentScriptHost(); host && FCompiled)
        host->bind(scene, *FCompiled, object);
}

bool TMacroList::Write(QByteArray& out, int code) const
{
    QByteArray stored;
    if (!StoredText(FSource, stored))
        return false;
    base::ByteWriter w(out);
    w.u8(static_cast<std::uint8_t>(code));
    w.u16(static_cast<std::uint16_t>(stored.size()));
    w.bytes(stored);
    return true;
}

bool TMacroList::Read(base::ByteReader& reader, std::unique_ptr<TMacroList>& macro)
{
    macro.reset();
    std::uint16_t n = 0;
    QByteArrayView bytes;
    if (!reader.u16(n) || !reader.bytes(n, bytes))
        return false;
    if (n > 0)
        macro = std::make_unique<TMacroList>(TextOfStored(bytes));
    return true;
}

bool TDGScene::RunLater(std::function<void()> fn)
{
    if (!fn || std::this_thread::get_id() != FThread)
        return false;
    FRunLater.push_back(std::move(fn));
    return true;
}

void TDGScene::RetireMacro(std::unique_ptr<TMacroList> macro)
{
    if (macro && FRunDepth > 0)
        FRetiredMacros.push_back(std::move(macro));
}

void TDGScene::DrainRunLater()
{
    if (FRunDepth > 0 || std::this_thread::get_id() != FThread)
        return;
    // The bodies queued so far; a body may queue more, or clear the queue (by emptying the
    // scene), while it runs.
    std::vector<std::function<void()>> due;
    due.swap(FRunLater);
    for (std::size_t i = 0; i < due.size(); ++i) {
        due[i]();
        if (FEnding)
            break; // the rest belonged to the scene that is going
    }
}

} // namespace lumora::scene
