/*
 * Puts the questioner model into a scene: presses, moves and releases go down to the model, and
 * its question clicks come back through OnClick, which runs the scene's macro first and the host's
 * handler second. FQuesIndex, written by a click or by a script, is the number from which Question
 * and CurrentAnswer are looked up. Property lines and script codes are offered to the helpers
 * shared with the picture matcher before the composite base sees them. A macro may replace the
 * questions while a click is being handled, so no question pointer is used across a macro run.
 */
#include "scene/interactive/questioner_object.h"

#include "exercises/questioner.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/core/value_text.h"
#include "scene/core/variable_list.h"
#include "scene/interactive/picture_matcher_object.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/script_host_impl.h"

namespace lumora::scene {

namespace {

// The number that the custom macro methods below compare with; other numbers go to the base, whose
// count is raised by one for this event.
constexpr int kOnQuestion = 2;

// The question of that item index, wherever it stands in the list; null when none has it.
exercises::TExerQuestionItem* QuestionOfIndex(exercises::TExerQuestionerModel& model, int itemIndex)
{
    // Compares ItemIndex, not the position, and skips null entries; if two questions share an
    // index, the first one is taken.
    exercises::TExerQuestionList& list = model.Questions();
    for (int i = 0; i < list.Count(); ++i)
        if (exercises::TExerQuestionItem* q = list.GetQuestion(i); q && q->ItemIndex == itemIndex)
            return q;
    return nullptr;
}

} // namespace

TDGObjQuestioner::TDGObjQuestioner()
{
    FID = -1;
    FDib = nullptr;
    FStyle = kQuestionerKindCode;
    // Called in this constructor because virtual calls from a base constructor would not reach
    // this class's CreateModel and ModelCreated.
    InitModel();
}

TDGObjQuestioner::~TDGObjQuestioner()
{
    // The model outlives this part of the object: its clicks must not reach it any more.
    if (exercises::TExerQuestionerModel* m = Questioner())
        m->OnClick = nullptr;
}

exercises::TExerQuestionerModel* TDGObjQuestioner::Questioner() const
{
    // A null model stays null through the cast, so callers test the result. The cast relies on
    // CreateModel making this very type.
    return static_cast<exercises::TExerQuestionerModel*>(Model());
}

std::unique_ptr<controls::TExerciseModel> TDGObjQuestioner::CreateModel()
{
    return std::make_unique<exercises::TExerQuestionerModel>(QRectF(0, 0, FWidth, FHeight));
}

void TDGObjQuestioner::ModelCreated()
{
    TDGObjCustomComplex::ModelCreated();
    // Every new model (also a copy's) raises this object's question clicks.
    if (exercises::TExerQuestionerModel* m = Questioner())
        m->OnClick = [this](exercises::TExerQuestionerModel*, exercises::TExerQuestionItem* q) {
            if (q)
                DoQuestionClick(*q);
        };
}

void TDGObjQuestioner::SetQuestionDib(const QImage& picture)
{
    if (exercises::TExerQuestionerModel* m = Questioner())
        m->SetQuestionDib(picture);
}

void TDGObjQuestioner::SetWrongBitmap(const base::TDEXImage* image)
{
    // Kept even when there is no model or no button yet, because SetDataBuffer gives it to the
    // buttons it creates. Only the pointer is stored, so the image must live as long as it is in
    // use here.
    FWrongBitmap = image;
    exercises::TExerQuestionerModel* m = Questioner();
    if (!m)
        return;
    for (int i = 0; i < m->ButtonCount(); ++i)
        m->GetButton(i)->WrongBitmap = image;
}

exercises::TExerQuestionItem* TDGObjQuestioner::CurrentQuestion() const
{
    exercises::TExerQuestionerModel* m = Questioner();
    // FQuesIndex counts from 1 and the list from 0: 3 asks for entry 2. Zero or a negative number
    // means that no question is current.
    if (!m || FQuesIndex <= 0)
        return nullptr;
    return m->Questions().GetQuestion(FQuesIndex - 1);
}

QString TDGObjQuestioner::Question() const
{
    const exercises::TExerQuestionItem* q = CurrentQuestion();
    // Without a current question a script reads an empty text.
    return q ? q->Question : QString();
}

QString TDGObjQuestioner::CurrentAnswer() const
{
    const exercises::TExerQuestionItem* q = CurrentQuestion();
    return q ? q->CurrentAnswer : QString();
}

void TDGObjQuestioner::SetCurrentAnswer(const QString& value)
{
    // The answer is written straight into the model's question; without a current question the
    // value is dropped.
    if (exercises::TExerQuestionItem* q = CurrentQuestion())
        q->CurrentAnswer = value;
}

QString TDGObjQuestioner::GetPropsText() const
{
    return TDGObjCustomComplex::GetPropsText() + picture_exercise::PropsText(*this);
}

void TDGObjQuestioner::SetPropText(const QString& key, const QString& value)
{
    // The helper returns false for a key it does not know, and only then does the base see it.
    if (!picture_exercise::SetPropText(*this, key, value))
        TDGObjCustomComplex::SetPropText(key, value);
}

void TDGObjQuestioner::CopyFrom(const TDGObjBase& source)
{
    // The composite base's copy would leave the kind of a complex exercise, whose reader does
    // not take the questioner's block, and a model whose clicks reach nobody: the copy is a
    // questioner of its own, its new model hooked by ModelCreated.
    TDGObjCustomComplex::CopyFrom(source);
    FStyle = kQuestionerKindCode;
    FID = -1;
    FDib = nullptr;
    // The copy starts without a current question, whatever the source had chosen.
    FQuesIndex = 0;
    const auto* questioner = dynamic_cast<const TDGObjQuestioner*>(&source);
    // A source of another kind has none of the settings below, so the copy keeps what the base
    // copy left.
    if (!questioner || !Model() || !questioner->Model())
        return;
    // Held off so that the nine setters do not each cause an update; it must be switched on again
    // after the last one.
    SetEnableUpdate(false);
    SetCheckMode(questioner->CheckMode());
    SetAnswerColor(questioner->AnswerColor());
    SetNormalColor(questioner->NormalColor());
    SetWrongColor(questioner->WrongColor());
    SetDrawDots(questioner->DrawDots());
    SetDotColor(questioner->DotColor());
    SetHighlightColor(questioner->HighlightColor());
    SetConnectLineColor(questioner->ConnectLineColor());
    SetAutoShuffle(questioner->AutoShuffle());
    SetEnableUpdate(true);
    FWrongBitmap = questioner->FWrongBitmap;
}

bool TDGObjQuestioner::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjCustomComplex::ReadFromStream(reader, version);
    // Set whether or not the read succeeded, so that a failed record also leaves an object of this
    // kind.
    FStyle = kQuestionerKindCode;
    return ok;
}

