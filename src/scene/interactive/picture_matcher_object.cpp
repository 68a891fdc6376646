/*
 * Provides property, data handle and block file helpers shared by picture exercises, and the
 * picture matcher object that uses them. The helpers report whether they knew a key or code, so
 * the object can pass the rest to its base. Model events lead to DoButtonClick and DoAttached,
 * which run the object's macro first and the host callback second. Exercise content travels as one
 * byte block through GetDataBuffer and SetDataBuffer, whether it comes from a file or a script
 * handle. A block that arrives while the model is handling a mouse release is parked and loaded
 * after the model has returned.
 */
#include "scene/interactive/picture_matcher_object.h"

#include "exercises/picture_matcher.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/core/script_objects.h"
#include "scene/core/value_text.h"
#include "scene/core/variable_list.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/script_host_impl.h"

#include <QFile>
#include <QSaveFile>

#include <limits>

namespace lumora::scene {

namespace {

// These numbers select the same two macros in each of the four custom macro methods below; other
// numbers go to the base.
constexpr int kOnButtonClicked = 2;
constexpr int kOnButtonAttached = 3;
// The attach macro runs under the first custom event code, without event variables.
constexpr int kAttachEventCode = 100;

} // namespace

// ---- shared by the picture exercises ----

namespace picture_exercise {

int ScriptInt(double number)
{
    // The limits are applied before the cast because converting a double beyond int's range is
    // undefined in C++. Colours, check modes and data handles from scripts come through here.
    return int(RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

QString PropsText(const TDGObjCustomComplex& object)
{
    // The keys written here must stay equal to those SetPropText compares, since a renamed key
    // would no longer be recognised when the record is read. Each entry ends with a CR, as in
    // "CheckMode:1" and CR.
    QString text;
    text += QStringLiteral("CheckMode:") + QString::number(object.CheckMode()) + QLatin1Char('\r');
    text += QStringLiteral("HighColor:") + DGColorToStr(object.HighlightColor()) + QLatin1Char('\r');
    text += QStringLiteral("ConnectColor:") + DGColorToStr(object.ConnectLineColor()) + QLatin1Char('\r');
    text += QStringLiteral("AutoShuffle:") + DGBoolToStr(object.AutoShuffle()) + QLatin1Char('\r');
    return text;
}

bool SetPropText(TDGObjCustomComplex& object, const QString& key, const QString& value)
{
    // The result tells whether the key belongs here, not whether the value was readable: "abc"
    // sets mode 0 and still returns true. The cast keeps the low byte, so "258" sets 2.
    if (key == QLatin1StringView("CheckMode"))
        object.SetCheckMode(std::uint8_t(DGStrToIntDef(value, 0)));
    else if (key == QLatin1StringView("HighColor"))
        object.SetHighlightColor(DGStrToColor(value));
    else if (key == QLatin1StringView("ConnectColor"))
        object.SetConnectLineColor(DGStrToColor(value));
    else if (key == QLatin1StringView("AutoShuffle"))
        object.SetAutoShuffle(DGStrToBool(value));
    else
        return false;
    return true;
}

bool SetValue(TDGObjCustomComplex& object, int code, double number, const QString& text)
{
    switch (code) {
    case pcData: {
        // The number is a data handle, not the data. A handle that yields no bytes leaves the
        // present content alone, and the code still counts as handled.
        const QByteArray block = DataOfHandle(object, number);
        if (!block.isEmpty())
            object.SetDataBuffer(block);
        break;
    }
    // The count follows from the content and cannot be set. Returning true keeps the code from
    // being offered to the base.
    case pcCount: break;
    case pcSelData: object.SetSelText(text); break;
    case pcEnableTracking: object.SetEnableTracking(number != 0); break;
    case pcHighlightColor: object.SetHighlightColor(base::TColor(ScriptInt(number))); break;
    case pcConnectColor: object.SetConnectLineColor(base::TColor(ScriptInt(number))); break;
    case pcCheckMode: object.SetCheckMode(std::uint8_t(ScriptInt(number))); break;
    case pcAutoShuffle: object.SetAutoShuffle(number != 0); break;
    default: return false;
    }
    return true;
}

int GetValue(const TDGObjCustomComplex& object, int code, double& number, QString& text)
{
    // A result of 0 means the code is not one of these, with number and text left untouched so the
    // caller can ask its base. The object output is not a parameter here, so clearing it is the
    // caller's task.
    switch (code) {
    case pcSelData:
        number = 0;
        text = object.SelText();
        return kValueText;
    // Each read puts the current content into the scene's object manager through another
    // AddDataFromBuffer call. A script that needs the data repeatedly should keep the handle it
    // got.
    case pcData: number = NewDataHandle(object); break;
    case pcCount: number = object.ItemCount(); break;
    case pcEnableTracking: number = object.EnableTracking() ? 1 : 0; break;
    case pcHighlightColor: number = object.HighlightColor(); break;
    case pcConnectColor: number = object.ConnectLineColor(); break;
    case pcCheckMode: number = object.CheckMode(); break;
    case pcAutoShuffle: number = object.AutoShuffle() ? 1 : 0; break;
    default: return 0;
    }
    text.clear();
    return kValueNumber;
}

void AddPropertyNames(base::TDataStringList& list)
{
    // Only part of the handled codes is listed: data, count and tracking work through SetValue and
    // GetValue without appearing here.
    for (int code : {pcCheckMode, pcSelData, pcHighlightColor, pcConnectColor, pcAutoShuffle})
        AddPropertyName(list, code);
}

bool LoadBlockFile(TDGObjCustomComplex& object, const QString& fileName)
{
    const QByteArray block = ReadBlockFile(fileName);
    // An empty block stands for a missing, unreadable, empty or oversized file. The object is not
    // touched then and keeps its content.
    return !block.isEmpty() && object.SetDataBuffer(block);
}

int NewDataHandle(const TDGObjCustomComplex& object)
{
    // The handle is made by the scene's object manager, so an object without a scene gives 0.
    TDGScene* scene = object.FParent;
    if (!scene)
        return 0;
    return scene->ObjectManager().AddDataFromBuffer(object.GetDataBuffer());
}

QByteArray DataOfHandle(const TDGObjCustomComplex& object, double handle)
{
    TDGScene* scene = object.FParent;
    if (!scene)
        return {};
    // No scene, an unknown handle and stored data without bytes all come back as an empty array;
    // callers treat them alike.
    const TDGData* data = scene->ObjectManager().GetData(ScriptInt(handle));
    return data ? data->Bytes() : QByteArray();
}

bool SaveBlockToFile(const QByteArray& block, const QString& fileName)
{
    // An empty block is refused before the file is opened, so it cannot replace an existing file
    // with an empty one.
    if (block.isEmpty() || fileName.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and puts it in place at commit. A failed or short write
    // thus leaves an earlier file of that name as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(block) != block.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray ReadBlockFile(const QString& fileName)
{
    QFile file(fileName);
    // The name is tested before the open, and the size before any byte is read, so an oversized
    // file costs no memory.
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxBlockFileSize)
        return {};
    // One byte more than the limit is requested because the file may grow after the size test, or
    // report no true size. With a limit of N, receiving N + 1 bytes proves it too long, and it is
    // rejected instead of being cut off.
    QByteArray bytes = file.read(kMaxBlockFileSize + 1);
    if (bytes.size() > kMaxBlockFileSize)
        return {};
    return bytes;
}

} // namespace picture_exercise

// ---- the picture matcher ----

TDGObjPicMatcher::TDGObjPicMatcher()
{
    FID = -1;
    FDib = nullptr;
    FStyle = kPicMatcherKindCode;
    // Run from this constructor body because virtual calls from a base constructor would not reach
    // this class's CreateModel and ModelCreated.
    InitModel();
}

TDGObjPicMatcher::~TDGObjPicMatcher()
{
    // The model outlives this part of the object: its events must not reach it any more.
    if (exercises::TExerPicMatchModel* m = PicMatch()) {
        m->OnClick = nullptr;
        m->OnAttached = nullptr;
    }
}

exercises::TExerPicMatchModel* TDGObjPicMatcher::PicMatch() const
{
    // May be null, and a null pointer stays null through the cast, so callers test the result. For
    // a model that exists the cast holds because CreateModel builds this type.
    return static_cast<exercises::TExerPicMatchModel*>(Model());
}

std::unique_ptr<controls::TExerciseModel> TDGObjPicMatcher::CreateModel()
{
    return std::make_unique<exercises::TExerPicMatchModel>(QRectF(0, 0, FWidth, FHeight));
}

void TDGObjPicMatcher::ModelCreated()
{
    TDGObjCustomComplex::ModelCreated();
    exercises::TExerPicMatchModel* m = PicMatch();
    if (!m)
        return;
    // Every new model (also a copy's) raises this object's events.
    m->OnClick = [this](exercises::TExerPicMatchModel*, const QString& text) { DoButtonClick(text); };
    // Both handlers capture this object by raw pointer, which is why the destructor takes them off
    // the model again.
    m->OnAttached = [this](exercises::TExerPicMatchModel*) { DoAttached(); };
}

base::TColor TDGObjPicMatcher::ButtonColor() const
{
    // The button settings live only in the model. Without one, the getters here answer 0 or false
    // and the setters drop the value.
    const exercises::TExerPicMatchModel* m = PicMatch();
    return m ? m->ButtonColor() : 0;
}

void TDGObjPicMatcher::SetButtonColor(base::TColor value)
{
    if (exercises::TExerPicMatchModel* m = PicMatch())
        m->SetButtonColor(value);
}

base::TColor TDGObjPicMatcher::ButtonOutline() const
{
    const exercises::TExerPicMatchModel* m = PicMatch();
    return m ? m->ButtonOutline() : 0;
}

void TDGObjPicMatcher::SetButtonOutline(base::TColor value)
{
    if (exercises::TExerPicMatchModel* m = PicMatch())
        m->SetButtonOutline(value);
}

bool TDGObjPicMatcher::ShowText() const
{
    const exercises::TExerPicMatchModel* m = PicMatch();
    return m && m->ShowText();
}

void TDGObjPicMatcher::SetShowText(bool value)
{
    if (exercises::TExerPicMatchModel* m = PicMatch())
        m->SetShowText(value);
}

void TDGObjPicMatcher::SetWrongBitmap(const base::TDEXImage* image)
{
    exercises::TExerPicMatchModel* m = PicMatch();
    if (!m)
        return;
    // The image is passed by raw pointer and not owned, so it must stay alive for as long as the
    // model or a button refers to it. The loop reaches just the buttons present at this moment.
    m->WrongBitmap = image;
    for (int i = 0; i < m->ButtonCount(); ++i)
        m->GetButton(i)->WrongBitmap = image;
}

QString TDGObjPicMatcher::GetPropsText() const
{
    QString text = TDGObjCustomComplex::GetPropsText() + picture_exercise::PropsText(*this);
    text += QStringLiteral("ButtonColor:") + DGColorToStr(ButtonColor()) + QLatin1Char('\r');
    text += QStringLiteral("ButtonOutline:") + DGColorToStr(ButtonOutline()) + QLatin1Char('\r');
    text += QStringLiteral("ShowText:") + DGBoolToStr(ShowText()) + QLatin1Char('\r');
    return text;
}

void TDGObjPicMatcher::SetPropText(const QString& key, const QString& value)
{
    // The shared keys are tried first, then the matcher's own, and what neither knows goes to the
    // base.
    if (picture_exercise::SetPropText(*this, key, value))
        return;
    if (key == QLatin1StringView("ButtonColor"))
        SetButtonColor(DGStrToColor(value));
    else if (key == QLatin1StringView("ButtonOutline"))
        SetButtonOutline(DGStrToColor(value));
    else if (key == QLatin1StringView("ShowText"))
        SetShowText(DGStrToBool(value));
    else
        TDGObjCustomComplex::SetPropText(key, value);
}

void TDGObjPicMatcher::CopyFrom(const TDGObjBase& source)
{
    // The base's copy makes the copy's own model, whose events ModelCreated hooks to the copy.
    TDGObjCustomComplex::CopyFrom(source);
    FStyle = kPicMatcherKindCode;
    FID = -1;
    FDib = nullptr;
    // The last clicked text and a parked block belong to what this object was doing before;
    // neither applies to the copied content.
    FClickText.clear();
    FPendingData.reset();
    const auto* matcher = dynamic_cast<const TDGObjPicMatcher*>(&source);
    // A source of another kind, or a missing model on either side, ends the copy with what the
    // base has done.
    if (!matcher || !Model() || !matcher->Model())
        return;
    // Held until the last setting is in, so that updates are not enabled while the settings are
    // only half copied.
    SetEnableUpdate(false);
    SetCheckMode(matcher->CheckMode());
    SetAnswerColor(matcher->AnswerColor());
    SetNormalColor(matcher->NormalColor());
    SetWrongColor(matcher->WrongColor());
    SetDrawDots(matcher->DrawDots());
    SetDotColor(matcher->DotColor());
    SetHighlightColor(matcher->HighlightColor());
    SetConnectLineColor(matcher->ConnectLineColor());
    SetAutoShuffle(matcher->AutoShuffle());
    SetButtonColor(matcher->ButtonColor());
    SetButtonOutline(matcher->ButtonOutline());
    SetShowText(matcher->ShowText());
    SetEnableUpdate(true);
}

bool TDGObjPicMatcher::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjCustomComplex::ReadFromStream(reader, version);
    // Set even when the read failed, so the kind code stays right whatever the base took from the
    // record.
    FStyle = kPicMatcherKindCode;
    return ok;
}

void TDGObjPicMatcher::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcShowText: SetShowText(number != 0); return;
    case pcButtonColor: SetButtonColor(base::TColor(picture_exercise::ScriptInt(number))); return;
    case pcButtonOutline: SetButtonOutline(base::TColor(picture_exercise::ScriptInt(number))); return;
    // Read-only: the write is dropped here, before the shared helper or the base could see the
    // code.
    case pcClickedText: return;
    default: break;
    }
    if (!picture_exercise::SetValue(*this, code, number, text))
        TDGObjCustomComplex::SetValue(code, number, text, object);
}

int TDGObjPicMatcher::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcShowText: number = ShowText() ? 1 : 0; break;
    case pcButtonColor: number = ButtonColor(); break;
    case pcButtonOutline: number = ButtonOutline(); break;
    case pcClickedText:
        number = 0;
        text = FClickText;
        object = nullptr;
        return kValueText;
    default:
        // Any non-zero result means the helper knew the code and has filled number and text; only
        // the object output remains to be cleared.
        if (const int kind = picture_exercise::GetValue(*this, code, number, text)) {
            object = nullptr;
            return kind;
        }
        return TDGObjCustomComplex::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjPicMatcher::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjCustomComplex::GetPropsToList(list);
    picture_exercise::AddPropertyNames(list);
    for (int code : {pcButtonColor, pcButtonOutline, pcShowText, pcClickedText})
        AddPropertyName(list, code);
}

