/*
 * Drives the paragraph dialog through synthetic mouse and key events and checks the paragraph
 * format it edits. The value tests call the conversion functions directly; the dialog tests put a
 * format in, tap controls page by page, and read back both the format and the state of the
 * controls. The preview is checked by recording its drawing operations and comparing line
 * coordinates. Glyph table name and shown hooks are global settings, so the tests that set them
 * also reset them.
 */
#include "editor/dialogs/para_dialog.h"

#include "base/draw/canvas_recording.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/colour_combo_box.h"
#include "controls/colour_dialog.h"
#include "controls/colour_table.h"
#include "controls/df_checkbox.h"
#include "controls/onscreen_keyboard.h"
#include "controls/list_control.h"
#include "controls/spin_box.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "editor/model/tab_stops.h"
#include "equation/symbols.h"
#include "platform/core/keys.h"
#include "platform/ui/label.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

using namespace lumora::editor;
namespace ui = lumora::ui;
namespace base = lumora::base;
namespace controls = lumora::controls;
namespace database = lumora::database;

namespace {

// Packs a line spacing as it is stored: the kind in the low 16 bits, the value in the high 16. A
// multiple of 1.5 is kind lsMultiple with 15 above it.
constexpr std::uint32_t Spacing(std::uint16_t kind, std::uint32_t value) { return kind | (value << 16); }

// Clicks at a point given in the control's own coordinates. The events go to the form, which has
// to find the control itself, so a hidden or covered control is not reached as if it were called
// directly.
void Tap(ui::TForm& form, ui::TControl* c, QPointF local)
{
    const QPointF p = c->LocalToAbsolute(local);
    form.HandleMouseMove(0, p);
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
    form.HandleMouseUp(ui::TMouseButton::Left, 0, p);
}

// Clicks the middle of the control.
void Tap(ui::TForm& form, ui::TControl* c) { Tap(form, c, QPointF(c->Width() / 2, c->Height() / 2)); }

// The row's rectangle is in the list's coordinates, which Tap converts to the form's.
void TapRow(ui::TForm& form, controls::TQRTListControl* list, int row)
{
    Tap(form, list, list->GetItemRect(row).center());
}

// Types a value into a spin box and presses Return.
void Type(ui::TForm& form, controls::TAdvSpinBox* box, const QString& text)
{
    // Keys go to the form and from there to the focused control, so the inner edit needs the focus
    // before the first key. It is emptied first, or the new digits would join the old value.
    form.SetFocused(box->Edit());
    box->Edit()->SetText(QString());
    for (QChar c : text)
        form.HandleKeyDown(0, c, 0);
    // Return ends the entry; the tests read the format right after it.
    form.HandleKeyDown(ui::vkReturn, QChar(), 0);
}

// A dialog filled with a format, by default that of a new paragraph. f() gives the dialog's
// current format, so a test that compares with an earlier state copies it first.
struct Dialog {
    TParaDialog d;
    explicit Dialog(const TParaFormat& f = NewDialogParaFormat()) { d.SetParaFormat(f); }
    const TParaFormat& f() const { return d.ParaFormat(); }
    void page(TParaDialog::TPage p) { Tap(d, d.PageButtons[std::size_t(p)]); }
    void save(const char* name) { lumora::test::SaveTestOutput(d.PaintToImage(), QString::fromLatin1(name)); }
};

// The lines of the preview drawn in black 3 thick: the paragraph's eight lines.
std::vector<base::TCanvasOp> ParagraphLines(const TParaDialog& d)
{
    // Nothing reaches the screen: the canvas keeps the operations in painting order, so index 0 is
    // the first line of the paragraph and 7 the last.
    base::TRecordingCanvas canvas(nullptr, QSize(185, 241));
    d.Preview->PaintPreview(canvas);
    std::vector<base::TCanvasOp> lines;
    for (const base::TCanvasOp& op : canvas.Ops)
        if (op.Kind == base::TCanvasOpKind::Line && op.Stroke.Color == 0xFF000000u && op.Stroke.Thickness == 3)
            lines.push_back(op);
    return lines;
}

// A glyph table whose first record is no bullet, so that row numbers and glyph numbers differ.
class GlyphTable {
public:
    // Writes a small glyph file into a temporary directory and makes it the symbol table. The
    // fields are added and positioned before the file is created from the structure, which is
    // moved into it.
    GlyphTable()
    {
        auto s = std::make_unique<database::TODFStructure>();
        s->Add(database::ftMemo, QStringLiteral("Data"));
        s->Add(database::ftReal48, QStringLiteral("Height"));
        s->Add(database::ftReal48, QStringLiteral("Baseline"));
        s->Add(database::ftBoolean, QStringLiteral("Bullet"));
        s->UpdatePosition();
        FName = FDir.filePath(QStringLiteral("Glyphs.odf"));
        database::TODFFile t(FName, std::move(s));
        const std::pair<const char*, bool> records[] = {
            {"M 0 0 L 100 0 L 100 20 Z", false}, // a rule, no bullet
            {"M 0 0 L 80 0 L 80 80 L 0 80 Z", true},
            {"M 40 0 L 80 80 L 0 80 Z", true},
        };
        // Records count from 1, so the two bullets are glyphs 2 and 3 and appear as rows 0 and 1.
        for (const auto& [data, bullet] : records) {
            t.AppendBlank();
            t.SaveToMemo(QStringLiteral("Data"), QByteArray(data) + '\0', database::mkText);
            t.setFr(QStringLiteral("Height"), 245);
            t.setFr(QStringLiteral("Baseline"), 201);
            t.setFlog(QStringLiteral("Bullet"), bullet);
        }
        // The records are flushed before the file is named as the symbol table, so whoever opens
        // it by that name finds them.
        t.Flush();
        lumora::equation::SetSymbolTableFileName(FName);
    }
    // The destructor body runs before the members go, so the setting is reset while the temporary
    // directory still exists.
    ~GlyphTable() { lumora::equation::SetSymbolTableFileName(QString()); }

private:
    QTemporaryDir FDir;
    QString FName;
};

} // namespace

