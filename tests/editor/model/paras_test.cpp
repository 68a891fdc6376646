// Paragraph formats: navigation by text index, alignment bits, lookup and sharing, tab
// stops, boxes and hostile records.

#include "model_fixture.h"

#include "editor/model/tab_stops.h"

#include "base/draw/canvas_recording.h"

#include <cmath>
#include <limits>

namespace lumora::editor::test {
namespace {

void fillTable(TEditorParagraphs& p, int count)
{
    while (p.Count() < count)
        p.Add(std::make_unique<TParagraphItem>(paraWith(std::uint16_t(p.Count()))));
}

TEST_F(ModelTest, ParagraphNavigation)
{
    fillTable(paras(), 3);
    setRaw(QStringLiteral("a\r\nb"), QByteArray("\x00\x02\x00\x00\x00\x00", 6));
    EXPECT_EQ(paras().GetParaAttr(0), 2);
    EXPECT_EQ(paras().GetParaAttr(3), 0);
    EXPECT_EQ(paras().GetParaAttr(2), 2); // the LF belongs to its CR
    EXPECT_EQ(paras().StartParaIndex(3), 3u);
    EXPECT_EQ(paras().EndOfParaIndex(0), 2u);
    EXPECT_EQ(paras().GetNextParaIndex(0), 0);
    EXPECT_EQ(paras().GetPrevParaIndex(3), 2);
    EXPECT_EQ(paras().GetPrevParaIndex(0), -1);

    // Empty paragraphs: every index of "a CR LF CR LF b" finds its own paragraph's start.
    setRaw(QStringLiteral("a\r\n\r\nb"), QByteArray("\x00\x01\x00\x02\x00\x00\x00\x00", 8));
    const std::uint32_t starts[] = {0, 0, 0, 3, 3, 5, 5};
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(paras().StartParaIndex(i), starts[i]) << i;
    EXPECT_EQ(paras().GetParaAttr(3), 2);
    EXPECT_EQ(paras().GetPrevParaIndex(3), 1);
    setRaw(QStringLiteral("\r\nb"), QByteArray("\x01\x00\x00\x00\x00", 5));
    EXPECT_EQ(paras().StartParaIndex(2), 2u);
    EXPECT_EQ(paras().StartParaIndex(0), 0u);

    // A byte beyond the table reads as the last entry and is rewritten so.
    fillTable(paras(), 4);
    setRaw(QStringLiteral("a\r\nb"), QByteArray("\x00\x09\x00\x00\x00\x00", 6));
    EXPECT_EQ(paras().GetParaAttr(0), 3);
    EXPECT_EQ(buf().FormatBuffer()[1], 3);
    // A raw LF at index 0 has no paragraph before it.
    setRaw(QStringLiteral("\nab"));
    EXPECT_EQ(paras().GetPrevParaIndex(0), -1);
}

TEST_F(ModelTest, AlignmentBitsLiveInTheText)
{
    setRaw(QStringLiteral("a\r\nb"), QByteArray("\x00\x00\xFC\x00\x00\x00", 6));
    paras().SetParaAlign(0, 2);
    EXPECT_EQ(std::uint8_t(buf().FormatBuffer()[2]), 0xFE);
    EXPECT_EQ(paras().GetParaAlign(0), 2);
    paras().SetParaAlign(3, 1);
    EXPECT_EQ(paras().GetParaAlign(3), 1);
    EXPECT_EQ(buf().FormatBuffer()[5] & 3, 1);
    // The last paragraph before an empty one: the terminator follows too.
    setRaw(QStringLiteral("a\r\n"));
    fillTable(paras(), 2);
    paras().SetParaAttr(0, 1);
    EXPECT_EQ(buf().FormatBuffer()[3], 1);
    paras().SetParaAttr(0, 200); // never beyond the table
    EXPECT_EQ(buf().FormatBuffer()[1], 1);
}

TEST_F(ModelTest, ParagraphLookupAndSharing)
{
    TParaFormat a = TParagraphItem::DefaultFormat();
    TParaFormat b = a;
    b.ptBorder.btTop.beColor = 0xFF; // an edge of style 0
    TParagraphItem ia(a), ib(b);
    EXPECT_TRUE(ia.SameAs(b));
    EXPECT_FALSE(ia.CompareWith(ib));
    b.ptIndent.inLeft = 0.005; // within 0.009
    EXPECT_TRUE(ia.SameAs(b));

    fillTable(paras(), 3);
    // Only the first paragraph uses entry 2: edited in place.
    setRaw(QStringLiteral("a\r\nb\r\nc"), QByteArray("\x00\x02\x00\x00\x01\x00\x00\x00\x00", 9));
    info->eiIndex = 0;
    EXPECT_EQ(paras().GetFormat(2, paraWith(40)), 2);
    EXPECT_EQ(paras().GetFormatItem(2)->Format().ptBefore, 40);
    // The caret in an empty paragraph whose neighbour shares its entry: the neighbour is
    // outside, so the entry is not edited in place; the unused entry is reused instead.
    setRaw(QStringLiteral("a\r\n\r\nb"), QByteArray("\x00\x01\x00\x01\x00\x00\x00\x00", 8));
    info->eiIndex = 3;
    const int got = paras().GetFormat(1, paraWith(50));
    EXPECT_EQ(got, 2);
    EXPECT_EQ(paras().GetFormatItem(1)->Format().ptBefore, 1);
    // A 70,000-character document: a use far beyond 65,535 counts.
    QString text(70000, u'x');
    text[69990] = u'\r';
    text[69991] = u'\n';
    QByteArray bytes(70002, '\0');
    bytes[69990] = 1;
    setRaw(text, bytes);
    info->eiIndex = 70000;
    buf().FormatBuffer()[70000] = 1;
    EXPECT_EQ(paras().GetFormat(1, paraWith(60)), 0); // entry 0 is the lowest no paragraph uses
    EXPECT_EQ(paras().GetFormatItem(1)->Format().ptBefore, 1);

    // After deleting entry 1 the terminator's byte 2 becomes 1.
    setRaw(QStringLiteral("a\r\nb"), QByteArray("\x00\x01\x00\x00\x02\x00", 6));
    paras().DeleteFormat(1);
    EXPECT_EQ(buf().FormatBuffer()[4], 1);
    EXPECT_EQ(buf().FormatBuffer()[1], 0);
}

TEST_F(ModelTest, APasteIntoAnOverFullParagraphTableNeverTruncatesAnIndex)
{
    QByteArray section;
    for (int i = 0; i < 300; ++i)
        section += paraWith(std::uint16_t(i)).ToBytes();
    ASSERT_EQ(paras().LoadFrom(section, 0, 300), 300 * 722);
    TEditorInfo src(nullptr, QRectF(0, 0, 100, 100), &engine);
    src.eiParas->List[0]->SetFormat(paraWith(260));
    src.eiBuffers->InsertPlainText(QStringLiteral("a\r\nb"));
    src.eiSelecting = true;
    src.eiSelStart = 0;
    src.eiSelEnd = 4;
    ASSERT_EQ(buf().InsertDataFrom(src.eiBuffers->GetPasteboardBlock()), 4u);
    EXPECT_EQ(buf().FormatBuffer()[1], 255); // entry 260 cannot be stored: the last a byte holds
}

TEST_F(ModelTest, TabStops)
{
    TTabStops t;
    ResetTabStops(t);
    EXPECT_EQ(AddTabStop(t, 0, 0, 1.25), 0);
    EXPECT_DOUBLE_EQ(t[0].tbPosition, 1.25);
    EXPECT_FALSE(t[0].tbDefault);
    EXPECT_DOUBLE_EQ(t[1].tbPosition, 1.5);
    EXPECT_DOUBLE_EQ(t[2].tbPosition, 2.0);
    EXPECT_EQ(AddTabStop(t, 2, 1, 0.75), 0);
    EXPECT_DOUBLE_EQ(t[1].tbPosition, 1.25);
    EXPECT_DOUBLE_EQ(t[2].tbPosition, 1.5);
    DeleteTabStop(t, 0.75);
    DeleteTabStop(t, 1.25);
    TTabStops fresh;
    ResetTabStops(fresh);
    EXPECT_TRUE(t == fresh);
    EXPECT_TRUE(SameTabPos(1.0004, 1.0));
    EXPECT_FALSE(SameTabPos(1.0006, 1.0));
    // 51 set stops and one more: the last falls off.
    for (int i = 0; i < 52; ++i)
        AddTabStop(t, 0, 0, 0.1 * (i + 1));
    EXPECT_FALSE(t[50].tbDefault);
    EXPECT_NEAR(t[50].tbPosition, 5.2, 1e-9); // the stop at 5.1 fell off
}

TEST_F(ModelTest, BoxedParagraphsDrawOneBox)
{
    TParaFormat boxed = TParagraphItem::DefaultFormat();
    for (int i = 0; i < 4; ++i)
        boxed.ptBorder.Edge(i).beStyle = 0x11;
    paras().Add(std::make_unique<TParagraphItem>(boxed));
    paras().GetFormatItem(1)->EditorInfo = info.get();
    setRaw(QStringLiteral("a\r\nb"), QByteArray("\x00\x01\x00\x00\x01\x00", 6));
    paras().GetParaInfo(0, true);
    EXPECT_FALSE(info->eiCurrentLine.tmTopBorder);
    EXPECT_TRUE(info->eiCurrentLine.tmBottomBorder);
    info->eiCurrentLine.tmBreakPara = true;
    info->eiCurrentLine.tmParaRegion = EdgesRect(10, 0, 110, 20);
    base::TRecordingCanvas first(nullptr, QSize(200, 200));
    paras().GetFormatItem(1)->DrawParaBorder(&first);
    EXPECT_EQ(first.OfKind(base::TCanvasOpKind::Line).size(), 3u); // no bottom edge
    paras().GetParaInfo(3, true);
    EXPECT_TRUE(info->eiCurrentLine.tmTopBorder);
    EXPECT_FALSE(info->eiCurrentLine.tmBottomBorder);
    info->eiCurrentLine.tmEndOfDoc = true;
    base::TRecordingCanvas second(nullptr, QSize(200, 200));
    paras().GetFormatItem(1)->DrawParaBorder(&second);
    EXPECT_EQ(second.OfKind(base::TCanvasOpKind::Line).size(), 3u); // no top edge
}

TEST_F(ModelTest, LineFieldsOfAParagraph)
{
    TParaFormat f = TParagraphItem::DefaultFormat();
    f.ptIndent = {0.25, 0.5, 1.0};
    f.ptBorder.btLeft.beStyle = 1;
    paras().Add(std::make_unique<TParagraphItem>(f));
    setRaw(QStringLiteral("a"), QByteArray("\x00\x01\x03", 3));
    paras().GetParaInfo(0, true);
    const TLineInfo& L = info->eiCurrentLine;
    EXPECT_EQ(L.tmAlignment, 3);
    EXPECT_EQ(L.tmRegion.left(), 48 + 24 + 5 + 2);
    EXPECT_EQ(EdgeRight(L.tmRegion), 600 - 96 - 5);
    EXPECT_EQ(L.tmLeftIndent, 48 + 5 + 2);
    EXPECT_EQ(L.tmParaRegion.left(), 48);
    EXPECT_EQ(L.tmLineRegion.Left, 79);

    // Hostile doubles and heights keep the fields defined.
    TParaFormat bad = f;
    bad.ptIndent.inLeft = std::numeric_limits<double>::quiet_NaN();
    bad.ptIndent.inFirst = 1e300;
    bad.ptTabs[0].tbPosition = std::numeric_limits<double>::infinity();
    bad.ptBorder.btLeft.beSpace = 1e300;
    bad.ptBefore = 65535;
    paras().List[1]->SetFormat(bad);
    paras().GetParaInfo(0, true);
    EXPECT_EQ(L.tmRegion.left(), 9600 + 5 + 2);
    base::TRecordingCanvas c(nullptr, QSize(100, 100));
    paras().List[1]->PreviewPara(&c, QRectF(0, 0, 100, 60), 8);
    paras().List[1]->DrawParaBorder(&c);
}

TEST_F(ModelTest, BulletsStandInTheBulletArea)
{
    std::vector<std::pair<int, float>> asked;
    SetBulletGlyphFactory([&](int glyph, float size) -> std::optional<QPainterPath> {
        asked.emplace_back(glyph, size);
        QPainterPath p;
        p.addRect(10, 10, 6, 6); // the glyph is moved to its own origin
        return p;
    });
    TParaFormat f = TParagraphItem::DefaultFormat();
    f.ptBullet.blPresent = 1;
    f.ptBullet.blColor = 0x0000FF;
    TParagraphItem item(f);
    item.EditorInfo = info.get();

    base::TRecordingCanvas preview(nullptr, QSize(200, 200));
    item.DrawBullet(&preview, 16, 100, 20);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 183);
    EXPECT_FLOAT_EQ(asked[0].second, 12); // no size given: 12
    auto fills = preview.OfKind(base::TCanvasOpKind::FillPath);
    ASSERT_EQ(fills.size(), 1u);
    // Centred in the 0.3-inch area that ends at x, and in the line of height 16.
    const QRectF r = fills[0].PathValue.boundingRect();
    EXPECT_NEAR(r.left(), 100 - (28.8 - 6) / 2 - 6, 1e-9);
    EXPECT_NEAR(r.top(), 25, 1e-9);
    EXPECT_EQ(fills[0].Fill.Color, base::ColorToAlpha(0x0000FF));

