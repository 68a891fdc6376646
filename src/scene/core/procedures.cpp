#include "scene/core/procedures.h"

#include "base/core/general_types.h"
#include "scene/core/scene.h"

#include <limits>

namespace lumora::scene {

bool ReadEngineString(base::ByteReader& in, QString& text)
{
    std::uint16_t n = 0;
    QByteArrayView bytes;
    if (!in.u16(n) || !in.bytes(n, bytes))
        return false;
    text = n > 0 ? TextOfStored(bytes) : QString();
    return true;
}

bool WriteEngineString(base::ByteWriter& w, const QString& text)
{
    QByteArray stored;
    if (!StoredText(text, stored))
        return false;
    w.u16(static_cast<std::uint16_t>(stored.size()));
    w.bytes(stored);
    return true;
}

namespace {

constexpr std::uint8_t kNumberType = 2;

QString TypeName(std::uint8_t type)
{
    return type == kNumberType ? QStringLiteral("Number") : QStringLiteral("String");
}

// The least a stored parameter takes: an empty counted name and its type byte.
constexpr std::size_t kMinParameterBytes = 3;

} // namespace

bool TProcedureInfo::Read(base::ByteReader& in)
{
    QString name;
    std::uint16_t count = 0;
    if (!ReadEngineString(in, name) || !in.u16(count) || !in.has(std::size_t(count) * kMinParameterBytes))
        return false;
    std::vector<TProcedureParam> params(count);
    for (TProcedureParam& param : params)
        if (!ReadEngineString(in, param.Name) || !in.u8(param.VarType))
            return false;
    std::uint8_t returnType = 0;
    QString body;
    if (!in.u8(returnType) || !ReadEngineString(in, body))
        return false;
    piName = std::move(name);
    piParams = std::move(params);
    piReturnType = returnType;
    piMacro = std::make_unique<TMacroList>(std::move(body));
    return true;
}

bool TProcedureInfo::Write(QByteArray& out) const
{
    if (piParams.size() > std::numeric_limits<std::uint16_t>::max())
        return false;
    QByteArray record;
    base::ByteWriter w(record);
    w.u8(static_cast<std::uint8_t>(kProcedureMark));
    if (!WriteEngineString(w, piName))
        return false;
    w.u16(static_cast<std::uint16_t>(piParams.size()));
    for (const TProcedureParam& param : piParams) {
        if (!WriteEngineString(w, param.Name))
            return false;
        w.u8(param.VarType);
    }
    w.u8(piReturnType);
    if (!WriteEngineString(w, piMacro ? piMacro->Source() : QStringLiteral(" ")))
        return false;
    out.append(record);
    return true;
}

QString TProcedureInfo::HeaderText() const
{
    QString text = (piReturnType == 0 ? QStringLiteral("Sub ") : QStringLiteral("Function ")) + piName;
    if (!piParams.empty()) {
        text += QStringLiteral(" (");
        for (std::size_t i = 0; i < piParams.size(); ++i) {
            if (i > 0)
                text += QStringLiteral(", ");
            text += piParams[i].Name + u' ' + TypeName(piParams[i].VarType);
        }
        text += u')';
    }
    if (piReturnType != 0)
        text += QStringLiteral(" : ") + TypeName(piReturnType);
    return text;
}

std::unique_ptr<TProcedureInfo> TProcedureInfo::Copy() const
{
    auto copy = std::make_unique<TProcedureInfo>();
    copy->piName = piName;
    copy->piParams = piParams;
    copy->piReturnType = piReturnType;
    if (piMacro)
        copy->piMacro = piMacro->Copy();
    return copy;
}

TProcedureInfo* TProcedureList::GetProc(QStringView name) const
{
    const QString wanted = name.toString();
    for (const auto& procedure : List)
        if (base::SameTextAZ(procedure->piName, wanted))
            return procedure.get();
    return nullptr;
}

bool TProcedureList::Write(QByteArray& out) const
{
    QByteArray records;
    for (const auto& procedure : List)
        if (!procedure->Write(records))
            return false;
    out.append(records);
    return true;
}

} // namespace lumora::scene
