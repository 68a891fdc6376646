// The multi-line edit's input: keys, typed characters, the editing primitives, the
// clipboard, pointer, wheel and double click, and composed text.

#include "controls/multi_line_edit.h"

#include "base/core/general_types.h"
#include "base/input/gesture.h"
#include "controls/edit_parts.h"
#include "platform/ui/clipboard.h"
#include "platform/core/keys.h"

#include <algorithm>
#include <cmath>

namespace lumora::controls {

namespace {

// Keys, pasted text, composed text and pointer events end up here as changes to FText, the caret
// FCharPos and the selection FSelected, all counted in UTF-16 units. Every edit goes through
// EditText, which changes the text and hands the same range to RelayoutEdit; moving the caret,
// mirroring, repainting and raising DoChange are left to the caller. KeyDown sends keys without a
// character to caret movement or shortcuts, and the rest to KeyChar. FSelected counts only while
// FSelecting is set, and its two ends may be in either order. The mouse handlers share
// FIsLeftDown, FPanning and FOldMouseY from press to release.
constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;

int Round(double v) { return base::RoundToInt(v); }
// Ctrl and Command count alike, so the same shortcuts work with either key.
bool CommandHeld(ui::TShiftState shift) { return (shift & (ui::ssCtrl | ui::ssCommand)) != 0; }

} // namespace

// ---------------------------------------------------------------- editing primitives

bool TMultilineDibEdit::Fits(int start, int removed, const QString& insert)
{
    // A box that does not clip takes any text, so the cost of a trial wrap is paid only when
    // clipping.
    if (!Clips())
        return true;
    // The trial runs on a copy because Wrap shortens the string it is given when the text has to
    // be cut.
    QString copy = FText.left(start) + insert + FText.mid(start + removed);
    // With noClip false the wrapper opens another line only while y + 2 * line height stays within
    // the height. At height 50 and line height 20 a second line passes (40), a third does not
    // (60), and Cut() then reports the refusal.
    TLineWrapper wrapper(FDibCanvas, float(Round(Width()) - 2 * FMargin), false, float(Round(Height())), LineHeight());
    wrapper.Wrap(copy);
    return !wrapper.Cut();
}

void TMultilineDibEdit::EditText(int start, int removed, const QString& text)
{
    // The text changes before the layout is told, and both get the same start and removed count.
    // Callers pass a range that lies inside the text; nothing is clamped here.
    FText.replace(start, removed, text);
    RelayoutEdit(start, removed, int(text.size()));
}

void TMultilineDibEdit::DeleteSelection()
{
    if (!FSelecting)
        return;
    // The ends are sorted because a selection made backwards has its anchor last: Shift+Left from
    // 7 to 4 stores (7, 4), giving a = 4 and b = 7.
    const int a = std::min(FSelected.x(), FSelected.y());
    const int b = std::max(FSelected.x(), FSelected.y());
    FSelecting = false;
    Caret->SetTemporarilyHidden(false);
    // An empty or out-of-range selection is dropped with a repaint alone: no text changes and no
    // change is raised.
    if (a < 0 || b > Len() || a == b) {
        RefreshContent();
        return;
    }
    EditText(a, b - a, QString());
    FCharPos = a;
    MirrorText();
    CaretIntoView();
    DoChange();
}

void TMultilineDibEdit::DeleteForward()
{
    if (FText.isEmpty() || FCharPos >= Len())
        return;
    // One unit goes, or two when the caret stands before a CR LF or a surrogate pair, so that no
    // half is left behind.
    int n = 1;
    if (FText[FCharPos].unicode() == kCR && FCharPos + 1 < Len() && FText[FCharPos + 1].unicode() == kLF)
        n = 2;
    else if (FText[FCharPos].isHighSurrogate() && FCharPos + 1 < Len() && FText[FCharPos + 1].isLowSurrogate())
        n = 2;
    EditText(FCharPos, n, QString());
    CaretIntoView();
    DoChange();
}

void TMultilineDibEdit::Backspace()
{
    if (FCharPos <= 0)
        return;
    int n = 1;
    const QChar before = FText[FCharPos - 1];
    // A line break goes as a pair; a lone LF takes nothing else with it.
    if (before.unicode() == kLF && FCharPos >= 2 && FText[FCharPos - 2].unicode() == kCR)
        n = 2;
    else if (before.isLowSurrogate() && FCharPos >= 2 && FText[FCharPos - 2].isHighSurrogate())
        n = 2;
    // The caret moves back first, as its new place is the start of the removed range. With
    // "ab\r\n" and the caret at 4, n is 2, the caret goes to 2 and "ab" remains.
    FCharPos -= n;
    EditText(FCharPos, n, QString());
    CaretIntoView();
    DoChange();
}

// ---------------------------------------------------------------- characters

void TMultilineDibEdit::KeyChar(QChar ch, ui::TShiftState shift)
{
    // A character typed with Ctrl or Command held is a shortcut, not text.
    if (FReadOnly || CommandHeld(shift))
        return;
    // The handler runs ahead of the filter and the case change, and also for characters that are
    // refused further down.
    if (OnKeyPressed)
        OnKeyPressed(this, ch);
    const char16_t u = ch.unicode();
    if (u == 0)
        return;
    // Backspace (8) and Enter (13) pass whatever the filter holds; an empty filter lets everything
    // through.
    if (!FFilterChar.isEmpty() && u != 8 && u != 13 && !FFilterChar.contains(ch))
        return;
    if (FCharCase == TEditCharCase::Lower)
        ch = ch.toLower();
    else if (FCharCase == TEditCharCase::Upper)
        ch = ch.toUpper();
    // DoChange is raised in here, so a refused character reports no change. The caret advances by
    // the units inserted, two for a line break.
    const auto insert = [this](const QString& typed) {
        EditText(FCharPos, 0, typed);
        FCharPos += int(typed.size());
        DoChange();
    };
    // The second half of a pair joins its first half (whose acceptance made room for both);
    // one with no first half is dropped; a first half left alone goes before anything else.
    const bool waiting = !FSelecting && ch.unicode() != 8 && AwaitsSecondHalf(FText, FCharPos);
    // For example, with a lone first half at index 1 and the caret at 2, typing "b" removes that
    // unit, moves the caret to 1 and then inserts "b" there.
    if (waiting && !ch.isLowSurrogate()) {
        EditText(FCharPos - 1, 1, QString());
        FCharPos -= 1;
    }
    if (waiting && ch.isLowSurrogate()) {
        insert(QString(ch));
    } else if (!ch.isLowSurrogate()) {
        // The flag has to be read before DeleteSelection clears FSelecting. Deleting first also
        // means that the length and fit tests below count the room the selection gave up.
        const bool hadSelection = FSelecting;
        DeleteSelection();
        if (ch.unicode() == 8) {
            // Backspace over a selection removes the selection only.
            if (!hadSelection)
                Backspace();
        } else if (ch.unicode() == 13) {
            const QString pair = QStringLiteral("\r\n");
            // Enter costs two units: with FMaxLength 10 it is accepted at length 8 and refused at
            // 9.
            if (FEnableEnterKey && (FMaxLength <= 0 || Len() + 2 <= FMaxLength) && Fits(FCharPos, 0, pair))
                insert(pair);
        } else if (ch.unicode() >= 32 && !(FMaxLength > 0 && Len() + (ch.isHighSurrogate() ? 2 : 1) > FMaxLength)
                   && Fits(FCharPos, 0, QString(ch))) {
            // A first half is counted as two units by the test above, so with FMaxLength 10 it is
            // refused at length 9 and its second half can never overrun the limit.
            insert(QString(ch));
        }
    }
    // This runs even when nothing was inserted, since a selection or a lone first half may have
    // been removed.
    MirrorText();
    RefreshEditedRows();
    CaretIntoView();
}

// ---------------------------------------------------------------- clipboard

void TMultilineDibEdit::CopyToClipboard()
{
    // Without a selection the clipboard keeps what it had.
    if (FSelecting)
        ui::TClipboard::SetText(SelText());
}

void TMultilineDibEdit::CutToClipboard()
{
    if (FReadOnly || !FSelecting)
        return;
    const int a = std::clamp(std::min(FSelected.x(), FSelected.y()), 0, Len());
    // The copy has to come before the deletion, which ends the selection. The start was saved
    // above for the same reason.
    ui::TClipboard::SetText(SelText());
    DeleteSelection();
    RefreshContent();
    FCharPos = a;
    CaretIntoView();
    DoChange();
}

QString TMultilineDibEdit::NormalizeInput(const QString& text) const
{
    // CR alone decides where a line breaks, and each LF is skipped: "a\rb" and "a\r\nb" both
    // become "a\r\nb". With the Enter key disabled a break becomes one space, as does any other
    // control character, tab included.
    QString t;
    t.reserve(text.size() + text.size() / 16);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == kLF)
            continue;
        if (u == kCR) {
            if (FEnableEnterKey)
                t += QStringLiteral("\r\n");
            else
                t += QChar(u' ');
        } else if (u < 32) {
            t += QChar(u' ');
        } else {
            t += c;
        }
    }
    return t;
}