void TDGObjPicMatcher::BeforePlay()
{
    TDGObjCustomComplex::BeforePlay();
    // Taken from the scene at each start of play; without a scene the image is cleared.
    SetWrongBitmap(FParent ? FParent->BitmapWrong : nullptr);
}

void TDGObjPicMatcher::ClearMacros()
{
    TDGObjCustomComplex::ClearMacros();
    // This gives up only the object's share. A handler that is running holds its own, so its macro
    // list lives until the run has ended.
    macroButtonClick.reset();
    macroButtonAttached.reset();
}

// The 2 stands for the clicked and attached macros and must grow with the cases in the methods
// below.
int TDGObjPicMatcher::GetCustomMacroCount() const { return TDGObjCustomComplex::GetCustomMacroCount() + 2; }

TMacroList* TDGObjPicMatcher::GetCustomMacroIndex(int number) const
{
    // The pointer stays owned by this object and is null while no macro is set.
    switch (number) {
    case kOnButtonClicked: return macroButtonClick.get();
    case kOnButtonAttached: return macroButtonAttached.get();
    default: return TDGObjCustomComplex::GetCustomMacroIndex(number);
    }
}

QString TDGObjPicMatcher::GetCustomMacroName(int number) const
{
    switch (number) {
    case kOnButtonClicked: return QStringLiteral("OnButtonClicked");
    case kOnButtonAttached: return QStringLiteral("OnButtonAttached");
    default: return TDGObjCustomComplex::GetCustomMacroName(number);
    }
}

