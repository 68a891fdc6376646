#pragma once
// TDGObjQuestioner, object kind 55 of a scene: the questioner exercise. A picture with question
// buttons; a click on a question lets the learner type its answer, and the answers are checked
// against the stored ones. The questioner model (exercises::TExerQuestionerModel) holds the
// questions, the picture, the buttons and the checking; its data is the questioner's data
// block ("RTQQE"), which reaches the object through the exercise holder, the script property
// "Data" (a data handle of the scene) or a file. Everything else is the composite exercise
// object's (exercise_complex.h).
//
// A click on a question keeps its item index (QuestionIndex, counted from 1) and raises the
// custom event 2 "OnQuestion($Index, $Question, $CurAnswer, $QuesSoundID, $Picture)", then the
// host's OnQuestionClick with the question, looked up again by its index after the macro: a
// macro that loads new data leaves the host the new question of that index, or no call.
// A copy is a questioner (kind 55) whose questions raise the copy's own events.
//
// Stored form: the composite exercise object's record; this kind adds these property text
// lines after its lines, each "Key:value" ended by CR:
//   "CheckMode:"  decimal (0 when no integer)   "HighColor:", "ConnectColor:"  colours
//   "AutoShuffle:" "1"/"0"
// The question index and the exercise data are not part of the record.
// Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/interactive/exercise_complex.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace lumora::base {
class TDEXImage;
}

namespace lumora::exercises {
class TExerQuestionerModel;
struct TExerQuestionItem;
}

namespace lumora::scene {

inline constexpr int kQuestionerKindCode = 55;

class TDGObjQuestioner : public TDGObjCustomComplex {
public:
    using TQuestionClickEvent = std::function<void(TDGObjQuestioner& sender, exercises::TExerQuestionItem& question)>;

    TDGObjQuestioner();
    ~TDGObjQuestioner() override;

    exercises::TExerQuestionerModel* Questioner() const;

    // ---- overrides ----
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    // The record's object keeps this kind's code.
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void BeforePlay() override;
    void ClearMacros() override;
    int GetCustomMacroCount() const override;
    TMacroList* GetCustomMacroIndex(int number) const override;
    QString GetCustomMacroName(int number) const override;
    QString GetCustomMacroPrototype(int number) const override;
    bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro) override;
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    // Also the caption "Questioner Exercise" without a scene or while designing.
    void RefreshContent() override;
    bool ModelMouseDown(float x, float y) override;
    // True when the model answers 1, 2, 3 or 4.
    bool ModelMouseMove(float x, float y) override;
    void ModelMouseUp(float x, float y) override;
    bool SaveToFile(const QString& fileName) const override;
    bool LoadFromFile(const QString& fileName) override;
    // The questioner's data block; empty without a model.
    QByteArray GetDataBuffer() const override;
    bool SetDataBuffer(QByteArrayView block) override;

    // ---- properties ----
    void SetQuestionDib(const QImage& picture);
    // Given to the question buttons (not owned).
    void SetWrongBitmap(const base::TDEXImage* image);
    // The question QuestionIndex names (null when there is none).
    exercises::TExerQuestionItem* CurrentQuestion() const;
    QString Question() const;
    QString CurrentAnswer() const;
    void SetCurrentAnswer(const QString& value);
    int QuestionIndex() const { return FQuesIndex; }
    void SetQuestionIndex(int value) { FQuesIndex = value; }
    const TQuestionClickEvent& OnQuestionClick() const { return FOnClick; }
    // Only stores the host's handler: the model stays connected to this object.
    void SetOnQuestionClick(TQuestionClickEvent handler) { FOnClick = std::move(handler); }

    // ---- fields ----
    int FQuesIndex = 0;
    TQuestionClickEvent FOnClick;

protected:
    void ModelCreated() override;
    void DoQuestionClick(exercises::TExerQuestionItem& question);

    std::shared_ptr<TMacroList> macroOnQuesClick;

private:
    const base::TDEXImage* FWrongBitmap = nullptr;
};

// The registry entry of kind 55.
KindInfo QuestionerKindInfo();

} // namespace lumora::scene