void TMultilineDibEdit::PasteFromClipboard()
{
    // A read-only text is never changed, whichever way the paste is asked for.
    if (FReadOnly || !ui::TClipboard::HasText())
        return;
    const QString raw = ui::TClipboard::Text();
    // Leaving before DeleteSelection keeps the selection when there is nothing to paste.
    if (raw.isEmpty())
        return;
    // The selection goes first so that Len() and Fits() below see the room it frees.
    DeleteSelection();
    const QString t = NormalizeInput(raw);
    int n = int(t.size());
    // With FMaxLength 10, a text of 7 and 5 units to paste, n becomes 3; a text already at or over
    // the limit gives 0.
    if (FMaxLength > 0 && Len() + n > FMaxLength)
        n = std::max(0, FMaxLength - Len());
    // Never half a line break or half a character.
    const auto whole = [&t](int k) {
        // In "ab\r\ncd" a cut at 3 would part CR from LF, so k becomes 2. A cut at 0 or at the
        // full size splits nothing.
        if (k > 0 && k < t.size() && ((t[k - 1].unicode() == kCR && t[k].unicode() == kLF)
                                      || (t[k - 1].isHighSurrogate() && t[k].isLowSurrogate())))
            --k;
        return k;
    };
    n = whole(n);
    if (Clips() && !Fits(FCharPos, 0, t.left(n))) {
        // A box that clips takes the longest part that fits.
        int lo = 0, hi = n;
        while (lo < hi) {
            // Rounding up keeps the search moving: with lo = 1 and hi = 2, rounding down would
            // give mid = 1 again and again. If 2 of 5 units fit, mid runs 3 (no), 1 (yes), 2 (yes)
            // and lo ends at 2.
            const int mid = (lo + hi + 1) / 2;
            if (Fits(FCharPos, 0, t.left(mid)))
                lo = mid;
            else
                hi = mid - 1;
        }
        // The search tries every length, so its result may again fall inside a pair.
        n = whole(lo);
    }
    // When no room is left the paste ends here, but a selection has already been deleted, and
    // DeleteSelection has raised that change itself.
    if (n <= 0)
        return;
    EditText(FCharPos, 0, t.left(n));
    FCharPos += n;
    MirrorText();
    RefreshContent();
    CaretIntoView();
    PlaceCaret();
    DoChange();
}

