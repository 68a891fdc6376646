#pragma once
// TDGObjExerHolder, object kind 56 of a scene: runs a series of exercises inside a scene. Each
// exercise is a scene exercise object of one of the ten holder kinds, made from a stored
// exercise record (exercises/exercise_record.h, the record the exercise holder control writes)
// and placed in the scene directly above the holder as its child, with the holder's position,
// size, font, colours and transform. The holder shows one exercise at a time, pages between
// them by index, passes Hint, Redo, Done and Answer to the shown one or to all of them, keeps
// the last mark, shows each record's request document in a document object of the scene (or,
// with MergeReq, renders it into a picture on the exercise) and can load its exercises from a
// memo field of a database object of the scene, one record per exercise.
//
// Holder kinds and the scene kinds they make: 1 filling 48, 2 question-answer 50, 3 checker 51,
// 4 arranger 49, 5 connector 53, 6 multiple checker 52 (kinds 1..6 carry text); 7 complex 47,
// 8 tracker 34, 9 questioner 55, 10 picture matcher 54 (binary blocks). Only kinds 2, 3, 5 and 6
// take a merged request picture; no other record has one rendered.
//
// The holder draws nothing and, in a playing scene, is never hit: what the learner sees are the
// exercise objects and the linked document and scroll-bar objects. Its settings reach only
// exercises added afterwards.
//
// The stored record is the base's; the kind adds these property-text lines after the base's,
// each ended by CR and kept as written (no clamping, no linking, no loading):
//   "Multiple:" "Document:" "UseTemplate:" "Template:" "AutoArrange:" "MinHeight:"
//   "MaxHeight:" "Scrollbar:" "Fontname:" "Size:" "Bold:" "Italic:" "FontColor:" "UseDibFont:"
//   "Angle:" "Skew:" "Orient:" "SkewDis:" "NormalColor:" "AnswerColor:" "WrongColor:"
//   "DotColor:" "LabelColor:" "TitleColor:" "ExplainColor:" "HighColor:" "LineColor:"
//   "AutoShuffle:" "Spacing:" "HFont:" "HFontsize:" "HFontBold:" "HeaderColor:"
//   "HTextColor:" "ODF:" "ODFField:" "RecNo:" "HelpText:" "MergeReq:"
// Booleans "1"/"0", integers decimal, floats two decimals, colours in the scene's colour form.
// A "RecNo" line loads nothing; a script setting Recno to another number loads that record.
//
// Lifetimes: the exercises belong to the scene; the holder keeps weak references to them, to
// its scroll bar, document and database objects, so an object a script deletes reads as none
// (an entry whose exercise is gone counts as having none). Before the holder queues an
// exercise for deletion (Clear, a replaced record, its own end) it unhooks every handler it
// gave it. The walks over all entries (AnswerAll, RedoAll, DoneAll) run over a snapshot: an
// "OnChanged" macro that clears or reloads the series meanwhile frees the entries only after
// the walk. Custom events: 1 "OnChanged", 2 "OnButonClicked" ($Text), 3 "OnButtonAttached",
// 4 "OnQuestion" ($Index, $Question, $CurAnswer, $QuesSoundID, $Picture), 5 "OnCreateFont"
// ($Name, $Size, $Color); hot tracking fires the user event "OnHotrack". Main thread only.
// Nothing throws.

#include "controls/exercise_model.h"
#include "exercises/exercise_record.h"
#include "exercises/sentence_list.h"
#include "scene/core/kind_caps.h"
#include "scene/core/kind_registry.h"
#include "scene/core/object_ref.h"
#include "scene/core/scene_object.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::editor {
class TDocumentView;
struct TCharFormatHelper;
}

namespace lumora::scene {

class TDGObjExercise;

inline constexpr int kExerHolderKindCode = 56;

// The scene kind code of a holder kind (1..10); 0 for any other value.
int HolderKindSceneCode(int holderKind);

// The packed request of an entry: a document data block, the request type (only 0 is shown)
// and whether the holder's template is loaded before it.
struct TRequestItemInfo {
    std::uint32_t riRequestSize = 0;
    std::uint8_t riRequestType = 0;
    bool riRequestTemplate = false;
    QByteArray riData; // the entry's own copy
};

// One entry of the series.
class TDGExerciseItem {
public:
    // The exercise while the scene still holds it; null once it is gone.
    TDGObjExercise* Exercise() const;
    void SetExercise(TDGObjBase* exercise) { FExercise = ObjRef(exercise); }
    void AddRequest(QByteArray data, std::uint8_t type, bool useTemplate);
    // The exercise's shown state (false without one); writing shows or hides it.
    bool Visible() const;
    void SetVisible(bool value);

