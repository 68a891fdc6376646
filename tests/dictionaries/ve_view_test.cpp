// The Vietnamese-English view over small tables made here: typing and Enter (synthetic key
// events), the results of the full-text search as they arrive, a second search over the first,
// the query length rule, the view freed during a search, the lists' height, the field each
// table version shows; the view rendered into the test-output folder.
#include "dictionaries/lookup_views/ve_view.h"

#include "base/imagelist/controls/dex_button.h"
#include "database/odf_file.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "support/test_output.h"
#include "view_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace lumora::dictionaries {
namespace {

using namespace lumora::database;

// VEDic.oda laid out as the dictionary tool writes it: Word (UTF-16), Meanings, Content
// (tagged text, UTF-8), records in VESortKey order, the version in the high 16 bits.
void MakeVeTable(const QString& folder, QStringList words, int version)
{
    // The records are appended in list order, so the words are sorted first and callers may pass
    // them in any order. The list is a by-value copy, so kWords keeps its own order. Tests
    // therefore read a word's position from the frame, not from kWords.
    std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) { return VESortKey(a) < VESortKey(b); });
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftWideString, QStringLiteral("Word"), 61);
    s->Add(ftMemo, QStringLiteral("Meanings"), 10);
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    s->UpdatePosition();
    const QString odf = folder + QStringLiteral("/VEDic.odf");
    {
        TODFFile t(odf, std::move(s));
        // A failed ASSERT leaves only this helper, which has to return void for the macro to
        // compile; the calling test itself goes on.
        ASSERT_EQ(t.odfState, 0);
        // The cast makes the shift unsigned: version 2 is stored as 0x20000, and DicVersion() is
        // expected to give 2 again.
        t.SetVersion(std::uint32_t(version) << 16);
        for (const QString& w : words) {
            ASSERT_TRUE(t.AppendBlank());
            t.setFu(QStringLiteral("Word"), w);
            // For "nhà" the memo holds "<f1>nhà<p0:0><f0>English of nhà". "Meanings" is left
            // unfilled in every record, which the version 1 test depends on.
            ASSERT_EQ(t.SaveToMemo(QStringLiteral("Content"), (QStringLiteral("<f1>") + w + QStringLiteral("<p0:0><f0>English of ") + w).toUtf8(), mkUtf8), 0);
        }
        ASSERT_TRUE(t.Flush());
        ASSERT_TRUE(t.CreateArchive(folder + QStringLiteral("/VEDic.oda")));
    }
}

// Three of the nine words hold the syllable "nhà" as typed: alone, first and last. "xe đạp" is the
// one word with "xe" and the one beginning with "x", so tests can expect exactly it.
const QStringList kWords = {QStringLiteral("cửa"),     QStringLiteral("cửa sổ"),   QStringLiteral("nhà"),
                            QStringLiteral("nhà cửa"), QStringLiteral("nhàn"),     QStringLiteral("Nhà Trắng"),
                            QStringLiteral("ngôi nhà"), QStringLiteral("nha khoa"), QStringLiteral("xe đạp")};

using test::SpinUntil;

class VEView : public ::testing::Test {
protected:
    // The table has to be on disk before the frame is constructed, because the word list is
    // already filled when the constructor returns. A second call in the same test writes the same
    // file names again.
    TLMVEDicFrm* Place(int version = 2, const QStringList& words = kWords)
    {
        MakeVeTable(dir.path(), words, version);
        form.SetClientSize(640, 560);
        auto* frame = new TLMVEDicFrm(&form, dir.path());
        frame->SetParent(&form);
        frame->SetAlign(ui::TAlignLayout::Client);
        return frame;
    }
    // Types the text into the edit and presses Enter, as the keyboard does.
    void TypeAndEnter(TLMVEDicFrm* frame, const QString& text)
    {
        // Key presses add to what the edit already holds, so it is emptied first; otherwise a
        // second search would type "nhà" after "cửa" and look for "cửanhà".
        frame->Edit()->SetText(QString());
        test::TypeAndEnter(form, frame->Edit(), text);
    }
    // Reads the rows that have arrived so far. The list is complete only once Finding() is false,
    // so tests that compare it in full wait for that first.
    static QStringList Results(TLMVEDicFrm* frame)
    {
        QStringList out;
        for (int i = 0; i < frame->FindList()->Count(); ++i) out << frame->FindList()->GetItem(i);
        return out;
    }
    // Members are destroyed in reverse order, so the form goes before the folder that holds the
    // table its view was opened on.
    QTemporaryDir dir;
    ui::TForm form;
};

