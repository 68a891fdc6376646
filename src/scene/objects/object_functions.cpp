// Each function counts its arguments first (too few, or another number where it needs an exact
// count: its default, nothing evaluated), then evaluates them from the left and stops with its
// default at the first one of the wrong kind. The kind of the result is the same whether the
// call succeeds or not. Whole numbers are rounded, halves to even; NaN, the infinities and
// values beyond 64 bits fail the argument.
#include "scene/objects/object_functions.h"

#include "scene/core/kind_caps.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/script_objects.h"
#include "scene/objects/label_object.h"
#include "scene/objects/path_mover_object.h"
#include "scene/script/formula.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace lumora::scene {

namespace {

int Number(TFormulaValue& value, double number)
{
    value.Number = number;
    return fkNumber;
}

int Text(TFormulaValue& value, QString text)
{
    value.Text = std::move(text);
    return fkText;
}

int Object(TFormulaValue& value, TDGObjBase* object)
{
    value.Object = ObjRef(object);
    return fkObject;
}

int NoObject(TFormulaValue& value) { return Object(value, nullptr); }

// A whole number kept at the ends of the 32-bit range (which name no item, image or point
// anyone can reach).
int ClampToInt(std::int64_t n)
{
    return static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool WholeArgument(const TToken& call, int index, const TFormulaContext& context, int& result)
{
    TFormulaValue v;
    std::int64_t n = 0;
    if (EvaluateArgument(call, index, context, v) != fkNumber || !ScriptRound(v.Number, n))
        return false;
    result = ClampToInt(n);
    return true;
}

// An argument that is a number of any value, as a number; false for another kind.
bool NumberArgument(const TToken& call, int index, const TFormulaContext& context, double& result)
{
    TFormulaValue v;
    if (EvaluateArgument(call, index, context, v) != fkNumber)
        return false;
    result = v.Number;
    return true;
}

bool TextArgument(const TToken& call, int index, const TFormulaContext& context, QString& result)
{
    TFormulaValue v;
    if (EvaluateArgument(call, index, context, v) != fkText)
        return false;
    result = std::move(v.Text);
    return true;
}

// An object argument: null for another kind, no object or a freed one.
TDGObjBase* ObjectArgument(const TToken& call, int index, const TFormulaContext& context)
{
    TFormulaValue v;
    return EvaluateArgument(call, index, context, v) == fkObject ? v.Object.Get() : nullptr;
}

// The first argument of a function that takes the whole list as one expression.
TDGObjBase* WholeListObject(const TToken& call, const TFormulaContext& context)
{
    TFormulaValue v;
    return EvaluateWholeArgumentList(call, context, v) == fkObject ? v.Object.Get() : nullptr;
}

// ---- finding and testing objects ----

int fnGetObject(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TFormulaValue v;
    if (ArgumentCount(call) < 1 || !context.Scene || EvaluateWholeArgumentList(call, context, v) != fkText)
        return NoObject(value);
    return Object(value, context.Scene->GetObjectName(v.Text));
}

int fnCollided(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) != 2)
        return Number(value, 0);
    TFormulaValue a, b;
    if (EvaluateArgument(call, 0, context, a) != fkObject || EvaluateArgument(call, 1, context, b) != fkObject)
        return Number(value, 0);
    const TDGObjBase* first = a.Object.Get();
    const TDGObjBase* second = b.Object.Get();
    return Number(value, first && second && first->IsCollidedWith(second) ? 1 : 0);
}

int fnIsInView(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) != 1 || !context.Scene)
        return Number(value, 0);
    const TDGObjBase* object = ObjectArgument(call, 0, context);
    return Number(value, object && object->ObjRect().intersects(QRectF(context.Scene->VisibleBounds())) ? 1 : 0);
}

int fnGetContainer(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 1 || !context.Scene)
        return NoObject(value);
    TDGObjBase* object = WholeListObject(call, context);
    return Object(value, object ? context.Scene->SearchObjBelow(*object) : nullptr);
}

int fnGetFocus(const TToken&, const TFormulaContext& context, TFormulaValue& value)
{
    return Object(value, context.Scene ? context.Scene->FocusedObject() : nullptr);
}

// ---- containers ----

