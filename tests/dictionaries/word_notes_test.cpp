// The thesaurus, usage, prefix and suffix pages over small tables made here and over the
// shipped ones: lists, seeks, redirected usage records, stored positions, messages; each page
// rendered into the test-output folder.

#include "dictionaries/lookup_views/ve_view.h"
#include "dictionaries/module/entry_panes.h"
#include "dictionaries/word_notes/affix_view.h"
#include "dictionaries/word_notes/thesaurus_view.h"
#include "dictionaries/word_notes/usage_view.h"

#include "base/core/general_types.h"
#include "base/imagelist/controls/dex_button.h"
#include "dictionaries/module/abc_selector.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "database/list/table_list.h"
#include "database/odf_file.h"
#include "editor/document_view.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"
#include "platform/ui/form.h"
#include "services/common_routines.h"
#include "services/configuration.h"
#include "services/fake_shell.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace lumora::dictionaries {
namespace {

using namespace database;

// A document of one head in format 1 and a line of text, as the note builder writes them.
QByteArray NoteDoc(const QString& head, const QString& text)
{
    // Fixed metrics keep the stored document independent of the fonts installed on the machine.
    // The engine is declared before the editor info, which holds its address, and so outlives it.
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    for (int i = 0; i < 5; ++i) {
        editor::TCharFormat f = editor::TAbstractFormatEditor::DefaultFontFormat();
        // Heights run from 11 to 15, so the five formats differ from one another.
        f.ftHeight = std::int16_t(11 + i);
        info.eiFonts->AddFontFormat(f);
    }
    // For "cat" and "feline" this gives "<f1>cat<p0:0><f5>feline<e0:0>". Both arguments are put in
    // by one arg call, so a "%2" inside the head would not be replaced in turn.
    editor::SetFormatText(info, QStringLiteral("<f1>%1<p0:0><f5>%2<e0:0>").arg(head, text));
    return base::CompressBuffer(editor::GetData(info));
}

// At is a record number counted from 1 in the order of the rows. Whether the field exists is
// decided by MakeTable's withAt, not by the -1, which only fills the place.
struct TRow {
    QString Word;
    int At; // -1: no "At" field
    QString Text;
};

// A table archive laid out as lumora_notebuild lays it out: the word field, "At" (16-bit)
// when asked, "Content" (memo kind 10).
QString MakeTable(const QTemporaryDir& dir, const QString& name, const QString& field, bool withAt,
                  const std::vector<TRow>& rows, bool indexed = false)
{
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, field, 60);
    if (withAt)
        s->Add(ftWord, QStringLiteral("At"), 2);
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    s->UpdatePosition();
    const QString odf = dir.filePath(name + QStringLiteral(".odf"));
    const QString archive = dir.filePath(name + QStringLiteral(".oda"));
    {
        // The block closes the table before the archive's path is handed to the caller.
        TODFFile t(odf, std::move(s));
        for (const TRow& r : rows) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and this function has
            // to return the path.
            EXPECT_TRUE(t.AppendBlank());
            // The word field holds single-byte text, so the word is encoded first. Vietnamese text
            // goes into the memo document instead.
            t.setFs(field, base::EncodeAnsi(r.Word));
            if (withAt)
                t.setFw(QStringLiteral("At"), std::uint16_t(r.At));
            // An empty Text writes no memo at all, which is how a record with nothing of its own
            // to show is made.
            if (!r.Text.isEmpty()) {
                EXPECT_EQ(t.SaveToMemo(QStringLiteral("Content"), NoteDoc(r.Word, r.Text), 10), 0);
            }
        }
        EXPECT_TRUE(t.Flush());
        if (indexed) {
            // IndexOn reports success as 0, like SaveToMemo and unlike the calls here that return
            // true. Only the thesaurus table asks for an index.
            EXPECT_EQ(t.IndexOn(field, dir.filePath(name + QStringLiteral(".idx"))), 0);
        }
        EXPECT_TRUE(t.CreateArchive(archive));
    }
    return archive;
}