TEST_F(VEView, TypedWordShowsItsEntryAndTheWholeWordMatches)
{
    TLMVEDicFrm* frame = Place();
    ASSERT_EQ(frame->WordList()->Count(), kWords.size());
    EXPECT_EQ(frame->DicVersion(), 2);
    EXPECT_EQ(frame->WordList()->ItemIndex(), 0); // no stored position: the first word
    EXPECT_FALSE(frame->SearchPanel()->Visible());

    // One Enter does two jobs: the list and the entry move to the word at once, while the
    // full-text search starts and fills the results panel later. That is why the entry is checked
    // before the wait and the results after it.
    TypeAndEnter(frame, QStringLiteral("nhà"));
    EXPECT_EQ(frame->Edit()->Text(), QStringLiteral("nhà"));
    EXPECT_EQ(frame->WordList()->GetItem(frame->WordList()->ItemIndex()), QStringLiteral("nhà"));
    EXPECT_EQ(frame->WordLabel()->Text(), QStringLiteral("~Bnhà"));
    EXPECT_TRUE(frame->Document()->FormatText().contains(QStringLiteral("English of nhà")));
    EXPECT_TRUE(frame->SearchPanel()->Visible());
    EXPECT_EQ(frame->FindLabel()->Text(), QStringLiteral("~BWords contain \"nhà\":"));
    ASSERT_TRUE(SpinUntil([&] { return !frame->Finding(); }));
    // Not "nhàn" (part of a syllable), "Nhà Trắng" (case) nor "nha khoa" (tone mark).
    EXPECT_EQ(Results(frame), (QStringList{QStringLiteral("ngôi nhà"), QStringLiteral("nhà"), QStringLiteral("nhà cửa")}));

    frame->FindList()->SetItemIndex(0);
    // The handler is called directly, so the row has to be selected beforehand. Row 0 is "ngôi
    // nhà", the first of the three results in table order.
    frame->ResultClick(0);
    EXPECT_EQ(frame->WordLabel()->Text(), QStringLiteral("~Bngôi nhà"));
    EXPECT_EQ(frame->WordList()->GetItem(frame->WordList()->ItemIndex()), QStringLiteral("ngôi nhà"));
    EXPECT_TRUE(frame->SearchPanel()->Visible()); // the results stay while one is chosen
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("ve_view_search"));
}

TEST_F(VEView, SecondGoShowsOnlyTheSecondResults)
{
    QStringList words = kWords;
    // Multiples of 3 end in "nhà", the others in "cửa": "từ 0 nhà", "từ 1 cửa", "từ 2 cửa". That
    // gives 1000 and 2000 extra matches, and apart from "nhà cửa" no word answers both searches,
    // so a leftover from the first one would show.
    for (int i = 0; i < 3000; ++i) words << QStringLiteral("từ %1 %2").arg(i).arg(i % 3 ? QStringLiteral("cửa") : QStringLiteral("nhà"));
    TLMVEDicFrm* frame = Place(2, words);
    TypeAndEnter(frame, QStringLiteral("cửa"));
    // One pass of the event loop gives the first search a chance to hand over results before the
    // second replaces it.
    QCoreApplication::processEvents();
    TypeAndEnter(frame, QStringLiteral("nhà"));
    ASSERT_TRUE(SpinUntil([&] { return !frame->Finding(); }));
    const QStringList got = Results(frame);
    QStringList expected;
    QString q;
    MakeVEQuery(QStringLiteral("nhà"), q);
    // The expected list comes from the same matcher run over the frame's own words in their order.
    // Comparing whole lists therefore catches a missing, doubled or misplaced result as well as a
    // foreign one.
    for (const QString& w : frame->Words().Words())
        if (VEMatches(w, q)) expected << w;
    EXPECT_EQ(got, expected);
    EXPECT_EQ(frame->FindLabel()->Text(), QStringLiteral("~BWords contain \"nhà\":"));
}

