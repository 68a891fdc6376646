#pragma once
// The multiple-choice exercise: a list of questions, each with a text, an optional picture and
// several answers of which one is correct. The learner taps one answer per question; Done
// marks the wrong choices and scores.
//
// Data text: fields ended by "\" go round in threes: the question text; the 1-based number of
// the correct answer (decimal; no number, or one outside 1..65535, counts as 0, which no
// choice matches); the answers, one a line (CR, LF or CR LF; empty lines dropped). Text after
// the last "\" is ignored; leading and trailing line breaks are cut from the question and the
// answer block.
//
// Scoring: a question is right only when an answer was chosen and it is the correct one (an
// unchosen question never scores, whatever its correct number); the mark is (right - hints)
// / questions, 0 without questions. Hint and Answer choose only a correct number that names
// an answer; a question whose number does not stays unchosen and costs no hint.
//
// Layout: questions one below the other at x = Indent; answers in two columns when AutoColumns
// is on, no measuring handler is set and every answer is narrower than half the width less 20.
// Every wrap width derived from the control's width is at least 1 unit. Coordinates are
// content coordinates; the scroll origin is subtracted when drawing and added to taps.
// Main thread only; nothing throws.
#include "controls/exercise_control.h"
#include "controls/exercise_model.h"
#include "platform/core/timer.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::exercises {

struct TQAAnswerItem {
    QString Content;
    float Width = 0;
    float TextHeight = 0;
    QRectF Region;      // the answer text
    QRectF CheckRegion; // its choice mark
};

class TQAExerciseModel;

struct TQAQuestionItem {
    float Height = 0;
    bool Hinted = false;
    QImage Picture;
    bool Selected = false;
    QString Question;
    std::vector<TQAAnswerItem> Answers;
    int Correct = 0;       // 1-based; 0 names no answer
    int CurrentSelect = -1; // 0-based; -1 for none
    QRectF Region;
    bool IsWrong = false;
    int ItemIndex = 0;
    // The question as last drawn (device pixels) and what it was drawn from: it is drawn
    // again only when the question, its state or the width changed.
    struct TDrawnState {
        std::uint64_t Look = 0; // the model's look count (settings and font)
        float Width = 0;
        float Height = 0;
        float Scale = 0;
        int Number = 0;
        base::TColor TextColor = 0;
        int Select = -1;
        bool Wrong = false;
        bool Selected = false;
        bool Numbered = false;
        bool operator==(const TDrawnState&) const = default;
    };
    QImage Cache;
    TDrawnState CacheState;

    bool CorrectIsValid() const { return Correct >= 1 && Correct <= int(Answers.size()); }
    bool IsRight() const { return CurrentSelect >= 0 && Correct == CurrentSelect + 1; }
};

// One parsed question of a data text (for tests and the exercise holder).
struct TQAParsedQuestion {
    QString Question;
    QStringList Answers;
    int Correct = 0;
    bool operator==(const TQAParsedQuestion&) const = default;
};
std::vector<TQAParsedQuestion> ParseQADataText(const QString& text);

class TQAExerciseModel : public controls::TExerciseModel {
public:
    explicit TQAExerciseModel(const QRectF& region);

    bool AutoColumns = true;
    base::TColor NumberColor = 0x02963C;
    base::TColor LineColor = 0x909090;
    int StartNumber = 1;
    float NumberWidth = 25;
    float Indent = 50;
    bool UseFormatText = true;
    bool AlwaysShowNumber = false;
    // The choice marks (frames: not chosen, chosen, chosen and wrong); plain squares without.
    const base::TDEXImage* CheckBitmap = nullptr;
    // Set by the first tap on an answer.
    bool Choosen() const { return FChoosen; }
    std::function<float(TQAExerciseModel*, const QString& text, float width)> OnMeasureItem;
    // Draws one text (a question's or an answer's, index: its question) into rect, in view
    // coordinates; replaces the default text drawing when set.
    std::function<void(TQAExerciseModel*, base::TDibCanvas& canvas, int index, const QRectF& rect,
                       const QString& text)>
        OnDrawItem;
    // The first question in view (GetItemsInView) changed by scrolling.
    std::function<void(TQAExerciseModel*)> OnTopChange;
    void DoOriginChanged() override;

