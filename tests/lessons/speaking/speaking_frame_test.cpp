// The basic conversations module: its page switching over the shipped program data, the
// instructions page's two layouts, and the phrases page over small hand-built tables: the
// lesson a stored index opens, the drawing of the phrase lines, the paper's least height,
// the docked or floating list and the speaker buttons on the silent sink with a driven clock.

#include "lessons/speaking/instructions_page.h"
#include "lessons/speaking/phrases_page.h"
#include "lessons/speaking/speaking_frame.h"

#include "lessons/common/module_config.h"
#include "lessons/common/module_frame.h"
#include "lessons/common/sliding_list.h"

#include "base/canvas/dib_canvas.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "editor/document_view.h"
#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "services/sound_fixture.h"
#include "services/sound_player.h"
#include "support/test_output.h"

#include "base/core/path_alias.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace lumora;
using lumora::lessons::TLMSpeakingFrm;
using lumora::lessons::TLMSpeakInsFrm;
using lumora::lessons::TLMSpeakPhraseFrm;

QString textOf(editor::TDocumentView* doc)
{
    return doc->GetText(0, std::int64_t(doc->TextLength()));
}

void click(base::TDexButton* button)
{
    ASSERT_TRUE(button->Visible());
    ASSERT_TRUE(button->Enabled());
    button->OnClick(button);
}

TEST(SpeakingFrame, TheSideBarSwitchesPagesAndTheDialogueUnitsNumberMakesNothing)
{
    services::TLMDataObj dm;
    ui::TForm form;
    form.SetClientSize(1100, 700);
    auto* frame = new TLMSpeakingFrm(&form);
    frame->SetParent(&form);
    frame->SetAlign(ui::TAlignLayout::Client);
    EXPECT_EQ(frame->Title, QStringLiteral("Basic Conversations"));

    // It opens on the instructions, behind "Loading . . ." until the timer ticks.
    EXPECT_EQ(frame->Pages()->PendingIndex(), TLMSpeakingFrm::kInstructionsPage);
    EXPECT_TRUE(frame->panLoading->Visible());
    EXPECT_FALSE(frame->cmdInstructions->Enabled());
    EXPECT_TRUE(frame->cmdPhrases->Enabled());
    EXPECT_TRUE(frame->cmdServerDialogs->Enabled());
    EXPECT_FALSE(frame->cmdShowList->Visible());
    frame->WaitingTimer(frame->Waiting);
    EXPECT_FALSE(frame->panLoading->Visible());
    auto* instructions = dynamic_cast<TLMSpeakInsFrm*>(frame->CurrentChild());
    ASSERT_NE(instructions, nullptr);
    EXPECT_TRUE(textOf(instructions->docInstruction).startsWith(QStringLiteral("Phần Basic Conversations")));
    frame->aniAppear->Advance(5);
    EXPECT_TRUE(instructions->Enabled());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("speaking_frame_instructions"));

    // The phrases: the instructions go, the list is docked at this width, so the side bar's
    // list button stays hidden.
    const ui::TWeakRef<ui::TControl> old(instructions);
    click(frame->cmdPhrases);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
    EXPECT_EQ(frame->CurrentChild(), nullptr);
    EXPECT_TRUE(frame->cmdInstructions->Enabled());
    EXPECT_FALSE(frame->cmdPhrases->Enabled());
    frame->WaitingTimer(frame->Waiting);
    auto* phrases = dynamic_cast<TLMSpeakPhraseFrm*>(frame->CurrentChild());
    ASSERT_NE(phrases, nullptr);
    EXPECT_TRUE(phrases->List().Pinned());
    EXPECT_FALSE(frame->cmdShowList->Visible());
    EXPECT_GE(phrases->CurrentRow(), 0);
    frame->aniAppear->Advance(5);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("speaking_frame_phrases"));

    // Narrower, the phrases page floats its list and the side bar's button shows it.
    click(frame->cmdInstructions);
    frame->WaitingTimer(frame->Waiting);
    form.SetClientSize(900, 700);
    click(frame->cmdPhrases);
    frame->WaitingTimer(frame->Waiting);
    phrases = dynamic_cast<TLMSpeakPhraseFrm*>(frame->CurrentChild());
    ASSERT_NE(phrases, nullptr);
    EXPECT_FALSE(phrases->List().Pinned());
    EXPECT_TRUE(frame->cmdShowList->Visible());
    frame->aniAppear->Advance(5);
    click(frame->cmdShowList);
    phrases->List().aniList()->Advance(1);
    EXPECT_TRUE(phrases->List().OnScreen());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("speaking_frame_phrases_list_slid_in"));

    // The dialogue units' number makes no page; every page button can be pressed again.
    frame->cmdDialogUnitsClick(nullptr);
    EXPECT_FALSE(frame->cmdShowList->Visible());
    frame->WaitingTimer(frame->Waiting);
    EXPECT_EQ(frame->CurrentChild(), nullptr);
    EXPECT_FALSE(frame->panLoading->Visible());
    for (base::TDexButton* b : {frame->cmdInstructions, frame->cmdPhrases, frame->cmdServerDialogs})
        EXPECT_TRUE(b->Enabled());
}

