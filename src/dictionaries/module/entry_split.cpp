#include "dictionaries/module/entry_split.h"

#include "editor/document_view.h"

#include <QString>

#include <cstdint>

namespace lumora::dictionaries {

namespace {

using editor::TDocumentView;

// Replaces target's document by source[from, to) with the format bytes of source; every
// placeholder becomes a new object of target (or a space of byte 0 when none can be added).
// lastParaByte is the byte target's terminator takes: the format of its last paragraph.
void CopyRange(TDocumentView& source, std::int64_t from, std::int64_t to, TDocumentView& target,
               std::uint8_t lastParaByte)
{
    const QString text = source.GetText(from, to - from);
    // The raw bytes: a break's byte is its paragraph's format and a placeholder's its object,
    // neither of which the character-format answer gives.
    const std::uint8_t* bytes = source.GetFormatBuffer();
    target.SetEnableUpdate(false);
    target.Clear();
    // The view stores incoming text in its well-formed shape (placeholders become spaces);
    // the source is well formed already, so the lengths agree and the bytes can be laid over.
    target.InsertFormatText(text, 0);
    const std::int64_t n = target.GetTextLength();
    char16_t* t = target.GetTextBuffer();
    std::uint8_t* f = target.GetFormatBuffer();
    if (t && f && bytes && n == text.size()) {
        // A byte that names no entry of the target's tables (a view of another template)
        // falls back to the first entry.
        const int fonts = target.FontCount(), paras = target.ParagraphCount();
        auto paraByte = [paras](std::uint8_t b) { return b < paras ? b : std::uint8_t(0); };
        for (std::int64_t i = 0; i < n; ++i) {
            const std::uint8_t byte = bytes[from + i];
            const char16_t c = text.at(i).unicode();
            if (c == 1) {
                const std::uint8_t id = target.AddObjectFrom(&source, byte);
                t[i] = id ? char16_t(1) : u' ';
                f[i] = id;
            } else if (c == u'\r') {
                f[i] = paraByte(byte);
            } else if (c == u'\n') {
                f[i] = byte;
            } else {
                f[i] = (byte & 0x7F) < fonts ? byte : std::uint8_t(byte & 0x80);
            }
        }
        f[n] = paraByte(lastParaByte);
    }
    target.SetEnableUpdate(true);
}

void SplitHeader(TDocumentView& docEDic, TDocumentView& docHeader, std::uint8_t mark)
{
    const std::int64_t n = docEDic.GetTextLength();
    if (n == 0)
        return;
    const char16_t* t = docEDic.GetTextBuffer();
    // headerEnd: the end of the last header paragraph (its CR, or n); cut: where the body
    // begins (after that paragraph's CR LF).
    std::int64_t headerEnd = 0, cut = 0, pos = 0;
    bool any = false;
    while (pos <= n) {
        std::int64_t e = pos;
        while (e < n && t[e] != u'\r')
            ++e;
        // The byte of a paragraph mark is its paragraph's format.
        if (docEDic.GetParaFormatID(e) != mark)
            break;
        any = true;
        headerEnd = e;
        cut = e < n ? std::min(e + 2, n) : n;
        if (e >= n)
            break;
        pos = e + 2;
    }
    // The header view shows what it was given; without header paragraphs it is emptied,
    // so a previous entry's header never stays beside another entry.
    std::int64_t end = headerEnd;
    while (end > 0 && (t[end - 1] == u'\r' || t[end - 1] == u'\n'))
        --end;
    if (!any) {
        docHeader.SetEnableUpdate(false);
        docHeader.Clear();
        docHeader.SetEnableUpdate(true);
        return;
    }
    CopyRange(docEDic, 0, end, docHeader, mark);
    docEDic.Delete(0, cut);
}

void SplitFooter(TDocumentView& docEDic, TDocumentView& docFooter)
{
    docFooter.SetVisible(false);
    const std::int64_t n = docEDic.GetTextLength();
    if (n == 0)
        return;
    const char16_t* t = docEDic.GetTextBuffer();
    std::int64_t start = -1;
    for (std::int64_t pos = 0; pos <= n && start < 0;) {
        std::int64_t e = pos;
        while (e < n && t[e] != u'\r')
            ++e;
        if (docEDic.GetParaFormatID(e) == kFooterParaFormat)
            start = pos;
        pos = e + 2;
    }
    if (start < 0 || start >= n)
        return;
    // The characters up to the last one: the terminator is no text.
    CopyRange(docEDic, start, n, docFooter, docEDic.GetParaFormatID(n));
    // The break before the footer goes with it, but only when it is there: a footer at the
    // start has none.
    const std::int64_t from = start >= 2 && t[start - 2] == u'\r' && t[start - 1] == u'\n' ? start - 2 : start;
    docEDic.SetEnableUpdate(false);
    docEDic.Delete(from, n);
    if (std::uint8_t* f = docEDic.GetFormatBuffer())
        f[docEDic.GetTextLength()] = 0;
    docEDic.SetEnableUpdate(true);
    docFooter.SetVisible(true);
}

} // namespace

void GetEVDicHeader(TDocumentView& docEDic, TDocumentView& docHeader) { SplitHeader(docEDic, docHeader, kEVHeaderMark); }
void GetEEDicHeader(TDocumentView& docEDic, TDocumentView& docHeader) { SplitHeader(docEDic, docHeader, kEEHeaderMark); }
void GetEVDicFooter(TDocumentView& docEDic, TDocumentView& docFooter) { SplitFooter(docEDic, docFooter); }
void GetEEDicFooter(TDocumentView& docEDic, TDocumentView& docFooter) { SplitFooter(docEDic, docFooter); }

} // namespace lumora::dictionaries
