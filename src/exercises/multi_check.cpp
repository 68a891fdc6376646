/*
 * Runs a table of sentences with tick columns: it parses the rows, lays them out, takes clicks,
 * scores and draws. The first text line holds tab-separated captions, and each later line becomes
 * a row with its expected marks before a backslash. A mark is 1 for ticked, 2 for not ticked and 0
 * for untouched, and scoring compares a row's marks with its answers. The layout computes the
 * sentence width, column width and row regions, which hit testing and drawing both read in content
 * coordinates. The control at the end hands clicks to the model.
 */
#include "exercises/multi_check.h"

#include "base/imagelist/dex_image.h"
#include "exercises/exercise_lines.h"

#include <algorithm>
#include <cmath>

namespace lumora::exercises {

using controls::TExerciseModel;
using controls::TExerciseState;

// ---- row ----

void TExerMultiCheckItem::SetContent(const QString& line, int maxColumns)
{
    // The style is the one thing that survives the reset of the row, so callers set it before
    // calling this.
    const TExerciseMultiCheckStyle style = Style;
    *this = TExerMultiCheckItem();
    Style = style;
    const qsizetype slash = line.indexOf(u'\\');
    // Without a backslash, or with one in first place, the row stays empty with no columns.
    if (slash <= 0)
        return;
    // "10\Cats" gives two columns with the answers 1 and 2 and the sentence "Cats". With
    // maxColumns 1 the second mark is dropped, but the sentence still starts after the backslash.
    // Any character other than "0" expects a tick.
    Count = int(std::min<qsizetype>(slash, std::clamp(maxColumns, 0, kMaxColumns)));
    for (int i = 0; i < Count; ++i)
        Answer[std::size_t(i)] = line[i] == u'0' ? 2 : 1;
    Sentence = line.mid(slash + 1);
}

// Answers are 1 or 2, so a mark of 0 matches neither: a column expecting no tick must be marked so
// explicitly. A row without columns passes, which is why Done and DrawControl test Count
// themselves.
bool TExerMultiCheckItem::Check() const
{
    for (int i = 0; i < Count; ++i)
        if (Status[std::size_t(i)] != Answer[std::size_t(i)])
            return false;
    return true;
}

void TExerMultiCheckItem::Tick(int column)
{
    if (column < 0 || column >= Count)
        return;
    if (Style == TExerciseMultiCheckStyle::mcOptions) {
        // One click settles the whole row: the chosen column gets 1 and the others 2, so no column
        // is left untouched.
        for (int i = 0; i < Count; ++i)
            Status[std::size_t(i)] = i == column ? 1 : 2;
    } else {
        std::uint8_t& mark = Status[std::size_t(column)];
        // The first click on an untouched mark gives 1, the next 2, then 1 again; clicking does
        // not bring back 0.
        mark = mark == 1 ? 2 : 1;
    }
}

// ---- model ----

TExerMultiCheckModel::TExerMultiCheckModel(const QRectF& region) : TVerticalExerciseModel(region) {}

// Replaces everything, an empty text included. "Statement", "Yes" and "No" separated by tabs give
// three captions and two tick columns.
void TExerMultiCheckModel::SetDataText(const QString& text)
{
    FRows.clear();
    FCaptions.clear();
    FCurrent = -1;
    const QStringList lines = SplitExerciseLines(text, true);
    if (!lines.isEmpty()) {
        FCaptions = lines.front().split(u'\t');
        // One sentence caption and at most 51 tick captions.
        if (FCaptions.size() > TExerMultiCheckItem::kMaxColumns + 1)
            FCaptions.resize(TExerMultiCheckItem::kMaxColumns + 1);
    }
    const int captionColumns = int(std::max<qsizetype>(0, FCaptions.size() - 1));
    // Tick captions limit the marks of every row. With no tick captions a row may use up to
    // kMaxColumns, and the layout takes the widest row.
    const int maxColumns = captionColumns > 0 ? captionColumns : TExerMultiCheckItem::kMaxColumns;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        TExerMultiCheckItem row;
        // Must precede SetContent, which carries the row's style over its reset.
        row.Style = FStyle;
        row.SetContent(lines[i], maxColumns);
        FRows.push_back(std::move(row));
    }
    FState = TExerciseState::esDoing;
    FOrigin = QPointF();
    UpdateControl();
    UpdateScrollbar();
}

void TExerMultiCheckModel::SetStyle(TExerciseMultiCheckStyle value) { SetLayoutValue(FStyle, value); }

void TExerMultiCheckModel::SetItemDistance(int value) { SetLayoutValue(FItemDistance, std::max(0, value)); }

