// The loading half of the exercise holder object: stored records into exercise objects, their
// set-up from the holder's settings, request documents and the binding to a database object.
#include "scene/interactive/exercise_holder_object.h"

#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/odf_format.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/interactive/exercise_object.h"
#include "scene/objects/database_object.h"
#include "scene/objects/document_object.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace lumora::scene {

namespace {

// The record of a fresh object of a kind: no macros and an empty property text, so the
// kind's reader leaves every default its constructor set.
std::unique_ptr<TDGObjBase> NewKindObject(TDGScene& scene, int code)
{
    const KindInfo* info = Kinds().find(code);
    if (!info || !info->readFactory)
        return nullptr;
    // A kind that stores a data block after its record (the tracker) finds an empty one.
    static constexpr std::uint8_t kEmptyRecord[] = {0, 0, 1, 0, 0, 0, 0, 0, 0};
    base::ByteReader reader(kEmptyRecord, sizeof kEmptyRecord);
    return info->readFactory(scene, nullptr, reader, int(kSceneVersion9));
}

bool TakesRequestPicture(int kind) { return kind == 2 || kind == 3 || kind == 5 || kind == 6; }

} // namespace

// ---- adding ----

TDGExerciseItem* TDGObjExerHolder::AddExercise(int kind, QByteArrayView data, std::uint32_t style,
                                              std::unique_ptr<QImage> request)
{
    const int code = HolderKindSceneCode(kind);
    std::unique_ptr<TDGObjBase> object;
    TDGObjExercise* exercise = nullptr;
    if (code != 0 && FParent) {
        object = NewKindObject(*FParent, code);
        exercise = dynamic_cast<TDGObjExercise*>(object.get());
        if (!exercise)
            object.reset();
        else
            object->FStyle = std::uint8_t(code);
    }
    if (!TakesRequestPicture(kind))
        request.reset();
    if (exercise) {
        SetupExercise(kind, *exercise, style, request);
        LoadKindData(kind, *exercise, data);
    }
    if (!FMultiple)
        RemoveAll();
    if (!exercise)
        return nullptr;
    // Hidden only for one that replaces it on screen: a record of an unknown kind leaves
    // the series as the learner sees it.
    if (FMultiple && FCurrentExer)
        FCurrentExer->SetVisible(false);
    // A name of its own, so the scroll bar and scripts can find the exercise.
    // Exercises added in one step join the list together, so the counter keeps them apart.
    do
        exercise->FName = QStringLiteral("%1_Exercise%2").arg(FName).arg(++FNameCounter);
    while (FParent->GetObjectName(exercise->FName));
    FParent->InsertObjectAbove(this, std::move(object));
    auto entry = std::make_shared<TDGExerciseItem>();
    entry->SetExercise(exercise);
    entry->Style = std::uint16_t(kind);
    exercise->SetParentName(FName);
    exercise->SetEnabled(FEnabled);
    if (FMultiple)
        exercise->SetEnabled(false);
    FExers.push_back(entry);
    return entry.get();
}

void TDGObjExerHolder::SetupExercise(int kind, TDGObjExercise& exercise, std::uint32_t style,
                                     std::unique_ptr<QImage>& request)
{
    PrepareKind(kind, exercise);
    exercise.SetEnableUpdate(false);
    exercise.SetParentScene(FParent);
    exercise.Fx = Fx;
    exercise.Fy = Fy;
    exercise.SetSize(FWidth, FHeight);
    exercise.SetUseDibFont(FUseDibFont);
    exercise.SetFontName(FFontname);
    exercise.SetFontSize(FFontSize);
    exercise.SetFontBold(FFontBold);
    exercise.SetFontItalic(FFontItalic);
    exercise.SetFontColor(FTextColor);
    exercise.SetAngle(FAngle);
    exercise.SetSkew(FSkew);
    exercise.SetSkewOrientation(FSkewOrient);
    exercise.SetSkewDistance(FSkewDistance);
    exercise.SetScrollbarName(FScrollbarName);
    const ObjRef self(this);
    exercise.FOnChanged = [self](TDGObjBase&) {
        if (auto* holder = dynamic_cast<TDGObjExerHolder*>(self.Get()))
            holder->ExerciseChanged();
    };
    exercise.BeforePlay();
    SetupKind(kind, exercise, style, request);
    // The kinds that show a request picture own it from here on; for the others it was
    // never made.
    if (request && TakesRequestPicture(kind))
        exercise.SetRequestBitmap(std::move(request));
    exercise.SetEnableUpdate(true);
    FinishKind(kind, exercise, style);
}

