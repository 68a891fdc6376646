#pragma once
// The controls of the picture exercises built on the composite control: the picture matcher
// (kind 10: buttons dragged onto regions) and the questioner (kind 9: picture buttons that
// open a typed-answer question in the answer panel).
//
// Answer panel: a left column with the question's picture (shown only with one; as wide as
// the picture, at least 100 and at most a third of the panel), a bottom bar with OK and
// Cancel, the question in bold above and the answer edit below. OK stores the typed answer
// in the question; Cancel keeps the previous one. Outside doing the panel opens read-only and
// OK acts as Cancel: the marks shown after checking stay true to the answers until Redo.
//
// Main thread only; nothing throws.
#include "exercises/complex_control.h"
#include "exercises/picture_matcher.h"
#include "exercises/questioner.h"

namespace lumora::ui {
class TImage;
class TLayout;
class TRectangle;
} // namespace lumora::ui

namespace lumora::controls {
class TFxLabel;
class TMultilineDibEdit;
} // namespace lumora::controls

namespace lumora::exercises {

class TExerPicMatcher : public TExerciseCustomComplex {
public:
    explicit TExerPicMatcher(ui::TComponent* owner = nullptr);

    TExerPicMatchModel& PicMatch() const { return static_cast<TExerPicMatchModel&>(*Model()); }
    std::function<void(ui::TObject* sender, const QString& text)> OnClick;
    ui::TNotifyEvent OnAttached;

    bool SetDataBuffer(QByteArrayView block) override;
    QByteArray GetDataBuffer(int quality = 100) const override { return PicMatch().GetPicMatchBuffer(quality); }
    bool SaveToFile(const QString& fileName) const override { return SaveBlockFile(fileName, GetDataBuffer(100)); }

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    bool ModelMouseDown(float x, float y) override { return PicMatch().PressAt(x, y); }
    int ModelMouseMove(float x, float y) override { return PicMatch().MoveTo(x, y); }
    void ModelMouseUp(float x, float y) override { PicMatch().ReleaseAt(x, y); }
};

class TExerciseAnswer : public ui::TControl {
public:
    explicit TExerciseAnswer(ui::TComponent* owner = nullptr);

    void ShowQuestion(TExerQuestionItem* question, const base::TCanvasFont& font, base::TColor textColor,
                      bool useDibFont, bool readOnly);
    TExerQuestionItem* Question() const { return FQuestion; }
    // Stores the typed answer (not when read-only) and hides the panel.
    void OK();
    // Hides the panel, the question's answer unchanged.
    void Cancel();
    ui::TNotifyEvent OnClose;

    ui::TLayout* LeftLayout() const { return FLeftLayout; }
    ui::TImage* Image() const { return FImage; }
    ui::TRectangle* OKButton() const { return FOK; }
    ui::TRectangle* CancelButton() const { return FCancel; }
    controls::TFxLabel* QuestionLabel() const { return FQuestionLabel; }
    controls::TMultilineDibEdit* AnswerEdit() const { return FAnswer; }

    void Paint(QPainter& canvas) override;
    void Resize() override;

private:
    void Arrange();
    void Close();

    TExerQuestionItem* FQuestion = nullptr;
    bool FReadOnly = false;
    ui::TLayout* FLeftLayout = nullptr;
    ui::TImage* FImage = nullptr;
    ui::TLayout* FBottomLayout = nullptr;
    ui::TRectangle* FOK = nullptr;
    ui::TRectangle* FCancel = nullptr;
    controls::TFxLabel* FQuesTitle = nullptr;
    controls::TFxLabel* FQuestionLabel = nullptr;
    controls::TFxLabel* FAnsTitle = nullptr;
    controls::TMultilineDibEdit* FAnswer = nullptr;
};

class TExerciseQuestioner : public TExerciseCustomComplex {
public:
    explicit TExerciseQuestioner(ui::TComponent* owner = nullptr);

    TExerQuestionerModel& Questioner() const { return static_cast<TExerQuestionerModel&>(*Model()); }
    TExerciseAnswer* AnswerPanel() const { return FPanel; }
    // When set, a tapped question goes here and no panel opens.
    std::function<void(ui::TObject* sender, TExerQuestionItem* question)> OnQuestionClick;

    bool SetDataBuffer(QByteArrayView block) override;
    QByteArray GetDataBuffer(int quality = 100) const override { return Questioner().GetQuestionerBuffer(quality); }
    bool SaveToFile(const QString& fileName) const override { return SaveBlockFile(fileName, GetDataBuffer(100)); }
    void Paint(QPainter& canvas) override;
    void Resize() override;

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    bool ModelMouseDown(float x, float y) override;
    int ModelMouseMove(float x, float y) override { return Questioner().MoveAt(x, y); }
    void ModelMouseUp(float x, float y) override { Questioner().ReleaseAt(x, y); }

private:
    void QuestionClick(TExerQuestionItem* question);

    TExerciseAnswer* FPanel = nullptr;
};

} // namespace lumora::exercises