void TDGObjQuestioner::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    // Rounded with halves to even, so 2.5 gives 2 and 3.5 gives 4. The number is not checked
    // against the list here; CurrentQuestion deals with zero and negative ones.
    case pcItemIndex: FQuesIndex = picture_exercise::ScriptInt(number); return;
    case pcAnswer: SetCurrentAnswer(text); return;
    // The question's text can only be read; returning here keeps a write from reaching the base.
    case pcQuestion: return;
    default: break;
    }
    if (!picture_exercise::SetValue(*this, code, number, text))
        TDGObjCustomComplex::SetValue(code, number, text, object);
}

int TDGObjQuestioner::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcItemIndex: number = FQuesIndex; break;
    case pcAnswer:
    case pcQuestion:
        number = 0;
        text = code == pcAnswer ? CurrentAnswer() : Question();
        object = nullptr;
        return kValueText;
    default:
        // A kind of 0 means that the code is not a shared one, and the base answers instead. The
        // helper has no object parameter, so object is emptied here.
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

void TDGObjQuestioner::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjCustomComplex::GetPropsToList(list);
    picture_exercise::AddPropertyNames(list);
    for (int code : {pcItemIndex, pcAnswer, pcQuestion})
        AddPropertyName(list, code);
}

void TDGObjQuestioner::BeforePlay()
{
    TDGObjCustomComplex::BeforePlay();
    // The scene's mark replaces one that was set earlier; without a scene the buttons lose theirs.
    SetWrongBitmap(FParent ? FParent->BitmapWrong : nullptr);
}

void TDGObjQuestioner::ClearMacros()
{
    TDGObjCustomComplex::ClearMacros();
    // Gives up only this object's share: a macro that DoQuestionClick is running stays alive
    // through the pointer held there.
    macroOnQuesClick.reset();
}

int TDGObjQuestioner::GetCustomMacroCount() const { return TDGObjCustomComplex::GetCustomMacroCount() + 1; }

TMacroList* TDGObjQuestioner::GetCustomMacroIndex(int number) const
{
    return number == kOnQuestion ? macroOnQuesClick.get() : TDGObjCustomComplex::GetCustomMacroIndex(number);
}

QString TDGObjQuestioner::GetCustomMacroName(int number) const
{
    return number == kOnQuestion ? QStringLiteral("OnQuestion") : TDGObjCustomComplex::GetCustomMacroName(number);
}

QString TDGObjQuestioner::GetCustomMacroPrototype(int number) const
{
    return number == kOnQuestion ? QStringLiteral("OnQuestion($Index, $Question, $CurAnswer, $QuesSoundID, $Picture)")
                                 : TDGObjCustomComplex::GetCustomMacroPrototype(number);
}

