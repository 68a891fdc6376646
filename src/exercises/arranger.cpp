/*
 * Runs a put-in-order exercise: it parses the lines with their right positions, shuffles them, and
 * lets the learner move one line at a time by taps. Each row carries its right position as item
 * data, and that travels with the row, so every check compares the data with the row index plus
 * one. The model owns the state and reports the start and end of a move through two callbacks,
 * which the control uses to show and hide the dragger picture. Any action that rebuilds, reorders
 * or scores the list as a whole first ends a move in progress or runs where none matters.
 */
#include "exercises/arranger.h"

#include "controls/selection_control.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace lumora::exercises {

namespace {

// Draws after which the right order, if it keeps coming, is rotated by one instead.
constexpr int kShuffleDraws = 8;

QString CutTrailing(const QString& s)
{
    // Only spaces and line breaks go; a trailing tab stays, so a line holding just a tab still
    // counts as an item.
    qsizetype e = s.size();
    while (e > 0 && (s[e - 1] == u' ' || s[e - 1] == u'\r' || s[e - 1] == u'\n'))
        --e;
    return s.left(e);
}

} // namespace

TArrangerText ParseArrangerText(const QString& source)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const QString text = CutTrailing(source);
    // The last backslash separates the answer, so earlier ones remain part of the lines.
    const qsizetype slash = text.lastIndexOf(u'\\');
    QString body = slash < 0 ? text : text.left(slash);
    QString answer = slash < 0 ? QString() : text.mid(slash + 1);
    if (answer.startsWith(QStringLiteral("\r\n")))
        answer.remove(0, 2);

    TArrangerText out;
    for (const QString& line : body.split(breaks))
        if (!CutTrailing(line).isEmpty())
            out.Lines << CutTrailing(line);
    const int n = int(out.Lines.size());
    std::vector<int> pos(std::size_t(n), 0);
    if (slash >= 0) {
        // Indexed by position 1..n, which leaves entry 0 unused.
        std::vector<bool> used(std::size_t(n) + 1, false);
        const QStringList numbers = answer.split(u',');
        for (int i = 0; i < n && i < numbers.size(); ++i) {
            bool ok = false;
            const int h = numbers[i].trimmed().toInt(&ok);
            if (ok && h >= 1 && h <= n && !used[std::size_t(h)]) {
                pos[std::size_t(i)] = h;
                used[std::size_t(h)] = true;
            }
        }
        // Fills gaps with the line's own position when free. For three lines, "3,x,1" becomes
        // 3,2,1; "2,x,1" leaves the second line without a number because 2 is taken.
        for (int i = 0; i < n; ++i)
            if (pos[std::size_t(i)] == 0 && !used[std::size_t(i) + 1]) {
                pos[std::size_t(i)] = i + 1;
                used[std::size_t(i) + 1] = true;
            }
    }
    // A zero left over means no permutation, or no answer part, and the given order 1..n replaces
    // everything.
    if (std::find(pos.begin(), pos.end(), 0) != pos.end())
        std::iota(pos.begin(), pos.end(), 1);
    out.RightPositions = std::move(pos);
    return out;
}

TExerciseArrangerModel::TExerciseArrangerModel(const QRectF& region) : TQRTListModel(region) {}

void TExerciseArrangerModel::SetTextColors(base::TColor normal, base::TColor answer, base::TColor wrong)
{
    NormalColor = normal;
    AnswerColor = answer;
    WrongColor = wrong;
    Recolour();
}

void TExerciseArrangerModel::Renumbering()
{
    for (int i = 0; i < Count(); ++i)
        GetListItem(i)->Number = i + StartAt;
}

void TExerciseArrangerModel::SetDataBuffer(const QString& text)
{
    const bool wasOn = EnableUpdate();
    // Updates stay off while rows are added and shuffled; the earlier setting is put back before
    // the single update at the end.
    SetEnableUpdate(false);
    Clear();
    EndArranging();
    const TArrangerText parsed = ParseArrangerText(text);
    for (int i = 0; i < parsed.Lines.size(); ++i)
        AddItemData(parsed.Lines[i], parsed.RightPositions[std::size_t(i)]);
    FState = controls::TExerciseState::esDoing;
    FAnswered = false;
    if (AutoShuffle)
        Shuffle();
    Recolour();
    SetEnableUpdate(wasOn);
    UpdateControl();
}

bool TExerciseArrangerModel::InRightOrder() const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItemData(i) != i + 1)
            return false;
    return true;
}

