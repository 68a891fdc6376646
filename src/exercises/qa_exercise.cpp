/*
 * Runs a scrolling list of choice questions, from backslash-separated text to a score. Questions
 * enter through SetDataText or AddItem, and UpdateControl then places them in content coordinates;
 * hit testing, scrolling and drawing read those regions, so a layout has to follow a change of
 * content. Scrolling moves only FOrigin. Drawing keeps one cached picture per question and renders
 * it anew when its recorded state differs. Correct counts answers from 1 with 0 for none, while
 * CurrentSelect counts from 0 with -1 for none. The control at the end passes clicks and keys to
 * the model and can delay a layout by timer.
 */
#include "exercises/qa_exercise.h"

#include "base/imagelist/dex_image.h"

#include "base/draw/canvas_painter.h"

#include "platform/core/keys.h"

#include <QRegularExpression>

#include <algorithm>

namespace lumora::exercises {

namespace {

constexpr float kMarkSize = 16;

// Trims CR and LF at both ends only; spaces and inner breaks stay. A string of nothing but breaks
// ends with b equal to e and gives an empty result.
QString CutBreaks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == u'\r' || s[b] == u'\n'))
        ++b;
    while (e > b && (s[e - 1] == u'\r' || s[e - 1] == u'\n'))
        --e;
    return s.mid(b, e - b);
}

// Answer number from 1 to 65535; text that is no number, or lies outside that range, becomes 0, so
// " 2 " gives 2 and "x" gives 0.
int ParseCorrect(const QString& field)
{
    bool ok = false;
    const int n = field.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 0xFFFF ? n : 0;
}

QStringList SplitAnswers(const QString& block)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = CutBreaks(block).split(breaks);
    // Blank lines are dropped before answers are numbered: "A", an empty line and "B" give two
    // answers, with B as number 2. A line holding only spaces still counts.
    lines.removeIf([](const QString& l) { return l.isEmpty(); });
    return lines;
}

base::TAlphaColor Opaque(base::TColor c)
{
    return base::ColorToAlpha(c);
}

} // namespace

std::vector<TQAParsedQuestion> ParseQADataText(const QString& text)
{
    std::vector<TQAParsedQuestion> out;
    QStringList fields = text.split(u'\\');
    fields.removeLast(); // the text after the last backslash (all of it when there is none)
    // The question field of each triple creates the entry, so back() exists for the two fields
    // after it. Text that stops early leaves a last question with Correct 0 or without answers.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        switch (i % 3) {
        case 0:
            out.push_back({CutBreaks(fields[i]), {}, 0});
            break;
        case 1:
            out.back().Correct = ParseCorrect(fields[i]);
            break;
        default:
            out.back().Answers = SplitAnswers(fields[i]);
            break;
        }
    }
    return out;
}

TQAExerciseModel::TQAExerciseModel(const QRectF& region) : TExerciseModel(region) {}

void TQAExerciseModel::Clear()
{
    FItems.clear();
    FCurrent = -1;
    UpdateControl();
}

// Replaces all questions, so pointers to earlier items become invalid, and puts the exercise back
// to doing with nothing chosen.
void TQAExerciseModel::SetDataText(const QString& text)
{
    FItems.clear();
    FCurrent = -1;
    for (const TQAParsedQuestion& p : ParseQADataText(text)) {
        auto q = std::make_unique<TQAQuestionItem>();
        q->Question = p.Question;
        for (const QString& a : p.Answers)
            q->Answers.push_back({a, 0, 0, {}, {}});
        q->Correct = p.Correct;
        FItems.push_back(std::move(q));
    }
    FChoosen = false;
    FState = controls::TExerciseState::esDoing;
    UpdateControl();
}

// The model owns the returned item. The list holds pointers, so adding more questions does not
// move it; Clear or SetDataText destroys it. Every call lays out the whole list again.
TQAQuestionItem* TQAExerciseModel::AddItem(const QString& question, const QStringList& answers, int correct)
{
    auto q = std::make_unique<TQAQuestionItem>();
    q->Question = question;
    for (const QString& a : answers)
        q->Answers.push_back({a, 0, 0, {}, {}});
    q->Correct = correct >= 1 && correct <= 0xFFFF ? correct : 0;
    FItems.push_back(std::move(q));
    UpdateControl();
    return FItems.back().get();
}

TQAQuestionItem* TQAExerciseModel::GetItem(int index)
{
    return index >= 0 && index < Count() ? FItems[std::size_t(index)].get() : nullptr;
}