    std::uint16_t Style = 0;
    float Mark = -1.0f;
    TRequestItemInfo Request;
    QString HelpText;
    QString UsageText;
    std::int32_t Data = 0;
    QByteArray SoundData;
    QString TextData;

private:
    ObjRef FExercise;
};

class TDGObjExerHolder : public TDGObjBase, public TExerciseHolderKind {
public:
    // The custom events.
    enum : int { kOnChanged = 1, kOnButtonClick = 2, kOnButtonAttached = 3, kOnQuestion = 4, kOnCreateFont = 5 };
    // Widest merged request picture.
    static constexpr int kMaxRequestWidth = 4096;

    TDGObjExerHolder();
    ~TDGObjExerHolder() override;

    // ---- overridden ----
    void SizeChanged() override;
    void SetEnabled(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void BeforePlay() override;
    void Draw(base::TDGDibContext&) override {}
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    bool MouseMove(float, float) override { return false; }
    bool MouseDown(TGestureInfo&, float, float) override { return false; }
    bool MouseUp(TGestureInfo&, float, float) override { return false; }
    void ClearMacros() override;
    int GetCustomMacroCount() const override { return 5; }
    TMacroList* GetCustomMacroIndex(int number) const override;
    QString GetCustomMacroName(int number) const override;
    QString GetCustomMacroPrototype(int number) const override;
    bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro) override;

    // ---- TExerciseHolderKind (the scripting layer's AddExerciseFromID) ----
    bool AddExerciseFromData(QByteArray bytes, const QString& title) override;

    // ---- the series ----
    // Creates the exercise of a holder kind over its data; null for a kind outside 1..10.
    // The picture goes to kinds 2, 3, 5 and 6 and is dropped by the others.
    TDGExerciseItem* AddExercise(int kind, QByteArrayView data, std::uint32_t style, std::unique_ptr<QImage> request);
    // From a stored (compressed) record; takes the bytes over (buffer is emptied). A record
    // that does not read adds nothing and removes nothing.
    TDGExerciseItem* AddExerciseEx(QByteArray& buffer, const QString& helpText);
    // From a data block of the scene's object manager (its bytes are copied).
    TDGExerciseItem* AddExerciseFromID(int handle, const QString& helpText);
    void LoadExerciseRecord(int recno);
    void AddExercisesFromRecords(const QString& text);
    QString ReadHelpTextField(int recno) const;

    void ShowExerise(int index);
    bool IsEmpty() const { return FExers.empty(); }
    void Clear();
    int Count() const { return int(FExers.size()); }
    TDGExerciseItem* Item(int index) const;
    TDGExerciseItem* CurrentItem() const { return FCurrentExer; }
    TDGObjExercise* CurrentExercise() const { return FCurrentExer ? FCurrentExer->Exercise() : nullptr; }
    int CurrentIndex() const { return FCurrentExerIndex; }

    bool ButtonsNeeded() const;
    bool CanAnswer() const;
    bool CanHint() const;
    bool CanDone() const;
    void Answer();
    void AnswerAll();
    bool Doing() const;
    float Done();
    // The mean mark of the editable exercises; 0 when there is none.
    float DoneAll();
    void HintMe();
    void Redo();
    void RedoAll();
    QString GetHelpText() const { return FCurrentExer ? FCurrentExer->HelpText : QString(); }
    float GetMark() const { return FCurrentExer ? FCurrentExer->Mark : 0.0f; }
    const controls::TSentenceList* GetSentences() const { return FSentences.get(); }
    // The sentence SetSoundPos last selected; null for none.
    const controls::TWaveSentence* CurrentSentence() const
    {
        return FSentences && FCurrSent >= 0 ? FSentences->Items(FCurrSent) : nullptr;
    }
    void SetSelText(const QString& text);
    QString GetSelText() const;
    void SetEnableTracking(bool value);
    void SetSoundPos(double position);
    // The current questioner's question (kind 9); -1 or empty text otherwise.
    int QuestionIndex() const;
    void SetQuestionIndex(int index);
    QString QuestionText() const;
    QString QuestionAnswer() const;
    void SetQuestionAnswer(const QString& answer);
    void SetHolderStatus(const QString& text);

    // ---- setters that link at once ----
    void SetScrollbarName(const QString& name);
    void SetRequestDocName(const QString& name);
    void SetODFName(const QString& name);
    void SetSkewDistance(double value);
    void SetMinDocHeight(int value);
    void SetMaxDocHeight(int value);
    void SetRecno(int value);

    // ---- request documents ----
    // The picture of a request (type 0 only) at the holder's width (at most kMaxRequestWidth);
    // null when the holder is narrower than 100 or there is nothing to render.
    std::unique_ptr<QImage> MakeRequestBitmap(const QByteArray& data, std::uint8_t type, bool useTemplate);
    void ShowRequest(const QByteArray* data);
    void ArrangeRequestDoc();