void TMultilineDibEdit::SelectAll()
{
    if (FText.isEmpty())
        return;
    FCharPos = 0;
    // The text service counts from FServiceOffset, so text position 0 is -FServiceOffset there.
    // The caret is set before BeginSelection and again before EndSelection, to mark the two ends.
    FTextService.SetCaretPosition(-FServiceOffset);
    FTextService.BeginSelection();
    FSelecting = false;
    SetSelLength(Len());
    FTextService.SetCaretPosition(FCharPos - FServiceOffset);
    FTextService.EndSelection();
    CaretIntoView();
}

void TMultilineDibEdit::SelectWord()
{
    int first = 0, end = 0;
    // When no word is found, the caret and any selection stay as they were.
    if (!WordAt(FText, Clamp(FCharPos), first, end))
        return;
    FSelecting = false;
    FCharPos = first;
    SetSelLength(end - first);
}

void TMultilineDibEdit::ResetSelection()
{
    // Only the highlight goes; the text and the caret position are kept.
    if (!FSelecting)
        return;
    FSelecting = false;
    RefreshContent();
    Caret->SetTemporarilyHidden(false);
    PlaceCaret();
}

void TMultilineDibEdit::GoToTextEnd()
{
    ResetSelection();
    FCharPos = Len();
    PlaceCaret();
}

