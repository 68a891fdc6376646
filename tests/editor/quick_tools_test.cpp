// The quick tool frame: its two faces, their squares and glyphs, the tasks a tap reports and
// where the callout points.
#include "editor/quick_tools.h"

#include "base/draw/canvas_painter.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "editor/model/public_resources.h"
#include "platform/ui/callout_panel.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora::editor::test {
namespace {

// Puts the tool frame on a form, switches it between its two faces and checks size, layout,
// reported tasks and painted pixels. Each face is a callout panel with ten squares, and a tap sent
// through the form's mouse handling comes back through FOnTask as a task number. This fill colour
// is the reference for the pixel checks: inside a square, whatever differs from it counts as glyph
// ink.
constexpr QRgb kToolFill = 0xFF485364u;

class QuickToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetSize(260, 130);
        // White makes the form's background distinct from the tool colour, which the check beside
        // the callout's tip relies on.
        form.SetFill(Qt::white);
        frame = new TFEQuickToolFrm(&form);
        frame->SetParent(&form);
        frame->SetTools(&tools.dexTools);
        frame->FOnTask = [this](ui::TObject* sender, int task) {
            EXPECT_EQ(sender, frame);
            tasks.push_back(task);
        };
    }
    void tap(base::TAdvPanel* square)
    {
        // The point is the middle of a 44 by 44 square. The hit test comes first because a square
        // that is hidden or covered would let the tap land on something else. A failed ASSERT
        // leaves only this helper, not the calling test.
        const QPointF p = square->LocalToAbsolute(QPointF(22, 22));
        ASSERT_EQ(form.ObjectAtPoint(p), square);
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
        form.HandleMouseUp(ui::TMouseButton::Left, ui::ssLeft, p);
    }

    // The program data's own interface pack (the shared instance may have been made from
    // another pack by an earlier test of this program).
    TFEPublicResources tools{base::InterfacePackPath()};
    // Declared after tools and therefore destroyed before it: the frame on this form was given a
    // pointer to the glyph list inside tools.
    ui::TForm form;
    TFEQuickToolFrm* frame = nullptr;
    std::vector<int> tasks;
};

TEST_F(QuickToolsTest, TheToolGlyphsComeFromTheInterfacePack)
{
    ASSERT_FALSE(tools.dexTools.IsEmpty());
    EXPECT_EQ(tools.dexTools.Count(), 46);
    EXPECT_FLOAT_EQ(tools.dexTools.FrameWidth(), 44);
    EXPECT_FLOAT_EQ(tools.dexTools.FrameHeight(), 44);
    // Every glyph on the tool colour, eight to a row, for a look at the whole list.
    QImage sheet(8 * 44, 6 * 44, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor::fromRgba(kToolFill));
    {
        // The inner scope ends the painting before the pixels of the sheet are read.
        base::TPainterCanvas c(&sheet, base::TCanvasQuality::HighQuality);
        // Glyph i goes to column i % 8 and row i / 8, so the last one, 45, is drawn at (220, 220).
        // The 48 cells leave two empty.
        for (int i = 0; i < tools.dexTools.Count(); ++i)
            tools.dexTools.Draw(&c, float(i % 8) * 44, float(i / 8) * 44, i);
    }
    int inked = 0;
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x)
            inked += sheet.pixel(x, y) != kToolFill;
    EXPECT_GT(inked, 40); // frame 0 is drawn where the list starts
    lumora::test::SaveTestOutput(sheet, "editor_tool_glyphs");
}

TEST_F(QuickToolsTest, FacesSwitchAndResizeTheFrame)
{
    // This is the size before a face has been chosen. ShowNormal does not return to it but sets
    // 239 by 96, as the end of the test shows.
    EXPECT_EQ(frame->Width(), 240);
    EXPECT_EQ(frame->Height(), 108);
    EXPECT_TRUE(frame->ToolNormal->Visible());
    EXPECT_FALSE(frame->SelectedShown());
    frame->ShowSelected();
    EXPECT_TRUE(frame->SelectedShown());
    EXPECT_FALSE(frame->ToolNormal->Visible());
    EXPECT_EQ(QSizeF(frame->Width(), frame->Height()), QSizeF(227, 109));
    frame->ShowNormal();
    EXPECT_FALSE(frame->SelectedShown());
    EXPECT_TRUE(frame->ToolNormal->Visible());
    EXPECT_EQ(QSizeF(frame->Width(), frame->Height()), QSizeF(239, 96));
}

