// The entry splits over hand-built entry documents: header paragraphs (their marks 9 or 4,
// one of them holding a picture), the body, and a footer of paragraph format 2 at the end, at
// the start, or none. Each case checks the three texts, the bytes the moved characters keep,
// that moved pictures name objects of their new view, and that all three views stay well
// formed.

#include "dictionaries/module/entry_split.h"

#include "entry_views.h"

#include "editor/document_view.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"
#include "editor/model/well_formed.h"

#include "platform/ui/form.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace lumora::dictionaries {
namespace {

using editor::TDocumentView;

constexpr std::uint8_t kWordFont = 10, kBodyFont = 1, kNoteFont = 3;

// One paragraph of a hand-built entry: its text (U+0001 stands for a picture) in one font,
// and the byte of its paragraph mark (the last paragraph's goes to the terminator).
struct Para {
    QString text;
    std::uint8_t font;
    std::uint8_t mark;
};

class EntrySplitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor::SetWellFormedHandler([](const QString& broken) { ADD_FAILURE() << "not well formed: " << broken.toStdString(); });
        form = std::make_unique<ui::TForm>();
        form->SetSize(400, 300);
        docEDic = makeView();
        docHeader = makeView();
        docFooter = makeView();
    }
    void TearDown() override
    {
        form.reset();
        editor::SetWellFormedHandler(nullptr);
    }

    // A view with the tables the entry template gives: 12 character formats, 10 paragraph
    // formats, each distinct so none is merged.
    TDocumentView* makeView()
    {
        auto* v = new TDocumentView(form.get(), &engine);
        v->SetParent(form.get());
        v->SetBounds(0, 0, 400, 100);
        v->SetScaleFactor(1);
        test::GiveEntryTables(*v, 12, 10);
        return v;
    }

    void load(const std::vector<Para>& paras)
    {
        docEDic->SetEnableUpdate(false);
        docEDic->Clear();
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (size_t i = 0; i < paras.size(); ++i) {
            const QStringList pieces = paras[i].text.split(QChar(1));
            for (int k = 0; k < pieces.size(); ++k) {
                if (k > 0)
                    docEDic->AppendImageFromBitmap(picture);
                docEDic->AppendText(pieces[k], paras[i].font);
            }
            if (i + 1 < paras.size())
                docEDic->AppendParaBreakFormat(0, paras[i].mark);
            else
                docEDic->GetFormatBuffer()[docEDic->GetTextLength()] = paras[i].mark;
        }
        docEDic->SetEnableUpdate(true);
    }

    static QString text(TDocumentView* v) { return v->GetText(0, v->GetTextLength()); }
    // The stored byte (a break's is its paragraph format, a placeholder's its object id).
    static std::uint8_t byte(TDocumentView* v, std::int64_t i) { return v->GetFormatBuffer()[i]; }
    static void expectWellFormed(TDocumentView* v, const char* name)
    {
        EXPECT_EQ(editor::CheckWellFormed(*v->Engine()), QString()) << name;
    }

    editor::TFixedMetricsFontEngine engine;
    std::unique_ptr<ui::TForm> form;
    TDocumentView* docEDic = nullptr; // the three owned by the form
    TDocumentView* docHeader = nullptr;
    TDocumentView* docFooter = nullptr;
};

const QString kPic = QString(QChar(1));

