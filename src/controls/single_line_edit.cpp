// The single-line edit's text model: properties, keys, typing, clipboard, input method.
// Rendering, geometry and the pointer are in single_line_edit_view.cpp.

#include "controls/single_line_edit.h"

#include "base/core/general_types.h"
#include "base/input/gesture.h"
#include "controls/edit_parts.h"
#include "platform/ui/clipboard.h"
#include "platform/core/keys.h"

#include <algorithm>

namespace lumora::controls {

namespace {

bool CommandHeld(ui::TShiftState shift) { return (shift & (ui::ssCtrl | ui::ssCommand)) != 0; }

// The separators of word moves: space, no-break space and the Unicode line, paragraph and
// space separators.
bool IsSeparator(QChar c)
{
    if (c == u' ' || c == QChar(0x00A0))
        return true;
    const QChar::Category cat = c.category();
    return cat == QChar::Separator_Space || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph;
}

} // namespace

// The caret must exist before the rest, since later setters use it without a null check. The two
// callbacks capture this edit and run when a handle is dragged or the handles need placing.
// FontChanged comes last: it gives the canvas its font, takes the first measurements and asks for
// the first render.
TCustomDibEdit::TCustomDibEdit(ui::TComponent* owner) : TRectangle(owner)
{
    Caret = SetUpTextBox(*this, FDibCanvas);
    CreateSelectionHandles(
        this, true, FSelected, FSelecting, [this](TEditHandle* h) { TrackHandle(h); },
        [this] {
            PlaceHandles();
            MirrorSelection();
        },
        FStartSelector, FEndSelector);
    FGlass = CreateEditLoupe(this, FDibCanvas);
    SetSize(100, 25);
    FontChanged();
}

TCustomDibEdit::~TCustomDibEdit()
{
    BeforeDestruction();
    // FDibCanvas is a member and is destroyed before the TRectangle base, so the loupe created
    // with it loses its source while both still exist.
    if (FGlass)
        FGlass->Source = nullptr;
}

// ---------------------------------------------------------------- properties

void TCustomDibEdit::SetText(const QString& text)
{
    // Writing the text already held leaves caret and selection alone and raises nothing, so an
    // OnChange handler that writes the same text back does not recurse.
    if (text == FBuffer)
        return;
    FBuffer = FilterText(text);
    FSelecting = false;
    Caret->SetTemporarilyHidden(false);
    FCharPos = FReadOnly ? 0 : Len();
    UpdateScrollRange();
    AdjustWidth();
    UpdateCaret();
    RequestRender();
    MirrorText();
    DoChange();
}

void TCustomDibEdit::SetCharCase(TEditCharCase charCase)
{
    if (charCase == FCharCase)
        return;
    FCharCase = charCase;
    // The text already held is converted at once, without OnChange.
    FBuffer = ApplyAsciiCase(FBuffer, charCase);
    MirrorText();
    RequestRender();
}

void TCustomDibEdit::SetOneChar(bool on)
{
    if (on == FOneChar)
        return;
    FOneChar = on;
    // Turning OneChar off again leaves the alignment centred. A longer text already held is not
    // shortened here; the next accepted character replaces it in InsertChar.
    if (on)
        FAlignment = TTextAlign::Center;
    RequestRender();
}

void TCustomDibEdit::SetPromptText(const QString& text) { if (ChangeValue(FPromptText, text)) RequestRender(); }
void TCustomDibEdit::SetPromptColor(base::TColor color) { if (ChangeValue(FPromptColor, color)) RequestRender(); }

void TCustomDibEdit::SetMargin(int margin)
{
    if (margin == FMargin)
        return;
    FMargin = margin;
    RequestRender();
    PlaceCaret();
}

void TCustomDibEdit::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    Caret->SetReadOnly(readOnly);
    // Comes after the flag is stored, because InputMethodEnabled is computed from FReadOnly.
    UpdateInputMethod();
}

void TCustomDibEdit::SetAlignment(TTextAlign align)
{
    if (align == FAlignment)
        return;
    FAlignment = align;
    // The text is not cut to the width when the alignment changes; the width limit of centred and
    // trailing edits applies to what is set or inserted later.
    UpdateScrollRange();
    RequestRender();
    if (!FSelecting)
        UpdateCaret();
}