class WordNotes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages that a page shows through the main form end up in shell.shown, where a test can
        // count and read them.
        services::SetLumMainFrm(&shell);
        form.SetClientSize(480, 640);
    }
    // Runs before the fixture's members are destroyed, so the global pointer never refers to a
    // dead shell.
    void TearDown() override { services::SetLumMainFrm(nullptr); }

    // The arguments after the form go to the page's constructor unchanged: the table folder and,
    // where a test needs it, the configuration file. The tables must exist before the call.
    template <class Frame, class... Args>
    Frame* Place(Args&&... args)
    {
        auto* frame = new Frame(&form, std::forward<Args>(args)...);
        frame->SetParent(&form);
        frame->SetAlign(ui::TAlignLayout::Client);
        return frame;
    }

    // Gives the plain text of the document without format tags, so tests can look for words across
    // format changes.
    QString DocText(TWordNoteFrm* f) const { return f->Document()->Engine()->eiBuffers->Text(); }

    services::FakeShell shell;
    ui::TForm form;
    QTemporaryDir dir;
};

// The document faces of the note pages and the Vietnamese-English entry: the program's own
// families for the stored ones, one size smaller, and each page's own faces on top.
TEST(WordNoteFonts, StoredFacesBecomeTheProgramsOwn)
{
    // The hook picks which page's font function a case goes through; the same stored face can end
    // differently on different pages.
    enum class Hook { Note, Prefix, VE };
    struct Case {
        Hook hook;
        const char* face;
        std::int32_t emSize;
        std::int32_t index;
        const char* wantFace;
        int wantHeight; // -1: emSize + the program's size change - 1
    };
    // The index matters as well as the face: "Noto Serif" becomes "Merriweather" on the prefix
    // page with index 1, but "Segoe UI" at a fixed 12 with index 11. The lower-case "arial" shows
    // that the face is compared without regard to case.
    const Case cases[] = {
        {Hook::Note, "Noto Serif", 11, 1, "Merriweather", -1},
        {Hook::Note, "Pronunciations", 10, 11, "Segoe UI", -1},
        {Hook::Note, "DejaVu Sans", 12, 0, "DejaVu Sans", -1},
        {Hook::Note, "DejaVu Sans", -40, 0, "DejaVu Sans", 1}, // never below one
        {Hook::Note, "Arial", 12, 2, "Arial", -1},              // only the prefix page changes Arial
        {Hook::Prefix, "Noto Serif", 11, 11, "Segoe UI", 12},   // the pronunciation format
        {Hook::Prefix, "arial", 9, 3, "Tahoma", 12},
        {Hook::Prefix, "Noto Serif", 11, 1, "Merriweather", -1},
        {Hook::VE, "Seravek", 12, 1, "Segoe UI", -1},
        {Hook::VE, "Charter", 12, 2, "Merriweather", -1},
        {Hook::VE, "DejaVu Sans", 10, 0, "DejaVu Sans", -1},
    };
    for (const Case& c : cases) {
        editor::TCharFormatHelper f;
        f.ftFaceName = QString::fromLatin1(c.face);
        f.ftEmSize = c.emSize;
        f.ftHeight = std::int16_t(c.emSize);
        f.ftIndex = c.index;
        switch (c.hook) {
        case Hook::Note: EntryDocFont(f); break;
        // The prefix page's function runs second because it works on top of the common one:
        // whatever the first made of "arial" at 9, the second leaves "Tahoma" at 12.
        case Hook::Prefix: EntryDocFont(f); TLMAffixFrm::PrefixDocFont(f); break;
        case Hook::VE: TLMVEDicFrm::DocFont(f); break;
        }
        // The size change is read at run time, so the table holds for any setting. With a change
        // of 0, a stored 11 becomes 10, while -40 would become -41 and is raised to 1.
        const int want = c.wantHeight >= 0 ? c.wantHeight : c.emSize + services::DocFontSizeDelta - 1;
        EXPECT_EQ(f.ftFaceName, QString::fromLatin1(c.wantFace)) << c.face << " " << c.index;
        EXPECT_EQ(f.ftHeight, want) << c.face << " " << c.emSize;
    }
}

