/*
 * Runs a list exercise in which a tap on the box beside a row changes that row's mark, and
 * checking scores the marks against the expected ones. Items come from data text or are added
 * singly; UpdateControl then measures them and stores row and box rectangles in content
 * coordinates. Hit testing and drawing both read those rectangles and correct them by the scroll
 * origin, so a changed text, picture or size needs a new layout before the next tap or paint. The
 * control at the end holds no exercise rules and hands clicks and moves to the model.
 */
#include "exercises/checker.h"

#include "base/canvas/dib_canvas.h"
#include "base/imagelist/dex_image.h"
#include "exercises/exercise_lines.h"

#include <algorithm>

namespace lumora::exercises {

using controls::TExerciseModel;
using controls::TExerciseState;

namespace {

// Expected marks the boxes can show; anything else could never be tapped into.
std::uint8_t ExpectedMark(int value) { return value >= 0 && value <= 2 ? std::uint8_t(value) : 0; }

// The box frame for each mark: none, mark 1, mark 2.
constexpr int kMarkFrame[3] = {0, 2, 1};

} // namespace

TExerciseCheckerModel::TExerciseCheckerModel(const QRectF& region) : TVerticalExerciseModel(region) {}

// Successive taps from an empty box give 2, 0, 2 for StatusNumber 1; 1, 2, 0 for 3; and 1, 2, 1
// for other values. The single mark of StatusNumber 1 is therefore mark 2, not mark 1.
std::uint8_t TExerciseCheckerModel::NextMark(std::uint8_t mark, int statusNumber)
{
    switch (mark) {
    case 0:
        return statusNumber == 1 ? 2 : 1;
    case 1:
        return 2;
    default:
        if (statusNumber == 1 || statusNumber == 3)
            return 0;
        return 1;
    }
}

// "2\It is red." has its backslash at 1, so "2" becomes the expected mark and the text from
// position 2 the sentence. In "x\Cats" or "\Cats" the number fails to parse: the mark is 0, and
// the part before the backslash is still cut off.
TExerCheckerItem TExerciseCheckerModel::ParseLine(const QString& line)
{
    TExerCheckerItem item;
    const qsizetype slash = line.indexOf(u'\\');
    if (slash < 0) {
        item.Sentence = line;
        return item;
    }
    bool ok = false;
    const int value = line.left(slash).trimmed().toInt(&ok);
    item.Answer = ok ? ExpectedMark(value) : 0;
    item.Sentence = line.mid(slash + 1);
    return item;
}

void TExerciseCheckerModel::SetDataText(const QString& text)
{
    FItems.clear();
    for (const QString& line : SplitExerciseLines(text, false))
        FItems.push_back(ParseLine(line));
    Loaded();
}

// The line goes through ParseLine, so "1\Cats fly" with answer 2 stores "Cats fly" expecting 2. A
// sentence with a backslash of its own loses everything up to the first one.
void TExerciseCheckerModel::AddItem(const QString& sentence, int answer)
{
    TExerCheckerItem item = ParseLine(sentence);
    item.Answer = ExpectedMark(answer);
    FItems.push_back(std::move(item));
    UpdateControl();
    UpdateScrollbar();
}

void TExerciseCheckerModel::AddPicItem(const QImage& picture, int answer)
{
    TExerCheckerItem item;
    item.Pic = std::make_shared<const QImage>(picture);
    item.Answer = ExpectedMark(answer);
    FItems.push_back(std::move(item));
    UpdateControl();
    UpdateScrollbar();
}

void TExerciseCheckerModel::Loaded()
{
    // The old index may lie past the end of the new list, and the old origin belongs to the old
    // content height, so both are reset before the layout is made.
    FCurrent = -1;
    FState = TExerciseState::esDoing;
    FOrigin = QPointF();
    UpdateControl();
    UpdateScrollbar();
}

void TExerciseCheckerModel::SetCurrent(int index)
{
    // -1 is accepted and means no current row.
    if (index < -1 || index >= ItemCount() || index == FCurrent)
        return;
    FCurrent = index;
    DoRefresh();
}

void TExerciseCheckerModel::SetBoxSize(int value) { SetLayoutValue(FBoxSize, std::max(1, value)); }

void TExerciseCheckerModel::SetItemDistance(int value) { SetLayoutValue(FItemDistance, std::max(0, value)); }

// The line is drawn in the gap between rows and takes no room, so a repaint is enough and no
// layout is needed.
void TExerciseCheckerModel::SetDisplayLine(bool value)
{
    if (value == FDisplayLine)
        return;
    FDisplayLine = value;
    DoRefresh();
}

// Only the pointer is kept and the model never frees it. The list must outlive its use here, or be
// replaced with nullptr first.
void TExerciseCheckerModel::SetCheckBitmap(const base::TDEXImage* images)
{
    if (images == FCheckBitmap)
        return;
    FCheckBitmap = images;
    UpdateControl();
}

bool TExerciseCheckerModel::MouseDown(float x, float y)
{
    if (!Doing())
        return false;
    // The stored rectangles are in content coordinates, so the scroll origin is added to the point
    // instead of being taken from each rectangle.
    const QPointF p(x, y + Origin().y());
    for (int i = 0; i < ItemCount(); ++i) {
        TExerCheckerItem& item = FItems[std::size_t(i)];
        // A box lies outside its row's Region, 8 units to the right of the text. A tap on it
        // changes the mark and leaves the current row as it was.
        if (item.ButtonRng.contains(p)) {
            item.Status = NextMark(item.Status, FStatusNumber);
            DoRefresh();
            Changed();
            return true;
        }
        if (item.Region.contains(p)) {
            SetCurrent(i);
            Changed();
            return true;
        }
    }
    return false;
}

bool TExerciseCheckerModel::MouseMove(float x, float y) const
{
    const QPointF p(x, y + Origin().y());
    return std::any_of(FItems.begin(), FItems.end(), [&](const TExerCheckerItem& i) { return i.ButtonRng.contains(p); });
}

// Fills in the expected mark of the current row, so a row must have been chosen first. Each hint
// counted here takes one right answer off the score in Done.
void TExerciseCheckerModel::Hint()
{
    if (!Doing() || HintCount() >= MaxHint() || FCurrent < 0)
        return;
    TExerCheckerItem& item = FItems[std::size_t(FCurrent)];
    item.Status = item.Answer;
    ++FHintCount;
    DoRefresh();
}

void TExerciseCheckerModel::ReDo()
{
    for (TExerCheckerItem& item : FItems)
        item.Status = 0;
    FState = TExerciseState::esDoing;
    DoRefresh();
}

void TExerciseCheckerModel::Answer()
{
    for (TExerCheckerItem& item : FItems)
        item.Status = item.Answer;
    // DrawControl shows the wrong sign only in esDone, so the filled-in answers appear without
    // one.
    FState = TExerciseState::esAnswered;
    DoRefresh();
}

float TExerciseCheckerModel::Done()
{
    // An empty list returns before the state changes, which also avoids a division by zero.
    if (FItems.empty())
        return 0;
    const auto right = std::count_if(FItems.begin(), FItems.end(),
                                     [](const TExerCheckerItem& i) { return i.Status == i.Answer; });
    FState = TExerciseState::esDone;
    DoRefresh();
    // With 5 items, 4 of them right and 1 hint used, the score is (4 - 1) / 5 = 0.6. An unmarked
    // box whose expected mark is 0 counts as right.
    return float(right - FHintCount) / float(FItems.size());
}

bool TExerciseCheckerModel::CanDone() const
{
    if (!Doing())
        return false;
    // With a StatusNumber above 2 a list left fully unmarked can be checked; with a lower one at
    // least one box has to be marked.
    if (FStatusNumber > 2)
        return true;
    return std::any_of(FItems.begin(), FItems.end(), [](const TExerCheckerItem& i) { return i.Status != 0; });
}

// Lays the rows out below the request text. In a control 400 wide with 30-unit boxes the text
// column is 400 - 30 - 24 - 25 = 321, and the box runs from 25 + 321 + 8 = 354 to 384.
void TExerciseCheckerModel::UpdateControl()
{
    if (!EnableUpdate())
        return;
    // A narrow control still gets a text column of one unit, so wrapping always ends.
    const float textWidth = std::max(1.0f, Width() - float(FBoxSize) - 24 - kIndent);
    // A row is never lower than its box, so the boxes of neighbouring rows cannot overlap.
    const float minRow = float(std::max(FBoxSize, kMinRowHeight));
    float y = float(RequestHeight() + 1);
    base::TDibCanvas& canvas = DibCanvas();
    for (int i = 0; i < ItemCount(); ++i) {
        TExerCheckerItem& item = FItems[std::size_t(i)];
        if (item.Pic)
            item.TextHeight = float(item.Pic->deviceIndependentSize().height());
        else if (OnMeasureItem)
            item.TextHeight = OnMeasureItem(i, item.Sentence, textWidth);
        else
            item.TextHeight = MeasureText(canvas, QRectF(0, 0, textWidth, 100000), item.Sentence, 0, false);
        // The 8 extra units leave 4 above the text, where DrawControl starts it, and 4 below. A
        // text 40 high gives a row of 48; one 20 high gives 28, raised to 30 by the default box.
        const float rowHeight = std::max(item.TextHeight + 8, minRow);
        item.Region = QRectF(kIndent, y, textWidth, rowHeight);
        item.ButtonRng = QRectF(kIndent + textWidth + 8, y + (rowHeight - float(FBoxSize)) / 2, FBoxSize, FBoxSize);
        y += rowHeight + float(FItemDistance);
    }
    // The height ends at the last row's bottom, without the distance after it. It is set before
    // the origin is applied again below.
    FExerciseHeight = FItems.empty() ? RequestHeight() : int(FItems.back().Region.bottom() + 0.5f);
    SetOrigin(Origin());
    DoRefresh();
}

void TExerciseCheckerModel::DrawControl(base::TDibCanvas& canvas)
{
    if (!canvas.Canvas())
        return;
    DoFillBackground(*canvas.Canvas(), 1);
    DrawRequest(canvas);
    const float oy = float(Origin().y());
    for (int i = 0; i < ItemCount(); ++i) {
        const TExerCheckerItem& item = FItems[std::size_t(i)];
        const QRectF row = item.Region.translated(0, -oy);
        // Rows wholly above or below the view are skipped; a row that is partly visible is drawn
        // in full.
        if (row.bottom() < 0 || row.top() > Height())
            continue;
        if (Doing() && i == FCurrent)
            canvas.FillRect(QRectF(0, row.top(), Width(), row.height()), HighlightColor, 1);
        if (item.Pic) {
            const QSizeF size = item.Pic->deviceIndependentSize();
            const float px = float(row.left() + (row.width() - size.width()) / 2);
            const float py = float(row.top() + (row.height() - size.height()) / 2);
            // The rectangle given to DrawBitmap is multiplied by the scale factor here, whereas
            // the source rectangle uses the picture's own pixels. At factor 2 a picture 50 units
            // wide is drawn 100 wide.
            const float k = canvas.ScaleFactor();
            canvas.Canvas()->DrawBitmap(*item.Pic, QRectF(QPointF(), QSizeF(item.Pic->size())),
                                        QRectF(px * k, py * k, float(size.width()) * k, float(size.height()) * k), 1,
                                        false);
        } else {
            const QRectF textRect(row.left(), row.top() + 4, row.width(), row.height() - 4);
            if (OnDrawItem)
                OnDrawItem(canvas, i, textRect);
            else
                DrawText(canvas, textRect, item.Sentence, 0, base::ColorToAlpha(TextColor),
                         controls::TFieldAlign::Leading, false, true);
        }
        const QRectF box = item.ButtonRng.translated(0, -oy);
        const bool wrong = FState == TExerciseState::esDone && item.Status != item.Answer;
        if (FCheckBitmap && !FCheckBitmap->IsEmpty()) {
            const float fw = float(FCheckBitmap->FrameWidth());
            const float fh = float(FCheckBitmap->FrameHeight());
            // Frames 1 and 2 are swapped against marks 1 and 2, so the mark goes through
            // kMarkFrame. The cap at 2 keeps the index inside the table.
            const int frame = kMarkFrame[std::min<int>(item.Status, 2)];
            DrawDexBitmap(canvas, float(box.center().x()) - fw / 2, float(box.center().y()) - fh / 2, *FCheckBitmap,
                          frame, 100);
            if (wrong)
                DrawDexBitmap(canvas, 0, float(row.center().y()) - fh / 2, *FCheckBitmap, 3, 100);
        } else {
            // Without pictures: a frame, a filled square for mark 1, a thin bar for mark 2.
            canvas.Rectangle(box, NumberColor, 1, 1);
            if (item.Status == 1)
                canvas.FillRect(box.adjusted(6, 6, -6, -6), NumberColor, 1);
            else if (item.Status == 2)
                canvas.FillRect(QRectF(box.left() + 6, box.center().y() - 2, box.width() - 12, 4), NumberColor, 1);
            if (wrong)
                canvas.FillRect(QRectF(4, row.center().y() - 6, 12, 12), 0x0000FF, 1);
        }
        if (FDisplayLine) {
            // Half the item distance puts the line in the middle of the gap: 1 unit below the row
            // for a distance of 2.
            const float ly = float(row.bottom()) + float(FItemDistance) / 2;
            canvas.Line(0, ly, Width(), ly, LineColor, 1, 0.6f);
        }
    }
    DoDrawFrame(*canvas.Canvas(), 1);
}

// ---- control ----

TExerciseChecker::TExerciseChecker(ui::TComponent* owner) : TExerciseControl(owner)
{
    // The model has to exist before Checker() is used, as that dereferences Model().
    SetupModel();
    // The model's own default of 0 would never let a tap return a box to no mark.
    Checker().SetStatusNumber(3);
    ForwardModelChanges(*this);
}

std::unique_ptr<controls::TExerciseModel> TExerciseChecker::CreateModel()
{
    return std::make_unique<TExerciseCheckerModel>(LocalRect());
}

void TExerciseChecker::DoMouseClicked(ui::TShiftState shift, float x, float y)
{
    TExerciseControl::DoMouseClicked(shift, x, y);
    Checker().MouseDown(x, y);
}

void TExerciseChecker::MouseMove(ui::TShiftState shift, float x, float y)
{
    TExerciseControl::MouseMove(shift, x, y);
    SetCursor(Checker().MouseMove(x, y) ? HotCursor : DefaultCursor);
}

} // namespace lumora::exercises
