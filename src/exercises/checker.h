#pragma once
// The checker exercise: a list of sentences (or pictures), each with a box at its right that
// the learner taps through a small cycle of marks (for example true / false); checking compares
// every box with the sentence's expected mark.
//
// Data text: one item a line (CR, LF or CR LF; empty lines skipped). "2\It is red." expects
// mark 2; a line without a backslash expects 0, so leaving it unmarked is right. The sentence
// is everything after the first backslash. An expected mark that is no number or lies outside
// 0..2 reads as 0: no tap could reach it and no box picture shows it.
//
// Marks: 0 none, 1 and 2. A tap on a box moves the mark on by StatusNumber (NextMark): 1
// toggles one mark on and off, 3 cycles none, 1, 2, any other value never returns to none.
//
// CheckBitmap frames: 0 empty box, 2 mark 1, 1 mark 2, 3 the wrong sign drawn at the row's left
// edge once done.
//
// Main thread only; nothing throws.

#include "exercises/vertical_exercise.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::base {
class TDEXImage;
}

namespace lumora::exercises {

struct TExerCheckerItem {
    QString Sentence;
    std::shared_ptr<const QImage> Pic; // shown instead of the text when set
    QRectF Region;                     // the row's text, content coordinates
    QRectF ButtonRng;                  // the box
    float TextHeight = 0;
    std::uint8_t Status = 0; // the learner's mark
    std::uint8_t Answer = 0; // the expected mark
};

// Height of the item's text for the given width; replaces the wrapped measure when set.
using TCheckerMeasureItem = std::function<float(int index, const QString& text, float width)>;
// Draws the item's text into rect; replaces the default text drawing when set.
using TCheckerDrawItem = std::function<void(base::TDibCanvas& canvas, int index, const QRectF& rect)>;

class TExerciseCheckerModel : public TVerticalExerciseModel {
public:
    static constexpr float kIndent = 25;
    static constexpr int kMinRowHeight = 24;

    explicit TExerciseCheckerModel(const QRectF& region);

    // The mark that follows `mark` for a tap with this StatusNumber.
    static std::uint8_t NextMark(std::uint8_t mark, int statusNumber);
    // One line of the data text; Status 0.
    static TExerCheckerItem ParseLine(const QString& line);

    void SetDataText(const QString& text);
    // The text is read as a data line, then `answer` replaces its expected mark (0..2, else 0).
    void AddItem(const QString& sentence, int answer);
    void AddPicItem(const QImage& picture, int answer);
    // x, y in control units; the scroll origin is added here. True when a mark or the current
    // row changed (the changed event has fired then).
    bool MouseDown(float x, float y);
    // True over any box (for the hand cursor).
    bool MouseMove(float x, float y) const;

    int ItemCount() const { return int(FItems.size()); }
    const TExerCheckerItem& Item(int index) const { return FItems[std::size_t(index)]; }
    int Current() const { return FCurrent; }
    void SetCurrent(int index);

    int BoxSize() const { return FBoxSize; }
    void SetBoxSize(int value);
    int ItemDistance() const { return FItemDistance; }
    void SetItemDistance(int value);
    int StatusNumber() const { return FStatusNumber; }
    void SetStatusNumber(int value) { FStatusNumber = value; }
    bool DisplayLine() const { return FDisplayLine; }
    void SetDisplayLine(bool value);
    const base::TDEXImage* CheckBitmap() const { return FCheckBitmap; }
    void SetCheckBitmap(const base::TDEXImage* images);
    base::TColor NumberColor = 0x000080;
    base::TColor LineColor = 0xFFCA24;
    base::TColor HighlightColor = 0xF2D6B4;
    TCheckerMeasureItem OnMeasureItem;
    TCheckerDrawItem OnDrawItem;

    void Hint() override;
    void ReDo() override;
    float Done() override;
    void Answer() override;
    bool CanDone() const override;
    void UpdateControl() override;
    void DrawControl(base::TDibCanvas& canvas) override;

private:
    void Loaded();
    std::vector<TExerCheckerItem> FItems;
    int FCurrent = -1;
    int FBoxSize = 30;
    int FItemDistance = 2;
    int FStatusNumber = 0;
    bool FDisplayLine = true;
    const base::TDEXImage* FCheckBitmap = nullptr;
};

class TExerciseChecker : public controls::TExerciseControl {
public:
    explicit TExerciseChecker(ui::TComponent* owner = nullptr);

    TExerciseCheckerModel& Checker() const { return static_cast<TExerciseCheckerModel&>(*Model()); }
    void SetDataText(const QString& text) { Checker().SetDataText(text); }
    void AddItem(const QString& sentence, int answer) { Checker().AddItem(sentence, answer); }
    void AddPicItem(const QImage& picture, int answer) { Checker().AddPicItem(picture, answer); }

    void DoMouseClicked(ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
};

} // namespace lumora::exercises