TEST_F(WordNotes, UsageListOrderIconsRedirectsAndHighlight)
{
    // Record numbers follow the rows, so "Zebra" is 1 and "apple" is 3, and both point at
    // themselves. The list is sorted afterwards, so a word's place in it differs from its record
    // number: "apple" is record 3 but item 1.
    MakeTable(dir, QStringLiteral("Usage"), QStringLiteral("Word"), true,
              {{QStringLiteral("Zebra"), 1, QStringLiteral("zebra note")},
               {QStringLiteral("banana"), 1, QString()},          // redirected to record 1
               {QStringLiteral("apple"), 3, QStringLiteral("apple note")},
               {QStringLiteral("Apple"), 0, QString()},           // At 0: no text
               {QStringLiteral("cherry"), 99, QString()}});       // At beyond the table
    auto* u = Place<TLMUsageFrm>(dir.path());
    const auto& items = u->Items();
    ASSERT_EQ(items.size(), 5u);
    // Without regard to case; words equal but for case in their own code order.
    const QStringList order = {QStringLiteral("Apple"), QStringLiteral("apple"), QStringLiteral("banana"),
                               QStringLiteral("cherry"), QStringLiteral("Zebra")};
    // Icon 1 marks a word whose At is its own record, icon 2 any other. In list order At is 0, 3,
    // 1, 99 and 1, so only "apple" and "Zebra" get icon 1.
    const int icons[5] = {2, 1, 2, 2, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(items[size_t(i)].Text, order[i]);
        EXPECT_EQ(items[size_t(i)].Icon, icons[i]) << order[i].toStdString();
    }
    // Configured index 0; "apple" shows its own text, the word highlighted in format 1.
    EXPECT_EQ(u->ItemIndex(), 0);
    // The result is the place in the list, not the record number, and -1 when the word is not
    // there.
    EXPECT_EQ(u->SearchUsage(QStringLiteral("apple")), 1);
    EXPECT_TRUE(DocText(u).contains(QStringLiteral("apple note")));
    EXPECT_EQ(u->Document()->Engine()->GetHighlightText(), QStringLiteral("apple"));
    EXPECT_EQ(u->Edit()->Text(), QStringLiteral("apple"));
    // A redirected word shows the text of the record it points at.
    EXPECT_EQ(u->SearchUsage(QStringLiteral("banana")), 2);
    EXPECT_TRUE(DocText(u).contains(QStringLiteral("zebra note")));
    // The title keeps the word that was asked for, although the text below it belongs to "Zebra".
    EXPECT_EQ(u->Title()->Text(), QStringLiteral("~Bbanana"));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("word_notes_usage_redirect"));
    // With the pack's template the note shows in the page's look, not in the note's own
    // formats (its own format 1 is an unbolded 12): the head in bold Segoe UI 14, the text
    // keeping its format numbers.
    if (!PackTemplate(kNotesTemplateEntry).isEmpty()) {
        const editor::TCharFormat head = u->Document()->GetFontFormat(1);
        EXPECT_EQ(head.FaceName(), QStringLiteral("Segoe UI"));
        // The lowest attribute bit is the bold one.
        EXPECT_EQ(head.ftAttr & 1, 1);
        EXPECT_EQ(head.ftHeight, 14);
        // The head still uses format 1; only what that format looks like comes from the template.
        EXPECT_EQ(u->Document()->GetFormatID(0), 1);
    }
    // Each row draws its icon as the word-list icons' entry page or reference arrow.
    if (u->ListIcons()) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(u->ListControl()->Model().GetListItem(i)->Number, icons[i]) << order[i].toStdString();
        EXPECT_EQ(u->ListControl()->Model().Icons(), u->ListIcons());
    }
    struct Frame {
        int icon;
        bool selected;
        int frame;
    };
    // Icon 1 draws frame 0 and icon 2 frame 1, and a selected row adds 6, so icon 2 selected gives
    // 7. Values outside the two fall to the nearer one: 0 is drawn as 1 and 9 as 2.
    for (const Frame& f : {Frame{1, false, 0}, Frame{2, false, 1}, Frame{1, true, 6}, Frame{2, true, 7},
                           Frame{0, false, 0}, Frame{9, false, 1}})
        EXPECT_EQ(TListNoteFrm::IconFrame(f.icon, f.selected), f.frame) << f.icon << " " << f.selected;
    // "At" 0 and beyond the table: an empty document, never another record's text.
    for (const QString& w : {QStringLiteral("Apple"), QStringLiteral("cherry")}) {
        // Both words are found in the list even though they have no text, so the search succeeds
        // and only the document stays empty.
        ASSERT_GE(u->SearchUsage(w), 0);
        EXPECT_EQ(u->Title()->Text(), QStringLiteral("~B") + w);
        EXPECT_TRUE(DocText(u).trimmed().isEmpty()) << w.toStdString();
    }
    // Exact text only.
    EXPECT_EQ(u->SearchUsage(QStringLiteral("APPLE")), -1);
    // The failed search leaves the selection alone: item 3 is "cherry", the last word the loop
    // above selected.
    EXPECT_EQ(u->ItemIndex(), 3);
    // Typing seeks the nearest item in the list's own order.
    u->Edit()->SetText(QStringLiteral("B"));
    // "B" lands on "banana" because the order ignores case.
    EXPECT_EQ(u->ItemIndex(), 2);
    // "zz" sorts after every item, so the seek stops at the last one.
    u->Edit()->SetText(QStringLiteral("zz"));
    EXPECT_EQ(u->ItemIndex(), 4);
}

