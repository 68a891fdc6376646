/*
 * Checks the sound dialog: when OK is enabled, which file names it refuses, and what it hands over
 * when closed. Tests either work on a TSoundFrm directly, with a lambda standing in for the
 * open-file chooser, or run ShowSoundDialog through RunDialog with a script for the open dialog.
 * The handler receives the dialog itself as sender and reads the result from it, and a cancel must
 * leave the handler uncalled.
 */
#include "editor/dialogs/sound_dialog.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/single_line_edit.h"
#include "controls/spin_box.h"
#include "support/test_output.h"
#include "dialog_test_support.h"

#include <gtest/gtest.h>

using namespace lumora::editor;
using namespace lumora::editor::test;
namespace ui = lumora::ui;

TEST(SoundDialog, OkFollowsTheFileName)
{
    TSoundFrm d;
    EXPECT_FALSE(d.OkButton()->Enabled());
    Type(d, d.edFileName, QStringLiteral("a"));
    EXPECT_TRUE(d.OkButton()->Enabled());
    // The key goes to the form and has to reach the edit that Type has just filled. Emptying the
    // name by deleting must disable OK just as typing enabled it.
    d.HandleKeyDown(ui::vkBack, QChar(8), 0);
    EXPECT_TRUE(d.edFileName->Text().isEmpty());
    EXPECT_FALSE(d.OkButton()->Enabled());

    // Declared outside the lambda so that the filter can be checked once the click is over.
    QString filter;
    SetOpenFileChooser([&](ui::TForm*, const QString& f) {
        filter = f;
        return QStringLiteral("/sounds/hello.wav");
    });
    Click(d, d.cmdGet);
    EXPECT_EQ(QtFileFilter(filter), QStringLiteral("All supported sound files (*.wav *.mp3 *.ogg *.aif)"));
    EXPECT_EQ(d.edFileName->Text(), QStringLiteral("/sounds/hello.wav"));
    EXPECT_TRUE(d.OkButton()->Enabled());
    // A cancelled chooser leaves the name.
    SetOpenFileChooser([](ui::TForm*, const QString&) { return QString(); });
    Click(d, d.cmdGet);
    SetOpenFileChooser({});
    EXPECT_EQ(d.edFileName->Text(), QStringLiteral("/sounds/hello.wav"));
}

TEST(SoundDialog, ModifyingASoundFillsAndStoresEveryOption)
{
    TObjectInfo info;
    info.oiStyle = osSound;
    info.oiIDText = "bell.ogg";
    info.oiLink = true;
    info.oiFloated = false;
    info.oiLayout = 1;
    info.oiWrapText = false;
    info.oiMargins = TObjectMargins{1, 2, 3, 4};
    // The old data value is not carried over: 77 goes in and the record read from the dialog has
    // 0.
    info.oiData = 77;
    TObjectItem object(nullptr, info, QByteArray());
    TObjectInfo got;
    TObjectItem* ref = nullptr;
    const auto result = RunDialog<TSoundFrm>(
        [&] {
            return ShowSoundDialog(
                &object,
                [&](ui::TObject* sender) {
                    // The sender is the dialog, which makes the cast valid. Its state is copied
                    // out during the call and not through a kept pointer.
                    auto* d = static_cast<TSoundFrm*>(sender);
                    got = d->Info();
                    ref = d->RefObject();
                },
                true);
        },
        [](TSoundFrm& d) {
            // An existing sound: OK at once; not floating, so no layout options.
            EXPECT_TRUE(d.OkButton()->Enabled());
            EXPECT_TRUE(d.cbLink->IsChecked());
            EXPECT_FALSE(d.Layout.FloatingGroup->Visible());
            EXPECT_FALSE(d.Layout.Margins.Section->Visible());
            Click(d, d.Layout.Floating);
            EXPECT_TRUE(d.Layout.FloatingGroup->Visible());
            EXPECT_TRUE(d.Layout.AlignRight->IsPressed());
            // The group appears, but wrapping is still off in this record, so the margins stay
            // hidden until the wrap box is clicked.
            EXPECT_FALSE(d.Layout.Margins.Section->Visible());
            Click(d, d.Layout.WrapText);
            EXPECT_TRUE(d.Layout.Margins.Section->Visible());
            // The margins were filled from the record while their section was hidden; the third of
            // {1, 2, 3, 4} is the right one.
            EXPECT_EQ(d.Layout.Margins.Right->Value(), 3);
            lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("sound_dialog"));
            Click(d, d.Layout.AlignLeft);
            Click(d, d.cbLink);
            Type(d, d.edFileName, QStringLiteral("2"));
            Click(d, d.OkButton());
        });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(ref, &object);
    EXPECT_EQ(got.oiIDText, QByteArray("bell.ogg2"));
    EXPECT_FALSE(got.oiLink);
    EXPECT_TRUE(got.oiFloated);
    EXPECT_TRUE(got.oiWrapText);
    EXPECT_EQ(got.oiLayout, 0);
    EXPECT_EQ(got.oiData, 0);
    EXPECT_EQ(got.oiMargins.omBottom, 4);
}

// The limit is 128 characters. The third name has 8 + 120 + 4 = 132 and is refused, while the last
// one has exactly 128 and passes.
TEST(SoundDialog, NamesThatCannotBeStoredAsTheyStandAreRefused)
{
    // Each row: a file name and whether OK may store it.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("/am thanh/chào.wav"), true},     // Latin-1 letters are stored
        {QStringLiteral("/âm thanh/bài_học.mp3"), false}, // "ọ" is not: "?" would name another file
        {QStringLiteral("/sounds/") + QString(120, QLatin1Char('a')) + QStringLiteral(".wav"), false},
        {QString(128, QLatin1Char('b')), true},
    };
    for (const auto& [name, ok] : cases) {
        TSoundFrm d;
        SetOpenFileChooser([&](ui::TForm*, const QString&) { return name; });
        Click(d, d.cmdGet);
        SetOpenFileChooser({});
        // A refused name still appears in the edit as chosen. Only OK is withheld, and the message
        // is empty exactly when the name can be stored.
        EXPECT_EQ(d.edFileName->Text(), name);
        EXPECT_EQ(d.OkButton()->Enabled(), ok) << name.toStdString();
        EXPECT_EQ(d.lbMessage->Text().isEmpty(), ok) << name.toStdString();
        if (!ok)
            lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("sound_dialog_refused_name"));
    }
    // The curly quote lies outside Latin-1 but has a place in Windows-1252, so the storable set is
    // wider than Latin-1. "đ" is in neither.
    EXPECT_TRUE(IDTextFits(QStringLiteral("café ’quoted’")));
    EXPECT_FALSE(IDTextFits(QStringLiteral("đ")));
}

TEST(SoundDialog, LinkHiddenWithoutPermissionAndCancelCallsNothing)
{
    int calls = 0;
    EXPECT_EQ(RunDialog<TSoundFrm>([&] { return ShowSoundDialog(nullptr, [&](ui::TObject*) { ++calls; }, false); },
                                   [](TSoundFrm& d) {
                                       EXPECT_FALSE(d.cbLink->Visible());
                                       EXPECT_EQ(d.RefObject(), nullptr);
                                       // With a name typed OK would be available, so the cancel is
                                       // tested on a dialog that had something to store.
                                       Type(d, d.edFileName, QStringLiteral("x.wav"));
                                       Click(d, d.CancelButton());
                                   }),
              ui::mrCancel);
    EXPECT_EQ(calls, 0);
}
