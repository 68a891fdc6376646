// The document model's stored forms. The input holds seven parts (see fuzz_support.h): a
// character-format section, a paragraph-format section, a link section, a pasteboard
// block, a character format in its key:value text, a link in its four-line text form and
// a script of edits. Each is read into one document as the editor reads it; the document
// must stay well formed, and then is measured, navigated, described, edited by the script
// (every edit must keep it well formed) and written again.
#include "fuzz_support.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_paras.h"
#include "editor/model/font_engine.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/well_formed.h"

#include "base/draw/canvas_recording.h"

#include <cstdio>
#include <cstdlib>

using namespace lumora::editor;

namespace {

void requireWellFormed(const TEditorInfo& info, const char* after)
{
    const QString broken = CheckWellFormed(info);
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "not well formed after %s: %s\n", after, qPrintable(broken));
        std::abort();
    }
}

// Everything a view asks of the tables and the text once they are loaded.
void useDocument(TEditorInfo& info)
{
    lumora::base::TRecordingCanvas canvas(nullptr, QSize(200, 200));
    TEditorFonts& fonts = *info.eiFonts;
    for (int i = 0; i < fonts.Count(); ++i) {
        TFontItem& item = *fonts.GetFormatItem(i);
        (void)item.TextWidth(QStringLiteral("Xin chào"));
        (void)item.Description();
        (void)item.ToText();
        item.DrawLeader(&canvas, 0, 150, 20, 2);
    }
    TEditorParagraphs& paras = *info.eiParas;
    for (int i = 0; i < paras.Count(); ++i) {
        (void)paras.GetFormatItem(i)->EnglishDescription();
        paras.GetFormatItem(i)->PreviewPara(&canvas, QRectF(0, 0, 120, 80), 8);
    }
    const std::int64_t n = info.eiBuffers->TextLength();
    for (std::int64_t i = 0; i <= n; i += 1 + n / 16) {
        (void)paras.StartParaIndex(i);
        (void)paras.EndOfParaIndex(i);
        (void)paras.GetPrevParaIndex(i);
        paras.GetParaInfo(i, true);
        std::int64_t s = 0, e = 0;
        (void)info.eiBuffers->GetWordRangeAt(i, s, e);
        (void)info.eiBuffers->GetSentenceRangeAt(i, s, e);
        (void)info.eiLinks->HyperLinkAt(i);
    }
    (void)fonts.SaveToBytes();
    (void)paras.SaveToBytes();
    (void)info.eiLinks->SaveToBytes();
}

