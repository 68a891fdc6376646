// The English-Vietnamese view and the references panel on rendered forms over the shipped
// English-Vietnamese table (skipped when the build has not made it): a typed reduced form shown
// at its verb section, homonyms by number, idioms, the back history, the list keys, the
// not-found page; the pure pieces (row text and icons, derivative items, format runs) as
// tables; the panel's preference matrix, its views made on first use, and the speaking queued
// after a look-up, dropped when the panel goes first.

#include "dictionaries/module/dict_manager.h"
#include "dictionaries/module/ev_dic_frm.h"
#include "dictionaries/module/reference_frm.h"

#include "entry_views.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/number_timer_edit.h"
#include "database/list/table_list.h"
#include "editor/document_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "services/common_routines.h"
#include "services/dict_packs.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

namespace lumora::dictionaries {
namespace {

using editor::TDocumentView;

QString programData()
{
    return qEnvironmentVariable("LUMORA_PROGRAM_DATA");
}

QString textOf(TDocumentView* v)
{
    return v->GetText(0, v->GetTextLength());
}

// A form of the panel's size holding one view over the shipped table.
class EVDicFrmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString dir = programData();
        if (dir.isEmpty() || !QFileInfo::exists(dir + u'/' + kEVDicFileName))
            GTEST_SKIP() << "the build has not made " << kEVDicFileName.toStdString();
        manager = std::make_unique<TDictManager>();
        manager->Open(dir, QString());
        ASSERT_TRUE(manager->EVDic()->Active());
        form = std::make_unique<ui::TForm>();
        form->SetSize(300, 640);
        form->SetFill(QColor(0xF4, 0xF4, 0xF4));
        view = new TLMEVDicFrm(form.get(), *manager);
        view->SetParent(form.get());
        view->SetAlign(ui::TAlignLayout::Client);
        form->PaintToImage();
    }
    void TearDown() override
    {
        form.reset();
        manager.reset();
    }
    // As the learner types: the text, the pause, then Enter.
    void type(const QString& text)
    {
        view->edEVWord()->SetText(text);
        pause();
        std::uint16_t key = ui::vkReturn;
        QChar ch;
        view->edEVWord()->OnKeyDown(view->edEVWord(), key, ch, 0);
    }
    // The pause timer's ticks until it raises the pause.
    void pause()
    {
        for (int i = 0; i < 3; ++i)
            view->edEVWord()->TimerTick();
    }
    int recordOf(const QString& word, int ord = 0)
    {
        TDictTable* t = manager->EVDic();
        for (int r = 1; r <= t->RecCount(); ++r)
            if (t->Go(r) && t->Word() == word && (ord == 0 || t->Number(kFieldOrd) == ord))
                return r;
        return 0;
    }

    std::unique_ptr<TDictManager> manager;
    std::unique_ptr<ui::TForm> form;
    TLMEVDicFrm* view = nullptr; // owned by the form
};

