// The document model's stored forms. The input holds six parts (see fuzz_support.h): a
// character-format section, a paragraph-format section, a link section, a pasteboard
// block, a character format in its key:value text and a link in its four-line text form.
// Each is read into one document as the editor reads it; the document must stay well
// formed, and then is measured, navigated, described and written again.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    const std::vector<QByteArray> parts = lumora::fuzz::SplitParts(data, size, 6);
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
    }
    return 0;
}
