// Each function counts its arguments first (any other number than it takes: its default,
// nothing evaluated), then evaluates them from the left and stops with its default at the
// first of the wrong kind. A database argument must be a database object whose table is
// open; that and the classes are tested once every argument is evaluated, except by the
// media functions, which test each object right after evaluating it. Whole numbers are
// rounded, halves to even; NaN, the infinities and numbers beyond the 32-bit range name no
// entry.
#include "scene/objects/table_functions.h"

#include "base/image/dib_object.h"
#include "database/odf_file.h"
#include "database/pictures/memo_pictures.h"
#include "database/table_component.h"
#include "scene/core/kind_caps.h"
#include "scene/core/scene.h"
#include "scene/core/scene_tables.h"
#include "scene/core/script_objects.h"
#include "scene/objects/database_object.h"
#include "scene/objects/sound_player_object.h"
#include "scene/script/formula.h"

#include <algorithm>
#include <limits>

namespace lumora::scene {

namespace {

int Number(TFormulaValue& value, double number)
{
    value.Number = number;
    return fkNumber;
}

int Zero(TFormulaValue& value) { return Number(value, 0); }

int Truth(TFormulaValue& value, bool truth) { return Number(value, truth ? 1 : 0); }

// The object of an argument; null for a value of another kind.
TDGObjBase* ObjectArgument(const TToken& call, int index, const TFormulaContext& context)
{
    TFormulaValue v;
    return EvaluateArgument(call, index, context, v) == fkObject ? v.Object.Get() : nullptr;
}

bool TextArgument(const TToken& call, int index, const TFormulaContext& context, QString& text)
{
    TFormulaValue v;
    if (EvaluateArgument(call, index, context, v) != fkText)
        return false;
    text = std::move(v.Text);
    return true;
}

bool WholeArgument(const TToken& call, int index, const TFormulaContext& context, int& result)
{
    TFormulaValue v;
    std::int64_t n = 0;
    if (EvaluateArgument(call, index, context, v) != fkNumber || !ScriptRound(v.Number, n) ||
        n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    result = static_cast<int>(n);
    return true;
}

// The open table component of a database object; null for any other object or a closed table.
database::TODFObj* OpenTable(TDGObjBase* object)
{
    auto* db = dynamic_cast<TDGObjODF*>(object);
    database::TODFObj* table = db ? db->ODF() : nullptr;
    return table && table->Active() && table->ODF() ? table : nullptr;
}

// The common form "database, text": the database object with an open table, and the text;
// null otherwise.
TDGObjODF* DatabaseAndText(const TToken& call, const TFormulaContext& context, QString& text)
{
    if (ArgumentCount(call) != 2)
        return nullptr;
    TDGObjBase* object = ObjectArgument(call, 0, context);
    if (!object || !TextArgument(call, 1, context, text) || !OpenTable(object))
        return nullptr;
    return static_cast<TDGObjODF*>(object);
}

database::TODFObj* TableAndField(const TToken& call, const TFormulaContext& context, QString& field)
{
    TDGObjODF* db = DatabaseAndText(call, context, field);
    return db ? db->ODF() : nullptr;
}

int fnSeek(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString key;
    database::TODFObj* table = TableAndField(call, context, key);
    // The table converts an 8-bit key to the code page and cuts it at 255 bytes; a key field
    // of another type, or no index, seeks nothing.
    return table ? Number(value, std::max(0, table->ODF()->Seek(key))) : Zero(value);
}

int fnFind(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString condition;
    database::TODFObj* table = TableAndField(call, context, condition);
    return table ? Number(value, table->ODF()->Find(condition)) : Zero(value);
}

// GETMEMODIB and GETMEMODATA: the handle of what the scene's object manager made of the memo
// field. A field without a readable picture or without bytes gives 0, so a script's test of
// the handle against 0 holds.
template <int (TDGObjectManager::*Make)(database::TODFObj*, const QString&)>
int fnMemoHandle(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString field;
    database::TODFObj* table = TableAndField(call, context, field);
    if (!table || !context.Scene)
        return Zero(value);
    return Number(value, (context.Scene->ObjectManager().*Make)(table, field));
}

int fnGetMemoText(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString field;
    database::TODFObj* table = TableAndField(call, context, field);
    if (table)
        value.Text = TextOfMemoField(table, field);
    return fkText;
}

int fnGetMemoSize(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString field;
    database::TODFObj* table = TableAndField(call, context, field);
    const database::TStructItem* item = table ? table->ODF()->GetStructOfName(field) : nullptr;
    // Only a memo field holds a memo reference; the bytes of any other field mean nothing here.
    if (!item || item->FieldType() != database::ftMemo)
        return Zero(value);
    return Number(value, table->ODF()->fm(field).mfSize);
}

int fnLoadMemoDibToEntry(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) != 3)
        return Zero(value);
    TDGObjBase* object = ObjectArgument(call, 0, context);
    QString field;
    int index = 0;
    if (!object || !TextArgument(call, 1, context, field) || !WholeArgument(call, 2, context, index))
        return Zero(value);
    database::TODFObj* table = OpenTable(object);
    return table && context.Scene ? Truth(value, context.Scene->LoadDibMemoToEntry(table, field, index)) : Zero(value);
}

// The picture of the memo field of the table's current record replaces the tracker's picture;
// the result is 0 in every case.
int fnLoadMemoDibToTracker(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) != 3)
        return Zero(value);
    QString field;
    TDGObjBase* first = ObjectArgument(call, 0, context);
    TDGObjBase* second = first ? ObjectArgument(call, 1, context) : nullptr;
    if (!second || !TextArgument(call, 2, context, field))
        return Zero(value);
    // ---- tracker picture ----
    auto* tracker = dynamic_cast<TTrackerPictureKind*>(first);
    database::TODFObj* table = OpenTable(second);
    if (tracker && table) {
        const QImage picture = database::ReadMemoBitmap(table, table->ODF()->Position(), field);
        if (!picture.isNull())
            tracker->SetTrackerPicture(picture);
    }
    // ---- end of tracker picture ----
    return Zero(value);
}