// Multiples are stored in tenths, 1.5 as 15, except that one is stored as 1. 1.04 rounds to the
// same tenth as 1 and so is stored as 1 too, while 1.1 becomes 11.
TEST(ParaDialogValues, LineSpacingStoredAndShown)
{
    struct Case {
        std::uint16_t kind;
        double shown;
        std::uint32_t stored;
    };
    const Case cases[] = {
        {lsSingle, 0, Spacing(lsSingle, 0)},
        {lsAtLeast, 12, Spacing(lsAtLeast, 12)},
        {lsExactly, 18, Spacing(lsExactly, 18)},
        {lsMultiple, 1.5, Spacing(lsMultiple, 15)},
        {lsMultiple, 2, Spacing(lsMultiple, 20)},
        {lsMultiple, 1, Spacing(lsMultiple, 1)},  // not 10, which reads as ten times
        {lsMultiple, 1.04, Spacing(lsMultiple, 1)},
        {lsMultiple, 1.1, Spacing(lsMultiple, 11)},
        {lsMultiple, 10, Spacing(lsMultiple, 100)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineSpacingValue(c.kind, c.shown), c.stored) << c.kind << " " << c.shown;
        // What is stored reads back as the value shown (to the tenth the box keeps).
        EXPECT_NEAR(LineSpacingShown(c.stored), c.shown, 0.051) << c.kind << " " << c.shown;
    }
    EXPECT_EQ(LineSpacingValue(lsExactly, 17.6), Spacing(lsExactly, 18)); // whole points
    // A small stored number is a whole multiple: 2 means twice, not 0.2, while 15 means 1.5.
    EXPECT_EQ(LineSpacingShown(Spacing(lsMultiple, 2)), 2);
    EXPECT_EQ(LineSpacingShown(Spacing(lsMultiple, 15)), 1.5);
}

// The result is the index of the glyph number in the rows: with rows 5, 7, 9 glyph 9 is row 2. A
// glyph not found falls back to row 0; no bullet, or no rows, gives -1.
TEST(ParaDialogValues, BulletRowIsTheRowOfItsGlyph)
{
    struct Case {
        std::vector<int> rows;
        bool present;
        int glyph;
        int row;
    };
    const Case cases[] = {
        {{1, 2, 3}, true, 3, 2},
        {{5, 7, 9}, true, 9, 2}, // non-bullet records before: not glyph - 1
        {{5, 7, 9}, true, 6, 0}, // a glyph no row holds
        {{5, 7, 9}, true, 200, 0},
        {{5, 7, 9}, false, 7, -1},
        {{}, true, 1, -1},
    };
    for (const Case& c : cases) {
        TBullet b;
        b.blPresent = c.present;
        b.blChar = std::uint8_t(c.glyph);
        EXPECT_EQ(BulletRowOf(c.rows, b), c.row) << c.glyph;
    }
}