TEST_F(QuickToolsTest, SquaresStandInTwoRowsWithTheirTasks)
{
    struct Face {
        const char* name;
        const std::array<base::TAdvPanel*, 10>& squares;
        float left;
        std::array<int, 10> tags;
    };
    const Face faces[] = {
        {"normal", frame->NormalSquares, 16, {13, 15, 2, 3, 5, 14, 24, 25, 26, 27}},
        {"selected", frame->SelectedSquares, 3, {12, 13, 2, 3, 5, 14, 24, 25, 26, 27}},
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name);
        for (int i = 0; i < 10; ++i) {
            const base::TAdvPanel* s = f.squares[std::size_t(i)];
            // The rows touch, 3 + 44 = 47. Square 7 of the normal face is in column 2 of the
            // second row, at x = 16 + 2 * 44 = 104 and y = 47.
            EXPECT_EQ(QRectF(s->Position(), QSizeF(s->Width(), s->Height())),
                      QRectF(f.left + float(i % 5) * 44, i < 5 ? 3 : 47, 44, 44))
                << i;
            EXPECT_EQ(s->Tag, f.tags[std::size_t(i)]) << i;
        }
    }
    EXPECT_EQ(frame->NormalSquares[0]->Parent(), frame->ToolNormal);
    EXPECT_EQ(frame->SelectedSquares[0]->Parent(), frame->Layout1);
}

TEST_F(QuickToolsTest, ATapReportsItsTaskAndTheClearSquareClearsTheDocumentOnTheNormalFace)
{
    // The face has to be shown before its squares are tapped, or the hit test in tap would not
    // find them.
    frame->ShowNormal();
    for (base::TAdvPanel* s : frame->NormalSquares)
        tap(s);
    // The sixth entry is kQuickTaskClearDocument here, while the selected face below reports the
    // plain tag 14 for its sixth square.
    EXPECT_EQ(tasks, (std::vector<int>{13, 15, 2, 3, 5, kQuickTaskClearDocument, 24, 25, 26, 27}));
    tasks.clear();
    frame->ShowSelected();
    for (base::TAdvPanel* s : frame->SelectedSquares)
        tap(s);
    EXPECT_EQ(tasks, (std::vector<int>{12, 13, 2, 3, 5, 14, 24, 25, 26, 27}));
    // Without a handler a tap does nothing.
    frame->FOnTask = nullptr;
    tap(frame->SelectedSquares[5]);
}

TEST_F(QuickToolsTest, TheCalloutPointsFromTheEdgeItIsPutOn)
{
    struct Case {
        const char* name;
        bool selected;
        bool top; // for the selected face
        ui::TCalloutPosition side;
        // The tip is near the middle of the edge. On the normal face, 96 high, a callout 23 wide
        // centred at 48 reaches from about 36 to 60, so y = 48 hits it and y = 10 misses it.
        QPoint tip, besideTip; // inside the callout, and on the same edge outside it
        // A callout on top pushes the squares down by its length of 11, hence 3 + 11 = 14.
        float firstSquareY;    // of the selected face's first square, in the frame
        const char* png;
    };
    const Case cases[] = {
        {"normal", false, false, ui::TCalloutPosition::Left, {4, 48}, {4, 10}, 3, "editor_quick_tools_normal"},
        {"selected, below", true, false, ui::TCalloutPosition::Bottom, {113, 104}, {20, 104}, 3, "editor_quick_tools_selected"},
        {"selected, above", true, true, ui::TCalloutPosition::Top, {113, 4}, {20, 4}, 14, "editor_quick_tools_selected_top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One frame serves all the cases in turn, so each sets the face it needs, and on the
        // selected face also the callout's side.
        if (c.selected) {
            frame->ShowSelected();
            frame->SetToolPosition(c.top);
        } else {
            frame->ShowNormal();
        }
        const ui::TCalloutPanel* panel = c.selected ? frame->ToolSelected : frame->ToolNormal;
        EXPECT_EQ(panel->CalloutPosition(), c.side);
        EXPECT_FLOAT_EQ(panel->CalloutWidth(), 23);
        EXPECT_FLOAT_EQ(panel->CalloutLength(), 11);
        if (c.selected) {
            // The position is read before anything is painted, so the layout must first catch up
            // with the moved callout.
            form.Realign();
            EXPECT_FLOAT_EQ(frame->SelectedSquares[0]->LocalToAbsolute(QPointF(0, 0)).y(), c.firstSquareY);
        }
        const QImage image = form.PaintToImage().convertToFormat(QImage::Format_ARGB32);
        lumora::test::SaveTestOutput(image, c.png);
        EXPECT_EQ(image.pixel(c.tip), kToolFill);
        EXPECT_EQ(image.pixel(c.besideTip), qRgb(255, 255, 255));
        // The body is the tool colour, and a glyph has been drawn into every square.
        const auto& squares = c.selected ? frame->SelectedSquares : frame->NormalSquares;
        for (const base::TAdvPanel* s : squares) {
            const QRect r = s->AbsoluteRect().toRect();
            // One pixel in from the corner no glyph may reach, so the body colour has to show
            // there.
            EXPECT_EQ(image.pixel(r.topLeft() + QPoint(1, 1)), kToolFill) << s->Tag;
            int inked = 0;
            // QRect's bottom and right are the last row and column inside it, hence <=. More than
            // 40 of a square's 1936 pixels must be ink.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    inked += image.pixel(x, y) != kToolFill;
            EXPECT_GT(inked, 40) << s->Tag;
        }
    }
}

} // namespace
} // namespace lumora::editor::test
