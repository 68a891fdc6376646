// The editing control's parts beside the text: the selection handles dragged through the
// form (also past each other), floating objects moved and resized through the drag frame,
// the undo list after typing runs, deletions and object moves, the quick-tool pop-up, the
// on-screen keyboard's message and the busy indicator during a load.
#include "format_editor_fixture.h"

#include "base/image/resource_file.h"
#include "base/input/popup_manager.h"
#include "base/imagelist/controls/adv_panel.h"
#include "controls/selection_control.h"
#include "editor/busy_indicator.h"
#include "editor/customize_frame.h"
#include "editor/model/data_block.h"
#include "editor/model/objects.h"
#include "editor/model/public_resources.h"
#include "editor/model/undo_snapshots.h"
#include "editor/quick_tools.h"
#include "platform/ui/caret.h"
#include "platform/ui/clipboard.h"
#include "platform/core/messages.h"
#include "support/test_output.h"

#include <QPainter>

#include <functional>

namespace lumora::editor::test {
namespace {

using ui::TMouseButton;

class FormatEditorHandlesTest : public FormatEditorTest {
protected:
    void SetUp() override
    {
        FormatEditorTest::SetUp();
        form->SetFill(Qt::white);
        ed->SetFocus();
    }
    // Pointer events through the form, as the platform sends them.
    void press(QPointF p) { form->HandleMouseDown(TMouseButton::Left, ui::ssLeft, p); }
    void move(QPointF p) { form->HandleMouseMove(ui::ssLeft, p); }
    void release(QPointF p) { form->HandleMouseUp(TMouseButton::Left, ui::ssLeft, p); }
    void drag(QPointF from, QPointF to)
    {
        press(from);
        // In steps, as a finger moves.
        for (int i = 1; i <= 4; ++i)
            move(from + (to - from) * i / 4.0);
        release(to);
    }
    static QPointF centre(const ui::TControl* c)
    {
        return c->LocalToAbsolute(QPointF(c->Width() / 2, c->Height() / 2));
    }
    QPointF pointOf(std::uint32_t index)
    {
        const int line = lines().GetLinePos(index);
        return QPointF(ed->GetIndexPoint(line, index).x() + 1, lines().GetAbsPos(line) - ed->OriginY() + 5);
    }
    std::pair<std::uint32_t, std::uint32_t> selection()
    {
        return {std::min(info().eiSelStart, info().eiSelEnd), std::max(info().eiSelStart, info().eiSelEnd)};
    }
    // A floating drawing of 80 x 60 at the top left, anchored at the text's start.
    TObjectItem* addFloatingDrawing()
    {
        TObjectInfo rec;
        rec.oiStyle = osDrawing;
        rec.oiID = 7;
        rec.oiWidth = 80;
        rec.oiHeight = 60;
        rec.oiFloated = true;
        rec.oiWrapText = false;
        rec.oiMargins = TObjectMargins{0, 0, 0, 0};
        info().eiObjects->List.push_back(
            std::make_unique<TObjectItem>(&info(), rec, QByteArray(kDrawingInfoSize, '\0')));
        ed->Refresh();
        return info().eiObjects->Find(7);
    }
};

TEST_F(FormatEditorHandlesTest, TheHandlesFollowTheSelectionAndNeverCross)
{
    type(QStringLiteral("one two three four five six"));
    controls::TSelectionControl* start = ed->StartSelector();
    controls::TSelectionControl* end = ed->EndSelector();
    ASSERT_TRUE(start && end);
    EXPECT_FALSE(start->Visible());
    info().SetSelText(4, 13);
    ed->RefreshContent();
    ASSERT_TRUE(start->Visible());
    ASSERT_TRUE(end->Visible());
    // The start handle stands above the selection's first character, the end handle hangs
    // below its end.
    const int top = lines().GetAbsPos(0);
    EXPECT_NEAR(start->Position().x() + start->Width() / 2, ed->GetIndexPoint(0, 4).x(), 1);
    EXPECT_LT(start->Position().y(), top + 1);
    EXPECT_NEAR(end->Position().x() + end->Width() / 2, ed->GetIndexPoint(0, 13).x(), 1);
    EXPECT_GT(end->Position().y() + end->Height(), top + lines().Items(0)->TextHeight());
    const QImage shown = form->PaintToImage();
    EXPECT_FALSE(lumora::test::SaveTestOutput(shown, QStringLiteral("editor_format_editor_handles")).isEmpty());

    struct Case {
        const char* what;
        bool startHandle;
        std::uint32_t to; // text index the handle is dragged over
        std::uint32_t selStart, selEnd;
    } cases[] = {
        {"end handle onto 'five'", false, 20, 4, 20},
        {"start handle onto 'three'", true, 8, 8, 20},
        {"start handle past the end handle", true, 26, 19, 20},
        {"end handle back past the start", false, 0, 19, 20},
        {"end handle to the text's end", false, 27, 19, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controls::TSelectionControl* h = c.startHandle ? start : end;
        ASSERT_TRUE(h->Visible());
        const QPointF from = centre(h);
        // The point the handle reads its index at: its foot (start) or its head (end).
        const QPointF probe = c.startHandle ? QPointF(0, h->Height() / 2 - 2) : QPointF(0, 5 - h->Height() / 2);
        const QPointF target = pointOf(c.to) - probe;
        drag(from, QPointF(target.x(), from.y() + (target.y() - from.y())));
        EXPECT_EQ(selection(), std::make_pair(c.selStart, c.selEnd));
        // Released, both handles snap back to the ends.
        EXPECT_NEAR(start->Position().x() + start->Width() / 2, ed->GetIndexPoint(0, selection().first).x(), 1);
        EXPECT_NEAR(end->Position().x() + end->Width() / 2, ed->GetIndexPoint(0, selection().second).x(), 1);
    }
    // Without the focus, or without a selection, the handles hide.
    form->SetFocused(nullptr);
    EXPECT_FALSE(start->Visible());
    ed->SetFocus();
    EXPECT_TRUE(start->Visible());
    info().eiSelecting = false;
    ed->RefreshContent();
    EXPECT_FALSE(end->Visible());
}

TEST_F(FormatEditorHandlesTest, AFloatingObjectIsMovedAndResizedThroughTheDragFrame)
{
    for (int i = 0; i < 10; ++i)
        type(QStringLiteral("line %1\n").arg(i));
    key(ui::vkHome, QChar(), ui::ssCtrl | ui::ssCommand);
    TObjectItem* o = addFloatingDrawing();
    ASSERT_TRUE(o);
    ASSERT_TRUE(o->FDrawn);
    ASSERT_EQ(o->TheX, 0);
    ASSERT_EQ(o->TheY, 0);
    const int undoBefore = ed->UndoList()->Count();

    // A press on the object puts the frame on it in move mode; a drag moves it. The object
    // stands at the top of the line the frame's corner came to.
    drag(QPointF(40, 30), QPointF(90, 75));
    ASSERT_TRUE(ed->DragObject());
    o = info().eiObjects->Find(7);
    ASSERT_TRUE(o);
    const int line = lines().GetLineAtAbsPos(45);
    EXPECT_EQ(o->Info.oiPosition, lines().GetAbsPos(line));
    EXPECT_EQ(o->Info.oiAnchorAt, lines().Items(line)->At);
    EXPECT_EQ(o->TheX, 50);
    EXPECT_EQ(ed->UndoList()->Count(), undoBefore + 1);
    EXPECT_TRUE(ed->IsModified());
    // A drawing can be resized: the frame now shows its handles, synchronised with it.
    TMouseDragObject* frame = ed->DragObject();
    EXPECT_EQ(frame->Mode(), TMouseDragObject::kModeResize);
    EXPECT_EQ(frame->PositionX(), o->TheX);
    EXPECT_EQ(frame->PositionY(), o->TheY);
    // The bottom-right handle dragged 30 right and 20 down.
    const QRectF h2 = frame->ControlRect(2);
    drag(h2.center(), h2.center() + QPointF(30, 20));
    o = info().eiObjects->Find(7);
    EXPECT_EQ(o->Info.oiWidth, 110);
    EXPECT_EQ(o->Info.oiHeight, 80);
    EXPECT_EQ(o->TheX, 50);
    EXPECT_EQ(ed->UndoList()->Count(), undoBefore + 2);
    EXPECT_EQ(rows(), fullLayoutRows());
    QImage out = form->PaintToImage();
    EXPECT_FALSE(lumora::test::SaveTestOutput(out, QStringLiteral("editor_format_editor_object_frame")).isEmpty());

    // Undo takes the resize back, then the move.
    ASSERT_TRUE(ed->Undo());
    o = info().eiObjects->Find(7);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Info.oiWidth, 80);
    EXPECT_EQ(o->Info.oiAnchorAt, lines().Items(line)->At);
    EXPECT_FALSE(ed->DragObject());
    ASSERT_TRUE(ed->Undo());
    o = info().eiObjects->Find(7);
    EXPECT_EQ(o->Info.oiAnchorAt, 0u);
    EXPECT_EQ(o->Info.oiPosition, 0);

    // A press on text drops the frame; a small jiggle of the frame (10 px) moves nothing.
    drag(QPointF(40, 30), QPointF(45, 36));
    ASSERT_TRUE(ed->DragObject());
    EXPECT_EQ(info().eiObjects->Find(7)->Info.oiPosition, 0);
    press(QPointF(200, 150));
    release(QPointF(200, 150));
    EXPECT_FALSE(ed->DragObject());
    // Read-only, a press on the object puts no frame on it.
    ed->SetCanModify(false);
    drag(QPointF(40, 30), QPointF(90, 75));
    EXPECT_FALSE(ed->DragObject());
    EXPECT_EQ(info().eiObjects->Find(7)->Info.oiPosition, 0);
}

TEST_F(FormatEditorHandlesTest, UndoRestoresTypingRunsDeletionsAndClearing)
{
    using Step = std::function<void()>;
    auto typeText = [this](const char* t) { return Step([this, t] { type(QString::fromUtf8(t)); }); };
    auto press = [this](std::uint16_t k, ui::TShiftState s = 0) { return Step([this, k, s] { key(k, QChar(), s); }); };
    auto sel = [this](std::uint32_t a, std::uint32_t b) { return Step([this, a, b] { info().SetSelText(a, b); }); };
    const struct Case {
        const char* what;
        std::vector<Step> steps;
        int snapshots;
        std::vector<const char*> afterEachUndo; // text after each undo, newest first
    } cases[] = {
        {"one run of typing, Backspace and Enter",
         {typeText("chào bạn"), press(ui::vkBack), typeText("n\nhi")},
         1,
         {""}},
        {"a caret move starts a new run",
         {typeText("abc"), press(ui::vkLeft), typeText("X"), press(ui::vkBack)},
         2,
         {"abc", ""}},
        {"deleting a selection is its own step",
         {typeText("one two three"), sel(4, 8), press(ui::vkDelete), typeText("4")},
         3,
         {"one three", "one two three", ""}},
        {"typing over a selection",
         {typeText("hello world"), press(ui::vkHome, ui::ssCtrl | ui::ssCommand), sel(0, 5), typeText("Hi")},
         2,
         {"hello world", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ed->NewDocument();
        ASSERT_EQ(ed->UndoList()->Count(), 0);
        for (const Step& s : c.steps)
            s();
        EXPECT_EQ(ed->UndoList()->Count(), c.snapshots);
        for (const char* text : c.afterEachUndo) {
            ASSERT_TRUE(ed->Undo());
            EXPECT_EQ(ed->PlainText(), QString::fromUtf8(text));
            EXPECT_LE(info().eiIndex, info().TextLength());
            EXPECT_EQ(rows(), fullLayoutRows());
        }
        EXPECT_FALSE(ed->Undo());
    }
    // Cut and paste are steps of their own; a paste of nothing keeps the steps before it.
    ed->NewDocument();
    type(QStringLiteral("one two"));
    info().SetSelText(0, 4);
    ed->EditCut();
    EXPECT_EQ(ed->PlainText(), QStringLiteral("two"));
    ed->EditPaste();
    EXPECT_EQ(ed->PlainText(), QStringLiteral("one two"));
    ui::TClipboard::Clear();
    ed->EditPaste();
    EXPECT_EQ(ed->UndoList()->Count(), 3);
    ASSERT_TRUE(ed->Undo());
    EXPECT_EQ(ed->PlainText(), QStringLiteral("two"));
    ASSERT_TRUE(ed->Undo());
    EXPECT_EQ(ed->PlainText(), QStringLiteral("one two"));
    ASSERT_TRUE(ed->Undo());
    EXPECT_EQ(ed->PlainText(), QString());
    // Command+Z runs the undo; the caret comes back where the snapshot was taken.
    ed->NewDocument();
    type(QStringLiteral("abc"));
    key(ui::vkLeft);
    type(QStringLiteral("X"));
    key(90, QChar(), ui::ssCtrl | ui::ssCommand);
    EXPECT_EQ(ed->PlainText(), QStringLiteral("abc"));
    EXPECT_EQ(info().eiIndex, 2u);
    // Loading a document empties the list; read-only, nothing is restored.
    type(QStringLiteral("d"));
    ASSERT_GT(ed->UndoList()->Count(), 0);
    const QByteArray block = GetData(info());
    ed->SetData(block);
    EXPECT_EQ(ed->UndoList()->Count(), 0);
    type(QStringLiteral("e"));
    const QString typed = ed->PlainText();
    ed->SetCanModify(false);
    EXPECT_FALSE(ed->Undo());
    EXPECT_EQ(ed->PlainText(), typed);
}

TEST_F(FormatEditorHandlesTest, TheKeyboardMessageKeepsTheCaretAboveTheKeyboard)
{
    for (int i = 0; i < 30; ++i)
        type(QStringLiteral("line %1\n").arg(i));
    auto send = [](bool showing, QRect bounds) {
        ui::TMessageManager::DefaultManager().SendMessage(nullptr, base::TQRTKeyboardMessage(showing, bounds));
    };
    const QRectF mine = ed->AbsoluteRect();
    send(true, QRect(0, int(mine.bottom()) - 80, 316, 300));
    EXPECT_EQ(ed->VKOverlapHeight(), 84);
    // The caret line stands in the part left free.
    const int y = ed->CaretObject()->Pos().y();
    EXPECT_LT(y + lines().Items(info().CurrentLine())->Height(), int(mine.height()) - 84);
    send(false, QRect());
    EXPECT_EQ(ed->VKOverlapHeight(), 0);
    // A keyboard that does not cover the control, or a control without the focus, changes
    // nothing.
    send(true, QRect(0, int(mine.bottom()) + 50, 316, 300));
    EXPECT_EQ(ed->VKOverlapHeight(), 0);
    ed->DoExit();
    form->SetFocused(nullptr);
    send(true, QRect(0, int(mine.bottom()) - 80, 316, 300));
    EXPECT_EQ(ed->VKOverlapHeight(), 0);
}

TEST_F(FormatEditorHandlesTest, TheBusyIndicatorShowsOnlyWhileADocumentLoads)
{
    for (int i = 0; i < 5; ++i)
        type(QStringLiteral("line %1\n").arg(i));
    const QByteArray block = GetData(info());
    ed->NewDocument();
    ASSERT_TRUE(ed->BusyIndicator());
    EXPECT_FALSE(ed->BusyIndicator()->Visible());
    bool shownDuringLoad = false;
    ed->OnContentHeightChanged = [&](ui::TControl*, std::int32_t) {
        shownDuringLoad = ed->BusyIndicator()->Visible() && ed->BusyIndicator()->Enabled();
    };
    ed->SetData(block);
    EXPECT_TRUE(shownDuringLoad);
    EXPECT_FALSE(ed->BusyIndicator()->Visible());
    EXPECT_FALSE(ed->BusyIndicator()->Enabled());
    // Its spokes turn one step a tick.
    const int step = ed->BusyIndicator()->Step();
    ed->BusyIndicator()->StepOnce();
    EXPECT_EQ(ed->BusyIndicator()->Step(), (step + 1) % TAniIndicator::kSpokes);
}

TEST_F(FormatEditorHandlesTest, ObjectsHandTheirClicksAndNamesToTheHost)
{
    type(QStringLiteral("text\n"));
    key(ui::vkHome, QChar(), ui::ssCtrl | ui::ssCommand);
    addFloatingDrawing();
    std::vector<std::uint8_t> clicked;
    ed->OnObjClick = [&](ui::TControl* sender, void*, TObjectInfo* attr) {
        EXPECT_EQ(sender, ed);
        clicked.push_back(attr->oiID);
    };
    press(QPointF(40, 30));
    release(QPointF(40, 30));
    EXPECT_EQ(clicked, std::vector<std::uint8_t>{7});
    ASSERT_TRUE(ed->GetObject(0));
    EXPECT_EQ(ed->GetObject(0)->oiID, 7);
    EXPECT_EQ(ed->GetObject(1), nullptr);
    EXPECT_EQ(ed->GetObject(-1), nullptr);
    EXPECT_FALSE(ed->HasOldImageFormat());
    // Data asked by name: the name as stored, at most 128 bytes.
    TObjectInfo linked;
    linked.oiStyle = osPicture;
    linked.oiIDText = QByteArray(140, 'a');
    QString asked;
    int kept = 0;
    ed->OnQueryObjData = [&](ui::TControl*, const QString& text, std::uint16_t style, void*& handle,
                             std::uint32_t& size) {
        asked = text;
        EXPECT_EQ(style, osPicture);
        handle = &kept;
        size = 4;
    };
    std::uint32_t size = 0;
    EXPECT_EQ(ed->DoQueryObjectData(&linked, size), &kept);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(asked, QString(128, QChar(u'a')));
    ed->OnQueryObjData = nullptr;
    EXPECT_EQ(ed->DoQueryObjectData(&linked, size), nullptr);
    EXPECT_EQ(size, 0u);
    // The key map's customisation frame opens over the form.
    base::PopupManager().SetParent(form.get());
    TCustomizeFrm* keys = ed->CustomizeKeys();
    EXPECT_TRUE(keys);
    delete keys;
    base::PopupManager().SetParent(nullptr);
}

class FormatEditorQuickToolTest : public FormatEditorHandlesTest {
protected:
    void SetUp() override
    {
        FormatEditorHandlesTest::SetUp();
        form->SetSize(560, 300);
        ed->SetBounds(0, 0, 560, 300);
        ed->QuickTool()->SetTools(&tools.dexTools);
        for (int i = 0; i < 14; ++i)
            type(QStringLiteral("dòng %1 của bài viết về một ngày ở trường\n").arg(i));
        key(ui::vkHome, QChar(), ui::ssCtrl | ui::ssCommand);
    }
    // A tap on the square of a task on the face shown, through the form.
    void tapTool(int tag)
    {
        TFEQuickToolFrm* f = ed->QuickTool();
        const auto& squares = f->SelectedShown() ? f->SelectedSquares : f->NormalSquares;
        for (base::TAdvPanel* sq : squares) {
            if (sq->Tag != tag)
                continue;
            const QPointF p = centre(sq);
            ASSERT_EQ(form->ObjectAtPoint(p), sq);
            press(p);
            release(p);
            return;
        }
        ADD_FAILURE() << "no square " << tag;
    }
    QRectF toolRect() const { return ed->ToolPopup()->AbsoluteRect(); }
    // Centred between the handles, kept inside the form.
    double expectedLeft() const
    {
        const double mid = (ed->StartSelector()->AbsoluteRect().left() + ed->EndSelector()->AbsoluteRect().left()) / 2;
        return std::clamp(mid - toolRect().width() / 2, 0.0, form->Width() - toolRect().width());
    }

    TFEPublicResources tools{base::InterfacePackPath()};
};

TEST_F(FormatEditorQuickToolTest, TheCaretFaceStandsInTheMiddleAndItsDeleteToolClearsTheDocument)
{
    ed->ShowQuickTool();
    ASSERT_TRUE(ed->QuickToolOpen());
    EXPECT_FALSE(ed->QuickTool()->SelectedShown());
    EXPECT_EQ(toolRect().size(), QSizeF(239, 96));
    EXPECT_NEAR(toolRect().center().x(), ed->AbsoluteRect().center().x(), 1);
    EXPECT_NEAR(toolRect().center().y(), ed->AbsoluteRect().center().y(), 1);
    // A second call while it is open changes nothing.
    const QRectF before = toolRect();
    info().SetSelText(0, 4);
    ed->ShowQuickTool();
    EXPECT_EQ(toolRect(), before);
    EXPECT_FALSE(ed->QuickTool()->SelectedShown());
    info().eiSelecting = false;
    ed->RefreshContent();
    const QImage shown = form->PaintToImage();
    EXPECT_FALSE(
        lumora::test::SaveTestOutput(shown, QStringLiteral("editor_format_editor_quick_tool_caret")).isEmpty());
    // The delete glyph of the caret face empties the whole document; the undo list keeps it.
    const QString text = ed->PlainText();
    tapTool(14);
    EXPECT_FALSE(ed->QuickToolOpen());
    EXPECT_EQ(ed->PlainText(), QString());
    ASSERT_TRUE(ed->Undo());
    EXPECT_EQ(ed->PlainText(), text);
    // Select all through the pop-up, then an unknown task only closes it.
    ed->ShowQuickTool();
    tapTool(15);
    EXPECT_FALSE(ed->QuickToolOpen());
    EXPECT_TRUE(info().eiSelecting);
    EXPECT_EQ(info().eiSelEnd, info().TextLength());
    ed->ShowQuickTool();
    ed->QuickToolTask(nullptr, 99);
    EXPECT_FALSE(ed->QuickToolOpen());
    EXPECT_EQ(ed->PlainText(), text);
}

TEST_F(FormatEditorQuickToolTest, TheSelectionFaceStandsBesideTheSelectionAndDeletesOnlyIt)
{
    // A selection on the first line: no room above, the frame goes below the end handle.
    info().SetSelText(0, 4);
    ed->RefreshContent();
    ed->ShowQuickTool();
    ASSERT_TRUE(ed->QuickTool()->SelectedShown());
    EXPECT_EQ(toolRect().size(), QSizeF(227, 109));
    EXPECT_NEAR(toolRect().top(), std::max(0.0, ed->EndSelector()->AbsoluteRect().top()), 1);
    EXPECT_LT(toolRect().top(), lines().Items(1)->FYPosInDoc + 1);
    EXPECT_NEAR(toolRect().left(), expectedLeft(), 1);
    ed->CloseQuickTool();
    // Lower down there is room above: the frame's bottom reaches 20 px into the start handle.
    ed->ScrollTo(0);
    const std::uint32_t a = lines().Items(8)->At + 20, b = a + 16;
    info().SetSelText(a, b);
    ed->RefreshContent();
    ASSERT_TRUE(ed->StartSelector()->Visible());
    ed->ShowQuickTool();
    const QRectF start = ed->StartSelector()->AbsoluteRect();
    EXPECT_NEAR(toolRect().bottom(), start.top() + 20, 1);
    EXPECT_NEAR(toolRect().left(), expectedLeft(), 1);
    EXPECT_GT(toolRect().left(), 0);
    const QImage shown = form->PaintToImage();
    EXPECT_FALSE(
        lumora::test::SaveTestOutput(shown, QStringLiteral("editor_format_editor_quick_tool_selection")).isEmpty());
    // Its delete glyph deletes only the selection.
    const QString text = ed->PlainText();
    tapTool(14);
    EXPECT_FALSE(ed->QuickToolOpen());
    EXPECT_EQ(ed->PlainText(), QString(text).remove(int(a), 16));
    EXPECT_EQ(rows(), fullLayoutRows());
    ASSERT_TRUE(ed->Undo());
    EXPECT_EQ(ed->PlainText(), text);
    // Left open, it goes with the control, and the form's children are as before it opened.
    const auto children = form->Controls().size();
    ed->ShowQuickTool();
    ASSERT_TRUE(ed->QuickToolOpen());
    EXPECT_EQ(form->Controls().size(), children + 1);
    delete ed;
    ed = nullptr;
    EXPECT_EQ(form->Controls().size(), children - 1);
}

TEST_F(FormatEditorQuickToolTest, AnOpenPopUpMayGoWithTheForm)
{
    ed->ShowQuickTool();
    ASSERT_TRUE(ed->QuickToolOpen());
    form.reset(); // frees the pop-up standing on it before the control
}

} // namespace
} // namespace lumora::editor::test
