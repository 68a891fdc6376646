// The editing control's keys: typing (smart quotes and symbol keys), navigation, composed
// input from the platform's input method, and the key map's clipboard commands.
#include "editor/format_editor.h"

#include "base/input/popup_manager.h"
#include "editor/customize_frame.h"
#include "editor/document_clipboard.h"
#include "platform/ui/form.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_lines.h"
#include "editor/model/undo_snapshots.h"
#include "platform/core/keys.h"

#include <QChar>

#include <algorithm>

namespace lumora::editor {

namespace {

// Ctrl and Command both count here, while KeyDown's own command flag tests Command alone; a
// character typed with Ctrl therefore reaches TypeKey and is filtered there.
bool commandHeld(ui::TShiftState shift) { return (shift & (ui::ssCtrl | ui::ssCommand)) != 0; }


constexpr std::uint16_t kKeyZ = 90;

} // namespace

// The order of the tests decides who gets a key: characters, editing keys, symbol keys,
// navigation, Delete, the key map, then the base class. Setting key to 0 marks it as handled.
void TFormatEditor::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    const bool s = (shift & ui::ssShift) != 0;
    const bool command = (shift & ui::ssCommand) != 0;
    const bool alt = (shift & ui::ssAlt) != 0;
    if (key == 137) {
        key = 0;
        return;
    }
    if (!keyChar.isNull() && !command) {
        TypeKey(keyChar.unicode(), shift);
        key = 0;
        keyChar = QChar();
        return;
    }
    // Reached when the key carries no character or Command is held. TypeKey then drops the Command
    // combinations, yet the key still counts as handled.
    if (key == ui::vkBack || key == ui::vkReturn || key == ui::vkTab) {
        TypeKey(key, shift);
        key = 0;
        keyChar = QChar();
        return;
    }
    if (keyChar.isNull() && IsSpecialCharKey(key, s, command, alt)) {
        TypeSpecialChar(key, s, command, alt);
        key = 0;
        return;
    }
    // Eight consecutive codes, from vkPrior on, hold the paging, Home, End and arrow keys;
    // NavigateKey ignores a code it has no case for.
    if (key >= ui::vkPrior && key <= ui::vkPrior + 7) {
        NavigateKey(key, s, command);
        key = 0;
        return;
    }
    if (key == ui::vkDelete) {
        // Shift+Delete deletes nothing.
        if (FCanModify && !(s && !command))
            SnapshotBefore(FInfo->eiSelecting ? ukBlock : ukDeleteChar);
        DoDeleteKey(s && !command);
        // A forward delete leaves the caret where it was, so the next Delete finds it at the run's
        // end and joins: three presses at index 5 share one snapshot.
        FUndoRunEnd = FInfo->eiIndex;
        key = 0;
        return;
    }
    const bool function = key >= ui::vkF1 && key < ui::vkF1 + 12;
    // Past this test come Command combinations and F1 to F12, the keys that may name a command in
    // the key map.
    if ((!command && !function) || (command && key == ui::vkControl)) {
        TAbstractFormatEditor::KeyDown(key, keyChar, shift);
        return;
    }
    // The key map is asked before the built-in Command+Z, so a command it has for that combination
    // wins.
    if (FKeyboard->DoKeyDown(key, s, command, alt)) {
        EndUndoRun();
        key = 0;
    } else if (command && !s && !alt && key == kKeyZ) {
        // Command+Z, which the key map leaves free, restores the last snapshot.
        Undo();
        key = 0;
    } else {
        TAbstractFormatEditor::KeyDown(key, keyChar, shift);
    }
}

// Claims Tab while the control has the focus, so that it types a tab character instead of being
// left to the form.
bool TFormatEditor::DialogKey(std::uint16_t& key, ui::TShiftState shift)
{
    if (key != ui::vkTab || !IsFocused())
        return false;
    TypeKey(ui::vkTab, shift);
    key = 0;
    return true;
}