TEST_F(EVDicFrmTest, TypedReducedFormShowsTheHeadWordAtItsVerbSection)
{
    lumora::test::SaveTestOutput(form->PaintToImage(), QStringLiteral("ev_dic_start"));
    view->edEVWord()->SetText(u"ru"_qs);
    EXPECT_TRUE(view->cmdEDicGo()->Enabled());
    // The pause in typing moves the list to the nearest word.
    pause();
    manager->EVDic()->Go(int(view->EVList()->SelIndex()));
    EXPECT_TRUE(manager->EVDic()->Word().startsWith(u"ru"_qs)) << manager->EVDic()->Word().toStdString();

    type(u"running"_qs);
    EXPECT_EQ(view->EWordDisplaying(), u"run"_qs);
    EXPECT_EQ(view->CurrentEVWord(), recordOf(u"run"_qs));
    EXPECT_EQ(view->EVList()->SelIndex(), std::uint32_t(recordOf(u"run"_qs)));
    EXPECT_FALSE(view->ltNotFound()->Visible());
    const QString meanings = textOf(view->docEDic());
    EXPECT_TRUE(meanings.contains(u"chạy"_qs));
    ASSERT_GE(view->JumpedTo(), 0);
    EXPECT_EQ(view->docEDic()->GetText(view->JumpedTo(), 7), u"động từ"_qs);
    // The noun comes first, so the verb heading is not at the top.
    EXPECT_GT(view->JumpedTo(), 0);
    EXPECT_TRUE(textOf(view->docHeader()).startsWith(u"run"_qs));
    EXPECT_EQ(view->cmdSound()->Enabled(), view->SoundPos() > 0);
    lumora::test::SaveTestOutput(form->PaintToImage(), QStringLiteral("ev_dic_running"));

    // An adjective's comparative: the adjective section.
    EXPECT_TRUE(view->SearchEDic(u"happier"_qs));
    EXPECT_EQ(view->EWordDisplaying(), u"happy"_qs);
    ASSERT_GE(view->JumpedTo(), 0);
    EXPECT_EQ(view->docEDic()->GetText(view->JumpedTo(), 7), u"tính từ"_qs);
    // "happy" has derivatives: the panel lists them and a pick looks the word up.
    ASSERT_TRUE(view->cmdSames()->Visible());
    ASSERT_GT(view->SameList()->Count(), 0);
    view->cmdSamesClick();
    EXPECT_TRUE(view->panSames()->Visible());
    // It slides in from just outside the right edge to its place at the edge.
    ui::TFloatAnimation* slide = view->SlideAnimation();
    ASSERT_TRUE(slide && slide->Running());
    const float edge = view->Width(), width = view->panSames()->Width();
    EXPECT_FLOAT_EQ(view->panSames()->Position().x(), edge);
    slide->Advance(0.1);
    EXPECT_LT(view->panSames()->Position().x(), edge);
    EXPECT_GT(view->panSames()->Position().x(), edge - width);
    slide->Advance(1);
    EXPECT_FALSE(slide->Running());
    EXPECT_FLOAT_EQ(view->panSames()->Position().x(), edge - width);
    EXPECT_FLOAT_EQ(view->panSames()->Width(), width);
    lumora::test::SaveTestOutput(form->PaintToImage(), QStringLiteral("ev_dic_derivatives"));
    const QString first = WordOfSameItem(view->SameList()->GetItem(0));
    view->SameList()->SetItemIndex(0);
    view->SameListChanged();
    EXPECT_FALSE(view->panSames()->Visible());
    EXPECT_EQ(view->EWordDisplaying().toLower(), first.toLower());
}

TEST_F(EVDicFrmTest, DerivativeRowsDrawTheirMarkupFormatted)
{
    ASSERT_TRUE(view->SearchEDic(u"happy"_qs));
    ASSERT_GT(view->SameList()->Count(), 0);
    ASSERT_TRUE(view->SameList()->GetItem(0).startsWith(u"~M"_qs));
    view->cmdSamesClick();
    view->SlideAnimation()->Advance(1);
    const QImage image = form->PaintToImage();
    lumora::test::SaveTestOutput(image, QStringLiteral("ev_dic_derivative_rows"));
    // The word between "~M" and "~m" is drawn in the list's markup colour (a plain drawing
    // shows the codes in the text colour); the first row is not selected.
    const base::TColor m = view->SameList()->Model().SpecialMColor;
    const QColor want(int(m & 0xFF), int((m >> 8) & 0xFF), int((m >> 16) & 0xFF));
    const QRect row = view->SameList()->AbsoluteRect().toAlignedRect().intersected(image.rect());
    int marked = 0;
    for (int y = row.top(); y < std::min(row.bottom(), row.top() + 26); ++y)
        for (int x = row.left(); x <= row.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
                std::abs(c.blue() - want.blue()) < 40)
                ++marked;
        }
    EXPECT_GT(marked, 10);
}

