#pragma once
// TDGObjExerQA, object kind 50 of a scene: the multiple-choice exercise (a numbered series of
// questions, each with answers of which the learner taps one) on the question-answer model.
// Everything the exercise objects share (model, content image, fonts, turn and skew, linked
// scroll bar, panning and swipe, Status, ResultMark, the custom event "OnChanged") is the
// exercise object base's.
//
// Stored form: the base's object record and property lines, then, each "Key:value" ended by CR:
//   Text         the data text, its line breaks written as the character 27 (a lone CR or LF
//                is written as a CR LF first, so a text from a script with bare breaks keeps
//                its lines); loaded once the whole record is read
//   Indent, NumWidth, StartNumber   integers (0 for text that is no number)
//   UseFmtText, ShowNumber          Booleans
//   NumberColor, LineColor          colours
// Data text: fields ended by "\": the question, the 1-based number of its right answer, its
// answers one a line; text after the last "\" is ignored.
//
// The learner answers by tapping; the wheel scrolls by 12, Page Up / Page Down by the
// object's height, Up / Down by 8, Home and End to the ends (no Shift, Ctrl or Command held).
// The host events (OnTopChange, OnMeasureItem, OnDrawItem) serve a program that embeds the
// object; no scene macro is attached to them.
//
// Main thread only. Nothing throws.

#include "exercises/qa_exercise.h"
#include "scene/core/kind_registry.h"
#include "scene/interactive/exercise_object.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace lumora::scene {

inline constexpr int kExerQAKindCode = 50;

// The data text as the value of one property line: every line break (CR LF, a lone CR, a lone
// LF) becomes the character 27, and a NUL, which would end the stored property text, is left
// out. The question-answer, checker and multiple checker objects store their data texts this
// way.
QString ExerciseDataTextToLine(const QString& text);
// A stored line back to the data text: every character 27 becomes CR LF.
QString ExerciseLineToDataText(const QString& value);

class TDGObjExerQA : public TDGObjExercise {
public:
    TDGObjExerQA();
    ~TDGObjExerQA() override;

    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void BeforePlay() override;
    void VScroll(int delta) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseWheel(int delta, float x, float y) override;
    bool KeyDown(int key, int shift) override;
    void UpdateScrollbar() override;
    void RefreshContent() override;

    exercises::TQAExerciseModel& QA() const;
    void SetDataText(const QString& text);
    const QString& OrgText() const { return FOrgText; }
    exercises::TQAQuestionItem* AddItem(const QString& question, const QStringList& answers, int right);
    exercises::TQAQuestionItem* GetItem(int index) const;
    int Count() const;
    bool Choosen() const;

    // Host events; writing a measuring or drawing event binds the model's to the object.
    TNotifyEvent OnTopChange;
    using TMeasureItem = std::function<float(TDGObjExerQA& sender, const QString& text, float width)>;
    using TDrawItem = std::function<void(TDGObjExerQA& sender, base::TDibCanvas& canvas, int index,
                                         const QRectF& rect, const QString& text)>;
    void SetOnMeasureItem(TMeasureItem event);
    void SetOnDrawItem(TDrawItem event);
    const TMeasureItem& OnMeasureItem() const { return FOnMeasureItem; }
    const TDrawItem& OnDrawItem() const { return FOnDrawItem; }

    QString FOrgText;

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    // Hooks the model's top change and host events to the object; automatic columns off.
    void ModelCreated() override;

private:
    void TakeSceneImages();

    TMeasureItem FOnMeasureItem;
    TDrawItem FOnDrawItem;
};

// The registry entry of kind 50.
KindInfo ExerQAKindInfo();

} // namespace lumora::scene