float TQAExerciseModel::Measure(const QString& text, float width)
{
    if (text.isEmpty())
        return 0;
    if (OnMeasureItem)
        return OnMeasureItem(this, text, width);
    // The box is far taller than ordinary text, so in effect only the width limits it.
    return MeasureText(DibCanvas(), QRectF(0, 0, std::max(1.0f, width), 100000), text, {}, UseFormatText);
}

// Computes the regions of one question and its answers from top downwards and returns the height
// used. DrawQuestion repeats the same offsets (one line above the text, 8 beside the picture), so
// both must change together.
float TQAExerciseModel::LayoutQuestion(TQAQuestionItem& q, float top)
{
    const float x = Indent;
    const float width = std::max(1.0f, Width() - Indent);
    const float textWidth =
        std::max(1.0f, q.Picture.isNull() ? width : width - float(q.Picture.width()) - 8);
    const float lineHeight = std::max(1.0f, DibCanvas().LineHeight());
    // Starts with one blank line above the question. With a line height of 20 and text 40 high,
    // the answers begin at 20 + 40 + 8 = 68.
    q.Height = lineHeight;
    const float textHeight = Measure(q.Question, textWidth);
    q.Height += q.Question.isEmpty() ? 4 : textHeight + 8;
    if (!q.Picture.isNull())
        q.Height = std::max(q.Height, float(q.Picture.height()));

    // Two columns need every answer, measured as a single line, to be narrower than half the width
    // less 20; one long answer puts the whole question in one column. A custom measuring handler
    // also rules them out.
    bool twoColumns = AutoColumns && !OnMeasureItem;
    const float half = width / 2;
    for (TQAAnswerItem& a : q.Answers) {
        a.Width = DibCanvas().TextWidth(a.Content);
        if (a.Width >= half - 20)
            twoColumns = false;
    }
    const float markOffset = kMarkSize + 8;
    // For a width of 500, half is 250 and the mark takes 24, so a column is 206 wide. The first
    // text spans 24 to 230 and the second 294 to 500, both counted from the indent.
    const float columnWidth = std::max(1.0f, twoColumns ? half - 20 - markOffset : width - markOffset);
    float y = top + q.Height;
    for (std::size_t i = 0; i < q.Answers.size(); ++i) {
        const bool second = twoColumns && i % 2 == 1;
        TQAAnswerItem& a = q.Answers[i];
        a.TextHeight = std::max(lineHeight, Measure(a.Content, columnWidth));
        const float left = x + (second ? half + 20 : 0) + markOffset;
        a.Region = QRectF(left, y, columnWidth, a.TextHeight);
        // Centres the mark on the first text line, not on the whole answer, so it stays at the top
        // of a wrapped one.
        a.CheckRegion = QRectF(left - markOffset, y + (lineHeight - kMarkSize) / 2, kMarkSize, kMarkSize);
        // In two columns y moves on only after the right-hand answer, or after a lone last one,
        // and by the taller of the pair, so both share a row.
        if (!twoColumns || second || i + 1 == q.Answers.size()) {
            float rowHeight = std::max(a.TextHeight, kMarkSize);
            if (second)
                rowHeight = std::max(rowHeight, q.Answers[i - 1].TextHeight);
            y += rowHeight + (twoColumns ? 10 : 8);
        }
    }
    // Until here Height was only the part above the answers; now it covers the whole question.
    q.Height = y - top;
    q.Region = QRectF(0, top, Width(), q.Height);
    return q.Height;
}

// Stacks the questions below the request text and numbers them from StartNumber. Layout comes
// first because GetItemsInView reads the new regions. FTopQuestion is written directly, so a new
// top question found here does not itself raise OnTopChange.
void TQAExerciseModel::UpdateControl()
{
    float top = float(RequestHeight());
    for (int i = 0; i < Count(); ++i) {
        TQAQuestionItem& q = *FItems[std::size_t(i)];
        q.ItemIndex = i + StartNumber;
        top += LayoutQuestion(q, top);
    }
    FContentHeight = top - float(RequestHeight());
    int last = -1;
    GetItemsInView(FTopQuestion, last);
    UpdateScrollbar();
    DoRefresh();
}

// Raises OnTopChange only when another question reaches the top, not on every scroll step. The top
// may be -1 when the probe point lies in no question.
void TQAExerciseModel::DoOriginChanged()
{
    TExerciseModel::DoOriginChanged();
    int first = -1;
    int last = -1;
    GetItemsInView(first, last);
    if (first == FTopQuestion)
        return;
    FTopQuestion = first;
    if (OnTopChange)
        OnTopChange(this);
}

