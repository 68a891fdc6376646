/*
 * Checks the message panel TLMMessageFrm and the defaults of TLMChildFrm. Each message test builds
 * a Host, then calls MessageDialog, which sets the text, title, colour, button row and optional
 * close procedure. Layout can be read straight after that call; tests that need keys, a picture or
 * a visible frame call show() next. A click or key then hides the frame and hands the result to
 * the close procedure.
 */
#include "services/message_frame.h"
#include "services/module_frame.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"

#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora::services;
using namespace lumora::ui;

namespace {

struct Host {
    TForm form;
    // Not deleted here: the frame is created with the form as its owner.
    TLMMessageFrm* frame;
    Host()
    {
        form.SetClientSize(800, 600);
        frame = new TLMMessageFrm(&form);
        frame->SetParent(&form);
        frame->SetAlign(TAlignLayout::Client);
    }
    void show()
    {
        frame->SetVisible(true);
        // Focus comes after visibility, so that keys given to the form reach the frame.
        frame->SetFocus();
    }
};

std::vector<float> shownButtonX(const TLMMessageFrm& f)
{
    std::vector<float> xs;
    // Walks the buttons in the fixed order OK, Cancel, Yes, No rather than by position, so
    // comparing the result with rising x values checks their order on screen too.
    for (auto* b : {f.cmdOK(), f.cmdCancel(), f.cmdYes(), f.cmdNo()})
        if (b->Visible())
            xs.push_back(float(b->Position().x()));
    return xs;
}

} // namespace

TEST(MessageFrame, ButtonRowIsCentredInOrderOkCancelYesNo)
{
    Host h;
    struct Case {
        TMsgDlgButtons buttons;
        std::vector<float> xs;
        float width;
    };
    // The figures follow from a panel 350 wide and buttons 129 wide. Two take 258, so the row
    // starts at (350 - 258) / 2 = 46 and the second stands at 46 + 129 = 175; one stands at (350 -
    // 129) / 2 = 110.5. Three would need 387, so each gets 350 / 3 instead.
    const Case cases[] = {
        {mbOK | mbCancel, {46, 175}, 129},
        {mbOK, {110.5f}, 129},
        {mbYes | mbNo, {46, 175}, 129},
        // An empty set gets OK, so the message can be closed.
        {0, {110.5f}, 129},
        // More than two would stick out of the panel: they share its width.
        {mbYes | mbNo | mbCancel, {0, 350.0f / 3, 700.0f / 3}, 350.0f / 3},
        {mbYes | mbNo | mbOK | mbCancel, {0, 87.5f, 175, 262.5f}, 87.5f},
    };
    // One frame serves all cases, so a button left visible, or a width left narrowed, by an
    // earlier message would show up in a later one.
    for (const Case& c : cases) {
        h.frame->MessageDialog(QStringLiteral("Câu hỏi"), TMsgDlgType::mtConfirmation, c.buttons);
        const auto xs = shownButtonX(*h.frame);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(xs.size(), c.xs.size()) << c.buttons;
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.xs[i], 0.01) << c.buttons << " #" << i;
        // The lambda gives the width of the first visible button, or 0 when there is none, which
        // matches no expected width.
        EXPECT_NEAR(h.frame->cmdOK()->Width() * 0 + [&] {
            for (auto* b : {h.frame->cmdOK(), h.frame->cmdCancel(), h.frame->cmdYes(), h.frame->cmdNo()})
                if (b->Visible())
                    return b->Width();
            return 0.0f;
        }(), c.width, 0.01);
    }
}

TEST(MessageFrame, TypesSetTitleAndColour)
{
    Host h;
    // Colours are ARGB with full opacity. mtCustom has no look of its own and gets the title and
    // colour of mtInformation.
    const std::tuple<TMsgDlgType, const char*, QRgb> cases[] = {
        {TMsgDlgType::mtWarning, "WARNING", 0xFFDFC046},
        {TMsgDlgType::mtError, "ERROR", 0xFF9F231A},
        {TMsgDlgType::mtInformation, "INFORMATION", 0xFF1687CC},
        {TMsgDlgType::mtConfirmation, "CONFIRMATION", 0xFF268A31},
        {TMsgDlgType::mtCustom, "INFORMATION", 0xFF1687CC},
    };
    for (const auto& [type, title, colour] : cases) {
        h.frame->MessageDialog(QStringLiteral("x"), type, mbOK);
        EXPECT_EQ(h.frame->lbType()->Text().toStdString(), title);
        EXPECT_EQ(h.frame->panTop()->Fill().rgba(), colour);
    }
}

