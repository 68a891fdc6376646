// The document controls' copy and paste through the clipboard: what a copy leaves there, and
// which of the block and the text a paste takes.
#include "editor/document_clipboard.h"

#include "model/model_fixture.h"

#include "platform/ui/clipboard.h"

namespace lumora::editor::test {
namespace {

using ClipboardTest = ModelTest;

const QString& pasteboardType()
{
    static const QString type = QString::fromLatin1(kPasteboardType);
    return type;
}

TEST_F(ClipboardTest, CopyWithoutSelectionKeepsTheClipboardAndAnEmptySelectionEmptiesIt)
{
    ui::TClipboard::SetContents(QStringLiteral("old"), pasteboardType(), QByteArray("x"));
    setRaw(QStringLiteral("abc"));
    info->eiSelecting = false;
    CopyToClipboard(buf()); // nothing selected: the clipboard keeps what it had
    EXPECT_TRUE(CanPaste());
    EXPECT_EQ(ui::TClipboard::Text(), QStringLiteral("old"));
    info->eiSelecting = true;
    info->eiSelStart = info->eiSelEnd = 1; // an empty selection makes no block
    CopyToClipboard(buf());
    EXPECT_FALSE(ui::TClipboard::HasData(pasteboardType()));
    EXPECT_FALSE(ui::TClipboard::HasText());
    EXPECT_FALSE(CanPaste());
    EXPECT_EQ(PasteFromClipboard(buf()), 0u);
    EXPECT_EQ(buf().Text(), QStringLiteral("abc"));
}

TEST_F(ClipboardTest, CopyPutsTheBlockBesideTheTextAndPasteTakesTheBlock)
{
    const int bold = fonts().SearchFont(format("Arial", 10, kAttrBold));
    ASSERT_EQ(bold, 1);
    setRaw(QStringLiteral("ab cd"), QByteArray("\x01\x01\x00\x00\x00\x00\x00", 7));
    info->eiSelecting = true;
    info->eiSelStart = 0;
    info->eiSelEnd = 2;
    CopyToClipboard(buf());
    EXPECT_EQ(ui::TClipboard::Data(pasteboardType()), buf().GetPasteboardBlock());
    EXPECT_EQ(ui::TClipboard::Text(), QStringLiteral("ab"));
    EXPECT_TRUE(CanPaste());

    TEditorInfo other(nullptr, QRectF(0, 0, 100, 100), &engine);
    other.eiBuffers->InsertPlainText(QStringLiteral("XY"));
    other.eiIndex = 1;
    EXPECT_EQ(PasteFromClipboard(*other.eiBuffers), 2u);
    EXPECT_EQ(other.eiBuffers->Text(), QStringLiteral("XabY"));
    // The bold format came with the block, not only the letters.
    EXPECT_EQ(other.eiFonts->Count(), 2);
    EXPECT_EQ(other.eiBuffers->FormatBuffer()[1], 1);
    EXPECT_TRUE(CheckWellFormed(other).isEmpty()) << CheckWellFormed(other).toStdString();
}

TEST_F(ClipboardTest, PasteTakesTheTextOnlyWithoutABlock)
{
    struct Row {
        const char* name;
        bool withBlock;
        QByteArray block;
        QString text;
        std::uint32_t inserted;
        QString after;
    };
    const Row rows[] = {
        {"text only, incoming-text rule", false, {}, QString::fromUtf16(u"a\nb"), 4, QStringLiteral("xa\r\nby")},
        {"empty text", false, {}, QString(), 0, QStringLiteral("xy")},
        // A block the reader refuses pastes nothing; the text beside it is not taken instead.
        {"refused block", true, QByteArray("not a block"), QStringLiteral("t"), 0, QStringLiteral("xy")},
    };
    for (const Row& r : rows) {
        setRaw(QStringLiteral("xy"), QByteArray("\x00\x00\x00\x00", 4));
        info->eiSelecting = false;
        info->eiIndex = 1;
        if (r.withBlock)
            ui::TClipboard::SetContents(r.text, pasteboardType(), r.block);
        else
            ui::TClipboard::SetText(r.text);
        EXPECT_EQ(PasteFromClipboard(buf()), r.inserted) << r.name;
        EXPECT_EQ(buf().Text(), r.after) << r.name;
        EXPECT_TRUE(CheckWellFormed(*info).isEmpty()) << r.name;
    }
}

} // namespace
} // namespace lumora::editor::test