    TLineInfo line;
    line.tmRegion = EdgesRect(200, 0, 400, 20);
    line.tmBaseline = 16;
    line.tmLineRegion.MoreHeight = 2;
    base::TRecordingCanvas laid(nullptr, QSize(500, 200));
    item.DrawBullet(&laid, line, 100);
    EXPECT_EQ(asked.size(), 1u); // made once
    const QRectF l = laid.OfKind(base::TCanvasOpKind::FillPath).at(0).PathValue.boundingRect();
    EXPECT_NEAR(l.left(), 200 - (28.8 - 6) / 2 - 6, 1e-9);
    EXPECT_NEAR(l.bottom(), 100 + 16 + 2, 1e-9); // stands on the baseline

    // Replacing the format drops the glyph; at scale 2 a given size doubles.
    info->eiScale = 2;
    f.ptBullet.blSize = 9;
    item.SetFormat(f);
    base::TRecordingCanvas again(nullptr, QSize(500, 200));
    item.DrawBullet(&again, 16, 100, 20);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FLOAT_EQ(asked[1].second, 18);

    // Without a glyph table nothing is drawn.
    SetBulletGlyphFactory(nullptr);
    TParagraphItem bare(f);
    base::TRecordingCanvas none(nullptr, QSize(10, 10));
    bare.DrawBullet(&none, 16, 100, 20);
    EXPECT_TRUE(none.Ops.empty());
}

TEST_F(ModelTest, PreviewOfAHangingBullet)
{
    SetBulletGlyphFactory([](int, float) -> std::optional<QPainterPath> {
        QPainterPath p;
        p.addRect(0, 0, 6, 6);
        return p;
    });
    TParaFormat f = TParagraphItem::DefaultFormat();
    f.ptBullet.blPresent = 1; // hanging by default
    f.ptIndent = {0.25, 1.0, 0.5};
    f.ptTabs[0] = {0.5, 0, 0, 0};
    TParagraphItem item(f);
    item.EditorInfo = info.get();
    base::TRecordingCanvas c(nullptr, QSize(200, 100));
    item.PreviewPara(&c, QRectF(0, 0, 101, 60), 96); // one preview pixel per inch-pixel
    SetBulletGlyphFactory(nullptr);

    const auto lines = c.OfKind(base::TCanvasOpKind::Line);
    ASSERT_EQ(lines.size(), 4u); // three sample lines and one tab tick
    EXPECT_DOUBLE_EQ(lines[0].P1.x(), 96); // the first line starts at the left indent
    EXPECT_DOUBLE_EQ(lines[0].P2.x(), 101 - 48 - 2);
    EXPECT_DOUBLE_EQ(lines[2].P2.x(), 101 - 48 - 2 - 20);
    EXPECT_DOUBLE_EQ(lines[3].P1.x(), 96 + 48);
    const auto fills = c.OfKind(base::TCanvasOpKind::FillPath);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_LT(fills[0].PathValue.boundingRect().right(), 96); // the bullet hangs left of it
    // The shading starts at the bullet area.
    const auto rects = c.OfKind(base::TCanvasOpKind::FillRect);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects[1].Dst.left(), 96 - 28.8, 1e-9);
}

