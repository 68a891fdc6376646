// The pop-up mini dictionary on a rendered form: an entry with homonyms from document memos
// (the pronunciation in the older glyphs converted), one from text memos, the not-found page,
// the homonym buttons, taps that look up, speak or ask for the picture, and the drag kept
// inside the parent.

#include "dictionaries/module/sub_dict_form.h"
#include "dictionaries/module/dict_manager.h"

#include "core/fake_dict_table.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "database/odf_file.h"
#include "database/odf_format.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/objects.h"
#include "editor/model/well_formed.h"
#include "platform/ui/form.h"
#include "services/common_routines.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace lumora::dictionaries {
namespace {

using editor::TDocumentView;

// Feeds the pop-up dictionary with made-up entries and checks what it shows and which calls it
// sends out. Paragraphs of Run values go through documentMemo into the memo bytes of a record; the
// fixture puts such records in a fake table, a TDictSearch over it and the pop-up over that
// search. The tests then search, click and drag on the pop-up directly and read its views. The
// last test takes the whole path instead, from an archive on disk through TDictManager to the
// pop-up. A handler set for the run turns each document reported as not well formed into a
// failure.
struct Run {
    QString text;
    std::uint8_t font;
};

// A document memo (kind 10) of paragraphs of runs, written by a view with the entry
// template's formats: 0 plain, 1 meaning, 3 example, 5 kind heading (bold), 11 pronunciation.
QByteArray documentMemo(const std::vector<std::vector<Run>>& paragraphs)
{
    ui::TForm form;
    TDocumentView view(&form);
    view.SetParent(&form);
    view.SetBounds(0, 0, 300, 200);
    // The view is a template while its formats are added and turns normal again before text goes
    // in. Format 0 is the view's own, so the loop starts at 1 and format i gets the number i.
    view.SetDocumentType(editor::TEditorDocumentType::dtTemplate);
    for (int i = 1; i < 16; ++i) {
        editor::TCharFormat f = editor::TAbstractFormatEditor::DefaultFontFormat();
        f.SetFaceName(QStringLiteral("DejaVu Sans"));
        f.ftHeight = std::uint8_t(i == 5 ? 12 : 10);
        f.ftAttr = std::uint8_t(i == 5 ? 1 : i == 3 ? 2 : 0);
        // Formats such as 1 and 2 share face, height and attributes; the colour alone tells them
        // apart.
        f.ftColor = i == 3 ? 0x8B0000u : i == 11 ? 0x006400u : std::uint32_t(i); // distinct
        view.AddFontFormat(&f);
    }
    view.SetDocumentType(editor::TEditorDocumentType::dtNormal);
    view.SetEnableUpdate(false);
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        for (const Run& r : paragraphs[p])
            view.AppendText(r.text, r.font);
        // Breaks go between paragraphs only, so three paragraphs get two breaks and no empty one
        // trails. An empty list of runs gives an empty paragraph.
        if (p + 1 < paragraphs.size())
            view.AppendParaBreakFormat(0, 0);
    }
    // Updates are switched on again before the document is packed, so the view is no longer held
    // back when its content is taken.
    view.SetEnableUpdate(true);
    return editor::CompressEditorDocument(&view);
}

// Pairs the bytes with their memo kind, the form in which a fake record keeps a memo; the kind
// decides how the pop-up reads the bytes.
std::pair<std::uint8_t, QByteArray> doc(const std::vector<std::vector<Run>>& paragraphs)
{
    return {editor::kMemoDocument, documentMemo(paragraphs)};
}

// The same pair for a text memo: bare UTF-16 characters without formats.
std::pair<std::uint8_t, QByteArray> text(const QString& t)
{
    return {kMemoUnicodeText, database::Utf16TextBytes(t)};
}

