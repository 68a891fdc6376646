/*
 * Moves values between the scene's event fields, a run's local variables and the statements that
 * declare or set variables. One table per event code, TDGObjBase::EventVariables, drives both
 * directions: SetEventVariables turns its entries into variables of the local list, and
 * CopyBackEventVariables looks the same names up again and collects the results in a TRunCopyBack.
 * DeclareVariable and AssignVariable change the lists in between, with the variable's type
 * deciding which part of a value it takes. Objects travel as 32-bit handle numbers, where 0 means
 * none.
 */
#include "scene/script/macro_variables.h"

#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/script/formula.h"
#include "scene/script/macro_text.h"

#include <limits>

namespace lumora::scene {

namespace {

using Src = TDGObjBase::TEventSource;

// The event text as a whole number; 0 when it is not one.
double TextAsInteger(const QString& text)
{
    bool ok = false;
    // The whole text has to be one number: " 42 " gives 42, while "4x", "1.5" and an empty text
    // fail and give 0.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? double(value) : 0;
}

} // namespace

std::uint8_t VariableTypeFromName(QStringView word)
{
    // Only ASCII letters fold: a word with other letters is no type word.
    QString upper;
    upper.reserve(word.size());
    for (QChar c : word)
        upper.append(c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c);
    if (upper == u"NUMBER")
        return vkNumber;
    if (upper == u"OBJECT")
        return vkObject;
    if (upper == u"STRING")
        return vkText;
    // A variable of this type stays as it was declared: AssignVariable has no case that stores
    // into it.
    return vkNone;
}

std::uint8_t VariableTypeOfValue(int kind)
{
    if (kind == fkText)
        return vkText;
    if (kind == fkObject)
        return vkObject;
    return vkNumber;
}

QString VariableName(QStringView name)
{
    return name.startsWith(u'$') ? name.toString() : QStringLiteral("$") + name.toString();
}

ObjRef VariableObject(const TVariableItem& item) { return ObjRef::FromHandle(item.ObjValue); }

void SetEventVariables(const TDGScene& scene, int code, TVariableList& local)
{
    for (const TDGObjBase::TEventVariable& entry : TDGObjBase::EventVariables(code)) {
        const QString name = QString::fromLatin1(entry.name);
        switch (entry.source) {
        case Src::Value1: local.AddVar(name, vkNumber, {}, 0, scene.EventValue1); break;
        case Src::Value2: local.AddVar(name, vkNumber, {}, 0, scene.EventValue2); break;
        case Src::Value3: local.AddVar(name, vkNumber, {}, 0, scene.EventValue3); break;
        case Src::Text: local.AddVar(name, vkText, scene.EventString, 0, scene.EventValue1); break;
        case Src::TextAsInteger: local.AddVar(name, vkNumber, {}, 0, TextAsInteger(scene.EventString)); break;
        case Src::Object: {
            // Get is asked before Handle, so an object freed since the event gives 0 and not a
            // stale number. The handle is stored both as object and as number; a double holds
            // every 32-bit value exactly.
            const auto handle = static_cast<std::uint32_t>(scene.EventObject.Get() ? scene.EventObject.Handle() : 0);
            local.AddVar(name, vkObject, {}, handle, double(handle));
            break;
        }
        case Src::SwipeX: local.AddVar(name, vkNumber, {}, 0, scene.LastSwipe.x()); break;
        case Src::SwipeY: local.AddVar(name, vkNumber, {}, 0, scene.LastSwipe.y()); break;
        case Src::Zero:
        case Src::None: local.AddVar(name, vkNumber, {}, 0, 0); break;
        }
    }
}

void CopyBackEventVariables(const TDGScene& scene, int code, const TVariableList& local, TRunCopyBack& copyBack)
{
    // A macro may have written the event values itself ("@EventValue1" := ...): those stand
    // unless a copied-back variable overrides them.
    copyBack.Key = scene.EventString;
    copyBack.Handled = scene.EventValue1;
    copyBack.ApplicationValue = scene.EventValue2;
    for (const TDGObjBase::TEventVariable& entry : TDGObjBase::EventVariables(code)) {
        if (entry.copiedBackTo == Src::None)
            continue;
        const TVariableItem* item = local.GetVar(QString::fromLatin1(entry.name));
        if (!item)
            continue;
        switch (entry.copiedBackTo) {
        case Src::Text: copyBack.Key = item->StValue; break;
        case Src::Value1: copyBack.Handled = item->Value; break;
        case Src::Value2: {
            std::int64_t whole = 0;
            // Rounding must succeed and the result must fit 32 bits: 2.7 gives 3, but 3000000000
            // is above 2147483647 and leaves the scene's EventValue2 in place. Value1 above is
            // copied without rounding.
            if (ScriptRound(item->Value, whole) && whole >= std::numeric_limits<std::int32_t>::min()
                && whole <= std::numeric_limits<std::int32_t>::max())
                copyBack.ApplicationValue = double(whole);
            break;
        }
        default: break;
        }
    }
}

void DeclareVariable(TVariableList& list, QStringView name, QStringView typeWord)
{
    // A second declaration of a name would never be found (the first one is), so a
    // declaration passed again and again in a loop must not grow the list.
    const QStringView trimmed = TrimCodes(name);
    if (trimmed.isEmpty() || list.GetVar(trimmed))
        return;
    // An unknown type word still adds the name, as a variable without a type.
    list.AddVar(VariableName(trimmed), VariableTypeFromName(TrimCodes(typeWord)), {}, 0, 0);
}

void AssignVariable(TVariableItem& item, double number, const QString& text, const ObjRef& object)
{
    const auto handle = static_cast<std::uint32_t>(object.Get() ? object.Handle() : 0);
    switch (item.VarType) {
    case vkNumber:
        item.Value = number;
        item.ObjValue = handle;
        // An object turns the number variable into an object variable for good, since no branch
        // here turns it back. The number stored just above is then replaced by the handle.
        if (handle != 0) {
            item.VarType = vkObject;
            item.Value = double(handle);
        }
        break;
    case vkText: item.StValue = text; break;
    case vkObject:
        item.ObjValue = handle;
        // The number passed in is dropped: assigning 5 without an object leaves 0 in both fields.
        item.Value = double(handle);
        break;
    default: break;
    }
}

} // namespace lumora::scene