int TQAExerciseModel::GetExerciseHeight() const
{
    return int(std::lround(FContentHeight)) + RequestHeight() + 64;
}

// Keeps the origin between 0 and the hidden height: with an exercise of 1000 in a view of 600,
// moving 600 down from 100 stops at 400. Content shorter than the view stays at 0.
void TQAExerciseModel::ChangeOrigin(float delta)
{
    const float maxY = std::max(0.0f, float(GetExerciseHeight()) - Height());
    SetOrigin(QPointF(0, std::clamp(float(FOrigin.y()) + delta, 0.0f, maxY)));
}

// Tests two points on the vertical centre line, 16 inside the top and bottom edges. With origin
// 100 and height 600 these lie at 116 and 684. Either result is -1 when its point meets no
// question, as when the list ends above the lower one.
void TQAExerciseModel::GetItemsInView(int& first, int& last) const
{
    const QPointF top(Width() / 2, FOrigin.y() + 16);
    const QPointF bottom(Width() / 2, FOrigin.y() + Height() - 16);
    first = last = -1;
    for (int i = 0; i < Count(); ++i) {
        const QRectF r = FItems[std::size_t(i)]->Region;
        if (first < 0 && r.contains(top))
            first = i;
        if (last < 0 && r.contains(bottom))
            last = i;
    }
}

void TQAExerciseModel::ScrollToQuestion(int index)
{
    // Passes a distance, not a position. The clamp may keep one of the last questions from
    // reaching the top, and a bad index does nothing.
    if (const TQAQuestionItem* q = GetItem(index))
        ChangeOrigin(float(q->Region.top() - FOrigin.y()));
}

// Both ends are included; a first greater than last clears the selection.
void TQAExerciseModel::SetSelectRange(int first, int last)
{
    for (int i = 0; i < Count(); ++i)
        FItems[std::size_t(i)]->Selected = i >= first && i <= last;
    DoRefresh();
}

bool TQAExerciseModel::MouseDown(float x, float y)
{
    if (!Doing())
        return false;
    // Regions are in content coordinates, so the scroll offset is added to the view point.
    const QPointF p(x, y + FOrigin.y());
    for (int i = 0; i < Count(); ++i) {
        TQAQuestionItem& q = *FItems[std::size_t(i)];
        for (std::size_t a = 0; a < q.Answers.size(); ++a) {
            // Uniting text and mark makes the gap of 8 between them clickable too.
            if (q.Answers[a].Region.united(q.Answers[a].CheckRegion).contains(p)) {
                q.CurrentSelect = int(a);
                FCurrent = i;
                FChoosen = true;
                DoRefresh();
                Changed();
                return true;
            }
        }
    }
    return false;
}

// Acts on the question last clicked, so it does nothing before a first click or when that question
// has no valid correct answer. Each hint given lowers the score in Done.
void TQAExerciseModel::Hint()
{
    if (!CanHint())
        return;
    TQAQuestionItem* q = GetItem(FCurrent);
    if (!q || !q->CorrectIsValid())
        return;
    q->CurrentSelect = q->Correct - 1;
    q->Hinted = true;
    ++FHintCount;
    DoRefresh();
}

void TQAExerciseModel::Answer()
{
    for (auto& q : FItems) {
        // Turns the number counted from 1 into an index from 0: Correct 2 selects index 1.
        q->CurrentSelect = q->CorrectIsValid() ? q->Correct - 1 : -1;
        q->IsWrong = false;
    }
    FState = controls::TExerciseState::esAnswered;
    DoRefresh();
}

void TQAExerciseModel::ReDo()
{
    for (auto& q : FItems) {
        q->CurrentSelect = -1;
        q->IsWrong = false;
        q->Hinted = false;
    }
    FState = controls::TExerciseState::esDoing;
    DoRefresh();
}

// Marks each question and returns the share of right answers less the hints: 8 right of 10 with 2
// hints gives 0.6. An empty exercise returns 0 and keeps its state.
float TQAExerciseModel::Done()
{
    if (FItems.empty())
        return 0;
    int right = 0;
    for (auto& q : FItems) {
        q->IsWrong = !q->IsRight();
        right += q->IsRight() ? 1 : 0;
    }
    FState = controls::TExerciseState::esDone;
    DoRefresh();
    return float(right - FHintCount) / float(FItems.size());
}

bool TQAExerciseModel::CanDone() const
{
    // A partly answered exercise may be checked once anything was chosen.
    return Doing() && !FItems.empty() && FChoosen;
}