// Builds the chain table, search, form, pop-up anew for each test. Each link points to the one
// before it, so they are made in this order and must go in the reverse one.
class SubDictFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor::SetWellFormedHandler([](const QString& broken) { ADD_FAILURE() << "not well formed: " << broken.toStdString(); });
        std::vector<test::FakeRecord> records;
        // Three records of one word with homonym numbers 1 to 3. Their sounds are 101 to 103, so a
        // spoken number tells which homonym was shown.
        for (int i = 1; i <= 3; ++i) {
            test::FakeRecord r(u"bear"_qs, i);
            r.SoundPos = 100 + i;
            records.push_back(r);
        }
        records.push_back(test::FakeRecord(u"cat"_qs));
        // Sound 0 stands for an entry without a sound; the tests expect the speaker button
        // disabled for it.
        records.back().SoundPos = 0;
        // This record carries no memos of its own and names "cat" as the word it refers to.
        records.push_back(test::FakeRecord(u"kitten"_qs, 0, u"cat"_qs, false));
        table = std::make_unique<test::FakeDictTable>(records);
        // bear[1]: the animal; bear[2]: to carry; bear[3]: a text-memo entry.
        auto& b1 = table->Record(table->RecordOf(u"bear"_qs, 1));
        b1.Memos[kFieldHeader] = doc({{{u"bear  "_qs, 5}, {u"/beơ/"_qs, 11}}});
        // The two empty paragraphs after the example leave three line breaks in a row, which the
        // pop-up is expected to shorten.
        b1.Memos[kFieldMeanings] = doc({{{u"danh từ"_qs, 5}},
                                        {{u"- con gấu"_qs, 1}},
                                        {{u"a polar bear = con gấu trắng Bắc Cực"_qs, 3}},
                                        {},
                                        {},
                                        {{u"- người thô lỗ, cục cằn"_qs, 1}}});
        b1.Memos[kFieldFooter] = doc({{{u"Số nhiều: bears"_qs, 1}}});
        auto& b2 = table->Record(table->RecordOf(u"bear"_qs, 2));
        b2.Memos[kFieldHeader] = doc({{{u"bear  "_qs, 5}, {u"/beơ/"_qs, 11}}});
        b2.Memos[kFieldMeanings] = doc({{{u"ngoại động từ"_qs, 5}}, {{u"- mang, cầm, vác"_qs, 1}}, {{u"- chịu đựng"_qs, 1}}});
        auto& b3 = table->Record(table->RecordOf(u"bear"_qs, 3));
        b3.Memos[kFieldHeader] = text(u"bear /beə/"_qs);
        b3.Memos[kFieldMeanings] = text(u"danh từ\n- (chứng khoán) người đầu cơ giá xuống"_qs);
        auto& cat = table->Record(table->RecordOf(u"cat"_qs));
        cat.Memos[kFieldHeader] = text(u"cat /kæt/"_qs);
        cat.Memos[kFieldMeanings] = text(u"danh từ\n- con mèo"_qs);

        // The search keeps working on this table, so the table must live as long as the search.
        search = std::make_unique<TDictSearch>(table.get());
        form = std::make_unique<ui::TForm>();
        form->SetSize(420, 360);
        form->SetFill(QColor(0xEE, 0xEE, 0xEE));
        pop = new TSubDictFrm(form.get(), *search);
        pop->SetParent(form.get());
        pop->SetBounds(20, 20, 360, 300);
    }
    void TearDown() override
    {
        // The form goes first and takes the pop-up along while the search it refers to still
        // exists. The handler is global to the editor, so it is removed last and not left for
        // other tests.
        form.reset();
        editor::SetWellFormedHandler(nullptr);
    }
    static QString textOf(TDocumentView* v) { return v->GetText(0, v->GetTextLength()); }
    // One flag for each homonym button in order, to be compared as a whole: a wrong button shows
    // up as well as a wrong count.
    std::vector<bool> visibleButtons() const
    {
        std::vector<bool> r;
        for (int i = 0; i < kMaxHomonymButtons; ++i)
            r.push_back(pop->cmdID(i)->Visible());
        return r;
    }

    std::unique_ptr<test::FakeDictTable> table;
    std::unique_ptr<TDictSearch> search;
    std::unique_ptr<ui::TForm> form;
    TSubDictFrm* pop = nullptr; // owned by the form
};