// Takes a character or one of the key codes for Backspace, Tab and Return. Each edit follows the
// same order: snapshot, change, then the caret stored in FUndoRunEnd, which is how SnapshotBefore
// recognises the next keystroke as part of the same run.
void TFormatEditor::TypeKey(char16_t ch, ui::TShiftState shift)
{
    if (!FCanModify)
        return;
    if (commandHeld(shift) && ch != 45 && ch != 67 && ch != 76 && ch != 79 && ch != 89)
        return;
    const bool s = (shift & ui::ssShift) != 0;
    if (ch == ui::vkBack) {
        const std::uint32_t i = FInfo->eiIndex;
        // Backspace at the start of the text removes nothing and so adds no snapshot.
        if (FInfo->eiSelecting || i > 0)
            SnapshotBefore(FInfo->eiSelecting ? ukBlock : ukDeleteChar);
        if (FInfo->eiSelecting) {
            // With a selection DeleteChars ignores its arguments and removes the block.
            DeleteChars(i, 1);
        } else if (i > 0) {
            const char16_t before = FInfo->CharAt(i - 1);
            // A CR LF break or a surrogate pair goes as one. With "ab", CR, LF and the caret at 4,
            // the LF at 3 makes this DeleteChars(2, 2), and the caret ends at 2.
            const bool pair = i > 1 && (before == u'\n' || (QChar::isLowSurrogate(before) &&
                                                          QChar::isHighSurrogate(FInfo->CharAt(i - 2))));
            DeleteChars(pair ? i - 2 : i - 1, pair ? 2 : 1);
        }
        UpdateCaret();
        FUndoRunEnd = FInfo->eiIndex;
        PreChar = 0;
        return;
    }
    // Shift+Return inserts nothing and control characters are dropped further down; neither may
    // leave a snapshot that would undo nothing.
    if (ch != ui::vkReturn || !s) {
        if (ch == ui::vkTab || ch == ui::vkReturn || (ch >= 0x20 && ch != 0x7F))
            SnapshotBefore(ukTyping); // typing over a selection starts a run
    }
    if (ch == ui::vkTab) {
        InsertCharAtCaret(QChar(u'\t'));
        PreChar = 0;
    } else if (ch == ui::vkReturn) {
        if (!s)
            NewParagraph();
        PreChar = 0;
    } else {
        // Control characters are never typed: a U+0001 would name an object, a U+0000 end
        // the text.
        if (ch < 0x20 || ch == 0x7F)
            return;
        // Translated before the insertion, because the choice between opening and closing quote
        // reads the character in front of the caret.
        if (ch == u'"' || ch == u'\'')
            ch = TranslateSpecialChar(ch, s, commandHeld(shift), (shift & ui::ssAlt) != 0);
        PreChar = ch;
        InsertCharAtCaret(QChar(ch));
    }
    FUndoRunEnd = FInfo->eiIndex;
    if ((ch == u' ' || ch == ui::vkTab || ch == ui::vkReturn) && OnBreakChar) {
        // Steps back over what was just typed to the last character of the word before it. After
        // "cat" and a space the caret is 4 and j is 2, the "t"; after "cat" and Return the caret
        // is 5 and j is again 2. Index 0 is not tested, so it may itself be a delimiter.
        std::int64_t j = std::max<std::int64_t>(0, std::int64_t(FInfo->eiIndex) - (ch == ui::vkReturn ? 3 : 2));
        while (j > 0 && IsWordDelimiter(FInfo->CharAt(j)))
            --j;
        OnBreakChar(this, QChar(ch), std::uint32_t(j));
    }
}

bool TFormatEditor::IsSpecialCharKey(std::uint16_t key, bool shift, bool command, bool alt) const
{
    // Minus is the one key that has a symbol without Shift.
    if (key == ui::vkMinus && command && !shift)
        return true;
    const bool symbol = key == 67 || key == 76 || key == 79 || key == 89 || key == ui::vkMinus || key == ui::vkPeriod;
    return symbol && shift && (command || alt);
}

void TFormatEditor::TypeSpecialChar(std::uint16_t key, bool shift, bool command, bool alt)
{
    if (!FCanModify)
        return;
    const char16_t c = TranslateSpecialChar(key, shift, command, alt);
    // A combination with no symbol of its own types nothing (the key code is no character).
    if (c == key)
        return;
    PreChar = c;
    // Taken once a symbol is certain, so a combination that types nothing leaves the undo list
    // alone.
    SnapshotBefore(ukTyping);
    InsertCharAtCaret(QChar(c));
    FUndoRunEnd = FInfo->eiIndex;
}

