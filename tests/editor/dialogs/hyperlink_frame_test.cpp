// The link frame on a form, driven by synthetic pointer and key events.
#include "editor/dialogs/hyperlink_frame.h"

#include "dialog_test_support.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/input/popup_manager.h"
#include "controls/single_line_edit.h"
#include "controls/spin_box.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "platform/ui/label.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

using namespace lumora::editor;
namespace ui = lumora::ui;
namespace base = lumora::base;

namespace {

struct Host {
    ui::TForm form;
    base::TQRTPopupManager manager;
    std::vector<bool> answers; // remove flag of each OnEvent call
    THyperlinkFrm* frame = nullptr;
    explicit Host(const QString& text = QString(), int data = 0)
    {
        form.SetClientSize(520, 420);
        manager.SetParent(&form);
        frame = ShowHyperlinkFrame(QStringLiteral("từ điển"), text, data,
                                   [this](THyperlinkFrm*, bool remove) { answers.push_back(remove); }, &form, manager);
    }
    void click(ui::TControl* c) { lumora::editor::test::Click(form, c); }
    void typeInto(ui::TControl* c, const QString& text) { lumora::editor::test::Type(form, c, text); }
    static void flush()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The slide-in run to its end.
    void settle() const { frame->FAni->Advance(5); }
};

} // namespace

TEST(HyperlinkFrame, FillsFromTheLinkAndEnablesOkOnlyWithText)
{
    struct Case {
        const char* text;
        int data;
        bool ok;
    };
    const Case cases[] = {
        {"", 0, false},                // a selection without a link
        {"dict:hoc", 12, true},        // an existing link
        {"x", -32768, true},           // the data box holds the whole 16-bit range
        {"y", 40000, true},            // beyond it: kept at the limit
    };
    for (const Case& c : cases) {
        Host h(QString::fromLatin1(c.text), c.data);
        ASSERT_NE(h.frame, nullptr);
        THyperlinkFrm& f = *h.frame;
        EXPECT_EQ(f.Text(), QString::fromLatin1(c.text));
        EXPECT_EQ(f.Data(), std::clamp(c.data, THyperlinkFrm::kMinData, THyperlinkFrm::kMaxData)) << c.text;
        EXPECT_EQ(f.lbDisplay->Text(), QStringLiteral("từ điển"));
        EXPECT_EQ(f.cmdOK->Enabled(), c.ok) << c.text;
        EXPECT_TRUE(f.cmdRemove->Enabled());
    }

    // Typing a text enables OK; clearing it disables OK again while REMOVE stays.
    Host h;
    h.settle();
    h.typeInto(h.frame->edText, QStringLiteral("lesson:7"));
    EXPECT_EQ(h.frame->Text(), QStringLiteral("lesson:7"));
    EXPECT_TRUE(h.frame->cmdOK->Enabled());
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("editor_hyperlink_frame"));
    h.frame->edText->SetText(QString());
    EXPECT_FALSE(h.frame->cmdOK->Enabled());
    EXPECT_TRUE(h.frame->cmdRemove->Enabled());
    // A press on the disabled OK answers nothing.
    h.click(h.frame->cmdOK);
    EXPECT_TRUE(h.answers.empty());
}

TEST(HyperlinkFrame, ButtonsAnswerOnceAndCloseThePopup)
{
    struct Case {
        const char* button;
        std::vector<bool> answers;
    };
    const Case cases[] = {
        {"OK", {false}},
        {"REMOVE", {true}},
        {"CANCEL", {}},
    };
    for (const Case& c : cases) {
        Host h(QStringLiteral("dict:an"), 3);
        ASSERT_NE(h.frame, nullptr);
        h.settle();
        EXPECT_EQ(h.manager.Current(), h.frame);
        ui::TWeakRef<THyperlinkFrm> frame(h.frame);
        const QString name = QString::fromLatin1(c.button);
        base::TDexButton* b = name == QLatin1String("OK")       ? h.frame->cmdOK
                              : name == QLatin1String("REMOVE") ? h.frame->cmdRemove
                                                                : h.frame->cmdCancel;
        EXPECT_EQ(b->Text(), name);
        h.click(b);
        // A second press before the frame is freed is not a second answer.
        h.frame->cmdOKClick();
        h.frame->cmdRemoveClick();
        EXPECT_EQ(h.answers, c.answers) << c.button;
        EXPECT_TRUE(h.frame->Answered());
        Host::flush();
        EXPECT_EQ(frame.Get(), nullptr) << c.button;
        EXPECT_EQ(h.manager.Count(), 0) << c.button;
    }
}

TEST(HyperlinkFrame, ContentSlidesInFromTheRightEdge)
{
    Host h;
    ASSERT_NE(h.frame, nullptr);
    THyperlinkFrm& f = *h.frame;
    EXPECT_EQ(f.Width(), THyperlinkFrm::kWidth);
    EXPECT_EQ(f.Height(), THyperlinkFrm::kHeight);
    // Shown: the slide-in runs.
    EXPECT_TRUE(f.FAni->Running());
    h.settle();
    // Sized by the pop-up manager: the background reaches 4 past the left edge, the content
    // starts at the right edge and comes to rest centred.
    f.SetSize(f.Width(), f.Height() + 1);
    EXPECT_EQ(f.Background->Position().x(), -4);
    EXPECT_EQ(f.Background->Width(), f.Width() + 4);
    EXPECT_EQ(f.Background->Height(), f.Height());
    EXPECT_TRUE(f.FAni->Running());
    EXPECT_NEAR(f.ContentLayout->Position().x(), f.Width(), 1.0);
    h.settle();
    EXPECT_EQ(f.ContentLayout->Position().x(), std::round((f.Width() - f.ContentLayout->Width()) / 2));

    // Nowhere to show it: no frame.
    base::TQRTPopupManager nowhere;
    EXPECT_EQ(ShowHyperlinkFrame(QString(), QString(), 0, nullptr, nullptr, nowhere), nullptr);
}