// Edges are numbered 1 left, 2 top, 3 right, 4 bottom, and 0 is none. A point 15 from the left
// line still hits it (x 35 against 20), one 17 away does not (x 37). The reach is the same outside
// the area, so x 5 hits as well, provided the point lies along the edge.
TEST(ParaDialogValues, BorderEdgeAtAPoint)
{
    const QSizeF size(200, 150); // bordered area 20..180 x 20..130
    const std::pair<QPointF, int> cases[] = {
        {{20, 75}, 1}, {{35, 75}, 1},  {{37, 75}, 0},  {{100, 22}, 2}, {{180, 75}, 3},
        {{100, 130}, 4}, {{100, 75}, 0}, {{5, 75}, 1},  {{5, 5}, 0}, // beyond the ends of both edges
        {{25, 25}, 2},  // near the left and the top line: the later test wins
        {{178, 128}, 4},
    };
    for (const auto& [p, edge] : cases)
        EXPECT_EQ(BorderEdgeAt(size, p), edge) << p.x() << "," << p.y();
}

TEST(ParaDialog, StartsOnTheIndentsPageWithTheNewFormat)
{
    Dialog h;
    EXPECT_EQ(h.d.ClientWidth(), 580);
    EXPECT_EQ(h.d.ClientHeight(), 504);
    EXPECT_EQ(h.d.CurrentPage(), TParaDialog::pgIndents);
    EXPECT_TRUE(h.d.Pages[TParaDialog::pgIndents]->Visible());
    EXPECT_FALSE(h.d.Pages[TParaDialog::pgTabs]->Visible());
    EXPECT_TRUE(h.d.cmdNone->IsPressed());
    EXPECT_FALSE(h.d.edSpecAt->Visible());
    EXPECT_EQ(h.f().ptShading, 0xFFFFFFu);
    EXPECT_EQ(h.f().ptTabs[50].tbPosition, 25.0);
    EXPECT_TRUE(h.f().ptTabs[0].tbDefault);
    EXPECT_EQ(h.f().ptBullet.FaceName(), QStringLiteral("Symbol"));
    EXPECT_FALSE(h.d.cmdBulletRemove->Enabled());

    // Each page button shows its page alone.
    for (int p = 0; p < TParaDialog::kPageCount; ++p) {
        // Every page is checked after each tap, so a page left visible by the previous one is
        // caught.
        h.page(TParaDialog::TPage(p));
        for (int q = 0; q < TParaDialog::kPageCount; ++q)
            EXPECT_EQ(h.d.Pages[std::size_t(q)]->Visible(), p == q) << p << " " << q;
    }
}

TEST(ParaDialog, OpensAHangingIndent)
{
    TParaFormat f = NewDialogParaFormat();
    f.ptIndent.inLeft = 1;
    f.ptIndent.inFirst = -0.25;
    Dialog h(f);
    EXPECT_TRUE(h.d.cmdHanging->IsPressed());
    EXPECT_TRUE(h.d.edSpecAt->Visible());
    // The box shows the amount without its sign; the pressed button tells hanging from first line.
    EXPECT_DOUBLE_EQ(h.d.edSpecAt->Value(), 0.25);
    EXPECT_DOUBLE_EQ(h.d.edLeft->Value(), 1);
    // The first line starts a quarter inch (6 pixels) left of the others.
    const std::vector<base::TCanvasOp> lines = ParagraphLines(h.d);
    ASSERT_EQ(lines.size(), 8u);
    // The preview has 24 pixels to the inch, so 0.25 inch is 6.
    EXPECT_DOUBLE_EQ(lines[1].P1.x() - lines[0].P1.x(), 6);
    EXPECT_DOUBLE_EQ(lines[1].P1.x(), 23 + 24); // text area at 23, one inch in
    h.save("para_dialog_indents");
}