void TMultilineDibEdit::GoToTextBegin()
{
    ResetSelection();
    FCharPos = 0;
    PlaceCaret();
}

void TMultilineDibEdit::Replace(int startPos, int length, const QString& str)
{
    // The start is clamped first because the length depends on it. For a text of 5, start 9 and
    // length 3 become 5 and 0, so the string is appended. The string goes in as given, without the
    // filter, length and fit tests used for typing.
    startPos = Clamp(startPos);
    length = std::clamp(length, 0, Len() - startPos);
    FSelecting = false;
    Caret->SetTemporarilyHidden(false);
    EditText(startPos, length, str);
    // The caret goes right after the new text.
    FCharPos = Clamp(startPos + int(str.size()));
    RefreshContent();
    MirrorText();
    CaretIntoView();
}

// ---------------------------------------------------------------- keys

void TMultilineDibEdit::SendKey(std::uint16_t key, QChar keyChar, ui::TShiftState shift)
{
    // The arguments are copies, so when KeyDown zeroes them the caller does not see it.
    KeyDown(key, keyChar, shift);
}

void TMultilineDibEdit::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    TRectangle::KeyDown(key, keyChar, shift);
    // The base class gets the key first and can use it up by zeroing both values.
    if (key == 0 && keyChar == QChar(0))
        return;
    // Backspace and Return belong to KeyChar even when they arrive without a character.
    if (keyChar == QChar(0) && key != ui::vkBack && key != ui::vkReturn) {
        const bool extend = (shift & ui::ssShift) != 0;
        const bool command = CommandHeld(shift);
        const int before = FCharPos;
        // This means "a caret key was handled", not "the caret changed": Left at position 0
        // without Shift still drops the selection.
        bool moved = true;
        const int line = LineOf(FCharPos);
        // The reference into FLines is good only while the layout stands still. It serves the
        // caret moves, and must not be used after the edits in the second switch.
        const TWrapLine& l = FLines[std::size_t(line)];
        switch (key) {
        case ui::vkHome:
            FCharPos = command ? 0 : l.Start;
            break;
        case ui::vkEnd:
            if (command) {
                FCharPos = Len();
            } else if (line + 1 < LineCount()) {
                // The caret must stop before the line's trailing space or break, because the
                // position after it belongs to the next line. For "ab\r\n" at start 0 this gives
                // 3, and the loop steps back over the CR to 2.
                FCharPos = l.Start + int(l.Text.size()) - 1;
                while (FCharPos > l.Start && FText[FCharPos - 1].unicode() == kCR)
                    --FCharPos;
            } else {
                FCharPos = Clamp(l.Start + int(l.Text.size()));
                while (FCharPos > 0 && FCharPos < Len() && FText[FCharPos].unicode() == kLF)
                    --FCharPos;
            }
            break;
        case ui::vkLeft:
            if (FCharPos <= 0)
                break;
            if (command) {
                // Only the space character separates words here. In "one two" with the caret at 7,
                // the scan stops on the space at 3 and the caret goes to 4, the start of "two".
                int i = FCharPos - 1;
                while (i > 0 && FText[i] == u' ')
                    --i;
                while (i > 0 && FText[i] != u' ')
                    --i;
                FCharPos = i > 0 ? i + 1 : 0;
            } else {
                int n = 1;
                if (FCharPos >= 2 && ((FText[FCharPos - 1].unicode() == kLF && FText[FCharPos - 2].unicode() == kCR)
                                      || (FText[FCharPos - 1].isLowSurrogate() && FText[FCharPos - 2].isHighSurrogate())))
                    n = 2;
                FCharPos -= n;
            }
            break;
        case ui::vkRight:
            if (FCharPos >= Len())
                break;
            if (command) {
                // The scan ends on the space after the word and the caret goes one past it: in
                // "one two" from 0 it stops at 3 and the caret lands on 4.
                int i = std::min(Len(), FCharPos + 1);
                while (i < Len() && FText[i] == u' ')
                    ++i;
                while (i < Len() && FText[i] != u' ')
                    ++i;
                FCharPos = i < Len() ? i + 1 : Len();
            } else {
                // A CR LF or surrogate pair is crossed in one step, so the caret never rests
                // between its halves.
                int n = 1;
                if (FCharPos + 1 < Len() && ((FText[FCharPos].unicode() == kCR && FText[FCharPos + 1].unicode() == kLF)
                                             || (FText[FCharPos].isHighSurrogate() && FText[FCharPos + 1].isLowSurrogate())))
                    n = 2;
                FCharPos = Clamp(FCharPos + n);
            }
            break;
        case ui::vkUp:
        case ui::vkDown: {
            const int target = key == ui::vkUp ? line - 1 : line + 1;
            if ((key == ui::vkUp && (FCharPos == 0 || line == 0)) || (key == ui::vkDown && line + 1 >= LineCount()))
                break;
            const TWrapLine& t = FLines[std::size_t(target)];
            // The column stays on the target line: before its break, or before the space
            // it was wrapped at (whose end is the next line's start).
            int room = int(t.Text.size());
            if (target + 1 < LineCount())
                room = LineLengthWithoutBreak(t.Text) < room ? LineLengthWithoutBreak(t.Text) : std::max(0, room - 1);
            // The column is counted in units, not pixels, and is not remembered: going from column
            // 7 to a line with room for 3 lands on 3, and the next move starts from 3.
            const int column = std::min(FCharPos - l.Start, room);
            FCharPos = Clamp(t.Start + column);
            while (FCharPos > t.Start && FCharPos < Len() && FText[FCharPos].unicode() == kLF)
                --FCharPos;
            break;
        }
        default:
            moved = false;
            break;
        }
        if (moved) {
            if (extend) {
                // The anchor is set only by the first extending move and the other end follows the
                // caret: from 5, Shift+Right twice over single characters gives (5, 7).
                if (!FSelecting) {
                    FSelecting = true;
                    FSelected.setX(before);
                }
                FSelected.setY(FCharPos);
                Caret->SetTemporarilyHidden(true);
                RefreshContent();
            } else if (FSelecting) {
                ResetSelection();
            } else if (FTextService.Composing()) {
                RefreshContent(); // the text being composed is drawn at the caret
            }
        } else {
            switch (key) {
            case ui::vkDelete:
                if (FReadOnly)
                    break;
                if (FSelecting) {
                    // Shift+Delete cuts the selection to the clipboard, plain Delete just removes
                    // it.
                    if (extend)
                        CutToClipboard();
                    else
                        DeleteSelection();
                } else {
                    DeleteForward();
                }
                FSelecting = false;
                RefreshContent();
                DoChange();
                break;
            default:
                RunEditShortcut(*this, EditShortcut(key, command, extend));
                break;
            }
        }
        CaretIntoView();
        PlaceCaret();
        return;
    }
    // Only Backspace and Return get here without a character; their key codes are the 8 and 13
    // that KeyChar tests for.
    const QChar ch = keyChar != QChar(0) ? keyChar : QChar(key);
    KeyChar(ch, shift);
    // Zeroing both tells the caller that the key is used up, the same sign checked after the base
    // call.
    key = 0;
    keyChar = QChar(0);
}

