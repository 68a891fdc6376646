/*
 * Binds a scene object to one table file and passes script reads, writes and commands on to it.
 * SetActive leads to OpenTable, which resolves the stored names, asks the path policy what is
 * allowed and leaves an open component in FODF, or null. Everything else reaches the table through
 * FODF, so a closed object answers with neutral values and ignores writes. The path, file name and
 * ReadOnly settings are read only while opening; changing them has no effect on a table that is
 * already open.
 */
#include "scene/objects/database_object.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/core/value_text.h"
#include "scene/objects/record_kind.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

using database::TODFFile;
using database::TODFObj;
using database::TODFOpenMode;
using database::TStructItem;

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// The limits keep the rounded number within 32 bits before the cast, because casting a double
// outside that range is undefined.
std::int32_t RoundInt(double number) { return static_cast<std::int32_t>(RoundToRange(number, kIntMin, kIntMax)); }

// The last component of a stored name, which may be a Windows path.
QString LastComponent(const QString& name)
{
    // Backslashes are turned first so that one search finds either separator: "C:\data\a.odf"
    // gives "a.odf". Without a separator lastIndexOf is -1 and the whole name is kept; a name
    // ending in a separator gives the empty text.
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString Joined(const QString& folder, const QString& name)
{
    // An empty folder leaves the name relative, so it is looked up in the current folder.
    if (folder.isEmpty())
        return name;
    return QDir(folder).filePath(name);
}

} // namespace

TDGObjODF::TDGObjODF()
{
    FStyle = kDatabaseKindCode;
    FID = -1;
    FActive = false;
}

// Defined here because the header only forward declares TODFObj, and the unique_ptr needs the
// complete type to delete it.
TDGObjODF::~TDGObjODF() = default;

void TDGObjODF::SetActive(bool value)
{
    if (value == FActive)
        return;
    // Set before the table is opened, but only provisional: OpenTable clears the flag and sets it
    // again from the result. A failed open therefore leaves the object inactive, and a later
    // activation tries again.
    FActive = value;
    if (value)
        OpenTable();
    else
        FODF.reset();
}

void TDGObjODF::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kDatabaseKindCode;
    // A source of another kind gives only its base properties; the paths and ReadOnly here keep
    // their values.
    if (const auto* other = dynamic_cast<const TDGObjODF*>(&source)) {
        FODFPath = other->FODFPath;
        FFileName = other->FFileName;
        FIndexPath = other->FIndexPath;
        FIdxFile = other->FIdxFile;
        FReadOnly = other->FReadOnly;
    }
    // A copy starts closed.
    FODF.reset();
    FActive = false;
}

bool TDGObjODF::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjBase::ReadFromStream(reader, version);
    // Both are set after the base has read its record, so the object has kind 38 and id -1
    // whatever the stream held.
    FID = -1;
    FStyle = kDatabaseKindCode;
    return ok;
}

// ---- property text and codes ----

QString TDGObjODF::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    line(QLatin1StringView("Path:"), FODFPath);
    line(QLatin1StringView("Filename:"), FFileName);
    line(QLatin1StringView("IdxPath:"), FIndexPath);
    line(QLatin1StringView("IdxFile:"), FIdxFile);
    line(QLatin1StringView("ReadOnly:"), DGBoolToStr(FReadOnly));
    return text;
}

void TDGObjODF::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("Path"))
        FODFPath = value;
    else if (key == QLatin1StringView("Filename"))
        FFileName = value;
    else if (key == QLatin1StringView("IdxPath"))
        FIndexPath = value;
    else if (key == QLatin1StringView("IdxFile"))
        FIdxFile = value;
    else if (key == QLatin1StringView("ReadOnly"))
        FReadOnly = DGStrToBool(value);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjODF::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    TODFFile* table = FODF ? FODF->ODF() : nullptr;
    switch (code) {
    case pcRecno:
        // Negative record numbers are raised to 0 before the cast; -1 would otherwise become
        // 4294967295.
        if (table)
            table->Go(static_cast<std::uint32_t>(std::max(0, RoundInt(number))));
        break;
    case pcODFPath: FODFPath = text; break;
    case pcFilename: FFileName = text; break;
    case pcIndexPath: FIndexPath = text; break;
    case pcIndexFilename: FIdxFile = text; break;
    // NaN compares unequal to 0, so without the second test it would count as true. The same holds
    // for pcDeleted below.
    case pcReadOnly: FReadOnly = number != 0 && !std::isnan(number); break;
    case pcDeleted:
        if (table)
            table->SetDeleted(number != 0 && !std::isnan(number));
        break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjODF::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    const TODFFile* table = FODF ? FODF->ODF() : nullptr;
    // Text results return at once with the other outputs reset; number results leave the switch
    // and share the ending below, so no output keeps a value from an earlier call.
    auto asText = [&](const QString& value) {
        number = 0;
        text = value;
        object = nullptr;
        return kValueText;
    };
    switch (code) {
    case pcRecno: number = table ? table->RecNo() : 0; break;
    case pcReccount: number = table ? table->Reccount() : 0; break;
    case pcDeleted: number = table && table->Deleted() ? 1 : 0; break;
    case pcReadOnly: number = FReadOnly ? 1 : 0; break;
    case pcODFPath: return asText(FODFPath);
    case pcFilename: return asText(FFileName);
    case pcIndexPath: return asText(FIndexPath);
    case pcIndexFilename: return asText(FIdxFile);
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjODF::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcRecno, pcReccount, pcODFPath, pcFilename, pcIndexPath, pcIndexFilename, pcDeleted, pcReadOnly})
        AddPropertyName(list, code);
}