void TCustomDibEdit::SetVertAlignment(TTextAlign align)
{
    if (align == FVertAlign)
        return;
    FVertAlign = align;
    RequestRender();
    if (!FSelecting)
        UpdateCaret();
}

void TCustomDibEdit::SetTextColor(base::TColor color) { if (ChangeValue(FTextColor, color)) RequestRender(); }

void TCustomDibEdit::SetUseDibFont(bool on)
{
    FUseDibFont = on;
    FDibCanvas.SetUseDibFont(on);
    FontChanged();
}

void TCustomDibEdit::SetFont(const base::TCanvasFont& font) { if (ChangeValue(FFont, font)) FontChanged(); }
void TCustomDibEdit::SetDrawDots(bool on) { if (ChangeValue(FDrawDots, on)) RequestRender(); }
void TCustomDibEdit::SetDotsColor(base::TColor color) { if (ChangeValue(FDotColor, color)) RequestRender(); }

void TCustomDibEdit::FontChanged()
{
    // The canvas needs the new font first, since the width of "W" and the scroll range are
    // measured with it.
    FDibCanvas.SetFont(FFont);
    FMaxCharWidth = base::RoundToInt(TextWidth(QStringLiteral("W")));
    UpdateScrollRange();
    RequestRender();
}

// The anchor may be the larger end. With anchor 7 and end 3 this gives 7, while TargetSelStart
// gives 3 and SelLength 4.
int TCustomDibEdit::SelStart() const { return FSelecting ? FSelected.x() : FCharPos; }

int TCustomDibEdit::TargetSelStart() const
{
    return FSelecting ? std::min(FSelected.x(), FSelected.y()) : FCharPos;
}

void TCustomDibEdit::SetSelStart(int value)
{
    FCharPos = Clamp(value);
    UpdateCaret();
    PlaceCaret();
}

int TCustomDibEdit::SelLength() const { return FSelecting ? std::abs(FSelected.y() - FSelected.x()) : 0; }

void TCustomDibEdit::SetSelLength(int n)
{
    if (n != 0) {
        // A negative length selects backwards from the caret, never past the text's start.
        const int end = Clamp(FCharPos + n);
        // SetSelection sets the anchor only when no selection exists, so an existing one is
        // re-anchored at the caret here. With the caret at 5 and n = -8 the end is limited to 0
        // and five units are selected; the caret itself does not move.
        FSelected.setX(FCharPos);
        SetSelection(FCharPos, end);
        return;
    }
    FSelecting = false;
    Caret->SetTemporarilyHidden(false);
    RequestRender();
}

QString TCustomDibEdit::SelText() const
{
    if (!FSelecting)
        return {};
    // The ends are sorted and limited to the current length. Anchor 7 and end 3 in "abcdefgh" give
    // mid(3, 4), which is "defg".
    const int s = std::clamp(std::min(FSelected.x(), FSelected.y()), 0, Len());
    const int e = std::clamp(std::max(FSelected.x(), FSelected.y()), 0, Len());
    return FBuffer.mid(s, e - s);
}

// `a` counts only when a selection starts; later calls move the end alone. Shift+Right twice from
// 2 calls this with (2, 3) and then (3, 4), and the selection becomes 2 to 4 because the anchor
// stays at 2.
void TCustomDibEdit::SetSelection(int a, int b)
{
    if (!FSelecting) {
        FSelecting = true;
        FSelected.setX(Clamp(a));
        Caret->SetTemporarilyHidden(true);
    }
    FSelected.setY(Clamp(b));
    RequestRender();
    MirrorSelection();
}

void TCustomDibEdit::ResetSelection()
{
    if (!FSelecting)
        return;
    FSelecting = false;
    RequestRender();
    Caret->SetTemporarilyHidden(false);
}

void TCustomDibEdit::ExtendSelection(int t) { SetSelection(FCharPos, t); }

// ---------------------------------------------------------------- text actions