// ---------------------------------------------------------------- pointer

void TMultilineDibEdit::DragSelection(float x, float y)
{
    const int old = FCharPos;
    PlaceCaretAt(x, y);
    // A selection starts only once the pointer reaches another text position, so a slight shake
    // during a click leaves a plain caret.
    if (FCharPos == old)
        return;
    FSelecting = false;
    SetSelection(old, FCharPos);
    FTextService.BeginSelection();
}

void TMultilineDibEdit::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TRectangle::MouseDown(button, shift, x, y);
    // The second press of a double click must not clear the selection or set FIsLeftDown, which
    // would start a drag.
    if (shift & ui::ssDouble)
        return;
    ResetSelection();
    PlaceCaretAt(x, y);
    FIsLeftDown = true;
    // The gesture may call back after the edit is gone; the weak reference then yields null and
    // nothing happens.
    ui::TWeakRef<ui::TControl> self(this);
    Gesture().MouseDown(x, y, [self](ui::TObject*) {
        if (auto* edit = static_cast<TMultilineDibEdit*>(self.Get()))
            edit->ShowLoupe();
    });
    // The press position stays the reference for the whole drag, since MouseMove does not update
    // it.
    FOldMouseY = y;
}

void TMultilineDibEdit::MouseMove(ui::TShiftState shift, float x, float y)
{
    TRectangle::MouseMove(shift, x, y);
    if (!FIsLeftDown)
        return;
    // At least 1, as it divides the height on the next line. With 100 lines, height 205 and line
    // height 20, ten rows show and maxTop is 90.
    const int r = std::max(1, Round(LineHeight()));
    const int maxTop = LineCount() - Round(Height()) / r;
    if (FSelecting) {
        PlaceCaretAt(x, y);
        FSelected.setY(FCharPos);
        RefreshContent();
    } else if (!FGlass->Visible()) {
        if (maxTop > 0) {
            const int dy = Round(y - FOldMouseY);
            // One line per move while the pointer stays a line height from the press.
            const auto step = [&] {
                // Dragging up (dy < 0) raises the top line, so the text follows the pointer.
                if (std::abs(dy) >= LineHeight())
                    SetTopLine(FTopLine + (dy < 0 ? 1 : -1));
                // Set even before a whole line has been covered: once a drag has begun to pan, it
                // does not turn into a selection on reaching the first or last line.
                FPanning = true;
            };
            if (dy < 0) {
                if (FTopLine < maxTop)
                    step();
                else if (!FPanning)
                    DragSelection(x, y);
            } else if (dy > 0) {
                if (FTopLine > 0)
                    step();
                else if (!FPanning)
                    DragSelection(x, y);
            }
        } else {
            // A text with nothing to scroll selects at once, in any direction.
            DragSelection(x, y);
        }
    } else {
        PlaceCaretAt(x, y);
        const QPoint c = CaretPoint(FCharPos);
        // The loupe is centred on the caret and its lower edge lies 8 below the caret point: for a
        // caret at (100, 200) and a loupe of 80 by 60 it goes to (60, 148).
        FGlass->SetPosition(c.x() - FGlass->Width() / 2, c.y() - FGlass->Height() + 8);
    }
    Gesture().MouseMove(x, y);
}