// The objects of the container that the first argument names; false for a name no object
// answers to, a freed object or a value of another kind.
bool ContainerArgument(const TToken& call, const TFormulaContext& context, std::vector<TDGObjBase*>& objects)
{
    TFormulaValue v;
    TDGObjBase* container = nullptr;
    switch (EvaluateArgument(call, 0, context, v)) {
    case fkNumber: break;
    case fkText:
        if (!v.Text.isEmpty() && !(container = context.Scene->GetObjectName(v.Text)))
            return false;
        break;
    case fkObject:
        // An empty reference means the scene; a freed object names nothing.
        if (!(container = v.Object.Get()) && v.Object.Handle() != 0)
            return false;
        break;
    default: return false;
    }
    objects.clear();
    if (container) {
        objects = container->GetSubObjects();
        return true;
    }
    for (const auto& object : context.Scene->ObjectList())
        objects.push_back(object.get());
    return true;
}

int fnGetObjCount(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::vector<TDGObjBase*> objects;
    if (ArgumentCount(call) < 1 || !context.Scene || !ContainerArgument(call, context, objects))
        return Number(value, 0);
    return Number(value, static_cast<double>(objects.size()));
}

int fnGetObjectOf(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::vector<TDGObjBase*> objects;
    int position = 0;
    if (ArgumentCount(call) < 2 || !context.Scene || !ContainerArgument(call, context, objects) ||
        !WholeArgument(call, 1, context, position) || position < 1 || position > static_cast<int>(objects.size()))
        return NoObject(value);
    return Object(value, objects[static_cast<std::size_t>(position - 1)]);
}

int fnNewObjectFrom(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 1 || !context.Scene)
        return NoObject(value);
    TDGObjBase* source = ObjectArgument(call, 0, context);
    if (!source || context.Scene->Designing())
        return NoObject(value);
    return Object(value, context.Scene->NewFrom(source));
}

// ---- motion along lines and paths ----

int fnMoveOnLine(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 6)
        return Number(value, 0);
    TDGObjBase* object = ObjectArgument(call, 0, context);
    if (!object)
        return Number(value, 0);
    // The line's ends and the step; the path itself keeps to its point cap and a step of at
    // least 1, so no value can make the fill endless or huge.
    int n[5] = {};
    for (int i = 0; i < 5; ++i)
        if (!WholeArgument(call, i + 1, context, n[i]))
            return Number(value, 0);
    object->StopPathMoving();
    object->FPathObj.EnableRotating = false;
    object->FPathObj.CreateLinear(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                                  static_cast<float>(n[3]), n[4]);
    object->StartPathMoving();
    return Number(value, 1);
}

int fnMoveByPath(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 5)
        return Number(value, 0);
    TDGObjBase* object = ObjectArgument(call, 0, context);
    if (!object)
        return Number(value, 0);
    auto* mover = dynamic_cast<TDGObjPathMover*>(ObjectArgument(call, 1, context));
    int x = 0, y = 0;
    double rotate = 0;
    if (!mover || !WholeArgument(call, 2, context, x) || !WholeArgument(call, 3, context, y) ||
        !NumberArgument(call, 4, context, rotate))
        return Number(value, 0);
    // Copied first: the object may be the mover itself.
    const TPathItemList points = *mover->MoverPoints();
    object->StopPathMoving();
    object->FPathObj.CreateFromPathMover(points, QPointF(x, y));
    object->FPathObj.EnableRotating = rotate != 0;
    object->StartPathMoving();
    return Number(value, 1);
}

// ---- items of dialogs and lists ----

// The object and the 0-based index of an item function; false where an argument fails.
bool ItemArguments(const TToken& call, const TFormulaContext& context, TDGObjBase*& object, int& index)
{
    if (ArgumentCount(call) < 2)
        return false;
    object = ObjectArgument(call, 0, context);
    return object && WholeArgument(call, 1, context, index);
}

int fnItems(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TDGObjBase* object = nullptr;
    int index = 0;
    if (!ItemArguments(call, context, object, index))
        return Text(value, {});
    const TItemsKind* items = object->AsItems();
    return Text(value, items ? items->GetItemText(index) : QString());
}

int fnItemData(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TDGObjBase* object = nullptr;
    int index = 0;
    if (!ItemArguments(call, context, object, index))
        return Number(value, 0);
    const TItemsKind* items = object->AsItems();
    std::int64_t data = 0;
    return Number(value, items && ScriptRound(items->GetItemData(index), data) ? ClampToInt(data) : 0);
}