QString TDGObjPicMatcher::GetCustomMacroPrototype(int number) const
{
    switch (number) {
    case kOnButtonClicked: return QStringLiteral("OnButtonClicked ($Text)");
    case kOnButtonAttached: return QStringLiteral("OnButtonAttached");
    default: return TDGObjCustomComplex::GetCustomMacroPrototype(number);
    }
}

bool TDGObjPicMatcher::SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro)
{
    switch (number) {
    // Ownership moves out of the caller's pointer, which is null afterwards. Passing a null macro
    // removes the handler and also returns true. For numbers left to the base the pointer is
    // handed on unmoved.
    case kOnButtonClicked: macroButtonClick = std::shared_ptr<TMacroList>(std::move(macro)); return true;
    case kOnButtonAttached: macroButtonAttached = std::shared_ptr<TMacroList>(std::move(macro)); return true;
    default: return TDGObjCustomComplex::SetCustomMacro(number, macro);
    }
}

void TDGObjPicMatcher::DoButtonClick(QString text)
{
    // Stored before the macro runs, so a macro that reads the clicked text property gets this
    // click and not the one before. The parameter is a copy, so it stays the same even if a
    // handler replaces the content.
    FClickText = text;
    // The run holds the macro: it may replace this object's macros. A deletion it asks for is
    // queued by the scene, so this object lives on until the handlers have returned.
    if (const std::shared_ptr<TMacroList> held = macroButtonClick; held && FParent) {
        // A macro whose compiled form is missing or of another type is skipped; the host callback
        // below still runs.
        if (auto* list = dynamic_cast<TMacroItemList*>(held->Compiled())) {
            TVariableList variables;
            // The name must match the one shown in the prototype, "OnButtonClicked ($Text)", as
            // macros refer to it by that name.
            variables.AddVar(QStringLiteral("$Text"), vkText, text, 0, 0);
            // The run takes the limits of the current script host when it is of this type, and
            // default limits otherwise.
            const auto* host = dynamic_cast<const TScriptHostImpl*>(CurrentScriptHost());
            ExecuteCustom(*FParent, this, *list, variables, host ? host->Limits : TRunLimits{});
        }
    }
    if (FOnClick)
        FOnClick(*this, text);
}