void TDGObjExerHolder::Unhook(TDGObjExercise& exercise)
{
    exercise.FOnChanged = nullptr;
    UnhookKind(exercise);
}

TDGExerciseItem* TDGObjExerHolder::AddExerciseEx(QByteArray& buffer, const QString& helpText)
{
    const QByteArray stored = std::move(buffer);
    buffer = QByteArray();
    if (stored.isEmpty())
        return nullptr;
    // Inflated under the record reader's cap and checked against its header: a record that
    // does not read adds nothing and leaves the series as it was.
    const std::optional<exercises::TExerciseRecord> record = exercises::ReadExerciseRecord(stored);
    if (!record)
        return nullptr;
    TDGExerciseItem* item = nullptr;
    if (!record->Data.isEmpty()) {
        std::unique_ptr<QImage> picture;
        if (FMergeRequest && !record->Request.isEmpty() && TakesRequestPicture(record->Kind)) {
            picture = MakeRequestBitmap(record->Request, record->RequestType, record->RequestTemplate);
            if (FDoc)
                FDoc->Clear();
        }
        item = AddExercise(record->Kind, record->Data, record->Style, std::move(picture));
    }
    if (item) {
        item->HelpText = helpText;
        if (!FMergeRequest && !record->Request.isEmpty())
            item->AddRequest(record->Request, record->RequestType, record->RequestTemplate);
    }
    ShowExerise(Count() - 1);
    return item;
}

TDGExerciseItem* TDGObjExerHolder::AddExerciseFromID(int handle, const QString& helpText)
{
    if (!FParent)
        return nullptr;
    const TDGData* block = FParent->ObjectManager().GetData(handle);
    if (!block || block->Bytes().isEmpty())
        return nullptr;
    // A copy of its own: the data block keeps its bytes.
    QByteArray copy = block->Bytes();
    return AddExerciseEx(copy, helpText);
}

// ---- requests ----

void TDGObjExerHolder::LoadTemplateInto(editor::TDocumentView& view) const
{
    if (FTemplate.isEmpty())
        return;
    const ScriptPathRoots roots = FParent ? FParent->PathRoots() : ScriptPathRoots{};
    QString name = FTemplate;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // As named, else its file name in the scene's folder; a template outside the allowed
    // folders is not read.
    for (const QString& candidate : {name, QFileInfo(name).fileName()}) {
        const QString path = PolicyPath(roots, candidate, false);
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            view.LoadTemplate(path);
            return;
        }
    }
}

editor::TDocumentView& TDGObjExerHolder::RequestViewMade()
{
    if (!FDoc) {
        // Lays out and renders without a window: nothing shows it but the pictures it makes.
        FDoc = std::make_unique<editor::TDocumentView>(nullptr);
        FDoc->SetOptions(editor::TEditorOptions{});
        FDoc->SetScaleFactor(1.0f);
        FDoc->FOnCreateFont = [this](ui::TControl*, editor::TCharFormatHelper& format) { CreateFont(format); };
    }
    return *FDoc;
}

std::unique_ptr<QImage> TDGObjExerHolder::MakeRequestBitmap(const QByteArray& data, std::uint8_t type,
                                                            bool useTemplate)
{
    if (FWidth < 100 || data.isEmpty() || type != 0)
        return nullptr;
    editor::TDocumentView& view = RequestViewMade();
    view.SetUseDibFont(FUseDibFont);
    if (useTemplate)
        LoadTemplateInto(view);
    view.SetBounds(0, 0, float(std::min(FWidth, kMaxRequestWidth)), 100);
    view.Clear();
    view.SetData(data);
    // The view makes a document's fonts as stored; with a font event they are made again
    // through it.
    if (HasFontEvent())
        view.RecreateFonts();
    if (FScalePara != 1.0f)
        view.ScaleParagraphs(FScalePara);
    QImage picture = view.RenderToBitmap();
    if (picture.isNull())
        return nullptr;
    return std::make_unique<QImage>(std::move(picture));
}

