// The English-English view over small tables made here (documents with format-5 kind
// headings and format-14 idioms): typing a word and Enter, homonyms, a reduced form opening at
// its section, the phrase search, the history and Back, the kinds and idioms pop-ups, the
// stored position; the view rendered into the test-output folder.
#include "dictionaries/lookup_views/ee_view.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "editor/memo_tool.h"
#include "base/imagelist/controls/dex_button.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "services/configuration.h"
#include "support/test_output.h"
#include "view_test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstring>
#include <QTemporaryDir>

namespace lumora::dictionaries {
namespace {

using namespace lumora::database;

// One piece of an entry: its format (0 text, 5 kind heading, 14 idiom, -1 paragraph break).
struct Piece {
    int format;
    QString text;
};

// One row of a test table. The constructor's defaults let a row stop early: a plain entry gives
// word, number and pieces, a reference adds a root to empty pieces, and a text entry leaves both
// empty and fills the last argument.
struct Entry {
    Entry(QString w, int o, std::vector<Piece> m, QString r = {}, QString t = {})
        : word(std::move(w)), ord(o), meanings(std::move(m)), root(std::move(r)), text(std::move(t))
    {
    }
    QString word;
    // Homonym number, stored in a byte field: 0 for a word with a single row, 1 to 4 for the four
    // rows of "bank".
    int ord = 0;
    std::vector<Piece> meanings; // empty with a root: a reference
    QString root;
    QString text; // meanings as UTF-16 text, the form the dictionary builder writes now
    // Not a constructor argument, so it stays 0 unless a test sets it on the row.
    std::int32_t attributes = 0;
};

// A document block with formats 0..14 (the default in its own colour, bold for 5 and 14).
QByteArray documentOf(const std::vector<Piece>& pieces)
{
    editor::TDocumentView view(nullptr);
    // Pieces name their format by number, so each added format must get its loop counter as its
    // index; the first one added gets 1 because format 0 is already there. Starting from the
    // default on each pass keeps the bold of 5 from carrying over to 6.
    for (int i = 1; i <= 14; ++i) {
        editor::TCharFormat f = editor::TAbstractFormatEditor::DefaultFontFormat();
        f.ftColor = std::uint32_t(i); // each format its own (equal formats are merged)
        if (i == 5 || i == 14) f.ftAttr = 1;
        EXPECT_EQ(view.AddFontFormat(&f), i);
    }
    // A negative format adds a paragraph break and its text is ignored; other pieces join the
    // current paragraph, which is how an idiom and its explanation end up on one line.
    for (const Piece& p : pieces) {
        if (p.format < 0) view.AppendParaBreakFormat(0, 0);
        else view.AppendText(p.text, std::uint8_t(p.format));
    }
    return editor::CompressEditorDocument(&view);
}

// Writes the rows in the order given, so entries[0] becomes record 1; the tests rely on this when
// they turn a record number into a list row by subtracting 1. Sounds are matched by position, and
// a row past the end of that list gets 0. Returns null when the file can't be created or the index
// can't be built, which SetUp checks.
std::unique_ptr<TODFFile> buildTable(const QString& path, const std::vector<Entry>& entries, const std::vector<std::int32_t>& sounds = {})
{
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, kFieldWord, 80);
    s->Add(ftByte, kFieldOrd, 1);
    s->Add(ftMemo, kFieldMeanings, 10);
    s->Add(ftMemo, kFieldHeader, 10);
    s->Add(ftMemo, kFieldFooter, 10);
    s->Add(ftString, kFieldRoot, 80);
    s->Add(ftLongInt, kFieldSoundPos, 4);
    s->Add(ftLongInt, kFieldAttributes, 4);
    s->UpdatePosition();
    // The structure moves into the file here, so s must not be used after this line.
    auto t = std::make_unique<TODFFile>(path + QStringLiteral(".odf"), std::move(s));
    if (t->odfState != 0) return nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        t->AppendBlank();
        t->setFs(kFieldWord, base::EncodeAnsi(e.word));
        t->setFb(kFieldOrd, std::uint8_t(e.ord));
        t->setFs(kFieldRoot, base::EncodeAnsi(e.root));
        t->setFl(kFieldAttributes, e.attributes);
        t->setFl(kFieldSoundPos, i < sounds.size() ? sounds[i] : 0);
        // The length is in bytes, two for each UTF-16 unit and no terminator: "noun" would take 8.
        if (!e.text.isEmpty())
            t->SaveToMemo(kFieldMeanings, QByteArray(reinterpret_cast<const char*>(e.text.utf16()), e.text.size() * 2), mkUnicode);
        // Only rows with pieces get a header memo holding the word. A reference gets no memo at
        // all, just its root, and a text entry only the meanings written above. A row with both
        // text and pieces would save the same field twice.
        if (!e.meanings.empty()) {
            t->SaveToMemo(kFieldMeanings, documentOf(e.meanings), editor::kMemoDocument);
            t->SaveToMemo(kFieldHeader, documentOf({{0, e.word}}), editor::kMemoDocument);
        }
    }
    // Runs after the last row is written, since the index has to cover all of them.
    if (BuildDictionaryIndex(*t, path + QStringLiteral(".idx")) != 0) return nullptr;
    return t;
}