char16_t TFormatEditor::TranslateSpecialChar(char16_t code, bool shift, bool command, bool) const
{
    // With the option off every code comes back unchanged: quotes stay straight, and
    // TypeSpecialChar, which compares the result with the key, types nothing.
    if (!FOptions.Has(TEditorOption::eoAutoStrokeQuote))
        return code;
    const std::uint32_t i = FInfo->eiIndex;
    const char16_t before = i > 0 ? FInfo->CharAt(i - 1) : 0;
    // A quote opens at the start of the text and after a space, break, tab or one of the listed
    // marks, and closes elsewhere: the one in "don't" follows an "n" and becomes U+2019.
    const bool opening = i == 0 || before == u' ' || before == u'\n' || before == u'\r' || before == u'\t' ||
                         before == u':' || before == u'[' || before == u']' || before == u'{' || before == u'}';
    const bool sc = shift && command;
    // 34 and 39 are characters passed by TypeKey; the other cases are key codes passed by
    // TypeSpecialChar. Returning code itself means there is no symbol.
    switch (code) {
    case 34: return opening ? u'\u201C' : u'\u201D';
    case 39: return opening ? u'\u2018' : u'\u2019';
    case 67: return sc ? u'\u00A2' : code;
    case 76: return sc ? u'\u00A3' : code;
    case 79: return sc ? u'\u00B0' : code;
    case 89: return sc ? u'\u00A5' : code;
    case 189: return sc ? u'\u2014' : (command && !shift ? u'\u2013' : code);
    case 190: return sc ? u'\u2026' : code;
    default: return code;
    }
}

// ---- navigation ----

void TFormatEditor::MoveCaretTo(std::uint32_t newIndex, bool shift)
{
    // Without this, typing after the caret had moved away and come back to the same index would
    // still join the earlier run.
    EndUndoRun();
    const std::uint32_t old = FInfo->eiIndex;
    newIndex = std::min(newIndex, FInfo->TextLength());
    FInfo->eiIndex = newIndex;
    FInfo->SelectKey(old, newIndex, shift);
    UpdateCaret();
    if (shift)
        RefreshContent();
    PreChar = 0;
}

// The cases that change line set the current line before moving the caret, because an index alone
// may not settle it: the end of a wrapped line can equal the start of the next. Home and End
// without Command stay on the current line and leave it as it is.
void TFormatEditor::NavigateKey(std::uint16_t key, bool shift, bool command)
{
    TEditorLines& lines = *FInfo->eiLines;
    if (lines.Count() == 0)
        return;
    const std::uint32_t n = FInfo->TextLength();
    const std::uint32_t caret = std::min(FInfo->eiIndex, n);
    int cur = std::clamp(FInfo->CurrentLine(), 0, lines.Count() - 1);
    auto lineEnd = [&](int l) { return lines.Items(l)->At + std::uint32_t(lines.Items(l)->TextLength()); };
    auto setLine = [&](int l) { FInfo->SetCurrentLine(std::clamp(l, 0, lines.Count() - 1)); };
    switch (key) {
    case ui::vkLeft: {
        std::uint32_t i = caret;
        if (command) {
            // The word search result is clamped as a signed number, before the conversion to
            // unsigned could turn a negative one into a huge index.
            i = std::uint32_t(std::clamp<std::int64_t>(FInfo->eiBuffers->LeftWord(caret), 0, n));
        } else if (i > 0) {
            --i;
            const char16_t c = FInfo->CharAt(i);
            // Landing on an LF or on the second half of a surrogate pair takes one more step, so
            // the caret never stops inside either.
            if (i > 0 && (c == u'\n' || (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(FInfo->CharAt(i - 1)))))
                --i;
        }
        setLine(lines.GetLinePos(i));
        MoveCaretTo(i, shift);
        return;
    }
    case ui::vkRight: {
        std::uint32_t i = caret;
        if (command) {
            i = std::uint32_t(std::clamp<std::int64_t>(FInfo->eiBuffers->RightWord(caret), 0, n));
        } else if (i < n) {
            const char16_t c = FInfo->CharAt(i);
            i += (c == u'\r' || QChar::isHighSurrogate(c)) ? 2 : 1;
        }
        i = std::min(i, n);
        // At the end of a line's text the caret goes on to the next line's start.
        setLine(lines.GetLinePos(i));
        MoveCaretTo(i, shift);
        return;
    }
    case ui::vkUp:
    case ui::vkDown: {
        const int to = key == ui::vkUp ? cur - 1 : cur + 1;
        // A read-only control has its view scrolled by a line instead of its caret moved.
        if (!FCanModify) {
            if (FMaxVScroll >= 2)
                ScrollToLine(lines.TopLine() + (key == ui::vkUp ? -1 : 1));
            return;
        }
        if (to < 0 || to >= lines.Count())
            return;
        // Measured afresh from the caret on each press. No column is remembered, so passing
        // through a short line changes where the caret lands afterwards.
        const int x = GetIndexPoint(cur, caret).x();
        setLine(to);
        // The character whose right edge meets the caret's x counts: one pixel less would
        // move the caret a character left on every Up and Down.
        MoveCaretTo(lines.Items(to)->At + std::uint32_t(CharCountAtX(to, x + 1)), shift);
        return;
    }
    case ui::vkHome:
        if (command) {
            ScrollTo(0);
            setLine(0);
            MoveCaretTo(0, shift);
            RefreshContent();
        } else {
            MoveCaretTo(lines.Items(cur)->At, shift);
        }
        return;
    case ui::vkEnd:
        if (command) {
            ScrollTo(FMaxVScroll);
            setLine(lines.Count() - 1);
            MoveCaretTo(lineEnd(lines.Count() - 1), shift);
            RefreshContent();
        } else {
            MoveCaretTo(lineEnd(cur), shift);
        }
        return;
    case ui::vkPrior:
    case ui::vkNext: {
        const int page = FInfo->eiBoundRect.height();
        // Scrolling comes first: the caret then goes to the start of whichever line is at the top.
        ScrollTo(FOrigin.y() + (key == ui::vkPrior ? -page : page));
        setLine(lines.TopLine());
        MoveCaretTo(lines.Items(FInfo->CurrentLine())->At, shift);
        RefreshContent();
        return;
    }
    default:
        return;
    }
}