TEST_F(WordNotes, ConfiguredPositionsAreClampedAndEmptyTablesShowNothing)
{
    const QString config = dir.filePath(QStringLiteral("LUMORAXT.ini"));
    MakeTable(dir, QStringLiteral("Usage"), QStringLiteral("Word"), true,
              {{QStringLiteral("a"), 1, QStringLiteral("one")}, {QStringLiteral("b"), 2, QStringLiteral("two")},
               {QStringLiteral("c"), 3, QStringLiteral("three")}});
    // With three items the valid places are 0 to 2: -1 is raised to 0, and 3 and 8 are lowered to
    // 2.
    const struct {
        int stored, index;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {8, 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(services::WriteConfigInt(config, QStringLiteral("WordUsage"), c.stored));
        auto* u = Place<TLMUsageFrm>(dir.path(), config);
        EXPECT_EQ(u->ItemIndex(), c.index) << c.stored;
        u->SelectItem(1);
        // The new position has to be in the file once the view is gone, so the view is deleted
        // before the file is read.
        delete u;
        // -9 is the value given back when the key is missing, and it cannot be mistaken for a real
        // position.
        EXPECT_EQ(services::ReadConfigInt(config, QStringLiteral("WordUsage"), -9), 1);
    }
    // No table and an empty table: nothing selected, the title and the document empty.
    QTemporaryDir empty;
    MakeTable(empty, QStringLiteral("Prefixes"), QStringLiteral("Pre"), false, {});
    // The first folder is never created, and the second holds a prefix table without records. Both
    // have to look the same to the user.
    for (const QString& folder : {dir.filePath(QStringLiteral("missing")), empty.path()}) {
        auto* p = Place<TLMPrefixFrm>(folder);
        EXPECT_TRUE(p->Items().empty());
        EXPECT_EQ(p->ItemIndex(), -1);
        EXPECT_TRUE(p->Title()->Text().isEmpty());
        EXPECT_TRUE(DocText(p).isEmpty());
        // Following a link with no items must leave the selection at -1 and not pick an item that
        // does not exist.
        p->HyperLink(QStringLiteral("anti"));
        EXPECT_EQ(p->ItemIndex(), -1);
        delete p;
        auto* t = Place<TLMThesaurusFrm>(folder);
        EXPECT_EQ(t->Shown(), 0u);
        EXPECT_EQ(t->SearchSynAnt(QStringLiteral("cat")), 0u);
        delete t;
    }
}

TEST_F(WordNotes, AffixSeeksPutTheDashOnTheViewsSide)
{
    // The affixes are stored bare; each page adds the dash itself, after a prefix and before a
    // suffix.
    const std::vector<TRow> prefixes = {{QStringLiteral("anti"), -1, QStringLiteral("chống")},
                                        {QStringLiteral("re"), -1, QStringLiteral("lại")},
                                        {QStringLiteral("un"), -1, QStringLiteral("không")}};
    // Stored out of order on purpose of the check below: the page sorts them, so "-able" comes
    // first although it is the last record.
    const std::vector<TRow> suffixes = {{QStringLiteral("ful"), -1, QStringLiteral("đầy")},
                                        {QStringLiteral("ness"), -1, QStringLiteral("tính chất")},
                                        {QStringLiteral("able"), -1, QStringLiteral("có thể")}};
    MakeTable(dir, QStringLiteral("Prefixes"), QStringLiteral("Pre"), false, prefixes);
    MakeTable(dir, QStringLiteral("Suffixes"), QStringLiteral("Suf"), false, suffixes);
    auto* pre = Place<TLMPrefixFrm>(dir.path());
    auto* suf = Place<TLMSuffixFrm>(dir.path());
    // Both pages fill the same form, so one is hidden to leave the suffix page alone in the
    // rendered image.
    pre->SetVisible(false);
    EXPECT_EQ(pre->Items()[0].Text, QStringLiteral("anti-"));
    EXPECT_EQ(suf->Items()[0].Text, QStringLiteral("-able"));
    // The three ways to seek: typing in the edit, following a link and clicking a letter on the
    // strip.
    enum Source { Edit, Link, Strip };
    const struct {
        TLMAffixFrm* view;
        Source source;
        const char* text;
        const char* selected;
    } cases[] = {
        {pre, Edit, "anti", "anti-"}, {pre, Link, "anti", "anti-"},   {pre, Link, "anti-", "anti-"},
        {pre, Edit, "u", "un-"},      {pre, Edit, "zzz", "un-"},      {suf, Edit, "ness", "-ness"},
        {suf, Edit, "-ness", "-ness"}, {suf, Link, "ful", "-ful"},    {suf, Strip, "n", "-ness"},
        {suf, Link, "-able", "-able"},
    };
    // The dash is optional in the search text: "ness" and "-ness" both find "-ness". Part of an
    // affix finds the nearest item, so "u" gives "un-", and "zzz", past the end, also stays on the
    // last one, "un-".
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (c.source == Edit)
            c.view->Edit()->SetText(text);
        else if (c.source == Link)
            c.view->HyperLink(text);
        else
            c.view->Strip()->OnCharClick(c.view->Strip(), text);
        const int i = c.view->ItemIndex();
        // The index is used as an unsigned subscript below, so a -1 has to stop the test here.
        ASSERT_GE(i, 0);
        EXPECT_EQ(c.view->Items()[size_t(i)].Text, QString::fromUtf8(c.selected)) << c.text;
    }
    // A link shows the item it lands on.
    suf->HyperLink(QStringLiteral("ful"));
    EXPECT_EQ(suf->Title()->Text(), QStringLiteral("~B-ful"));
    EXPECT_TRUE(DocText(suf).contains(QStringLiteral("đầy")));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("word_notes_suffix"));
}