void TExerciseArrangerModel::Shuffle()
{
    const int n = Count();
    if (n < 2)
        return;
    for (int draw = 0;; ++draw) {
        if (draw == kShuffleDraws && InRightOrder()) {
            MoveItem(0, n - 1);
            break;
        }
        // Each place from the last down swaps with a random one at or before it, itself included,
        // which makes all orders equally likely.
        for (int i = n - 1; i > 0; --i) {
            const int j = int(std::uniform_int_distribution<int>(0, i)(FRandom));
            // When both are equal the pair of moves must be skipped, since the second would
            // displace the neighbour at i - 1.
            if (j != i) {
                // Swap by two moves: the item at j goes to i, the one that was at i-1 back to j.
                MoveItem(j, i);
                // From A B C D with j = 1 and i = 3, the first move gives A C D B and this one A D
                // C B.
                MoveItem(i - 1, j);
            }
        }
        if (!InRightOrder() || draw >= kShuffleDraws)
            break;
    }
    // Numbers belong to places, not to lines, so they are dealt out again after the moves.
    Renumbering();
    UpdateControl();
}

void TExerciseArrangerModel::RedrawRows()
{
    // The look of the number column depends on FArranging, so cached rows must be drawn anew when
    // it changes.
    for (int i = 0; i < Count(); ++i)
        GetListItem(i)->ClearCache();
    DoRefresh();
}

void TExerciseArrangerModel::EndArranging()
{
    const bool was = FArranging;
    // Cleared before the redraw below, so that DrawNumber() shows numbers again instead of grips.
    FArranging = false;
    FCurrentDrag = -1;
    if (!was)
        return;
    RedrawRows();
    if (OnHideDragger)
        OnHideDragger(this);
}

void TExerciseArrangerModel::DrawNumber(base::TDibCanvas& canvas, controls::TQRTListItem& item)
{
    if (!FArranging || item.Selected()) {
        TQRTListModel::DrawNumber(canvas, item);
        return;
    }
    // Three bars as tall as the line allows, centred in the number column.
    const float column = float(item.Indent - 8);
    // With an indent of 40 and a height of 30 the grip is 18 x 14, and its 2-pixel bars start 0, 6
    // and 12 below its top.
    const float w = std::min(18.0f, column - 4), h = std::min(14.0f, float(item.Height) - 8);
    if (w <= 0 || h <= 0)
        return;
    const float x = float(item.x) + (column - w) / 2, top = float(item.y) + (float(item.Height) - h) / 2;
    for (int k = 0; k < 3; ++k)
        canvas.FillRect(QRectF(x, top + float(k) * (h - 2) / 2, w, 2), NumberColor(), 1);
}

void TExerciseArrangerModel::DoTapped(ui::TShiftState shift, float x, float y)
{
    if (FState != controls::TExerciseState::esDoing)
        return;
    const int i = GetItemAt(float(base::RoundToInt(x)), float(base::RoundToInt(y)));
    controls::TQRTListItem* p = GetListItem(i);
    if (FArranging) {
        // Saved first, because EndArranging() resets FCurrentDrag to -1.
        const int from = FCurrentDrag;
        EndArranging();
        // A tap outside the rows or on the moving line itself just cancels the move.
        if (p && i != from) {
            MoveItem(from, i);
            Renumbering();
            UpdateControl();
            SetItemIndex(i);
            if (OnChanged)
                OnChanged(nullptr);
        }
        return;
    }
    // Only a tap on the line already selected starts a move; other taps go to the base class.
    if (p && i == ItemIndex()) {
        if (!p->HasBitmap())
            p->RedrawItem(*this);
        const QImage& row = p->Bitmap();
        if (row.isNull() || !OnCreateDragger)
            return;
        // The dragger shows the line with a blank strip where its number would stand.
        const qreal dpr = row.devicePixelRatio();
        // Image sizes are in physical pixels but the painter works in logical ones: at ratio 2 a
        // 400-pixel row gives 450, and drawing at 25 leaves 50 blank.
        QImage bitmap(row.width() + int(25 * dpr), row.height(), QImage::Format_ARGB32_Premultiplied);
        bitmap.setDevicePixelRatio(dpr);
        bitmap.fill(Qt::white);
        {
            QPainter painter(&bitmap);
            painter.drawImage(QPointF(25, 0), row);
        }
        // Both fields must be set before the callback, since CreateDragger() places the picture by
        // CurrentDrag(). The picture is finished by now, so the cached rows can be dropped.
        FCurrentDrag = i;
        FArranging = true;
        RedrawRows();
        OnCreateDragger(this, bitmap, float(GetItemRect(i).width()) * 0.75f);
        return;
    }
    TQRTListModel::DoTapped(shift, x, y);
}