TEST(MessageFrame, SecondLineIsDimmedAndGrowsThePanel)
{
    Host h;
    h.frame->MessageDialog(QStringLiteral("Không mở được tệp"), TMsgDlgType::mtError, mbOK);
    // The height with a single line is the baseline for the growth measured below.
    const float one = h.frame->panMessage()->Height();
    EXPECT_FALSE(h.frame->lbSubMessage()->Visible());
    // Mixes both line endings and adds a third line: the second label must show "Tips.oda"
    // exactly, with no stray carriage return and nothing of the third line.
    h.frame->MessageDialog(QStringLiteral("Không mở được tệp\r\nTips.oda\nthird line"), TMsgDlgType::mtError, mbOK);
    auto* sub = h.frame->lbSubMessage();
    EXPECT_TRUE(sub->Visible());
    EXPECT_EQ(sub->Text(), QStringLiteral("Tips.oda"));
    EXPECT_FLOAT_EQ(sub->Opacity(), 0.6f);
    const float subTop = float(sub->Position().y());
    const auto* first = h.frame->lbMessage();
    EXPECT_FLOAT_EQ(subTop, float(first->Position().y()) + first->Height() + 8);
    EXPECT_FLOAT_EQ(h.frame->panMessage()->Height(), one + sub->Height() + 8);
    // The same height summed from its parts, so that an error shared by both messages cannot hide
    // in the difference checked above.
    EXPECT_FLOAT_EQ(h.frame->panMessage()->Height(),
                    float(first->Position().y()) + first->Height() + 16 + 50 + sub->Height() + 8);
}

TEST(MessageFrame, CloseProcedureRunsOnceAfterTheFrameHid)
{
    Host h;
    std::vector<int> results;
    bool hiddenWhenCalled = false;
    h.frame->MessageDialog(QStringLiteral("Lưu bài?"), TMsgDlgType::mtConfirmation, mbYes | mbNo,
                           [&](TModalResult r) {
                               // Visibility is read inside the procedure because afterwards it
                               // could not be told whether hiding came before or after the call.
                               hiddenWhenCalled = !h.frame->Visible();
                               results.push_back(r);
                           });
    h.show();
    // The call returned at once: nothing answered yet.
    EXPECT_TRUE(results.empty());
    h.frame->cmdYes()->Click();
    // The second click finds the question already answered and must not add another result.
    h.frame->cmdYes()->Click();
    EXPECT_EQ(results, std::vector<int>{mrYes});
    EXPECT_TRUE(hiddenWhenCalled);
}

TEST(MessageFrame, KeysChooseOnlyVisibleButtons)
{
    struct Case {
        TMsgDlgButtons buttons;
        std::uint16_t key;
        int expected; // -1: nothing chosen
    };
    // Keys are virtual key codes: 13 Enter, 27 Escape, 89 Y, 78 N, 65 A. Enter and Escape stand
    // for OK and Cancel only, so on a Yes/No question they choose nothing.
    const Case cases[] = {
        {mbOK | mbCancel, 13, mrOk}, {mbOK | mbCancel, 27, mrCancel}, {mbOK | mbCancel, 89, -1},
        {mbOK | mbCancel, 78, -1},   {mbYes | mbNo, 89, mrYes},       {mbYes | mbNo, 78, mrNo},
        {mbYes | mbNo, 13, -1},      {mbYes | mbNo, 27, -1},          {mbOK, 65, -1},
    };
    for (const Case& c : cases) {
        // A fresh host for each case: an unanswered question left in a shared frame would be
        // answered with mrNone by the next message and disturb the result.
        Host h;
        int got = -1;
        h.frame->MessageDialog(QStringLiteral("?"), TMsgDlgType::mtConfirmation, c.buttons,
                               [&](TModalResult r) { got = r; });
        h.show();
        h.form.HandleKeyDown(c.key, QChar(), 0);
        EXPECT_EQ(got, c.expected) << c.buttons << " key " << c.key;
        // The frame must stay open exactly when the key chose nothing.
        EXPECT_EQ(h.frame->Visible(), c.expected == -1);
    }
}

