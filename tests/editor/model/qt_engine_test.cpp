// The real font engine: character formats measure and draw with the system fonts and with
// the shipped bitmap fonts.

#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/line_formatter.h"
#include "editor/model/line_painting.h"

#include "base/draw/canvas_painter.h"
#include "base/font/font_manager.h"
#include "support/test_output.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace lumora::editor {
namespace {

int inkedPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

TEST(QtFontEngine, SystemAndBitmapFontsMeasureAndDraw)
{
    TQtFontEngine engine;
    TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    info.eiScale = 1;
    TCharFormat f;
    f.SetFaceName(QStringLiteral("Arial"));
    f.ftHeight = 14;
    TFontItem& sys = *info.eiFonts->GetFormatItem(info.eiFonts->SearchFont(f));
    ASSERT_TRUE(sys.HasSystemFont());
    EXPECT_GT(sys.FontHeight(), 14);
    EXPECT_GT(sys.Baseline(), 10);
    EXPECT_GT(sys.TextWidth(QStringLiteral("abc")), sys.TextWidth(QStringLiteral("ab")));
    EXPECT_NEAR(sys.TextWidth(QStringLiteral("a ")) - sys.TextWidth(QStringLiteral("a")), sys.CharWidth(QChar(u' ')), 0.01);

    QImage img = base::MakeBitmap(240, 60);
    {
        base::TPainterCanvas canvas(&img);
        canvas.BeginScene();
        const QString text = QString::fromUtf16(u"Học tiếng Anh");
        sys.SetTextColor(0x00802010);
        sys.TextOut(&canvas, text.constData(), int(text.size()), 4, 22);

        const QString fonts = qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/Fonts");
        if (QDir(fonts).exists()) {
            base::CurrentFontManager()->AutoRegisterPackages(fonts);
            info.eiUseDibFont = true;
            TCharFormat b;
            b.SetFaceName(QStringLiteral("Segoe UI"));
            b.ftHeight = 12;
            TFontItem& bm = *info.eiFonts->GetFormatItem(info.eiFonts->SearchFont(b));
            EXPECT_TRUE(bm.HasBitmapFont());
            if (bm.HasBitmapFont()) {
                EXPECT_GT(bm.FontHeight(), 8);
                const double w = bm.TextWidth(text.constData(), int(text.size()));
                EXPECT_GT(w, 40);
                EXPECT_DOUBLE_EQ(bm.TextOut(&canvas, text.constData(), int(text.size()), 4, 50), w);
            }
        }
        canvas.EndScene();
    }
    EXPECT_GT(inkedPixels(img), 50);
    lumora::test::SaveTestOutput(img, QStringLiteral("editor_model_fonts"));
}

TEST(QtFontEngine, OneCharacterWidthsAreTheMetricsOwnAndStayTheSame)
{
    // The widths of single characters are kept per font once measured: each must still be
    // the metrics' own answer, whichever table holds it, asked once or many times.
    TQtFontEngine engine;
    TSystemFontRequest r;
    r.Family = QStringLiteral("DejaVu Sans");
    r.PixelSize = 16;
    const auto font = engine.CreateSystemFont(r);
    ASSERT_TRUE(font);
    const QFontMetricsF metrics(font->Font(), &base::MetricsDevice());
    const char16_t chars[] = {u'a', u'W', u' ', u'0', 0x7F, 0xC0, 0x1A1, 0x24F, 0x250, 0x300,
                              0x1DFF, 0x1E00, 0x1EA1, 0x1EEF, 0x1EFF, 0x1F00, 0x4E2D, 0xFFFD};
    for (int round = 0; round < 2; ++round) {
        for (char16_t c : chars) {
            const QChar ch(c);
            EXPECT_DOUBLE_EQ(font->TextWidth(QStringView(&ch, 1)), metrics.horizontalAdvance(QString(ch)))
                << std::hex << int(c) << " round " << round;
        }
    }
    // Runs are measured whole, as before.
    const QString run = QString::fromUtf16(u"Việt");
    EXPECT_DOUBLE_EQ(font->TextWidth(run), metrics.horizontalAdvance(run));
}


// The Qt fonts as they measured before any width was kept: every measure shapes its text
// anew through the metrics, every run is drawn from its text. The answers of the real engine
// must be these, to the last bit and pixel.
class MeasuredAnewFont final : public TEngineFont {
public:
    explicit MeasuredAnewFont(const QFont& font) : m_font(font) {}
    double TextWidth(QStringView text) const override { return metrics().horizontalAdvance(text.toString()); }
    double TextHeight(QStringView) const override { return metrics().height(); }
    double Baseline() const override { return metrics().ascent(); }
    void Draw(base::TCanvas* canvas, QStringView text, QPointF topLeft, base::TAlphaColor color,
              float opacity) const override
    {
        if (canvas)
            canvas->FillText(topLeft, text.toString(), m_font, color, opacity);
    }
    QFont Font() const override { return m_font; }

private:
    QFontMetricsF metrics() const { return QFontMetricsF(m_font, &base::MetricsDevice()); }
    QFont m_font;
};

class MeasuredAnewEngine final : public IFontEngine {
public:
    // The same platform font as the real engine makes for the request.
    std::unique_ptr<TEngineFont> CreateSystemFont(const TSystemFontRequest& r) override
    {
        return std::make_unique<MeasuredAnewFont>(TQtFontEngine().CreateSystemFont(r)->Font());
    }
    std::unique_ptr<TEngineBitmapFont> CreateBitmapFont(const QString&, int, bool, bool) override { return nullptr; }
};

TEST(QtFontEngine, KeptWidthsAreTheMeasuresOfTheRunsEveryTime)
{
    // Runs of an entry (Vietnamese with its tone marks, English, blanks at the ends, the
    // appended "a" the layout measures with), two fonts made for the same request (they
    // share the character table), other sizes and faces, asked over and over; then more
    // distinct runs and more characters than a font keeps, then after the installed fonts
    // changed.
    const QString runs[] = {QString::fromUtf16(u"người"), QString::fromUtf16(u"Học tiếng Anh a"),
                            QStringLiteral("look  "), QStringLiteral("  up a"), QStringLiteral("AVAWAY To"),
                            QString::fromUtf16(u"ỗ ữ ặ ậ ẫ"), QString::fromUtf16(u"中文 Việt"), QStringLiteral("fi ffl"),
                            QStringLiteral(" a"), QStringLiteral("AV"), QStringLiteral("To")};
    struct Case {
        const char* family;
        double pixels;
        bool bold, italic;
    } cases[] = {{"DejaVu Sans", 16, false, false}, {"DejaVu Sans", 16, false, false},
                 {"Arial", 14.67, true, false},     {"Times New Roman", 21.33, false, true}};
    TQtFontEngine engine;
    MeasuredAnewEngine anew;
    std::vector<std::unique_ptr<TEngineFont>> kept;
    // The run, each of its characters and each pair of them (a pair is kept with the font
    // like a character), and the font's height and ascent.
    const auto check = [&](TEngineFont& font, TEngineFont& reference, const QString& run, const char* when) {
        EXPECT_DOUBLE_EQ(font.TextWidth(run), reference.TextWidth(run)) << run.toStdString() << " " << when;
        for (QChar c : run)
            EXPECT_DOUBLE_EQ(font.TextWidth(QStringView(&c, 1)), reference.TextWidth(QStringView(&c, 1)))
                << std::hex << int(c.unicode()) << " " << when;
        for (qsizetype i = 0; i + 2 <= run.size(); ++i)
            EXPECT_DOUBLE_EQ(font.TextWidth(QStringView(run).sliced(i, 2)),
                             reference.TextWidth(QStringView(run).sliced(i, 2)))
                << run.sliced(i, 2).toStdString() << " " << when;
        EXPECT_DOUBLE_EQ(font.TextHeight(run), reference.TextHeight(run)) << when;
        EXPECT_DOUBLE_EQ(font.Baseline(), reference.Baseline()) << when;
    };
    for (const Case& c : cases) {
        TSystemFontRequest r;
        r.Family = QString::fromLatin1(c.family);
        r.PixelSize = c.pixels;
        r.Bold = c.bold;
        r.Italic = c.italic;
        kept.push_back(engine.CreateSystemFont(r));
        const auto reference = anew.CreateSystemFont(r);
        for (int round = 0; round < 3; ++round)
            for (const QString& run : runs)
                check(*kept.back(), *reference, run, "again");
        for (int i = 0; i < 1500; ++i) {
            const QString run = QStringLiteral("w%1 x").arg(i);
            EXPECT_DOUBLE_EQ(kept.back()->TextWidth(run), reference->TextWidth(run)) << i;
        }
        // Long runs (a paragraph without a break): past the bound in characters.
        for (int n : {15000, 40000, 15000, 15000})
            for (int round = 0; round < 2; ++round) {
                const QString run = QString(n, u'v') + QString::fromUtf16(u" người");
                EXPECT_DOUBLE_EQ(kept.back()->TextWidth(run), reference->TextWidth(run)) << n;
            }
        check(*kept.back(), *reference, runs[0], "after many");
    }
    // A real change of the installed fonts: an application font added and taken away again.
    const QString file = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    if (QFile::exists(file)) {
        const int id = QFontDatabase::addApplicationFont(file);
        EXPECT_GE(id, 0);
        QFontDatabase::removeApplicationFont(id);
    }
    Q_EMIT qGuiApp->fontDatabaseChanged();
    TSystemFontRequest r;
    r.Family = QStringLiteral("DejaVu Sans");
    r.PixelSize = 16;
    const auto after = engine.CreateSystemFont(r);
    const auto reference = anew.CreateSystemFont(r);
    for (const QString& run : runs) {
        check(*after, *reference, run, "new font after the change");
        check(*kept.front(), *reference, run, "old font after the change");
    }
    // A new default font of the application: what a request leaves unset comes from it, so
    // a font made after it measures as one made anew.
    const QFont appFont = QGuiApplication::font();
    QFont spaced = appFont;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    QGuiApplication::setFont(spaced);
    const auto spacedFont = engine.CreateSystemFont(r);
    const auto spacedReference = anew.CreateSystemFont(r);
    EXPECT_NE(spacedReference->TextWidth(runs[0]), reference->TextWidth(runs[0]));
    for (const QString& run : runs)
        check(*spacedFont, *spacedReference, run, "after a new default font");
    QGuiApplication::setFont(appFont);
    const auto again = engine.CreateSystemFont(r);
    for (const QString& run : runs)
        check(*again, *reference, run, "after the default font came back");
}

// A typed look-up's entry with a few character formats, laid out and painted by the real
// engine and by the one that measures anew: the same lines and the same pixels.
class KeptWidthsLayoutTest : public ::testing::Test {
protected:
    struct Doc {
        std::unique_ptr<TEditorInfo> info;
        QImage page;
    };
    Doc layOut(IFontEngine& engine, std::uint8_t align, int width)
    {
        Doc d;
        d.info = std::make_unique<TEditorInfo>(nullptr, QRectF(0, 0, width, 800), &engine);
        TEditorInfo& info = *d.info;
        info.eiScale = 1;
        TCharFormat base;
        base.SetFaceName(QStringLiteral("Arial"));
        base.ftHeight = 11;
        base.ftScale = 100;
        info.eiFonts->SetDefaultFormat(base);
        info.eiFonts->RecreateFonts();
        TCharFormat bold = base, italic = base, big = base;
        bold.ftAttr = kAttrBold;
        italic.ftAttr = kAttrItalic;
        big.ftHeight = 16;
        const char fmt[] = {char(info.eiFonts->SearchFont(base)), char(info.eiFonts->SearchFont(bold)),
                            char(info.eiFonts->SearchFont(italic)), char(info.eiFonts->SearchFont(big))};
        // Text and a format digit per character.
        const QString text = QString::fromUtf16(
            u"look (v)\r\n"
            u"nhìn, xem; trông, ngó; để ý, lưu ý, chú ý; tìm kiếm, tra cứu (một từ trong từ điển)\r\n"
            u"to look up a word: tra một từ trong từ điển; look out! coi chừng!, cẩn thận!\r\n"
            u"Tôi đang tìm quyển sách của tôi.");
        QByteArray bytes;
        for (qsizetype i = 0; i < text.size(); ++i)
            bytes += fmt[i < 4 ? 3 : i < 8 ? 1 : (i / 23) % 3 == 2 ? 2 : 0];
        test::setRawText(*info.eiBuffers, text, bytes);
        for (int para = 0; para < 4; ++para)
            info.eiParas->SetParaAlign(para, align);
        CalculateLines(&info);
        d.page = QImage(width, int(info.eiLines->DocumentHeight()) + 16, QImage::Format_ARGB32_Premultiplied);
        d.page.fill(Qt::white);
        base::TPainterCanvas canvas(&d.page);
        canvas.BeginScene();
        PaintLines(&canvas, &info);
        canvas.EndScene();
        return d;
    }
};

TEST_F(KeptWidthsLayoutTest, LinesAndPixelsAreThoseOfRunsMeasuredAnew)
{
    TQtFontEngine kept;
    MeasuredAnewEngine anew;
    for (std::uint8_t align : {0, 1, 2, 3}) {
        for (int width : {240, 600}) {
            SCOPED_TRACE(testing::Message() << "align " << int(align) << " width " << width);
            // Twice with the real engine: the second lays out with widths kept from the first.
            const Doc reference = layOut(anew, align, width);
            const Doc first = layOut(kept, align, width);
            const Doc second = layOut(kept, align, width);
            for (const Doc* d : {&first, &second}) {
                const TEditorLines& a = *reference.info->eiLines;
                const TEditorLines& b = *d->info->eiLines;
                ASSERT_EQ(b.Count(), a.Count());
                EXPECT_GT(a.Count(), 3);
                for (int i = 0; i < a.Count(); ++i) {
                    EXPECT_EQ(b.Items(i)->At, a.Items(i)->At) << "line " << i;
                    EXPECT_EQ(b.Items(i)->TextLength(), a.Items(i)->TextLength()) << "line " << i;
                    EXPECT_EQ(b.Items(i)->Width(), a.Items(i)->Width()) << "line " << i;
                    EXPECT_EQ(b.Items(i)->Height(), a.Items(i)->Height()) << "line " << i;
                    EXPECT_EQ(b.Items(i)->xLeft(), a.Items(i)->xLeft()) << "line " << i;
                }
                EXPECT_TRUE(d->page == reference.page);
            }
            if (align == 3 && width == 240)
                lumora::test::SaveTestOutput(first.page, QStringLiteral("editor_model_kept_widths_entry"));
        }
    }
}

} // namespace
} // namespace lumora::editor