void TExerMultiCheckModel::SetDisplayLine(bool value)
{
    if (value == FDisplayLine)
        return;
    FDisplayLine = value;
    // The lines take up no room in the layout, so a redraw is enough here, unlike with the other
    // setters.
    DoRefresh();
}

void TExerMultiCheckModel::SetHeaderFont(const base::TCanvasFont& font) { SetLayoutValue(FHeaderFont, font); }

// Only the pointer is kept, so the images must outlive their use here. The frame size determines
// the column width and the least row height, hence the new layout.
void TExerMultiCheckModel::SetBitmapCheck(const base::TDEXImage* images)
{
    FBitmapCheck = images;
    UpdateControl();
}

void TExerMultiCheckModel::SetBitmapQA(const base::TDEXImage* images)
{
    FBitmapQA = images;
    UpdateControl();
}

// Each style has its own image list. An empty list counts as none, so layout and drawing fall back
// together to the plain 16 x 16 marks.
const base::TDEXImage* TExerMultiCheckModel::MarkImages() const
{
    const base::TDEXImage* images = FStyle == TExerciseMultiCheckStyle::mcOptions ? FBitmapQA : FBitmapCheck;
    return images && !images->IsEmpty() ? images : nullptr;
}

QSizeF TExerMultiCheckModel::MarkSize() const
{
    if (const base::TDEXImage* images = MarkImages())
        return QSizeF(images->FrameWidth(), images->FrameHeight());
    return QSizeF(16, 16);
}

// In content coordinates: with a sentence width of 300 and columns of 40, column 2 starts at x =
// 380. DrawHeader repeats this sum for the captions, so the two must change together.
QRectF TExerMultiCheckModel::CellRect(int row, int column) const
{
    const QRectF& r = FRows[std::size_t(row)].Region;
    return QRectF(FSentenceWidth + float(column) * FColumnWidth, r.top(), FColumnWidth, r.height());
}

// A click right of the sentence ticks a column; a click on the sentence makes the row current. The
// result is true only if something changed.
bool TExerMultiCheckModel::MouseDown(float x, float y)
{
    if (!Doing())
        return false;
    const float cy = y + float(Origin().y());
    for (int i = 0; i < RowCount(); ++i) {
        TExerMultiCheckItem& row = FRows[std::size_t(i)];
        // Clicks in the distance between two rows match neither and fall through to the end.
        if (cy < row.Region.top() || cy >= row.Region.bottom())
            continue;
        if (x > FSentenceWidth) {
            // At x = 385, with a sentence width of 300 and columns of 40, 85 / 40 = 2.125 gives
            // column 2. Rows may have fewer columns than the table, hence the test against the
            // row's own count.
            const int column = int(std::floor((x - FSentenceWidth) / FColumnWidth));
            if (column >= row.Count)
                return false;
            // Ticking does not move FCurrent, so a hint still goes to the row last chosen by its
            // sentence.
            row.Tick(column);
        } else if (i != FCurrent) {
            FCurrent = i;
        } else {
            return false;
        }
        DoRefresh();
        Changed();
        return true;
    }
    return false;
}

// Needs a current row and works on that row alone; each hint takes one right row off the score in
// Done.
void TExerMultiCheckModel::Hint()
{
    if (!Doing() || HintCount() >= MaxHint() || FCurrent < 0)
        return;
    FRows[std::size_t(FCurrent)].DoHint();
    ++FHintCount;
    DoRefresh();
}

void TExerMultiCheckModel::ReDo()
{
    for (TExerMultiCheckItem& row : FRows)
        row.Reset();
    FState = TExerciseState::esDoing;
    DoRefresh();
}

void TExerMultiCheckModel::Answer()
{
    for (TExerMultiCheckItem& row : FRows)
        row.DoHint();
    FState = TExerciseState::esAnswered;
    DoRefresh();
}

float TExerMultiCheckModel::Done()
{
    // Rows without columns ask nothing: counting them would give free right answers.
    int counted = 0;
    int right = 0;
    for (const TExerMultiCheckItem& row : FRows) {
        if (row.Count == 0)
            continue;
        // Of four rows, one without columns, three are counted; two right ones and one hint give
        // (2 - 1) / 3.
        ++counted;
        right += row.Check() ? 1 : 0;
    }
    // With no rows the state does not change. Rows that all lack columns do end the exercise, with
    // a score of 0 instead of a division by zero.
    if (FRows.empty())
        return 0;
    FState = TExerciseState::esDone;
    DoRefresh();
    return counted == 0 ? 0 : float(right - FHintCount) / float(counted);
}

