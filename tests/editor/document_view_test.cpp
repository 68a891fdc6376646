// The document view on a rendered form (no window): layouts and scrolling as tables of
// (document, size) -> first visible line and page count, painting compared at known points,
// the caches rendering only when the document or the view changes, and changes from code.

#include "editor/document_view.h"

#include "editor/document_marks.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/font_engine.h"
#include "editor/model/objects.h"
#include "editor/model/well_formed.h"

#include "base/image/resource_file.h"
#include "platform/ui/form.h"
#include "platform/ui/scroll_bar.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>

namespace lumora::editor::test {
namespace {

class DocumentViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetWellFormedHandler([](const QString& broken) { ADD_FAILURE() << "not well formed: " << broken.toStdString(); });
        engine.BitmapFaces = {QStringLiteral("*")};
        form = std::make_unique<ui::TForm>();
        form->SetSize(300, 200);
        view = new TDocumentView(form.get(), &engine);
        view->SetParent(form.get());
        view->SetBounds(0, 0, 300, 200);
        view->SetScaleFactor(1);
    }
    void TearDown() override
    {
        form.reset();
        SetWellFormedHandler(nullptr);
    }

    // Replaces the document by the paragraphs (format 0, paragraph format 0).
    void load(const QStringList& paragraphs)
    {
        view->Clear();
        for (int i = 0; i < paragraphs.size(); ++i) {
            view->AppendText(paragraphs[i], 0);
            if (i + 1 < paragraphs.size())
                view->AppendParaBreakFormat(0, 0);
        }
        view->Refresh();
    }
    // n short paragraphs, one line each.
    void loadLines(int n)
    {
        QStringList p;
        for (int i = 0; i < n; ++i)
            p << QStringLiteral("line %1").arg(i);
        load(p);
    }
    TEditorLines& lines() { return *view->Engine()->eiLines; }
    int lineHeight() { return lines().Items(0)->Height(); }
    QImage paint() { return form->PaintToImage(); }

    TFixedMetricsFontEngine engine;
    std::unique_ptr<ui::TForm> form;
    TDocumentView* view = nullptr; // owned by the form
};

bool isInk(QRgb p) { return qAlpha(p) > 0 && qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128; }

TEST_F(DocumentViewTest, DefaultsAfterCreation)
{
    TDocumentView v(nullptr, &engine);
    EXPECT_EQ(v.Width(), 300);
    EXPECT_EQ(v.Height(), 450);
    EXPECT_EQ(v.Options(), TEditorOptions{TEditorOption::eoObjectClick});
    EXPECT_EQ(v.Columns(), 1);
    EXPECT_EQ(v.Spacing(), 10);
    EXPECT_EQ(v.PageIndex(), 1);
    EXPECT_EQ(v.SelectionColor(), 0xFF0050A0u);
    EXPECT_TRUE(v.EnableUpdate());
    EXPECT_TRUE(v.LineBetween());
    EXPECT_EQ(v.ScrollbarSize(), 10);
    EXPECT_EQ(v.ScrollBar()->Width(), 10);
    EXPECT_EQ(v.ColumnPitch(), 310); // the whole width plus the spacing
    EXPECT_EQ(v.FontCount(), 1);
    EXPECT_EQ(v.ParagraphCount(), 1);
    v.SetScrollbarSize(3);
    EXPECT_EQ(v.ScrollBar()->Width(), 6);
    v.SetScrollbarSize(40);
    EXPECT_EQ(v.ScrollBar()->Width(), 25);
}

TEST_F(DocumentViewTest, ColumnLayoutArithmetic)
{
    view->SetBounds(0, 0, 200, 200);
    view->SetColumns(4); // (200 - 30) / 4 = 42 < 60, then (200 - 20) / 3 = 60
    EXPECT_EQ(view->Columns(), 3);
    EXPECT_EQ(view->ColumnPitch(), 70);
    view->SetColumns(0);
    EXPECT_EQ(view->Columns(), 1);

    view->SetBounds(0, 0, 600, 200);
    loadLines(40);
    view->SetFixColumnWidth(199);
    EXPECT_FALSE(view->UsingFixColumnWidth());
    view->SetFixColumnWidth(200);
    EXPECT_TRUE(view->UsingFixColumnWidth());
    EXPECT_EQ(view->ColumnPitch(), 200);
    EXPECT_EQ(view->ScrollBar()->Orientation(), ui::TOrientation::Horizontal);
    view->SetFixColumnWidth(0);
    EXPECT_FALSE(view->UsingFixColumnWidth());
    EXPECT_EQ(view->Columns(), 1);
    EXPECT_EQ(view->ScrollBar()->Orientation(), ui::TOrientation::Vertical);
}

TEST_F(DocumentViewTest, ScrollingTable)
{
    loadLines(1);
    const int lh = lineHeight();
    const struct {
        int lines, height, origin; // document lines, view height, wanted origin
        int maxScroll, originAfter, topLine;
    } cases[] = {
        {3, 200, 50, 0, 0, 0},                                     // shorter than the view
        {40, 200, 0, 40 * lh - 200 + 16, 0, 0},                     // H - h + 16
        {40, 200, 3 * lh, 40 * lh - 200 + 16, 3 * lh, 3},           // a line's top
        {40, 200, 3 * lh + lh / 2, 40 * lh - 200 + 16, 3 * lh + lh / 2, 3},
        {40, 200, 100000, 40 * lh - 200 + 16, 40 * lh - 200 + 16, 40 - 200 / lh},
        {40, 200, -30, 40 * lh - 200 + 16, 0, 0},
        {40, 400, 2 * lh, 40 * lh - 400 + 16, 2 * lh, 2},
    };
    for (const auto& c : cases) {
        view->SetBounds(0, 0, 300, c.height);
        loadLines(c.lines);
        view->SetOriginY(c.origin);
        SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.height << " px, origin " << c.origin);
        EXPECT_EQ(view->MaxVScroll(), c.maxScroll);
        EXPECT_EQ(view->Viewport().y(), c.originAfter);
        EXPECT_EQ(view->TopIndex(), std::min(c.topLine, c.lines - 1));
        EXPECT_EQ(view->ScrollBar()->Visible(), c.maxScroll > 0);
    }
}