void TCustomDibEdit::DeleteSelection()
{
    if (!FSelecting)
        return;
    // The range is removed before ResetSelection, so the render requested there already sees the
    // shorter text. Neither the text service nor OnChange is told here; KeyPressed, DeleteAction
    // and InputMethod do that after the call.
    const int s = std::clamp(std::min(FSelected.x(), FSelected.y()), 0, Len());
    const int e = std::clamp(std::max(FSelected.x(), FSelected.y()), 0, Len());
    FBuffer.remove(s, e - s);
    ResetSelection();
    FCharPos = s;
    AdjustWidth();
    UpdateScrollRange();
    UpdateCaret();
}

void TCustomDibEdit::CopyToClipboard()
{
    ui::TClipboard::SetText(FSelecting ? SelText() : FBuffer);
}

void TCustomDibEdit::CutToClipboard()
{
    // A read-only text is never changed, whichever way the cut is asked for.
    if (FReadOnly || !FSelecting)
        return;
    // Unlike copying, a cut needs a selection; without one the text and the clipboard stay as they
    // are.
    const int s = std::clamp(std::min(FSelected.x(), FSelected.y()), 0, Len());
    const int e = std::clamp(std::max(FSelected.x(), FSelected.y()), 0, Len());
    ui::TClipboard::SetText(FBuffer.mid(s, e - s));
    FBuffer.remove(s, e - s);
    FSelecting = false;
    FCharPos = s;
    Caret->SetTemporarilyHidden(false);
    AdjustWidth();
    UpdateScrollRange();
    UpdateCaret();
    RequestRender();
    MirrorText();
    DoChange();
}

void TCustomDibEdit::PasteFromClipboard()
{
    if (FReadOnly || !ui::TClipboard::HasText())
        return;
    QString t = ui::TClipboard::Text();
    // Line breaks are turned into single-line text before the filter below drops the control
    // characters: "a", CR, LF, "b" becomes "a b", while a lone LF disappears without a space.
    t.replace(QChar(13), QChar(32));
    t.remove(QChar(10));
    t.replace(QChar(9), QChar(32));
    if (t.isEmpty())
        return;
    // The selection goes first, so that its room counts for the pasted text. DeleteAction raises
    // OnChange itself, so the removal is reported even if nothing can be inserted afterwards. Its
    // argument must not hold Shift, which would cut and overwrite the clipboard.
    if (FSelecting)
        DeleteAction(0);
    // Filter, case of the filter set, then the room MaxLength leaves (none when the text
    // is already longer than a MaxLength set after it).
    QString filtered;
    filtered.reserve(t.size());
    for (QChar c : t)
        if (c.unicode() >= 32 && (FFilterChar.isEmpty() || FFilterChar.contains(c)))
            filtered += c;
    if (FMaxLength > 0)
        filtered = CutText(filtered, std::max(0, FMaxLength - Len()));
    if (FAlignment != TTextAlign::Leading && !filtered.isEmpty()) {
        // An edit that does not scroll takes what fits, as typing stops at its width.
        const QString before = FBuffer.left(FCharPos);
        const QString after = FBuffer.mid(FCharPos);
        const float room = Width() - TextWidth(QStringLiteral(" "));
        int lo = 0, hi = int(filtered.size());
        // `lo` is the longest length known to fit and `hi` the longest not yet ruled out. The
        // middle is rounded up so that the search ends: with lo 3 and hi 4, rounding down would
        // try 3 again for ever. A result of 0 means that not even one unit fits.
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (TextWidth(before + filtered.left(mid) + after) <= room)
                lo = mid;
            else
                hi = mid - 1;
        }
        filtered = CutText(filtered, lo);
    }
    if (filtered.isEmpty())
        return;
    FBuffer.insert(FCharPos, filtered);
    FCharPos += int(filtered.size());
    AdjustWidth();
    UpdateScrollRange();
    UpdateCaret();
    RequestRender();
    MirrorText();
    DoChange();
}