bool TDGObjQuestioner::SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro)
{
    if (number != kOnQuestion)
        return TDGObjCustomComplex::SetCustomMacro(number, macro);
    // Ownership moves here and the caller's pointer is left empty. A null macro removes the
    // event's present one.
    macroOnQuesClick = std::shared_ptr<TMacroList>(std::move(macro));
    return true;
}

void TDGObjQuestioner::DoQuestionClick(exercises::TExerQuestionItem& question)
{
    // Copied before anything runs, because the macro may free the question and the index is needed
    // again afterwards.
    const int itemIndex = question.ItemIndex;
    FQuesIndex = itemIndex;
    // The local shared pointer keeps the macro alive while it runs, even if the script clears or
    // replaces this object's macros.
    if (const std::shared_ptr<TMacroList> held = macroOnQuesClick; held && FParent) {
        // A macro with no compiled item list is passed over; the host's handler below still gets
        // the click.
        if (auto* list = dynamic_cast<TMacroItemList*>(held->Compiled())) {
            TVariableList variables;
            variables.AddVar(QStringLiteral("$Index"), vkNumber, QString(), 0, itemIndex);
            variables.AddVar(QStringLiteral("$Question"), vkText, question.Question, 0, 0);
            variables.AddVar(QStringLiteral("$CurAnswer"), vkText, question.CurrentAnswer, 0, 0);
            variables.AddVar(QStringLiteral("$QuesSoundID"), vkNumber, QString(), 0, question.QuesSound);
            variables.AddVar(QStringLiteral("$Picture"), vkNumber, QString(), 0, 0);
            // The run limits come from the current script host if it is of this type; otherwise
            // the default limits apply.
            const auto* host = dynamic_cast<const TScriptHostImpl*>(CurrentScriptHost());
            ExecuteCustom(*FParent, this, *list, variables, host ? host->Limits : TRunLimits{});
        }
    }
    if (!FOnClick)
        return;
    // The macro may have loaded new data and freed the question it was given.
    exercises::TExerQuestionerModel* m = Questioner();
    // The question is looked up afresh by its index. If the new data has no question with that
    // index, the host's handler is not called.
    if (exercises::TExerQuestionItem* again = m ? QuestionOfIndex(*m, itemIndex) : nullptr)
        FOnClick(*this, *again);
}

void TDGObjQuestioner::RefreshContent()
{
    TDGObjCustomComplex::RefreshContent();
    if (!FParent || FParent->Designing())
        DrawPlaceholder(QStringLiteral("Questioner Exercise"));
}

bool TDGObjQuestioner::ModelMouseDown(float x, float y)
{
    exercises::TExerQuestionerModel* m = Questioner();
    if (!m)
        return false;
    const bool taken = m->PressAt(x, y);
    if (taken)
        FLeftDown = false;
    return taken;
}

bool TDGObjQuestioner::ModelMouseMove(float x, float y)
{
    exercises::TExerQuestionerModel* m = Questioner();
    if (!m)
        return false;
    const int cursor = m->MoveAt(x, y);
    // The answers 1 to 4 count as taken, 3 included, which the picture matcher leaves out; 0 or 5
    // gives false.
    return cursor >= 1 && cursor <= 4;
}

void TDGObjQuestioner::ModelMouseUp(float x, float y)
{
    if (exercises::TExerQuestionerModel* m = Questioner())
        m->ReleaseAt(x, y);
}

QByteArray TDGObjQuestioner::GetDataBuffer() const
{
    const exercises::TExerQuestionerModel* m = Questioner();
    // Without a model the block is empty, and SaveToFile then returns false.
    return m ? m->GetQuestionerBuffer(100) : QByteArray();
}

bool TDGObjQuestioner::SetDataBuffer(QByteArrayView block)
{
    exercises::TExerQuestionerModel* m = Questioner();
    if (!m)
        return false;
    // The result is kept and not returned at once, because the wrong mark and the two refreshes
    // below have to follow even when the block is refused.
    const bool ok = m->SetQuestionerBuffer(block);
    // The new buttons take the wrong mark the old ones had.
    SetWrongBitmap(FWrongBitmap);
    Refresh();
    RefreshIfInitialized();
    return ok;
}

bool TDGObjQuestioner::SaveToFile(const QString& fileName) const
{
    return picture_exercise::SaveBlockToFile(GetDataBuffer(), fileName);
}

bool TDGObjQuestioner::LoadFromFile(const QString& fileName)
{
    // False also when the object refuses the block, not only when the file cannot be read. A file
    // above 256 << 20 = 268,435,456 bytes counts as empty.
    return picture_exercise::LoadBlockFile(*this, fileName);
}

KindInfo QuestionerKindInfo() { return RecordKindInfo<TDGObjQuestioner>(kQuestionerKindCode); }

} // namespace lumora::scene
