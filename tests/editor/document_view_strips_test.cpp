// The scrolling layout's strips on the real font engine: a frame blends only the bands of each
// strip that hold ink, and must show exactly what blending the whole strip shows (a band that
// misses a pixel at a row's end, a block boundary or the strip's last rows loses ink).

#include "editor/document_view.h"

#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"

#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace lumora::editor::test {
namespace {

struct StripCase {
    int width;
    std::uint8_t align; // 0 left, 1 centre, 2 right, 3 justified
    int repeats;        // copies of the entry: 1 is a short entry, 4 or more span several strips
    std::uint16_t exactly = 0; // lines set this many points apart, closer than the text (0: single spacing)
};

class DocumentViewStripsTest : public ::testing::TestWithParam<StripCase> {
protected:
    void SetUp() override
    {
        form = std::make_unique<ui::TForm>();
        form->SetSize(GetParam().width, 200);
        view = new TDocumentView(form.get());
        view->SetParent(form.get());
        view->SetBounds(0, 0, GetParam().width, 200);
        view->SetScaleFactor(1);
    }

    // A look-up's entry: a big head word, bold and italic runs, Vietnamese with its marks.
    void loadEntry(int repeats, std::uint8_t align, std::uint16_t exactly = 0)
    {
        view->Clear();
        TEditorFonts& fonts = *view->Engine()->eiFonts;
        TCharFormat base = fonts.GetFormatItem(0)->Format();
        base.SetFaceName(QStringLiteral("Arial"));
        base.ftHeight = 11;
        TCharFormat bold = base, italic = base, big = base;
        bold.ftAttr = kAttrBold;
        italic.ftAttr = kAttrItalic;
        big.ftHeight = 18;
        const auto id = [&](const TCharFormat& f) { return std::uint8_t(fonts.SearchFont(f)); };
        const std::uint8_t plain = id(base), b = id(bold), i = id(italic), head = id(big);
        for (int r = 0; r < repeats; ++r) {
            view->AppendText(QStringLiteral("look"), head);
            view->AppendText(QStringLiteral(" (v)"), i);
            view->AppendParaBreakFormat(0, 0);
            view->AppendText(QString::fromUtf16(u"nhìn, xem; trông, ngó; để ý, lưu ý, chú ý; "), plain);
            view->AppendText(QString::fromUtf16(u"tìm kiếm, tra cứu (một từ trong từ điển)"), b);
            view->AppendParaBreakFormat(0, 0);
            view->AppendText(QString::fromUtf16(u"to look up a word: tra một từ; look out! coi chừng!, cẩn thận!"), i);
            view->AppendParaBreakFormat(0, 0);
            // Capitals with stacked marks reach above their line, descenders below it.
            view->AppendText(QString::fromUtf16(u"ẤN ĐỘ, Ở ĐÂY, Ỷ LẠI; "), head);
            view->AppendText(QString::fromUtf16(u"Tôi đang tìm quyển sách của tôi. W"), plain);
            if (r + 1 < repeats)
                view->AppendParaBreakFormat(0, 0);
        }
        // Every paragraph (each starts at 0 or after a break's LF) takes the alignment.
        TEditorProcessor& info = *view->Engine();
        int spacing = -1;
        if (exactly > 0) {
            TParaFormat f = TParagraphItem::DefaultFormat();
            f.ptLineSpacing = lsExactly | (std::uint32_t(exactly) << 16);
            spacing = info.eiParas->AddParaFormat(f);
        }
        for (std::uint32_t at = 0; at < info.TextLength(); ++at)
            if (at == 0 || info.TextBuffer()[at - 1] == u'\n') {
                if (spacing >= 0)
                    info.eiParas->SetParaAttr(at, std::uint8_t(spacing));
                info.eiParas->SetParaAlign(at, align);
            }
        view->Refresh();
    }

    QImage paintView()
    {
        QImage frame(GetParam().width, 200, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::white);
        QPainter p(&frame);
        view->Paint(p);
        return frame;
    }

    // What the frame shows when every strip drawn is blended whole, as the view places it.
    QImage blendWholeStrips()
    {
        QImage frame(GetParam().width, 200, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::white);
        QPainter p(&frame);
        p.setClipRect(view->LocalRect());
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The strips from the one holding the origin down to the view's foot, each from the
        // row above it (neighbours overlap by that row: the upper one is not drawn).
        const int origin = view->Viewport().y();
        for (int i = 0; i < view->StripCount(); ++i) {
            const TDocContentCachedItem* strip = view->Strip(i);
            const TDocContentCachedItem* next = view->Strip(i + 1);
            if ((next && next->Y() <= origin) || strip->Y() - origin >= 200)
                continue;
            EXPECT_TRUE(strip->Bitmap()) << "strip " << i;
            if (strip->Bitmap())
                p.drawImage(QPointF(0, strip->Y() - origin - 1), *strip->Bitmap());
        }
        return frame;
    }