TEST_F(DocumentViewTest, ScrollingToLinesAndIndexes)
{
    loadLines(40);
    const int lh = lineHeight();
    int hidden = 0;
    view->OnHideComment = [&](ui::TControl*) { ++hidden; };
    view->ScrollToLine(10);
    EXPECT_EQ(view->TopIndex(), 10);
    EXPECT_EQ(view->Viewport().y(), 10 * lh);
    EXPECT_GE(hidden, 1);
    view->ScrollToIndex(lines().Items(20)->At + 2);
    EXPECT_EQ(view->TopIndex(), 20);
    EXPECT_EQ(view->TopPosIndex(), std::int32_t(lines().Items(20)->At));
    view->SetTopPosIndex(std::int32_t(lines().Items(5)->At));
    EXPECT_EQ(view->TopIndex(), 5);
    // A range above the view scrolls to its line; one far below puts its end line on top.
    view->ScrollInView(lines().Items(2)->At, lines().Items(2)->At + 1);
    EXPECT_EQ(view->TopIndex(), 2);
    view->ScrollInView(lines().Items(3)->At, lines().Items(30)->At);
    EXPECT_EQ(view->TopIndex(), 30);
}

TEST_F(DocumentViewTest, PageTable)
{
    loadLines(1);
    const int lh = lineHeight();
    const struct {
        int lines, height, columns, pages;
    } cases[] = {
        {1, 200, 1, 1},
        {10, 200, 1, (10 * lh + 199) / 200 + ((10 * lh) % 200 == 0 ? 0 : 0)},
        {40, 200, 1, (40 + 200 / lh - 1) / (200 / lh)},
        {40, 200, 2, (40 + 2 * (200 / lh) - 1) / (2 * (200 / lh))},
        {40, 400, 1, (40 + 400 / lh - 1) / (400 / lh)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.height << " px, " << c.columns << " columns");
        view->SetViewByPage(false);
        view->SetBounds(0, 0, 300, c.height);
        view->SetColumns(c.columns);
        loadLines(c.lines);
        view->SetViewByPage(true);
        const int perColumn = c.height / lh;
        const int expected = (c.lines + perColumn * c.columns - 1) / (perColumn * c.columns);
        EXPECT_EQ(view->PageCount(), expected);
        (void)c.pages;
        EXPECT_EQ(view->PageIndex(), 1);
    }
}