void TCustomDibEdit::SelectAll()
{
    if (FBuffer.isEmpty())
        return;
    FTextService.SetCaretPosition(FCharPos);
    FTextService.BeginSelection();
    // The caret has to be at 0 before SetSelLength, which selects from the caret. It stays there,
    // so afterwards the anchor is 0 and the moving end is Len().
    SetSelStart(0);
    SetSelLength(Len());
    FTextService.SetCaretPosition(FCharPos);
    FTextService.EndSelection();
}

void TCustomDibEdit::SelectWord()
{
    int start = 0, end = 0;
    if (!WordAt(FBuffer, Clamp(FCharPos), start, end))
        return;
    // The old selection must be dropped first, or SetSelection would keep its anchor. When WordAt
    // finds no word, both selection and caret are left alone.
    ResetSelection();
    FCharPos = start;
    SetSelection(start, end);
}

void TCustomDibEdit::GoToTextEnd()
{
    ResetSelection();
    FCharPos = Len();
    UpdateCaret();
}

void TCustomDibEdit::GoToTextBegin()
{
    ResetSelection();
    FCharPos = 0;
    UpdateCaret();
}

void TCustomDibEdit::Replace(int startPos, int length, const QString& str)
{
    // The start is limited first because the limit of the length depends on it: in a text of 10,
    // start 8 and length 5 replace 2 units. FilterChar, CharCase and MaxLength are not applied to
    // `str`.
    startPos = Clamp(startPos);
    length = std::clamp(length, 0, Len() - startPos);
    FBuffer.replace(startPos, length, str);
    FCharPos = Clamp(startPos + int(str.size()));
    FSelecting = false;
    Caret->SetTemporarilyHidden(false);
    UpdateScrollRange();
    UpdateCaret();
    RequestRender();
    MirrorText();
}

void TCustomDibEdit::AddText(const QString& s)
{
    if (s.isEmpty())
        return;
    // The string goes in unfiltered and the caret stays in front of it: "abcd" with the caret at 2
    // and "xy" added becomes "abxycd", caret still at 2.
    FBuffer.insert(Clamp(FCharPos), s);
    UpdateScrollRange();
    AdjustWidth();
    RequestRender();
}

// ---------------------------------------------------------------- keys

int TCustomDibEdit::PrevWordPos() const
{
    // Steps back over separators, then over the word before them, and returns the word's first
    // offset. In "one two " from 8 the scan stops on the space at 3 and gives 4.
    int i = FCharPos - 1;
    while (i >= 1 && IsSeparator(FBuffer[i]))
        --i;
    while (i >= 0 && !IsSeparator(FBuffer[i]))
        --i;
    return i + 1;
}

int TCustomDibEdit::NextWordPos() const
{
    // Steps over separators, then over the word, then past one separator: in "one two" from 0 the
    // scan stops at 3 and gives 4. From inside the last word it gives Len().
    int i = FCharPos;
    while (i < Len() && IsSeparator(FBuffer[i]))
        ++i;
    while (i < Len() && !IsSeparator(FBuffer[i]))
        ++i;
    return i >= Len() ? Len() : i + 1;
}

void TCustomDibEdit::SendKey(std::uint16_t key, QChar keyChar, ui::TShiftState shift)
{
    // KeyDown clears the key and character it has handled; these are this method's own copies, so
    // the caller's values do not change.
    KeyDown(key, keyChar, shift);
}