// An entry with a noun section followed by a verb section, each heading in a paragraph of its own,
// so a test can tell an entry opened at its top from one opened at the verb.
std::vector<Piece> verbEntry(const QString& noun, const QString& verb)
{
    return {{5, QStringLiteral("noun")}, {-1, {}}, {0, noun}, {-1, {}}, {5, QStringLiteral("verb")}, {-1, {}}, {0, verb}};
}

// Gives each test its own folder, tables, config file and form. A test calls Place to build the
// view, drives it through its controls or SearchEDic, and compares record numbers found by Rec, so
// adding a row to the tables does not upset those checks; the few literal counts and positions (9
// rows, record 1) do depend on the rows below.
class EEView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The English-English table has words in front that the English-Vietnamese one lacks.
        auto eeFile = buildTable(dir.filePath(QStringLiteral("EEDic")), {
            {QStringLiteral("aardvark"), 0, {{0, QStringLiteral("an African animal")}}},
            {QStringLiteral("bank"), 1, {{5, QStringLiteral("noun")}, {-1, {}}, {0, QStringLiteral("a place for money")}}},
            {QStringLiteral("bank"), 2, {{5, QStringLiteral("noun")}, {-1, {}}, {0, QStringLiteral("the side of a river")}}},
            {QStringLiteral("bank"), 3, {{5, QStringLiteral("verb")}, {-1, {}}, {0, QStringLiteral("to tilt a plane")}}},
            {QStringLiteral("bank"), 4, {{5, QStringLiteral("noun")}, {-1, {}}, {0, QStringLiteral("a row of things")}}},
            {QStringLiteral("look"), 0, {{5, QStringLiteral("noun")}, {-1, {}}, {0, QStringLiteral("an act of looking")}, {-1, {}},
                                         {5, QStringLiteral("verb")}, {-1, {}}, {0, QStringLiteral("use your eyes")}, {-1, {}},
                                         {14, QStringLiteral("look out:")}, {0, QStringLiteral(" be careful")}, {-1, {}},
                                         {14, QStringLiteral("look after")}, {0, QStringLiteral(" care for")}}},
            {QStringLiteral("looked"), 0, {}, QStringLiteral("look")},
            {QStringLiteral("run"), 0, verbEntry(QStringLiteral("a fast walk"), QStringLiteral("move fast on foot"))},
            {QStringLiteral("walk"), 0, {}, {},
             QStringLiteral("noun\n- a trip on foot\n  a walk in the park\nverb\n- move on foot\nidioms\n- walk out\n- walk away")},
        });
        // The sounds 30 and 40 go to "look" and "run". "run" is record 2 here but record 8 in the
        // other table, so a sound fetched by record number instead of by word would come out
        // wrong. The English-English table is given no sounds, so all of its own are 0.
        auto evFile = buildTable(dir.filePath(QStringLiteral("EVDic")), {
            {QStringLiteral("look"), 0, {{0, QStringLiteral("nhìn")}}},
            {QStringLiteral("run"), 0, {{0, QStringLiteral("chạy")}}},
        }, {30, 40});
        ASSERT_TRUE(eeFile && evFile);
        // The comparers are installed before the files are attached; the shipped-table test keeps
        // the same order before it opens its files.
        TODFDictTable::InstallComparers(ee);
        TODFDictTable::InstallComparers(ev);
        ee.SetODF(std::move(eeFile));
        ev.SetODF(std::move(evFile));
        config = dir.filePath(QStringLiteral("config.ini"));
    }
    // Builds the view to fill a 640 by 560 form, which is its owner, so tests don't delete it
    // unless they want its closing work done early. The view reads the stored position from
    // config, so a test that needs one must write it before calling this.
    TLMEEDicFrm* Place()
    {
        form.SetClientSize(640, 560);
        auto* frame = new TLMEEDicFrm(&form, &ee, &ev, config);
        frame->SetParent(&form);
        frame->SetAlign(ui::TAlignLayout::Client);
        return frame;
    }
    void TypeAndEnter(TLMEEDicFrm* frame, const QString& text)
    {
        // Showing an entry puts its word in the edit, so the edit is emptied first to keep the
        // typed text from joining on to it.
        frame->Edit()->SetText(QString());
        test::TypeAndEnter(form, frame->Edit(), text);
    }
    static QString Shown(TLMEEDicFrm* frame) { return frame->Meanings()->FormatText(); }
    static QString Selected(TLMEEDicFrm* frame)
    {
        editor::TDocumentView* d = frame->Meanings();
        // No selection gives an empty string. The check also keeps a negative length from
        // fromUtf16, which would then read up to a terminator instead of a counted run.
        if (d->SelLength() <= 0) return {};
        return QString::fromUtf16(d->GetTextBuffer() + d->SelStart(), d->SelLength());
    }
    // Scans the table for the record with this word and homonym number, returning 0 when there is
    // none, as records start at 1. The number must match exactly: Rec("bank") gives 0, because the
    // rows of "bank" are numbered 1 to 4.
    int Rec(const char* word, int ord = 0)
    {
        TODFDictTable t(&ee);
        for (int r = 1; r <= t.RecCount(); ++r)
            if (t.Go(r) && t.Word() == QLatin1String(word) && t.Number(kFieldOrd) == ord) return r;
        return 0;
    }

    // Members are destroyed in reverse order: the form and its view go first, while the tables and
    // config path the view was given still exist, and the folder goes last, after the files in it
    // are closed. Keep this order when adding members.
    QTemporaryDir dir;
    TODFObj ee, ev;
    QString config;
    ui::TForm form;
};