void TFormatEditor::SelectAll()
{
    const std::uint32_t n = FInfo->TextLength();
    if (n == 0)
        return;
    FInfo->SetSelText(0, n);
    FInfo->eiIndex = n;
    FInfo->SetCurrentLine(FInfo->eiLines->Count() - 1);
    UpdateCaret();
    RefreshContent();
}

// ---- composed input ----

void TFormatEditor::InputMethod(const ui::TInputMethodEvent& event)
{
    if (!FCanModify) {
        FPreedit.clear();
        return;
    }
    // The composition shows at the caret until the input method commits or drops it.
    FPreedit = event.Preedit;
    Repaint();
    // One snapshot covers the selection, the replaced range and the commit, so it must precede all
    // three. A composition that only changes its preedit, with nothing selected, leaves the text
    // alone and needs none.
    if (!event.Commit.isEmpty() || event.ReplacementLength > 0 || FInfo->eiSelecting)
        SnapshotBefore(ukTyping);
    if (FInfo->eiSelecting && (!event.Commit.isEmpty() || !event.Preedit.isEmpty()))
        DeleteBlock();
    if (event.ReplacementLength > 0) {
        // The range the input method replaces, relative to the caret, limited to the text.
        const std::int64_t caret = FInfo->eiIndex;
        // Signed 64-bit arithmetic, as the start may lie before the caret: caret 10, start -3 and
        // length 3 give the range 7 to 10.
        const std::int64_t from = std::clamp<std::int64_t>(caret + event.ReplacementStart, 0, FInfo->TextLength());
        const std::int64_t to = std::clamp<std::int64_t>(from + event.ReplacementLength, from, FInfo->TextLength());
        if (to > from)
            DeleteRange(std::uint32_t(from), std::uint32_t(to));
    }
    if (event.Commit.isEmpty())
        return;
    // Multi-line commits keep their breaks (as CR LF); other control characters go.
    QString commit;
    for (QChar c : event.Commit)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\r' || c == u'\n')
            commit += c;
    // The selection is gone by now, so -1 makes TypingFontIndex choose the format, as for typed
    // keys. A commit left empty by the filter returns at once.
    InsertTextAtCaret(commit, -1);
    FUndoRunEnd = FInfo->eiIndex;
    PreChar = commit.isEmpty() ? 0 : commit.back().unicode();
}

bool TFormatEditor::InputMethodSurrounding(QString& text, int& cursor, int& anchor) const
{
    const std::uint32_t n = FInfo->TextLength();
    const std::uint32_t caret = std::min(FInfo->eiIndex, n);
    // At most a few thousand characters either side: the input method reads only the word
    // before the caret.
    constexpr std::uint32_t kReach = 2000;
    std::uint32_t a = caret, b = caret;
    // Stopping after an LF and before a CR keeps the result within the caret's paragraph. For
    // "ab", CR, LF, "cd" with the caret at 5 the text is "cd" and cursor is 1.
    while (a > 0 && caret - a < kReach && FInfo->CharAt(a - 1) != u'\n')
        --a;
    while (b < n && b - caret < kReach && FInfo->CharAt(b) != u'\r')
        ++b;
    text = QString::fromUtf16(FInfo->TextBuffer() + a, qsizetype(b - a));
    // Object placeholders become U+FFFC one for one, so the offsets still match.
    text.replace(QChar(1), QChar(0xFFFC));
    cursor = int(caret - a);
    const std::uint32_t other = FInfo->eiSelecting ? FInfo->eiSelStart : caret;
    // A selection may begin outside the extracted text; its start is then moved to the nearer
    // edge.
    anchor = int(std::clamp(other, a, b) - a);
    return true;
}