TEST_F(VEView, GoButtonLooksUpOnceTheTextIsNotBlank)
{
    TLMVEDicFrm* frame = Place();
    // Painting lays the form out; the button's position, needed for the pointer events below,
    // depends on it.
    form.PaintToImage();
    base::TDexButton* go = frame->GoButton();
    EXPECT_FALSE(go->Enabled());
    // The order of the cases matters: the loop ends with "xe" in the edit and the button enabled,
    // which is the state the click below needs.
    for (const auto& [text, enabled] : {std::pair{QStringLiteral("   "), false}, std::pair{QStringLiteral("xe"), true}}) {
        frame->Edit()->SetText(text);
        frame->EditChanged(); // the typing pause
        EXPECT_EQ(go->Enabled(), enabled) << text.toStdString();
    }
    const QPointF at = go->LocalToAbsolute(QPointF(go->Width() / 2, go->Height() / 2));
    form.HandleMouseMove(0, at);
    // Shows the hint straight away in place of waiting for the pointer to rest.
    form.ShowPendingHint();
    EXPECT_EQ(form.ShownHint(), QStringLiteral("Tra từ"));
    form.HandleMouseDown(ui::TMouseButton::Left, {}, at);
    form.HandleMouseUp(ui::TMouseButton::Left, {}, at);
    EXPECT_TRUE(frame->SearchPanel()->Visible());
    ASSERT_TRUE(SpinUntil([&] { return !frame->Finding(); }));
    EXPECT_EQ(Results(frame), QStringList{QStringLiteral("xe đạp")});
}

TEST_F(VEView, QueriesOfTheWrongLengthStartNoSearch)
{
    TLMVEDicFrm* frame = Place();
    // One character is too short and 26 are too many. Three blanks are refused although a
    // three-character query is not too short, so the blanks do not count towards the length.
    for (const QString& typed : {QStringLiteral("x"), QString(26, QLatin1Char('a')), QStringLiteral("   ")}) {
        frame->StartFind(typed);
        EXPECT_FALSE(frame->SearchPanel()->Visible()) << typed.toStdString();
        EXPECT_FALSE(frame->Finding());
    }
    frame->StartFind(QStringLiteral(" xe"));
    // The leading blank is dropped, which leaves "xe": two characters are enough to start a
    // search.
    EXPECT_TRUE(frame->SearchPanel()->Visible());
    ASSERT_TRUE(SpinUntil([&] { return !frame->Finding(); }));
    EXPECT_EQ(Results(frame), QStringList{QStringLiteral("xe đạp")});
}

TEST_F(VEView, FreedWhileSearchingLeavesNothingRunning)
{
    QStringList words;
    // Every word matches, so the search has as many results as possible still to hand over when
    // the view is freed.
    for (int i = 0; i < 4000; ++i) words << QStringLiteral("từ %1 nhà").arg(i);
    for (int round = 0; round < 3; ++round) {
        TLMVEDicFrm* frame = Place(2, words);
        TypeAndEnter(frame, QStringLiteral("nhà"));
        // Round 0 frees the view before any queued call has run; rounds 1 and 2 free it after one
        // pass of the event loop, when results may already be arriving.
        if (round) QCoreApplication::processEvents();
        delete frame; // ASan reports a hand-over reaching the freed view
        QCoreApplication::processEvents();
    }
    QElapsedTimer t;
    // Events go on running for 200 ms after the last view is gone, so that a late hand-over would
    // still happen inside this test.
    t.start();
    while (t.elapsed() < 200) QCoreApplication::processEvents();
    // There is no value to compare: the test passes by getting here without a crash or a sanitizer
    // report.
    SUCCEED();
}

TEST_F(VEView, ListsHeightFollowsTheFrame)
{
    // The height does not simply grow with the frame: 450 gives 300, while 500 and 800 are back at
    // 200. With the large list asked for, the lists take the whole 450.
    const std::pair<float, float> cases[] = {{200, 200}, {299, 200}, {450, 300}, {500, 200}, {800, 200}};
    for (const auto& [frame, lists] : cases) EXPECT_EQ(TLMVEDicFrm::ListsHeight(frame, false), lists) << frame;
    EXPECT_EQ(TLMVEDicFrm::ListsHeight(450, true), 450);
}