TEST_F(EEView, TypedWordHomonymsAndReducedForms)
{
    TLMEEDicFrm* frame = Place();
    ASSERT_EQ(frame->WordList()->Count(), 9);
    EXPECT_EQ(frame->CurrentEEWord(), 1); // no stored position: the first record
    // "bank" number 4 is record 5, so it sits in row 4. The list writes this number in brackets
    // but number 2 as a superscript.
    EXPECT_EQ(frame->WordList()->GetItem(Rec("bank", 4) - 1), QStringLiteral("bank (4)"));
    EXPECT_EQ(frame->WordList()->GetItem(Rec("bank", 2) - 1), QStringLiteral("bank \u00B2"));

    // The rows' icons, when the pack has them: an entry's page, a reference's arrow.
    if (frame->WordList()->Model().Icons()) {
        EXPECT_EQ(frame->WordList()->Model().GetListItem(Rec("look") - 1)->Number, 1);
        EXPECT_EQ(frame->WordList()->Model().GetListItem(Rec("looked") - 1)->Number, 2);
        EXPECT_EQ(frame->WordList()->Model().GetListItem(Rec("look") - 1)->TrailIconIndex, -1); // no sound of its own
    }

    // There is no row for "running", so the look-up has to reduce it to "run".
    TypeAndEnter(frame, QStringLiteral("running"));
    EXPECT_EQ(frame->CurrentEEWord(), Rec("run"));
    EXPECT_EQ(frame->EWordDisplaying(), QStringLiteral("run"));
    EXPECT_EQ(frame->SoundPos(), 40); // from the English-Vietnamese table, at another record number
    EXPECT_EQ(Selected(frame), QStringLiteral("verb")); // the -ing form opens at the verb section
    EXPECT_EQ(frame->WordList()->ItemIndex(), Rec("run") - 1);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("ee_view_running"));

    EXPECT_TRUE(frame->SearchEDic(QStringLiteral("bank"), 2)); // a link with homonym data 2
    EXPECT_EQ(frame->CurrentEEWord(), Rec("bank", 2));
    EXPECT_TRUE(Shown(frame).contains(QStringLiteral("the side of a river")));
    EXPECT_TRUE(frame->SearchEDic(QStringLiteral("banks"), 0)); // a plural opens at the top
    EXPECT_EQ(frame->CurrentEEWord(), Rec("bank", 1));
    EXPECT_TRUE(Selected(frame).isEmpty());
    EXPECT_FALSE(frame->SearchEDic(QStringLiteral("qwerty"), 0));
    EXPECT_EQ(frame->CurrentEEWord(), Rec("bank", 1)); // the entry shown stays
}