TEST_F(WordNotes, ThesaurusSearchReducesAndFailsWithOneMessage)
{
    MakeTable(dir, QStringLiteral("SynAnts"), QStringLiteral("Word"), false,
              {{QStringLiteral("cat"), -1, QStringLiteral("feline")},
               {QStringLiteral("dog"), -1, QStringLiteral("domestic dog")},
               {QStringLiteral("happy"), -1, QStringLiteral("glad")}},
              true);
    auto* t = Place<TLMThesaurusFrm>(dir.path());
    // The page opens on the first record, "cat". Shown() gives a record number from 1, and 0 means
    // that nothing is shown.
    EXPECT_EQ(t->Shown(), 1u);
    const struct {
        const char* typed;
        std::uint32_t record;
        int messages;
    } cases[] = {{"Cat's", 1, 0}, {"  DOG ", 2, 0}, {"happier", 0, 1}, {"'", 0, 1}};
    // "Cat's" is reduced to "cat" and "  DOG " to "dog". "happier" is not reduced to "happy", and
    // a lone apostrophe leaves no word, so each of the two ends in one message.
    for (const auto& c : cases) {
        // Emptied for each case, so the count below covers a single click.
        shell.shown.clear();
        t->Edit()->SetText(QString::fromUtf8(c.typed));
        // The button looks only for text that is not blank, so it is enabled for "'" too; the
        // failure shows up after the click.
        EXPECT_TRUE(t->GoButton()->Enabled());
        t->GoButton()->Click();
        EXPECT_EQ(int(shell.shown.size()), c.messages) << c.typed;
        if (c.messages) {
            EXPECT_EQ(shell.shown[0], kCannotFindWord);
        } else {
            EXPECT_EQ(t->Shown(), c.record) << c.typed;
        }
    }
    // The look-up button's hint under a resting pointer, none while it is disabled.
    for (const bool enabled : {true, false}) {
        t->Edit()->SetText(enabled ? QStringLiteral("cat") : QStringLiteral("   "));
        EXPECT_EQ(t->GoButton()->Enabled(), enabled);
        form.PaintToImage();
        // The pointer is moved to the button after painting, since its rectangle is known only
        // once the form is laid out.
        form.HandleMouseMove(0, t->GoButton()->AbsoluteRect().center());
        form.ShowPendingHint();
        EXPECT_EQ(form.ShownHint(), enabled ? QStringLiteral("Tra từ") : QString());
    }
    // A link that finds nothing says nothing.
    shell.shown.clear();
    t->HyperLink(QStringLiteral("zebra"));
    // The same miss through the look-up button would show a message; a link stays silent.
    EXPECT_TRUE(shell.shown.empty());
    t->HyperLink(QStringLiteral("Happy"));
    EXPECT_EQ(t->Shown(), 3u);
    // The title shows the word as the table spells it, not as the link wrote it.
    EXPECT_EQ(t->Title()->Text(), QStringLiteral("~Bhappy"));
    EXPECT_TRUE(DocText(t).contains(QStringLiteral("glad")));
}