void TDGObjPicMatcher::DoAttached()
{
    // The local share keeps the macro list alive through the run, even if the run replaces or
    // clears this object's macros.
    if (const std::shared_ptr<TMacroList> held = macroButtonAttached; held && FParent)
        FParent->RunMacro(this, kAttachEventCode, held.get());
    if (FOnAttached)
        FOnAttached(*this);
}

void TDGObjPicMatcher::RefreshContent()
{
    TDGObjCustomComplex::RefreshContent();
    // The order of the test matters: Designing() is asked only when there is a scene. During play
    // the placeholder is not drawn.
    if (!FParent || FParent->Designing())
        DrawPlaceholder(QStringLiteral("PicMatcher Exercise"));
}

bool TDGObjPicMatcher::ModelMouseDown(float x, float y)
{
    exercises::TExerPicMatchModel* m = PicMatch();
    if (!m)
        return false;
    const bool taken = m->PressAt(x, y);
    // A press the model declines leaves the flag as it was.
    if (taken)
        FLeftDown = false;
    return taken;
}

bool TDGObjPicMatcher::ModelMouseMove(float x, float y)
{
    exercises::TExerPicMatchModel* m = PicMatch();
    if (!m)
        return false;
    const int cursor = m->MoveTo(x, y);
    // The model is told of every move, and its cursor code decides the answer: 1, 2 and 4 give
    // true, while 0 or 3 gives false.
    return cursor == 1 || cursor == 2 || cursor == 4;
}

