// The equation editor form on a host form: rendered, palettes switched and cells clicked
// through the form's input, the size spin box, colour boxes (drop-down and dialog), font
// list and zoom, closing with the pop-ups open, and the answers of OK and Cancel.

#include "equation/designer/equation_editor.h"

#include "controls/colour_dialog.h"
#include "controls/onscreen_keyboard.h"
#include "equation/equation_kinds.h"
#include "platform/core/timer.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace lumora::equation {
namespace {

// What the editor handed to its closing callback. A count of 0 means it has not answered yet, and
// eq stays null when it was cancelled.
struct Answer {
    int calls = 0;
    ui::TModalResult result = ui::mrNone;
    std::unique_ptr<TEquation> eq;
    base::TCanvasFont font;
};

// Opens an editor on a form of its own and records its answer. The first callback counts the
// notifications sent on OK, the second stores the result, taking over the returned equation. Both
// capture this, so a host must not be copied or moved.
struct Host {
    ui::TForm form;
    Answer answer;
    int events = 0;
    TEquationEditor* ed = nullptr;
    explicit Host(const TEQCharFormat& fmt = {QByteArray("DejaVu Sans"), 16, 0}, const TEquation* eq = nullptr,
                  const base::TCanvasFont* eqFont = nullptr)
    {
        form.SetClientSize(720, 520);
        ed = ShowEquationEditor(
            &form, eq, eqFont, [this](ui::TObject*) { ++events; }, fmt,
            [this](TEquationEditor*, ui::TModalResult r, std::unique_ptr<TEquation> e, const base::TCanvasFont& f) {
                ++answer.calls;
                answer.result = r;
                answer.eq = std::move(e);
                answer.font = f;
            });
    }
    void click(ui::TControl* c)
    {
        // The press goes through the form at the control's centre, so a control covered there by
        // something else, such as an open pop-up, would not get it.
        const QPointF p = c->AbsoluteRect().center();
        form.HandleMouseMove(0, p);
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
        form.HandleMouseUp(ui::TMouseButton::Left, 0, p);
    }
    // Lets the editor's deferred release run.
    static void settle() { QCoreApplication::processEvents(); }
};

TEST(EquationEditor, RendersAndAPaletteButtonClickInsertsItsTemplate)
{
    Host h;
    ASSERT_NE(h.ed, nullptr);
    EXPECT_EQ(h.ed->ShownPalette(), TEQPalette::Texts);
    // The button of the palette on show is disabled; switching palettes enables it again and
    // disables the new one.
    EXPECT_FALSE(h.ed->PaletteButton(TEQPalette::Texts)->Enabled());
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("equation_editor_texts"));

    h.click(h.ed->PaletteButton(TEQPalette::Fractions));
    EXPECT_EQ(h.ed->ShownPalette(), TEQPalette::Fractions);
    EXPECT_FALSE(h.ed->PaletteButton(TEQPalette::Fractions)->Enabled());
    EXPECT_TRUE(h.ed->PaletteButton(TEQPalette::Texts)->Enabled());
    ASSERT_EQ(h.ed->Cells().size(), 19u);

    h.click(h.ed->Cells()[0]);
    ASSERT_EQ(h.ed->Designer()->Equation()->Count(), 1);
    // Style 2 is a fraction, and its first text opens for editing at once.
    EXPECT_EQ(h.ed->Designer()->Equation()->Items(0)->ItemStyle(), 2);
    EXPECT_TRUE(h.ed->Designer()->EditBox()->Visible());
    // A cell without an action inserts nothing.
    h.click(h.ed->Cells()[15]);
    EXPECT_EQ(h.ed->Designer()->Equation()->Count(), 1);
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("equation_editor_fraction"));
}