TEST(ParaDialog, IndentsPageEditsTheIndents)
{
    TParaFormat f = NewDialogParaFormat();
    f.ptIndent.inLeft = 1.2;
    f.ptBullet.blPresent = 1;
    Dialog h(f);
    TParaDialog& d = h.d;

    Tap(d, d.cmdHanging); // sets the left indent to 0.3 whatever it was
    EXPECT_DOUBLE_EQ(h.f().ptIndent.inLeft, 0.3);
    EXPECT_DOUBLE_EQ(h.f().ptIndent.inFirst, -0.3);
    EXPECT_DOUBLE_EQ(d.edLeft->Value(), 0.3);
    EXPECT_TRUE(d.edSpecAt->Visible());

    Type(d, d.edSpecAt, QStringLiteral("0.5")); // raises the left indent to the hanging amount
    // The amount is typed as a positive number and stored negative, since the button is on
    // hanging.
    EXPECT_DOUBLE_EQ(h.f().ptIndent.inFirst, -0.5);
    EXPECT_DOUBLE_EQ(h.f().ptIndent.inLeft, 0.5);
    Type(d, d.edLeft, QStringLiteral("0.2")); // not below the hanging amount
    EXPECT_DOUBLE_EQ(h.f().ptIndent.inLeft, 0.5);
    // The box is corrected along with the format, so it does not go on showing the refused 0.2.
    EXPECT_DOUBLE_EQ(d.edLeft->Value(), 0.5);

    // Switching from hanging to first line starts again at 0.3 rather than turning -0.5 into 0.5,
    // and it clears the bullet's hanging flag.
    Tap(d, d.cmdFirstLine);
    EXPECT_DOUBLE_EQ(h.f().ptIndent.inFirst, 0.3);
    EXPECT_EQ(h.f().ptBullet.blHanging, 0);
    Type(d, d.edLeft, QStringLiteral("-2")); // a negative left indent becomes 0
    EXPECT_DOUBLE_EQ(h.f().ptIndent.inLeft, 0);
    EXPECT_DOUBLE_EQ(d.edLeft->Value(), 0);
    Tap(d, d.edRight->PlusButton());
    EXPECT_DOUBLE_EQ(h.f().ptIndent.inRight, 0.1);

    // "(none)" removes the bullet too; "At:" 0 acts as "(none)".
    EXPECT_EQ(h.f().ptBullet.blPresent, 1);
    Tap(d, d.cmdNone);
    EXPECT_EQ(h.f().ptIndent.inFirst, 0);
    EXPECT_EQ(h.f().ptBullet.blPresent, 0);
    EXPECT_FALSE(d.edSpecAt->Visible());
    Tap(d, d.cmdFirstLine);
    // A zero offset is the same as none, so the pressed button moves to "(none)".
    Type(d, d.edSpecAt, QStringLiteral("0"));
    EXPECT_TRUE(d.cmdNone->IsPressed());
    EXPECT_EQ(h.f().ptIndent.inFirst, 0);

    // Left comes last, and no two neighbours are equal, so each tap has to change the value.
    const std::pair<base::TDexButton*, std::uint8_t> aligns[] = {
        {d.cmdCenter, 1}, {d.cmdJustify, 3}, {d.cmdRight, 2}, {d.cmdLeft, 0}};
    for (const auto& [b, align] : aligns) {
        Tap(d, b);
        EXPECT_EQ(h.f().ptAlign, align);
        EXPECT_EQ(d.Alignment(), align);
    }
    d.SetAlignment(2);
    EXPECT_EQ(d.Alignment(), 2);
    // Only 0 to 3 are used as alignments here; 7 leaves the earlier 2 in place.
    d.SetAlignment(7); // ignored
    EXPECT_EQ(d.Alignment(), 2);
}

TEST(ParaDialog, SpacingPageStoresLineSpacing)
{
    Dialog h;
    TParaDialog& d = h.d;
    h.page(TParaDialog::pgSpacing);
    Tap(d, d.edBefore->PlusButton());
    Tap(d, d.edBefore->PlusButton());
    Tap(d, d.edAfter->PlusButton());
    // Each press of plus adds 6 points: two before, one after.
    EXPECT_EQ(h.f().ptBefore, 12);
    EXPECT_EQ(h.f().ptAfter, 6);
    EXPECT_FALSE(d.edLineAt->Visible());

    struct Case {
        int row;
        const char* label;
        const char* unit;
        double value;
        std::uint32_t stored;
    };
    const Case cases[] = {
        {4, "Exact:", "points", 12, Spacing(lsExactly, 12)},
        {3, "At least:", "points", 12, Spacing(lsAtLeast, 12)},
        {5, "Multiply by:", "times", 2, Spacing(lsMultiple, 20)},
        {1, nullptr, nullptr, 0, Spacing(lsOneAndHalf, 0)},
    };
    // The rows are taken in turn on one dialog, so values must be replaced when the kind changes:
    // 12 points give way to 2 times. The last row has no label, as its kind needs no number, and
    // the box has to disappear again.
    for (const Case& c : cases) {
        TapRow(d, d.listLineSpacing, c.row);
        EXPECT_EQ(d.listLineSpacing->ItemIndex(), c.row);
        EXPECT_EQ(h.f().ptLineSpacing, c.stored) << c.row;
        EXPECT_EQ(d.edLineAt->Visible(), c.label != nullptr);
        if (c.label) {
            EXPECT_EQ(d.lbLineAt->Text(), QString::fromLatin1(c.label));
            EXPECT_EQ(d.lbLineUnit->Text(), QString::fromLatin1(c.unit));
            EXPECT_DOUBLE_EQ(d.edLineAt->Value(), c.value);
        }
    }
    // A multiple of one is stored as one, not as ten.
    TapRow(d, d.listLineSpacing, 5);
    Type(d, d.edLineAt, QStringLiteral("1"));
    EXPECT_EQ(h.f().ptLineSpacing, Spacing(lsMultiple, 1));
    Type(d, d.edLineAt, QStringLiteral("1.5"));
    // The typed 1.5 goes through the tenths, giving 15, where the 1 before it was kept as 1.
    EXPECT_EQ(h.f().ptLineSpacing, Spacing(lsMultiple, 15));
    h.save("para_dialog_spacing");

    // Reopening shows what was stored.
    const std::pair<std::uint32_t, double> reopen[] = {
        {Spacing(lsMultiple, 15), 1.5}, {Spacing(lsMultiple, 2), 2}, {Spacing(lsMultiple, 1), 1},
        {Spacing(lsExactly, 20), 20}};
    // The same dialog is filled again each time, so a value left over from the previous format
    // would show.
    for (const auto& [stored, shown] : reopen) {
        TParaFormat f = NewDialogParaFormat();
        f.ptLineSpacing = stored;
        d.SetParaFormat(f);
        EXPECT_DOUBLE_EQ(d.edLineAt->Value(), shown) << stored;
        EXPECT_EQ(h.f().ptLineSpacing, stored); // filling writes nothing back
    }
}