void TDGObjExerHolder::ShowRequest(const QByteArray* data)
{
    auto* doc = dynamic_cast<TDGObjDocument*>(FReqDoc.Get());
    if (!doc || !FParent)
        return;
    if (!data || data->isEmpty()) {
        doc->SetEnabled(false);
        return;
    }
    if (FUseTemplate && !FTemplate.isEmpty()) {
        doc->SetTemplateFile(FTemplate);
        doc->SetUseTemplate(true);
    }
    // Through the object's own loading, which defers it while its view is busy.
    TDGObjectManager& manager = FParent->ObjectManager();
    const int handle = manager.AddDataFromBuffer(*data);
    doc->LoadDataHandle(handle);
    manager.FreeData(handle);
    doc->SetEnabled(true);
    if (FAutoArrange)
        ArrangeRequestDoc();
}

void TDGObjExerHolder::ArrangeRequestDoc()
{
    auto* doc = dynamic_cast<TDGObjDocument*>(FReqDoc.Get());
    if (!doc)
        return;
    double h = doc->Document() ? double(doc->Document()->DocumentHeight()) : 0.0;
    h = std::min(h, double(FMaxHeight));
    h = std::max(h, double(FMinHeight));
    const double bottom = double(FHeight) + Fy;
    doc->SetSize(doc->FWidth, int(std::lround(h + 10)));
    Fy = float(doc->Fy + h + 10);
    // A document taller than the holder leaves the exercise no room, never a negative size.
    const long height = std::lround(bottom - Fy);
    SetSize(FWidth, int(std::max(0L, height)));
    if (TDGObjExercise* exercise = CurrentExercise())
        exercise->Fy = Fy;
}

// ---- table binding ----

void TDGObjExerHolder::LoadExerciseRecord(int recno)
{
    auto* object = dynamic_cast<TDGObjODF*>(FODF.Get());
    if (!object)
        return;
    object->SetActive(true);
    database::TODFObj* component = object->ODF();
    database::TODFFile* table = component ? component->ODF() : nullptr;
    if (!table || recno <= 0 || std::uint32_t(recno) > table->Reccount() || FFieldname.isEmpty())
        return;
    table->Go(std::uint32_t(recno));
    std::optional<QByteArray> bytes = table->ReadFromMemo(FFieldname);
    if (!bytes || bytes->isEmpty())
        return;
    const QString help = ReadHelpTextField(recno);
    AddExerciseEx(*bytes, help);
}

QString TDGObjExerHolder::ReadHelpTextField(int recno) const
{
    auto* object = dynamic_cast<TDGObjODF*>(FODF.Get());
    database::TODFObj* component = object ? object->ODF() : nullptr;
    database::TODFFile* table = component ? component->ODF() : nullptr;
    if (!table || FHelpname.isEmpty())
        return {};
    const database::TStructItem* field = table->GetStructOfName(FHelpname);
    if (!field)
        return {};
    switch (field->FieldType()) {
    case database::ftString:
    case database::ftChar:
    case database::ftWideString: return field->GetDataStr();
    case database::ftMemo: {
        const database::TMemoField memo = table->fm(FHelpname);
        if (memo.mfStyle == database::mkText)
            return database::ReadMemoAnsiString(component, std::uint32_t(recno), FHelpname);
        if (memo.mfStyle == database::mkUnicode)
            return database::ReadMemoString(component, std::uint32_t(recno), FHelpname);
        return {};
    }
    default: return {};
    }
}

void TDGObjExerHolder::AddExercisesFromRecords(const QString& text)
{
    if (!FMultiple || !FODF || FFieldname.isEmpty())
        return;
    RemoveAll();
    // One number a line, lines ended by CR, LF or CR LF; a comma ends a line too.
    QString lines = text;
    lines.replace(QLatin1Char(','), QLatin1Char('\n'));
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : lines.split(QLatin1Char('\n'))) {
        bool ok = false;
        const int n = line.trimmed().toInt(&ok);
        if (ok && n > 0)
            LoadExerciseRecord(n);
    }
}

} // namespace lumora::scene