TEST_F(DocumentViewTest, PageIndexAndTheNextDocument)
{
    loadLines(40);
    view->SetViewByPage(true);
    const int count = view->PageCount();
    ASSERT_GT(count, 2);
    QList<int> asked;
    int changed = 0;
    view->OnQueryNextPage = [&](ui::TControl*, int delta) { asked << delta; };
    view->OnPageChanged = [&](ui::TControl*) { ++changed; };
    view->SetPageIndex(2);
    EXPECT_EQ(view->PageIndex(), 2);
    EXPECT_EQ(view->TopIndex(), view->Engine()->eiPages->Items(1)->AtLine);
    EXPECT_EQ(changed, 1);
    view->SetPageIndex(count + 1);
    EXPECT_EQ(view->PageIndex(), 2);
    view->SetPageIndex(count + 2);
    view->SetPageIndex(0);
    EXPECT_EQ(asked, (QList<int>{+1, -1}));
    EXPECT_EQ(changed, 1);
    // Laying out again chooses the page itself and never asks for another document.
    view->Refresh();
    EXPECT_EQ(view->PageIndex(), 2);
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(DocumentViewTest, MoreColumnsKeepTheTopTextOnThePageShown)
{
    loadLines(100);
    view->SetViewByPage(true);
    view->SetPageIndex(4);
    const std::uint32_t top = lines().Items(view->TopIndex())->At;
    view->SetColumns(2);
    ASSERT_GT(view->PageCount(), 1);
    const TPageItem* page = view->Engine()->eiPages->Items(view->PageIndex() - 1);
    const TPageItem* next = view->Engine()->eiPages->Items(view->PageIndex());
    ASSERT_NE(page, nullptr);
    EXPECT_LE(std::uint32_t(page->Index), top);
    if (next) {
        EXPECT_GT(std::uint32_t(next->Index), top);
    }
    EXPECT_EQ(view->TopIndex(), page->AtLine);
}

TEST_F(DocumentViewTest, ALineTallerThanAPageTakesAPageOfItsOwn)
{
    // A 2,000-px picture line between two text lines on a 200-px page.
    view->Clear();
    view->AppendText(QStringLiteral("before"), 0);
    view->AppendParaBreakFormat(0, 0);
    QImage tall(50, 2000, QImage::Format_ARGB32_Premultiplied);
    tall.fill(Qt::red);
    view->Engine()->FEnableFitObjs = false;
    view->AppendImageFromBitmap(tall);
    view->AppendParaBreakFormat(0, 0);
    view->AppendText(QStringLiteral("after"), 0);
    view->Refresh();
    view->SetViewByPage(true);
    ASSERT_EQ(lines().Count(), 3);
    EXPECT_EQ(view->PageCount(), 3);
    for (int i = 0; i < view->PageCount(); ++i)
        EXPECT_EQ(view->Engine()->eiPages->Items(i)->AtLine, i); // no empty page
    view->SetViewByPage(false);
    view->SetFixColumnWidth(200);
    EXPECT_EQ(view->Columns(), 3);
}

TEST_F(DocumentViewTest, FixedColumnsTable)
{
    loadLines(1);
    const int lh = lineHeight();
    const struct {
        int lines, width, height, pitch;
    } cases[] = {
        {5, 600, 200, 200},
        {40, 600, 200, 200},
        {40, 600, 200, 300},
        {40, 300, 400, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.width << " x " << c.height << ", pitch " << c.pitch);
        view->SetFixColumnWidth(0);
        view->SetBounds(0, 0, c.width, c.height);
        loadLines(c.lines);
        view->SetFixColumnWidth(c.pitch);
        const int perColumn = c.height / lh;
        const int columns = (c.lines + perColumn - 1) / perColumn;
        EXPECT_EQ(view->Columns(), columns);
        EXPECT_EQ(view->MaxVScroll(), std::max(columns * c.pitch - c.width, 0));
        // Scrolling one pitch shows the second column first.
        view->FixColumnWidthScrollTo(c.pitch);
        if (columns * c.pitch - c.width >= c.pitch) {
            EXPECT_EQ(view->Viewport().x(), -c.pitch);
            EXPECT_EQ(view->TopPosIndex(), perColumn);
        }
    }
}

TEST_F(DocumentViewTest, PaintedTextStartsWhereTheLayoutSaysAndTheOverlayCoversTheSelection)
{
    load({QStringLiteral("Hello world of documents"), QStringLiteral("second line")});
    const QImage image = paint();
    lumora::test::SaveTestOutput(image, QStringLiteral("editor_document_view_selection_before"));
    // The first line's ink starts at the x the layout gives for its first character.
    const TLineItem* l0 = lines().Items(0);
    const int x0 = view->GetIndexPoint(0, l0->At).x();
    int firstInk = -1;
    for (int x = 0; x < 300 && firstInk < 0; ++x)
        for (int y = 0; y < l0->Height(); ++y)
            if (isInk(image.pixel(x, y))) {
                firstInk = x;
                break;
            }
    EXPECT_NEAR(firstInk, x0, 1);
    // Nothing is drawn below the last line.
    const int bottom = lines().Items(0)->Height() + lines().Items(1)->Height();
    for (int y = bottom + 2; y < 200; y += 7)
        for (int x = 0; x < 280; x += 5)
            ASSERT_FALSE(isInk(image.pixel(x, y))) << x << "," << y;

    // Selecting 6..11 ("world") lays the overlay over exactly that range.
    const int renders = view->RenderCount();
    view->SetSelText(6, 11);
    const QImage selected = paint();
    lumora::test::SaveTestOutput(selected, QStringLiteral("editor_document_view_selection"));
    EXPECT_EQ(view->RenderCount(), renders); // the overlay renders nothing
    const int left = view->GetIndexPoint(0, 6).x();
    const int right = view->GetIndexPoint(0, 11).x();
    const int midY = l0->Height() / 2;
    const auto bluish = [](QRgb p) { return qBlue(p) - qRed(p) > 30; };
    EXPECT_TRUE(bluish(selected.pixel((left + right) / 2, midY)));
    EXPECT_TRUE(bluish(selected.pixel(left + 1, midY)));
    EXPECT_TRUE(bluish(selected.pixel(right - 2, midY)));
    EXPECT_FALSE(bluish(selected.pixel(left - 3, midY)));
    EXPECT_FALSE(bluish(selected.pixel(right + 3, midY)));
    EXPECT_FALSE(bluish(selected.pixel((left + right) / 2, l0->Height() + midY)));
}

TEST_F(DocumentViewTest, AScrollFrameOfALongDocumentIsPaintedFromTheCaches)
{
    loadLines(400);
    paint();
    const int layouts = view->LayoutCount();
    // Scroll down a little at a time and back: every strip is rendered once, on first use.
    for (int y = 0; y <= 3000; y += 37) {
        view->SetOriginY(y);
        paint();
    }
    const int rendered = view->RenderCount();
    for (int y = 3000; y >= 0; y -= 53) {
        view->SetOriginY(y);
        paint();
    }
    EXPECT_EQ(view->LayoutCount(), layouts);
    EXPECT_EQ(view->RenderCount(), rendered);
    EXPECT_LE(rendered, 3000 / 200 + 3);
    // A selection or a highlight change renders nothing either.
    view->SetSelText(10, 200);
    view->SetHighlight(30, 40, false);
    paint();
    EXPECT_EQ(view->RenderCount(), rendered);
    EXPECT_EQ(view->LayoutCount(), layouts);
}

TEST_F(DocumentViewTest, CachesAreDroppedExactlyWhenTheDocumentOrTheViewChanges)
{
    loadLines(40);
    paint();
    int renders = view->RenderCount();
    paint();
    EXPECT_EQ(view->RenderCount(), renders); // nothing changed
    // New content renders again.
    const QByteArray block = GetData(*view->Engine());
    view->SetData(block);
    paint();
    EXPECT_GT(view->RenderCount(), renders);
    renders = view->RenderCount();
    // Hidden, the bitmaps go; shown again, they are rendered on the next paint.
    view->SetVisible(false);
    view->SetVisible(true);
    paint();
    EXPECT_GT(view->RenderCount(), renders);
    renders = view->RenderCount();
    // An object clicked at a point renders the strip there at once, and only that one.
    view->RefreshContentAt(QPointF(10, 10));
    EXPECT_EQ(view->RenderCount(), renders + 1);
    // A resize rebuilds the strips.
    view->SetBounds(0, 0, 280, 180);
    paint();
    EXPECT_GT(view->RenderCount(), renders + 1);
}

TEST_F(DocumentViewTest, StripsMatchAWholeDocumentRender)
{
    loadLines(30);
    const QImage render = view->RenderToBitmap();
    ASSERT_EQ(render.height(), int(view->DocumentHeight()));
    // On the form's white, as the view shows it.
    QImage whole(render.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::white);
    {
        QPainter p(&whole);
        p.drawImage(0, 0, render);
    }
    // The view at several origins shows the same rows as the whole render, strip seams too.
    for (int origin : {0, 150, 199, 200, 201, 333}) {
        view->SetOriginY(origin);
        const QImage frame = paint();
        const int oy = view->Viewport().y();
        for (int y = 0; y < 200 && y + oy < whole.height(); ++y)
            for (int x = 0; x < 280; x += 3) {
                ASSERT_NEAR(qGray(frame.pixel(x, y)), qGray(whole.pixel(x, y + oy)), 40)
                    << "origin " << origin << " at " << x << "," << y;
            }
    }
}

TEST_F(DocumentViewTest, AShortDocumentPaintsItsLinesAndNothingBelowThemAsItGrows)
{
    // A strip the document does not fill is kept only as tall as the document: what it shows
    // must still be every line, at once and after the document grows under the same view.
    const auto lastInkRow = [this] {
        const QImage frame = paint();
        int last = -1;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < 280; ++x)
                if (isInk(frame.pixel(x, y)))
                    last = y;
        return last;
    };
    for (int n : {1, 3, 6, 9}) {
        loadLines(n);
        ASSERT_LT(int(view->DocumentHeight()), 200) << n; // shorter than the view
        const int last = lastInkRow();
        ASSERT_GE(last, 0) << n;
        // The last line is painted, and no ink stands below the document.
        EXPECT_GT(last, int(view->DocumentHeight()) - lineHeight()) << n;
        EXPECT_LE(last, int(view->DocumentHeight())) << n;
    }
    loadLines(2);
    const int shortLast = lastInkRow();
    view->AppendParaBreakFormat(0, 0);
    view->AppendText(QStringLiteral("line 2"), 0);
    view->Refresh();
    EXPECT_GT(lastInkRow(), shortLast + lineHeight() / 2); // the grown document's new line shows
}