int fnCreateNewODFFrom(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString name;
    TDGObjODF* db = DatabaseAndText(call, context, name);
    // The object refuses an empty name and any name outside the user's data folder.
    return Truth(value, db && db->CreateNewODF(name));
}

TDGObjSoundPlayer* PlayerArgument(const TToken& call, const TFormulaContext& context)
{
    return dynamic_cast<TDGObjSoundPlayer*>(ObjectArgument(call, 0, context));
}

int fnMediaLoadFromFile(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 2)
        return Zero(value);
    TDGObjSoundPlayer* player = PlayerArgument(call, context);
    QString name;
    if (!player || !TextArgument(call, 1, context, name))
        return Zero(value);
    // The player turns "\" into "/" and sends the name through the scene's path policy.
    return Truth(value, player->OpenFromFile(name));
}

int fnMediaLoadFromODF(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 3)
        return Zero(value);
    TDGObjSoundPlayer* player = PlayerArgument(call, context);
    if (!player)
        return Zero(value);
    auto* db = dynamic_cast<TDGObjODF*>(ObjectArgument(call, 1, context));
    QString field;
    if (!db || !TextArgument(call, 2, context, field))
        return Zero(value);
    // The player itself tests that the table is open.
    return Truth(value, player->LoadFromODFMemo(db->ODF(), field));
}

} // namespace

void RegisterTableFunctions()
{
    const struct {
        const char16_t* name;
        TFormulaFunction fn;
    } functions[] = {
        {u"SEEK", fnSeek},
        {u"FIND", fnFind},
        {u"GETMEMODIB", fnMemoHandle<&TDGObjectManager::GetMemoDib>},
        {u"GETMEMOTEXT", fnGetMemoText},
        {u"GETMEMODATA", fnMemoHandle<&TDGObjectManager::GetMemoData>},
        {u"GETMEMOSIZE", fnGetMemoSize},
        {u"LOADMEMODIBTOENTRY", fnLoadMemoDibToEntry},
        {u"LOADMEMODIBTOTRACKER", fnLoadMemoDibToTracker},
        {u"CREATENEWODFFROM", fnCreateNewODFFrom},
        {u"MEDIALOADFROMFILE", fnMediaLoadFromFile},
        {u"MEDIALOADFROMODF", fnMediaLoadFromODF},
    };
    for (const auto& f : functions)
        RegisterFormulaFunction(f.name, f.fn);
}

} // namespace lumora::scene