TEST(EquationEditor, EveryListedCellInsertsItsKindAndNoOtherCellDoes)
{
    Host h;
    for (int p = 0; p < kPaletteCount; ++p) {
        SCOPED_TRACE(p);
        h.ed->ShowPalette(TEQPalette(p));
        const auto& actions = PaletteCells(TEQPalette(p));
        ASSERT_EQ(h.ed->Cells().size(), actions.size());
        for (std::size_t i = 0; i < actions.size(); ++i) {
            SCOPED_TRACE(int(i));
            // The model is fetched anew for each cell, and its equation is emptied before the
            // click. Without that, the next insertion could land in a text or row left open by the
            // one before, and the count at the top would not show it.
            TEquationModel* m = h.ed->Designer()->Model();
            // Back to the top row's end each time, so every insertion is counted there.
            TEquation empty;
            m->SetEquation(&empty);
            TEQPaletteCell* cell = h.ed->Cells()[i];
            ASSERT_TRUE(cell->OnClick);
            // Calls the handler directly, so the test does not depend on where a cell lies or
            // whether it is visible on the form.
            cell->OnClick(cell);
            const int kind = actions[i].Kind;
            // Kind 0 marks a cell without an action: it still has a click handler, but inserts
            // nothing and has no picture.
            if (kind == 0) {
                EXPECT_EQ(m->Equation()->Count(), 0);
                EXPECT_TRUE(cell->Picture.isNull());
                continue;
            }
            ASSERT_EQ(m->Equation()->Count(), 1);
            const int code = m->Equation()->Items(0)->ItemStyle();
            // Four kinds share one element class, which reports style 18; the other kinds report
            // their own number. So kind 5 is expected as 18, and kind 2 as 2.
            const bool op = kind == 5 || kind == 6 || kind == 7 || kind == 23;
            EXPECT_EQ(code, op ? 18 : kind);
            EXPECT_FALSE(cell->Picture.isNull());
        }
    }
    // Spot checks of the tables' parameters.
    EXPECT_EQ(PaletteCells(TEQPalette::Symbols)[26].P1, 70);
    EXPECT_EQ(PaletteCells(TEQPalette::Signs)[18].Kind, 37);
    EXPECT_EQ(PaletteCells(TEQPalette::Fractions)[13].P1, 3);
    EXPECT_EQ(PaletteCells(TEQPalette::Fractions)[13].P3, 1);
    EXPECT_EQ(PaletteCells(TEQPalette::Brackets)[13].P3, 1);
    EXPECT_EQ(PaletteCells(TEQPalette::SpecialArrows)[12].Kind, 45);
    EXPECT_EQ(PaletteCells(TEQPalette::Sums)[16].P3, 2);
}

TEST(EquationEditor, OkReturnsTheEquationAndCancelNone)
{
    {
        Host h;
        // Kind 10 is a symbol, here with character code 43, the plus sign.
        h.ed->Designer()->AddItem(10, 43);
        h.click(h.ed->SaveButton());
        EXPECT_EQ(h.events, 1);
        EXPECT_EQ(h.answer.calls, 1);
        EXPECT_EQ(h.answer.result, ui::mrOk);
        ASSERT_NE(h.answer.eq, nullptr);
        ASSERT_EQ(h.answer.eq->Count(), 1);
        EXPECT_EQ(static_cast<TEQSymbolChar*>(h.answer.eq->Items(0))->CharCode(), 43);
        // The editor is released through a posted event after it has answered, so events are run
        // while the host still exists.
        Host::settle();
    }
    {
        Host h;
        h.ed->Designer()->AddItem(10, 43);
        h.click(h.ed->CloseButton());
        // Cancel answers through the closing callback as well, but sends no notification and hands
        // back no equation.
        EXPECT_EQ(h.events, 0);
        EXPECT_EQ(h.answer.calls, 1);
        EXPECT_EQ(h.answer.result, ui::mrCancel);
        EXPECT_EQ(h.answer.eq, nullptr);
        Host::settle();
    }
}