// A handler replaces the built-in drawing entirely. The index is that of the question, for its
// answers as well as its own text.
void TQAExerciseModel::DrawItemText(base::TDibCanvas& canvas, int index, const QRectF& rect, const QString& text)
{
    if (OnDrawItem)
        OnDrawItem(this, canvas, index, rect, text);
    else
        DrawText(canvas, rect, text, {}, Opaque(TextColor), controls::TFieldAlign::Leading, UseFormatText, true);
}

// Draws at the given top rather than at the stored position; dy shifts the answer regions to
// match. Direct canvas calls take scaled coordinates, hence the factors s, while the text and
// DrawBitmap calls get unscaled ones.
void TQAExerciseModel::DrawQuestion(base::TDibCanvas& canvas, const TQAQuestionItem& q, int index, float top,
                                    bool numbered)
{
    base::TCanvas* c = canvas.Canvas();
    const float s = canvas.ScaleFactor();
    const float dy = top - float(q.Region.top());
    // Filled first so that the text and marks lie over the highlight.
    if (q.Selected) {
        c->Fill.Color = 0x40F2D6B4u;
        c->FillRect(QRectF(0, top * s, Width() * s, q.Height * s), 1);
    }
    const float lineHeight = std::max(1.0f, canvas.LineHeight());
    if (numbered)
        DrawText(canvas, QRectF(Indent - NumberWidth - 25, top + lineHeight, NumberWidth + 20, lineHeight),
                 QString::number(q.ItemIndex) + u'.', {}, Opaque(NumberColor), controls::TFieldAlign::Trailing,
                 false, false);
    float textLeft = Indent;
    if (!q.Picture.isNull()) {
        canvas.DrawBitmap(q.Picture, QRectF(0, 0, q.Picture.width(), q.Picture.height()),
                          QRectF(Indent, top + lineHeight, q.Picture.width(), q.Picture.height()), 1);
        textLeft += float(q.Picture.width()) + 8;
    }
    DrawItemText(canvas, index, QRectF(textLeft, top + lineHeight, std::max(1.0f, Width() - textLeft), q.Height),
                 q.Question);
    for (std::size_t i = 0; i < q.Answers.size(); ++i) {
        const TQAAnswerItem& a = q.Answers[i];
        const bool chosen = q.CurrentSelect == int(i);
        const QRectF m = a.CheckRegion.translated(0, dy);
        if (CheckBitmap) {
            // Frames: 0 not chosen, 1 chosen, 2 chosen and wrong.
            CheckBitmap->DrawInRect(c, QRectF(m.left() * s, m.top() * s, m.width() * s, m.height() * s), 100,
                                    chosen ? (q.IsWrong ? 2 : 1) : 0, 1, 1);
        } else {
            c->Fill.Color = 0xFF808080u;
            c->FillRect(QRectF(m.left() * s, m.top() * s, m.width() * s, m.height() * s), 1);
            c->Fill.Color = chosen ? (q.IsWrong ? 0xFFD02020u : 0xFF20A040u) : 0xFFFFFFFFu;
            c->FillRect(QRectF((m.left() + 2) * s, (m.top() + 2) * s, (m.width() - 4) * s, (m.height() - 4) * s), 1);
        }
        DrawItemText(canvas, index, a.Region.translated(0, dy), a.Content);
    }
    // The mask limits alpha to half and keeps the colour bits: 0xFF336699 becomes 0x80336699.
    c->Fill.Color = Opaque(LineColor) & 0x80FFFFFFu;
    c->FillRect(QRectF(Indent * s, (top + q.Height - 2) * s, (Width() - Indent) * s, 2 * s), 1);
}

