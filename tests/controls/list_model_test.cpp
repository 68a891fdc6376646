// The general list model: layout (rows and columns), selection, search, sorting, scrolling,
// and the rendering with its caches.

#include "controls/list_model.h"

#include "picture_fixtures.h"
#include "support/test_output.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

// A model of `n` items "Item 1".."Item n", laid out once.
std::unique_ptr<TQRTListModel> MakeList(int n, QRectF region = QRectF(0, 0, 300, 450))
{
    auto m = std::make_unique<TQRTListModel>(region);
    m->SetEnableUpdate(false);
    for (int i = 0; i < n; ++i) m->AddItem(QStringLiteral("Item %1").arg(i + 1), true);
    m->SetEnableUpdate(true);
    return m;
}

QImage Paint(TQRTListModel& m)
{
    QImage image(int(m.Region().width()), int(m.Region().height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    m.PaintContent(p, QPointF(0, 0), 1, 1);
    return image;
}

TEST(ListModel, NewListAndRowLayout)
{
    TQRTListModel m(QRectF(0, 0, 300, 450));
    EXPECT_EQ(m.ItemIndex(), -1);
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.ColumnCount(), 1);
    EXPECT_EQ(m.MaxHeight(), 0);
    EXPECT_TRUE(m.Text().isEmpty());
    // Single additions are not laid out until the update switch goes on again.
    for (const char* s : {"one", "two", "three"}) m.AddItem(QString::fromLatin1(s), true);
    EXPECT_EQ(m.GetListItem(2)->Height, 0);
    m.SetEnableUpdate(false);
    m.SetEnableUpdate(true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.GetListItem(i)->y, 44 * i);
        EXPECT_EQ(m.GetListItem(i)->Height, 44); // the minimum height wins
        EXPECT_EQ(m.GetListItem(i)->Number, i + 1);
    }
    EXPECT_EQ(m.MaxHeight(), 132);
    EXPECT_EQ(m.Text(), QStringLiteral("one\r\ntwo\r\nthree"));
    // Spacing above the first row is not part of the height.
    m.SetTopSpacing(10);
    m.SetBottomSpacing(6);
    EXPECT_EQ(m.GetListItem(0)->y, 10);
    EXPECT_EQ(m.MaxHeight(), 138);
}

TEST(ListModel, MeasuringByHandlerAndSeparators)
{
    TQRTListModel m(QRectF(0, 0, 300, 450));
    m.SetEnableUpdate(false);
    m.AddItem(QStringLiteral("---"), true);
    m.AddItem(QStringLiteral("tall"), true);
    m.AddItem(QString(), true);
    m.SetEnableUpdate(true);
    EXPECT_EQ(m.GetListItem(0)->Height, 44);   // no handler: a text line, at least the minimum
    EXPECT_EQ(m.GetListItem(2)->TextHeight, 4); // empty content
    m.AutoLineHeight = false;
    m.OnMeasureItem = [](ui::TObject*, int, TQRTListItem&, int& h) { h = 60; };
    m.UpdateControl();
    EXPECT_EQ(m.GetListItem(0)->Height, 8);
    EXPECT_EQ(m.GetListItem(1)->Height, 64);
    EXPECT_EQ(m.GetListItem(1)->TextHeight, 60);
}

TEST(ListModel, ColumnLayoutAndLimits)
{
    auto m = MakeList(5, QRectF(0, 0, 300, 100));
    int changes = 0;
    m->OnColumnChanged = [&](ui::TObject*) { ++changes; };
    m->SetColumnWidth(100);
    EXPECT_EQ(m->ColumnCount(), 3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m->GetListItem(1)->x, 0);
    EXPECT_EQ(m->GetListItem(2)->x, 108);
    EXPECT_EQ(m->GetListItem(2)->y, 0);
    EXPECT_EQ(m->Column(1)->startIndex, 2);
    EXPECT_EQ(m->Column(2)->endIndex, 4);
    EXPECT_EQ(m->MaxWidth(), 324);
    // Limits: two thirds of the width, spacing within 0..50.
    m->SetColumnWidth(1000);
    EXPECT_EQ(m->ColumnWidth(), 200);
    m->SetColumnSpacing(80);
    EXPECT_EQ(m->ColumnSpacing(), 50);
    m->SetColumnSpacing(-3);
    EXPECT_EQ(m->ColumnSpacing(), 0);
    m->SetColumnWidth(-5);
    EXPECT_EQ(m->ColumnWidth(), 0);
    EXPECT_EQ(m->ColumnCount(), 1);
}