TEST(EquationEditor, AnExistingEquationComesBackWithEveryStyle)
{
    TEquation eq;
    // Built from the inside out, because each Add takes over the element it is given: the text
    // moves into the frame, then the frame into the equation.
    auto frame = std::make_unique<TEQSimpleRect>();
    frame->SetStyle(1);
    auto t = std::make_unique<TEQSimpleExpression>();
    t->SetExpression(QStringLiteral("v"));
    frame->Add(std::move(t));
    eq.Add(std::move(frame));
    const base::TCanvasFont stored{QStringLiteral("DejaVu Serif"), 20, base::fsBold};
    // The font stored with the equation wins over the character format: DejaVu Serif at 20 is
    // used, not DejaVu Sans at 16.
    Host h({QByteArray("DejaVu Sans"), 16, 0}, &eq, &stored);
    EXPECT_EQ(h.ed->Font().Family, QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(h.ed->FontSize()->Value(), 20);
    h.ed->Save();
    ASSERT_NE(h.answer.eq, nullptr);
    auto* back = dynamic_cast<TEQSimpleRect*>(h.answer.eq->Items(0));
    ASSERT_NE(back, nullptr);
    // The frame's own style has to survive the way in and out again, not just its class.
    EXPECT_EQ(back->Style(), 1);
    EXPECT_FLOAT_EQ(h.answer.font.Size, 20);
    Host::settle();
}

TEST(EquationEditor, FontFromTheCharacterFormatZoomAndSave)
{
    // The length of 10 takes in the zero byte and the four letters behind it, so the name has to
    // be cut at the zero to give "Arial". The last value, 1, turns on bold.
    Host h({QByteArray("Arial\0junk", 10), 16, 1});
    // Opening with a named font also makes that font the default for later editors.
    EXPECT_EQ(EquationEditorDefaultFont().Family, QStringLiteral("Arial"));
    EXPECT_EQ(h.ed->Font().Family, QStringLiteral("Arial"));
    EXPECT_FLOAT_EQ(h.ed->Font().Size, 16);
    EXPECT_TRUE(h.ed->Font().Style & base::fsBold);
    EXPECT_DOUBLE_EQ(h.ed->FontSize()->Value(), 16);
    EXPECT_TRUE(h.ed->BoldButton()->IsPressed());
    EXPECT_EQ(h.ed->FontLabel()->Text(), QStringLiteral("Arial"));

    // The zoom multiplies the designer's font and leaves the chosen size alone: 16 * 2 = 32 here,
    // and 16 * 3 = 48 further down.
    h.ed->ZoomBar()->SetValue(2);
    EXPECT_FLOAT_EQ(h.ed->Designer()->Font().Size, 32);
    // Pressed at the place of 3 on the track.
    TEQTrackBar* zoom = h.ed->ZoomBar();
    // The track bar gives the x of a value itself, so the press stays right whatever the width of
    // the track.
    const QPointF at = zoom->LocalToAbsolute(QPointF(zoom->XOfValue(3), zoom->Height() / 2));
    h.form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, at);
    h.form.HandleMouseUp(ui::TMouseButton::Left, 0, at);
    EXPECT_NEAR(zoom->Value(), 3, 1e-4);
    EXPECT_EQ(h.ed->ZoomLabel()->Text(), QStringLiteral("300%"));
    EXPECT_FLOAT_EQ(h.ed->Designer()->Font().Size, 48);

    // Bold off through the button; the family stays when the list has no selection.
    h.click(h.ed->BoldButton());
    EXPECT_FALSE(h.ed->Designer()->Font().Style & base::fsBold);

    h.ed->Save();
    // The answer carries the size without the zoom: 16, though the designer was showing 48.
    EXPECT_FLOAT_EQ(h.answer.font.Size, 16);
    Host::settle();
}

