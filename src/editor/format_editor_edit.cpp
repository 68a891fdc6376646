// The editing control's text changes and the re-layout of only the lines they touch.
#include "editor/format_editor.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/line_formatter.h"
#include "editor/model/objects.h"
#include "editor/model/well_formed.h"

#include <algorithm>

namespace lumora::editor {

namespace {

bool isBreakOrObject(char16_t c) { return c == u'\r' || c == u'\n' || c == 1; }

// The same layout as a stored line: the measures a partial re-layout compares.
bool sameLayout(const TLineItem& a, const TLineItem& b)
{
    return a.FWidth == b.FWidth && a.FHeight == b.FHeight && a.FTextHeight == b.FTextHeight &&
           a.FBaseLine == b.FBaseLine && a.FRegion.Left == b.FRegion.Left && a.FRegion.Right == b.FRegion.Right &&
           a.FRegion.MoreHeight == b.FRegion.MoreHeight;
}

bool hasFloatingObjects(const TEditorObjects& objects)
{
    return std::any_of(objects.List.begin(), objects.List.end(),
                       [](const std::unique_ptr<TObjectItem>& o) { return o && o->Info.oiFloated; });
}

} // namespace

// ---- typing font ----

std::uint8_t TFormatEditor::TypingFontIndex()
{
    std::int64_t p = FInfo->eiIndex > 0 ? std::int64_t(FInfo->eiIndex) - 1 : 0;
    while (p > 0 && isBreakOrObject(FInfo->CharAt(p)))
        --p;
    std::uint8_t byte = 0;
    const char16_t c = FInfo->CharAt(p);
    if (FDefFontID < 0)
        byte = std::uint8_t(FInfo->eiFonts->SearchFont(FDefFont));
    else if (!isBreakOrObject(c) && c != 0)
        byte = FInfo->FormatAt(p); // a marked word's mark goes on with the typed text
    else
        byte = std::uint8_t(FDefFontID); // a break's byte is a paragraph format, not a font
    FDefFontID = byte & 0x7F;
    return byte;
}

// ---- inserting ----

void TFormatEditor::InsertCharAtCaret(QChar ch) { InsertTextAtCaret(QString(ch), -1); }

void TFormatEditor::InsertTextAtCaret(const QString& text, std::int32_t fontIndex)
{
    if (text.isEmpty())
        return;
    FInfo->CancelCalculating();
    std::int32_t byte = fontIndex;
    if (FInfo->eiSelecting) {
        // The new text takes the format of the selection's first character that is not a
        // break or an object.
        std::int64_t p = std::min(FInfo->eiSelStart, FInfo->eiSelEnd);
        while (p > 0 && isBreakOrObject(FInfo->CharAt(p)))
            --p;
        if (byte < 0 && !isBreakOrObject(FInfo->CharAt(p)) && FInfo->CharAt(p) != 0) {
            byte = FInfo->FormatAt(p);
            FDefFontID = byte & 0x7F;
        }
        DeleteBlock();
    }
    if (byte < 0)
        byte = TypingFontIndex();
    const std::uint32_t caret = std::min(FInfo->eiIndex, FInfo->TextLength());
    // Breaks inside the run take the word of the paragraph they split.
    const std::uint16_t word = FInfo->eiParas->GetParaWord(caret);
    QByteArray bytes(text.size(), char(byte));
    const QString clean = NormalizeIncomingText(text, &bytes, std::uint8_t(word >> 8));
    for (qsizetype i = 0; i < clean.size(); ++i)
        if (clean.at(i) == u'\r')
            bytes[i] = char(word & 0xFF);
        else if (clean.at(i) == u'\n')
            bytes[i] = char(word >> 8);
    const auto n = std::uint32_t(clean.size());
    if (n == 0 || !FInfo->eiBuffers->InsertBuffer(caret, n))
        return;
    std::copy_n(reinterpret_cast<const char16_t*>(clean.utf16()), n, FInfo->TextBuffer() + caret);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()), n, FInfo->FormatBuffer() + caret);
    FInfo->eiBuffers->UpdateLengthAfterInsert(caret, n);
    FInfo->AdjustHighlight(caret, n);
    FInfo->eiIndex = caret + n;
    UpdateLinesFrom(caret, n, 0);
    AfterTextChange();
}

void TFormatEditor::AfterTextChange()
{
    FInfo->SetCurrentLine(std::max(0, FInfo->eiLines->GetLinePos(FInfo->eiIndex)));
    UpdateCaret();
    RefreshContent();
    DoChanged();
    CheckLineCount();
    DebugCheckWellFormed(FInfo.get());
}

