/*
 * Drives the caption dialog with mouse, key and input method events, then checks the object info
 * and caption attributes it gives back. Two tests run it modally through RunDialog: the first
 * lambda shows the dialog and copies its results in the callback, the second works on the live
 * dialog and ends with a click on OK. The other tests build a TCaptionFrm directly, feed it
 * through SetAttributes or typing, and read its attributes, family list or preview image without a
 * modal loop.
 */
#include "editor/dialogs/caption_dialog.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/colour_combo_box.h"
#include "controls/df_checkbox.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "controls/spin_box.h"
#include "platform/core/folders.h"
#include "support/test_output.h"
#include "dialog_test_support.h"

#include <gtest/gtest.h>

using namespace lumora::editor;
using namespace lumora::editor::test;
namespace ui = lumora::ui;

namespace {

// A caption whose values all differ from those a new caption gets (margins 2, layout 0, height 36,
// no attributes, transparent), so a test can tell loaded values from defaults. The four margins
// differ from each other too, which exposes a mixed-up side.
TObjectItem captionObject(char16_t ch)
{
    TObjectInfo info = NewCaptionObjectInfo();
    info.oiMargins = TObjectMargins{3, 4, 5, 6};
    info.oiLayout = 1;
    TCaptionInfo caption;
    caption.ciText = ch;
    caption.ciFormat.ftHeight = 48;
    caption.ciFormat.ftAttr = kAttrItalic;
    // Colours keep red in the lowest byte: 0x0000C0 is a dark red and 0x00FFFF below is yellow.
    caption.ciFormat.ftColor = 0x0000C0;
    caption.ciBackground = 0x00FFFF;
    caption.ciTransparent = 0;
    // The caption part travels as bytes; FromBytes on KindData turns it back into a TCaptionInfo.
    return TObjectItem(nullptr, info, caption.ToBytes());
}

} // namespace

TEST(CaptionDialog, ANewCaptionStartsWithItsDefaults)
{
    TObjectInfo info;
    TCaptionInfo caption;
    RunDialog<TCaptionFrm>(
        [&] {
            // The results are copied out while the callback holds the dialog, because the checks
            // run after the show call has returned. The cast relies on the sender being the dialog
            // itself.
            return ShowCaptionDialog(nullptr, [&](ui::TObject* sender) {
                auto* d = static_cast<TCaptionFrm*>(sender);
                info = d->ObjectInfo();
                caption = d->Attributes();
            });
        },
        [](TCaptionFrm& d) {
            EXPECT_EQ(d.edText->Text(), QStringLiteral("A"));
            EXPECT_EQ(d.edSize->Value(), 36);
            EXPECT_TRUE(d.cbTransparent->IsChecked());
            EXPECT_EQ(d.Margins.Left->Value(), 2);
            lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("caption_dialog_new"));
            // OK closes the dialog; without this click the modal show call would not return.
            Click(d, d.OkButton());
        });
    EXPECT_EQ(info.oiStyle, osCaption);
    EXPECT_EQ(info.oiSize, 91u);
    EXPECT_TRUE(info.oiFloated);
    EXPECT_TRUE(info.oiWrapText);
    EXPECT_EQ(info.oiLayout, 0);
    EXPECT_EQ(info.oiMargins.omBottom, 2);
    EXPECT_EQ(caption.ciText, u'A');
    EXPECT_EQ(caption.ciFormat.FaceName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(caption.ciFormat.ftHeight, 36);
    EXPECT_EQ(caption.ciFormat.ftAttr, 0);
    EXPECT_EQ(caption.ciFormat.ftShadColor, 0x808080u);
    EXPECT_EQ(caption.ciFormat.ftScale, 100);
    EXPECT_EQ(caption.ciBackground, 0xFFFFFFu);
    EXPECT_EQ(caption.ciTransparent, 1);
}

TEST(CaptionDialog, TheCharacterIsReplacedNeverEmptiedNorHalved)
{
    TCaptionFrm d;
    TObjectItem object = captionObject(u'Q');
    d.SetAttributes(TCaptionInfo::FromBytes(object.KindData));
    EXPECT_EQ(d.edText->Text(), QStringLiteral("Q"));
    // Type puts the caret at the end of the text, so an ordinary edit would now read "Qz". Here
    // the new character takes the place of the old one.
    Type(d, d.edText, QStringLiteral("z"));
    EXPECT_EQ(d.edText->Text(), QStringLiteral("z"));
    EXPECT_EQ(d.Attributes().ciText, u'z');
    // The first Backspace removes the z and the second meets an empty box. The box may stay empty,
    // but the attributes keep the last character.
    d.HandleKeyDown(ui::vkBack, QChar(8), 0);
    d.HandleKeyDown(ui::vkBack, QChar(8), 0);
    EXPECT_TRUE(d.edText->Text().isEmpty());
    EXPECT_EQ(d.Attributes().ciText, u'z');
    // Vietnamese letters are one unit and are taken; a character beyond the BMP is not.
    Type(d, d.edText, QStringLiteral("ự"));
    EXPECT_EQ(d.Attributes().ciText, u'ự');
    // U+1F600 needs two UTF-16 units while ciText holds one, so taking it would store half a
    // character. The box goes back to the previous letter.
    d.edText->SetText(QString::fromUtf16(u"\U0001F600"));
    EXPECT_EQ(d.Attributes().ciText, u'ự');
    EXPECT_EQ(d.edText->Text(), QStringLiteral("ự"));
    // Committed text arrives as a whole string instead of key presses, so the same refusal is
    // checked on this path as well.
    ui::TInputMethodEvent commit;
    commit.Commit = QString::fromUtf16(u"\U0001F602");
    d.HandleInputMethod(commit);
    EXPECT_EQ(d.Attributes().ciText, u'ự');
    EXPECT_EQ(d.edText->Text(), QStringLiteral("ự"));
    // A letter committed by an input method replaces the character too.
    commit.Commit = QStringLiteral("ơ");
    d.HandleInputMethod(commit);
    EXPECT_EQ(d.Attributes().ciText, u'ơ');
    EXPECT_EQ(d.edText->Text(), QStringLiteral("ơ"));
}