void TMultilineDibEdit::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    // Remembered before it is cleared, so the gesture hears only of releases whose press it was
    // given.
    const bool wasDown = FIsLeftDown;
    FIsLeftDown = false;
    TRectangle::MouseUp(button, shift, x, y);
    if (wasDown)
        Gesture().MouseUp(x, y);
    FGlass->SetVisible(false);
    FPanning = false;
    if (FSelecting)
        FTextService.EndSelection();
    PlaceHandles();
}

void TMultilineDibEdit::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    TRectangle::MouseWheel(shift, wheelDelta, handled);
    const float lh = LineHeight();
    // The zero test guards the division. When there is more height than lines, handled stays as
    // the base class left it.
    if (lh == 0 || Height() / lh > LineCount())
        return;
    // Each wheel event moves one line, however large its delta.
    SetTopLine(FTopLine + (wheelDelta <= 0 ? 1 : -1));
    PlaceCaret();
    handled = true;
}

void TMultilineDibEdit::DblClick()
{
    if (!FText.isEmpty()) {
        // Words end at any Unicode space, line breaks included.
        const auto sep = [this](int i) { return i >= 0 && i < Len() && FText[i].isSpace(); };
        int a = Clamp(FCharPos);
        while (a > 0 && !sep(a))
            --a;
        // If the scan stopped on a separator the word starts after it: in "one two" with the caret
        // at 5, a is 3, start 4 and end 7. If another separator follows, end equals start and
        // nothing is selected.
        const int start = sep(a) ? a + 1 : a;
        int end = start;
        while (end < Len() && !sep(end))
            ++end;
        if (end > start) {
            FSelecting = false;
            FCharPos = end;
            SetSelection(start, end);
            MirrorSelection();
        }
    }
    // The flag is up only while the base class handles the double click.
    FInDblClick = true;
    TRectangle::DblClick();
    FInDblClick = false;
}