TEST_F(EVDicFrmTest, ButtonsShowTheirHintsWhenThePointerRests)
{
    ASSERT_TRUE(view->SearchEDic(u"run"_qs));
    ASSERT_TRUE(view->SearchEDic(u"happy"_qs)); // the back button has a step now
    form->PaintToImage();
    const struct {
        ui::TControl* button;
        QString hint;
    } cases[] = {
        {view->cmdEDicGo(), u"Tra từ"_qs},
        {view->cmdEVBack(), u"Trở về từ trước (Backspace)"_qs},
        {view->cmdSound(), u"Phát âm từ (Ctrl+S)"_qs},
        {view->cmdSames(), u"Từ phái sinh / đồng nghĩa"_qs},
        {view->cmdIdioms(), u"Thành ngữ"_qs},
        {view->cmdBrief(), u"Hiện/Không hiện ví dụ trong nội dung (Ctrl+E)"_qs},
        {view->cmdViewIdiom(), u"Hiện/Không hiện thành ngữ trong nội dung (Ctrl+I)"_qs},
        {view->cmdKind(), u"Các từ loại (Spacebar)"_qs},
        {view->cmdSearchImage(), u"Tìm ảnh của từ này trên Internet"_qs},
    };
    int shown = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint.toStdString());
        EXPECT_EQ(c.button->Hint(), c.hint);
        form->HandleMouseMove(0, c.button->AbsoluteRect().center());
        form->ShowPendingHint();
        // A hidden or disabled button shows none (a hidden one may lie under another).
        const bool live = c.button->AbsoluteVisible() && c.button->AbsoluteEnabled();
        if (live)
            EXPECT_EQ(form->ShownHint(), c.hint);
        else
            EXPECT_NE(form->ShownHint(), c.hint);
        shown += live;
    }
    // At least look-up, back, speaker, derivatives and the two switches are live.
    EXPECT_GE(shown, 6);
    // The entry itself has none.
    form->HandleMouseMove(0, view->docEDic()->AbsoluteRect().center());
    form->ShowPendingHint();
    EXPECT_TRUE(form->ShownHint().isEmpty());
}

TEST_F(EVDicFrmTest, HomonymsByNumberAndTheHistoryBack)
{
    const int start = view->CurrentEVWord();
    ASSERT_GT(start, 0); // the first row is shown at creation
    EXPECT_FALSE(view->cmdEVBack()->Enabled());

    // bank has five homonyms: the third by number; one the run lacks keeps the record found.
    EXPECT_TRUE(view->SearchEDic(u"bank"_qs, 3));
    EXPECT_EQ(view->CurrentEVWord(), recordOf(u"bank"_qs, 3));
    EXPECT_TRUE(view->SearchEDic(u"bank"_qs, 1));
    EXPECT_EQ(view->CurrentEVWord(), recordOf(u"bank"_qs, 1));
    EXPECT_TRUE(view->SearchEDic(u"bear"_qs, 7));
    EXPECT_EQ(view->EWordDisplaying(), u"bear"_qs);
    // "read" has a homonym shown only by number: a plain look-up shows the first.
    EXPECT_TRUE(view->SearchEDic(u"read"_qs, 0));
    EXPECT_EQ(view->CurrentEVWord(), recordOf(u"read"_qs, 1));
    EXPECT_TRUE(view->SearchEDic(u"read"_qs, 2));
    EXPECT_EQ(view->CurrentEVWord(), recordOf(u"read"_qs, 2));
    lumora::test::SaveTestOutput(form->PaintToImage(), QStringLiteral("ev_dic_read_2"));

    // Back walks the entries in reverse: read 1, bear, bank 1, bank 3, the first entry.
    const std::vector<int> back = {recordOf(u"read"_qs, 1), recordOf(u"bear"_qs, 1), recordOf(u"bank"_qs, 1),
                                   recordOf(u"bank"_qs, 3), start};
    ASSERT_TRUE(view->cmdEVBack()->Enabled());
    for (int expected : back) {
        view->cmdEVBackClick();
        EXPECT_EQ(view->CurrentEVWord(), expected);
        EXPECT_EQ(view->EVList()->SelIndex(), std::uint32_t(expected));
        EXPECT_EQ(view->edEVWord()->Text(), view->EWordDisplaying());
    }
    EXPECT_FALSE(view->cmdEVBack()->Enabled());

    // The record already shown pushes nothing; 51 different look-ups keep 50.
    view->SearchEDic(u"cat"_qs);
    view->SearchEDic(u"cat"_qs);
    EXPECT_EQ(view->History().Count(), 1);
    TDictTable* t = manager->EVDic();
    for (int r = 1, pushed = 0; r <= t->RecCount() && pushed < 60; ++r)
        if (t->Go(r) && t->HasMemo(kFieldMeanings) && view->ShowDicEntry(r) && view->SearchEDic(u"cat"_qs))
            ++pushed;
    EXPECT_EQ(view->History().Count(), kMaxHistoryItems);
}