TEST_F(EEView, PhraseSearchShowsTheIdiomOnlyWhenFound)
{
    TLMEEDicFrm* frame = Place();
    ASSERT_TRUE(frame->SearchEDic(QStringLiteral("run"), 0));
    // Taken after "run" is shown, so the comparison below proves that a failed phrase search adds
    // nothing to the history.
    const int before = frame->History().Count();
    EXPECT_FALSE(frame->SearchEDic(QStringLiteral("run after"), 0)); // no entry holds it
    EXPECT_EQ(frame->CurrentEEWord(), Rec("run"));                  // nothing changed on screen
    EXPECT_EQ(frame->History().Count(), before);
    // Both steps are needed here: "looked" is reduced to "look", then the phrase "look after" is
    // found among that entry's idioms and selected.
    TypeAndEnter(frame, QStringLiteral("looked after"));
    EXPECT_EQ(frame->CurrentEEWord(), Rec("look"));
    EXPECT_EQ(Selected(frame), QStringLiteral("look after"));
}

TEST_F(EEView, AGoThatFindsNothingSaysSoInPlaceOfTheEntry)
{
    TLMEEDicFrm* frame = Place();
    // An entry is shown first so there is something to replace. Enter and Go put the not-found
    // page in its place, whereas a failed SearchEDic just returns false and leaves the entry on
    // screen.
    ASSERT_TRUE(frame->SearchEDic(QStringLiteral("run"), 0));
    TypeAndEnter(frame, QStringLiteral("qwerty"));
    EXPECT_TRUE(frame->NotFoundShown());
    EXPECT_EQ(frame->NotFoundWord()->Text(), QStringLiteral("~Bqwerty"));
    EXPECT_FALSE(frame->Meanings()->AbsoluteVisible());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("ee_view_not_found"));
    // Go does the same; a word found shows its entry again.
    frame->Edit()->SetText(QStringLiteral("look"));
    // The handler is called directly, so neither a painted form nor the button's enabled state
    // matters here; HistoryAndBack presses the button with the mouse.
    frame->GoButton()->OnClick(frame->GoButton());
    EXPECT_FALSE(frame->NotFoundShown());
    EXPECT_TRUE(frame->Meanings()->AbsoluteVisible());
    frame->Edit()->SetText(QStringLiteral("zzz"));
    frame->GoButton()->OnClick(frame->GoButton());
    EXPECT_TRUE(frame->NotFoundShown());
}