void TDGObjPicMatcher::ModelMouseUp(float x, float y)
{
    exercises::TExerPicMatchModel* m = PicMatch();
    if (!m)
        return;
    // The release raises the click and attach events; the model still walks its buttons
    // after them, so data they load is taken only once it has returned.
    FInModelRelease = true;
    m->ReleaseAt(x, y);
    FInModelRelease = false;
    if (FPendingData) {
        // The block is moved to a local and the member emptied before loading, so anything the
        // load sets off finds no parked block. The flag is already false, so SetDataBuffer loads
        // now instead of parking again. If handlers set data twice during one release, only the
        // last block arrives here.
        const QByteArray block = std::move(*FPendingData);
        FPendingData.reset();
        SetDataBuffer(block);
    }
}

QByteArray TDGObjPicMatcher::GetDataBuffer() const
{
    const exercises::TExerPicMatchModel* m = PicMatch();
    return m ? m->GetPicMatchBuffer(100) : QByteArray();
}

bool TDGObjPicMatcher::SetDataBuffer(QByteArrayView block)
{
    exercises::TExerPicMatchModel* m = PicMatch();
    if (!m)
        return false;
    if (FInModelRelease) {
        // The view does not own its bytes, so they are copied to outlast the caller's buffer. True
        // means accepted, not yet parsed, and until the release ends GetDataBuffer still gives the
        // old content.
        FPendingData = block.toByteArray();
        return true;
    }
    const bool ok = m->SetPicMatchBuffer(block);
    // The refresh follows a refused block as well, so the display matches whatever the model holds
    // after the attempt.
    Refresh();
    RefreshIfInitialized();
    return ok;
}

bool TDGObjPicMatcher::SaveToFile(const QString& fileName) const
{
    // Without a model the block is empty, so the call returns false and writes no file.
    return picture_exercise::SaveBlockToFile(GetDataBuffer(), fileName);
}

bool TDGObjPicMatcher::LoadFromFile(const QString& fileName)
{
    return picture_exercise::LoadBlockFile(*this, fileName);
}

KindInfo PicMatcherKindInfo() { return RecordKindInfo<TDGObjPicMatcher>(kPicMatcherKindCode); }

} // namespace lumora::scene