TEST_F(SubDictFormTest, EntryWithHomonymsRendered)
{
    // "bears" is not in the table and has to be led back to "bear". Homonym 0 asks for no
    // particular one, and the first is shown.
    const int rec = pop->SearchEVDic(u"bears"_qs, 0);
    ASSERT_EQ(rec, table->RecordOf(u"bear"_qs, 1));
    EXPECT_EQ(pop->EWordDisplaying(), u"bear"_qs);
    EXPECT_EQ(pop->SoundPos(), 101);
    // The older glyph "ơ" of the pronunciation became IPA; the other text kept its letters.
    EXPECT_EQ(textOf(pop->docHeader()), u"bear  /beǝ/"_qs);
    // Runs of empty paragraphs shrink to one.
    EXPECT_EQ(textOf(pop->docDic()).count(u"\r\n\r\n\r\n"_qs), 0);
    EXPECT_TRUE(textOf(pop->docDic()).startsWith(u"danh từ\r\n- con gấu"_qs));
    EXPECT_TRUE(pop->docFooter()->Visible());
    EXPECT_EQ(textOf(pop->docFooter()), u"Số nhiều: bears"_qs);
    EXPECT_GE(pop->panHeader()->Height(), TSubDictFrm::kMinHeaderHeight);
    EXPECT_TRUE(pop->cmdSound()->Enabled());
    // Three homonyms light three of the four buttons. The button of the homonym on show is visible
    // but disabled, so a click on it can't load the same entry again.
    EXPECT_EQ(visibleButtons(), (std::vector<bool>{true, true, true, false}));
    EXPECT_FALSE(pop->cmdID(0)->Enabled());
    EXPECT_TRUE(pop->cmdID(1)->Enabled());
    EXPECT_FALSE(pop->ltNotFound()->Visible());
    const QImage shown = form->PaintToImage();
    // The stored 10-point meaning format: the program's size for it, one point smaller.
    QString face = u"DejaVu Sans"_qs;
    std::int16_t height = 10;
    // Changes face and height in place. The expected size is worked out with the program's own
    // routine, so the check holds for whatever size that routine gives.
    services::SubstituteDocFont(face, height, 10);
    EXPECT_EQ(pop->docDic()->GetFontFormat(1).ftHeight, height - 1);
    lumora::test::SaveTestOutput(shown, QStringLiteral("sub_dict_form_bear"));
    // The title bar's blue and the header panel's grey where they belong.
    EXPECT_EQ(shown.pixelColor(24, 23), QColor(0x1E, 0x6F, 0xA8));
    // The pop-up stands at (20, 20), so this point lies 5 pixels in from its left edge and 4 below
    // the title bar.
    EXPECT_EQ(shown.pixelColor(25, 20 + int(TSubDictFrm::kTitleHeight) + 4), QColor(0xDE, 0xE2, 0xE6));

    // Button "2": the second homonym, its button disabled, the others enabled.
    pop->cmdID1Click(1);
    // The buttons count from 0 and the homonyms from 1: index 1 shows homonym 2.
    EXPECT_EQ(pop->CurrentWord(), table->RecordOf(u"bear"_qs, 2));
    EXPECT_TRUE(textOf(pop->docDic()).startsWith(u"ngoại động từ"_qs));
    // The second homonym has no footer memo, so the footer of the first must disappear and not
    // stay behind.
    EXPECT_FALSE(pop->docFooter()->Visible());
    EXPECT_TRUE(pop->cmdID(0)->Enabled());
    EXPECT_FALSE(pop->cmdID(1)->Enabled());
    lumora::test::SaveTestOutput(form->PaintToImage(), QStringLiteral("sub_dict_form_bear_2"));

    // Asked by homonym number: the text-memo entry, lines as paragraphs.
    EXPECT_EQ(pop->SearchEVDic(u"bear"_qs, 3), table->RecordOf(u"bear"_qs, 3));
    EXPECT_EQ(textOf(pop->docHeader()), u"bear /beə/"_qs);
    EXPECT_EQ(textOf(pop->docDic()), u"danh từ\r\n- (chứng khoán) người đầu cơ giá xuống"_qs);
    EXPECT_FALSE(pop->cmdID(2)->Enabled());
}