TEST_F(EEView, HistoryAndBack)
{
    TLMEEDicFrm* frame = Place();
    // The entry shown on opening is not in the history yet. Each move pushes the entry being left:
    // going to "look" pushes record 1, and going to "run" pushes "look", which makes 2.
    EXPECT_EQ(frame->History().Count(), 0);
    ASSERT_TRUE(frame->SearchEDic(QStringLiteral("look"), 0));
    ASSERT_TRUE(frame->SearchEDic(QStringLiteral("run"), 0));
    EXPECT_TRUE(frame->SearchEDic(QStringLiteral("run"), 0)); // the entry shown: nothing pushed
    EXPECT_EQ(frame->History().Count(), 2);
    // Backspace is sent with the list focused, because in the edit it would be a key for deleting
    // text.
    frame->WordList()->SetFocus();
    form.HandleKeyDown(ui::vkBack, QChar(0), {});
    EXPECT_EQ(frame->CurrentEEWord(), Rec("look"));
    EXPECT_EQ(frame->Edit()->Text(), QStringLiteral("look"));
    // The Back button, pressed on the rendered form, goes back too; with no history left it
    // is disabled.
    form.PaintToImage();
    base::TDexButton* back = frame->BackButton();
    EXPECT_TRUE(back->Enabled());
    const QPointF at = back->LocalToAbsolute(QPointF(back->Width() / 2, back->Height() / 2));
    form.HandleMouseDown(ui::TMouseButton::Left, {}, at);
    form.HandleMouseUp(ui::TMouseButton::Left, {}, at);
    // The second step back takes the last item, record 1, and leaves the history empty.
    EXPECT_EQ(frame->CurrentEEWord(), 1);
    EXPECT_FALSE(frame->CanGoBack());
    EXPECT_FALSE(back->Enabled());
    // Go looks the edit's text up; resting on it shows its hint, as Back's shows while enabled.
    frame->Edit()->SetText(QStringLiteral("run"));
    frame->GoButton()->SetEnabled(true);
    form.HandleMouseMove(0, frame->GoButton()->AbsoluteRect().center());
    // Brings up the hint at once instead of waiting for the hover delay.
    form.ShowPendingHint();
    EXPECT_EQ(form.ShownHint(), QStringLiteral("Tra từ"));
    EXPECT_EQ(back->Hint(), QStringLiteral("Trở về từ trước (Backspace)"));
    const QPointF go = frame->GoButton()->LocalToAbsolute(QPointF(frame->GoButton()->Width() / 2, 4));
    form.HandleMouseDown(ui::TMouseButton::Left, {}, go);
    form.HandleMouseUp(ui::TMouseButton::Left, {}, go);
    EXPECT_EQ(frame->CurrentEEWord(), Rec("run"));
    EXPECT_TRUE(back->Enabled());
    frame->Back();
    // A row whose reference leads to the entry: the list keeps the row, the root's meanings show.
    frame->WordList()->SetItemIndex(Rec("looked") - 1);
    // Picking the row keeps "looked" as the displayed word, while typing it in the shipped-table
    // test ends on "look" itself.
    EXPECT_EQ(frame->CurrentEEWord(), Rec("looked"));
    EXPECT_EQ(frame->EWordDisplaying(), QStringLiteral("looked"));
    EXPECT_TRUE(Shown(frame).contains(QStringLiteral("use your eyes")));
}

TEST_F(EEView, KindsAndIdiomsPopUps)
{
    TLMEEDicFrm* frame = Place();
    ASSERT_TRUE(frame->SearchEDic(QStringLiteral("look"), 0));
    ASSERT_EQ(frame->KindList()->Count(), 2);
    EXPECT_EQ(frame->KindList()->GetItem(1), QStringLiteral("verb"));
    ASSERT_EQ(frame->IdiomList()->Count(), 2);
    // The document holds "look out:" before "look after", so this order can only come from
    // sorting.
    EXPECT_EQ(frame->IdiomList()->GetItem(0), QStringLiteral("look after")); // sorted
    EXPECT_EQ(frame->IdiomList()->GetItem(1), QStringLiteral("look out"));  // ":" trimmed
    frame->ShowIdioms();
    frame->IdiomList()->SetItemIndex(0);
    auto* engine = frame->Meanings()->Engine();
    // Picking an idiom marks it through the engine's highlight, which is read here instead of the
    // selection that Selected returns.
    EXPECT_EQ(engine->GetHighlightText(), QStringLiteral("look after"));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("ee_view_idioms"));
    frame->HidePopups();
    // This entry is plain format 0 text with no headings or idioms, so both pop-ups have nothing
    // to offer.
    ASSERT_TRUE(frame->SearchEDic(QStringLiteral("aardvark"), 0));
    EXPECT_FALSE(frame->KindsEnabled());
    EXPECT_FALSE(frame->IdiomsEnabled());
}