TEST(EVDicPieces, ImageSearchAddressQuotesAndEncodesTheWord)
{
    const QString p = u"https://pictures.example/?q="_qs;
    const std::pair<QString, QString> cases[] = {
        {u"cat"_qs, p + u"cat"_qs},
        {u"ice cream"_qs, p + u"%22ice+cream%22"_qs},
        {u"  look   after "_qs, p + u"%22look+after%22"_qs},
        {u"AT&T"_qs, p + u"AT%26T"_qs}, // the word cannot add a parameter
        {u"a#b c"_qs, p + u"%22a%23b+c%22"_qs},
        {u"café"_qs, p + u"caf%C3%A9"_qs},
        {u"   "_qs, QString()},
    };
    for (const auto& [word, address] : cases)
        EXPECT_EQ(TLMEVDicFrm::ImageSearchAddress(p, word), address) << word.toStdString();
    EXPECT_EQ(TLMEVDicFrm::ImageSearchAddress(QString(), u"cat"_qs), QString());
}

TEST_F(EVDicFrmTest, PictureSearchButtonAndPictureObjectData)
{
    EXPECT_FALSE(view->cmdSearchImage()->Visible());
    type(u"ice"_qs);
    std::vector<QString> browsed;
    view->OnWebBrowse = [&](const QString& url) { browsed.push_back(url); };
    view->cmdSearchImageClick(); // no prefix set: nothing
    EXPECT_TRUE(browsed.empty());
    view->ImageSearchPrefix = u"https://pictures.example/?q="_qs;
    view->cmdSearchImageClick();
    ASSERT_EQ(browsed.size(), 1u);
    EXPECT_EQ(browsed[0], u"https://pictures.example/?q="_qs + view->EWordDisplaying());

    // Without the picture pack nothing is fetched while the entry loads.
    for (const auto& [text, style] : {std::pair{u"1"_qs, std::uint16_t(1)}, std::pair{u"x"_qs, std::uint16_t(1)}})
        EXPECT_TRUE(view->docEDicQueryObjData(text, style).isEmpty()) << text.toStdString();
    // With it, a picture number gives its bytes; other objects and texts give none.
    TDictManager withPack;
    withPack.Open(programData(), programData() + u"/Data"_qs);
    if (!withPack.PicturesAvailable())
        GTEST_SKIP() << "the build has not made the picture pack";
    auto* other = new TLMEVDicFrm(form.get(), withPack);
    struct Case {
        QString text;
        std::uint16_t style;
        bool bytes;
    };
    const Case cases[] = {{u"1"_qs, 1, true}, {u" 2 "_qs, 1, true}, {u"1"_qs, 3, false}, {u"0"_qs, 1, false},
                          {u"-1"_qs, 1, false}, {u"one"_qs, 1, false}, {u"99999999"_qs, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(!other->docEDicQueryObjData(c.text, c.style).isEmpty(), c.bytes) << c.text.toStdString() << " " << c.style;
    // The document's own query hands the same bytes over.
    void* handle = nullptr;
    std::uint32_t size = 0;
    other->docEDic()->OnQueryObjData(other->docEDic(), u"1"_qs, 1, handle, size);
    EXPECT_NE(handle, nullptr);
    EXPECT_GT(size, 0u);
    delete other;
}

TEST_F(EVDicFrmTest, NotFoundPhrasesAndListKeys)
{
    const int start = view->CurrentEVWord();
    type(u"xyzzy"_qs);
    EXPECT_TRUE(view->ltNotFound()->Visible());
    EXPECT_FALSE(view->ltContent()->Visible());
    EXPECT_EQ(view->lbNotFound()->Text(), u"~Bxyzzy~b"_qs);
    lumora::test::SaveTestOutput(form->PaintToImage(), QStringLiteral("ev_dic_not_found"));
    // Two unknown words end (no phrase search of a phrase search) and change nothing.
    EXPECT_FALSE(view->SearchEDic(u"xyzzy  qwerty"_qs));
    EXPECT_EQ(view->CurrentEVWord(), start);
    EXPECT_EQ(view->History().Count(), 0);

    // An inflected idiom: the entry of its verb with the idiom highlighted, one history push.
    EXPECT_TRUE(view->SearchEDic(u"looked after"_qs));
    EXPECT_EQ(view->EWordDisplaying(), u"look"_qs);
    ASSERT_GE(view->JumpedTo(), 0);
    EXPECT_EQ(view->docEDic()->GetText(view->JumpedTo(), 10), u"look after"_qs);
    EXPECT_EQ(view->History().Count(), 1);
    EXPECT_FALSE(view->ltNotFound()->Visible());
    // Its idioms and kinds in the slide-in lists; picking a kind scrolls to it.
    ASSERT_TRUE(view->cmdIdioms()->Visible());
    EXPECT_GE(view->IdiomList()->Count(), 3);
    // Another panel asked for while one slides: the first goes, the second slides in.
    view->cmdKindClick();
    view->SlideAnimation()->Advance(0.05);
    view->cmdIdiomsClick();
    EXPECT_FALSE(view->panKinds()->Visible());
    EXPECT_TRUE(view->panIdioms()->Visible());
    view->SlideAnimation()->Advance(1);
    EXPECT_FLOAT_EQ(view->panIdioms()->Position().x(), view->Width() - view->panIdioms()->Width());
    lumora::test::SaveTestOutput(form->PaintToImage(), QStringLiteral("ev_dic_idioms"));
    ASSERT_GE(view->KindList()->Count(), 2);
    EXPECT_EQ(view->KindList()->GetItem(0), u"danh từ"_qs);
    view->KindList()->SetItemIndex(1);
    view->KindListChanged();
    EXPECT_FALSE(view->panIdioms()->Visible());

    // List keys: "2" is ignored, "1" and letters start a new search text, Backspace goes back.
    struct Key {
        std::uint16_t key;
        QChar ch;
        bool taken;
        QString edit; // the edit's text after the key (null: unchanged)
    };
    const Key keys[] = {
        {0, u'2', false, QString()},
        {0, u'1', true, u"1"_qs},
        {0, u'k', true, u"k"_qs},
        {0, u'Z', true, u"Z"_qs},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(QString(k.ch).toStdString());
        const QString before = view->edEVWord()->Text();
        EXPECT_EQ(view->EVListKeyDown(k.key, k.ch), k.taken);
        EXPECT_EQ(view->edEVWord()->Text(), k.edit.isNull() ? before : k.edit);
    }
    EXPECT_TRUE(view->EVListKeyDown(ui::vkBack, QChar()));
    EXPECT_EQ(view->CurrentEVWord(), start);
    EXPECT_FALSE(view->cmdEVBack()->Enabled());
    // A link over "bank" in bank 1's example, numbered 2: homonym 2, and Back returns.
    ASSERT_TRUE(view->SearchEDic(u"bank"_qs, 1));
    const int bank1 = view->CurrentEVWord();
    const qsizetype link = textOf(view->docEDic()).lastIndexOf(u"bank"_qs);
    ASSERT_GT(link, 0);
    view->docEDicHyperLink(link, link + 3, 2);
    EXPECT_EQ(view->CurrentEVWord(), recordOf(u"bank"_qs, 2));
    view->cmdEVBackClick();
    EXPECT_EQ(view->CurrentEVWord(), bank1);
    // Ctrl+E hides the examples and presses the button; again shows them.
    EXPECT_TRUE(view->docEDicKeyDown(0, u'e', ui::ssCtrl));
    EXPECT_TRUE(view->BriefView());
    EXPECT_TRUE(view->cmdBrief()->IsPressed());
    EXPECT_TRUE(view->docEDicKeyDown(0, u'E', ui::ssCtrl));
    EXPECT_FALSE(view->BriefView());
}

TEST(EVDicPieces, RowTextIconsDerivativesAndHeadings)
{
    struct Row {
        std::int64_t ord, attributes;
        bool meanings;
        std::int64_t sound;
        bool selected;
        const char16_t* text;
        int icon, trail;
    };
    const Row rows[] = {
        {0, 0, true, 5, false, u"bank", 0, 5},        {1, 0, true, 5, true, u"bank ¹", 6, 11},
        {2, 0x100, true, 0, false, u"bank ²", 3, -1}, {3, 0x8000, true, 1, false, u"bank ³", 2, 5},
        {4, 0x8100, true, 1, true, u"bank (4)", 10, 11}, {0, 0x8100, false, 0, false, u"bank", 1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ord);
        EXPECT_EQ(EVListRowText(u"bank"_qs, r.ord), QString::fromUtf16(r.text));
        EXPECT_EQ(EVListIconIndex(r.meanings, r.attributes, r.selected), r.icon);
        EXPECT_EQ(EVListTrailIconIndex(r.sound, r.selected), r.trail);
    }
    struct Same {
        const char16_t* line;
        const char16_t* item;
        const char16_t* word;
    };
    const Same sames[] = {
        {u"happiness,noun", u"~Mhappiness~m~I,noun~i", u"happiness"},
        {u"happily", u"~Mhappily~m", u"happily"},
        {u"unhappy,", u"~Munhappy~m", u"unhappy"},
        {u"", u"", u""},
        {u",noun", u"", u""},
    };
    for (const Same& s : sames) {
        const QString item = SameItemOfLine(QString::fromUtf16(s.line));
        EXPECT_EQ(item, QString::fromUtf16(s.item));
        EXPECT_EQ(WordOfSameItem(item), QString::fromUtf16(s.word));
    }
    EXPECT_EQ(WordOfSameItem(u"~Mlook-up~m (n)"_qs), u"look"_qs);
    for (int rule = 0; rule <= 22; ++rule) {
        const QString expected = rule >= 5 && rule <= 11    ? u"động từ"_qs
                                 : rule >= 13 && rule <= 20 ? u"tính từ"_qs
                                                            : QString();
        EXPECT_EQ(KindHeadingOfRule(rule), expected) << rule;
    }
}

TEST(EVDicPieces, FormatRunsEndOnAdjacentShortAndFinalRuns)
{
    ui::TForm form;
    TDocumentView v(&form);
    v.SetParent(&form);
    v.SetBounds(0, 0, 300, 200);
    test::GiveEntryTables(v, 16, 2);
    v.SetEnableUpdate(false);
    v.AppendText(u"danh từ"_qs, 5);
    v.AppendText(u"x"_qs, 5); // adjacent: one run with the one before
    v.AppendText(u" - nghĩa "_qs, 1);
    v.AppendText(u"a"_qs, 5);
    v.AppendText(u" b "_qs, 1);
    v.AppendText(u"động từ"_qs, 5); // at the very end
    v.SetEnableUpdate(true);
    const std::vector<TFormatRun> runs = FormatRuns(v, 5);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].Text, u"danh từx"_qs);
    EXPECT_EQ(runs[0].Start, 0);
    EXPECT_EQ(runs[1].Text, u"a"_qs);
    EXPECT_EQ(runs[1].Start, 17);
    EXPECT_EQ(runs[2].Text, u"động từ"_qs);
    EXPECT_EQ(runs[2].Start, 21);
    EXPECT_TRUE(FormatRuns(v, 9).empty());
}