// ITEMICON and ITEMTRAILICON: 0 for an object whose items have no icons.
template <bool Trail>
int fnItemIcon(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TDGObjBase* object = nullptr;
    int index = 0;
    if (!ItemArguments(call, context, object, index))
        return Number(value, 0);
    const TItemIconsKind* icons = object->AsItemIcons();
    if (!icons)
        return Number(value, 0);
    return Number(value, Trail ? icons->GetItemTrailIcon(index) : icons->GetItemIcon(index));
}

// ---- label text ----

int fnWordInTextAtPos(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 3)
        return Text(value, {});
    auto* label = dynamic_cast<TDGObjLabel*>(ObjectArgument(call, 0, context));
    int x = 0, y = 0;
    if (!label || !WholeArgument(call, 1, context, x) || !WholeArgument(call, 2, context, y))
        return Text(value, {});
    return Text(value, label->WordAt(QPoint(x, y)));
}

int fnCanAddText(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 2)
        return Number(value, 0);
    TFormulaValue object;
    QString text;
    if (EvaluateArgument(call, 0, context, object) != fkObject || !TextArgument(call, 1, context, text))
        return Number(value, 0);
    auto* label = dynamic_cast<TDGObjLabel*>(object.Object.Get());
    return Number(value, label && label->CanAddText(text) ? 1 : 0);
}

// ---- exercises ----

int fnAddExercise(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    const int count = ArgumentCount(call);
    if (count < 2 || !context.Scene)
        return Number(value, 0);
    auto* holder = dynamic_cast<TExerciseHolderKind*>(ObjectArgument(call, 0, context));
    int handle = 0;
    if (!holder || !WholeArgument(call, 1, context, handle))
        return Number(value, 0);
    TFormulaValue v;
    const QString title = count > 2 && EvaluateArgument(call, 2, context, v) == fkText ? v.Text : QString();
    const bool release = count > 3 && EvaluateArgument(call, 3, context, v) == fkNumber ? v.Number != 0 : true;
    TDGObjectManager& manager = context.Scene->ObjectManager();
    const TDGData* block = manager.GetData(handle);
    // The holder gets its own copy: the block may be released right below.
    const bool added = block && block->Size() > 0 && holder->AddExerciseFromData(QByteArray(block->Bytes()), title);
    if (release)
        manager.FreeData(handle);
    return Number(value, added ? 1 : 0);
}

// ---- animators ----

int fnSetAnimateValue(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 4)
        return Number(value, -1);
    TFormulaValue object;
    QString name, key;
    double number = 0;
    if (EvaluateArgument(call, 0, context, object) != fkObject || !TextArgument(call, 1, context, name) ||
        !TextArgument(call, 2, context, key) || !NumberArgument(call, 3, context, number) || !object.Object)
        return Number(value, -1);
    // An empty name sets the key on every animator of the object.
    return Number(value, object.Object.Get()->SetAnimationValue(name, key, static_cast<float>(number)) ? 1 : 0);
}

int fnGetAnimateValue(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 3)
        return Number(value, -1);
    TDGObjBase* object = ObjectArgument(call, 0, context);
    QString name, key;
    if (!object || !TextArgument(call, 1, context, name) || !TextArgument(call, 2, context, key) || name.isEmpty() ||
        !object->AnimationOfName(name))
        return Number(value, -1);
    return Number(value, object->GetAnimationValue(name, key));
}

// ---- the host ----

// The scene file name of "SCENEEXISTS": in the scene folder, with the current scene file's
// extension in place of the name's own.
QString SceneFileOf(const TDGScene& scene, const QString& name)
{
    const auto extensionAt = [](const QString& file) {
        const qsizetype dot = file.lastIndexOf(u'.');
        return dot > file.lastIndexOf(u'/') ? dot : file.size();
    };
    const QString current = QString(scene.SceneFilename).replace(u'\\', u'/');
    QString file = QString(name).replace(u'\\', u'/');
    file = file.left(extensionAt(file)) + current.mid(extensionAt(current));
    QString folder = QString(scene.ScenePath).replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + file;
}

int fnSceneExists(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString name;
    if (ArgumentCount(call) < 1 || !context.Scene || !TextArgument(call, 0, context, name))
        return Number(value, 0);
    // A name that leads out of the scene's folders ("..", an absolute name) tests nothing.
    const QString path = PolicyPath(context.Scene->PathRoots(), SceneFileOf(*context.Scene, name), false);
    if (path.isEmpty()) {
        context.Scene->Log(QStringLiteral("File access refused: %1").arg(name));
        return Number(value, 0);
    }
    return Number(value, QFileInfo(path).isFile() ? 1 : 0);
}