// Works from the outside in: number of columns, their width, the sentence width, the header
// height, then the rows. Each step uses the results before it, so the order is fixed.
void TExerMultiCheckModel::UpdateControl()
{
    if (!EnableUpdate())
        return;
    base::TDibCanvas& canvas = DibCanvas();
    const QSizeF mark = MarkSize();
    const int captionColumns = int(std::max<qsizetype>(0, FCaptions.size() - 1));
    FTickColumns = captionColumns;
    if (FTickColumns == 0)
        for (const TExerMultiCheckItem& row : FRows)
            FTickColumns = std::max(FTickColumns, row.Count);
    FHeaderHeight = 0;
    if (captionColumns > 0) {
        // Captions must be measured in the font that draws them. The mark's width is the lower
        // limit, so a short caption cannot make its column narrower than the mark.
        canvas.SetFont(FHeaderFont);
        float widest = float(mark.width());
        for (qsizetype i = 1; i < FCaptions.size(); ++i)
            widest = std::max(widest, canvas.TextWidth(FCaptions[i]));
        FColumnWidth = std::round(widest + 8);
    } else {
        // The plain mark gives 16 + 8 = 24, which is raised to 30.
        FColumnWidth = std::max(30.0f, std::round(float(mark.width()) + 8));
    }
    // Many columns in a narrow control still leave a sentence column of one unit.
    FSentenceWidth = std::max(1.0f, Width() - FColumnWidth * float(FTickColumns));
    if (!FCaptions.isEmpty()) {
        float tallest = 0;
        for (qsizetype i = 0; i < FCaptions.size(); ++i) {
            const float w = i == 0 ? FSentenceWidth : FColumnWidth;
            tallest = std::max(tallest, MeasureText(canvas, QRectF(0, 0, w, 100000), FCaptions[i],
                                                    FHeaderFont.Style, false));
        }
        // The 8 units leave room around the text, which DrawHeader starts 4 units below the top.
        FHeaderHeight = tallest + 8;
        // The rows below are measured with the canvas's current font, so the header font must not
        // stay selected.
        canvas.SetFont(Font());
    }
    // The first kIndent units of the sentence column hold the row number; wrapping uses the rest,
    // as in DrawControl.
    const float textWidth = std::max(1.0f, FSentenceWidth - kIndent);
    float y = float(RequestHeight()) + FHeaderHeight + 2;
    for (int i = 0; i < RowCount(); ++i) {
        TExerMultiCheckItem& row = FRows[std::size_t(i)];
        // Takes a changed style into existing rows, because Tick reads the row's own copy.
        row.Style = FStyle;
        row.TextHeight = OnMeasureItem ? OnMeasureItem(i, row.Sentence, textWidth)
                                       : MeasureText(canvas, QRectF(0, 0, textWidth, 100000), row.Sentence, 0, false);
        // A short sentence still gets a row high enough for its marks.
        const float h = std::max(row.TextHeight, float(mark.height()));
        row.Region = QRectF(0, y, Width(), h);
        y += h + float(FItemDistance);
    }
    // The height ends at the bottom of the last row, so the distance after it is not counted.
    FExerciseHeight = FRows.empty() ? int(std::lround(float(RequestHeight()) + FHeaderHeight))
                                    : int(std::lround(FRows.back().Region.bottom()));
    SetOrigin(Origin());
    DoRefresh();
}

void TExerMultiCheckModel::DrawHeader(base::TDibCanvas& canvas, float top) const
{
    if (FCaptions.isEmpty())
        return;
    canvas.FillRect(QRectF(0, top, Width(), FHeaderHeight), HeaderColor, 1);
    canvas.SetFont(FHeaderFont);
    const base::TAlphaColor color = base::ColorToAlpha(HeaderTextColor);
    // Captions beyond the tick columns are not drawn.
    for (qsizetype i = 0; i < FCaptions.size() && i <= FTickColumns; ++i) {
        const QRectF r = i == 0 ? QRectF(4, top + 4, FSentenceWidth - 4, FHeaderHeight - 4)
                                : QRectF(FSentenceWidth + float(i - 1) * FColumnWidth, top + 4, FColumnWidth,
                                         FHeaderHeight - 4);
        DrawText(canvas, r, FCaptions[i], FHeaderFont.Style, color,
                 i == 0 ? controls::TFieldAlign::Leading : controls::TFieldAlign::Center, false, true);
    }
    // DrawControl draws the rows right after this and relies on the normal font.
    canvas.SetFont(Font());
}