void TCustomDibEdit::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    FJustEntered = false;
    if (keyChar != QChar(0)) {
        // The base class sees the character first and can swallow it by clearing keyChar.
        // KeyPressed gets a copy, and clearing both values marks the key as handled.
        TControl::KeyDown(key, keyChar, shift);
        if (keyChar != QChar(0)) {
            QChar ch = keyChar;
            KeyPressed(ch, shift);
        }
        key = 0;
        keyChar = QChar(0);
        return;
    }
    if (key == ui::vkBack || key == ui::vkReturn) {
        // The key code itself is passed as the character, so vkBack and vkReturn must be the 8 and
        // 13 that KeyPressed tests for.
        QChar ch(key);
        KeyPressed(ch, shift);
        TControl::KeyDown(key, keyChar, shift);
        key = 0;
        keyChar = QChar(0);
        return;
    }
    const bool extend = (shift & ui::ssShift) != 0;
    const bool command = CommandHeld(shift);
    switch (key) {
    case ui::vkEnd:
    case ui::vkHome: {
        const int target = key == ui::vkEnd ? Len() : 0;
        // The selection is extended before the caret moves, because a new selection is anchored at
        // the caret. Shift+End from 3 in a text of 8 selects 3 to 8; with the caret moved first
        // the anchor would be 8.
        if (extend)
            ExtendSelection(target);
        else
            ResetSelection();
        FCharPos = target;
        break;
    }
    case ui::vkLeft:
    case ui::vkRight: {
        const bool left = key == ui::vkLeft;
        if (left ? FCharPos <= 0 : FCharPos >= Len())
            break;
        int target;
        if (command)
            target = left ? PrevWordPos() : NextWordPos();
        else {
            // With a two-unit character at 1 and 2, Right from 1 gives 2 and is pushed on to 3,
            // and Left from 3 gives 2 and is pushed back to 1.
            target = FCharPos + (left ? -1 : 1);
            // Never between the two halves of one character.
            if (target > 0 && target < Len() && FBuffer[target].isLowSurrogate() && FBuffer[target - 1].isHighSurrogate())
                target += left ? -1 : 1;
        }
        target = Clamp(target);
        if (extend)
            ExtendSelection(target);
        else
            ResetSelection();
        FCharPos = target;
        break;
    }
    case ui::vkDelete:
        DeleteAction(shift);
        break;
    // A letter typed as text carries a character and was handled at the top; only presses without
    // one get this far.
    case ui::vkInsert:
    case 'C':
    case 'V':
    case 'X':
    case 'A':
        // Without Command, C, X and A go on as other keys do; V and Insert stop here.
        if (!RunEditShortcut(*this, EditShortcut(key, command, extend)) && key != ui::vkInsert && key != 'V')
            TControl::KeyDown(key, keyChar, shift);
        break;
    default:
        TControl::KeyDown(key, keyChar, shift);
        return;
    }
    UpdateCaret();
    PlaceCaret();
}

// Deletes the selection or, without one, the character after the caret, which stays where it is.
// Shift matters only with a selection, which it cuts to the clipboard. At the end of the text
// nothing happens and OnChange is not raised.
void TCustomDibEdit::DeleteAction(ui::TShiftState shift)
{
    if (FReadOnly)
        return;
    if (!FSelecting) {
        if (FBuffer.isEmpty() || FCharPos >= Len())
            return;
        int n = 1;
        // Both halves of a surrogate pair go together, since a remaining half would be no valid
        // character.
        if (FCharPos + 1 < Len() && FBuffer[FCharPos].isHighSurrogate() && FBuffer[FCharPos + 1].isLowSurrogate())
            n = 2;
        FBuffer.remove(FCharPos, n);
        AdjustWidth();
        UpdateScrollRange();
        UpdateCaret();
        RequestRender();
    } else if (shift & ui::ssShift) {
        CutToClipboard();
    } else {
        DeleteSelection();
    }
    FSelecting = false;
    MirrorText();
    DoChange();
}

void TCustomDibEdit::KeyPressed(QChar& ch, ui::TShiftState shift)
{
    if (CommandHeld(shift) || FReadOnly)
        return;
    // The handler may replace the character, and the steps below then work on the new one, or set
    // it to 0 to refuse it.
    if (OnKeyPressed) {
        OnKeyPressed(this, ch);
        if (ch == QChar(0))
            return;
    }
    const bool control = ch.unicode() == 8 || ch.unicode() == 13;
    // Backspace and Return pass whatever FilterChar holds. The filter sees the character before
    // CharCase changes it: with "ABC" and Upper, a typed "a" is refused.
    if (!control && !FFilterChar.isEmpty() && !FFilterChar.contains(ch))
        return;
    if (FCharCase == TEditCharCase::Lower)
        ch = ch.toLower();
    else if (FCharCase == TEditCharCase::Upper)
        ch = ch.toUpper();
    // Must be read before DeleteSelection, which clears FSelecting.
    const bool hadSelection = FSelecting;
    DeleteSelection();
    if (ch.unicode() == 8) {
        // Backspace over a selection removes the selection only.
        if (!hadSelection)
            Backspace();
        else
            DoChange();
    } else {
        // The selection typed over is gone even when the character is refused: that is a
        // change too.
        if (!InsertChar(ch) && hadSelection)
            DoChange();
    }
    MirrorText();
    UpdateCaret();
}