void TExerciseArrangerModel::Recolour()
{
    for (int i = 0; i < Count(); ++i) {
        controls::TQRTListItem* p = GetListItem(i);
        base::TColor c = NormalColor;
        if (FState == controls::TExerciseState::esAnswered)
            c = AnswerColor;
        else if (FState == controls::TExerciseState::esDone && GetItemData(i) != i + 1)
            c = WrongColor;
        // Keeps the low 24 bits only: 0x020000D0 becomes 0x0000D0.
        p->TextColor = c & 0xFFFFFF;
        p->ClearCache();
    }
    if (OnRefreshEvent)
        OnRefreshEvent(nullptr);
}

void TExerciseArrangerModel::Hint()
{
    const int i = ItemIndex();
    if (FState != controls::TExerciseState::esDoing || FHintCount >= FMaxHint || !GetListItem(i))
        return;
    EndArranging();
    // Right positions start at 1 and rows at 0, so a line with data 3 goes to row 2.
    const int to = GetItemData(i) - 1;
    MoveItem(i, to);
    Renumbering();
    UpdateControl();
    SetItemIndex(to);
    ++FHintCount;
}

void TExerciseArrangerModel::Answer()
{
    EndArranging();
    // One pass: the right positions are a permutation, so place each line at its own index.
    std::vector<std::pair<int, QString>> lines;
    for (int i = 0; i < Count(); ++i)
        lines.emplace_back(GetItemData(i), GetListItem(i)->Content);
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int target = 0; target < int(lines.size()); ++target) {
        // Rows before target are already settled, so the search starts there. Data 3,1,2 becomes
        // 1,3,2 and then 1,2,3.
        for (int i = target; i < Count(); ++i)
            if (GetItemData(i) == lines[std::size_t(target)].first) {
                MoveItem(i, target);
                break;
            }
    }
    Renumbering();
    // Kept apart from FState, which Done() overwrites, so that a revealed solution still scores 0.
    FAnswered = true;
    FState = controls::TExerciseState::esAnswered;
    Recolour();
    UpdateControl();
}

float TExerciseArrangerModel::Done()
{
    EndArranging();
    const int n = Count();
    const bool answered = FAnswered;
    FState = controls::TExerciseState::esDone;
    Recolour();
    if (answered || n == 0)
        return 0;
    int right = 0;
    for (int i = 0; i < n; ++i)
        right += GetItemData(i) == i + 1 ? 1 : 0;
    // Four of five lines in place with one hint give (4 - 1) / 5 = 0.6.
    return float(right - FHintCount) / float(n);
}

void TExerciseArrangerModel::ReDo()
{
    EndArranging();
    FState = controls::TExerciseState::esDoing;
    FAnswered = false;
    // Shuffles whatever AutoShuffle says; that flag applies only when new text is loaded.
    Shuffle();
    Recolour();
    UpdateControl();
}

// ---- control ----

TExerciseArranger::TExerciseArranger(ui::TComponent* owner) : TQRTListControl(owner, TDeferModel{})
{
    // During the base constructor a virtual call would not reach this class's NewListModel(), so
    // the model is set up here. The callbacks follow because Arranger() needs that model.
    SetupModel();
    Arranger().OnCreateDragger = [this](TExerciseArrangerModel*, const QImage& bitmap, float offset) {
        CreateDragger(bitmap, offset);
    };
    Arranger().OnHideDragger = [this](TExerciseArrangerModel*) {
        if (FDragger)
            FDragger->SetVisible(false);
    };
}

std::unique_ptr<controls::TQRTListModel> TExerciseArranger::NewListModel()
{
    // Arranger() casts the model to this type without a check, so no other type may be returned
    // here.
    return std::make_unique<TExerciseArrangerModel>(LocalRect());
}

void TExerciseArranger::SetStartNumber(int value)
{
    Arranger().StartAt = value;
    Arranger().Renumbering();
    Arranger().UpdateControl();
}

void TExerciseArranger::CreateDragger(const QImage& bitmap, float offset)
{
    // Built at the first move and then reused; ending a move only hides it.
    if (!FDragger) {
        FDragger = new controls::TSelectionControl(this);
        FDragger->SetParent(this);
        FDragger->SetCanResize(false);
        FDragger->SetHideSelection(true);
    }
    TExerciseArrangerModel& m = Arranger();
    const QRectF row = m.GetItemRect(m.CurrentDrag());
    const qreal dpr = bitmap.devicePixelRatio() > 0 ? bitmap.devicePixelRatio() : 1;
    FDragger->SetBitmap(bitmap, float(dpr));
    FDragger->SetPosition(offset, float(row.top()));
    FDragger->SetVisible(true);
    FDragger->BringToFront();
}

} // namespace lumora::exercises