// ---- undo ----

void TFormatEditor::SnapshotBefore(int kind)
{
    // Typing and single deletions share one run while the caret stays where the last edit left it.
    // Typing three characters at index 5 moves the run's end to 6, 7 and 8 under a single
    // snapshot, so one Undo removes them together. A selection, a moved caret or an empty undo
    // list starts a new snapshot.
    const bool inRun = (kind == ukTyping || kind == ukDeleteChar) && FUndoRun != 0 && !FInfo->eiSelecting &&
                       FInfo->eiIndex == FUndoRunEnd && FUndoObj->Count() > 0;
    if (!inRun)
        FUndoObj->CreateUndo();
    // A block change clears the flag, so the next keystroke takes its own snapshot.
    FUndoRun = kind == ukTyping || kind == ukDeleteChar ? 1 : 0;
    FUndoRunEnd = FInfo->eiIndex;
}

bool TFormatEditor::Undo()
{
    if (!FCanModify || FUndoObj->Count() == 0)
        return false;
    // The next edit must take a fresh snapshot even if the restored caret happens to equal
    // FUndoRunEnd.
    EndUndoRun();
    // The object under the frame may not exist in the restored document.
    FDragObject.reset();
    FDragObjectId = 0;
    FUndoObj->Undo();
    UpdateCaret();
    RefreshContent();
    DoChanged();
    return true;
}

TCustomizeFrm* TFormatEditor::CustomizeKeys()
{
    // A control that is not on a form owns the frame itself.
    ui::TComponent* owner = ParentForm();
    return ShowCustomizeFrame(FKeyboard.get(), owner ? owner : static_cast<ui::TComponent*>(this));
}

// ---- on-screen keyboard ----

void TFormatEditor::VKStateChanged(bool showing, const QRect& keyboardBounds)
{
    // Hiding clears the overlap whether or not the control still has the focus, which it may have
    // lost since the keyboard appeared.
    if (!showing) {
        SetVKOverlapHeight(0);
        return;
    }
    if (!IsFocused())
        return;
    // The keyboard's bounds are screen coordinates.
    ui::TForm* form = ParentForm();
    if (!form)
        return;
    const QRectF mine = QRectF(form->ClientToScreen(LocalToAbsolute(QPointF(0, 0))),
                               form->ClientToScreen(LocalToAbsolute(QPointF(Width(), Height()))))
                            .normalized();
    if (!mine.intersects(QRectF(keyboardBounds)))
        return;
    // The covered height, from the keyboard's top to a little below the control's bottom,
    // in the control's own units.
    const double covered = std::round(mine.bottom()) + 4 - keyboardBounds.top();
    // Converts screen units to the control's own. A control 200 high that covers 400 on screen has
    // scale 2, so 204 covered becomes 102. A height of 0 falls back to 1 to avoid dividing by
    // zero.
    const double scale = Height() > 0 ? mine.height() / Height() : 1;
    SetVKOverlapHeight(std::max(0, base::RoundToInt(covered / (scale > 0 ? scale : 1))));
}

// ---- clipboard ----

void TFormatEditor::EditCopy()
{
    if (FInfo->eiSelecting)
        CopyToClipboard(*FInfo->eiBuffers);
}

void TFormatEditor::EditCut()
{
    // The selection test matters: without a selection DeleteBlock acts as the Delete key and would
    // remove a character.
    if (!FCanModify || !FInfo->eiSelecting)
        return;
    EditCopy();
    SnapshotBefore(ukBlock);
    DeleteBlock();
}

void TFormatEditor::EditPaste()
{
    if (!FCanModify)
        return;
    // Taken before the selection is deleted, so one Undo brings back the replaced text as well.
    SnapshotBefore(ukBlock);
    const bool replaced = FInfo->eiSelecting;
    if (replaced)
        DeleteBlock();
    // Read after DeleteBlock, which moves the caret to the start of the removed range.
    const std::uint32_t caret = FInfo->eiIndex;
    const std::uint32_t n = PasteFromClipboard(*FInfo->eiBuffers);
    if (n == 0) {
        // Nothing went in: the snapshot taken for the paste would undo nothing (unless the
        // selection it replaced is gone); the earlier ones stay.
        if (!replaced)
            FUndoObj->ClearLast();
        return;
    }
    FInfo->eiIndex = std::min(caret + n, FInfo->TextLength());
    // The re-layout starts at the old caret with n characters added. It precedes AfterTextChange,
    // which looks up the caret's line among the new lines.
    UpdateLinesFrom(caret, n, 0);
    AfterTextChange();
}

} // namespace lumora::editor