TEST_F(DocumentViewTest, TallViewsAndLongRenders)
{
    // A view taller than 3000 px still shows its content.
    form->SetSize(300, 3100);
    view->SetBounds(0, 0, 300, 3001);
    loadLines(200);
    const QImage tall = paint();
    bool inked = false;
    for (int y = 2500; y < 3000 && !inked; ++y)
        for (int x = 0; x < 100 && !inked; ++x)
            inked = isInk(tall.pixel(x, y));
    EXPECT_TRUE(inked);
    // A whole-document render is at most 2048 px high.
    loadLines(400);
    ASSERT_GT(view->DocumentHeight(), 5000u);
    EXPECT_EQ(view->RenderToBitmap().height(), 2048);
}

// A stored floating object far below the text and anchored past it (found by fuzzing): it
// stands at the last line, and the view builds strips for the text's height only.
TEST_F(DocumentViewTest, AFloatingObjectAnchoredPastTheTextStaysWithTheText)
{
    view->SetBounds(0, 0, 300, 100);
    loadLines(3);
    TObjectInfo r;
    r.oiStyle = osCaption;
    r.oiFloated = true;
    r.oiWrapText = false;
    r.oiPosition = (1 << 30) - 1;
    r.oiAnchorAt = 0xFFFFFF00u;
    r.oiWidth = r.oiHeight = 20;
    ASSERT_TRUE(view->Engine()->eiObjects->AddNewObject(
        std::make_unique<TObjectItem>(view->Engine(), r, QByteArray(kCaptionInfoSize, '\0'))));
    const QByteArray stored = GetData(*view->Engine());
    view->SetData(stored);
    const TObjectItem* o = view->Engine()->eiObjects->List.at(0).get();
    EXPECT_EQ(o->Info.oiPosition, lines().GetAbsPos(lines().Count() - 1));
    EXPECT_LT(view->DocumentHeight(), 200u);
    const QImage frame = paint();
    lumora::test::SaveTestOutput(frame, QStringLiteral("document_view_stray_floating_object"));
    EXPECT_LE(view->StripCount(), 2);

}

TEST_F(DocumentViewTest, StripsAreMadeAsTheyAreShown)
{
    view->SetBounds(0, 0, 300, 100);
    loadLines(1000);
    paint();
    const int count = view->StripCount();
    EXPECT_EQ(std::int64_t(count), (std::int64_t(view->DocumentHeight()) + 99) / 100);
    EXPECT_GT(count, 100);
    EXPECT_LE(view->StripsMade(), 2);
    view->SetOriginY(std::int32_t(view->DocumentHeight()) - 100);
    paint();
    EXPECT_LE(view->StripsMade(), 4);
    EXPECT_EQ(view->Strip(count - 1)->Y(), (count - 1) * 100);
    EXPECT_EQ(view->Strip(count), nullptr);
}