TEST_F(EntrySplitTest, HeaderMeaningsFooter)
{
    struct Case {
        const char* name;
        bool englishEnglish;
        std::vector<Para> entry;
        QString header, meanings, footer;
        bool footerShown;
    };
    const std::uint8_t ev = kEVHeaderMark, ee = kEEHeaderMark;
    const Case cases[] = {
        {"whole entry",
         false,
         {{u"bear"_qs, kWordFont, ev},
          {u"/beə/ "_qs + kPic, kNoteFont, ev},
          {u"danh từ"_qs, kBodyFont, 0},
          {u"con gấu"_qs, kBodyFont, 0},
          {u"Xem thêm: bears"_qs, kNoteFont, kFooterParaFormat}},
         u"bear\r\n/beə/ "_qs + kPic,
         u"danh từ\r\ncon gấu"_qs,
         u"Xem thêm: bears"_qs,
         true},
        {"English-English marks are 4, a 9 is body",
         true,
         {{u"bear"_qs, kWordFont, ee}, {u"noun"_qs, kBodyFont, ev}, {u"a large animal"_qs, kBodyFont, 0}},
         u"bear"_qs,
         u"noun\r\na large animal"_qs,
         QString(),
         false},
        {"the header ends at the first other mark",
         false,
         {{u"bear"_qs, kWordFont, ev}, {u"danh từ"_qs, kBodyFont, 0}, {u"late"_qs, kBodyFont, ev}},
         u"bear"_qs,
         u"danh từ\r\nlate"_qs,
         QString(),
         false},
        {"a footer at the start takes everything",
         false,
         {{u"see also"_qs, kNoteFont, kFooterParaFormat}, {u"bears"_qs, kNoteFont, 0}},
         QString(),
         QString(),
         u"see also\r\nbears"_qs,
         true},
        {"all header",
         false,
         {{u"bear"_qs, kWordFont, ev}, {kPic, kNoteFont, ev}},
         u"bear\r\n"_qs + kPic,
         QString(),
         QString(),
         false},
        {"empty header paragraph between",
         false,
         {{u"bear"_qs, kWordFont, ev}, {QString(), kWordFont, ev}, {u"body"_qs, kBodyFont, 0}},
         u"bear"_qs,
         u"body"_qs,
         QString(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leftovers of a previous entry must go.
        docHeader->Clear();
        docHeader->AppendText(u"previous"_qs, 0);
        docFooter->SetVisible(true);
        load(c.entry);
        if (c.englishEnglish) {
            GetEEDicHeader(*docEDic, *docHeader);
            GetEEDicFooter(*docEDic, *docFooter);
        } else {
            GetEVDicHeader(*docEDic, *docHeader);
            GetEVDicFooter(*docEDic, *docFooter);
        }
        EXPECT_EQ(text(docHeader), c.header);
        EXPECT_EQ(text(docEDic), c.meanings);
        EXPECT_EQ(docFooter->Visible(), c.footerShown);
        if (c.footerShown) {
            EXPECT_EQ(text(docFooter), c.footer);
        }
        expectWellFormed(docEDic, "meanings");
        expectWellFormed(docHeader, "header");
        expectWellFormed(docFooter, "footer");
    }
}

TEST_F(EntrySplitTest, MovedCharactersKeepTheirBytesAndPicturesTheirObjects)
{
    load({{u"bear"_qs, kWordFont, kEVHeaderMark},
          {kPic + u" /beə/"_qs, kNoteFont, kEVHeaderMark},
          {u"con gấu"_qs, kBodyFont, 0},
          {u"x "_qs + kPic, kNoteFont, kFooterParaFormat}});
    ASSERT_EQ(docEDic->ObjectCount(), 2);
    GetEVDicHeader(*docEDic, *docHeader);
    GetEVDicFooter(*docEDic, *docFooter);

    // header: "bear" CR LF U+0001 " /beə/"
    EXPECT_EQ(byte(docHeader, 0), kWordFont);
    EXPECT_EQ(byte(docHeader, 4), kEVHeaderMark); // the CR keeps its mark
    EXPECT_EQ(byte(docHeader, 7), kNoteFont);
    EXPECT_EQ(byte(docHeader, docHeader->GetTextLength()), kEVHeaderMark);
    EXPECT_EQ(docHeader->ObjectCount(), 1);
    EXPECT_NE(docHeader->GetObjectOfID(byte(docHeader, 6)), nullptr);

    EXPECT_EQ(byte(docFooter, 0), kNoteFont);
    EXPECT_EQ(docFooter->ObjectCount(), 1);
    EXPECT_NE(docFooter->GetObjectOfID(byte(docFooter, 2)), nullptr);
    EXPECT_EQ(docFooter->GetParaFormatID(0), kFooterParaFormat);

    // The meanings lost both pictures with their text; their end paragraph is format 0.
    EXPECT_EQ(docEDic->ObjectCount(), 0);
    EXPECT_EQ(byte(docEDic, 0), kBodyFont);
    EXPECT_EQ(docEDic->GetParaFormatID(0), 0);
}

TEST_F(EntrySplitTest, BytesBeyondTheTargetsTablesFallBack)
{
    // A header view of a smaller template: 4 character formats, 3 paragraph formats.
    auto* small = new TDocumentView(form.get(), &engine);
    small->SetParent(form.get());
    small->SetBounds(0, 0, 400, 100);
    test::GiveEntryTables(*small, 4, 3);
    load({{u"bear"_qs, kWordFont, kEVHeaderMark}, {u"ok"_qs, 2, kEVHeaderMark}, {u"body"_qs, kBodyFont, 0}});
    GetEVDicHeader(*docEDic, *small);
    EXPECT_EQ(text(small), u"bear\r\nok"_qs);
    EXPECT_EQ(byte(small, 0), 0);     // format 10 is not in the table
    EXPECT_EQ(byte(small, 4), 0);     // nor paragraph format 9
    EXPECT_EQ(byte(small, 6), 2);     // format 2 is
    EXPECT_EQ(editor::CheckWellFormed(*small->Engine()), QString());
}

TEST_F(EntrySplitTest, NothingToSplit)
{
    // An empty entry leaves the header view as it is and hides the footer.
    docEDic->Clear();
    docHeader->AppendText(u"kept"_qs, 0);
    docFooter->SetVisible(true);
    GetEVDicHeader(*docEDic, *docHeader);
    GetEVDicFooter(*docEDic, *docFooter);
    EXPECT_EQ(text(docHeader), u"kept"_qs);
    EXPECT_FALSE(docFooter->Visible());

    // No header paragraph and no footer: the meanings stay whole.
    load({{u"con gấu"_qs, kBodyFont, 0}, {u"ví dụ"_qs, kBodyFont, 1}});
    GetEVDicHeader(*docEDic, *docHeader);
    GetEVDicFooter(*docEDic, *docFooter);
    EXPECT_EQ(text(docEDic), u"con gấu\r\nví dụ"_qs);
    EXPECT_EQ(text(docHeader), QString());
    EXPECT_FALSE(docFooter->Visible());
}

} // namespace
} // namespace lumora::dictionaries