    TDGObjBase* LinkedScrollbar() const { return FScrollbar.Get(); }
    TDGObjBase* LinkedDocument() const { return FReqDoc.Get(); }
    TDGObjBase* LinkedODF() const { return FODF.Get(); }
    editor::TDocumentView* RequestView() const { return FDoc.get(); }

    // ---- fields ----
    bool FNeedLoading = false;
    float FAngle = 0;
    bool FSkew = false;
    std::uint8_t FSkewOrient = 0;
    float FSkewDistance = 0;
    bool FMultiple = false;
    float FMark = 0;
    float FMaxMark = 4.0f;
    float FResultMark = 0;
    bool FAutoShuffle = true;
    bool FMergeRequest = false;
    bool FUseTemplate = false;
    QString FTemplate;
    QString FReqDocName;
    bool FAutoArrange = false;
    std::int32_t FMinHeight = 40;
    std::int32_t FMaxHeight = 300;
    float FScalePara = 1.0f;
    bool FUseDibFont = false;
    QString FFontname = QStringLiteral("Arial");
    std::int32_t FFontSize = 12;
    bool FFontBold = false;
    bool FFontItalic = false;
    base::TColor FTextColor = 0;
    QString FScrollbarName;
    base::TColor FNormalColor = 0x945000;
    base::TColor FAnswerColor = 0x8000A6;
    base::TColor FWrongColor = 0x0000D0;
    base::TColor FLineColor = 0xFFCA24;
    base::TColor FHighlightColor = 0xF2D6B4;
    QString FHeaderFontName = QStringLiteral("Arial");
    float FHeaderFontSize = 14.0f;
    bool FHeaderFontBold = true;
    base::TColor FHeaderColor = 0xC0C0C0;
    base::TColor FHeaderTextColor = 0xFFFFFF;
    base::TColor FNumberColor = 0x963C00;
    base::TColor FRedColor = 0x162292;
    base::TColor FBlueColor = 0x9C5E22;
    base::TColor FDotColor = 0xBE8634;
    std::int32_t FSpace = 80;
    bool FEnalbeTracking = true;
    QString FODFName;
    QString FFieldname;
    QString FHelpname;
    std::int32_t FRecno = 0;

private:
    using TEntries = std::vector<std::shared_ptr<TDGExerciseItem>>;

    void ResetRuntime();
    // The kind's own settings (the last step of the set-up); false when the object is not of
    // the class the kind needs.
    bool SetupKind(int kind, TDGObjExercise& exercise, std::uint32_t style, std::unique_ptr<QImage>& request);
    void LoadKindData(int kind, TDGObjExercise& exercise, QByteArrayView data);
    // What a kind needs right after it was made, and once its model updates again.
    void PrepareKind(int kind, TDGObjExercise& exercise);
    void FinishKind(int kind, TDGObjExercise& exercise, std::uint32_t style);
    void SetupExercise(int kind, TDGObjExercise& exercise, std::uint32_t style, std::unique_ptr<QImage>& request);
    // Takes every handler the holder gave the exercise back.
    void Unhook(TDGObjExercise& exercise);
    void UnhookKind(TDGObjExercise& exercise);
    // Unhooks and queues every held exercise for deletion and empties the list.
    void RemoveAll();
    void LinkScrollbar();
    void LinkRequestDoc();
    void LinkODF();
    void PointScrollbarAt(TDGObjBase* exercise);
    bool InLiveScene() const;
    void ReplaceSentences();
    TEntries Snapshot() const { return FExers; }
    editor::TDocumentView& RequestViewMade();
    void LoadTemplateInto(editor::TDocumentView& view) const;

    // Handlers given to the exercises.
    void ExerciseChanged();
    void ExerciseHottrack(const QString& text);
    void ButtonClicked(const QString& text);
    void ButtonAttached();
    void QuestionClicked(std::int32_t index, const QString& question, const QString& answer, std::int32_t sound);
    void CreateFont(editor::TCharFormatHelper& format);
    void RunPlain(const std::shared_ptr<TMacroList>& macro);
    bool HasFontEvent() const { return macroCreateFont != nullptr; }

    TEntries FExers;
    TDGExerciseItem* FCurrentExer = nullptr;
    std::int32_t FCurrentExerIndex = -1;
    ObjRef FReqDoc;
    ObjRef FScrollbar;
    ObjRef FODF;
    std::unique_ptr<editor::TDocumentView> FDoc;
    std::unique_ptr<controls::TSentenceList> FSentences;
    // The sentence last selected by SetSoundPos, as its index in FSentences (-1 none).
    int FCurrSent = -1;
    int FNameCounter = 0;
    std::shared_ptr<TMacroList> macroChanged, macroButtonClick, macroButtonAttached, macroOnQuesClick, macroCreateFont;
};

// The registry entry of kind 56.
KindInfo ExerHolderKindInfo();

} // namespace lumora::scene