TEST(EquationEditor, TheSizeSpinBoxSetsTheSizeTimesTheZoom)
{
    Host h({QByteArray("DejaVu Sans"), 16, 0});
    h.ed->ZoomBar()->SetValue(2);
    // The plus half of the spin box, then a typed size taken on Return.
    h.click(h.ed->FontSize()->PlusButton());
    EXPECT_DOUBLE_EQ(h.ed->FontSize()->Value(), 17);
    EXPECT_FLOAT_EQ(h.ed->Designer()->Font().Size, 34);
    // The click puts the focus in the edit part, so the Return sent to the form reaches it and
    // commits the typed text.
    h.click(h.ed->FontSize()->Edit());
    h.ed->FontSize()->Edit()->SetText(QStringLiteral("20"));
    h.form.HandleKeyDown(ui::vkReturn, QChar(), 0);
    EXPECT_DOUBLE_EQ(h.ed->FontSize()->Value(), 20);
    EXPECT_FLOAT_EQ(h.ed->Designer()->Font().Size, 40);
    // Beyond the maximum the box keeps 64.
    h.ed->FontSize()->SetValue(99);
    EXPECT_FLOAT_EQ(h.ed->Designer()->Font().Size, 128);
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("equation_editor_size_spin"));
    h.ed->Save();
    EXPECT_FLOAT_EQ(h.answer.font.Size, 64);
    Host::settle();
}

TEST(EquationEditor, AnEmptyCharacterFormatKeepsTheLastDefault)
{
    {
        // The default font outlives the editor that set it. This first editor makes it DejaVu
        // Serif at 18, and the next one, given an empty name and size 0, falls back to it.
        Host first({QByteArray("DejaVu Serif"), 18, 0});
        first.ed->CloseEditor();
        Host::settle();
    }
    Host h({QByteArray(), 0, 0});
    EXPECT_EQ(h.ed->Font().Family, QStringLiteral("DejaVu Serif"));
    EXPECT_FLOAT_EQ(h.ed->Font().Size, 18);
    // A size outside the spin's usual range stays what it is.
    Host big({QByteArray("DejaVu Sans"), 96, 0});
    EXPECT_DOUBLE_EQ(big.ed->FontSize()->Value(), 96);
    big.ed->Save();
    EXPECT_FLOAT_EQ(big.answer.font.Size, 96);
    Host::settle();
}

TEST(EquationEditor, FontListChoosesTheFamily)
{
    Host h({QByteArray("No Such Family"), 16, 0});
    controls::TQRTListControl* list = h.ed->FontList();
    // At least two families are needed, because the tap below aims at the second row.
    ASSERT_GT(list->Count(), 1);
    // Sorted, and a family that is not installed leaves no selection.
    for (int i = 1; i < list->Count(); ++i)
        EXPECT_LE(list->GetItem(i - 1).compare(list->GetItem(i), Qt::CaseInsensitive), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
    // Applying a font then keeps the designer's family.
    h.click(h.ed->BoldButton());
    EXPECT_EQ(h.ed->Designer()->Font().Family, QStringLiteral("No Such Family"));

    std::uint32_t now = 1000;
    // The list tells a tap from a drag by this recognizer, whose clock the test moves on by hand:
    // 50 between press and release, then a long gap so that later presses do not join up with the
    // tap.
    base::TGestureRecognizer gesture{nullptr, [&now] { return now; }};
    list->SetGestureRecognizer(&gesture);
    h.click(h.ed->FontFamilyBox());
    ASSERT_TRUE(h.ed->FontsPopup()->IsOpen());
    // Under the family box.
    EXPECT_FLOAT_EQ(float(h.ed->FontsPopup()->AbsoluteRect().top()), float(h.ed->FontFamilyBox()->AbsoluteRect().bottom()));
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("equation_editor_font_list"));
    // A tap on the second row.
    const QPointF p = list->LocalToAbsolute(list->GetItemRect(1).center());
    h.form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
    now += 50;
    h.form.HandleMouseUp(ui::TMouseButton::Left, 0, p);
    now += 1000;
    EXPECT_FALSE(h.ed->FontsPopup()->IsOpen());
    EXPECT_EQ(list->ItemIndex(), 1);
    // The chosen family has to reach the designer, the label and the list's selection alike.
    EXPECT_EQ(h.ed->Designer()->Font().Family, list->GetItem(1));
    EXPECT_EQ(h.ed->FontLabel()->Text(), list->GetItem(1));

    // Opened and closed again by the family box, and closed by a press in the equation.
    h.click(h.ed->FontFamilyBox());
    // The second click on the box must close the list, not close and open it again in one go.
    h.click(h.ed->FontFamilyBox());
    EXPECT_FALSE(h.ed->FontsPopup()->IsOpen());
    h.click(h.ed->FontFamilyBox());
    h.click(h.ed->Designer());
    EXPECT_FALSE(h.ed->FontsPopup()->IsOpen());
    // The recognizer is declared after the host and so is destroyed before it. Taking it off the
    // list keeps the list from holding a pointer to a dead object while the host goes.
    list->SetGestureRecognizer(nullptr);
}