TEST_F(EEView, TextEntriesShowWithTheirKindsAndIdiomsMarked)
{
    TLMEEDicFrm* frame = Place();
    TypeAndEnter(frame, QStringLiteral("walking"));
    EXPECT_EQ(frame->CurrentEEWord(), Rec("walk"));
    EXPECT_EQ(Selected(frame), QStringLiteral("verb"));
    // The "idioms" line of the text opens the idiom list and is not counted as a kind, so just
    // "noun" and "verb" remain.
    ASSERT_EQ(frame->KindList()->Count(), 2);
    ASSERT_EQ(frame->IdiomList()->Count(), 2);
    EXPECT_EQ(frame->IdiomList()->GetItem(0), QStringLiteral("walk away"));
    EXPECT_TRUE(frame->SearchEDic(QStringLiteral("walked out"), 0)); // the phrase search reads them too
    EXPECT_EQ(Selected(frame), QStringLiteral("walk out"));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("ee_view_text_entry"));
}

TEST_F(EEView, AlphabetStripSelectsAndExpands)
{
    TLMEEDicFrm* frame = Place();
    // "look" is the first word under this letter, ahead of "looked", so its row is the one
    // selected.
    frame->Alphabet()->OnCharClick(frame->Alphabet(), QStringLiteral("l"));
    EXPECT_EQ(frame->WordList()->ItemIndex(), Rec("look") - 1);
    frame->Alphabet()->OnExtent(frame->Alphabet());
    EXPECT_TRUE(frame->LargeList());
    EXPECT_EQ(frame->WordList()->Height(), form.ClientHeight() - 36);
    frame->Alphabet()->OnExtent(frame->Alphabet());
    EXPECT_FALSE(frame->LargeList());
    // The list is expanded once more so that the search below has something to collapse.
    frame->Alphabet()->OnExtent(frame->Alphabet());
    ASSERT_TRUE(frame->SearchEDic(QStringLiteral("run"), 0)); // showing an entry collapses the list
    EXPECT_FALSE(frame->LargeList());
}

TEST_F(EEView, KeysOnTheListAndTheMeanings)
{
    TLMEEDicFrm* frame = Place();
    frame->Edit()->SetText(QStringLiteral("x"));
    struct Case {
        QChar ch;
        QString edit; // the edit's text after the key on the list
    };
    // The cases run in order on one edit. "2" leaves "x" alone, while "1" and the letters replace
    // the whole text: after "1", the key "r" gives "r" and not "1r". Capitals are kept as typed.
    const Case cases[] = {{QLatin1Char('2'), QStringLiteral("x")}, {QLatin1Char('1'), QStringLiteral("1")},
                          {QLatin1Char('r'), QStringLiteral("r")}, {QLatin1Char('Z'), QStringLiteral("Z")}};
    for (const Case& c : cases) {
        // Focus goes back to the list on each pass, so every key is tested from there even if the
        // one before moved the focus.
        frame->WordList()->SetFocus();
        form.HandleKeyDown(0, c.ch, {});
        EXPECT_EQ(frame->Edit()->Text(), c.edit) << c.ch.toLatin1();
    }
    ASSERT_TRUE(frame->SearchEDic(QStringLiteral("look"), 0));
    frame->Meanings()->SetFocus();
    form.HandleKeyDown(0, QLatin1Char(' '), {});
    EXPECT_TRUE(frame->KindsShown());
    // Sent while the kinds pop-up is open: the key still goes back through the history, whose one
    // item is record 1.
    form.HandleKeyDown(ui::vkBack, QChar(0), {});
    EXPECT_EQ(frame->CurrentEEWord(), 1); // back to the first entry
}