TEST_F(VEView, AlphabetStripSelectsAndExpands)
{
    TLMVEDicFrm* frame = Place();
    EXPECT_TRUE(frame->Alphabet()->Vietnamese());
    // The strip's events are called directly with the strip as sender, so the test needs no letter
    // positions.
    frame->Alphabet()->OnCharClick(frame->Alphabet(), QStringLiteral("x"));
    EXPECT_EQ(frame->WordList()->GetItem(frame->WordList()->ItemIndex()), QStringLiteral("xe đạp"));
    frame->Alphabet()->OnExtent(frame->Alphabet());
    EXPECT_TRUE(frame->LargeList());
    // 300 is the largest collapsed height that the heights test expects, so anything above it
    // shows that the list really grew.
    EXPECT_GT(frame->WordList()->Height(), 300); // the lists fill the frame
    frame->WordList()->SetItemIndex(0); // a list click collapses
    EXPECT_FALSE(frame->LargeList());

    // A word chosen low in the expanded list is still in sight once the list is short again.
    frame->SetLargeList(true);
    frame->WordList()->SetItemIndex(frame->WordList()->Count() - 1);
    EXPECT_FALSE(frame->LargeList());
    // The rectangle is relative to the list, so a row scrolled out of sight has a negative top or
    // a bottom beyond the list's height.
    const QRectF row = frame->WordList()->GetItemRect(frame->WordList()->ItemIndex());
    EXPECT_TRUE(row.top() >= 0 && row.bottom() <= frame->WordList()->Height()) << row.top();
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("ve_view_collapsed_on_last_word"));
}

TEST_F(VEView, LinksAndTheMiniDictionary)
{
    TLMVEDicFrm* frame = Place();
    const int before = frame->WordList()->ItemIndex();
    frame->FollowLink(QStringLiteral("xe &#273#\u1EA1p")); // "đ" escaped as its code
    EXPECT_EQ(frame->WordLabel()->Text(), QStringLiteral("~Bxe đạp"));
    EXPECT_EQ(frame->WordList()->ItemIndex(), before); // the list does not move
    std::vector<QString> asked;
    frame->OnSubDictionary = [&](const QString& t) { asked.push_back(t); };
    editor::TDocumentView* doc = frame->Document();
    // The offset is counted in the document's plain text, which is what SetSelText takes. It is
    // above zero because the headword stands before the English line.
    const int english = int(QString::fromUtf16(doc->GetTextBuffer(), doc->GetTextLength()).indexOf(QStringLiteral("English")));
    ASSERT_GT(english, 0);
    struct Case {
        int start, end;
        bool asks;
    };
    // Any selected text asks, also at the start of the entry where the headword stands. An empty
    // selection, as after a plain click, does not.
    const Case cases[] = {{english, english + 7, true}, {english, english, false}, {0, 2, true}};
    for (const Case& c : cases) {
        doc->Engine()->SetSelText(c.start, c.end);
        const std::size_t n = asked.size();
        frame->TextClick();
        EXPECT_EQ(asked.size() > n, c.asks) << c.start << ".." << c.end;
    }
}

TEST_F(VEView, PressesOnTheEntrySpeakTheWordUnderThePoint)
{
    TLMVEDicFrm* frame = Place();
    form.PaintToImage(); // lays the form out
    editor::TDocumentView* doc = frame->Document();
    std::vector<QPointF> spoken;
    frame->OnSpeakAt = [&](editor::TDocumentView* view, QPointF point) {
        EXPECT_EQ(view, doc);
        spoken.push_back(point);
    };
    // The form's mouse handlers take form coordinates, while the callback reports the point
    // relative to the document; the checks below expect 20 and 12 back.
    const QPointF at = doc->LocalToAbsolute(QPointF(20, 12));
    struct Case {
        ui::TMouseButton button;
        ui::TShiftState shift;
        bool speaks;
    };
    const Case cases[] = {{ui::TMouseButton::Left, {}, false},
                          {ui::TMouseButton::Right, {}, true},
                          {ui::TMouseButton::Left, ui::ssCtrl, true},
                          {ui::TMouseButton::Left, ui::ssCommand, true}};
    for (const Case& c : cases) {
        const std::size_t n = spoken.size();
        form.HandleMouseDown(c.button, c.shift, at);
        form.HandleMouseUp(c.button, c.shift, at);
        // This is an ASSERT because the lines below read spoken.back(), which must not be called
        // on an empty vector.
        ASSERT_EQ(spoken.size(), n + (c.speaks ? 1 : 0)) << int(c.button) << " " << int(c.shift);
        if (c.speaks) {
            EXPECT_NEAR(spoken.back().x(), 20, 0.5);
            EXPECT_NEAR(spoken.back().y(), 12, 0.5);
        }
    }
    // A long press speaks at the point last pressed.
    form.HandleMouseDown(ui::TMouseButton::Left, {}, doc->LocalToAbsolute(QPointF(40, 14)));
    // The event carries no point, so the view has to remember (40, 14) from the press before it.
    doc->OnLongPressed(doc);
    form.HandleMouseUp(ui::TMouseButton::Left, {}, doc->LocalToAbsolute(QPointF(40, 14)));
    // Three of the four presses above spoke and the long press adds the fourth; the plain left
    // press that leads up to it adds none.
    ASSERT_EQ(spoken.size(), 4u);
    EXPECT_NEAR(spoken.back().x(), 40, 0.5);
}

