// The editing control opening the text-box and drawing dialogs on its own (no hooks set):
// what the user sets in them reaches the document's objects.
#include "../format_editor_fixture.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/multi_line_edit.h"
#include "controls/spin_box.h"
#include "dialog_test_support.h"
#include "editor/dialogs/drawing_dialog.h"
#include "editor/dialogs/textbox_dialog.h"
#include "editor/model/objects.h"

namespace lumora::editor::test {
namespace {

// The shown hook set through answer() is not a member of the fixture, so it would outlive a test;
// TearDown clears it before the base fixture goes down.
class EditorObjectDialogsTest : public FormatEditorTest {
protected:
    TEditorObjects& objects() { return *info().eiObjects; }
    // The next object dialog gets fill once it runs modally, then OK.
    template <class Dialog>
    static void answer(std::function<void(Dialog&)> fill)
    {
        // The hook only queues the work. The zero timer fires from the event loop, after the hook
        // has returned, so fill and the OK click reach a dialog that is already running.
        SetObjectDialogShownHook([fill](ui::TForm* form) {
            QTimer::singleShot(0, [form, fill] {
                // The cast is unchecked, so Dialog must be the type the next editor call really
                // opens: TTextboxFrm for kind 10, TDrawingFrm for kind 8.
                auto& d = *static_cast<Dialog*>(form);
                fill(d);
                Click(d, d.OkButton());
            });
        });
    }
    void TearDown() override
    {
        SetObjectDialogShownHook({});
        FormatEditorTest::TearDown();
    }
};

TEST_F(EditorObjectDialogsTest, TextBoxesAreInsertedAndChangedThroughTheirDialog)
{
    type(QStringLiteral("Bài một"));
    answer<TTextboxFrm>([](TTextboxFrm& d) {
        d.edText->SetText(QStringLiteral("Ghi chú"));
        Click(d, d.cmdAlign[1]);
        d.SizePage.Width->SetValue(140);
    });
    // The call returns after the dialog has closed, so the answer must be in place before it and
    // the object can be checked right after it.
    ed->InsertObjectOf(10);
    ASSERT_EQ(objects().Count(), 1);
    TObjectItem* box = objects().List[0].get();
    EXPECT_EQ(box->Info.oiStyle, osTextBox);
    EXPECT_EQ(box->Text, QStringLiteral("Ghi chú"));
    EXPECT_EQ(TTextInfo::FromBytes(box->KindData).tiAlignment, 1);
    EXPECT_EQ(box->Info.oiWidth, 140);

    answer<TTextboxFrm>([](TTextboxFrm& d) {
        // The second opening has to start from what the first one stored: the text and the pressed
        // alignment button 1.
        EXPECT_EQ(d.Text(), QStringLiteral("Ghi chú"));
        EXPECT_TRUE(d.cmdAlign[1]->IsPressed());
        Click(d, d.cmdAlign[2]);
        d.edText->SetText(QStringLiteral("Đã sửa"));
    });
    ed->ModifyObject(box);
    ASSERT_EQ(objects().Count(), 1);
    // Reading through the old pointer shows that the item is changed in place and not replaced by
    // a new one.
    EXPECT_EQ(box->Text, QStringLiteral("Đã sửa"));
    EXPECT_EQ(TTextInfo::FromBytes(box->KindData).tiAlignment, 2);
}

TEST_F(EditorObjectDialogsTest, DrawingsKeepTheirDirectionWhenTheirLookChanges)
{
    TDrawingInfo line;
    // The sign carries the direction: -80 runs to the left, while the object's width below is the
    // plain extent of 80.
    line.diDirectionX = -80;
    line.diDirectionY = 40;
    TObjectInfo r;
    r.oiStyle = osDrawing;
    r.oiFloated = true;
    r.oiWidth = 80;
    r.oiHeight = 40;
    r.oiSize = kDrawingInfoSize;
    ASSERT_TRUE(objects().AddNewObject(std::make_unique<TObjectItem>(&info(), r, line.ToBytes())));
    TObjectItem* drawing = objects().List[0].get();
    answer<TDrawingFrm>([](TDrawingFrm& d) {
        EXPECT_TRUE(d.Pages.Tabs[1]->Enabled());
        Click(d, d.cmdShape[1]);
        d.edWidth->SetValue(3);
    });
    ed->ModifyObject(drawing);
    const TDrawingInfo after = TDrawingInfo::FromBytes(drawing->KindData);
    EXPECT_EQ(after.diStyle, 1);
    EXPECT_EQ(after.diWidth, 3);
    EXPECT_EQ(after.diDirectionX, -80);
    EXPECT_EQ(after.diDirectionY, 40);

    // A new drawing: the dialog offers no size page; the shape is drawn next in the document.
    answer<TDrawingFrm>([](TDrawingFrm& d) { EXPECT_FALSE(d.Pages.Tabs[1]->Enabled()); });
    ed->InsertObjectOf(8);
    // OK on a new drawing adds no object by itself, so the count is still the one drawing added
    // above.
    EXPECT_EQ(objects().Count(), 1);
}

} // namespace
} // namespace lumora::editor::test