TEST(MessageFrame, ANewMessageAnswersTheOpenQuestionWithNone)
{
    Host h;
    std::vector<std::pair<int, int>> calls;
    h.frame->MessageDialog(QStringLiteral("first"), TMsgDlgType::mtConfirmation, mbYes | mbNo,
                           [&](TModalResult r) { calls.emplace_back(1, r); });
    // Replacing the open question calls its procedure with mrNone, so a caller waiting for an
    // answer always gets one, even though the frame was not shown by this test yet.
    h.frame->MessageDialog(QStringLiteral("second"), TMsgDlgType::mtConfirmation, mbOK | mbCancel,
                           [&](TModalResult r) { calls.emplace_back(2, r); });
    EXPECT_EQ(h.frame->lbMessage()->Text(), QStringLiteral("second"));
    h.show();
    h.frame->cmdCancel()->Click();
    // Exactly two entries: the Cancel click reaches the second procedure only, and the first is
    // not called again.
    const std::vector<std::pair<int, int>> expected{{1, mrNone}, {2, mrCancel}};
    EXPECT_EQ(calls, expected);
}

// The lines carry the "~" markup: it shapes the text and is not shown.
TEST(MessageFrame, MarkupIsLaidOutNotShown)
{
    Host h;
    h.frame->MessageDialog(QStringLiteral("~BTips.oda~b"), TMsgDlgType::mtError, mbOK);
    // Measures the laid-out text, so markers treated as text would add to the width.
    const float marked = float(h.frame->lbMessage()->GetTextSize().width());
    h.frame->MessageDialog(QStringLiteral("Tips.oda"), TMsgDlgType::mtError, mbOK);
    const float plain = float(h.frame->lbMessage()->GetTextSize().width());
    // Bold is a little wider than plain, far narrower than the markers drawn as text.
    EXPECT_GT(marked, plain);
    // Drawn as text, the markers would make 12 characters out of 8, about 1.5 times the width,
    // which is clearly above this limit.
    EXPECT_LT(marked, plain * 1.3f);
}

TEST(MessageFrame, RendersAsPng)
{
    const std::tuple<const char*, TMsgDlgType, TMsgDlgButtons, QString> shots[] = {
        {"message_frame_question", TMsgDlgType::mtConfirmation, mbYes | mbNo,
         QStringLiteral("Bạn có muốn ~Blưu bài làm~b trước khi thoát không?\nNhững câu chưa lưu sẽ bị mất.")},
        {"message_frame_error", TMsgDlgType::mtError, mbOK,
         QStringLiteral("Không mở được tệp dữ liệu \"Tips.oda\".\nChương trình vẫn chạy tiếp, nhưng không có mẹo học.")},
    };
    for (const auto& [name, type, buttons, text] : shots) {
        Host h;
        h.frame->MessageDialog(text, type, buttons);
        h.show();
        const QImage image = h.form.PaintToImage();
        // Stops before the pixel is read, since a null image has none.
        ASSERT_FALSE(image.isNull());
        // The veil darkens the corner; the panel's centre is white.
        EXPECT_LT(qRed(image.pixel(2, 2)), 200);
        lumora::test::SaveTestOutput(image, QString::fromLatin1(name));
    }
}

// A frame that overrides nothing: closes unasked, wants no scrolling for the keyboard.
TEST(ModuleFrame, DefaultsAreNeutral)
{
    TLMChildFrm frame;
    EXPECT_EQ(frame.Title, QStringLiteral("(Unknown)"));
    EXPECT_EQ(frame.Orientation(), TScreenOrientation::Landscape);
    EXPECT_EQ(frame.Width(), 768);
    EXPECT_EQ(frame.Height(), 600);
    EXPECT_TRUE(frame.QueryClose());
    // Starts at a value other than 0 to prove that KeyboardShown writes it even when it returns
    // false.
    float need = 55;
    // The keyboard covers the lower half of the 768 by 600 frame, and the default still asks for
    // no scrolling.
    EXPECT_FALSE(frame.KeyboardShown(QRectF(0, 300, 768, 300), need));
    EXPECT_EQ(need, 0);
    bool handled = false;
    frame.ShortcutKey(65, 0, handled);
    EXPECT_FALSE(handled);
    QStringList tips;
    frame.GetTips(tips);
    EXPECT_TRUE(tips.isEmpty());
    // Sets the value it already has before changing it, so both the repeated and the real change
    // are covered.
    frame.SetOrientation(TScreenOrientation::Landscape);
    EXPECT_EQ(frame.Orientation(), TScreenOrientation::Landscape);
    frame.SetOrientation(TScreenOrientation::Portrait);
    EXPECT_EQ(frame.Orientation(), TScreenOrientation::Portrait);
}