TEST(EquationEditor, ColourBoxesRecolourTheRowOrTheSelection)
{
    Host h;
    // A symbol in the row gives the colour change something to act on, so both the element and the
    // model's current symbol colour can be checked.
    h.ed->Designer()->AddItem(10, 43);
    controls::TQRTComboColorBox* symbols = h.ed->SymbolColorBox();
    EXPECT_EQ(symbols->Color(), 0xFF000000u);
    EXPECT_FLOAT_EQ(symbols->Width(), 60);
    h.click(symbols);
    ASSERT_TRUE(symbols->IsDroppedDown());
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("equation_editor_colour_drop_down"));
    // A cell of the drop-down's colour table.
    controls::TColorTable* table = symbols->ColorPanel()->Table();
    // Index 151, which is row 9, column 7 when counted sixteen to a row.
    const int cell = 9 * 16 + 7;
    const QPointF p = table->LocalToAbsolute(table->CellRect(cell).center());
    h.form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
    h.form.HandleMouseUp(ui::TMouseButton::Left, 0, p);
    const TColor want = base::AlphaToColor(table->CellColor(cell));
    // The box starts out black, so a black cell would let the checks below pass without the choice
    // having had any effect.
    ASSERT_NE(want, TColor(0));
    // Box and table hold colours with an alpha byte while the equation uses TColor, so values are
    // converted before they are compared.
    EXPECT_EQ(base::AlphaToColor(symbols->Color()), want);
    EXPECT_EQ(h.ed->Designer()->Equation()->Items(0)->Color(), want);
    EXPECT_EQ(h.ed->Designer()->Model()->SymbolColor(), want);
    // A press in the equation closes the drop-down.
    h.click(h.ed->Designer());
    EXPECT_FALSE(symbols->IsDroppedDown());

    // Dropped, then a press in the equation closes it without a choice.
    h.click(h.ed->TextColorBox());
    ASSERT_TRUE(h.ed->TextColorBox()->IsDroppedDown());
    h.click(h.ed->Designer());
    EXPECT_FALSE(h.ed->TextColorBox()->IsDroppedDown());
    // Closing without a choice leaves the colour as it was, opaque black.
    EXPECT_EQ(h.ed->TextColorBox()->Color(), 0xFF000000u);
    // Set by code, the text colour reaches the row.
    h.ed->TextColorBox()->SetColor(0xFF0000FFu);
    EXPECT_EQ(h.ed->Designer()->Model()->TextColor(), base::AlphaToColor(0xFF0000FFu));
}

TEST(EquationEditor, AColourFromTheColourDialogReachesTheTexts)
{
    Host h;
    controls::TQRTComboColorBox* texts = h.ed->TextColorBox();
    h.click(texts);
    ASSERT_TRUE(texts->IsDroppedDown());
    // The button that opens the colour dialog is on the custom page, so that page has to be in
    // front before it can be clicked.
    texts->ColorPanel()->Pages()->SetActivePage(controls::TColorSelectorFrm::kCustomPage);
    // The dialog answers OK with a colour of its own as soon as it shows.
    controls::SetColorEditorShownHook([](controls::TColorEditor* d) {
        // The answer is posted rather than given inside the hook, so it runs once the dialog is up
        // and its event loop is turning. It presses OK on the dialog itself, which is a window
        // apart from the host form.
        QTimer::singleShot(0, [d] {
            d->SetSelColor(0xFF336699u);
            const QPointF p = d->OkButton()->LocalToAbsolute(QPointF(10, 10));
            d->HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
            d->HandleMouseUp(ui::TMouseButton::Left, ui::ssLeft, p);
        });
    });
    // The checks follow without running any events, so this click has to return with the dialog
    // already answered and closed.
    h.click(texts->ColorPanel()->NewColor());
    // The hook is shared by the whole program; left in place, it would answer the dialogs of later
    // tests too.
    controls::SetColorEditorShownHook({});
    EXPECT_FALSE(texts->IsDroppedDown());
    EXPECT_EQ(texts->Color(), 0xFF336699u);
    EXPECT_EQ(h.ed->Designer()->Model()->TextColor(), base::AlphaToColor(0xFF336699u));
    // The list of recent colours is shared as well and would carry this colour over into other
    // tests.
    controls::recent_colors::Reset();
}