TEST(ParaDialog, ShadingPageTakesTheClickedSwatch)
{
    Dialog h;
    TParaDialog& d = h.d;
    h.page(TParaDialog::pgShading);
    const int cell = 37;
    Tap(d, d.tableShading, d.tableShading->CellRect(cell).center());
    const controls::TAlphaColor c = d.tableShading->CellColor(cell);
    EXPECT_EQ(d.Shading->Color(), c);
    // The swatch colour carries alpha, the paragraph format does not, so the two are compared
    // after conversion.
    EXPECT_EQ(h.f().ptShading, base::AlphaToColor(c));
    h.save("para_dialog_shading");

    // "MORE COLORS": the colour accepted there, without alpha.
    controls::SetColorEditorShownHook([c](controls::TColorEditor* e) {
        // Runs when the colour editor is shown, before anything is picked in it.
        EXPECT_EQ(e->SelColor(), c); // opened on the swatch
        // The zero timer fires once events are processed, after this hook has returned, so the
        // editor is already up when OK is tapped.
        QTimer::singleShot(0, [e] {
            e->SetSelColor(0xFF336699u);
            Tap(*e, e->OkButton());
        });
    });
    Tap(d, d.cmdMoreColors);
    // The hook is global and would otherwise also run for a colour editor opened by a later test.
    controls::SetColorEditorShownHook({});
    EXPECT_EQ(d.Shading->Color(), 0xFF336699u);
    // The alpha FF is dropped and red and blue change places: 33 66 99 becomes 99 66 33.
    EXPECT_EQ(h.f().ptShading, 0x996633u);
}

TEST(ParaDialog, PreviewFollowsBordersAndBullets)
{
    // Paragraph lines in preview units (text area from 23 to 162): one inch each side, the
    // first line half an inch in.
    struct Case {
        std::uint8_t left, right;
        bool bullet, hanging;
        double first, others, end, lastEnd;
    };
    const Case cases[] = {
        {0, 0, false, false, 59, 47, 137, 113},
        {1, 0, false, false, 67, 55, 137, 113}, // a styled left edge moves the lines in by 8
        {0, 2, false, false, 59, 47, 129, 105}, // a styled right edge ends them 8 sooner
        {0, 0, true, true, 47, 47, 137, 113},   // a hanging bullet: no first-line offset
        {0, 0, true, false, 59, 47, 137, 113},
    };
    for (const Case& c : cases) {
        TParaFormat f = NewDialogParaFormat();
        // The first value is the first-line offset, half an inch. At 24 pixels to the inch the
        // other lines start at 23 + 24 = 47 and the first at 47 + 12 = 59.
        f.ptIndent = TIndent{0.5, 1, 1};
        f.ptBorder.btLeft.beStyle = c.left;
        f.ptBorder.btRight.beStyle = c.right;
        f.ptBullet.blPresent = c.bullet;
        // Hanging counts only with a bullet present: then the first line starts at 47 like the
        // others, otherwise at 59.
        f.ptBullet.blHanging = c.hanging;
        Dialog h(f);
        const std::vector<base::TCanvasOp> lines = ParagraphLines(h.d);
        ASSERT_EQ(lines.size(), 8u);
        // Names the case in a failure message as left style, right style and bullet.
        const std::string row = std::to_string(c.left) + "/" + std::to_string(c.right) + "/" + std::to_string(c.bullet);
        EXPECT_DOUBLE_EQ(lines[0].P1.x(), c.first) << row;
        EXPECT_DOUBLE_EQ(lines[1].P1.x(), c.others) << row;
        EXPECT_DOUBLE_EQ(lines[1].P2.x(), c.end) << row;
        // The last line is an inch shorter than the others: 137 - 24 = 113, and 105 with a styled
        // right edge.
        EXPECT_DOUBLE_EQ(lines[7].P2.x(), c.lastEnd) << row;
    }
}

