#pragma once
// Macro variables: the "$" event variables a run starts with, their copy-back into the
// scene, the declarations ("Var", "Global", "AppVar") and assignment to a variable.
//
// An object reaches a variable only as its handle number (TVariableItem::ObjValue), so a
// variable never names freed memory. Main thread only, like the lists themselves.

#include "scene/core/object_ref.h"
#include "scene/core/script_host.h"
#include "scene/core/variable_list.h"

#include <QString>
#include <QStringView>

#include <cstdint>

namespace lumora::scene {

class TDGScene;

// The variable type of a declaration's type word (ASCII letters without case): "Number" 2,
// "String" 3, "Object" 6, anything else 0.
std::uint8_t VariableTypeFromName(QStringView word);
// The type a "Set" gives the variable it creates from the kind its value had: text 3,
// object 6, anything else a number.
std::uint8_t VariableTypeOfValue(int kind);
// name with "$" put in front when missing.
QString VariableName(QStringView name);

// The object a variable holds (none for a freed one or a variable holding none).
ObjRef VariableObject(const TVariableItem& item);

// Appends the event variables of code, from the scene's event values, to local.
void SetEventVariables(const TDGScene& scene, int code, TVariableList& local);
// What the run leaves for its scene: the scene's event values as the run left them, then the
// copied-back variables of code that exist in local. A number that has no whole number
// (NaN, infinities, beyond 32 bits) leaves the value as it was.
void CopyBackEventVariables(const TDGScene& scene, int code, const TVariableList& local, TRunCopyBack& copyBack);

// Appends a declared variable ("Var", "Global", "AppVar"): nothing for a name empty after
// trimming or one the list holds already (which keeps its type and value).
void DeclareVariable(TVariableList& list, QStringView name, QStringView typeWord);

// Stores a value into a variable by its type: a number variable takes the number and, with
// an object, becomes an object variable; a text variable the text; an object variable the
// object and its handle number; a variable of type 0 nothing.
void AssignVariable(TVariableItem& item, double number, const QString& text, const ObjRef& object);

} // namespace lumora::scene