TEST(EVDicPieces, PlainEntriesHeadingsAndIdioms)
{
    const QString text = u"danh từ\r\n- cái nhìn\r\nngoại động từ\r\n- nhìn\r\n  look at me = nhìn tôi\r\n"
                         u"Thành ngữ\r\n- look after = chăm sóc\r\n- look for\r\nđộng từ ở đây"_qs;
    const std::vector<TFormatRun> kinds = PlainKindHeadings(text);
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0].Text, u"danh từ"_qs);
    EXPECT_EQ(kinds[0].Start, 0);
    EXPECT_EQ(kinds[1].Text, u"ngoại động từ"_qs);
    EXPECT_EQ(text.mid(kinds[1].Start, 13), u"ngoại động từ"_qs);
    const std::vector<TFormatRun> idioms = PlainIdioms(text);
    ASSERT_EQ(idioms.size(), 2u);
    EXPECT_EQ(idioms[0].Text, u"look after"_qs);
    EXPECT_EQ(text.mid(idioms[0].Start, 10), u"look after"_qs);
    EXPECT_EQ(idioms[1].Text, u"look for"_qs);
    EXPECT_TRUE(PlainIdioms(u"Thành ngữ"_qs).empty());
    EXPECT_TRUE(PlainKindHeadings(QString()).empty());
}

