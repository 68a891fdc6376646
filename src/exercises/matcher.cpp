/*
 * Keeps two lists of items, lays them out as facing columns and records which right index each
 * left item is joined to. The text parser or the add methods fill the lists, and UpdateControl
 * then gives each item its cell and connector in content coordinates. The pointer methods add the
 * vertical origin before testing those rectangles, and drawing subtracts it again, so both depend
 * on a finished layout. A drag runs from MouseDown through MouseMove to MouseUp, with FLeftDown as
 * the shared flag. Joins are plain indexes into the right list, so whatever reorders that list
 * must rewrite them. The control at the end passes pointer events to the model.
 */
#include "exercises/matcher.h"

#include "base/imagelist/dex_image.h"
#include "exercises/exercise_lines.h"

#include <QRandomGenerator>

#include <algorithm>

namespace lumora::exercises {

using controls::TExerciseModel;
using controls::TExerciseState;

TExerciseMatcherModel::TExerciseMatcherModel(const QRectF& region) : TVerticalExerciseModel(region) {}

// An empty text is ignored and the current items stay. As an example, left lines "cat" and "dog",
// then "\2,1", then "Hund" and "Katze" give cat the partner index 1 (Katze) and dog the index 0
// (Hund).
void TExerciseMatcherModel::SetDataText(const QString& text)
{
    if (text.isEmpty())
        return;
    FLeft.clear();
    FRight.clear();
    FCurrentIndex = -1;
    FRightCurrentIndex = -1;
    FLeftDown = false;
    const qsizetype slash = text.indexOf(u'\\');
    if (slash < 0) {
        Relayout();
        return;
    }
    for (const QString& line : SplitExerciseLines(text.left(slash), false)) {
        TExerMatchItem item;
        item.Sentence = line;
        FLeft.push_back(std::move(item));
    }
    // The first entry is what follows the backslash on its own line, the key, so the right items
    // start at index 1. They are all collected before the key is read because RightCount() bounds
    // the positions it may name.
    const QStringList right = SplitExerciseLines(text.mid(slash + 1), true);
    const QString key = right.isEmpty() ? QString() : right.front();
    for (qsizetype i = 1; i < right.size(); ++i) {
        if (right[i].isEmpty())
            continue;
        TExerMatchItem item;
        item.Sentence = right[i];
        FRight.push_back(std::move(item));
    }
    const QStringList numbers = key.split(u',');
    // The shorter list ends the loop: surplus numbers are dropped, and left items without a number
    // keep the default partner -1.
    for (qsizetype k = 0; k < numbers.size() && k < qsizetype(FLeft.size()); ++k) {
        bool ok = false;
        const int position = numbers[k].trimmed().toInt(&ok);
        // A position naming no right item gives no partner, so Answer and Hint never join
        // (and drawing never reads) an item that does not exist.
        FLeft[std::size_t(k)].Correct = ok && position >= 1 && position <= RightCount() ? position - 1 : -1;
    }
    FHintCount = 0;
    FOrigin = QPointF();
    FState = TExerciseState::esDoing;
    Relayout();
}

// The order matters: UpdateControl works out the new content height first, then UpdateScrollbar
// reports the range. As the latter also resets the origin, adding an item or shuffling scrolls
// back to the top.
void TExerciseMatcherModel::Relayout()
{
    UpdateControl();
    UpdateScrollbar();
}

void TExerciseMatcherModel::Shuffle()
{
    Shuffle([](int bound) { return int(QRandomGenerator::global()->bounded(bound)); });
}

// Walks the right list once and swaps every position with a different random one. The function
// passed in must stay within 0..bound-1, since its result is used as an index, and must not keep
// answering the same number, or the redraw below would not end.
void TExerciseMatcherModel::Shuffle(const std::function<int(int bound)>& random)
{
    const int n = RightCount();
    // One right item has no other position to go to: drawing "another" would never end.
    if (n < 2)
        return;
    for (int i = 0; i < n; ++i) {
        int d = random(n);
        while (d == i)
            d = random(n);
        std::swap(FRight[std::size_t(i)], FRight[std::size_t(d)]);
        // Both the partner and the learner's present join follow the swap. With i = 0 and d = 2,
        // an index 0 becomes 2, 2 becomes 0, and 1 or -1 stays. The "else" is needed: two separate
        // tests would turn a changed index straight back.
        for (TExerMatchItem& left : FLeft) {
            for (int* index : {&left.Correct, &left.CurrentConnect}) {
                if (*index == i)
                    *index = d;
                else if (*index == d)
                    *index = i;
            }
        }
    }
    Relayout();
}

// Here the partner is a zero-based index, unlike the positions in the key text, and it is stored
// unchecked. A left item can therefore be added before its partner exists.
void TExerciseMatcherModel::AddLeftItem(const QString& text, int correct)
{
    TExerMatchItem item;
    item.Sentence = text;
    item.Correct = correct;
    FLeft.push_back(std::move(item));
    Relayout();
}

void TExerciseMatcherModel::AddRightItem(const QString& text)
{
    TExerMatchItem item;
    item.Sentence = text;
    FRight.push_back(std::move(item));
    Relayout();
}

// The sentence stays empty; a set Pic is what makes layout and drawing take the picture branch.
void TExerciseMatcherModel::AddLeftPicItem(const QImage& picture, int correct)
{
    TExerMatchItem item;
    item.Pic = std::make_shared<const QImage>(picture);
    item.Correct = correct;
    FLeft.push_back(std::move(item));
    Relayout();
}

void TExerciseMatcherModel::AddRighPictItem(const QImage& picture)
{
    TExerMatchItem item;
    item.Pic = std::make_shared<const QImage>(picture);
    FRight.push_back(std::move(item));
    Relayout();
}

namespace {
// 0 passes through because it has a meaning of its own: for the left column it selects automatic
// widths for both, for the right column it means the space that remains.
int FixedWidth(int width) { return width < 0 ? 0 : (width > 0 && width < 80 ? 80 : width); }
} // namespace

void TExerciseMatcherModel::SetFixedLeftWidth(int width) { SetLayoutValue(FFixedLeftWidth, FixedWidth(width)); }

void TExerciseMatcherModel::SetFixedRightWidth(int width) { SetLayoutValue(FFixedRightWidth, FixedWidth(width)); }

// 0x00C80064 gives a left width of 100 and a right width of 200. The minimum of 80 that the single
// setters apply is not applied here.
void TExerciseMatcherModel::SetOption(unsigned packed)
{
    FFixedLeftWidth = int(packed & 0xFFFFu);
    FFixedRightWidth = int(packed >> 16);
    Relayout();
}

void TExerciseMatcherModel::SetBetweenSpace(int value) { SetLayoutValue(FSpace, std::max(0, value)); }

// Only the pointer is kept, so the image must outlive its use here or be replaced first. Null
// brings back the plain connector. The frame size affects the row height and connector places,
// hence the new layout.
void TExerciseMatcherModel::SetButtonBitmap(const base::TDEXImage* image)
{
    FMarkBm = image;
    Relayout();
}

QSizeF TExerciseMatcherModel::ButtonSize() const
{
    if (FMarkBm && !FMarkBm->IsEmpty())
        return QSizeF(FMarkBm->FrameWidth(), FMarkBm->FrameHeight());
    return QSizeF(16, 16);
}

// A connector image 20 high gives rows of at least 28; one 12 high gives 20, which is raised to
// 24. MouseMove also uses this value as its scrolling step during a drag.
float TExerciseMatcherModel::RowMinimum() const
{
    const float image = FMarkBm && !FMarkBm->IsEmpty() ? float(FMarkBm->FrameHeight()) + 8 : 0;
    return std::max(image, float(kMinRowHeight));
}

void TExerciseMatcherModel::UpdateScrollbar()
{
    FOrigin = QPointF();
    if (OnScrollbarUpdate)
        OnScrollbarUpdate(this, MaxOrigin(), 0, MaxOrigin() > 0);
}

// Derives column widths, then stacks each column's rows, then takes the taller column as the
// content height. With updates disabled or an empty region nothing is computed and the old
// rectangles remain.
void TExerciseMatcherModel::UpdateControl()
{
    if (!EnableUpdate() || FRegion.isEmpty())
        return;
    DoStopSwiping();
    const float w = Width();
    const float space = float(FSpace);
    if (FFixedLeftWidth == 0) {
        // A width of 400 with a space of 80 gives two columns of 160.
        FLeftWidth = FRightWidth = std::max(1.0f, (w - space) / 2);
    } else {
        FLeftWidth = float(FFixedLeftWidth);
        // The fitting test below asks for 8 spare units. Fixed widths of 200 and 200 with a space
        // of 80 in a width of 400 need 488, so six steps of 16 bring them to 152 each. A right
        // column taken from the remaining space also goes through the loop: left 100 and right 220
        // end as 92 and 212.
        FRightWidth = FFixedRightWidth > 0 ? float(FFixedRightWidth) : std::max(1.0f, w - FLeftWidth - space);
        // Both columns stop at one unit, so a region narrower than the space still ends the loop.
        while (FLeftWidth + FRightWidth + space + 8 > w && (FLeftWidth > 1 || FRightWidth > 1)) {
            FLeftWidth = std::max(1.0f, FLeftWidth - 8);
            FRightWidth = std::max(1.0f, FRightWidth - 8);
        }
    }
    const float rowMin = RowMinimum();
    const QSizeF button = ButtonSize();
    base::TDibCanvas& canvas = DibCanvas();
    // Stacks one column from below the request text and returns the sum of its row heights without
    // that text. Rows touch without gaps, so a content y inside the column belongs to exactly one
    // row.
    const auto place = [&](std::vector<TExerMatchItem>& items, float x, float width, bool left) {
        float y = float(RequestHeight());
        float total = 0;
        for (TExerMatchItem& item : items) {
            // The text is measured 4 units in from each side, the same width DrawItem uses, so
            // lines wrap alike in both. The large height keeps the measurement from being limited.
            const QRectF measure(x + 4, y, std::max(1.0f, width - 8), 100000);
            if (item.Pic)
                item.TextHeight = float(item.Pic->deviceIndependentSize().height());
            else if (OnMeasureItem)
                item.TextHeight = OnMeasureItem(measure, item.Sentence);
            else
                item.TextHeight = MeasureText(canvas, measure, item.Sentence, 0, true);
            item.Height = std::max(item.TextHeight + 4, rowMin);
            item.Region = QRectF(x, y, width, item.Height);
            // Connectors lie outside the cells, in the space between the columns: 4 units right of
            // a left cell, 4 units left of a right cell.
            const float bx = left ? x + width + 4 : x - 4 - float(button.width());
            item.ButtonRgn = QRectF(bx, y + (item.Height - float(button.height())) / 2, button.width(), button.height());
            y += item.Height;
            total += item.Height;
        }
        return total;
    };
    const float leftTotal = place(FLeft, 0, FLeftWidth, true);
    const float rightTotal = place(FRight, w - FRightWidth, FRightWidth, false);
    // The column sums leave out the request text, so its height is added once here.
    FExerciseHeight = int(std::lround(std::max(leftTotal, rightTotal))) + RequestHeight();
    DoRefresh();
}

// Finds the left row by y, then decides by x. A press on the cell selects the item and lights its
// partner in any state; a press on the connector strip starts a drag, but only while the exercise
// is being done.
bool TExerciseMatcherModel::MouseDown(ui::TMouseButton, float x, float y)
{
    const QPointF p(x, y + Origin().y());
    for (int i = 0; i < LeftCount(); ++i) {
        const TExerMatchItem& item = FLeft[std::size_t(i)];
        if (p.y() < item.Region.top() || p.y() >= item.Region.bottom())
            continue;
        if (x < FLeftWidth) {
            FCurrentIndex = i;
            FRightCurrentIndex = item.CurrentConnect;
            DoRefresh();
            return true;
        }
        // The strip covers the gap of 4 plus the connector, so 20 units with the plain one, over
        // the full row height.
        const float strip = float(ButtonSize().width()) + 4;
        if (Doing() && x >= FLeftWidth && x <= FLeftWidth + strip) {
            FCurrentIndex = i;
            // Picking up the line drops the old join at once, so letting go anywhere but on a
            // right connector leaves the item unjoined.
            FLeft[std::size_t(i)].CurrentConnect = -1;
            FRightCurrentIndex = -1;
            FLeftDown = true;
            StartPoint = LeftAnchor(item);
            EndPoint = p;
            DoRefresh();
            return true;
        }
        // The row is already found and rows do not overlap, so searching further is pointless.
        return false;
    }
    return false;
}

bool TExerciseMatcherModel::MouseMove(ui::TShiftState, float x, float y)
{
    // Dragging above or below the control scrolls by one minimum row per move event. This comes
    // before EndPoint is set, because EndPoint is in content coordinates and must use the new
    // origin.
    if (FLeftDown) {
        if (y > Height())
            ChangeOrigin(RowMinimum());
        else if (y < 0)
            ChangeOrigin(-RowMinimum());
        EndPoint = QPointF(x, y + Origin().y());
        DoRefresh();
        return true;
    }
    const QPointF p(x, y + Origin().y());
    const float strip = float(ButtonSize().width()) + 4;
    if (x < FLeftWidth || x > FLeftWidth + strip)
        return false;
    return std::any_of(FLeft.begin(), FLeft.end(), [&](const TExerMatchItem& i) {
        return p.y() >= i.Region.top() && p.y() < i.Region.bottom();
    });
}

// Ends a drag. The target is the strip left of the right column: with a width of 400 and a right
// column of 160 it spans x 220 to 240. Other left items joined to the same right item are left
// alone.
void TExerciseMatcherModel::MouseUp(ui::TMouseButton, float x, float y)
{
    if (!FLeftDown)
        return;
    FLeftDown = false;
    const QPointF p(x, y + Origin().y());
    const float rightLeft = Width() - FRightWidth;
    const float strip = float(ButtonSize().width()) + 4;
    if (FCurrentIndex >= 0 && x >= rightLeft - strip && x <= rightLeft) {
        for (int r = 0; r < RightCount(); ++r) {
            const TExerMatchItem& item = FRight[std::size_t(r)];
            if (p.y() >= item.Region.top() && p.y() < item.Region.bottom()) {
                FLeft[std::size_t(FCurrentIndex)].CurrentConnect = r;
                FRightCurrentIndex = r;
                Changed();
                break;
            }
        }
    }
    DoRefresh();
}

// Joins the selected left item to its partner. For an item without a partner this removes the
// join, which is the right answer there. Each hint costs one right answer in Done.
void TExerciseMatcherModel::Hint()
{
    if (!Doing() || HintCount() >= MaxHint() || FCurrentIndex < 0)
        return;
    TExerMatchItem& item = FLeft[std::size_t(FCurrentIndex)];
    item.CurrentConnect = item.Correct;
    FRightCurrentIndex = item.Correct;
    ++FHintCount;
    DoRefresh();
}

void TExerciseMatcherModel::ReDo()
{
    for (TExerMatchItem& item : FLeft)
        item.CurrentConnect = -1;
    FRightCurrentIndex = -1;
    FHintCount = 0;
    FState = TExerciseState::esDoing;
    DoRefresh();
}

// The share of right items less the hints: 4 of 5 right with one hint gives 3 / 5 = 0.6. An empty
// left list returns 0 and leaves the state unchanged.
float TExerciseMatcherModel::Done()
{
    if (FLeft.empty())
        return 0;
    // Comparing the indexes also counts an unjoined item without a partner as right, since both
    // are -1.
    const auto right = std::count_if(FLeft.begin(), FLeft.end(),
                                     [](const TExerMatchItem& i) { return i.CurrentConnect == i.Correct; });
    FState = TExerciseState::esDone;
    DoRefresh();
    return float(right - FHintCount) / float(FLeft.size());
}

void TExerciseMatcherModel::Answer()
{
    for (TExerMatchItem& item : FLeft)
        item.CurrentConnect = item.Correct;
    FState = TExerciseState::esAnswered;
    DoRefresh();
}

// One join is enough; the remaining items may stay open.
bool TExerciseMatcherModel::CanDone() const
{
    return Doing() && !FLeft.empty() &&
           std::any_of(FLeft.begin(), FLeft.end(), [](const TExerMatchItem& i) { return i.CurrentConnect >= 0; });
}

// With an image the line starts at the connector's centre, otherwise at the middle of the cell's
// edge. The result is in content coordinates, as DrawLine expects.
QPointF TExerciseMatcherModel::LeftAnchor(const TExerMatchItem& item) const
{
    if (FMarkBm && !FMarkBm->IsEmpty())
        return item.ButtonRgn.center();
    return QPointF(item.Region.right(), item.Region.center().y());
}

QPointF TExerciseMatcherModel::RightAnchor(const TExerMatchItem& item) const
{
    if (FMarkBm && !FMarkBm->IsEmpty())
        return item.ButtonRgn.center();
    return QPointF(item.Region.left(), item.Region.center().y());
}

void TExerciseMatcherModel::DrawLine(base::TDibCanvas& canvas, QPointF a, QPointF b, base::TColor color, float oy)
{
    // Light above, shadow below, colour between: the line reads on any background.
    const struct {
        float dy;
        base::TColor color;
        float opacity;
    } passes[] = {{-0.5f, 0xFFFFFF, 0.5f}, {1.5f, 0x000000, 0.5f}, {0.5f, color, 1}};
    // The coloured pass must come last, as it covers the inner halves of the light and dark ones.
    // Only here is the origin taken off, so callers pass unscrolled points.
    for (const auto& pass : passes)
        canvas.Line(float(a.x()), float(a.y()) - oy + pass.dy, float(b.x()), float(b.y()) - oy + pass.dy, pass.color, 2,
                    pass.opacity);
}

// Draws a cell and its connector, and skips rows wholly outside the view.
void TExerciseMatcherModel::DrawItem(base::TDibCanvas& canvas, const TExerMatchItem& item, bool highlighted, float oy)
{
    const QRectF cell = item.Region.translated(0, -oy);
    if (cell.bottom() < 0 || cell.top() > Height())
        return;
    if (highlighted)
        canvas.FillRect(cell, HighlightColor, 1);
    if (item.Pic) {
        // The source rectangle is in image pixels, the target in units times the canvas scale,
        // because this call goes to the inner canvas directly. A 200 x 100 picture with a pixel
        // ratio of 2 takes up 100 x 50 units.
        const QSizeF size = item.Pic->deviceIndependentSize();
        const float k = canvas.ScaleFactor();
        const QRectF dst(cell.center().x() - size.width() / 2, cell.center().y() - size.height() / 2, size.width(),
                         size.height());
        canvas.Canvas()->DrawBitmap(*item.Pic, QRectF(QPointF(), QSizeF(item.Pic->size())),
                                    QRectF(dst.topLeft() * k, dst.size() * k), 1, false);
    } else {
        const QRectF text(cell.left() + 4, cell.top() + 2, std::max(1.0, cell.width() - 8), cell.height() - 2);
        // A custom painter should be paired with OnMeasureItem, because the row height comes from
        // there or from the default text measurement.
        if (OnDrawItem)
            OnDrawItem(canvas, text, item.Sentence);
        else
            DrawText(canvas, text, item.Sentence, 0, base::ColorToAlpha(TextColor), controls::TFieldAlign::Leading,
                     true, true);
    }
    const QRectF button = item.ButtonRgn.translated(0, -oy);
    if (FMarkBm && !FMarkBm->IsEmpty())
        DrawDexBitmap(canvas, float(button.left()), float(button.top()), *FMarkBm, 0, 100);
    else
        canvas.FillRect(button.adjusted(4, 4, -4, -4), LineColor, 1);
}

// The order sets what lies on top: joins first, then the line being dragged, then the items, which
// cover any line passing beneath them, and the frame last.
void TExerciseMatcherModel::DrawControl(base::TDibCanvas& canvas)
{
    if (!canvas.Canvas())
        return;
    DoFillBackground(*canvas.Canvas(), 1);
    DrawRequest(canvas);
    const float oy = float(Origin().y());
    const bool done = FState == TExerciseState::esDone;
    for (const TExerMatchItem& item : FLeft) {
        // Skips open items and also indexes beyond the right list, which the add methods can store
        // and Answer can copy into a join.
        if (item.CurrentConnect < 0 || item.CurrentConnect >= RightCount())
            continue;
        // Wrong joins change colour only after Done. A left item that was left open has no line to
        // mark, even if it has a partner.
        const bool wrong = done && item.CurrentConnect != item.Correct;
        DrawLine(canvas, LeftAnchor(item), RightAnchor(FRight[std::size_t(item.CurrentConnect)]),
                 wrong ? 255 : LineColor, oy);
    }
    if (FLeftDown)
        DrawLine(canvas, StartPoint, EndPoint, 255, oy);
    for (int i = 0; i < LeftCount(); ++i)
        DrawItem(canvas, FLeft[std::size_t(i)], i == FCurrentIndex, oy);
    // The right item is lit only together with a selected left item.
    for (int i = 0; i < RightCount(); ++i)
        DrawItem(canvas, FRight[std::size_t(i)], FCurrentIndex >= 0 && i == FRightCurrentIndex, oy);
    DoDrawFrame(*canvas.Canvas(), 1);
}

// ---- control ----

TExerciseMatcher::TExerciseMatcher(ui::TComponent* owner) : TExerciseControl(owner)
{
    // The size is set first because CreateModel takes the model's region from LocalRect().
    SetSize(400, 300);
    SetupModel();
    ForwardModelChanges(*this);
}

// Matcher() casts the model to this type without a check, so an override must return this class or
// one derived from it.
std::unique_ptr<controls::TExerciseModel> TExerciseMatcher::CreateModel()
{
    return std::make_unique<TExerciseMatcherModel>(LocalRect());
}

void TExerciseMatcher::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TExerciseControl::MouseDown(button, shift, x, y);
    Matcher().MouseDown(button, x, y);
}

void TExerciseMatcher::MouseMove(ui::TShiftState shift, float x, float y)
{
    // While a line is dragged the pointer draws it; panning would move the content under it.
    if (Matcher().Dragging())
        ui::TControl::MouseMove(shift, x, y);
    else
        TExerciseControl::MouseMove(shift, x, y);
    // The model's answer picks the cursor: the doing cursor over a left connector, else the
    // default. During a drag the cursor is left as it is.
    const bool over = Matcher().MouseMove(shift, x, y);
    if (!Matcher().Dragging())
        SetCursor(over ? DoingCursor : DefaultCursor);
}

void TExerciseMatcher::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TExerciseControl::MouseUp(button, shift, x, y);
    Matcher().MouseUp(button, x, y);
}

void TExerciseMatcher::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    TExerciseControl::MouseWheel(shift, wheelDelta, handled);
    // Only the sign of the wheel counts: each event moves 8 units, downwards for a negative delta.
    // The event is marked handled even when nothing is left to scroll.
    Matcher().ChangeOrigin(wheelDelta < 0 ? 8.0f : -8.0f);
    handled = true;
}

} // namespace lumora::exercises