TEST(ParaDialog, TabsPageSetsAndClearsStops)
{
    Dialog h;
    TParaDialog& d = h.d;
    h.page(TParaDialog::pgTabs);
    // A copy, as the format itself changes with each tap that takes effect.
    const TTabStops before = h.f().ptTabs;
    Tap(d, d.cmdTabSet); // position 0: nothing
    EXPECT_EQ(h.f().ptTabs, before);
    EXPECT_EQ(d.listTabs->Count(), 0);

    Type(d, d.edTabPos, QStringLiteral("1.25"));
    Tap(d, d.TabStyles[2]);   // Right
    Tap(d, d.TabLeadings[1]); // dots
    // The styles exclude one another: checking Right unchecks the first one.
    EXPECT_FALSE(d.TabStyles[0]->IsChecked());
    Tap(d, d.cmdTabSet);
    Type(d, d.edTabPos, QStringLiteral("0.5"));
    Tap(d, d.TabStyles[4]); // Bar
    Tap(d, d.cmdTabSet);
    ASSERT_EQ(d.listTabs->Count(), 2);
    // The stops are listed by position, not in the order they were set: 0.5 was added second. The
    // expected text uses the system locale, so the test does not depend on the decimal sign.
    EXPECT_EQ(d.listTabs->GetItem(0), QLocale::system().toString(0.5, 'f', 2));
    EXPECT_EQ(d.listTabs->GetItem(1), QLocale::system().toString(1.25, 'f', 2));
    EXPECT_EQ(h.f().ptTabs[1], (TTab{1.25, 2, 1, 0}));
    // The fields are position, style, leading and default flag. The leading is still 1 because the
    // choice of dots stays after a stop is set.
    EXPECT_EQ(h.f().ptTabs[0], (TTab{0.5, 4, 1, 0}));
    EXPECT_EQ(d.edTabPos->Value(), 0);
    // After setting a stop the position is back at 0 and has the focus, ready for the next one.
    EXPECT_EQ(d.Focused(), d.edTabPos->Edit());

    const TTabStops two = h.f().ptTabs;
    Type(d, d.edTabPos, QStringLiteral("0.5"));
    // The typed 0.5 does match a stop, but clearing goes by the selected row.
    Tap(d, d.cmdTabClear); // no row selected: nothing
    EXPECT_EQ(h.f().ptTabs, two);

    // Selecting a row loads its stop into the controls: position, style and leading.
    TapRow(d, d.listTabs, 1);
    EXPECT_DOUBLE_EQ(d.edTabPos->Value(), 1.25);
    EXPECT_TRUE(d.TabStyles[2]->IsChecked());
    EXPECT_TRUE(d.TabLeadings[1]->IsChecked());
    h.save("para_dialog_tabs");
    Tap(d, d.cmdTabClear);
    ASSERT_EQ(d.listTabs->Count(), 1);
    EXPECT_DOUBLE_EQ(h.f().ptTabs[0].tbPosition, 0.5);

    Tap(d, d.cmdTabClearAll);
    EXPECT_EQ(d.listTabs->Count(), 0);
    // With the last own stop gone, the default stops are back in the table.
    EXPECT_TRUE(h.f().ptTabs[0].tbDefault);
}

