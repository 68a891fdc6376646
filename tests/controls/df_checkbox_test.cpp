// Check boxes on a form, clicked with synthetic pointer events: groups, group names, the
// box pictures of the program data and measuring.

#include "controls/df_checkbox.h"

#include "platform/core/folders.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

const QColor kChecked(0x1E, 0x6F, 0xD9); // the checked box's fill in checkbox.pic

struct BoxForm {
    ui::TForm form;
    base::TDEXImage boxes{&form};
    BoxForm()
    {
        form.SetClientSize(300, 140);
        form.SetFill(Qt::white);
        EXPECT_TRUE(boxes.LoadFromFile(os::programDataFolder() + "/Interface/checkbox.dex"));
        boxes.SetScale(2);
    }
    TDFCheckbox* Add(float y, const QString& text, const QString& group)
    {
        auto* b = new TDFCheckbox(&form);
        b->SetParent(&form);
        b->SetBounds(10, y, 280, 24);
        b->SetImages(&boxes);
        b->SetText(text);
        b->SetGroupName(group);
        return b;
    }
    void Click(TDFCheckbox* b)
    {
        const QPointF p = b->LocalToAbsolute(QPointF(8, 12));
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
        form.HandleMouseUp(ui::TMouseButton::Left, 0, p);
    }
};

} // namespace

TEST(DFCheckbox, AGroupIsMutuallyExclusiveAndMayBeLeftEmpty)
{
    BoxForm f;
    TDFCheckbox* a = f.Add(10, "Danh từ (noun)", "Colors");
    TDFCheckbox* b = f.Add(40, "Động từ (verb)", "colors"); // a-z case does not matter
    TDFCheckbox* c = f.Add(70, "~BTính từ~B (adjective)", "COLORS");
    TDFCheckbox* loner = f.Add(100, "Hiện phiên âm", "");
    std::vector<std::string> events;
    for (TDFCheckbox* box : {a, b, c, loner}) {
        box->OnChanged = [&events, box](ui::TObject*) { events.push_back("changed " + box->Text().left(3).toStdString()); };
        box->OnClick = [&events](ui::TObject*) { events.push_back("click"); };
    }
    a->SetIsChecked(true);
    c->SetIsChecked(false);
    loner->SetIsChecked(true);
    events.clear();
    f.Click(b);
    EXPECT_FALSE(a->IsChecked());
    EXPECT_TRUE(b->IsChecked());
    EXPECT_FALSE(c->IsChecked());
    EXPECT_TRUE(loner->IsChecked()); // no group: never unchecked by others
    // a's change comes while b's own is being made; OnChanged before OnClick.
    EXPECT_EQ(events, (std::vector<std::string>{"changed Dan", "changed Độn", "click"}));
    const QImage image = f.form.PaintToImage();
    lumora::test::SaveTestOutput(image, "df_checkbox");
    EXPECT_EQ(image.pixelColor(10 + 3, 40 + 10), kChecked);
    EXPECT_NE(image.pixelColor(10 + 3, 10 + 10), kChecked);

    f.Click(b); // unchecking sends nothing: the whole group is unchecked
    EXPECT_FALSE(a->IsChecked() || b->IsChecked() || c->IsChecked());
    events.clear();
    b->SetIsChecked(false); // unchanged: no event
    EXPECT_TRUE(events.empty());
}

TEST(DFCheckbox, GroupsStayOnTheirFormAndNamesFoldOnlyAsciiLetters)
{
    BoxForm one, two;
    TDFCheckbox* here = one.Add(10, "one", "Màu");
    TDFCheckbox* sameForm = one.Add(40, "same", "MÀU"); // À is not folded: another group
    TDFCheckbox* there = two.Add(10, "two", "Màu");
    here->SetIsChecked(true);
    sameForm->SetIsChecked(true);
    there->SetIsChecked(true);
    EXPECT_TRUE(here->IsChecked());
    EXPECT_TRUE(sameForm->IsChecked());
    // A message from no control at all unchecks the group on every form.
    ui::TMessageManager::DefaultManager().SendMessage(nullptr, TDFCheckBoxGroupMessage("màu"));
    EXPECT_FALSE(here->IsChecked());
    EXPECT_FALSE(there->IsChecked());
    EXPECT_TRUE(sameForm->IsChecked());

    EXPECT_TRUE(SameGroupName("Colors", "cOLORS"));
    EXPECT_FALSE(SameGroupName(QString::fromUtf8("Màu"), QString::fromUtf8("MÀU")));
    TDFCheckbox names;
    names.SetGroupName("  2 ");
    EXPECT_EQ(names.GroupName(), "2");
    names.SetGroupName(" x ");
    EXPECT_EQ(names.GroupName(), " x ");
    names.SetGroupName("\t");
    EXPECT_EQ(names.GroupName(), "");
}

TEST(DFCheckbox, MeasuringAndTheBoxPlace)
{
    BoxForm f;
    TDFCheckbox* box = f.Add(10, "", "");
    EXPECT_EQ(box->CalcTextSize("anything", 0), QSizeF(0, 0));
    // 20 x 20 box, spacing 4: (100 - 24) + 20 + 4 + 8 wide, the box's height.
    EXPECT_EQ(box->CalcTextSize("", 100), QSizeF(108, 20));
    const QSizeF two = box->CalcTextSize("Chọn tất cả các từ đã học trong tuần này", 100);
    box->SetWordWrap(true);
    const QSizeF wrapped = box->CalcTextSize("Chọn tất cả các từ đã học trong tuần này", 100);
    EXPECT_GT(wrapped.height(), two.height());

    TDFCheckbox* right = f.Add(40, "Ghi nhớ", "");
    right->SetTextAlign(TTextAlign::Trailing);
    right->SetIsChecked(true);
    TDFCheckbox* off = f.Add(70, "Tắt", "");
    off->SetIsChecked(true);
    off->SetEnabled(false);
    const QImage image = f.form.PaintToImage();
    EXPECT_EQ(image.pixelColor(10 + 280 - 20 + 3, 40 + 10), kChecked); // the box right of the text
    EXPECT_NE(image.pixelColor(10 + 3, 70 + 10), kChecked);            // disabled: faded
    lumora::test::SaveTestOutput(image, "df_checkbox_places");
    // No image list: no box, the text uses the whole width.
    TDFCheckbox plain;
    EXPECT_EQ(plain.CalcTextSize("", 50), QSizeF(4 + 50 + 8, 0));
}