    void SetDataText(const QString& text);
    TQAQuestionItem* AddItem(const QString& question, const QStringList& answers, int correct);
    TQAQuestionItem* GetItem(int index);
    int Count() const { return int(FItems.size()); }
    int CurrentQuestion() const { return FCurrent; }
    void Clear();
    // A tap at a point of the view (local units); only while doing.
    bool MouseDown(float x, float y);
    void ChangeOrigin(float delta);
    // The questions holding the points half-way across, 16 below the top and 16 above the
    // bottom of the view; -1 where none does.
    void GetItemsInView(int& first, int& last) const;
    // Puts the question's top at the top of the view (ignored out of range).
    void ScrollToQuestion(int index);
    void SetSelectRange(int first, int last);

    void Hint() override;
    void ReDo() override;
    float Done() override;
    void Answer() override;
    bool CanDone() const override;
    int GetExerciseHeight() const override;
    int GetExerciseWidth() const override { return int(Width()); }
    void UpdateControl() override;
    void DrawControl(base::TDibCanvas& canvas) override;
    void RequestChanged() override { UpdateControl(); }
    void ApplyFont() override;
    // Also drops the questions' pictures (drawn again as they show).
    void ClearCaches() override;
    // A setting that changes how questions look was changed: every question is drawn again.
    void LookChanged() { ++FLookCount; }

private:
    float LayoutQuestion(TQAQuestionItem& q, float top);
    float Measure(const QString& text, float width);
    void DrawItemText(base::TDibCanvas& canvas, int index, const QRectF& rect, const QString& text);
    // One question with its top at y = top of the canvas.
    void DrawQuestion(base::TDibCanvas& canvas, const TQAQuestionItem& q, int index, float top, bool numbered);
    // The question's cached picture, drawn again when what it shows changed.
    const QImage& CachedQuestion(TQAQuestionItem& q, int index, float scale, bool numbered);

    std::vector<std::unique_ptr<TQAQuestionItem>> FItems;
    int FCurrent = -1;
    bool FChoosen = false;
    float FContentHeight = 0;
    int FTopQuestion = -1; // the first question in view, as last reported
    std::uint64_t FLookCount = 0;
    std::unique_ptr<base::TDibCanvas> FCacheCanvas; // draws the questions' cached pictures
};

class TQAExerciseControl : public controls::TExerciseControl {
public:
    explicit TQAExerciseControl(ui::TComponent* owner);
    TQAExerciseModel& QAModel() { return static_cast<TQAExerciseModel&>(*Model()); }
    void SetDataText(const QString& text);

    // Layout settings, stored in the model. A change is laid out by the wait-update timer
    // (25 ms): settings changed together are laid out once.
    void SetAutoColumns(bool value) { Change(QAModel().AutoColumns, value); }
    void SetNumberColor(base::TColor value) { Change(QAModel().NumberColor, value); }
    void SetLineColor(base::TColor value) { Change(QAModel().LineColor, value); }
    void SetStartNumber(int value) { Change(QAModel().StartNumber, value); }
    void SetNumberWidth(float value) { Change(QAModel().NumberWidth, value); }
    void SetIndent(float value) { Change(QAModel().Indent, value); }
    void SetUseFormatText(bool value) { Change(QAModel().UseFormatText, value); }
    void SetAlwaysShowNumber(bool value) { Change(QAModel().AlwaysShowNumber, value); }
    void SetCheckBitmap(const base::TDEXImage* value) { Change(QAModel().CheckBitmap, value); }
    ui::TTimer* WaitUpdateTimer() const { return FWaitUpdate; }
    // Page Up / Page Down by the control's height, Home, End, Up and Down by 8.
    void KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    void DoMouseClicked(ui::TShiftState shift, float x, float y) override;

private:
    template <class T> void Change(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        QAModel().LookChanged();
        LayoutSoon();
    }
    void LayoutSoon();

    ui::TTimer* FWaitUpdate = nullptr;
};

} // namespace lumora::exercises
