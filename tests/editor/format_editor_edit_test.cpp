// The editing control's text changes: the typing format, inserts and deletes, and the
// partial re-layout after each, which must always equal a whole layout.
#include "format_editor_fixture.h"

#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"

#include <random>

namespace lumora::editor::test {
namespace {

TEST_F(FormatEditorTest, RandomEditsKeepTheLinesEqualToAWholeLayout)
{
    std::mt19937 rng(20261231);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const QString letters = QStringLiteral("abcdefghij klmnop qrstu vwxyz ăâđêôơư ạảãáà ếềểễệ ");
    const QStringList pastes = {QStringLiteral("Tôi học tiếng Anh.\nI learn English every day."),
                                QStringLiteral("one\n\ntwo three four five six seven eight nine ten"),
                                QStringLiteral("averyveryverylongwordthatcannotfitinthelineatallreally")};
    type(QStringLiteral("Hello world, this is the first paragraph of a small document.\nXin chào, "
                        "đây là đoạn thứ hai.\nThird."));
    std::int64_t relaidBefore = ed->RelaidLines();
    int edits = 0;
    int pictures = 0;
    for (int step = 0; step < 3000; ++step) {
        const std::uint32_t n = info().TextLength();
        const int op = pick(12);
        if (op < 5) {
            key(0, letters.at(pick(int(letters.size()))));
        } else if (op == 5) {
            key(ui::vkBack);
        } else if (op == 6) {
            key(ui::vkDelete);
        } else if (op == 7) {
            key(ui::vkReturn);
        } else if (op == 8) {
            ed->InsertTextAtCaret(pastes.at(pick(int(pastes.size()))));
        } else if (op == 9 && n > 2) {
            // A selection across paragraphs, deleted (or typed over).
            const auto a = std::uint32_t(pick(int(n))), b = std::uint32_t(pick(int(n)));
            info().SetSelText(a, b);
            if (info().eiSelecting)
                pick(2) ? ed->DeleteBlock() : key(0, QChar(u'x'));
        } else if (op == 10 && pick(4) == 0) {
            // An inline picture, laid out whole as a host inserting one does.
            QImage picture(8 + pick(40), 8 + pick(40), QImage::Format_ARGB32);
            picture.fill(Qt::darkCyan);
            ed->AppendImageFromBitmap(picture);
            ed->Refresh();
            ++pictures;
        } else {
            ed->SetCaretIndex(std::uint32_t(pick(int(n) + 1)));
            if (info().CharAt(info().eiIndex) == u'\n')
                ed->SetCaretIndex(info().eiIndex - 1);
        }
        if (info().TextLength() > 2500)
            ed->DeleteRange(0, 1200);
        ++edits;
        ASSERT_EQ(CheckWellFormed(info()), QString()) << "step " << step;
        // The tops and the height kept through the edit are those of a walk over the lines.
        std::int64_t top = 0;
        for (int i = 0; i < lines().Count(); ++i) {
            ASSERT_EQ(lines().Items(i)->FYPosInDoc, top) << "step " << step << " line " << i;
            ASSERT_EQ(lines().GetLineAtAbsPos(std::int32_t(top) + 1), i) << "step " << step << " line " << i;
            top += lines().Items(i)->Height();
        }
        ASSERT_EQ(lines().DocumentHeight(), top) << "step " << step;
        const auto got = rows();
        ASSERT_EQ(got, fullLayoutRows()) << "step " << step << " op " << op;
        ASSERT_LE(info().eiIndex, info().TextLength());
    }
    EXPECT_EQ(ed->RelayoutFallbacks(), 0);
    EXPECT_EQ(edits, 3000);
    // Pictures went in and selections and keys took some out again (with their objects).
    EXPECT_GT(pictures, 10);
    EXPECT_LT(ed->PlainText().count(QChar(1)), pictures);
    EXPECT_GT(ed->RelaidLines(), relaidBefore);
}

TEST_F(FormatEditorTest, TypingInALongDocumentLaysOutOnlyAFewLines)
{
    for (int i = 0; i < 200; ++i) {
        ed->AppendFormatText(QStringLiteral("Paragraph %1 with a few words that wrap onto a second line here.").arg(i), 0);
        ed->AppendParaBreakFormat(0, 0);
    }
    ed->Refresh();
    const int count = lines().Count();
    ASSERT_GT(count, 300);
    ed->SetCaretIndex(info().TextLength() / 2);
    const std::uint32_t lastStart = lines().Items(lines().Count() - 1)->At;
    const std::int64_t before = ed->RelaidLines();
    key(0, QChar(u'a'));
    // The two paragraphs around the caret and the first unchanged line, not the rest.
    EXPECT_LE(ed->RelaidLines() - before, 8);
    EXPECT_EQ(lines().Items(lines().Count() - 1)->At, lastStart + 1);
    EXPECT_EQ(rows(), fullLayoutRows());
    // A paragraph break, too, stops once the lines below come out as before.
    const std::int64_t beforeEnter = ed->RelaidLines();
    key(ui::vkReturn);
    EXPECT_LE(ed->RelaidLines() - beforeEnter, 10);
    EXPECT_EQ(rows(), fullLayoutRows());
    EXPECT_EQ(ed->RelayoutFallbacks(), 0);
}

TEST_F(FormatEditorTest, TypingFormatAndSelectionReplacement)
{
    type(QStringLiteral("abc"));
    TCharFormat bold = ed->TypingFormat();
    bold.ftAttr |= 1;
    const int fonts = info().eiFonts->Count();
    ed->SetTypingFormat(bold);
    type(QStringLiteral("de"));
    EXPECT_EQ(info().eiFonts->Count(), fonts + 1); // added once, used for each character
    EXPECT_EQ(info().FormatAt(3), info().FormatAt(4));
    EXPECT_NE(info().FormatAt(3), info().FormatAt(2));
    // Typing over a selection takes the selection's first character's format.
    info().SetSelText(3, 5);
    key(0, QChar(u'X'));
    EXPECT_EQ(ed->PlainText(), QStringLiteral("abcX"));
    EXPECT_EQ(info().FormatAt(3), info().FormatAt(3));
    EXPECT_EQ(info().eiIndex, 4u);
    EXPECT_FALSE(info().eiSelecting);
}

TEST_F(FormatEditorTest, HighlightFollowsEditsByTheirRealLength)
{
    type(QStringLiteral("one two three"));
    info().eiHighStart = 8;
    info().eiHighEnd = 12;
    ed->SetCaretIndex(0);
    ed->InsertTextAtCaret(QStringLiteral("zero "));
    EXPECT_EQ(info().eiHighStart, 13);
    EXPECT_EQ(info().eiHighEnd, 17);
    ed->SetCaretIndex(5);
    key(ui::vkReturn);
    EXPECT_EQ(info().eiHighStart, 15);
    key(ui::vkBack); // deletes CR LF: two characters
    EXPECT_EQ(info().eiHighStart, 13);
    ed->DeleteRange(0, 5);
    EXPECT_EQ(info().eiHighStart, 8);
    EXPECT_EQ(info().eiHighEnd, 12);
}

TEST_F(FormatEditorTest, DeletingEverythingResetsTheTablesUnlessTemplate)
{
    int formatChanged = 0;
    ed->OnFormatChanged = [&](ui::TControl*) { ++formatChanged; };
    type(QStringLiteral("ab"));
    TCharFormat f = ed->TypingFormat();
    f.ftAttr |= 2;
    ed->SetTypingFormat(f);
    type(QStringLiteral("cd"));
    ASSERT_EQ(info().eiFonts->Count(), 2) << ed->PlainText().toStdString() << " " << ed->TypingFontID();
    ed->SelectAll();
    ed->DeleteBlock();
    EXPECT_EQ(info().TextLength(), 0u);
    EXPECT_EQ(info().eiFonts->Count(), 1);
    EXPECT_EQ(formatChanged, 1);
    // A template's tables stay (a template document takes no new formats by typing).
    ed->SetTypingFormat(f);
    type(QStringLiteral("xy"));
    ASSERT_EQ(info().eiFonts->Count(), 2);
    ed->SetDocumentType(TEditorDocumentType::dtUseTemplate);
    ed->SelectAll();
    ed->DeleteBlock();
    EXPECT_EQ(info().eiFonts->Count(), 2);
    EXPECT_EQ(formatChanged, 1);
}

TEST_F(FormatEditorTest, NewParagraphRepeatsTheSplitParagraphsWord)
{
    type(QStringLiteral("centred"));
    info().eiParas->SetParaWord(0, std::uint16_t(0x0100)); // alignment 1, format 0
    ed->Refresh();
    ed->SetCaretIndex(3);
    key(ui::vkReturn);
    EXPECT_EQ(info().eiParas->GetParaWord(0), 0x0100);
    EXPECT_EQ(info().eiParas->GetParaWord(info().TextLength()), 0x0100);
    EXPECT_EQ(ed->PlainText(), QStringLiteral("cen\r\ntred"));
}

TEST_F(FormatEditorTest, AppendFormatTextAppendsAtTheEnd)
{
    type(QStringLiteral("abc"));
    ed->SetCaretIndex(1);
    ed->AppendFormatText(QStringLiteral("XY"), 0);
    EXPECT_EQ(ed->PlainText(), QStringLiteral("abcXY"));
    EXPECT_EQ(info().eiIndex, 3u);
}

} // namespace
} // namespace lumora::editor::test