TEST_F(DocumentViewTest, MarkListAndMarkBitsShow)
{
    load({QStringLiteral("one two three four"), QStringLiteral("five six")});
    paint();
    const int renders = view->RenderCount();
    view->Marks()->SetMarkAt(0, 2);
    view->Marks()->SetMarkAt(19, 22);
    const QImage marked = paint();
    EXPECT_EQ(view->RenderCount(), renders);
    const int y0 = lines().Items(0)->Height() / 2;
    const int y1 = lines().Items(0)->Height() + lines().Items(1)->Height() / 2;
    const auto reddish = [](QRgb p) { return qRed(p) - qBlue(p) > 30; };
    EXPECT_TRUE(reddish(marked.pixel(view->GetIndexPoint(0, 1).x(), y0)));
    EXPECT_TRUE(reddish(marked.pixel(view->GetIndexPoint(1, 20).x(), y1)));
    EXPECT_FALSE(reddish(marked.pixel(view->GetIndexPoint(0, 8).x(), y0)));
}

TEST_F(DocumentViewTest, InsertTextTakesTheFormatBeforeTheCaret)
{
    TCharFormat bold = TAbstractFormatEditor::DefaultFontFormat();
    bold.ftAttr = 1;
    const int b = view->AddFontFormat(&bold);
    ASSERT_GT(b, 0);
    // After a paragraph break: the last character before it.
    view->Clear();
    view->AppendText(QStringLiteral("ab"), std::uint8_t(b));
    view->AppendParaBreakFormat(0, 0);
    view->Engine()->eiIndex = 4;
    view->InsertText(QStringLiteral("x"));
    EXPECT_EQ(view->GetFormatID(4), b);
    EXPECT_EQ(view->Engine()->eiIndex, 5u);
    // After an inline object with id 130: the object id is no format.
    view->Clear();
    view->AppendText(QStringLiteral("ab"), std::uint8_t(b));
    TObjectInfo rec;
    rec.oiStyle = osDrawing;
    rec.oiID = 130;
    rec.oiWidth = rec.oiHeight = 10;
    view->Engine()->eiObjects->List.push_back(
        std::make_unique<TObjectItem>(view->Engine(), rec, QByteArray(kDrawingInfoSize, '\0')));
    const char16_t placeholder = 1;
    view->Engine()->eiBuffers->InsertChar(&placeholder, 130, 1, 2);
    view->Engine()->eiIndex = 3;
    view->InsertText(QStringLiteral("y"));
    EXPECT_EQ(view->Engine()->FormatBuffer()[3], b);
    // A document that begins with an object keeps the format used before.
    view->Engine()->eiIndex = 0;
    view->InsertText(QStringLiteral("z"));
    EXPECT_EQ(view->GetFormatID(0), b);
    // Lone breaks from the host become pairs.
    view->Clear();
    view->InsertText(QStringLiteral("a\nb"));
    EXPECT_EQ(view->Engine()->eiBuffers->Text(), QStringLiteral("a\r\nb"));
}

TEST_F(DocumentViewTest, DeleteNeverLeavesALoneBreak)
{
    const struct {
        std::int64_t a, b;
        const char* after;
    } cases[] = {
        {1, 3, "acd"},       // ends between CR and LF: the whole pair goes
        {3, 5, "abd"},       // starts at the LF
        {4, 99, "ab\r\n"},   // past the end: up to the terminator
        {99, 2, "ab"},       // either order
        {-5, 1, "b\r\ncd"},
        {2, 2, "ab\r\ncd"},
    };
    for (const auto& c : cases) {
        load({QStringLiteral("ab"), QStringLiteral("cd")});
        view->Delete(c.a, c.b);
        EXPECT_EQ(view->Engine()->eiBuffers->Text(), QString::fromLatin1(c.after)) << c.a << " " << c.b;
        EXPECT_TRUE(CheckWellFormed(*view->Engine(), true).isEmpty());
    }
    // The highlight follows a deletion at its own start point.
    load({QStringLiteral("0123456789abcdefghij")});
    view->Engine()->eiHighStart = 10;
    view->Engine()->eiHighEnd = 15;
    view->Engine()->eiIndex = 18;
    view->Delete(2, 5);
    EXPECT_EQ(view->Engine()->eiHighStart, 7);
    EXPECT_EQ(view->Engine()->eiHighEnd, 12);
}

TEST_F(DocumentViewTest, DeletingParagraphsLaysOutBeforeItPaints)
{
    TParaFormat note = TAbstractFormatEditor::DefaultParaFormat();
    note.ptBefore = 6;
    const int p = view->AddParaFormat(&note);
    view->Clear();
    for (int i = 0; i < 30; ++i) {
        view->AppendText(QStringLiteral("paragraph %1 with some text").arg(i), 0);
        view->AppendParaBreakFormat(0, std::uint8_t(i % 2 ? p : 0));
    }
    view->AppendText(QStringLiteral("end"), 0);
    view->Refresh();
    view->SetOriginY(300);
    paint();
    view->DeleteParagraphs(std::uint8_t(p));
    paint(); // under ASan: no line indexes text that is gone
    for (int i = 0; i < lines().Count(); ++i)
        EXPECT_LE(lines().Items(i)->At, view->TextLength());
}

// Every laid-out line points at an item of the paragraph table (none at a freed one).
bool linesPointAtTheParagraphTable(const TEditorInfo& info)
{
    for (const auto& line : info.eiLines->List) {
        const auto& paras = info.eiParas->List;
        if (std::none_of(paras.begin(), paras.end(), [&](const auto& p) { return p.get() == line->Paragraph; }))
            return false;
    }
    return true;
}