TEST(ListModel, ZeroSizesNeverDivideOrPaint)
{
    // A view of no height puts every item in a column of its own; a column strip of width
    // 0 (spacing 0 and width 0) and rows of height 0 paint nothing and keep no bitmap.
    auto m = MakeList(4, QRectF(0, 0, 300, 0));
    m->SetColumnWidth(100);
    m->SetColumnSpacing(0);
    QImage image(300, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    m->PaintContent(p, QPointF(), 1, 1);
    m->SetItemIndex(2);
    auto rows = MakeList(3);
    rows->SetMinimumHeight(0);
    rows->AutoLineHeight = false;
    rows->OnMeasureItem = [](ui::TObject*, int, TQRTListItem& item, int& h) {
        h = -4; // a handler's h of -4 gives a row of height 0
        item.TextHeight = 1;
    };
    rows->UpdateControl();
    EXPECT_EQ(rows->GetListItem(0)->Height, 0);
    rows->PaintContent(p, QPointF(), 1, 1);
    EXPECT_FALSE(rows->GetListItem(0)->HasBitmap());
    rows->SetItemIndex(1);
    EXPECT_EQ(rows->ItemIndex(), 1);
}

TEST(ListModel, CurrentItemAndMultipleSelection)
{
    auto m = MakeList(8);
    int changed = 0;
    m->OnChanged = [&](ui::TObject*) { ++changed; };
    m->SetItemIndex(8); // beyond the last
    EXPECT_EQ(m->ItemIndex(), -1);
    m->SetItemIndex(2);
    EXPECT_TRUE(m->GetSelected(2));
    m->GetListItem(4)->Enabled = false;
    m->SetItemIndex(4); // disabled: selection cleared, current item kept, no event
    EXPECT_EQ(m->ItemIndex(), 2);
    EXPECT_EQ(m->SelCount(), 0);
    EXPECT_EQ(changed, 1);
    m->SetItemIndex(-1);
    m->SetItemIndex(2);
    m->MultiSelect = true;
    m->SetItemIndex(5, true, false); // Shift: 2..5 without the disabled 4
    EXPECT_EQ(m->ItemIndex(), 2);
    EXPECT_EQ(m->SelCount(), 3);
    m->SetItemIndex(3, false, true); // Ctrl: toggles 3
    EXPECT_FALSE(m->GetSelected(3));
    m->SetItemIndex(0, true, true); // Ctrl+Shift: adds 0..2
    EXPECT_EQ(m->SelCount(), 4);
    m->ClearSelection();
    EXPECT_EQ(m->SelCount(), 0);
    m->SetItemIndex(2); // unchanged value: nothing
    EXPECT_EQ(m->SelCount(), 0);
    // Keys skip disabled items; Up at 0 and Down at the end do nothing.
    m->MultiSelect = false;
    m->SetItemIndex(3);
    m->MoveDownItem();
    EXPECT_EQ(m->ItemIndex(), 5);
    m->MoveUpItem();
    EXPECT_EQ(m->ItemIndex(), 3);
    m->MoveEndItem();
    m->MoveDownItem();
    EXPECT_EQ(m->ItemIndex(), 7);
    m->MoveHomeItem();
    m->MoveUpItem();
    EXPECT_EQ(m->ItemIndex(), 0);
    m->DeleteItem(5);
    EXPECT_EQ(m->ItemIndex(), -1);
    EXPECT_EQ(m->Count(), 7);
}

TEST(ListModel, HitTestingAndScrollingIntoView)
{
    auto m = MakeList(300);
    EXPECT_EQ(m->MaxHeight(), 300 * 44);
    EXPECT_EQ(m->GetItemAt(10, 43), 0);
    EXPECT_EQ(m->GetItemAt(10, 44), 1);
    EXPECT_EQ(m->GetItemAt(300, 10), -1); // the right edge is outside
    m->SetItemIndex(20); // below the view: scrolled up to its bottom
    EXPECT_EQ(m->Origin().y(), 21 * 44 - 450);
    m->SetItemIndex(0);
    EXPECT_EQ(m->Origin().y(), 0);
    // The origin stays within the content; the wheel step reports whether it moved.
    m->SetOrgY(1e9f);
    EXPECT_EQ(m->Origin().y(), 300 * 44 - 450);
    EXPECT_FALSE(m->ChangeOrigin(16));
    EXPECT_TRUE(m->ChangeOrigin(-16));
    auto few = MakeList(3);
    few->SetOrgY(100);
    EXPECT_EQ(few->Origin().y(), 0);
    // A scroll bar notice follows every layout.
    int max = -1;
    bool visible = false;
    m->OnScrollbarUpdate = [&](TExerciseModel*, int aMax, int, bool aVisible) { max = aMax; visible = aVisible; };
    m->UpdateControl();
    EXPECT_EQ(max, 300 * 44 - 450);
    EXPECT_TRUE(visible);
}

TEST(ListModel, SearchAndIndexOf)
{
    TQRTListModel m(QRectF(0, 0, 300, 450));
    m.SetText(QStringLiteral("xyz\r\nAbc\r\nABX\nhello\r~Vabc\nĐà Nẵng"));
    EXPECT_EQ(m.Count(), 6);
    struct Case {
        QString text;
        bool formatText;
        int seek;
    };
    const Case cases[] = {
        {QStringLiteral("ab"), false, 1},  {QStringLiteral("abx"), false, 2},
        {QStringLiteral("abc"), false, 1}, {QStringLiteral("q"), false, -1},
        {QString(), false, 0},             {QStringLiteral("abc"), true, 1},
        {QStringLiteral("~vab"), false, 4}, {QStringLiteral("đà"), false, -1},
    };
    for (const Case& c : cases) {
        m.UseFormatText = c.formatText;
        EXPECT_EQ(m.SeekNear(c.text), c.seek) << c.text.toStdString();
    }
    m.UseFormatText = true;
    m.SetItem(0, QStringLiteral("~Rzzabc"));
    EXPECT_EQ(m.SeekNear(QStringLiteral("zzab")), 0);
    EXPECT_EQ(m.IndexOf(QStringLiteral("HELLO")), 3);
    EXPECT_EQ(m.IndexOf(QStringLiteral("đà nẵng")), -1); // only a-z fold
    EXPECT_EQ(m.IndexOf(QStringLiteral("Đà Nẵng")), 5);
    // Blank text changes nothing.
    m.SetText(QStringLiteral("  \r\n "));
    EXPECT_EQ(m.Count(), 6);
    TQRTListModel empty(QRectF(0, 0, 300, 450));
    EXPECT_EQ(empty.SeekNear(QString()), -1);
    // The list comparison: a-z folded, the shorter first.
    EXPECT_EQ(CompareListText(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
    EXPECT_LT(CompareListText(QStringLiteral("ab"), QStringLiteral("ABC")), 0);
    EXPECT_GT(CompareListText(QStringLiteral("b"), QStringLiteral("AZ")), 0);
}

TEST(ListModel, SortingAFewHundredItems)
{
    auto m = MakeList(0);
    // A fixed pseudo-random order of 400 texts.
    unsigned seed = 12345;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        m->AddItem(QStringLiteral("w%1").arg((seed >> 8) % 1000, 4, 10, QChar(u'0')), false);
    }
    m->GetListItem(7)->Enabled = false;
    m->SetItemIndex(10);
    m->AutoSort();
    EXPECT_TRUE(m->Sorted());
    for (int i = 1; i < m->Count(); ++i)
        EXPECT_LE(CompareListText(m->GetItem(i - 1), m->GetItem(i)), 0) << i;
    EXPECT_EQ(m->ItemIndex(), 10);               // the position, not the text
    EXPECT_FALSE(m->GetListItem(7)->Enabled);    // Enabled stays with the position
    // A descending order given by the caller.
    m->Sort([](const QString& a, const QString& b) { return -CompareListText(a, b); });
    EXPECT_GE(CompareListText(m->GetItem(0), m->GetItem(399)), 0);
    // Inserting and moving.
    EXPECT_EQ(m->InsertItem(QStringLiteral("x"), 401, true), nullptr);
    ASSERT_NE(m->InsertItem(QStringLiteral("first"), 0, true), nullptr);
    EXPECT_EQ(m->GetItem(0), QStringLiteral("first"));
    EXPECT_FALSE(m->MoveItem(0, 401));
    EXPECT_TRUE(m->MoveItem(0, 400));
    EXPECT_EQ(m->GetItem(400), QStringLiteral("first"));
}

TEST(ListModel, RenderingRowsAndSelection)
{
    auto m = MakeList(12);
    m->GetListItem(1)->Color = 0x0000FF; // red (red in the low byte)
    m->SetItemIndex(3);
    int draws = 0;
    const QImage image = Paint(*m);
    lumora::test::SaveTestOutput(image, QStringLiteral("list_model_rows"));
    EXPECT_EQ(image.pixelColor(290, 44 + 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(290, 3 * 44 + 20), QColor(0, 0x6C, 0xCB)); // the highlight bar
    EXPECT_EQ(image.pixelColor(290, 2 * 44 + 20), QColor(Qt::white));     // no fill: background
    // The separator line under a row, none under the last one.
    EXPECT_NE(image.pixelColor(150, 43), QColor(Qt::white));
    // An owner-draw handler runs once per rendering, not at every paint.
    m->OnDrawItem = [&](ui::TObject*, base::TDibCanvas& c, int, TQRTListItem& p, bool) {
        ++draws;
        c.FillRect(QRectF(p.x, p.y, 10, p.Height), 0x00FF00, 1);
    };
    m->UpdateControl();
    Paint(*m);
    const int first = draws;
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 12);
    Paint(*m);
    EXPECT_EQ(draws, first);
    // A selection change draws only the rows whose flag changed.
    m->SetItemIndex(4);
    EXPECT_EQ(draws, first + 2);
}

TEST(ListModel, FarRowsReleaseTheirBitmaps)
{
    auto m = MakeList(500);
    m->SetOrgY(float(m->GetListItem(300)->y));
    Paint(*m);
    for (int i = 0; i < 500; i += 7) m->GetListItem(i)->RedrawItem(*m); // some far rows cached too
    m->GetListItem(252)->RedrawItem(*m);
    EXPECT_TRUE(m->NeedCheckCache());
    m->TrimCaches();
    EXPECT_FALSE(m->NeedCheckCache());
    for (int i = 0; i < 500; ++i) {
        const bool kept = i >= 251 && i <= 349;
        if (!kept) {
            EXPECT_FALSE(m->GetListItem(i)->HasBitmap()) << i;
        }
    }
    EXPECT_TRUE(m->GetListItem(252)->HasBitmap());
    EXPECT_TRUE(m->GetListItem(300)->HasBitmap());
}

TEST(ListModel, RenderingColumns)
{
    auto m = MakeList(30, QRectF(0, 0, 400, 200));
    m->SetColumnWidth(120);
    m->SetItemIndex(5);
    const QImage image = Paint(*m);
    lumora::test::SaveTestOutput(image, QStringLiteral("list_model_columns"));
    ASSERT_NE(m->Column(0), nullptr);
    EXPECT_FALSE(m->Column(0)->Bitmap().isNull());
    // Item 5 sits in column 1 (4 rows a column), highlighted.
    EXPECT_EQ(m->GetListItem(5)->x, 128);
    EXPECT_EQ(image.pixelColor(128 + 110, 44 + 20), QColor(0, 0x6C, 0xCB));
    // The column line in the middle of the gap.
    EXPECT_NE(image.pixelColor(123, 100), QColor(Qt::white));
    // A selection change redraws the strip in its column.
    m->SetItemIndex(0);
    const QImage again = Paint(*m);
    EXPECT_EQ(again.pixelColor(128 + 110, 44 + 20), QColor(Qt::white));
    EXPECT_EQ(again.pixelColor(110, 20), QColor(0, 0x6C, 0xCB));
}

TEST(ListModel, IconsSeparatorsSpecialDrawingAndDisabledRows)
{
    using controlstest::FillSquares;
    base::TDEXImage icons, trail;
    FillSquares(icons, 20, {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)});
    FillSquares(trail, 10, {QColor(255, 0, 255)});
    auto m = MakeList(4);
    m->AutoNumbering = false;
    m->SetIcons(&icons);
    m->SetTrailIcons(&trail);
    m->GetListItem(0)->Number = 3; // picture 2 in the icon column
    m->GetListItem(1)->TrailIconIndex = 0;
    m->SetItem(2, QStringLiteral("---"));
    m->GetListItem(2)->TextColor = 0x00FF00; // green separator
    m->GetListItem(3)->Enabled = false;
    m->DisableOpacity = 0.5f;
    m->GetListItem(3)->Color = 0x000000;
    m->SetItemIndex(1);
    const QImage image = Paint(*m);
    lumora::test::SaveTestOutput(image, QStringLiteral("list_model_icons"));
    // Picture 2 right-aligned against the text at IconMargin (4): x 30 - 4 - 20 = 6.
    EXPECT_EQ(image.pixelColor(6 + 10, 22), QColor(0, 0, 255));
    // With icons and no numbering the highlight starts at Indent - 2 = 28.
    EXPECT_EQ(image.pixelColor(20, 44 + 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(29, 44 + 2), QColor(0, 0x6C, 0xCB));
    // The trailing icon 4 units in from the right end, vertically centred.
    EXPECT_EQ(image.pixelColor(300 - 4 - 5, 44 + 22), QColor(255, 0, 255));
    // The separator row: a line 2 units in from both ends, in its own text colour.
    EXPECT_EQ(image.pixelColor(150, 88 + 21), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(1, 88 + 21), QColor(Qt::white));
    // A disabled black row at half opacity over white.
    const QColor grey = image.pixelColor(200, 132 + 10);
    EXPECT_NEAR(grey.red(), 128, 2);
    // Special drawing highlights from 25 units right, in the number colour.
    struct Special : TQRTListModel {
        using TQRTListModel::TQRTListModel;
        void On() { SetSpecialDrawing(true); }
    } s(QRectF(0, 0, 300, 450));
    s.On();
    s.AddItem(QStringLiteral("x"), false);
    s.UpdateControl();
    s.SetItemIndex(0);
    const QImage si = Paint(s);
    EXPECT_EQ(si.pixelColor(20, 2), QColor(Qt::white));
    EXPECT_EQ(si.pixelColor(280, 2), QColor(0x80, 0, 0));
}

} // namespace