TEST(CaptionDialog, ModifyingStoresEveryControl)
{
    TObjectItem object = captionObject(u'Q');
    TObjectInfo info;
    TCaptionInfo caption;
    TObjectItem* ref = nullptr;
    RunDialog<TCaptionFrm>(
        [&] {
            return ShowCaptionDialog(&object, [&](ui::TObject* sender) {
                auto* d = static_cast<TCaptionFrm*>(sender);
                info = d->ObjectInfo();
                caption = d->Attributes();
                ref = d->RefObject();
            });
        },
        [](TCaptionFrm& d) {
            EXPECT_EQ(d.edSize->Value(), 48);
            EXPECT_TRUE(d.cbItalic->IsChecked());
            EXPECT_FALSE(d.cbBold->IsChecked());
            EXPECT_FALSE(d.cbTransparent->IsChecked());
            EXPECT_EQ(d.Margins.Bottom->Value(), 6);
            lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("caption_dialog_modify"));
            // The object starts italic and not bold, so these two clicks swap the flags and ftAttr
            // must end as kAttrBold alone.
            Click(d, d.cbBold);
            Click(d, d.cbItalic);
            // One step up: 48 becomes 49.
            Click(d, d.edSize->PlusButton());
            SetBoxColor(d.cbTextColor, 0x123456);
            SetBoxColor(d.cbBackground, 0x654321);
            Click(d, d.cbTransparent);
            d.Margins.Left->SetValue(7.5);
            Click(d, d.OkButton());
        });
    EXPECT_EQ(ref, &object);
    EXPECT_EQ(info.oiMargins.omLeft, 7.5);
    // The top margin and the layout were not touched, so they must come back as the object had
    // them.
    EXPECT_EQ(info.oiMargins.omTop, 4);
    EXPECT_EQ(info.oiLayout, 1);
    EXPECT_EQ(caption.ciText, u'Q');
    EXPECT_EQ(caption.ciFormat.ftHeight, 49);
    EXPECT_EQ(caption.ciFormat.ftAttr, kAttrBold);
    EXPECT_EQ(caption.ciFormat.ftColor, 0x123456u);
    EXPECT_EQ(caption.ciBackground, 0x654321u);
    EXPECT_EQ(caption.ciTransparent, 1);
}

TEST(CaptionDialog, SearchSelectsTheFirstFamilyBeginningWithTheText)
{
    TCaptionFrm d;
    // The search below takes its text from the last family, so the list must not be empty.
    ASSERT_GT(d.lsFamily->Count(), 0);
    // The list is sorted; the search ignores case.
    for (int i = 1; i < d.lsFamily->Count(); ++i)
        EXPECT_LE(d.lsFamily->GetItem(i - 1).compare(d.lsFamily->GetItem(i), Qt::CaseInsensitive), 0);
    const QString family = d.lsFamily->GetItem(d.lsFamily->Count() - 1);
    int first = 0;
    // Several families may share the first three letters, so the expected index is the earliest
    // match. The loop ends at the last family at the latest, since that one gave the prefix.
    while (!d.lsFamily->GetItem(first).startsWith(family.left(3), Qt::CaseInsensitive))
        ++first;
    Type(d, d.edSearch, family.left(3).toLower());
    EXPECT_EQ(d.lsFamily->ItemIndex(), first);
    // The format holds at most 50 characters of a family name, so a longer name is compared by its
    // beginning.
    EXPECT_EQ(d.Attributes().ciFormat.FaceName(), d.lsFamily->GetItem(first).left(50));
    // Text no family begins with keeps the selection.
    Type(d, d.edSearch, QStringLiteral("\u0111\u0111\u0111"));
    EXPECT_EQ(d.lsFamily->ItemIndex(), first);
}

TEST(CaptionDialog, PreviewShowsTheCheckersOnlyWhenTransparent)
{
    TCaptionFrm d;
    TCaptionInfo caption;
    // A space leaves no ink, so the sampled pixels show just the background.
    caption.ciText = u' ';
    caption.ciBackground = 0x0000FF; // red
    caption.ciTransparent = 1;
    d.SetAttributes(caption);
    const QImage& face = d.PreviewImage();
    // Two neighbouring squares of the checkers differ.
    EXPECT_NE(face.pixel(2, 2), face.pixel(10, 2));
    caption.ciTransparent = 0;
    d.SetAttributes(caption);
    EXPECT_EQ(d.PreviewImage().pixel(2, 2), qRgb(0xFF, 0, 0));
    EXPECT_EQ(d.PreviewImage().pixel(10, 2), qRgb(0xFF, 0, 0));
    // The glyph is drawn in the centre, in the text colour.
    caption.ciText = u'M';
    caption.ciFormat.ftHeight = 72;
    d.SetAttributes(caption);
    const QImage& m = d.PreviewImage();
    // Counts pure black pixels. The background is solid red here, so black can come only from the
    // glyph; blended edge pixels are not counted.
    int ink = 0;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            ink += m.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(ink, 100);
    // 72 points at 96 pixels per inch: 72 * 96 / 72 = 96 pixels.
    EXPECT_EQ(CaptionPreviewFont(caption.ciFormat).pixelSize(), 96);
}