TEST_F(DocumentViewTest, ReplacingTheParagraphTableNeverLeavesLinesOnTheOldOne)
{
    // A document of two paragraph formats, as a block and as a resource-pack entry.
    TParaFormat note = TAbstractFormatEditor::DefaultParaFormat();
    note.ptBefore = 6;
    load({QStringLiteral("first"), QStringLiteral("second")});
    view->AddParaFormat(&note);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_GT(view->SaveDataToStream(&out), 23u);
    const QByteArray block = out.data();
    QTemporaryDir dir;
    base::TResourcePackWriter writer;
    writer.AddData(QStringLiteral("template"), block);
    const QString packFile = dir.filePath(QStringLiteral("t.rsf"));
    ASSERT_TRUE(writer.SaveToFile(packFile));
    const base::TQRTResourceFile pack(packFile);

    struct Case {
        const char* name;
        bool updatesOff;
        std::function<void()> replace;
    };
    const Case cases[] = {
        {"template from a resource pack", false, [&] { EXPECT_EQ(view->LoadTemplateFromResource(pack, 1), 1); }},
        {"template from a buffer, updates off", true, [&] { EXPECT_EQ(view->LoadTemplateFromBuffer(block), 1); }},
        {"document block, updates off", true, [&] { view->SetData(block); }},
        {"all text deleted, updates off", true, [&] { view->Delete(0, view->TextLength()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The strips are laid out, not yet rendered: the next paint renders them from the lines.
        load({QStringLiteral("Xin chào"), QStringLiteral("hello")});
        view->SetEnableUpdate(!c.updatesOff);
        c.replace();
        EXPECT_TRUE(linesPointAtTheParagraphTable(*view->Engine()));
        paint(); // under ASan: no line reads a freed paragraph item
        view->SetEnableUpdate(true);
        EXPECT_TRUE(linesPointAtTheParagraphTable(*view->Engine()));
        EXPECT_GT(lines().Count(), 0);
        const QImage image = paint();
        if (&c == &cases[0])
            lumora::test::SaveTestOutput(image, QStringLiteral("editor_document_view_template_from_pack"));
    }
}

TEST_F(DocumentViewTest, AppendedPicturesStopWhenEveryIdIsTaken)
{
    view->Clear();
    QImage pic(4, 4, QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::blue);
    view->SetEnableUpdate(false);
    for (int i = 0; i < 256; ++i)
        view->AppendImageFromBitmap(pic);
    view->SetEnableUpdate(true);
    EXPECT_EQ(view->ObjectCount(), 255);
    EXPECT_EQ(view->TextLength(), 255u);
    EXPECT_TRUE(CheckWellFormed(*view->Engine(), true).isEmpty());
}

TEST_F(DocumentViewTest, LoadingFilesAndClearing)
{
    QTemporaryDir dir;
    const QString shortFile = dir.filePath(QStringLiteral("short.etf"));
    {
        QFile f(shortFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray head(23, '\0');
        head[0] = char(0x01);
        head[1] = char(0x07);
        f.write(head);
    }
    EXPECT_FALSE(view->LoadDocument(shortFile));
    EXPECT_FALSE(view->LoadDocument(dir.filePath(QStringLiteral("missing.etf"))));

    load({QStringLiteral("Xin chào"), QStringLiteral("hello")});
    const QString good = dir.filePath(QStringLiteral("good.etf"));
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_GT(view->SaveDataToStream(&f), 23u);
    }
    view->Clear();
    EXPECT_EQ(view->TextLength(), 0u);
    int recolored = 0;
    view->OnRecolor = [&](ui::TControl*) { ++recolored; };
    EXPECT_TRUE(view->LoadDocument(good));
    EXPECT_EQ(view->Engine()->eiBuffers->Text(), QStringLiteral("Xin chào\r\nhello"));
    EXPECT_EQ(recolored, 1);
    EXPECT_EQ(lines().Count(), 2);

    // Clear on a template view keeps its tables; on a normal one leaves one entry each.
    TCharFormat big = TAbstractFormatEditor::DefaultFontFormat();
    big.ftHeight = 30;
    view->AddFontFormat(&big);
    view->SetDocumentType(TEditorDocumentType::dtUseTemplate);
    view->Clear();
    EXPECT_EQ(view->FontCount(), 2);
    view->SetDocumentType(TEditorDocumentType::dtNormal);
    view->Clear();
    EXPECT_EQ(view->FontCount(), 1);
    EXPECT_EQ(view->ParagraphCount(), 1);
    EXPECT_EQ(view->GetParaFormatID(5), 0); // an empty document still answers
}

TEST_F(DocumentViewTest, ReplaceAllCountsAndStops)
{
    load({QStringLiteral("cat and cat and cat")});
    EXPECT_EQ(view->ReplaceAll(QStringLiteral("cat"), -1, QStringLiteral("cats"), nullptr, 0), 3);
    EXPECT_EQ(view->Engine()->eiBuffers->Text(), QStringLiteral("cats and cats and cats"));
    // A replacement holding the searched text still ends.
    EXPECT_EQ(view->ReplaceAll(QStringLiteral("and"), -1, QStringLiteral("and and"), nullptr, 0), 2);
    EXPECT_EQ(view->ReplaceAll(QString(), 0, QString(), nullptr, 0), 0);
}

// The first column x (at or after from) in a band of rows that holds ink; -1 when none.
int firstInkX(const QImage& image, int from, int top, int bottom)
{
    for (int x = from; x < image.width(); ++x)
        for (int y = top; y < bottom; ++y)
            if (isInk(image.pixel(x, y)))
                return x;
    return -1;
}

TEST_F(DocumentViewTest, FixedColumnsPaintSideBySideAndSelectingRendersNoColumn)
{
    form->SetSize(600, 200);
    view->SetBounds(0, 0, 600, 200);
    loadLines(40);
    view->SetFixColumnWidth(250);
    const int lh = lineHeight();
    const int perColumn = 200 / lh;
    ASSERT_GE(view->Columns(), 3);
    QImage image = paint();
    lumora::test::SaveTestOutput(image, QStringLiteral("editor_document_view_columns"));
    // The second column's first line ("line <perColumn>") starts one pitch to the right.
    const int x0 = firstInkX(image, 0, 0, lh);
    const int x1 = firstInkX(image, 250, 0, lh);
    EXPECT_NEAR(x1 - x0, 250, 1);
    // The line between the first two columns (translucent black at the column's right edge).
    const QRgb between = image.pixel(250 - 5, 100);
    EXPECT_LT(qGray(between), 250);
    const int renders = view->RenderCount();
    view->SetSelText(lines().Items(perColumn)->At, lines().Items(perColumn + 2)->At);
    image = paint();
    EXPECT_EQ(view->RenderCount(), renders);
    const auto bluish = [](QRgb p) { return qBlue(p) - qRed(p) > 30; };
    EXPECT_TRUE(bluish(image.pixel(x1 + 2, lh / 2)));        // selected, in the second column
    EXPECT_FALSE(bluish(image.pixel(x0 + 2, lh / 2)));       // the first column's line is not
    // Scrolled by a pitch, the second column shows first.
    view->FixColumnWidthScrollTo(250);
    image = paint();
    EXPECT_NEAR(firstInkX(image, 0, 0, lh), x0, 1);
    EXPECT_TRUE(bluish(image.pixel(x0 + 2, lh / 2)));
}

TEST_F(DocumentViewTest, PagesPaintTheirColumnsAndOnlyTheirLines)
{
    form->SetSize(600, 200);
    view->SetBounds(0, 0, 600, 200);
    loadLines(100);
    view->SetColumns(2);
    view->SetViewByPage(true);
    const int lh = lineHeight();
    const int perPage = 2 * (200 / lh);
    ASSERT_EQ(view->PageCount(), (100 + perPage - 1) / perPage);
    const int pitch = view->ColumnPitch();
    QImage image = paint();
    lumora::test::SaveTestOutput(image, QStringLiteral("editor_document_view_page"));
    const int x0 = firstInkX(image, 0, 0, lh);
    const int x1 = firstInkX(image, pitch - 2, 0, lh);
    EXPECT_NEAR(x1 - x0, pitch, 1);
    view->SetPageIndex(3);
    EXPECT_EQ(view->TopIndex(), 2 * perPage);
    image = paint();
    EXPECT_NEAR(firstInkX(image, 0, 0, lh), x0, 1);
    // Only the shown page's lines count as painted (hit tests find no others).
    for (int i = 0; i < lines().Count(); ++i)
        EXPECT_EQ(lines().Items(i)->Visible, i >= 2 * perPage && i < 3 * perPage) << i;
    // A selection on the page shows over its line; one on another page shows nothing.
    view->SetSelText(lines().Items(2 * perPage)->At, lines().Items(2 * perPage)->At + 3);
    image = paint();
    const auto bluish = [](QRgb p) { return qBlue(p) - qRed(p) > 30; };
    EXPECT_TRUE(bluish(image.pixel(x0 + 2, lh / 2)));
}

TEST_F(DocumentViewTest, ACappedColumnBitmapIsClippedNotStretched)
{
    // At scale 2 a 1,600-px column would need 3,200 device rows; its bitmap stops at 3,000.
    form->SetSize(600, 1600);
    view->SetBounds(0, 0, 600, 1600);
    view->SetScaleFactor(2);
    loadLines(70);
    const QImage scrolling = paint(); // strips: not capped
    view->SetFixColumnWidth(300);
    const QImage columns = paint();
    // The first column shows the same rows as the scrolling layout down to the cap (a stretched
    // bitmap would move every line further down the further it stands).
    for (int y = 0; y < 1490; y += 3)
        for (int x = 0; x < 280; x += 4)
            ASSERT_NEAR(qGray(columns.pixel(x, y)), qGray(scrolling.pixel(x, y)), 40) << x << "," << y;
}

TEST_F(DocumentViewTest, APacedLayoutInTheScrollingLayoutReachesTheNewEnd)
{
    loadLines(5);
    EXPECT_EQ(view->MaxVScroll(), 0);
    QStringList p;
    for (int i = 0; i < 60; ++i)
        p << QStringLiteral("paced %1").arg(i);
    view->FJustRepaginating = true;
    view->SetEnableUpdate(false);
    load(p); // lays out once enabled again, paced
    view->SetEnableUpdate(true);
    for (int i = 0; i < 10000 && view->Engine()->Calculating(); ++i)
        QCoreApplication::processEvents();
    view->FJustRepaginating = false;
    EXPECT_EQ(lines().Count(), 60);
    EXPECT_GT(view->MaxVScroll(), 0);
    view->SetOriginY(view->MaxVScroll());
    EXPECT_EQ(view->Viewport().y(), view->MaxVScroll());
    const QImage image = paint();
    bool inked = false;
    for (int y = 150; y < 200 && !inked; ++y)
        for (int x = 0; x < 100 && !inked; ++x)
            inked = isInk(image.pixel(x, y));
    EXPECT_TRUE(inked); // the last lines show
}

TEST_F(DocumentViewTest, ChangingTheDocumentUnderAPacedLayoutStopsIt)
{
    TParaFormat spaced = TAbstractFormatEditor::DefaultParaFormat();
    spaced.ptBefore = 4;
    QStringList p;
    for (int i = 0; i < 200; ++i)
        p << QStringLiteral("paragraph %1 of a long text").arg(i);
    loadLines(3);
    view->FJustRepaginating = true;
    load(p);
    ASSERT_TRUE(view->Engine()->Calculating());
    QCoreApplication::processEvents();
    // Cleared with updates off: the tables the running layout reads are gone (ASan watches).
    view->SetEnableUpdate(false);
    view->Clear();
    EXPECT_FALSE(view->Engine()->Calculating());
    view->AddParaFormat(&spaced);
    view->AppendText(QStringLiteral("new text"), 0);
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    view->FJustRepaginating = false;
    view->SetEnableUpdate(true);
    EXPECT_EQ(lines().Count(), 1);
    paint();
}

TEST_F(DocumentViewTest, AStoredReadingPositionComesBackToTheSameLine)
{
    loadLines(60);
    view->ScrollToLine(17);
    const std::int32_t stored = view->TopPosIndex();
    EXPECT_EQ(stored, std::int32_t(lines().Items(17)->At));
    for (int round = 0; round < 3; ++round) {
        view->SetOriginY(0);
        view->SetTopPosIndex(stored);
        EXPECT_EQ(view->TopIndex(), 17);
        EXPECT_EQ(view->TopPosIndex(), stored);
    }
}

TEST_F(DocumentViewTest, RecolouringRepaintsWithoutLayingOut)
{
    load({QStringLiteral("colour me")});
    const int layouts = view->LayoutCount();
    view->OnRecolor = [this](ui::TControl*) { view->SetFontColor(0, 0x0000FF); }; // red
    view->Recolors();
    const QImage image = paint();
    EXPECT_EQ(view->LayoutCount(), layouts);
    bool red = false;
    for (int y = 0; y < lines().Items(0)->Height() && !red; ++y)
        for (int x = 0; x < 100 && !red; ++x)
            red = qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 90 && qBlue(image.pixel(x, y)) < 90;
    EXPECT_TRUE(red);
    EXPECT_EQ(view->GetFontColor(0), 0x0000FFu);
    EXPECT_EQ(view->GetFontColor(5), 0u); // out of range
    view->SetParaColor(9, 0x123456);     // out of range: nothing
    EXPECT_EQ(view->GetParaColor(9), 0u);
}

TEST_F(DocumentViewTest, APacedLayoutChoosesNoPageAndAsksForNoDocument)
{
    loadLines(50);
    QList<int> asked;
    view->OnQueryNextPage = [&](ui::TControl*, int delta) { asked << delta; };
    int finished = 0;
    view->FOnFinishLoading = [&](ui::TControl*) { ++finished; };
    view->FJustRepaginating = true;
    view->SetViewByPage(true); // the layout runs paced: no pages yet
    EXPECT_TRUE(view->Engine()->Calculating());
    EXPECT_EQ(view->PageIndex(), 1);
    paint();
    for (int i = 0; i < 10000 && view->Engine()->Calculating(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
    EXPECT_GT(view->PageCount(), 1);
    EXPECT_TRUE(asked.isEmpty());
    view->FJustRepaginating = false;
}

TEST_F(DocumentViewTest, RenderedMixedDocument)
{
    // The real font engine: what a learner would see.
    ui::TForm realForm;
    realForm.SetSize(420, 320);
    auto* v = new TDocumentView(&realForm);
    v->SetParent(&realForm);
    v->SetBounds(0, 0, 420, 320);
    v->SetScaleFactor(1);
    TCharFormat heading = TAbstractFormatEditor::DefaultFontFormat();
    heading.SetFaceName(QStringLiteral("DejaVu Sans"));
    heading.ftHeight = 16;
    heading.ftAttr = 1;
    heading.ftColor = 0x7F3F00;
    TCharFormat body = TAbstractFormatEditor::DefaultFontFormat();
    body.SetFaceName(QStringLiteral("DejaVu Sans"));
    body.ftHeight = 11;
    TCharFormat english = body;
    english.ftAttr = 2;
    english.ftColor = 0x8B0000; // dark blue (red is the low byte)
    v->Clear();
    const int h = v->AddFontFormat(&heading);
    const int b = v->AddFontFormat(&body);
    const int e = v->AddFontFormat(&english);
    v->AppendText(QStringLiteral("Bài 3: Hỏi đường — Asking for directions"), std::uint8_t(h));
    v->AppendParaBreakFormat(1, 0);
    v->AppendText(QStringLiteral("Khi bạn lạc đường ở một thành phố nói tiếng Anh, hãy hỏi lịch sự: "), std::uint8_t(b));
    v->AppendText(QStringLiteral("\"Excuse me, could you tell me the way to the station?\""), std::uint8_t(e));
    v->AppendParaBreakFormat(3, 0);
    v->AppendText(QStringLiteral("Người đi đường có thể trả lời: "), std::uint8_t(b));
    v->AppendText(QStringLiteral("\"Go straight ahead and turn left at the traffic lights.\""), std::uint8_t(e));
    v->AppendText(QStringLiteral(" Hãy cảm ơn họ: "), std::uint8_t(b));
    v->AppendText(QStringLiteral("\"Thank you very much!\""), std::uint8_t(e));
    v->Refresh();
    v->SetHighlight(0, 5, false);
    v->SetSelText(v->Engine()->eiBuffers->Text().indexOf(u"Excuse"), v->Engine()->eiBuffers->Text().indexOf(u"could"));
    QImage image = realForm.PaintToImage();
    lumora::test::SaveTestOutput(image, QStringLiteral("editor_document_view_mixed"));
    EXPECT_GT(v->Engine()->eiLines->Count(), 4);
    bool inked = false;
    for (int y = 0; y < 40 && !inked; ++y)
        for (int x = 0; x < 420 && !inked; ++x)
            inked = qAlpha(image.pixel(x, y)) > 0 && qGray(image.pixel(x, y)) < 160;
    EXPECT_TRUE(inked);
}

} // namespace
} // namespace lumora::editor::test