TEST_F(SubDictFormTest, ReferenceWithoutHomonymsAndNotFound)
{
    // "kitten" refers to "cat": the meanings of cat, no homonym buttons, no sound.
    EXPECT_EQ(pop->SearchEVDic(u"kitten"_qs, 0), table->RecordOf(u"cat"_qs));
    EXPECT_EQ(pop->EWordDisplaying(), u"cat"_qs);
    // A single entry needs no choice, so not even the first button is shown.
    EXPECT_EQ(visibleButtons(), (std::vector<bool>(4, false)));
    EXPECT_FALSE(pop->cmdSound()->Enabled());

    // A word that was looked for and not found gives 0 and the not-found page; the -1 further down
    // means that no search took place.
    EXPECT_EQ(pop->SearchEVDic(u"xyzzy"_qs, 0), 0);
    EXPECT_TRUE(pop->ltNotFound()->Visible());
    EXPECT_EQ(pop->lbNotFound()->Text(), u"~Bxyzzy~b"_qs);
    // The text of the previous entry must be gone, or "cat" would stand under the not-found page.
    EXPECT_EQ(pop->docDic()->GetTextLength(), 0u);
    EXPECT_EQ(visibleButtons(), (std::vector<bool>(4, false)));
    lumora::test::SaveTestOutput(form->PaintToImage(), QStringLiteral("sub_dict_form_not_found"));

    // Only blanks: there is no word to look for.
    EXPECT_EQ(pop->SearchEVDic(u"  "_qs, 0), -1);
    // A table that is not active gives -1 too, even for a word that other tables hold. The second
    // pop-up is declared after its search, so it goes before it.
    test::FakeDictTable closed({}, false);
    TDictSearch closedSearch(&closed);
    TSubDictFrm other(form.get(), closedSearch);
    EXPECT_EQ(other.SearchEVDic(u"bear"_qs, 0), -1);
}

TEST_F(SubDictFormTest, TapsSpeakLookUpAndShowPictures)
{
    std::vector<std::int64_t> spoken;
    pop->OnSpeak = [&](std::int64_t n) { spoken.push_back(n); };
    int picture = 0;
    QString pictureWord;
    pop->OnShowPicture = [&](int n, const QString& w, std::int64_t) {
        picture = n;
        pictureWord = w;
    };
    pop->SearchEVDic(u"bear"_qs, 2);
    // Speaks the sound of the entry on show, 102 for homonym 2.
    pop->cmdSoundClick();
    editor::TObjectInfo sound;
    sound.oiStyle = editor::osSound;
    // The number is read from the front of the object's text: "4711-bear" speaks 4711, while "-1"
    // yields no number to speak.
    sound.oiIDText = "4711-bear";
    pop->docDicObjClick(pop->docDic(), sound);
    sound.oiIDText = "-1";
    pop->docDicObjClick(pop->docDic(), sound); // no number: nothing
    EXPECT_EQ(spoken, (std::vector<std::int64_t>{102, 4711}));
    editor::TObjectInfo pic;
    pic.oiStyle = editor::osPicture;
    pic.oiIDText = "17";
    pop->docDicObjClick(pop->docDic(), pic);
    EXPECT_EQ(picture, 17);
    // The picture's number comes from the object, the word from the entry on show.
    EXPECT_EQ(pictureWord, u"bear"_qs);

    // A selected word of a meaning is looked up in the pop-up; a long selection or one of the
    // heading's format is not.
    TDocumentView* d = pop->docDic();
    const QString t = textOf(d);
    d->SetSelect(t.indexOf(u"mang"_qs), 3); // the view's selection end is included
    EXPECT_EQ(d->SelText(), u"mang"_qs);
    pop->docDicTextClick(d);
    EXPECT_EQ(pop->lbNotFound()->Text(), u"~Bmang~b"_qs); // looked up, not in the table
    // The lookup of "mang" replaced the entry with the not-found page, so it is loaded again
    // before the next selection.
    pop->SearchEVDic(u"bear"_qs, 2);
    d->SetSelect(0, 4); // "ngoại" in the heading format
    pop->docDicTextClick(d);
    // Had the heading word been looked up, the not-found page would show, since the table has no
    // such word. Its absence proves that the tap did nothing.
    EXPECT_FALSE(pop->ltNotFound()->Visible());

    // A link's text with its number as homonym.
    pop->SearchEVDic(u"bear"_qs, 1);
    const QString meanings = textOf(d);
    const int at = meanings.indexOf(u"bear"_qs);
    // Without this check a missing word would pass -1 on as the start of the link.
    ASSERT_GE(at, 0);
    // The end position is included, so at to at + 3 covers the four letters of "bear". The last
    // argument picks the homonym, here 3 while 1 is on show.
    pop->docDicHyperLink(d, at, at + 3, 3);
    EXPECT_EQ(pop->CurrentWord(), table->RecordOf(u"bear"_qs, 3));
}