void TFormatEditor::InsertParagraphBreak(std::uint16_t word)
{
    FInfo->CancelCalculating();
    if (FInfo->eiSelecting)
        DeleteBlock();
    const std::uint32_t caret = std::min(FInfo->eiIndex, FInfo->TextLength());
    if (!FInfo->eiBuffers->InsertBuffer(caret, 2))
        return;
    FInfo->TextBuffer()[caret] = u'\r';
    FInfo->TextBuffer()[caret + 1] = u'\n';
    FInfo->FormatBuffer()[caret] = std::uint8_t(word & 0xFF);
    FInfo->FormatBuffer()[caret + 1] = std::uint8_t(word >> 8);
    FInfo->eiBuffers->UpdateLengthAfterInsert(caret, 2);
    FInfo->AdjustHighlight(caret, 2);
    FInfo->eiIndex = caret + 2;
    UpdateLinesFrom(caret, 2, 0);
    AfterTextChange();
}

void TFormatEditor::NewParagraph() { InsertParagraphBreak(FInfo->eiParas->GetParaWord(FInfo->eiIndex)); }

void TFormatEditor::InsertParagraphFormat(std::uint8_t alignment, std::uint8_t format)
{
    InsertParagraphBreak(std::uint16_t(alignment * 256 + format));
}

void TFormatEditor::InsertParagraphFormatEx(std::uint8_t alignment, std::uint8_t format)
{
    InsertParagraphBreak(FInfo->eiParas->GetParaWord(FInfo->eiIndex));
    FInfo->eiParas->SetParaWord(FInfo->eiIndex, std::uint16_t(alignment * 256 + format));
    RelayoutRange(FInfo->eiIndex, FInfo->eiParas->ParaEndAt(FInfo->eiIndex));
    UpdateCaret();
}

// ---- deleting ----

void TFormatEditor::DeleteChars(std::uint32_t index, std::uint32_t count)
{
    if (FInfo->eiSelecting) {
        DeleteBlock();
        return;
    }
    const std::uint32_t n = FInfo->TextLength();
    if (index >= n || count == 0)
        return; // the terminator is never deleted
    std::uint32_t end = std::min(n, index + count);
    DeleteRange(index, end);
}

void TFormatEditor::DeleteRange(std::uint32_t a, std::uint32_t b)
{
    FInfo->CancelCalculating();
    if (a > b)
        std::swap(a, b);
    const std::uint32_t n = FInfo->TextLength();
    b = std::min(b, n);
    a = std::min(a, b);
    // A range never splits a paragraph break or a character made of two code units.
    if (a > 0 && (FInfo->CharAt(a) == u'\n' || QChar::isLowSurrogate(FInfo->CharAt(a))))
        --a;
    if (b > a && b < n && (FInfo->CharAt(b - 1) == u'\r' || QChar::isHighSurrogate(FInfo->CharAt(b - 1))))
        ++b;
    if (b == a)
        return;
    for (std::uint32_t i = a; i < b; ++i)
        if (FInfo->CharAt(i) == 1)
            FInfo->eiObjects->DeleteObject(FInfo->FormatBuffer()[i]); // the placeholder's byte is its id
    FInfo->AdjustHighlight(a, std::int64_t(a) - std::int64_t(b));
    FInfo->eiBuffers->DeleteChar(a, b - a);
    FInfo->eiSelecting = false;
    FInfo->eiIndex = a;
    if (FInfo->TextLength() == 0 && FDocumentType != TEditorDocumentType::dtUseTemplate) {
        ResetTables();
        FullLayoutKeepingView();
        DoFormatChanged();
    } else {
        UpdateLinesFrom(a, -std::int64_t(b - a), b - a);
    }
    FInfo->eiIndex = std::min(a, FInfo->TextLength());
    EndSelecting();
    AfterTextChange();
}

void TFormatEditor::DoDeleteKey(bool shiftDelete)
{
    if (!FCanModify)
        return;
    if (!shiftDelete) {
        if (FInfo->eiSelecting) {
            DeleteBlock();
        } else {
            const std::uint32_t i = FInfo->eiIndex;
            const char16_t c = FInfo->CharAt(i);
            DeleteChars(i, c == u'\r' || QChar::isHighSurrogate(c) ? 2 : 1);
        }
    }
    UpdateCaret();
    CheckLineCount();
}

void TFormatEditor::DeleteBlock()
{
    if (FInfo->eiSelecting)
        DeleteRange(FInfo->eiSelStart, FInfo->eiSelEnd);
    else
        DoDeleteKey(false);
}

// ---- re-layout ----