TEST_F(VEView, BusyButtonTurnsWhileSearchingAndStopsTheSearch)
{
    QStringList words = kWords;
    // With the three matches in kWords, a full search for "nhà" finds 3003 words, the number the
    // last check compares with.
    for (int i = 0; i < 3000; ++i) words << QStringLiteral("từ %1 nhà").arg(i);
    TLMVEDicFrm* frame = Place(2, words);
    controls::TAnimateButton* busy = frame->FindingButton();
    EXPECT_FALSE(busy->Visible());

    // A finished search hides the button and stops it.
    frame->StartFind(QStringLiteral("xe"));
    EXPECT_TRUE(busy->Visible());
    EXPECT_TRUE(busy->Animating());
    ASSERT_TRUE(SpinUntil([&] { return !frame->Finding(); }));
    EXPECT_FALSE(busy->Visible());
    EXPECT_FALSE(busy->Animating());

    // Pressed while the search runs: the search ends at once with what it had found.
    TypeAndEnter(frame, QStringLiteral("nhà"));
    ASSERT_TRUE(frame->Finding());
    ASSERT_TRUE(busy->Visible());
    const int frame0 = busy->FrameIndex();
    // Advances the animation by hand, so the check does not depend on a timer firing.
    busy->Step();
    EXPECT_NE(busy->FrameIndex(), frame0); // it turns
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("ve_view_busy"));
    const QPointF centre = busy->LocalToAbsolute(QPointF(busy->Width() / 2, busy->Height() / 2));
    form.HandleMouseDown(ui::TMouseButton::Left, {}, centre);
    form.HandleMouseUp(ui::TMouseButton::Left, {}, centre);
    // Checked without running any events: the click itself has to end the search, not a call
    // queued by it.
    EXPECT_FALSE(frame->Finding());
    EXPECT_FALSE(busy->Visible());
    EXPECT_FALSE(busy->Animating());
    // The count is taken right after the stop, and any batch still on its way would raise it
    // during the wait that follows.
    const int found = frame->FindList()->Count();
    test::SpinFor(100); // nothing of the stopped search arrives later
    EXPECT_EQ(frame->FindList()->Count(), found);
    // Fewer than all 3003 matches proves that the search was cut short and had not simply finished
    // before the click.
    EXPECT_LT(found, 3003);
}

TEST_F(VEView, VersionOneTableShowsMeaningsOnly)
{
    TLMVEDicFrm* frame = Place(1);
    EXPECT_EQ(frame->DicVersion(), 1);
    // The table still has a filled "Content" for this word, so the empty document below can only
    // come from the version.
    frame->WordList()->SetItemIndex(2);
    frame->ListClick();
    // "Content" is not read from a version 1 table; its empty "Meanings" clears the view.
    EXPECT_EQ(frame->Document()->GetTextLength(), 0u);
    EXPECT_EQ(frame->WordLabel()->Text(), QStringLiteral("~B") + frame->Words().Words()[2]);
}

TEST_F(VEView, ShippedTableWithItsTemplate)
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    // The real table is made by the build, so without it the test is skipped and does not fail.
    if (data.isEmpty() || !QFileInfo::exists(data + QStringLiteral("/VEDic.oda")))
        GTEST_SKIP() << "the build has not made VEDic.oda";
    form.SetClientSize(640, 560);
    auto* frame = new TLMVEDicFrm(&form, data);
    frame->SetParent(&form);
    frame->SetAlign(ui::TAlignLayout::Client);
    EXPECT_EQ(frame->DicVersion(), 2);
    ASSERT_GT(frame->WordList()->Count(), 1000);
    TypeAndEnter(frame, QStringLiteral("ngân hàng"));
    EXPECT_EQ(frame->WordLabel()->Text(), QStringLiteral("~Bngân hàng"));
    const QString entry = frame->Document()->FormatText();
    EXPECT_TRUE(entry.contains(QStringLiteral("<f1>bank<f4>"))) << entry.toStdString(); // the template's formats
    ASSERT_TRUE(SpinUntil([&] { return !frame->Finding(); }));
    EXPECT_TRUE(Results(frame).contains(QStringLiteral("ngân hàng")));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("ve_view_shipped"));
}

} // namespace
} // namespace lumora::dictionaries