// A text memo has no formats by which a tap could tell an example's English from the rest, so the
// side of " = " has to decide. The memo is replaced before the search because the pop-up loads it
// then.
TEST_F(SubDictFormTest, APlainTextEntryLooksUpTheEnglishOfItsExamplesOnly)
{
    table->Record(table->RecordOf(u"cat"_qs)).Memos[kFieldMeanings] =
        text(u"danh từ\n- con mèo\n  a bear and a cat = một con gấu và một con mèo"_qs);
    pop->SearchEVDic(u"cat"_qs, 0);
    TDocumentView* d = pop->docDic();
    const QString t = textOf(d);
    d->SetSelect(t.indexOf(u"gấu"_qs), 2); // the Vietnamese half: nothing
    pop->docDicTextClick(d);
    // Still on "cat" and no not-found page: together these show that no lookup took place.
    EXPECT_EQ(pop->CurrentWord(), table->RecordOf(u"cat"_qs));
    EXPECT_FALSE(pop->ltNotFound()->Visible());
    d->SetSelect(t.indexOf(u"bear"_qs), 3); // the English half: looked up in the pop-up
    pop->docDicTextClick(d);
    EXPECT_EQ(pop->EWordDisplaying(), u"bear"_qs);
}

TEST_F(SubDictFormTest, DragStaysInsideTheParent)
{
    // Grabbed at (10, 10) with the pop-up at (20, 20): the move to (30, 25) is a shift of (20, 15)
    // and gives (40, 35).
    pop->panBackgroundMouseDown(10, 10);
    pop->panBackgroundMouseMove(30, 25);
    EXPECT_EQ(pop->Position(), QPointF(40, 35));
    pop->panBackgroundMouseMove(1000, 1000);
    // Far beyond the edge the pop-up stops where its right and bottom sides touch the parent's:
    // 420 - 360 = 60 and 360 - 300 = 60.
    EXPECT_EQ(pop->Position(), QPointF(420 - 360, 360 - 300));
    pop->panBackgroundMouseMove(-1000, -1000);
    EXPECT_EQ(pop->Position(), QPointF(0, 0));
    pop->cmdClose()->OnClick(pop->cmdClose());
    EXPECT_FALSE(pop->Visible());
}