// Edits as the editing control makes them, each chosen by a script byte with its operands
// from the following bytes. Deletions never split a CR LF pair (the control deletes whole
// breaks); everything else is a public operation that must keep the document well formed.
void runScript(TEditorInfo& info, const QByteArray& script)
{
    TEditorBuffer& buf = *info.eiBuffers;
    TEditorFonts& fonts = *info.eiFonts;
    TEditorParagraphs& paras = *info.eiParas;
    for (qsizetype at = 0; at + 4 <= script.size() && at < 4 * 64; at += 4) {
        const std::uint8_t op = std::uint8_t(script[at]);
        const std::uint8_t a = std::uint8_t(script[at + 1]), b = std::uint8_t(script[at + 2]),
                           c = std::uint8_t(script[at + 3]);
        const std::int64_t n = buf.TextLength();
        const std::int64_t i = n ? (a * 256 + b) % (n + 1) : 0;
        switch (op % 12) {
        case 0: {
            static const char16_t* pieces[] = {u"a", u"\r\n", u"\n", u"x\ry", u"\x01\x00", u"Xin chào. Mr. Smith!"};
            info.eiIndex = std::uint32_t(i);
            (void)buf.InsertPlainText(QString::fromUtf16(pieces[c % 6]));
            break;
        }
        case 1: {
            std::int64_t from = i, to = std::min<std::int64_t>(n, i + c % 16);
            if (from > 0 && from < n && buf.CharAt(from) == u'\n')
                --from;
            if (to > 0 && to < n && buf.CharAt(to) == u'\n')
                ++to;
            (void)buf.DeleteChar(from, to - from);
            break;
        }
        case 2: buf.DeleteParas(c % 4); break;
        case 3: buf.DeleteDoubleSpaceParas(); break;
        case 4: fonts.SetFormatChars(i, i + c % 32, b % 130); break;
        case 5: fonts.DeleteFormat(c % 8); break;
        case 6: fonts.RemoveSames(); break;
        case 7: {
            TCharFormat f = fonts.GetFormatItem(c % fonts.Count())->Format();
            f.ftHeight = std::int16_t(int(b) - 20);
            f.ftAttr = a;
            info.eiSelecting = true;
            info.eiSelStart = std::uint32_t(i);
            info.eiSelEnd = std::uint32_t(std::min<std::int64_t>(n, i + c));
            const int k = fonts.GetFormat(buf.FormatAt(i), f);
            fonts.SetFormatChars(info.eiSelStart, std::int64_t(info.eiSelEnd) - 1, k);
            break;
        }
        case 8: paras.SetParaAttr(i, c); break;
        case 9: paras.SetParaAlign(i, c); break;
        case 10: {
            TParaFormat f = paras.GetFormatItem(c % paras.Count())->Format();
            f.ptBefore = std::uint16_t(a * 300);
            info.eiIndex = std::uint32_t(i);
            info.eiSelecting = false;
            paras.SetParaAttr(i, std::uint8_t(paras.GetFormat(paras.GetParaAttr(i), f)));
            if (b & 1)
                paras.DeleteFormat(c % 4);
            else
                paras.RemoveSames();
            break;
        }
        case 11:
            if (n > 0)
                info.eiLinks->SetHyperLinkAt(std::int32_t(std::min<std::int64_t>(i, n - 1)),
                                             std::int32_t(std::min<std::int64_t>(n - 1, i + c % 8)),
                                             QStringLiteral("go"), b, (a & 1) ? QStringLiteral("ghi chú") : QString());
            break;
        }
        requireWellFormed(info, "an edit");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    const std::vector<QByteArray> parts = lumora::fuzz::SplitParts(data, size, 7);
    static TFixedMetricsFontEngine engine;
    TEditorInfo info(nullptr, QRectF(0, 0, 400, 600), &engine);
    info.eiScale = 1;

    // A pasteboard block first, so that the later sections meet text.
    (void)info.eiBuffers->InsertDataFrom(parts[3]);
    requireWellFormed(info, "the pasteboard block");

    (void)info.eiFonts->LoadFrom(parts[0], 0, int(parts[0].size() / kCharFormatSize));
    (void)info.eiParas->LoadFrom(parts[1], 0, int(parts[1].size() / kParaFormatSize));
    // Tables read beside the text of another block: the text's bytes may now lie beyond
    // them, which only the full document reader repairs; here every byte is read as the
    // tables' own clamping reads it.
    (void)info.eiLinks->LoadFrom(parts[2], 0);
    const QString broken = CheckWellFormed(info, false);
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "not well formed after the sections: %s\n", qPrintable(broken));
        std::abort();
    }

    // The text form of a link is read where the tagged text reader adds its links (which
    // holds the ranges to the text it built): here it only has to rebuild itself.
    if (auto link = TLinkItem::CreateFromText(QString::fromUtf8(parts[5]))) {
        const auto again = TLinkItem::CreateFromText(link->GetTextData());
        if (!again || !(again->Info == link->Info)) {
            std::fprintf(stderr, "the text form of a link does not rebuild it\n");
            std::abort();
        }
    }
    if (auto item = TFontItem::InitFromText(QString::fromUtf8(parts[4])))
        (void)info.eiFonts->SearchFont(item->Format());
    info.eiFonts->RecreateFonts();
    useDocument(info);
    if (CheckWellFormed(info).isEmpty()) {
        runScript(info, parts[6]);
        useDocument(info);
    }

    // A second document takes the first one's selection through the pasteboard block.
    info.eiSelecting = true;
    info.eiSelStart = 0;
    info.eiSelEnd = info.eiBuffers->TextLength();
    if (info.eiBuffers->TextLength() > 0 && CheckWellFormed(info).isEmpty()) {
        const QByteArray block = info.eiBuffers->GetPasteboardBlock();
        TEditorInfo other(nullptr, QRectF(0, 0, 400, 600), &engine);
        if (other.eiBuffers->InsertDataFrom(block) != info.eiBuffers->TextLength()) {
            std::fprintf(stderr, "our own pasteboard block did not paste whole\n");
            std::abort();
        }
        requireWellFormed(other, "a paste of our own block");
        // Within the table limit every pasted character and paragraph keeps its format.
        if (info.eiFonts->Count() <= kMaxFormats && info.eiParas->Count() <= kMaxFormats) {
            const char16_t* t = info.eiBuffers->TextBuffer();
            const std::uint8_t* from = info.eiBuffers->FormatBuffer();
            const std::uint8_t* to = other.eiBuffers->FormatBuffer();
            for (std::uint32_t i = 0; i < info.eiBuffers->TextLength(); ++i) {
                bool same = true;
                if (t[i] == u'\r') {
                    // A record holding NaN is never SameAs itself: then its bytes must match.
                    const TParaFormat& was = info.eiParas->GetFormatItem(from[i])->Format();
                    const TParagraphItem& now = *other.eiParas->GetFormatItem(to[i]);
                    same = now.SameAs(was) || now.Format().ToBytes() == was.ToBytes();
                }
                else if (t[i] != u'\n')
                    same = other.eiFonts->GetFormatItem(to[i] & 0x7F)->CompareWithAttr(
                        info.eiFonts->GetFormatItem(from[i] & 0x7F)->Format());
                if (!same) {
                    std::fprintf(stderr, "a pasted character at %u lost its format (char %04x from %02x to %02x, fonts %d -> %d, paras %d -> %d)\n", i, unsigned(t[i]), from[i], to[i], info.eiFonts->Count(), other.eiFonts->Count(), info.eiParas->Count(), other.eiParas->Count());
                    std::abort();
                }
            }
        }
    }
    return 0;
}