TEST_F(WordNotes, TypedLettersOnTheDocumentMoveToTheEdit)
{
    MakeTable(dir, QStringLiteral("Prefixes"), QStringLiteral("Pre"), false,
              {{QStringLiteral("anti"), -1, QStringLiteral("chống")}, {QStringLiteral("re"), -1, QStringLiteral("lại")}});
    auto* p = Place<TLMPrefixFrm>(dir.path());
    const struct {
        char16_t ch;
        bool moves;
    } cases[] = {{u'r', true}, {u'Q', true}, {u'0', true}, {u'1', true}, {u'2', false}, {u' ', false}, {u'-', false}};
    for (const auto& c : cases) {
        // Each case starts from "x", so the result tells a replaced text from an added one: "r"
        // gives "r" and not "xr".
        p->Edit()->SetText(QStringLiteral("x"));
        std::uint16_t key = 0;
        QChar ch(c.ch);
        p->Document()->OnKeyDown(p->Document(), key, ch, {});
        EXPECT_EQ(p->Edit()->Text(), c.moves ? QString(QChar(c.ch)) : QStringLiteral("x")) << char(c.ch);
        if (c.moves) {
            // The caret stands after the moved letter, so the next key continues the word.
            EXPECT_EQ(p->Edit()->CaretPosition(), 1);
        }
    }
    p->Edit()->SetText(QStringLiteral("r"));
    EXPECT_EQ(p->Items()[size_t(p->ItemIndex())].Text, QStringLiteral("re-"));
    // The document's fonts are made one size smaller than the program's size for them (never
    // below 1).
    for (const auto& [from, to] : {std::pair<int, int>{14, 13 + services::DocFontSizeDelta}, {-10, 1}}) {
        // A height of 14 becomes 13 plus the program's size change, while -10 would fall below the
        // limit and is raised to 1.
        editor::TCharFormatHelper font;
        font.ftHeight = std::int16_t(from);
        font.ftEmSize = from;
        p->Document()->FOnCreateFont(p->Document(), font);
        EXPECT_EQ(font.ftHeight, to);
    }
    // Ctrl, Command and the right button speak the word under the point; a plain click does not.
    std::vector<QPointF> spoken;
    p->OnSpeakAt = [&](editor::TDocumentView* view, QPointF at) {
        EXPECT_EQ(view, p->Document());
        spoken.push_back(at);
    };
    const struct {
        ui::TMouseButton button;
        ui::TShiftState shift;
        bool speaks;
    } presses[] = {{ui::TMouseButton::Left, 0, false}, {ui::TMouseButton::Left, ui::ssCtrl, true},
                   {ui::TMouseButton::Left, ui::ssCtrl | ui::ssCommand, true}, {ui::TMouseButton::Right, 0, true}};
    for (const auto& c : presses) {
        spoken.clear();
        // The event is called on the document directly, so (12, 30) is already in its own
        // coordinates and needs no layout.
        p->Document()->OnMouseDown(p->Document(), c.button, c.shift, 12, 30);
        EXPECT_EQ(spoken.size(), c.speaks ? 1u : 0u);
    }
    spoken.clear();
    // The list of points was emptied just before, so the one point found afterwards comes from the
    // long press. It is the place of the last press above, (12, 30), which the page has
    // remembered.
    p->Document()->OnLongPressed(p->Document());
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0], QPointF(12, 30));
}