TEST_F(ModelTest, WholeTableChangesOfParagraphFormats)
{
    TParaFormat f = TParagraphItem::DefaultFormat();
    f.ptShading = 0xE0E0E0;
    f.ptBullet.blColor = 0x202020;
    f.ptBullet.blSize = 0;
    f.ptTabs[0] = {1.0, 0, 0, 0};
    TParagraphItem item(f);
    item.EnlargeReduceSize(2);
    EXPECT_EQ(item.Format().ptBullet.blSize, 0); // a size of 0 stays
    item.Monochrome();
    EXPECT_EQ(item.Format().ptShading, 0xFFFFFFu);
    EXPECT_EQ(item.Format().ptBullet.blColor, 0u);
    item.ScaleTabs(2);
    EXPECT_DOUBLE_EQ(item.Format().ptTabs[0].tbPosition, 2.0);
    EXPECT_DOUBLE_EQ(item.Format().ptTabs[1].tbPosition, 0.5); // default stops stay
}

TEST_F(ModelTest, ParagraphDescriptions)
{
    TParaFormat f = TParagraphItem::DefaultFormat();
    f.ptIndent = {0.25, 1, 0};
    f.ptBorder.btTop.beStyle = 1;
    f.ptBorder.btBottom.beStyle = 2;
    f.ptBefore = 6;
    f.ptLineSpacing = 1;
    TParagraphItem item(f);
    const QLocale loc;
    EXPECT_EQ(item.EnglishDescription(),
              QStringLiteral("~BParagraph format:~b\r\n     Margins: First line: %1\"; Left: 1\"; Right: 0\"\r\n"
                             "     Shading: 255,255,255; Borders: Top Bottom \r\n     Bullet: No.\r\n"
                             "     Tab count: 0\r\n     Before: 6pt; After: 0pt; Line spacing: 1.5 lines")
                  .arg(loc.toString(0.25, 'g', 7)));
}

} // namespace
} // namespace lumora::editor::test