    std::unique_ptr<ui::TForm> form;
    TDocumentView* view = nullptr; // owned by the form
};

TEST_P(DocumentViewStripsTest, FramesShowEveryPixelOfTheStrips)
{
    const StripCase c = GetParam();
    loadEntry(c.repeats, c.align, c.exactly);
    const int maxOrigin = std::max(0, int(view->DocumentHeight()) - 200);
    for (int origin : {0, 7, 199, 201, maxOrigin / 2, maxOrigin}) {
        if (origin > maxOrigin)
            continue;
        SCOPED_TRACE(testing::Message() << "origin " << origin);
        view->SetOriginY(origin);
        const QImage frame = paintView();
        const QImage whole = blendWholeStrips();
        ASSERT_EQ(frame.size(), whole.size());
        int inked = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                ASSERT_EQ(frame.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
                inked += frame.pixel(x, y) != 0xFFFFFFFFu;
            }
        EXPECT_GT(inked, 200); // the entry shows
        if (origin == 0 && c.align == 2 && c.repeats == 4)
            lumora::test::SaveTestOutput(frame, QStringLiteral("document_view_strips_right_aligned"));
    }
}

TEST_P(DocumentViewStripsTest, StripsRenderedPieceByPieceShowWhatWholeStripsShow)
{
    // A frame renders only the rows of its strips that it shows; frames coming from above and
    // from below fill the rest in pieces whose edges fall anywhere on the lines. Every frame
    // must show what it shows when its strips are rendered whole.
    const StripCase c = GetParam();
    loadEntry(c.repeats, c.align, c.exactly);
    const int maxOrigin = std::max(0, int(view->DocumentHeight()) - 200);
    for (int origin : {0, 7, 90, 199, 201, 333, maxOrigin / 2, maxOrigin}) {
        if (origin > maxOrigin)
            continue;
        SCOPED_TRACE(testing::Message() << "origin " << origin);
        view->ClearCaches();
        for (int before : {origin + 61, origin - 45, origin + 9}) {
            view->SetOriginY(std::clamp(before, 0, maxOrigin));
            paintView();
        }
        view->SetOriginY(origin);
        const int renders = view->RenderCount();
        const QImage pieces = paintView();
        EXPECT_EQ(view->RenderCount(), renders); // no strip was made anew
        view->RefreshContentAt(QPointF(0, 0));
        view->RefreshContentAt(QPointF(0, 199));
        const QImage whole = paintView();
        int inked = 0;
        for (int y = 0; y < pieces.height(); ++y)
            for (int x = 0; x < pieces.width(); ++x) {
                ASSERT_EQ(pieces.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
                inked += pieces.pixel(x, y) != 0xFFFFFFFFu;
            }
        EXPECT_GT(inked, 200);
        if (origin == 90 && c.align == 0 && c.repeats >= 4)
            lumora::test::SaveTestOutput(pieces, c.exactly ? QStringLiteral("document_view_strips_in_pieces_overlapping")
                                                           : QStringLiteral("document_view_strips_in_pieces"));
    }
}

TEST_P(DocumentViewStripsTest, AColdFrameRendersTheRowsItShows)
{
    const StripCase c = GetParam();
    loadEntry(c.repeats, c.align, c.exactly);
    if (view->DocumentHeight() < 400)
        GTEST_SKIP() << "the entry fits in one strip";
    view->ClearCaches();
    view->SetOriginY(130); // the last 70 rows of the first strip, the first 130 of the second
    const QImage frame = paintView();
    lumora::test::SaveTestOutput(frame, QStringLiteral("document_view_strips_cold_frame"));
    const TDocContentCachedItem* first = view->Strip(0);
    const TDocContentCachedItem* second = view->Strip(1);
    ASSERT_TRUE(first->Bitmap() && second->Bitmap());
    constexpr int band = TDocContentCachedItem::kBandRows;
    // The rows shown, rounded out to whole bands.
    EXPECT_GE(first->FilledRows(), 70);
    EXPECT_LE(first->FilledRows(), 70 + 2 * band);
    EXPECT_GE(second->FilledRows(), 130);
    EXPECT_LE(second->FilledRows(), 130 + 2 * band);
    // Shown whole, each is rendered whole, in the same bitmap.
    const int renders = view->RenderCount();
    for (int origin : {0, 200}) {
        view->SetOriginY(origin);
        paintView();
    }
    EXPECT_EQ(first->FilledRows(), first->Bitmap()->height());
    EXPECT_EQ(second->FilledRows(), second->Bitmap()->height());
    EXPECT_EQ(view->RenderCount(), renders);
}

INSTANTIATE_TEST_SUITE_P(EntriesAndWidths, DocumentViewStripsTest,
                         ::testing::Values(StripCase{600, 0, 1}, StripCase{600, 2, 1}, StripCase{301, 1, 1},
                                           StripCase{301, 3, 4}, StripCase{250, 2, 4}, StripCase{600, 0, 4},
                                           StripCase{600, 0, 12, 7}, StripCase{301, 3, 12, 4}));

} // namespace
} // namespace lumora::editor::test