// ---- opening ----

QString TDGObjODF::ResolvedPath(const QString& name, const QString& folder) const
{
    // Folders inside the stored name are dropped, so a name saved with a full path is still looked
    // up under folder and then beside the scene.
    const QString file = LastComponent(name);
    QString path = Joined(folder, file);
    // Only the first place is tested. The scene's folder is returned even when the file is missing
    // there too, and the open then decides.
    if (!QFileInfo::exists(path))
        path = Joined(FParent ? FParent->ScenePath : QString(), file);
    return QFileInfo(path).absoluteFilePath();
}

void TDGObjODF::OpenTable()
{
    // The old table is released before the new one is opened, and every early return below leaves
    // the object closed and inactive.
    FODF.reset();
    FActive = false;
    if (LastComponent(FFileName).isEmpty())
        return;
    const ScriptPathRoots roots = FParent ? FParent->PathRoots() : ScriptPathRoots{};
    const QString found = ResolvedPath(FFileName, FODFPath);
    // Writing only below the user's data folder; elsewhere within the read roots the table
    // opens for reading whatever the object asks.
    bool readOnly = FReadOnly;
    // The write policy is asked first, and only when writing is wanted. An empty answer means
    // refused, and the same file is then asked for again under the read rules.
    QString path = readOnly ? QString() : PolicyPath(roots, found, true);
    if (path.isEmpty()) {
        readOnly = true;
        path = PolicyPath(roots, found, false);
    }
    if (path.isEmpty()) {
        if (FParent)
            FParent->Log(QStringLiteral("File access refused: %1").arg(found));
        return;
    }
    QString indexPath;
    if (!FIdxFile.isEmpty()) {
        // The index is resolved like the table but always under the read rules. When it is refused
        // the table stays closed rather than opening without its index.
        indexPath = PolicyPath(roots, ResolvedPath(FIdxFile, FIndexPath), false);
        if (indexPath.isEmpty())
            return;
    }
    // One attempt in the given mode. Mode and file names are set before SetActive, which does the
    // opening; a component that did not become active is destroyed on return and gives null.
    auto open = [&](TODFOpenMode mode) {
        auto component = std::make_unique<TODFObj>();
        component->SetOpenMode(mode);
        component->SetFilename(path);
        if (!indexPath.isEmpty())
            component->SetIndexFilename(indexPath);
        component->SetActive(true);
        return component->Active() ? std::move(component) : nullptr;
    };
    FODF = open(readOnly ? TODFOpenMode::omRead : TODFOpenMode::omReadWrite);
    // Another writer holds the table: reading it still works.
    if (!FODF && !readOnly)
        FODF = open(TODFOpenMode::omRead);
    FActive = FODF != nullptr;
}

// ---- fields ----