void TCustomDibEdit::Backspace()
{
    if (FCharPos <= 0)
        return;
    int n = 1;
    // Looks at the two units before the caret, so a surrogate pair is removed by one press and the
    // caret moves back by 2.
    if (FCharPos >= 2 && FBuffer[FCharPos - 1].isLowSurrogate() && FBuffer[FCharPos - 2].isHighSurrogate())
        n = 2;
    FBuffer.remove(FCharPos - n, n);
    FCharPos -= n;
    AdjustWidth();
    UpdateScrollRange();
    UpdateCaret();
    RequestRender();
    DoChange();
}

bool TCustomDibEdit::InsertChar(QChar ch)
{
    // The second half of a pair joins its first half (whose acceptance made room for both);
    // one with no first half is dropped; a first half left alone goes before anything else.
    const bool waiting = AwaitsSecondHalf(FBuffer, FCharPos);
    if (ch.isLowSurrogate()) {
        if (!waiting)
            return false;
        FBuffer.insert(FCharPos, ch);
        ++FCharPos;
        AdjustWidth();
        UpdateScrollRange();
        RequestRender();
        DoChange();
        return true;
    }
    if (waiting) {
        FBuffer.remove(FCharPos - 1, 1);
        --FCharPos;
    }
    if (FOneChar) {
        // SetText replaces the whole text, applies the filters and raises OnChange. It returns at
        // once when the same character is typed again, so the caret is moved to the end here as
        // well.
        SetText(QString(ch));
        FCharPos = Len();
        UpdateCaret();
        return true;
    }
    if (ch.unicode() < 32)
        return false;
    // A first half counts as 2, reserving the place of its second half: with MaxLength 5 and 4
    // units held it is refused, while an ordinary character still goes in.
    if (FMaxLength > 0 && Len() + (ch.isHighSurrogate() ? 2 : 1) > FMaxLength)
        return false;
    // A centred or trailing edit does not scroll, so text, character and one space must stay below
    // its width. At width 100 with text 80 and space 6, a character 12 wide is accepted (98) and
    // one 14 wide refused (100).
    if (FAlignment != TTextAlign::Leading
        && !(Width() > TextWidth(FBuffer) + TextWidth(QString(ch)) + TextWidth(QStringLiteral(" "))))
        return false;
    FBuffer.insert(FCharPos, ch);
    AdjustWidth();
    UpdateScrollRange();
    ++FCharPos;
    RequestRender();
    DoChange();
    return true;
}

void TCustomDibEdit::DoChange()
{
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------- filters

QString TCustomDibEdit::FilterText(const QString& text)
{
    // Control characters are dropped, not turned into spaces as in a paste: "a", tab, "b" becomes
    // "ab". MaxLength is applied before the width, so only the units that remain are measured.
    // CharCase is not applied here.
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 32 && (FFilterChar.isEmpty() || FFilterChar.contains(c)))
            t += c;
    if (FMaxLength > 0)
        t = CutText(t, FMaxLength);
    return FitWidth(t);
}

QString TCustomDibEdit::FitWidth(const QString& text)
{
    if (FAlignment == TTextAlign::Leading || text.isEmpty())
        return text;
    const float space = TextWidth(QStringLiteral(" "));
    if (TextWidth(text) + space <= Width())
        return text;
    // The longest prefix that fits (widths grow with the prefix), found by halving.
    int lo = 0, hi = int(text.size());
    while (lo < hi) {
        // For 5 units of which 3 fit: 3 is tried and fits, 4 is tried and does not, and the search
        // ends with lo = hi = 3.
        const int mid = (lo + hi + 1) / 2;
        if (TextWidth(text.left(mid)) + space <= Width())
            lo = mid;
        else
            hi = mid - 1;
    }
    return CutText(text, lo);
}