TEST(ParaDialog, BordersPageBuildsTheEdges)
{
    Dialog h;
    TParaDialog& d = h.d;
    h.page(TParaDialog::pgBorders);
    EXPECT_TRUE(d.cmdBorderNone->IsPressed());
    // Reads the format anew at each call, in the order left, top, right, bottom; index 1 is the
    // top and 3 the bottom.
    auto styles = [&] {
        const TBorder& b = h.f().ptBorder;
        return std::array<int, 4>{b.btLeft.beStyle, b.btTop.beStyle, b.btRight.beStyle, b.btBottom.beStyle};
    };

    // Box with style 9: left and top 9, right and bottom 10, each with the box flag.
    TapRow(d, d.listBdStyles, 8);
    Type(d, d.edBdDistance, QStringLiteral("4"));
    Tap(d, d.cmdBorderBox);
    // 0x10 is the box flag: 0x10 + 9 = 0x19 for left and top, 0x10 + 10 = 0x1A for right and
    // bottom.
    EXPECT_EQ(styles(), (std::array<int, 4>{0x19, 0x19, 0x1A, 0x1A}));
    EXPECT_EQ(h.f().ptBorder.btRight.beSpace, 4);
    for (base::TDexButton* t : {d.opLeft, d.opTop, d.opRight, d.opBottom})
        EXPECT_TRUE(t->IsPressed());
    EXPECT_FALSE(d.cmdBorderNone->IsPressed());

    // Shadow replaces the box flag; releasing it keeps the lines and drops the flags.
    Tap(d, d.cmdBorderShadow);
    // The shadow flag is 0x20, and it takes the place of 0x10 instead of joining it: 0x29, not
    // 0x39.
    EXPECT_EQ(styles(), (std::array<int, 4>{0x29, 0x29, 0x2A, 0x2A}));
    EXPECT_FALSE(d.cmdBorderBox->IsPressed());
    h.save("para_dialog_borders");
    Tap(d, d.cmdBorderShadow);
    EXPECT_EQ(styles(), (std::array<int, 4>{9, 9, 10, 10}));

    // An edge toggle released clears its edge; pressed again it takes the selected style.
    Tap(d, d.opTop);
    EXPECT_EQ(styles()[1], 0);
    TapRow(d, d.listBdStyles, 2);
    Tap(d, d.opTop);
    // Row 2 gives style 3, without a flag since neither box nor shadow is pressed.
    EXPECT_EQ(styles()[1], 3);

    // A picked edge takes a style row and the colour.
    Tap(d, d.bdPreview, QPointF(100, 130)); // the bottom line
    EXPECT_EQ(d.BorderSelecting(), 4);
    TapRow(d, d.listBdStyles, 5);
    // With an edge picked, the row acts on it at once: style 6 replaces the 10 left by the box.
    EXPECT_EQ(styles()[3], 6);
    d.cbBorderColor->SetColor(0xFF0000FFu);
    // The control holds alpha, red, green, blue, the format has red lowest, so blue is stored as
    // 0xFF0000.
    EXPECT_EQ(h.f().ptBorder.btBottom.beColor, 0xFF0000u);
    Tap(d, d.bdPreview, QPointF(100, 75)); // the middle picks nothing
    EXPECT_EQ(d.BorderSelecting(), 0);

    Tap(d, d.cmdBorderNone);
    EXPECT_EQ(styles(), (std::array<int, 4>{0, 0, 0, 0}));
    for (base::TDexButton* t : {d.opLeft, d.opTop, d.opRight, d.opBottom, d.cmdBorderBox})
        EXPECT_FALSE(t->IsPressed());

    // Filling from a format: the first styled edge gives style, colour and distance.
    TParaFormat f = NewDialogParaFormat();
    // The top is the first styled edge here. 0x14 is the box flag with style 4, which is row 3,
    // and its distance 3 wins over the 1 of the bottom edge.
    f.ptBorder.btTop = TBorderEdge{0x14, 3, 0x00FF00};
    f.ptBorder.btBottom = TBorderEdge{0x12, 1, 0};
    d.SetParaFormat(f);
    EXPECT_TRUE(d.cmdBorderBox->IsPressed());
    EXPECT_TRUE(d.opTop->IsPressed());
    EXPECT_FALSE(d.opLeft->IsPressed());
    EXPECT_EQ(d.listBdStyles->ItemIndex(), 3);
    EXPECT_EQ(d.edBdDistance->Value(), 3);
    EXPECT_EQ(d.cbBorderColor->Color(), 0xFF00FF00u);
}