TEST(SpeakingFrame, TheInstructionsStandSideBySideFrom721AndFormAnAccordionAt700)
{
    services::TLMDataObj dm;
    const struct {
        float width;
        bool both;
    } cases[] = {{700, false}, {721, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ui::TForm form;
        form.SetClientSize(c.width, 560);
        auto* page = new TLMSpeakInsFrm(&form);
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        page->Setup();
        EXPECT_EQ(page->DisplayBoth(), c.both);
        EXPECT_EQ(page->lbTips->Text(), QStringLiteral("~B5 Rules for Speaking Fluency"));
        EXPECT_EQ(page->lbTipsVi->Text(), QStringLiteral("(5 quy tắc để nói lưu loát)"));
        EXPECT_TRUE(textOf(page->docTips).contains(QStringLiteral("5. Nói mỗi ngày")));
        if (c.both) {
            EXPECT_EQ(page->layoutTips->BoundsRect(), QRectF((c.width - 20) / 2 + 20, 0, (c.width - 20) / 2, 560));
        } else {
            EXPECT_EQ(page->layoutInstruction->BoundsRect(), QRectF(0, 0, c.width, 560 - 72));
            EXPECT_EQ(page->layoutTips->Position().y(), 560 - 72);
        }
        // The headings' face is shown condensed in yellow, 14 high.
        const int heading = page->docInstruction->FontIDOfName(QStringLiteral("Arial Black"));
        ASSERT_GT(heading, 0);
        EXPECT_EQ(page->docInstruction->GetFontFormat(heading).FaceName(), QStringLiteral("MyriadProCond"));
        EXPECT_EQ(page->docInstruction->GetFontFormat(heading).ftColor, 0x00FFFFu);
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("speaking_instructions_%1").arg(int(c.width)));
    }
}

// ---------------------------------------------------------------- the phrases page

struct Row {
    const char* title;
    int level;
    QByteArray content;
};