// ---------------------------------------------------------------- composed text

bool TMultilineDibEdit::InputMethodSurrounding(QString& text, int& cursor, int& anchor) const
{
    SurroundingText(FText, FCharPos, FSelecting, FSelected.x(), FSelected.y(), text, cursor, anchor);
    return true;
}

void TMultilineDibEdit::InputMethod(const ui::TInputMethodEvent& event)
{
    // A read-only edit also discards the text being composed, so none of it stays pending in the
    // service.
    if (FReadOnly) {
        FTextService.DropMarkedText();
        return;
    }
    // The service must hold the current caret line before Apply works on it, and again after a
    // deletion, because FServiceOffset is added to its result.
    MirrorText();
    // Composing replaces the selection as typing does; an event with neither committed nor
    // composed text leaves it alone.
    if (FSelecting && (!event.Commit.isEmpty() || !event.Preedit.isEmpty())) {
        DeleteSelection();
        MirrorText();
    }
    ui::TTextService::TEdit edit = FTextService.Apply(event);
    edit.ReplaceFrom += FServiceOffset; // the service holds the caret's line only
    if (edit.Changes()) {
        QString commit;
        // Case comes first, then line breaks, then the filter. CR and LF pass the filter so that
        // the pairs made by NormalizeInput stay whole.
        for (QChar c : NormalizeInput(ApplyCharCase(edit.Commit, FCharCase)))
            if (FFilterChar.isEmpty() || FFilterChar.contains(c) || c.unicode() == kCR || c.unicode() == kLF)
                commit += c;
        // The limit is measured without the part being replaced: length 10, 4 replaced and
        // FMaxLength 12 leave room for 6.
        const int after = Len() - edit.ReplaceLength;
        if (FMaxLength > 0 && after + commit.size() > FMaxLength)
            commit = CutText(commit, std::max(0, FMaxLength - after));
        // A commit that does not fit a clipping box is dropped whole, where a paste would be
        // shortened. An empty commit still counts when it removes text.
        if (Fits(edit.ReplaceFrom, edit.ReplaceLength, commit) && (edit.ReplaceLength > 0 || !commit.isEmpty())) {
            EditText(edit.ReplaceFrom, edit.ReplaceLength, commit);
            FCharPos = edit.ReplaceFrom + int(commit.size());
            MirrorText();
            RefreshContent();
            CaretIntoView();
            DoChange();
            return;
        }
    }
    // Reached when the event changed no text, such as while composing; the repaint shows the
    // composed text as it now stands.
    Caret->SetTemporarilyHidden(false);
    RefreshContent();
    CaretIntoView();
}

} // namespace lumora::controls
