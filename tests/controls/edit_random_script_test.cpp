// Both edits driven by long seeded scripts of everything a user does (typing, line breaks,
// Backspace, Delete, arrows with Shift and Ctrl, the clipboard, composed input with
// replacement ranges, clicks, wheel, selections set from outside): after every step the
// caret and the selection lie inside the text, no character is cut in half, and the
// multi-line edit's lines are those a full wrap gives and its face the one a full render
// draws.

#include "controls/multi_line_edit.h"
#include "controls/single_line_edit.h"

#include "edit_fixture.h"
#include "platform/ui/clipboard.h"

#include <gtest/gtest.h>

#include <random>

using namespace lumora;
using namespace lumora::controls;

namespace {

const QString kPieces[] = {
    QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(" "), QString::fromUtf8("ấ"), QString::fromUtf8("ư"),
    QString::fromUtf8("😀"), QStringLiteral("word"), QStringLiteral("W"),
};

// One random step; `multi` adds the keys only the multi-line edit has.
template <class Fixture>
void Step(Fixture& f, std::mt19937& rng, bool multi)
{
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    static const std::uint16_t kKeys[] = {ui::vkLeft, ui::vkRight, ui::vkHome, ui::vkEnd, ui::vkBack,
                                          ui::vkDelete, ui::vkUp, ui::vkDown, ui::vkReturn};
    const ui::TShiftState mods[] = {0, ui::ssShift, test::kCtrl, ui::ssShift | test::kCtrl};
    switch (pick(10)) {
    case 0:
    case 1:
    case 2:
        f.Type(kPieces[pick(int(std::size(kPieces)))]);
        break;
    case 3:
    case 4:
        f.Key(kKeys[pick(multi ? 9 : 6)], mods[pick(4)]);
        break;
    case 5: {
        static const std::uint16_t kClip[] = {'A', 'C', 'X', 'V'};
        if (pick(3) == 0)
            ui::TClipboard::SetText(pick(2) ? QStringLiteral("x\r\ny z") : QString::fromUtf8("tiếng\tAnh"));
        f.Key(kClip[pick(4)], test::kCtrl);
        break;
    }
    case 6:
        if (pick(2))
            f.Compose(kPieces[pick(int(std::size(kPieces)))]);
        else
            f.Compose(QString(), kPieces[pick(int(std::size(kPieces)))], -pick(4), pick(4));
        break;
    case 7: {
        const float x = float(pick(int(f.edit->Width()) + 40) - 20);
        const float y = float(pick(int(f.edit->Height()) + 40) - 20);
        f.Press(x, y);
        f.Move(float(pick(int(f.edit->Width()))), y);
        f.Release(x, y);
        break;
    }
    case 8: {
        bool handled = false;
        f.edit->MouseWheel(0, pick(2) ? 120 : -120, handled);
        break;
    }
    default:
        f.edit->SetSelStart(pick(int(f.edit->Text().size()) + 3) - 1);
        f.edit->SetSelLength(pick(7) - 3);
        break;
    }
}

template <class Edit>
void ExpectInside(const Edit& e, int step)
{
    const int n = int(e.Text().size());
    ASSERT_GE(e.CaretPosition(), 0) << "step " << step;
    ASSERT_LE(e.CaretPosition(), n) << "step " << step;
    // Both ends of the selection (anchor and moving end), while there is one.
    for (int end : {e.Selection().x(), e.Selection().y()}) {
        if (!e.Selecting())
            break;
        ASSERT_GE(end, 0) << "step " << step;
        ASSERT_LE(end, n) << "step " << step;
    }
    ASSERT_LE(e.SelText().size(), n) << "step " << step;
    // No half of a character: every surrogate stands in a whole pair, and the caret is
    // never between the two.
    const QString t = e.Text();
    for (int k = 0; k < n; ++k) {
        if (t[k].isHighSurrogate()) {
            ASSERT_TRUE(k + 1 < n && t[k + 1].isLowSurrogate()) << "step " << step << " at " << k;
        }
        if (t[k].isLowSurrogate()) {
            ASSERT_TRUE(k > 0 && t[k - 1].isHighSurrogate()) << "step " << step << " at " << k;
        }
    }
    const int c = e.CaretPosition();
    ASSERT_FALSE(c > 0 && c < n && t[c].isLowSurrogate()) << "step " << step << " caret " << c;
}

TEST(EditRandomScript, SingleLineKeepsCaretAndSelectionInsideTheText)
{
    // Seeds 4-6 add a maximum length with upper case, a centred edit (which stops typing at
    // its width) and a one-character edit.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        test::EditOnForm<TDibEdit> f(180, 25);
        if (seed == 4) {
            f.edit->SetMaxLength(10);
            f.edit->SetCharCase(TEditCharCase::Upper);
        }
        if (seed == 5)
            f.edit->SetAlignment(TTextAlign::Center);
        if (seed == 6)
            f.edit->SetOneChar(true);
        f.Focus();
        std::mt19937 rng(seed);
        for (int i = 0; i < 600; ++i) {
            Step(f, rng, false);
            ExpectInside(*f.edit, i);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(EditRandomScript, MultiLineKeepsLinesAndFaceAsAFullLayoutAndRender)
{
    // Seed 4 is a box that clips (no Return, no auto size), seed 5 has a maximum length with
    // upper case and centred lines, seed 6 grows with its lines.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        test::EditOnForm<TMultilineDibEdit> f(160, 80);
        f.edit->SetDrawDots(seed == 2);
        if (seed == 4)
            f.edit->SetEnableEnterKey(false);
        if (seed == 5) {
            f.edit->SetMaxLength(40);
            f.edit->SetCharCase(TEditCharCase::Upper);
            f.edit->SetAlignment(TTextAlign::Center);
        }
        if (seed == 6)
            f.edit->SetAutoSize(true);
        f.Focus();
        std::mt19937 rng(seed);
        for (int i = 0; i < 600; ++i) {
            Step(f, rng, true);
            TMultilineDibEdit& e = *f.edit;
            ExpectInside(e, i);
            QString copy = e.Text();
            TLineWrapper wrapper(e.DibCanvas(), float(int(e.Width()) - 2 * e.Margin()), true, e.Height(),
                                 e.LineHeight());
            ASSERT_TRUE(wrapper.Wrap(copy) == e.Lines()) << "seed " << seed << " step " << i;
            ASSERT_GE(e.TopLine(), 0);
            ASSERT_LT(e.TopLine(), e.LineCount());
            const QImage face = e.GetBitmap()->copy();
            e.RefreshContent();
            ASSERT_TRUE(face == *e.GetBitmap()) << "seed " << seed << " step " << i;
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace
