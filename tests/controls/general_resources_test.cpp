// The shared interface image lists: made on first use from the program data, freed and
// made afresh.

#include "controls/general_resources.h"

#include "platform/ui/form.h"
#include "support/test_output.h"

#include "base/draw/canvas_painter.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

// Checks the shared lists in order: one instance is handed out, its pictures have the expected
// sizes, they draw, and a freed instance is replaced. The deletion must stay last, because the
// table of expectations holds pointers taken from that instance.
TEST(GeneralResources, SharedListsFromTheProgramData)
{
    TGeneralResources* res = GeneralResources();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(GeneralResources(), res);
    EXPECT_TRUE(res->MissingPictures().isEmpty()) << res->MissingPictures().join(", ").toStdString();
    struct Expect {
        base::TDEXImage* list;
        // Pixel sizes cover the whole strip of frames, not one frame.
        int count, pixelWidth, pixelHeight;
    };
    const Expect expected[] = {
        {res->dexCombo, 1, 50, 50},          {res->dexRedArrow, 1, 50, 50},
        {res->dexOK, 4, 180, 164},           {res->dexCancel, 4, 164, 180},
        {res->dexSelector, 2, 44, 150},      {res->dexSmallBackDark, 1, 51, 34},
        {res->dexSmallBackLight, 1, 51, 34}, {res->dexExtentDark, 1, 22, 50},
        {res->dexExentLight, 1, 22, 50},     {res->dexCheckBox, 2, 80, 40},
        {res->dexRadio, 2, 80, 40},
    };
    for (const Expect& e : expected) {
        // Stops the test here, before an empty list's bitmap is dereferenced below.
        ASSERT_FALSE(e.list->IsEmpty()) << e.list->Name().toStdString();
        EXPECT_EQ(e.list->Count(), e.count) << e.list->Name().toStdString();
        EXPECT_EQ(e.list->DEXBitmap()->DEX()->Width(), e.pixelWidth) << e.list->Name().toStdString();
        EXPECT_EQ(e.list->DEXBitmap()->DEX()->Height(), e.pixelHeight) << e.list->Name().toStdString();
        EXPECT_FLOAT_EQ(e.list->Scale(), 2);
    }
    EXPECT_EQ(res->FindComponent("dexSelector"), res->dexSelector);
    // 44 pixels across 2 frames is 22 each, and at scale 2 that is 11.
    EXPECT_EQ(res->dexSelector->Width(), 11); // logical units

    // Every list's frames side by side, for a person to look at.
    QImage sheet = base::MakeBitmap(520, 100);
    sheet.fill(QColor(200, 205, 210));
    {
        // The inner block destroys the canvas before the sheet is saved.
        base::TPainterCanvas c(&sheet);
        float x = 4;
        for (const Expect& e : expected)
            for (int i = 0; i < e.count; ++i) {
                e.list->Draw(&c, x, 4, i);
                // Steps by the logical width plus a gap of 4, so frames do not overlap.
                x += float(e.list->Width()) + 4;
            }
    }
    lumora::test::SaveTestOutput(sheet, "general_resources");

    delete res; // freeing clears the shared reference
    // Addresses are not compared, since the allocator may reuse the freed one.
    TGeneralResources* fresh = GeneralResources();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->dexOK->IsEmpty());
}
