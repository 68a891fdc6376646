#include "editor/customize_frame.h"

#include "base/imagelist/controls/dex_button.h"
#include "base/input/popup_manager.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "platform/ui/label.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace lumora::editor;
namespace ui = lumora::ui;
namespace base = lumora::base;

namespace {

struct Host {
    ui::TForm form;
    base::TQRTPopupManager manager;
    TEditorKeyboard keys{nullptr};
    TCustomizeFrm* frame = nullptr;
    Host()
    {
        form.SetClientSize(480, 560);
        manager.SetParent(&form);
        frame = ShowCustomizeFrame(&keys, &form, manager);
    }
    void click(ui::TControl* c)
    {
        const QPointF p = c->AbsoluteRect().center();
        form.HandleMouseMove(0, p);
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
        form.HandleMouseUp(ui::TMouseButton::Left, 0, p);
    }
    // A key pressed and released in the key box.
    void press(std::uint16_t key, ui::TShiftState shift)
    {
        frame->edKey->SetFocus();
        form.HandleKeyUp(key, QChar(), shift);
    }
};

constexpr ui::TShiftState kCommand = ui::ssCtrl | ui::ssCommand; // the Ctrl key

} // namespace

TEST(CustomizeFrame, ShortCutTexts)
{
    const std::pair<int, const char*> cases[] = {
        {0, ""},           {0x1046, "Ctrl+F"},    {0x3046, "Ctrl+Shift+F"}, {0x0072, "F3"},
        {0x202E, "Shift+Del"}, {0x102D, "Ctrl+Ins"}, {0x8041, "Alt+A"},     {0x107B, "Ctrl+F12"},
        {0x4030, "Ctrl+0"}, {0x9025, "Ctrl+Alt+Left"},
    };
    for (auto [sc, text] : cases)
        EXPECT_EQ(ShortCutText(TShortCut(sc)), QString::fromLatin1(text)) << sc;
    // The key box's combinations: the Ctrl key is Command; a Ctrl flag alone stays Ctrl; Alt
    // takes no part.
    EXPECT_EQ(KeyBoxShortCut(ui::vkInsert, kCommand), 0x102D);
    EXPECT_EQ(KeyBoxShortCut('B', kCommand | ui::ssShift), 0x3042);
    EXPECT_EQ(KeyBoxShortCut('B', ui::ssCtrl), 0x4042);
    EXPECT_EQ(KeyBoxShortCut('B', ui::ssAlt), 0x0042);
}

TEST(CustomizeFrame, ListsTheRoutinesAndNamesPressedKeys)
{
    Host h;
    ASSERT_NE(h.frame, nullptr);
    EXPECT_EQ(h.manager.Current(), h.frame);
    TCustomizeFrm& f = *h.frame;
    ASSERT_EQ(f.ListCommands->Count(), 87);
    for (int i : {0, 31, 67, 86}) {
        EXPECT_EQ(f.ListCommands->GetItem(i), GetRoutineName(i));
        EXPECT_EQ(f.ListCommands->GetListItem(i)->Data, i);
    }
    // Nothing selected: the key box and Assign are off.
    EXPECT_FALSE(f.edKey->Enabled());
    EXPECT_FALSE(f.cmdAssign->Enabled());
    EXPECT_TRUE(f.lbCommand->Text().isEmpty());

    // A routine selected shows its name and its combination.
    f.ListCommands->SetItemIndex(67);
    EXPECT_EQ(f.lbCommand->Text(), QStringLiteral("EditCopy "));
    EXPECT_EQ(f.lbCurrent->Text(), QStringLiteral("Ctrl+C"));
    EXPECT_TRUE(f.edKey->Enabled());
    EXPECT_TRUE(f.cmdAssign->Enabled());
    f.ListCommands->SetItemIndex(78);
    EXPECT_EQ(f.lbCurrent->Text(), QStringLiteral("F3"));
    f.ListCommands->SetItemIndex(0);
    EXPECT_EQ(f.lbCurrent->Text(), QString());

    // Pressed keys name the routine bound to them; nothing is stored.
    f.ListCommands->SetItemIndex(53);
    const TEditorKeys before = h.keys.Keys;
    struct Case {
        std::uint16_t key;
        ui::TShiftState shift;
        const char* box;
        const char* assigned;
    };
    const Case cases[] = {
        {ui::vkInsert, kCommand, "Ctrl+Ins", "EditCopy"}, // slot 87, second combination
        {'A', kCommand, "Ctrl+A", ""},                    // bound to nothing
        {ui::vkDelete, ui::ssShift, "Shift+Del", "EditCut"},
        {std::uint16_t(ui::vkF1 + 2), 0, "F3", "ChangeCase"},
        {'F', kCommand | ui::ssShift, "Ctrl+Shift+F", "ModifyFormat"},
        {ui::vkControl, kCommand, "Ctrl+Shift+F", "ModifyFormat"}, // the modifier let go last
        {0, 0, "Ctrl+Shift+F", "ModifyFormat"},                     // no key code: nothing
        {'B', kCommand | ui::ssAlt, "Ctrl+B", "Bold"},               // Alt takes no part
    };
    for (const Case& c : cases) {
        h.press(c.key, c.shift);
        EXPECT_EQ(f.edKey->Text(), QString::fromLatin1(c.box)) << c.key;
        EXPECT_EQ(f.lbAssign->Text(), QString::fromLatin1(c.assigned)) << c.key;
    }
    EXPECT_EQ(h.keys.Keys, before);
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("editor_customize_keys"));

    // Selecting another routine empties the key box.
    f.ListCommands->SetItemIndex(54);
    EXPECT_TRUE(f.edKey->Text().isEmpty());
    EXPECT_EQ(f.lbCommand->Text(), QStringLiteral("Italic "));
    f.ListCommands->SetItemIndex(-1);
    EXPECT_FALSE(f.edKey->Enabled());
    EXPECT_FALSE(f.cmdAssign->Enabled());
}

TEST(CustomizeFrame, CloseReleasesTheFrameAndLeavesThePopups)
{
    Host h;
    ASSERT_NE(h.frame, nullptr);
    ui::TWeakRef<TCustomizeFrm> frame(h.frame);
    EXPECT_EQ(h.manager.Count(), 1);
    h.click(h.frame->cmdClose);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame.Get(), nullptr);
    EXPECT_EQ(h.manager.Count(), 0);

    // Without a keyboard nothing is listed; nowhere to show it gives no frame.
    TCustomizeFrm loose;
    loose.SetKeyboard(nullptr);
    EXPECT_EQ(loose.ListCommands->Count(), 0);
    base::TQRTPopupManager nowhere;
    TEditorKeyboard keys(nullptr);
    EXPECT_EQ(ShowCustomizeFrame(&keys, nullptr, nowhere), nullptr);
}
