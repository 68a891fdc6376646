// The mini dictionary's homonym buttons and the word picture form's geometry and zoom.

#include "dictionaries/core/sub_dict.h"

#include "fake_dict_table.h"

#include <gtest/gtest.h>

namespace lumora::dictionaries {
namespace {

// Other words stand before and after the run, so the homonyms must end at a different word and not
// at an end of the table. A single word gets number 0, as it has no homonyms to count.
std::vector<test::FakeRecord> homonyms(const QString& word, int n)
{
    std::vector<test::FakeRecord> r{{u"aaa"_qs}};
    for (int i = 1; i <= n; ++i)
        r.push_back({word, n == 1 ? 0 : i});
    r.push_back({u"zzz"_qs});
    return r;
}

TEST(DictSubDict, HomonymButtons)
{
    // id is the homonym asked for, with 0 for none. disabled is the zero-based index of the button
    // for the record on show, or -1 if there is none.
    struct Case { int run; int id; std::vector<int> buttonOrds; int disabled; int shownOrd; };
    // A single record needs no buttons, and a longer run gets at most four. With five homonyms and
    // id 5, the fifth is shown but has no button, so none is disabled.
    const Case cases[] = {
        {1, 0, {}, -1, 0},
        {2, 0, {1, 2}, 0, 1},
        {2, 2, {1, 2}, 1, 2},
        {4, 3, {1, 2, 3, 4}, 2, 3},
        {5, 3, {1, 2, 3, 4}, 2, 3},
        {5, 5, {1, 2, 3, 4}, -1, 5},
        {3, 9, {1, 2, 3}, 0, 1}, // id beyond the run: the found record
    };
    for (const Case& c : cases) {
        test::FakeDictTable table(homonyms(u"bear"_qs, c.run));
        TDictSearch search(&table);
        TSubDictLookup lookup(search);
        // The typed "bears" is not a head word; the homonyms must be gathered for "bear", the word
        // the suffix rules found.
        const TSubDictEntry e = lookup.SearchEVDic(u"bears"_qs, c.id);
        ASSERT_GT(e.Record, 0);
        // The lookup leaves the table on the shown record. This must be read before the loop
        // below, which moves the table with Go.
        EXPECT_EQ(table.Number(kFieldOrd), c.shownOrd) << c.run << "/" << c.id;
        std::vector<int> ords;
        for (int rec : e.ButtonRecords) {
            table.Go(rec);
            ords.push_back(int(table.Number(kFieldOrd)));
        }
        EXPECT_EQ(ords, c.buttonOrds) << c.run << "/" << c.id;
        EXPECT_EQ(e.DisabledButton, c.disabled) << c.run << "/" << c.id;
    }
    test::FakeDictTable table(homonyms(u"bear"_qs, 2));
    TDictSearch search(&table);
    TSubDictLookup lookup(search);
    EXPECT_EQ(lookup.SearchEVDic(u"qqq"_qs, 0).Record, 0);
    // The table has four records, so 99 is past its end and gives no buttons.
    EXPECT_TRUE(lookup.ButtonsFor(99).ButtonRecords.empty());
}

TEST(DictPictureForm, GeometryAndZoom)
{
    struct Case { QSizeF picture; float scale; QSizeF form; };
    const QSizeF screen(1920, 1080);
    // The form is at least 150 wide, and the 40 is added to the picture's height; both grow with
    // the scale. A 100 x 80 picture at scale 2 needs 200 x 160, so the form is 300 wide and 160 +
    // 80 = 240 high. The screen is the upper limit, and a negative size counts as no picture.
    const Case cases[] = {
        {{100, 80}, 1, {150, 120}},
        {{100, 80}, 2, {300, 240}},
        {{400, 300}, 1, {400, 340}},
        {{4000, 3000}, 1, {1920, 1080}},
        {{0, 0}, 1, {150, 40}},
        {{-1, -1}, 1, {150, 40}},
    };
    for (const Case& c : cases) {
        TPictureZoom z;
        z.SetPicture(c.picture, 40, c.scale, screen);
        EXPECT_EQ(z.FormSize(), c.form) << c.picture.width();
    }
    // With no picture a zoom gesture changes nothing, and there is no rectangle to draw in.
    TPictureZoom empty;
    empty.SetPicture({}, 40, 1, screen);
    empty.BeginZoom(10);
    empty.Zoom(500);
    empty.EndZoom();
    EXPECT_EQ(empty.Scale(), 1);
    EXPECT_TRUE(empty.Fit({300, 300}).isNull());

    TPictureZoom z;
    z.SetPicture({100, 80}, 40, 1, screen);
    // The layer fills the width of 150 and is centred in the height: (300 - 160) / 2 = 70.
    EXPECT_EQ(z.Fit({150, 300}), QRectF(0, 70, 150, 160));
    // An area smaller than the picture does not shrink it; it keeps its natural size from the top
    // left corner.
    EXPECT_EQ(z.Fit({50, 50}), QRectF(0, 0, 100, 80));
    z.BeginZoom(200);
    z.Zoom(250); // +50 on a 100-wide layer
    EXPECT_FLOAT_EQ(z.Scale(), 1.5f);
    z.Zoom(400); // would pass twice the size
    EXPECT_FLOAT_EQ(z.Scale(), 2.0f);
    z.Zoom(0);   // cannot shrink below the natural size
    EXPECT_FLOAT_EQ(z.Scale(), 1.0f);
    // Each move counts from the distance before it, not from the start of the gesture. The last
    // distance was 0, so 30 adds 30 / 100 to the scale of 1; measured from 200 it would have
    // stayed at 1.
    z.Zoom(30);
    EXPECT_FLOAT_EQ(z.Scale(), 1.3f);
    z.EndZoom();
    // At 1.3 the picture is 130 wide, still below the smallest form width. Its height of 80 x 1.3
    // = 104 already shows in the form.
    EXPECT_DOUBLE_EQ(z.FormSize().width(), 150);
    EXPECT_NEAR(z.FormSize().height(), 104 + 40, 1e-4);
    z.BeginZoom(500); // a new gesture starts from its own distance: no jump
    z.Zoom(500);
    EXPECT_FLOAT_EQ(z.Scale(), 1.3f);
}

} // namespace
} // namespace lumora::dictionaries