void TFormatEditor::UpdateLinesFrom(std::uint32_t editIndex, std::int64_t delta, std::uint32_t removed)
{
    if (!FEnableUpdate)
        return;
    TEditorLines& lines = *FInfo->eiLines;
    if (lines.Count() == 0 || hasFloatingObjects(*FInfo->eiObjects)) {
        FullLayoutKeepingView();
        return;
    }
    const char16_t* text = FInfo->TextBuffer();
    // Lines before the edit keep their starts; the re-layout begins at the start of the
    // paragraph before the edited one: a merge or split changes the format the edited
    // paragraph takes and how its neighbour's bottom border joins it.
    auto endsPara = [&](int i) { return i + 1 < lines.Count() && text[lines.Items(i + 1)->At - 1] == u'\n'; };
    int k = std::max(0, lines.GetLinePos(editIndex));
    while (k > 0 && lines.Items(k)->At >= editIndex)
        --k; // an insertion at a line's start may join the line above
    for (int paragraphs = 0; paragraphs < 2 && k > 0; ++paragraphs) {
        if (paragraphs == 1)
            --k;
        while (k > 0 && !endsPara(k - 1))
            --k;
    }
    const std::uint64_t oldEditEnd = std::uint64_t(editIndex) + removed;
    auto shifted = [&](const TLineItem& l) { return std::int64_t(l.At) + delta; };

    TLayoutCursor cursor;
    cursor.Start = lines.Items(k)->At;
    cursor.Y = lines.GetAbsPos(k);
    const bool topsCurrent = lines.TopsCurrent();
    TLineInfo& L = FInfo->eiCurrentLine;
    SetTextJustification(0, 0, 1);
    L.tmEndOfDoc = false;
    L.tmBreakPara = true;
    L.tmFirstLine = true;

    std::vector<std::unique_ptr<TLineItem>> old = std::move(lines.List);
    lines.List.clear();
    lines.List.reserve(old.size() + 8);
    for (int i = 0; i < k; ++i)
        lines.List.push_back(std::move(old[std::size_t(i)]));
    std::size_t j = std::size_t(k);
    bool paraStart = true;
    bool more = true;
    int keptFrom = -1;     // the first stored line kept below the re-laid ones
    int oldKeptFrom = -1;  // its index before the re-layout
    while (more) {
        // A paragraph start past the change that lines up with a stored line: when it comes
        // out as before, so does everything after it.
        std::size_t candidate = old.size();
        if (paraStart && lines.Count() > k) {
            while (j < old.size() && (old[j]->At <= editIndex || old[j]->At < oldEditEnd ||
                                      shifted(*old[j]) < std::int64_t(cursor.Start)))
                ++j;
            if (j < old.size() && shifted(*old[j]) == std::int64_t(cursor.Start))
                candidate = j;
        }
        more = LayoutNextLine(FInfo.get(), cursor);
        ++FRelaidLines;
        if (candidate < old.size() && sameLayout(*lines.List.back(), *old[candidate])) {
            lines.List.pop_back();
            keptFrom = lines.Count();
            oldKeptFrom = int(candidate);
            for (std::size_t m = candidate; m < old.size(); ++m) {
                old[m]->At = std::uint32_t(shifted(*old[m]));
                old[m]->LineInfo.tmIndex = old[m]->At;
                lines.List.push_back(std::move(old[m]));
            }
            break;
        }
        paraStart = L.tmBreakPara;
    }
    // Only the re-laid lines need their tops and painting data again; the kept ones carry
    // theirs, their tops moved by the change in height.
    const int relaidTo = keptFrom < 0 ? lines.Count() : keptFrom;
    lines.UpdateYPosOfLines(k, relaidTo, keptFrom < 0 ? int(old.size()) : oldKeptFrom, topsCurrent);
    lines.StoreLinesInformation(k, relaidTo);
    FinishLines();
    if (!LinesConsistent(k, relaidTo)) {
        ++FRelayoutFallbacks;
        FullLayoutKeepingView();
    }
}

void TFormatEditor::RelayoutFromLine(int line)
{
    TEditorLines& lines = *FInfo->eiLines;
    if (const TLineItem* l = lines.Items(line))
        UpdateLinesFrom(l->At, 0, FInfo->TextLength() - l->At);
    else
        FullLayoutKeepingView();
}

void TFormatEditor::RelayoutRange(std::uint32_t a, std::uint32_t b)
{
    if (a > b)
        std::swap(a, b);
    UpdateLinesFrom(a, 0, b - a);
    CheckLineCount();
}

void TFormatEditor::FinishLines()
{
    TEditorLines& lines = *FInfo->eiLines;
    lines.SetTopLine(std::clamp(lines.TopLine(), 0, std::max(0, lines.Count() - 1)));
    lines.UpdateBottomLine();
    FInfo->FDocHeight = FInfo->CalcDocumentHeight();
    FInfo->SetCurrentLine(std::clamp(FInfo->CurrentLine(), 0, std::max(0, lines.Count() - 1)));
    UpdateScrollRange();
}

bool TFormatEditor::LinesConsistent(int from, int to) const
{
    const TEditorLines& lines = *FInfo->eiLines;
    const std::uint32_t n = FInfo->TextLength();
    if (lines.Count() == 0 || lines.Items(0)->At != 0)
        return false;
    const char16_t* text = FInfo->TextBuffer();
    for (int i = std::max(from, 1), last = std::min(to, lines.Count() - 1); i <= last; ++i) {
        const std::uint32_t at = lines.Items(i)->At;
        // Starts rise, stay in the text and never fall between CR and LF.
        if (at <= lines.Items(i - 1)->At || at > n || text[at] == u'\n')
            return false;
    }
    // The last line holds the end of the text: no paragraph break after its start.
    for (std::uint32_t i = lines.Items(lines.Count() - 1)->At; i < n; ++i)
        if (text[i] == u'\n')
            return false;
    return true;
}

} // namespace lumora::editor