TEST(ParaDialog, BulletPageChoosesAndReopensTheGlyph)
{
    // Declared before the dialogs, so the glyph file is in place when they list it and is removed
    // only after they are gone.
    GlyphTable table;
    Dialog h;
    TParaDialog& d = h.d;
    h.page(TParaDialog::pgBullet);
    // Record 1 is no bullet: the rows are glyphs 2 and 3.
    ASSERT_EQ(d.listBullets->Count(), 2);
    // Data holds the glyph number, which the format stores, not the row number.
    EXPECT_EQ(d.listBullets->GetListItem(0)->Data, 2);
    EXPECT_EQ(d.listBullets->GetListItem(1)->Data, 3);
    EXPECT_EQ(d.listBullets->ItemIndex(), -1);
    EXPECT_EQ(d.edBulletSize->Value(), 10);

    // The indent is typed before a glyph is chosen; tapping the row then applies both.
    Type(d, d.edBulletIndent, QStringLiteral("0.5"));
    TapRow(d, d.listBullets, 1);
    EXPECT_EQ(h.f().ptBullet.blChar, 3);
    EXPECT_EQ(h.f().ptBullet.blPresent, 1);
    EXPECT_TRUE(d.cmdBulletRemove->Enabled());
    // The bullet indent rule: hanging, the left indent at least the bullet's.
    EXPECT_TRUE(d.cmdHanging->IsPressed());
    EXPECT_DOUBLE_EQ(h.f().ptIndent.inLeft, 0.5);
    Type(d, d.edBulletSize, QStringLiteral("24"));
    EXPECT_EQ(h.f().ptBullet.blSize, 24);
    h.save("para_dialog_bullet");

    // The last row reopens selected.
    const TParaFormat chosen = h.f();
    Dialog again(chosen);
    // Glyph 3 is found in row 1; taking the glyph number less one would give row 2, which does not
    // exist.
    EXPECT_EQ(again.d.listBullets->ItemIndex(), 1);
    EXPECT_EQ(again.d.edBulletSize->Value(), 24);
    EXPECT_TRUE(again.d.switchHanging->IsChecked());

    // A new dialog opens on the indents page, so the bullet page has to be shown before its
    // controls can be tapped.
    Tap(again.d, again.d.PageButtons[TParaDialog::pgBullet]);
    Tap(again.d, again.d.switchHanging);
    EXPECT_EQ(again.f().ptBullet.blHanging, 0);
    Tap(again.d, again.d.cmdBulletRemove);
    EXPECT_EQ(again.f().ptBullet.blPresent, 0);
    EXPECT_FALSE(again.d.cmdBulletRemove->Enabled());
}

TEST(ParaDialog, NoGlyphTableLeavesOneBuiltInRow)
{
    // The name is set before the dialog is built, so its bullet list meets a table that cannot be
    // opened.
    lumora::equation::SetSymbolTableFileName(QStringLiteral("/nonexistent/Glyphs.oda"));
    Dialog h;
    EXPECT_EQ(h.d.listBullets->Count(), 1);
    ASSERT_EQ(h.d.BulletGlyphs().size(), 1u);
    // The one row must still have a glyph to draw.
    EXPECT_FALSE(h.d.BulletGlyphs()[0].isEmpty());
    lumora::equation::SetSymbolTableFileName(QString());
}

TEST(ParaDialog, OkReportsTheFormatCancelNever)
{
    TParaFormat para = NewDialogParaFormat();
    para.ptIndent.inLeft = 0.5;
    std::uint8_t align = 2;
    int calls = 0;
    TParaFormat applied;
    std::uint8_t alignment = 0, prealignment = 0;
    // Copies what it needs from the dialog during the call, since the dialog is not available to
    // the test afterwards. It captures the test's locals by reference, so it must not be called
    // once they are gone.
    ui::TNotifyEvent onApply = [&](ui::TObject* sender) {
        ++calls;
        const auto* d = static_cast<TParaDialog*>(sender);
        applied = d->ParaFormat();
        alignment = d->Alignment();
        prealignment = d->Prealignment();
    };
    SetParaDialogShownHook([](TParaDialog* d) {
        // The taps wait for the event loop, which runs while the dialog is shown. ShowParaDialog
        // returns after one of them has closed it, so the results can be checked right after the
        // call.
        QTimer::singleShot(0, [d] {
            Tap(*d, d->edLeft->PlusButton());
            Tap(*d, d->cmdCenter);
            Tap(*d, d->cmdOK);
        });
    });
    ShowParaDialog(para, align, onApply);
    EXPECT_EQ(calls, 1);
    // One press of plus adds 0.1 to the 0.5 passed in.
    EXPECT_DOUBLE_EQ(applied.ptIndent.inLeft, 0.6);
    EXPECT_EQ(alignment, 1);
    // Prealignment keeps the 2 the dialog was opened with, while Alignment is the centre chosen in
    // it.
    EXPECT_EQ(prealignment, 2);

    SetParaDialogShownHook([](TParaDialog* d) {
        QTimer::singleShot(0, [d] {
            Tap(*d, d->edLeft->PlusButton());
            Tap(*d, d->cmdCancel);
        });
    });
    const TParaFormat before = para;
    ShowParaDialog(para, align, onApply);
    // Still 1 from the first dialog: the edit made before Cancel is not reported.
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(para.ptIndent.inLeft, before.ptIndent.inLeft);
    // Global like the colour editor's hook, so it must not stay set for later dialogs.
    SetParaDialogShownHook({});
}