// A program-data folder of its own: the interface pack copied, the lesson table and a sound
// table of `sounds` records (record n holds a short tone unless n is in `silent`).
class PhrasesPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString shipped = os::programDataFolder();
        QFile::copy(QDir(shipped).filePath(QStringLiteral("LMGUI.rsf")), temp.filePath(QStringLiteral("LMGUI.rsf")));
        dm = std::make_unique<services::TLMDataObj>();
        dm->AppAlias->SetPath(temp.path());
        makeSounds(2);
        makeLessons({{"Meeting people", 0, {}},
                     {"Greetings", 1,
                      QByteArray("#3#@2@~BHello!~B\\nXin ch&#224#o!\r\n|A note across the paper\r\n\r\n"
                                 "@99@Out of range\r\n#x#text stays text\r\n@0@Zero")},
                     {"Getting around", 0, {}},
                     {"Short", 2, QByteArray("@1@Hi\0", 6)},
                     {"Last heading", 0, {}}});
        form.SetClientSize(1100, 700);
    }
    void TearDown() override
    {
        delete page;
        dm.reset();
    }

    void makeSounds(int count)
    {
        auto st = std::make_unique<database::TODFStructure>();
        st->Add(database::ftMemo, QStringLiteral("Sound"), 10);
        st->UpdatePosition();
        database::TODFFile t(temp.filePath(QStringLiteral("Phrases.oda")), std::move(st));
        ASSERT_EQ(t.odfState, 0);
        std::vector<std::int16_t> samples;
        services::testing::tone(samples, 22050, 0.5, 8000);
        const QByteArray wav = services::testing::makeWav(22050, 1, samples);
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(t.AppendBlank());
            ASSERT_EQ(t.SaveToMemo(QStringLiteral("Sound"), wav, database::mkData), 0);
        }
        ASSERT_TRUE(t.Flush());
    }
    void makeLessons(const std::vector<Row>& rows)
    {
        auto st = std::make_unique<database::TODFStructure>();
        st->Add(database::ftString, QStringLiteral("Title"), 60);
        st->Add(database::ftByte, QStringLiteral("Level"), 1);
        st->Add(database::ftMemo, QStringLiteral("Content"), 10);
        st->UpdatePosition();
        database::TODFFile t(temp.filePath(QString::fromLatin1(lessons::kPhraseContentTable)), std::move(st));
        ASSERT_EQ(t.odfState, 0);
        for (const Row& r : rows) {
            ASSERT_TRUE(t.AppendBlank());
            t.SetStringValue(QStringLiteral("Title"), QString::fromUtf8(r.title));
            t.setFb(QStringLiteral("Level"), std::uint8_t(r.level));
            if (!r.content.isEmpty()) {
                ASSERT_EQ(t.SaveToMemo(QStringLiteral("Content"), r.content, database::mkText), 0);
            }
        }
        ASSERT_TRUE(t.Flush());
    }
    TLMSpeakPhraseFrm* open(int stored)
    {
        delete page;
        lessons::WriteModuleInt(QString::fromLatin1(lessons::kKeySpeakPhraseIndex), stored);
        page = new TLMSpeakPhraseFrm(&form);
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        page->PumpEvents = nullptr;
        page->Setup();
        return page;
    }
    // Whether the lesson's drawing has ink between two x and two y (units).
    bool inked(float x1, float x2, float y1, float y2) const
    {
        const QImage* image = page->DibCanvas().Bitmap();
        for (int y = int(y1 * 2); y < int(y2 * 2) && y < image->height(); ++y)
            for (int x = int(x1 * 2); x < int(x2 * 2) && x < image->width(); ++x)
                if (qAlpha(image->pixel(x, y)) > 60)
                    return true;
        return false;
    }

    QTemporaryDir temp;
    std::unique_ptr<services::TLMDataObj> dm;
    ui::TForm form;
    TLMSpeakPhraseFrm* page = nullptr;
};