TEST(EquationEditor, ClosedOrFreedWithItsPopUpsOpen)
{
    // Runs both orders of teardown: the editor closed and released before the form goes, and the
    // form destroyed with the editor and both of its pop-ups still open.
    for (const bool closeFirst : {true, false}) {
        auto h = std::make_unique<Host>();
        h->click(h->ed->FontFamilyBox());
        ASSERT_TRUE(h->ed->FontsPopup()->IsOpen());
        h->ed->SymbolColorBox()->DropDown();
        ASSERT_TRUE(h->ed->SymbolColorBox()->IsDroppedDown());
        if (closeFirst) {
            h->ed->CloseEditor();
            Host::settle();
            // Closing without saving counts as Cancel. The result is read from the host, since the
            // editor may already have been released by the events just run.
            EXPECT_EQ(h->answer.result, ui::mrCancel);
        }
        h.reset(); // the form goes with the editor still open, or after it
        // Runs whatever was posted during the teardown, so an event still aimed at a destroyed
        // control would show up here.
        Host::settle();
    }
}

TEST(EquationEditor, CellsWrapIntoRowsOf44)
{
    Host h;
    h.ed->ShowPalette(TEQPalette::Symbols); // 44 cells
    const float w = h.ed->ToolsPanel()->Width();
    // The cells are 44 wide after a margin of 8, and a part of a cell does not count. A panel 720
    // wide would hold int(712 / 44) = 16 in a row.
    const int perRow = int((w - 8) / 44);
    // Division rounded up, so a last row that is not full still counts: 44 cells at 16 a row make
    // (44 + 15) / 16 = 3 rows, and a height of 2 * 44 + 45 = 133.
    const int rows = (44 + perRow - 1) / perRow;
    EXPECT_FLOAT_EQ(h.ed->ToolsPanel()->Height(), float((rows - 1) * 44 + 45));
    // The cell with index perRow is the first of the second row, so it is back at the left margin
    // and one row down.
    EXPECT_FLOAT_EQ(h.ed->Cells()[std::size_t(perRow)]->Position().x(), 8);
    EXPECT_FLOAT_EQ(h.ed->Cells()[std::size_t(perRow)]->Position().y(), 44);
    h.form.SetClientSize(300, 520);
    // The narrower form leaves room for fewer cells in a row, so they wrap into more rows and the
    // panel has to grow without being told to.
    EXPECT_GT(h.ed->ToolsPanel()->Height(), float((rows - 1) * 44 + 45));
}

TEST(EquationEditor, OpenEditorLeavesTimersBehindItRunning)
{
    // This form and its counter are declared before the timer and the editor's host, so they are
    // still there whenever the timer fires.
    ui::TForm behind;
    int ticks = 0;
    ui::TTimer timer(&behind);
    timer.SetInterval(5);
    timer.OnTimer = [&ticks](ui::TObject*) { ++ticks; };
    timer.SetEnabled(true);
    Host h;
    // ShowEquationEditor returned at once; the event loop goes on serving the timer.
    QElapsedTimer clock;
    clock.start();
    // Each pass waits for events for a short while instead of spinning. The limit of two seconds
    // turns a timer that never fires into a failed check rather than an endless loop.
    while (ticks < 3 && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_GE(ticks, 3);
    // The editor is still open after the ticks, so they were served beside it and not after it had
    // closed.
    EXPECT_EQ(h.answer.calls, 0);
}

} // namespace
} // namespace lumora::equation