void TExerMultiCheckModel::DrawMark(base::TDibCanvas& canvas, const QRectF& cell, std::uint8_t mark) const
{
    const QSizeF size = MarkSize();
    const QRectF box(cell.center().x() - size.width() / 2, cell.center().y() - size.height() / 2, size.width(),
                     size.height());
    const bool options = FStyle == TExerciseMultiCheckStyle::mcOptions;
    if (const base::TDEXImage* images = MarkImages()) {
        // Option images use frame 1 for the chosen mark and 0 for the rest, whether untouched or
        // not chosen. Check images use the mark itself as the frame: 0, 1 or 2.
        const int frame = options ? (mark == 1 ? 1 : 0) : std::min<int>(mark, 2);
        DrawDexBitmap(canvas, float(box.left()), float(box.top()), *images, frame, 100);
        return;
    }
    // Without pictures: a frame, filled when ticked, a bar when explicitly not ticked.
    canvas.Rectangle(box, NumberColor, 1, 1);
    if (mark == 1)
        canvas.FillRect(box.adjusted(4, 4, -4, -4), NumberColor, 1);
    else if (mark == 2 && !options)
        canvas.FillRect(QRectF(box.left() + 4, box.center().y() - 1, box.width() - 8, 2), NumberColor, 1);
}

void TExerMultiCheckModel::DrawControl(base::TDibCanvas& canvas)
{
    if (!canvas.Canvas())
        return;
    DoFillBackground(*canvas.Canvas(), 1);
    DrawRequest(canvas);
    const float oy = float(Origin().y());
    // The header is shifted by the origin too, so it scrolls away with the rows.
    DrawHeader(canvas, float(RequestHeight()) - oy);
    const bool done = FState == TExerciseState::esDone;
    const base::TAlphaColor textColor = base::ColorToAlpha(TextColor);
    for (int i = 0; i < RowCount(); ++i) {
        const TExerMultiCheckItem& row = FRows[std::size_t(i)];
        const QRectF r = row.Region.translated(0, -oy);
        if (r.bottom() < 0 || r.top() > Height())
            continue;
        if (Doing() && i == FCurrent)
            canvas.FillRect(r, HighlightColor, 1);
        // Rows without columns show no number but still use one up: a heading between two
        // questions gives 1 and 3.
        if (row.Count > 0) {
            DrawText(canvas, QRectF(0, r.top(), kIndent - 2, r.height()), QString::number(i + 1) + u'.', 0,
                     base::ColorToAlpha(NumberColor), controls::TFieldAlign::Trailing, false, false);
        }
        const QRectF textRect(kIndent, r.top(), std::max(1.0f, FSentenceWidth - kIndent), r.height());
        if (OnDrawItem)
            OnDrawItem(canvas, i, textRect);
        else
            DrawText(canvas, textRect, row.Sentence, 0, textColor, controls::TFieldAlign::Leading, false, true);
        for (int c = 0; c < std::min(row.Count, FTickColumns); ++c)
            DrawMark(canvas, CellRect(i, c).translated(0, -oy), row.Status[std::size_t(c)]);
        // After Done each wrong row gets a sign at its left edge, frame 2 of the option images or
        // 3 of the check images. An option list therefore needs three frames and a check list
        // four.
        if (done && row.Count > 0 && !row.Check()) {
            const bool options = FStyle == TExerciseMultiCheckStyle::mcOptions;
            if (const base::TDEXImage* images = MarkImages())
                DrawDexBitmap(canvas, 0, float(r.top()), *images, options ? 2 : 3, 100);
            else
                canvas.FillRect(QRectF(1, r.center().y() - 4, 6, 8), 0x0000FF, 1);
        }
        if (FDisplayLine)
            canvas.Line(0, float(r.bottom()), Width(), float(r.bottom()), LineColor, 1, 1);
    }
    DoDrawFrame(*canvas.Canvas(), 1);
}

// ---- control ----

TExerciseMultiChecker::TExerciseMultiChecker(ui::TComponent* owner) : TExerciseControl(owner)
{
    SetupModel();
    // MultiCheck() dereferences the model, so this has to follow SetupModel.
    MultiCheck().SetDisplayLine(false);
    ForwardModelChanges(*this);
}

std::unique_ptr<controls::TExerciseModel> TExerciseMultiChecker::CreateModel()
{
    // MultiCheck() relies on the model being of this type.
    return std::make_unique<TExerMultiCheckModel>(LocalRect());
}

void TExerciseMultiChecker::DoMouseClicked(ui::TShiftState shift, float x, float y)
{
    TExerciseControl::DoMouseClicked(shift, x, y);
    MultiCheck().MouseDown(x, y);
}

} // namespace lumora::exercises