TEST(EVDicPieces, PlainEntryPartsStandForTheirFormats)
{
    const QString text = u"danh từ\r\n- cái nhìn\r\n  look at me = nhìn tôi\r\n"
                         u"Thành ngữ\r\n- look after = chăm sóc\r\n- look for\r\n  an example = ví dụ"_qs;
    const struct {
        const char16_t* in; // the character at the start of this text
        std::uint8_t format;
    } cases[] = {
        {u"danh từ", 5},       {u"cái nhìn", 0}, {u"look at", 3},    {u"nhìn tôi", 0}, {u"Thành ngữ", 0},
        {u"look after", 15},   {u"chăm sóc", 0}, {u"look for", 15},  {u"an example", 3}, {u"ví dụ", 0},
    };
    for (const auto& c : cases) {
        const qsizetype at = text.indexOf(QString::fromUtf16(c.in));
        ASSERT_GE(at, 0);
        EXPECT_EQ(PlainEntryFormatAt(text, at), c.format) << QString::fromUtf16(c.in).toStdString();
    }
    EXPECT_EQ(PlainEntryFormatAt(text, text.size()), 0);
    EXPECT_EQ(PlainEntryFormatAt(QString(), 0), 0);
}

TEST(ReferencePanel, PreferenceMatrix)
{
    struct Case {
        bool eePreferred, evFound, eeFound;
        TFoundView shown;
    };
    const Case cases[] = {
        {false, true, true, {rkEVDic, true}},  {false, true, false, {rkEVDic, true}},
        {false, false, true, {rkEEDic, true}}, {false, false, false, {rkEVDic, false}},
        {true, true, true, {rkEEDic, true}},   {true, true, false, {rkEVDic, true}},
        {true, false, true, {rkEEDic, true}},  {true, false, false, {rkEEDic, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eePreferred << c.evFound << c.eeFound);
        EXPECT_EQ(ChooseFoundView(c.eePreferred, c.evFound, c.eeFound), c.shown);
    }
}

// A dictionary view of the English-English kind that knows the words it is given.
class FakeLookupView : public ui::TFrame, public TDictLookupView {
public:
    FakeLookupView(ui::TComponent* owner, QStringList words) : ui::TFrame(owner), Words(std::move(words)) {}
    bool LookUp(const QString& word, int) override
    {
        if (!Words.contains(word))
            return false;
        Shown = word;
        return true;
    }
    QString HeadWord() const override { return Shown; }
    void ShowWordNotFound(const QString& word) override { NotFound = word; }
    void SpeakShownWord() override { Spoken.push_back(Shown); }
    QStringList Words;
    QString Shown, NotFound;
    QStringList Spoken;
};

class ReferencePanelTest : public EVDicFrmTest {
protected:
    void SetUp() override
    {
        EVDicFrmTest::SetUp();
        if (IsSkipped())
            return;
        form->SetSize(300, 700);
        view->SetVisible(false);
        panel = new TLMReferenceFrm(form.get(), *manager);
        panel->SetParent(form.get());
        panel->SetAlign(ui::TAlignLayout::Client);
        panel->BringToFront();
        panel->PreferredDictionary = [this] { return preferred; };
        panel->ViewFactory[rkEEDic] = [this](TLMReferenceFrm&, ui::TControl* parent) -> ui::TControl* {
            ee = new FakeLookupView(parent, {u"run"_qs, u"serendipity"_qs});
            return ee;
        };
    }
    TLMReferenceFrm* panel = nullptr;
    FakeLookupView* ee = nullptr;
    int preferred = 0;
};

TEST_F(ReferencePanelTest, ButtonsMakeEachViewOnceAndTitleIt)
{
    EXPECT_EQ(panel->View(rkEVDic), nullptr);
    panel->CreateDefaultDict();
    ui::TControl* ev = panel->View(rkEVDic);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(panel->lbRefTitle()->Text(), u"~BENGLISH-VIETNAMESE DICTIONARY"_qs);
    EXPECT_FALSE(panel->Button(rkEVDic)->Enabled());
    for (int k = 1; k <= kReferenceKinds; ++k) {
        SCOPED_TRACE(k);
        panel->cmdEVDicClick(k);
        EXPECT_EQ(panel->CurrentRef(), k - 1);
        EXPECT_EQ(panel->lbRefTitle()->Text(), u"~B"_qs + ReferenceTitle(k - 1));
        for (int j = 0; j < kReferenceKinds; ++j) {
            EXPECT_EQ(panel->Button(j)->Enabled(), j != k - 1);
            if (panel->View(j)) {
                EXPECT_EQ(panel->View(j)->Visible(), j == k - 1);
            }
        }
    }
    lumora::test::SaveTestOutput(form->PaintToImage(), QStringLiteral("reference_panel_unavailable_page"));
    panel->cmdEVDicClick(1);
    EXPECT_EQ(panel->View(rkEVDic), ev); // kept, not made again
    panel->ShowReference(0);
    panel->ShowReference(9);
    EXPECT_EQ(panel->CurrentRef(), rkEVDic);
}

TEST_F(ReferencePanelTest, ModuleLookUpsChooseTheViewAndSpeakOnceAfterTheEvent)
{
    bool savedAuto = services::AutoSpeakEnabled;
    services::AutoSpeakEnabled = true;
    std::vector<bool> shows;
    panel->OnShowDict = [&](ui::TObject*, bool force) { shows.push_back(force); };

    // Known to both, English-Vietnamese preferred.
    EXPECT_EQ(panel->SearchEDic(u"Running"_qs, 0, false, true, true), u"run"_qs);
    EXPECT_EQ(panel->CurrentRef(), rkEVDic);
    EXPECT_TRUE(panel->DoingAutoSpeak());
    auto* evView = dynamic_cast<TLMEVDicFrm*>(panel->View(rkEVDic));
    ASSERT_NE(evView, nullptr);
    EXPECT_EQ(evView->EWordDisplaying(), u"run"_qs);
    lumora::test::SaveTestOutput(form->PaintToImage(), QStringLiteral("reference_panel_run"));
    // Only the English-English dictionary knows it: that view shows, whatever is preferred.
    EXPECT_EQ(panel->SearchEDic(u"serendipity"_qs, 0, false, true, false), u"serendipity"_qs);
    EXPECT_EQ(panel->CurrentRef(), rkEEDic);
    EXPECT_EQ(shows, (std::vector<bool>{true, false}));
    // Two look-ups in one event: one speaking, of the view shown last.
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->DoingAutoSpeak());
    EXPECT_EQ(ee->Spoken, QStringList{u"serendipity"_qs});

    // Nobody knows it: the preferred view with its not-found page, no speaking.
    preferred = 1;
    EXPECT_EQ(panel->SearchEDic(u"xyzzy"_qs, 0, false, true, true), QString());
    EXPECT_EQ(panel->CurrentRef(), rkEEDic);
    EXPECT_EQ(ee->NotFound, u"xyzzy"_qs);
    EXPECT_FALSE(panel->DoingAutoSpeak());
    preferred = 0;
    EXPECT_EQ(panel->SearchEDic(u"xyzzy"_qs, 0, false, true, true), QString());
    EXPECT_EQ(panel->CurrentRef(), rkEVDic);
    EXPECT_TRUE(evView->ltNotFound()->Visible());

    // A look-up whose speaking is still queued when the panel goes: dropped (ASan watches).
    EXPECT_EQ(panel->SearchEDic(u"run"_qs, 0, false, true, false), u"run"_qs);
    ASSERT_TRUE(panel->DoingAutoSpeak());
    delete panel;
    panel = nullptr;
    QCoreApplication::processEvents();
    services::AutoSpeakEnabled = savedAuto;
}

} // namespace
} // namespace lumora::dictionaries