TEST_F(EEView, LinksAndTheMiniDictionary)
{
    TLMEEDicFrm* frame = Place();
    editor::THyperTextInfo link;
    std::strcpy(link.ikText, "bank");
    link.ikData = 2;
    frame->Meanings()->OnHyperLink(frame->Meanings(), &link);
    EXPECT_EQ(frame->CurrentEEWord(), Rec("bank", 2));
    link.ikData = 300; // no homonym byte holds it: the record found
    // Moves away from "bank" first, so the second link has to open its entry afresh.
    frame->SearchEDic(QStringLiteral("look"), 0);
    frame->Meanings()->OnHyperLink(frame->Meanings(), &link);
    EXPECT_EQ(frame->CurrentEEWord(), Rec("bank", 1));

    ASSERT_TRUE(frame->SearchEDic(QStringLiteral("walk"), 0));
    std::vector<QString> asked;
    frame->OnSubDictionary = [&](const QString& t) { asked.push_back(t); };
    // The longest selection below is 51 characters, so the entry must be longer than that or the
    // upper limit would go untested.
    ASSERT_GT(frame->Meanings()->GetTextLength(), 51u);
    // The lengths sit on both sides of each limit: 0 and 51 must ask for nothing, 1 and 50 must
    // ask.
    for (const int length : {0, 1, 50, 51}) {
        frame->Meanings()->Engine()->SetSelText(0, length);
        frame->TextClick();
    }
    ASSERT_EQ(asked.size(), 2u); // 1 and 50 characters; none for 0 or 51
    EXPECT_EQ(asked[0], QStringLiteral("n"));
    EXPECT_EQ(asked[1].size(), 50);
}

TEST_F(EEView, StoredPositionIsClampedToTheTable)
{
    // With 9 records, 0 and -5 rise to 1, 99 drops to 9, and 3 is inside the range and stays.
    for (const auto& [stored, expected] : std::vector<std::pair<int, int>>{{0, 1}, {-5, 1}, {99, 9}, {3, 3}}) {
        services::WriteConfigInt(config, QStringLiteral("EEDic"), stored);
        TLMEEDicFrm* frame = Place();
        EXPECT_EQ(frame->CurrentEEWord(), expected) << stored;
        delete frame; // writes the entry shown back
        // The default of 0 matches no expected value, so a position that was never written fails
        // the check.
        EXPECT_EQ(services::ReadConfigInt(config, QStringLiteral("EEDic"), 0), expected);
    }
}

// The learner's path over the tables the build made (skipped when it has not made them).
TEST(EEViewShipped, LookedOpensLookAtItsVerbsWithTheEnglishVietnameseSound)
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    const QString eePath = data + QStringLiteral("/EEDic.oda"), evPath = data + QStringLiteral("/EVDic.oda");
    if (data.isEmpty() || !QFileInfo::exists(eePath) || !QFileInfo::exists(evPath))
        GTEST_SKIP() << "the build has not made EEDic.oda and EVDic.oda";
    TODFObj ee, ev;
    // The file name and read-only mode are set before SetActive, which does the opening; a table
    // that fails to open ends the test here.
    for (auto [obj, path] : {std::pair{&ee, eePath}, std::pair{&ev, evPath}}) {
        TODFDictTable::InstallComparers(*obj);
        obj->SetFilename(path);
        obj->SetOpenMode(TODFOpenMode::omRead);
        obj->SetActive(true);
        ASSERT_TRUE(obj->Active()) << path.toStdString();
    }
    // Declared after the tables so that it, and the view in it, is destroyed before them.
    ui::TForm form;
    form.SetClientSize(640, 560);
    auto* frame = new TLMEEDicFrm(&form, &ee, &ev);
    frame->SetParent(&form);
    frame->SetAlign(ui::TAlignLayout::Client);
    frame->Edit()->SetText(QString());
    // "running" is a word of its own in the English-English table; "looked" is not.
    test::TypeAndEnter(form, frame->Edit(), QStringLiteral("looked"));
    // The typed form has no row of its own here, so the root is both found and displayed. The
    // checks on sound and kinds below are only lower bounds, since the exact values depend on the
    // built tables.
    EXPECT_EQ(frame->EWordDisplaying(), QStringLiteral("look"));
    EXPECT_GT(frame->SoundPos(), 0);
    EXPECT_GE(frame->KindList()->Count(), 2);
    editor::TDocumentView* d = frame->Meanings();
    ASSERT_GT(d->SelLength(), 0);
    EXPECT_EQ(QString::fromUtf16(d->GetTextBuffer() + d->SelStart(), d->SelLength()), QStringLiteral("verb"));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("ee_view_shipped_looked"));
}

} // namespace
} // namespace lumora::dictionaries