TEST_F(PhrasesPage, AStoredIndexOnAHeadingOrOutsideTheListOpensALesson)
{
    // Rows: 0 heading, 1 "Greetings", 2 heading, 3 "Short", 4 heading.
    const struct {
        int stored;
        int row;
    } cases[] = {{1, 1}, {3, 3}, {0, 1}, {2, 3}, {4, 1}, {-5, 1}, {1000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        open(c.stored);
        EXPECT_EQ(page->CurrentRow(), c.row);
        EXPECT_EQ(page->lstLessons->ItemIndex(), c.row);
        EXPECT_EQ(lessons::ReadModuleInt(QString::fromLatin1(lessons::kKeySpeakPhraseIndex), -1), c.row);
        EXPECT_FALSE(page->EntryHeights().empty());
    }
    // The list: headings in upper case, disabled and unnumbered; lessons with their numbers.
    const controls::TQRTListItem* heading = page->lstLessons->GetListItem(2);
    EXPECT_EQ(heading->Content, QStringLiteral("  GETTING AROUND"));
    EXPECT_FALSE(heading->Enabled);
    EXPECT_EQ(heading->Number, 0);
    EXPECT_EQ(page->lstLessons->GetListItem(3)->Number, 2);
    EXPECT_TRUE(page->lstLessons->GetListItem(3)->Enabled);
}

TEST_F(PhrasesPage, ALessonIsDrawnLineByLineWithItsSpeakerButtons)
{
    open(1);
    EXPECT_EQ(page->lbLessonTitle->Text(), QStringLiteral("GREETINGS"));
    // Six entries: the numbered phrase on two lines, the note, the gap (16), three more.
    const std::vector<float>& h = page->EntryHeights();
    ASSERT_EQ(h.size(), 6u);
    EXPECT_EQ(h[2], 16);
    EXPECT_EQ(h[3], 48 + 6);
    EXPECT_GT(h[0], h[3]);
    // A button for every "@n@" line, in order, at x 42 of the drawing, 2 below its entry.
    const std::vector<base::TDexButton*>& buttons = page->Buttons();
    ASSERT_EQ(buttons.size(), 3u);
    const QPointF at = page->ContentOnPaperPos();
    EXPECT_EQ(buttons[0]->Tag, 2);
    EXPECT_EQ(buttons[1]->Tag, 99);
    EXPECT_EQ(buttons[2]->Tag, 0);
    EXPECT_EQ(buttons[0]->BoundsRect(), QRectF(at.x() + 42, at.y() + 2, 44, 44));
    EXPECT_EQ(buttons[1]->Position().y(), at.y() + h[0] + h[1] + h[2] + 2);
    EXPECT_EQ(buttons[0]->Parent(), page->panPaper);
    // The number 3 right of x 36 with its rule across the canvas; text from 95, a "|" line
    // from 5; "#x#" is no label, so nothing is drawn left of its text.
    EXPECT_TRUE(inked(0, 36, 0, h[0]));
    EXPECT_TRUE(inked(400, 540, 0, 1.5f));
    EXPECT_FALSE(inked(40, 94, 4, h[0]));
    EXPECT_TRUE(inked(5, 60, h[0], h[0] + h[1]));
    const float fifth = h[0] + h[1] + h[2] + h[3];
    EXPECT_FALSE(inked(0, 94, fifth + 1, fifth + h[4]));
    EXPECT_TRUE(inked(95, 200, fifth, fifth + h[4]));
    // The paper holds the drawing below the title, and is never less than 624 high.
    float sum = 0;
    for (float v : h)
        sum += v;
    EXPECT_NEAR(page->DibCanvas().Height(), sum + 8, 0.5);
    EXPECT_GE(page->panPaper->Height(), 624);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("speaking_phrases_hand_lesson"));

    // Another lesson frees the buttons; a short one still gets the paper 624 high.
    page->lstLessons->SetItemIndex(3);
    EXPECT_EQ(page->CurrentRow(), 3);
    ASSERT_EQ(page->Buttons().size(), 1u);
    EXPECT_EQ(page->panPaper->Height(), 624);
    EXPECT_EQ(page->panPaper->Position().x(), (page->sbContent->Width() - 624) / 2);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("speaking_phrases_short_lesson"));
}

TEST_F(PhrasesPage, ASpeakerPlaysItsSoundRecordAndNumbersOutsideTheTablePlayNothing)
{
    open(1);
    const std::vector<base::TDexButton*> buttons = page->Buttons();
    ASSERT_EQ(buttons.size(), 3u);
    // Sounds 99 and 0 are no records of the two-record sound table.
    for (base::TDexButton* b : {buttons[1], buttons[2]}) {
        SCOPED_TRACE(b->Tag);
        click(b);
        EXPECT_FALSE(page->Player->Playing());
        for (base::TDexButton* other : buttons)
            EXPECT_TRUE(other->Enabled());
    }
    click(buttons[0]);
    ASSERT_TRUE(page->Player->Playing());
    EXPECT_EQ(page->Player->TextID, QStringLiteral("Speaking"));
    for (base::TDexButton* b : buttons)
        EXPECT_FALSE(b->Enabled());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("speaking_phrases_playing"));
    // Half a second of sound: the end gives the buttons back.
    for (int i = 0; i < 10 && page->Player->Playing(); ++i) {
        audio::AdvanceClock(100);
        page->Player->PlayTimerTick();
    }
    EXPECT_FALSE(page->Player->Playing());
    for (base::TDexButton* b : buttons)
        EXPECT_TRUE(b->Enabled());
}