// ---------------------------------------------------------------- text service

void TCustomDibEdit::MirrorText()
{
    if (FTextService.Text() != FBuffer)
        FTextService.SetText(FBuffer);
    // The offset counts in the text just handed over, so it is written after it.
    FTextService.SetCaretPosition(FCharPos);
}

void TCustomDibEdit::MirrorSelection()
{
    MirrorText();
    if (!FSelecting)
        return;
    const int s = std::min(FSelected.x(), FSelected.y());
    const int e = std::max(FSelected.x(), FSelected.y());
    // The service's selection is made by moving its caret, which is then put back. Its end is set
    // on the last selected character, not after it: 2 to 5 is marked from 2 to 4. The max keeps an
    // empty selection from ending before its start.
    FTextService.SetCaretPosition(s);
    FTextService.BeginSelection();
    FTextService.SetCaretPosition(std::max(s, e - 1));
    FTextService.EndSelection();
    FTextService.SetCaretPosition(FCharPos);
}

bool TCustomDibEdit::InputMethodSurrounding(QString& text, int& cursor, int& anchor) const
{
    SurroundingText(FBuffer, FCharPos, FSelecting, FSelected.x(), FSelected.y(), text, cursor, anchor);
    return true;
}

void TCustomDibEdit::InputMethod(const ui::TInputMethodEvent& event)
{
    FJustEntered = false;
    if (FReadOnly) {
        FTextService.DropMarkedText();
        return;
    }
    // The service must hold the same text as FBuffer, because the offsets of the edit returned by
    // Apply are used on FBuffer directly. The same goes for the second call, after the selection
    // is removed.
    MirrorText();
    bool changed = false;
    if (FSelecting && (!event.Commit.isEmpty() || !event.Preedit.isEmpty())) {
        // Composing over a selection replaces it, as typing does.
        DeleteSelection();
        MirrorText();
        changed = true;
    }
    const ui::TTextService::TEdit edit = FTextService.Apply(event);
    if (edit.Changes()) {
        // The replaced range goes before the room is measured: with MaxLength 10 and a full text,
        // replacing 3 units by 5 lets 3 in.
        FBuffer.remove(edit.ReplaceFrom, edit.ReplaceLength);
        FCharPos = edit.ReplaceFrom;
        QString commit;
        for (QChar c : ApplyCharCase(edit.Commit, FCharCase))
            if (c.unicode() >= 32 && (FFilterChar.isEmpty() || FFilterChar.contains(c)))
                commit += c;
        if (FMaxLength > 0)
            commit = CutText(commit, std::max(0, FMaxLength - Len()));
        if (FAlignment != TTextAlign::Leading && !commit.isEmpty()) {
            const QString before = FBuffer.left(FCharPos);
            const QString after = FBuffer.mid(FCharPos);
            const float room = Width() - TextWidth(QStringLiteral(" "));
            while (!commit.isEmpty() && TextWidth(before + commit + after) > room)
                commit = CutText(commit, int(commit.size()) - 1);
        }
        FBuffer.insert(FCharPos, commit);
        FCharPos += int(commit.size());
        // Preedit text alone is no change, since it never enters FBuffer; a removal without an
        // insertion is one.
        changed = changed || edit.ReplaceLength > 0 || !commit.isEmpty();
    }
    Caret->SetTemporarilyHidden(false);
    AdjustWidth();
    UpdateScrollRange();
    MirrorText();
    UpdateCaret();
    RequestRender();
    // Raised once and last, so the handler finds text, caret and text service already in step.
    if (changed)
        DoChange();
}

// The marked text is only shown, never stored: "abcd" with the caret at 2 and "xy" marked is drawn
// as "abxycd" while Len() stays 4. Offsets after the caret therefore differ between the drawn text
// and FBuffer during composition.
QString TCustomDibEdit::DisplayText() const
{
    if (!FTextService.Composing())
        return FBuffer;
    const int at = std::clamp(FCharPos, 0, Len());
    return FBuffer.left(at) + FTextService.MarkedText() + FBuffer.mid(at);
}

} // namespace lumora::controls
