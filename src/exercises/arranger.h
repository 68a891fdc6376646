#pragma once
// The put-in-order exercise: a numbered list whose lines the learner reorders by tapping the
// selected line (it starts moving, shown by a dragger picture) and then the place it goes to.
// Each item's data integer holds its right position (1 = first).
//
// Text form: trailing spaces and line breaks are cut; with a "\", what follows the last one
// is the answer part (comma-separated right positions of the lines in the order given) and
// what precedes it the lines; every non-empty line is an item. The right positions always
// form a permutation of 1..n: a line without a valid, unused number takes its given position
// when that is free, and when the numbers still do not form a permutation the given order is
// the right order. Without an answer part the given order is right.
//
// Shuffle: uniform over the injected random source, drawn again while the result is the
// right order (after a few draws the right order is rotated by one), so two or more lines
// are never handed out solved.
//
// Scoring: (lines in place - hints) / lines; 0 after Answer or without lines.
// Main thread only; nothing throws.
#include "controls/exercise_model.h"
#include "controls/list_control.h"
#include "controls/list_model.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <random>

namespace lumora::controls {
class TSelectionControl;
}

namespace lumora::exercises {

class TExerciseArrangerModel;
using TExerArrangerCreateDragger = std::function<void(TExerciseArrangerModel* sender, const QImage& bitmap, float offset)>;

struct TArrangerText {
    QStringList Lines;
    std::vector<int> RightPositions; // 1-based, a permutation of 1..Lines.size()
    bool operator==(const TArrangerText&) const = default;
};
TArrangerText ParseArrangerText(const QString& text);

class TExerciseArrangerModel : public controls::TQRTListModel {
public:
    explicit TExerciseArrangerModel(const QRectF& region);

    base::TColor NormalColor = 0x02945000;
    base::TColor AnswerColor = 0x028000A6;
    base::TColor WrongColor = 0x020000D0;
    int StartAt = 1;
    bool AutoShuffle = true;
    TExerArrangerCreateDragger OnCreateDragger;
    std::function<void(TExerciseArrangerModel*)> OnHideDragger;

    void SetSeed(std::uint32_t seed) { FRandom.seed(seed); }
    void SetDataBuffer(const QString& text);
    void Shuffle();
    void SetTextColors(base::TColor normal, base::TColor answer, base::TColor wrong);
    void Renumbering() override;
    void DoTapped(ui::TShiftState shift, float x, float y) override;
    // While a line moves, the others show a grip in place of their number.
    void DrawNumber(base::TDibCanvas& canvas, controls::TQRTListItem& item) override;

    bool Arranging() const { return FArranging; }
    int CurrentDrag() const { return FCurrentDrag; }
    // True when every line stands at its right position.
    bool InRightOrder() const;

    // State, hint count and hint limit (2) are the exercise base's.
    void Hint() override;
    void ReDo() override;
    float Done() override;
    void Answer() override;

private:
    void EndArranging();
    void Recolour();
    void RedrawRows();

    std::mt19937 FRandom{std::random_device{}()};
    int FCurrentDrag = -1;
    bool FArranging = false;
    bool FAnswered = false;
};

// The put-in-order exercise on a form (kind 4): the general list control over the arranger
// model, with the picture of the line being moved shown beside it (the dragger).
class TExerciseArranger : public controls::TQRTListControl {
public:
    explicit TExerciseArranger(ui::TComponent* owner = nullptr);

    TExerciseArrangerModel& Arranger() const { return static_cast<TExerciseArrangerModel&>(Model()); }
    int StartNumber() const { return Arranger().StartAt; }
    void SetStartNumber(int value);
    bool AutoShuffle() const { return Arranger().AutoShuffle; }
    void SetAutoShuffle(bool value) { Arranger().AutoShuffle = value; }
    void SetTextColors(base::TColor normal, base::TColor answer, base::TColor wrong)
    {
        Arranger().SetTextColors(normal, answer, wrong);
    }
    void SetDataText(const QString& text) { Arranger().SetDataBuffer(text); }
    void Shuffle() { Arranger().Shuffle(); }
    controls::TSelectionControl* Dragger() const { return FDragger; }

protected:
    std::unique_ptr<controls::TQRTListModel> NewListModel() override;

private:
    void CreateDragger(const QImage& bitmap, float offset);

    controls::TSelectionControl* FDragger = nullptr;
};

} // namespace lumora::exercises