TEST_F(PhrasesPage, TheListDocksFrom995AndTheModulesButtonFollowsOnlyTheFirstState)
{
    const struct {
        float width;
        bool docked;
    } cases[] = {{994, false}, {995, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        form.SetClientSize(c.width, 700);
        base::TDexButton moduleButton;
        open(1);
        page->SetShowListButton(&moduleButton);
        EXPECT_EQ(page->List().Pinned(), c.docked);
        EXPECT_EQ(page->cmdList->Visible(), !c.docked);
        EXPECT_EQ(moduleButton.Visible(), !c.docked);
        EXPECT_EQ(page->sbContent->Position().x(), c.docked ? 350 : 0);
        EXPECT_EQ(page->panList->Visible(), c.docked);
        // The other width changes the page's own button only.
        form.SetClientSize(c.docked ? 994 : 995, 700);
        EXPECT_EQ(page->cmdList->Visible(), c.docked);
        EXPECT_EQ(moduleButton.Visible(), !c.docked);
        form.SetClientSize(c.width, 700);
        if (!c.docked) {
            // The module's button slides the list in; a press in the scroll area slides it away.
            moduleButton.OnClick(&moduleButton);
            page->List().aniList()->Advance(1);
            EXPECT_TRUE(page->List().OnScreen());
            lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("speaking_phrases_floating_list"));
            page->sbContent->OnMouseDown(page->sbContent, ui::TMouseButton::Left, 0, 10, 10);
            page->List().aniList()->Advance(1);
            EXPECT_FALSE(page->List().OnScreen());
        } else {
            lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("speaking_phrases_docked_list"));
        }
        // The page leaves the module's button without its handler.
        delete page;
        page = nullptr;
        EXPECT_FALSE(moduleButton.OnClick);
    }
}

TEST_F(PhrasesPage, APageFreedWhilePendingEventsRunLoadsNothing)
{
    open(1);
    page->PumpEvents = [this] {
        TLMSpeakPhraseFrm* freed = page;
        page = nullptr;
        delete freed;
    };
    page->lstLessons->SetItemIndex(3);
    EXPECT_EQ(page, nullptr);
}

TEST_F(PhrasesPage, WithoutTheLessonTableTheListStaysEmpty)
{
    QFile::remove(temp.filePath(QString::fromLatin1(lessons::kPhraseContentTable)));
    open(1);
    EXPECT_EQ(page->lstLessons->Count(), 0);
    EXPECT_EQ(page->CurrentRow(), -1);
    EXPECT_TRUE(page->Buttons().empty());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("speaking_phrases_no_table"));
}

TEST(ShippedPhrases, EveryLessonDrawsAndItsSoundsAreRecordsOfThePhraseTable)
{
    services::TLMDataObj dm;
    ui::TForm form;
    form.SetClientSize(1100, 760);
    auto* page = new TLMSpeakPhraseFrm(&form);
    page->SetParent(&form);
    page->SetAlign(ui::TAlignLayout::Client);
    page->PumpEvents = nullptr;
    page->Setup();
    ASSERT_GE(page->lstLessons->Count(), 6);
    int lessons = 0;
    for (int i = 0; i < page->lstLessons->Count(); ++i) {
        if (!page->lstLessons->GetListItem(i)->Enabled)
            continue;
        SCOPED_TRACE(i);
        ++lessons;
        page->LoadLesson(i);
        EXPECT_EQ(page->CurrentRow(), i);
        EXPECT_GE(page->Buttons().size(), 5u);
        for (base::TDexButton* b : page->Buttons())
            EXPECT_NE(TLMSpeakPhraseFrm::SoundRecord(int(b->Tag)), 0u) << b->Tag;
        // The drawing fits the canvas's largest surface.
        EXPECT_LT(page->DibCanvas().Height(), 2048);
        if (lessons != 1)
            continue;
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("speaking_phrases_shipped_first"));
        // The first lesson is taller than the scroll area: it moves as far as its foot, and
        // back to its top, no further.
        const float over = page->panPaper->Height() - page->sbContent->Height();
        ASSERT_GT(over, 0);
        EXPECT_EQ(page->panPaper->Position().y(), 0);
        page->ScrollBy(100);
        EXPECT_EQ(page->panPaper->Position().y(), std::max(-100.0f, -over));
        page->ScrollBy(100000);
        EXPECT_EQ(page->panPaper->Position().y(), -over);
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("speaking_phrases_shipped_first_foot"));
        page->sbContent->OnMouseDown(page->sbContent, ui::TMouseButton::Left, 0, 100, 100);
        page->sbContent->OnMouseMove(page->sbContent, 0, 100, 100 + 2 * over);
        page->sbContent->OnMouseUp(page->sbContent, ui::TMouseButton::Left, 0, 100, 100 + 2 * over);
        EXPECT_EQ(page->panPaper->Position().y(), 0);
    }
    EXPECT_GE(lessons, 4);
    delete page;
}

} // namespace