// Returns the stored picture while the state matches, else renders it again. The reference points
// into the question, so the next render or ClearCaches replaces what it shows.
const QImage& TQAExerciseModel::CachedQuestion(TQAQuestionItem& q, int index, float scale, bool numbered)
{
    // Whatever changes the look has to be reflected here or clear Cache, or the old picture stays.
    // Height and Width are included because they set the picture size.
    const TQAQuestionItem::TDrawnState state{FLookCount, Width(),       q.Height, scale,      q.ItemIndex,
                                             TextColor,  q.CurrentSelect, q.IsWrong, q.Selected, numbered};
    if (!q.Cache.isNull() && q.CacheState == state)
        return q.Cache;
    // At least 1 pixel each way, since a QImage with a zero side is null and could not be drawn
    // on.
    const int w = std::max(1, int(std::lround(Width() * scale)));
    const int h = std::max(1, int(std::lround(q.Height * scale)));
    q.Cache = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before drawing.
    q.Cache.fill(Qt::transparent);
    q.CacheState = state;
    if (!FCacheCanvas)
        FCacheCanvas = std::make_unique<base::TDibCanvas>();
    base::TDibCanvas& canvas = *FCacheCanvas;
    // The canvas is shared by all questions, so font and scale are set again for every render.
    canvas.SetUseDibFont(UseDibFont());
    canvas.SetFont(Font());
    canvas.SetScaleFactor(scale);
    canvas.SetBitmap(&q.Cache);
    if (canvas.BeginScene()) {
        if (canvas.Canvas())
            DrawQuestion(canvas, q, index, 0, numbered);
        canvas.EndScene();
    }
    // Detaches the shared canvas so that it keeps no pointer to this question's picture.
    canvas.SetBitmap(nullptr);
    return q.Cache;
}

void TQAExerciseModel::ApplyFont()
{
    TExerciseModel::ApplyFont();
    LookChanged();
}

void TQAExerciseModel::ClearCaches()
{
    TExerciseModel::ClearCaches();
    for (auto& q : FItems)
        q->Cache = QImage();
}

void TQAExerciseModel::DrawControl(base::TDibCanvas& canvas)
{
    if (!canvas.Canvas())
        return;
    const float s = canvas.ScaleFactor();
    const float oy = float(FOrigin.y());
    DrawRequest(canvas);
    const bool numbers = Count() > 1 || AlwaysShowNumber;
    for (int i = 0; i < Count(); ++i) {
        TQAQuestionItem& q = *FItems[std::size_t(i)];
        const float top = float(q.Region.top()) - oy;
        // Skips questions outside the view, so pictures are rendered only once they scroll in.
        if (top > Height() || top + q.Height < 0)
            continue;
        const QImage& picture = CachedQuestion(q, i, s, numbers);
        canvas.DrawBitmap(picture, QRectF(0, 0, picture.width(), picture.height()),
                          QRectF(0, top, Width(), q.Height), 1);
    }
}

TQAExerciseControl::TQAExerciseControl(ui::TComponent* owner) : TExerciseControl(owner)
{
    SetupModel();
    FWaitUpdate = new ui::TTimer(this);
    FWaitUpdate->SetEnabled(false);
    FWaitUpdate->SetInterval(25);
    FWaitUpdate->OnTimer = [this](ui::TObject*) {
        // Switching off first makes each start fire once.
        FWaitUpdate->SetEnabled(false);
        QAModel().UpdateControl();
        RefreshContent();
    };
}

void TQAExerciseControl::LayoutSoon()
{
    // Each change starts the wait again, so a burst of changes is laid out once.
    FWaitUpdate->SetEnabled(false);
    FWaitUpdate->SetEnabled(true);
}

std::unique_ptr<controls::TExerciseModel> TQAExerciseControl::CreateModel()
{
    auto m = std::make_unique<TQAExerciseModel>(LocalRect());
    m->AlwaysShowNumber = true;
    return m;
}

void TQAExerciseControl::SetDataText(const QString& text)
{
    QAModel().SetDataText(text);
}

void TQAExerciseControl::DoMouseClicked(ui::TShiftState shift, float x, float y)
{
    // The choice is stored before the base class handles the click.
    QAModel().MouseDown(x, y);
    TExerciseControl::DoMouseClicked(shift, x, y);
}

// Scroll keys work only without Shift, Ctrl or Command. A used key is set to 0 and not passed to
// the base class; all others are.
void TQAExerciseControl::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    if ((shift & (ui::ssShift | ui::ssCtrl | ui::ssCommand)) == 0) {
        TQAExerciseModel& m = QAModel();
        const float page = float(Height());
        // Home and End move by the full exercise height and rely on ChangeOrigin to stop at the
        // ends.
        const float far = float(m.GetExerciseHeight());
        switch (key) {
        case ui::vkPrior: m.ChangeOrigin(-page); key = 0; return;
        case ui::vkNext: m.ChangeOrigin(page); key = 0; return;
        case ui::vkHome: m.ChangeOrigin(-far); key = 0; return;
        case ui::vkEnd: m.ChangeOrigin(far); key = 0; return;
        case ui::vkUp: m.ChangeOrigin(-8); key = 0; return;
        case ui::vkDown: m.ChangeOrigin(8); key = 0; return;
        default: break;
        }
    }
    TExerciseControl::KeyDown(key, keyChar, shift);
}

} // namespace lumora::exercises