int fnRequireBuffer(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int id = 0, data = 0;
    if (ArgumentCount(call) < 2 || !context.Scene || !WholeArgument(call, 0, context, id) ||
        !WholeArgument(call, 1, context, data))
        return Number(value, 0);
    QByteArray buffer;
    if (!context.Scene->RequireBuffer(QString::number(id), QString::number(data), buffer) || buffer.isEmpty())
        return Number(value, 0);
    return Number(value, context.Scene->ObjectManager().AddDataFromBuffer(std::move(buffer)));
}

int fnQueryValue(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString id;
    if (ArgumentCount(call) < 1 || !context.Scene || !TextArgument(call, 0, context, id))
        return Number(value, 0);
    return Number(value, context.Scene->QueryValue(id));
}

int fnQueryString(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString id;
    if (ArgumentCount(call) < 1 || !context.Scene || !TextArgument(call, 0, context, id))
        return Text(value, {});
    return Text(value, context.Scene->QueryString(id));
}

// ---- cursors ----

int fnCursorVisible(const TToken&, const TFormulaContext& context, TFormulaValue& value)
{
    return Number(value, !context.Scene || context.Scene->CursorVisible() ? 1 : 0);
}

int fnCursorCount(const TToken&, const TFormulaContext& context, TFormulaValue& value)
{
    return Number(value, context.Scene ? context.Scene->CursorCount() : 2);
}

// The first count arguments as whole numbers, every one evaluated and taken without a kind
// check (a text counts as 0); false when one has no whole number.
bool CursorArguments(const TToken& call, const TFormulaContext& context, int count, int* numbers)
{
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        TFormulaValue v;
        const int kind = EvaluateArgument(call, i, context, v);
        std::int64_t n = 0;
        if (!ScriptRound(kind == fkText ? 0 : v.Number, n))
            ok = false;
        numbers[i] = ClampToInt(n);
    }
    return ok;
}

int fnAddCursor(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int n[5] = {};
    if (ArgumentCount(call) < 5 || !context.Scene || !CursorArguments(call, context, 5, n))
        return Number(value, -1);
    return Number(value, context.Scene->AddCursor(n[0], n[1], n[2], n[3], n[4]));
}

int fnReplaceCursor(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int n[6] = {};
    if (ArgumentCount(call) < 6 || !context.Scene || !CursorArguments(call, context, 6, n))
        return Number(value, -1);
    context.Scene->ReplaceCursor(n[0], n[1], n[2], n[3], n[4], n[5]);
    return Number(value, n[0]);
}

} // namespace

void RegisterObjectFunctions()
{
    const struct {
        const char16_t* name;
        TFormulaFunction fn;
    } functions[] = {
        {u"GETOBJECT", fnGetObject},
        {u"COLLIDED", fnCollided},
        {u"ISINVIEW", fnIsInView},
        {u"GETCONTAINER", fnGetContainer},
        {u"GETFOCUS", fnGetFocus},
        {u"GETOBJCOUNT", fnGetObjCount},
        {u"GETOBJECTOF", fnGetObjectOf},
        {u"NEWOBJECTFROM", fnNewObjectFrom},
        {u"MOVEONLINE", fnMoveOnLine},
        {u"MOVEBYPATH", fnMoveByPath},
        {u"ITEMS", fnItems},
        {u"ITEMDATA", fnItemData},
        {u"ITEMICON", fnItemIcon<false>},
        {u"ITEMTRAILICON", fnItemIcon<true>},
        {u"WORDINTEXTATPOS", fnWordInTextAtPos},
        {u"CANADDTEXT", fnCanAddText},
        {u"ADDEXERCISE", fnAddExercise},
        {u"SETANIMATEVALUE", fnSetAnimateValue},
        {u"GETANIMATEVALUE", fnGetAnimateValue},
        {u"SCENEEXISTS", fnSceneExists},
        {u"REQUIREBUFFER", fnRequireBuffer},
        {u"QUERYVALUE", fnQueryValue},
        {u"QUERYSTRING", fnQueryString},
        {u"CURSORVISIBLE", fnCursorVisible},
        {u"CURSORCOUNT", fnCursorCount},
        {u"ADDCURSOR", fnAddCursor},
        {u"REPLACECURSOR", fnReplaceCursor},
    };
    for (const auto& f : functions)
        RegisterFormulaFunction(f.name, f.fn);
}

} // namespace lumora::scene