std::optional<TFieldValue> TDGObjODF::GetFieldValue(const QString& name) const
{
    // Three results are kept apart: a closed table gives a value of kind 0, an unknown field gives
    // nullopt, and a known field gives its value.
    TODFFile* table = FODF ? FODF->ODF() : nullptr;
    if (!table)
        return TFieldValue{};
    const TStructItem* field = table->GetStructOfName(name);
    if (!field)
        return std::nullopt;
    switch (field->FieldType()) {
    case 0: return TFieldValue{kValueText, 0, base::DecodeAnsi(field->fs())};
    case 1: return TFieldValue{kValueText, 0, QString(base::AnsiByteToChar(field->fc()))};
    case 2: return TFieldValue{kValueNumber, double(field->fb()), {}};
    case 3: return TFieldValue{kValueNumber, double(field->fw()), {}};
    case 4: return TFieldValue{kValueNumber, double(field->fi()), {}};
    case 5: return TFieldValue{kValueNumber, double(field->fl()), {}};
    case 6: return TFieldValue{kValueNumber, field->fr(), {}};
    // Kind 5 marks a logical value, carried as 1 or 0. GetField prints it like a number.
    case 7: return TFieldValue{5, field->flog() ? 1.0 : 0.0, {}};
    case 9: return TFieldValue{kValueNumber, double(field->fm().mfSize), {}};
    case 10: return TFieldValue{kValueNumber, field->fe(), {}};
    case 11: return TFieldValue{kValueText, 0, field->fu()};
    default: return TFieldValue{}; // a date, or a type this table engine does not know
    }
}

std::optional<QString> TDGObjODF::GetField(const QString& name) const
{
    const std::optional<TFieldValue> value = GetFieldValue(name);
    if (!value)
        return std::nullopt;
    switch (value->Kind) {
    case kValueText: return value->Text;
    case kValueNumber:
    // 17 significant digits are enough to read any double back exactly, at the price of texts such
    // as "0.10000000000000001" for 0.1; whole numbers such as 12 stay "12".
    case 5: return QString::number(value->Number, 'g', 17);
    default: return QString();
    }
}

bool TDGObjODF::SetField(const QString& name, const QString& value)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    // Both forms are passed on and the field's type picks one. Text that is no number, such as
    // "abc", writes 0 to a number field but is kept as it is in a text field.
    return SetFieldValue(name, ok ? RoundInt(number) : 0, value);
}

bool TDGObjODF::SetFieldValue(const QString& name, std::int32_t number, const QString& text)
{
    TODFFile* table = FODF ? FODF->ODF() : nullptr;
    // A closed table counts as handled, so that callers report only a field name the open table
    // lacks.
    if (!table)
        return true;
    TStructItem* field = table->GetStructOfName(name);
    if (!field)
        return false;
    // Each write goes through the table, which marks the record changed.
    switch (field->FieldType()) {
    // At most 255 characters are kept, and they are cut before the encoding.
    case 0: table->setFs(name, base::EncodeAnsi(QStringView(text).left(255))); break;
    case 1: table->setFc(name, text.isEmpty() ? 0 : base::CharToAnsiByte(text.front())); break;
    // The narrow integer types keep the low bits only: 300 is stored as 44 here, and 70000 as 4464
    // in the 16-bit case below.
    case 2: table->setFb(name, static_cast<std::uint8_t>(number)); break;
    case 3: table->setFw(name, static_cast<std::uint16_t>(number)); break;
    case 4: table->setFi(name, static_cast<std::int16_t>(number)); break;
    case 5: table->setFl(name, number); break;
    case 6: table->setFr(name, number); break;
    case 7: table->setFlog(name, number != 0); break;
    case 10: table->setFe(name, number); break;
    case 11: table->setFu(name, text); break;
    default: break; // dates and memos are not written from scripts
    }
    return true;
}

// ---- table commands ----

void TDGObjODF::InsertBlank()
{
    if (TODFFile* table = FODF ? FODF->ODF() : nullptr)
        table->InsertBlank();
}

void TDGObjODF::Flush()
{
    if (TODFFile* table = FODF ? FODF->ODF() : nullptr)
        table->Flush();
}

bool TDGObjODF::AppendBlankRecord()
{
    TODFFile* table = FODF ? FODF->ODF() : nullptr;
    return table && table->AppendBlank();
}

bool TDGObjODF::CreateNewODF(const QString& name)
{
    TODFFile* table = FODF ? FODF->ODF() : nullptr;
    if (!table || name.isEmpty())
        return false;
    // The name goes to the write policy as given, without the folder search that OpenTable makes.
    // With no scene the policy gets empty roots.
    const QString path = PolicyPath(FParent ? FParent->PathRoots() : ScriptPathRoots{}, name, true);
    if (path.isEmpty()) {
        if (FParent)
            FParent->Log(QStringLiteral("File access refused: %1").arg(name));
        return false;
    }
    return table->CopyStructureTo(path);
}

// ---- the kind ----

KindInfo DatabaseKindInfo() { return RecordKindInfo<TDGObjODF>(kDatabaseKindCode); }

} // namespace lumora::scene
