#pragma once
// The matcher exercise: two columns of items (texts or pictures); the learner joins each left
// item to a right item by dragging a line from the left item's connector to a right item's
// connector. A left item holds one connection; several may join the same right item.
//
// Text form: left lines, one "\", then the answer key on the rest of that line, then the right
// lines. Empty lines are skipped on both sides. The key "2,1" joins left item 1 to right item 2
// and left item 2 to right item 1; a number that does not parse, or that names no right item,
// gives no partner (such a left item is a distractor: left unjoined it is right).
//
// Column widths: automatic ((width - BetweenSpace) / 2 each) or fixed; fixed columns shrink
// by 8 units while they do not fit, never below 1 unit.
//
// Main thread only; nothing throws.

#include "base/canvas/dib_canvas.h"
#include "exercises/vertical_exercise.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::base {
class TDEXImage;
}

namespace lumora::exercises {

struct TExerMatchItem {
    QString Sentence;
    std::shared_ptr<const QImage> Pic; // shown instead of the text when set
    float Height = 0;                  // the row
    float TextHeight = 0;
    QRectF Region;    // the cell, content coordinates
    QRectF ButtonRgn; // the connector
    int Correct = -1;        // left items: index of the right partner, -1 none
    int CurrentConnect = -1; // left items: index of the joined right item, -1 none
};

using TMatcherMeasureItem = std::function<float(const QRectF& rect, const QString& content)>;
using TMatcherDrawItem = std::function<void(base::TDibCanvas& canvas, const QRectF& rect, const QString& content)>;

class TExerciseMatcherModel : public TVerticalExerciseModel {
public:
    static constexpr int kMinRowHeight = 24;

    explicit TExerciseMatcherModel(const QRectF& region);

    void SetDataText(const QString& text);
    // Exchanges right items at random (partners follow); nothing with fewer than two items.
    void Shuffle();
    // random(bound) answers 0..bound-1; tests pass a seeded one.
    void Shuffle(const std::function<int(int bound)>& random);
    // Pointer in control units; the vertical origin is added here.
    bool MouseDown(ui::TMouseButton button, float x, float y);
    // True over a left connector (without a drag).
    bool MouseMove(ui::TShiftState shift, float x, float y);
    void MouseUp(ui::TMouseButton button, float x, float y);
    void AddLeftItem(const QString& text, int correct);
    void AddRightItem(const QString& text);
    void AddLeftPicItem(const QImage& picture, int correct);
    void AddRighPictItem(const QImage& picture);
    // Below 0 -> 0; 1..79 -> 80.
    void SetFixedLeftWidth(int width);
    void SetFixedRightWidth(int width);
    // Left width in the low 16 bits, right in the high 16, taken as they are.
    void SetOption(unsigned packed);

    int LeftCount() const { return int(FLeft.size()); }
    int RightCount() const { return int(FRight.size()); }
    const TExerMatchItem& Left(int i) const { return FLeft[std::size_t(i)]; }
    const TExerMatchItem& Right(int i) const { return FRight[std::size_t(i)]; }
    int CurrentIndex() const { return FCurrentIndex; }
    int RightCurrentIndex() const { return FRightCurrentIndex; }
    bool Dragging() const { return FLeftDown; }
    int FixLeftWidth() const { return FFixedLeftWidth; }
    int FixRightWidth() const { return FFixedRightWidth; }
    float LeftWidth() const { return FLeftWidth; }
    float RightWidth() const { return FRightWidth; }
    int BetweenSpace() const { return FSpace; }
    void SetBetweenSpace(int value);
    bool AutoShuffle = false;
    const base::TDEXImage* ButtonBitmap() const { return FMarkBm; }
    void SetButtonBitmap(const base::TDEXImage* image);
    base::TColor LineColor = 16763428;
    base::TColor HighlightColor = 15914676;
    TMatcherMeasureItem OnMeasureItem;
    TMatcherDrawItem OnDrawItem;

    void UpdateScrollbar() override;
    void DrawControl(base::TDibCanvas& canvas) override;
    void UpdateControl() override;
    void Hint() override;
    void ReDo() override;
    float Done() override;
    void Answer() override;
    bool CanDone() const override;

private:
    QSizeF ButtonSize() const;
    float RowMinimum() const;
    void Relayout();
    void DrawItem(base::TDibCanvas& canvas, const TExerMatchItem& item, bool highlighted, float oy);
    void DrawLine(base::TDibCanvas& canvas, QPointF a, QPointF b, base::TColor color, float oy);
    QPointF LeftAnchor(const TExerMatchItem& item) const;
    QPointF RightAnchor(const TExerMatchItem& item) const;

    std::vector<TExerMatchItem> FLeft;
    std::vector<TExerMatchItem> FRight;
    int FSpace = 80;
    const base::TDEXImage* FMarkBm = nullptr;
    int FCurrentIndex = -1;
    int FRightCurrentIndex = -1;
    QPointF StartPoint;
    QPointF EndPoint;
    int FFixedLeftWidth = 0;
    int FFixedRightWidth = 0;
    bool FLeftDown = false;
    float FLeftWidth = 0;
    float FRightWidth = 0;
};

class TExerciseMatcher : public controls::TExerciseControl {
public:
    explicit TExerciseMatcher(ui::TComponent* owner = nullptr);

    TExerciseMatcherModel& Matcher() const { return static_cast<TExerciseMatcherModel&>(*Model()); }
    void SetDataText(const QString& text) { Matcher().SetDataText(text); }
    void Shuffle() { Matcher().Shuffle(); }

    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
};

} // namespace lumora::exercises