// Runs without the fixture, so it sets the handler itself and removes it at the end. It also
// checks lifetimes: the pop-up belongs to the form it is shown on while the data module keeps a
// pointer to it, and either of the two may go first.
TEST(DictSubSearch, ThroughTheDataModuleOverAnEngineTable)
{
    editor::SetWellFormedHandler([](const QString& broken) { ADD_FAILURE() << "not well formed: " << broken.toStdString(); });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        auto s = std::make_unique<database::TODFStructure>();
        s->Add(database::ftString, kFieldWord, 40);
        s->Add(database::ftByte, kFieldOrd);
        s->Add(database::ftMemo, kFieldMeanings);
        s->Add(database::ftMemo, kFieldHeader);
        s->Add(database::ftLongInt, kFieldSoundPos);
        s->UpdatePosition();
        database::TODFFile t(dir.filePath(u"src.odf"_qs), std::move(s));
        ASSERT_EQ(t.odfState, 0);
        t.AppendBlank();
        t.setFs(kFieldWord, "cat");
        t.setFl(kFieldSoundPos, 3);
        t.SaveToMemo(kFieldMeanings, documentMemo({{{u"danh từ"_qs, 5}}, {{u"- con mèo"_qs, 1}}}), editor::kMemoDocument);
        t.SaveToMemo(kFieldHeader, database::Utf16TextBytes(u"cat /kæt/"_qs), database::mkUnicode);
        // The second record has a word and nothing else; it serves the lifetime checks at the end,
        // where only its number counts.
        t.AppendBlank();
        t.setFs(kFieldWord, "dog");
        ASSERT_EQ(BuildDictionaryIndex(t, dir.filePath(u"src.idx"_qs)), 0);
        ASSERT_TRUE(t.CreateArchive(dir.filePath(kEVDicFileName)));
    }
    ui::TForm form;
    form.SetSize(600, 500);
    // Counted before the pop-up exists, so that later counts show it is added once and removed
    // again.
    const int children = form.ChildrenCount();
    {
        // Declared in an inner block so that the module ends while the form is still alive.
        TDictManager m;
        m.Open(dir.path(), QString());
        ASSERT_EQ(m.SubSearchEVDic(&form, u"cats"_qs), 1);
        TSubDictFrm* pop = m.SubDict();
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->Parent(), &form);
        EXPECT_EQ(pop->Position(), QPointF((600 - pop->Width()) / 2, (500 - pop->Height()) / 2));
        EXPECT_EQ(pop->docDic()->GetText(0, 100), u"danh từ\r\n- con mèo"_qs);
        EXPECT_EQ(pop->docHeader()->GetText(0, 100), u"cat /kæt/"_qs);
        EXPECT_EQ(pop->SoundPos(), 3);
        int illustration = 0;
        m.OnShowIllustration = [&](int n, const QString& w, std::int64_t sound) {
            // Set in the handler and checked after the click: if the handler were not called, its
            // own checks would not run and the 0 would give that away.
            illustration = n;
            EXPECT_EQ(w, u"cat"_qs);
            EXPECT_EQ(sound, 3);
        };
        editor::TObjectInfo pic;
        pic.oiStyle = editor::osPicture;
        pic.oiIDText = "5";
        pop->docDicObjClick(pop->docDic(), pic);
        EXPECT_EQ(illustration, 5);
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("sub_dict_form_module"));
        // Kept: the second word goes to the same pop-up, also when it was closed.
        pop->SetVisible(false);
        // The word is not in the table, yet the pop-up is shown again, now with its not-found
        // page. The count of children below proves that no second pop-up was made.
        EXPECT_EQ(m.SubSearchEVDic(&form, u"parrot"_qs), 0);
        EXPECT_EQ(m.SubDict(), pop);
        EXPECT_TRUE(pop->Visible());
        EXPECT_EQ(form.ChildrenCount(), children + 1);
    }
    // The module went first and took its pop-up along.
    EXPECT_EQ(form.ChildrenCount(), children);

    TDictManager m;
    m.Open(dir.path(), QString());
    {
        // The other order: the form ends first and frees the pop-up. The module must notice this,
        // or SubDict() would hand out a dangling pointer.
        ui::TForm shortLived;
        EXPECT_EQ(m.SubSearchEVDic(&shortLived, u"dog"_qs), 2);
        EXPECT_NE(m.SubDict(), nullptr);
    }
    EXPECT_EQ(m.SubDict(), nullptr); // freed with its parent
    // Without a parent there is no form to show the pop-up on, so the answer is -1 even though
    // "dog" is in the table.
    EXPECT_EQ(m.SubSearchEVDic(nullptr, u"dog"_qs), -1);
    editor::SetWellFormedHandler(nullptr);
}

} // namespace
} // namespace lumora::dictionaries