TEST_F(WordNotes, ShippedTablesShowRealNotes)
{
    const QString folder = os::programDataFolder();
    // The usage table stands for the whole set: without it the test is skipped.
    if (!QFile::exists(QDir(folder).filePath(kUsageFileName)))
        GTEST_SKIP() << "no program data at " << folder.toStdString();
    auto* t = Place<TLMThesaurusFrm>(folder);
    // The search gives the record number it shows, so 0 means the word was not found and the text
    // check would be pointless.
    ASSERT_GT(t->SearchSynAnt(QStringLiteral("happy")), 0u);
    EXPECT_TRUE(DocText(t).contains(QStringLiteral("unhappy"))); // its antonym
    ASSERT_GT(t->SearchSynAnt(QStringLiteral("big")), 0u);
    EXPECT_TRUE(DocText(t).contains(QStringLiteral("large")));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("word_notes_thesaurus"));
    // Each page is removed before the next is placed, so that it has the form to itself in its
    // image.
    delete t;

    auto* u = Place<TLMUsageFrm>(folder);
    // Only a lower bound, so the shipped table can gain notes without a change here.
    EXPECT_GE(u->Items().size(), 50u);
    ASSERT_GE(u->SearchUsage(QStringLiteral("lend")), 0);
    EXPECT_TRUE(DocText(u).contains(QStringLiteral("cho mượn")));
    EXPECT_EQ(u->Document()->Engine()->GetHighlightText(), QStringLiteral("lend"));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("word_notes_usage"));
    delete u;

    auto* p = Place<TLMPrefixFrm>(folder);
    auto* s = Place<TLMSuffixFrm>(folder);
    EXPECT_GE(p->Items().size(), 30u);
    EXPECT_GE(s->Items().size(), 30u);
    // The suffix page is hidden because the image below is meant to show the prefix page.
    s->SetVisible(false);
    p->Edit()->SetText(QStringLiteral("anti"));
    p->GoButton()->Click();
    // The text was typed without a dash, yet the title has it because it shows the list item and
    // not the typed text.
    EXPECT_EQ(p->Title()->Text(), QStringLiteral("~Banti-"));
    EXPECT_TRUE(DocText(p).contains(QStringLiteral("chống")));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("word_notes_prefix"));
}

} // namespace
} // namespace lumora::dictionaries
