#include "editor/model/font_engine.h"

#include "base/draw/canvas_painter.h"
#include "base/font/dib_font.h"
#include "base/font/font_manager.h"
#include "platform/os/os.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPointer>

#include <unordered_map>
#include <vector>

namespace lumora::editor {

using namespace lumora::base;

namespace {

// ---- Qt ----

// The measures of one font that never change while the same fonts are installed: the widths
// of single characters and of character pairs (two glyphs and the kerning between them; the
// layout measures a blank by the pair it makes with a letter), its line height and ascent.
// A document makes its fonts anew on every load, so one table serves every font object made
// for the same font: the layout measures character by character, and each first measure is a
// whole shaping of its own. Latin and Vietnamese letters sit in two small tables, everything
// else in maps.
class CharWidths {
public:
    double Width(QChar c, const QFontMetricsF& metrics)
    {
        const char16_t u = c.unicode();
        double* slot = nullptr;
        if (u < kLatinEnd) {
            if (m_latin.empty())
                m_latin.assign(kLatinEnd, -1.0);
            slot = &m_latin[u];
        } else if (u >= kVietFirst && u < kVietEnd) {
            if (m_viet.empty())
                m_viet.assign(kVietEnd - kVietFirst, -1.0);
            slot = &m_viet[u - kVietFirst];
        } else {
            auto it = m_other.find(u);
            if (it != m_other.end())
                return it->second;
            const double w = metrics.horizontalAdvance(QString(c));
            m_other.emplace(u, w);
            return w;
        }
        if (*slot < 0)
            *slot = metrics.horizontalAdvance(QString(c));
        return *slot;
    }
    double PairWidth(QStringView pair, const QFontMetricsF& metrics)
    {
        const std::uint32_t key = std::uint32_t(pair[0].unicode()) << 16 | pair[1].unicode();
        auto it = m_pairs.find(key);
        if (it != m_pairs.end())
            return it->second;
        const double w = metrics.horizontalAdvance(pair.toString());
        if (m_pairs.size() >= kMaxPairs)
            m_pairs.clear();
        m_pairs.emplace(key, w);
        return w;
    }
    double Height(const QFontMetricsF& metrics)
    {
        if (m_height < 0)
            m_height = metrics.height();
        return m_height;
    }
    double Ascent(const QFontMetricsF& metrics)
    {
        if (m_ascent < 0)
            m_ascent = metrics.ascent();
        return m_ascent;
    }

private:
    static constexpr char16_t kLatinEnd = 0x250;                      // Basic Latin .. Latin Extended-B
    static constexpr char16_t kVietFirst = 0x1E00, kVietEnd = 0x1F00; // Latin Extended Additional
    static constexpr std::size_t kMaxPairs = 4096;
    std::vector<double> m_latin;
    std::vector<double> m_viet;
    std::unordered_map<char16_t, double> m_other;
    std::unordered_map<std::uint32_t, double> m_pairs;
    double m_height = -1;
    double m_ascent = -1;
};

// The character tables by font. Installing or removing a font can change what a family
// resolves to, so the tables are dropped then (fonts made later start afresh; a font made
// before keeps its table until the document makes its fonts again). Bounded: past kMaxFonts
// the tables start over.
class CharWidthTables {
public:
    // The font a request makes and the table of its measures. A request always makes the
    // same font while the installed fonts and the application's default font stay, so the
    // table is found by the request (cheaper than by QFont::key(), which spells the font out).
    struct Entry {
        QFont Font;
        std::shared_ptr<CharWidths> Table;
    };
    static const Entry& For(const TSystemFontRequest& r)
    {
        CharWidthTables& t = instance();
        t.watch();
        auto it = t.m_tables.find(r);
        if (it != t.m_tables.end())
            return it->second;
        if (t.m_tables.size() >= kMaxFonts)
            t.m_tables.clear();
        QFont font;
        font.setFamily(os::mapFontFamily(r.Family));
        // Point sizes are meant at 96 dpi on every canvas of the program.
        font.setPointSizeF(std::max(0.01, r.PixelSize * 72.0 / 96.0));
        font.setBold(r.Bold);
        font.setItalic(r.Italic);
        font.setStretch(r.Stretch);
        return t.m_tables.emplace(r, Entry{font, std::make_shared<CharWidths>()}).first->second;
    }

private:
    static constexpr std::size_t kMaxFonts = 64;
    struct RequestHash {
        std::size_t operator()(const TSystemFontRequest& r) const
        {
            return qHashMulti(0, r.Family, r.Stretch, r.PixelSize, r.Bold, r.Italic);
        }
    };
    static CharWidthTables& instance()
    {
        static CharWidthTables t;
        return t;
    }
    // Listens to the application's font changes (again when a new application was made: the
    // tables of the old one's fonts are dropped then too). The application's default font
    // gives a made font whatever the request leaves unset, so a new one drops them as well.
    void watch()
    {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (app != m_watched) {
            m_tables.clear();
            m_watched = app;
            if (app)
                QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { instance().m_tables.clear(); });
        }
        if (!app)
            return;
        const QFont appFont = QGuiApplication::font();
        if (!(appFont == m_appFont)) {
            m_tables.clear();
            m_appFont = appFont;
        }
    }
    std::unordered_map<TSystemFontRequest, Entry, RequestHash> m_tables;
    QPointer<QGuiApplication> m_watched;
    QFont m_appFont;
};

class QtSystemFont final : public TEngineFont {
public:
    explicit QtSystemFont(const TSystemFontRequest& r)
    {
        // A copy of the font the request made first: it shares what Qt resolved for it.
        const CharWidthTables::Entry& e = CharWidthTables::For(r);
        m_chars = e.Table;
        m_font = e.Font;
        m_metrics.emplace(m_font, &MetricsDevice());
    }
    double TextWidth(QStringView text) const override
    {
        if (text.size() == 1)
            return m_chars->Width(text.front(), *m_metrics);
        if (text.size() == 2)
            return m_chars->PairWidth(text, *m_metrics);
        // A run drawn is measured more than once (to place it, then for what was drawn), and
        // each measure through the metrics shapes it anew: the widths of the font's recent
        // runs are kept until the font is made again.
        QString run = text.toString();
        auto it = m_runs.find(run);
        if (it != m_runs.end())
            return it->second;
        const double w = m_metrics->horizontalAdvance(run);
        if (run.size() > kMaxRunChars)
            return w;
        if (m_runs.size() >= kMaxRuns || m_runChars + run.size() > kMaxRunChars) {
            m_runs.clear();
            m_runChars = 0;
        }
        m_runChars += run.size();
        m_runs.emplace(std::move(run), w);
        return w;
    }
    double TextHeight(QStringView) const override { return m_chars->Height(*m_metrics); }
    double Baseline() const override { return m_chars->Ascent(*m_metrics); }
    void Draw(TCanvas* canvas, QStringView text, QPointF topLeft, TAlphaColor color,
              float opacity) const override
    {
        if (canvas)
            canvas->FillText(topLeft, text.toString(), m_font, color, opacity);
    }
    QFont Font() const override { return m_font; }

private:
    // Bounded in runs and in characters (a line without a break can be a whole paragraph).
    static constexpr std::size_t kMaxRuns = 512;
    static constexpr qsizetype kMaxRunChars = 32768;

    QFont m_font;
    std::optional<QFontMetricsF> m_metrics;
    std::shared_ptr<CharWidths> m_chars;
    mutable std::unordered_map<QString, double> m_runs;
    mutable qsizetype m_runChars = 0;
};

class QtBitmapFont final : public TEngineBitmapFont {
public:
    explicit QtBitmapFont(TDibFont* font) : m_font(font)
    {
        m_font->JustificationInfo = &SharedJustificationInfo();
    }
    ~QtBitmapFont() override
    {
        if (TDibFontManager* m = CurrentFontManager())
            m->DeleteFont(m_font);
    }
    void SetScriptMode(int mode) override { m_font->SetScripMode(mode); }
    void SetColor(TColor color) override { m_font->SetFontColor(color); }
    double Baseline() const override { return double(m_font->Baseline()) * m_font->Scale(); }
    double LineHeight() const override
    {
        return double(m_font->TextHeight() + m_font->Leading) * m_font->Scale();
    }
    double CharWidth(QChar ch) override
    {
        m_font->JustificationInfo = &SharedJustificationInfo();
        return m_font->CharWidth(ch);
    }
    double TextWidth(const QChar* text, int count) override
    {
        m_font->JustificationInfo = &SharedJustificationInfo();
        return m_font->TextWidth(text, count);
    }
    double WriteText(TCanvas* canvas, const QChar* text, int count, float x, float y,
                     const TBitmapDrawStyle& s) override
    {
        m_font->JustificationInfo = &SharedJustificationInfo();
        m_font->Opacity = s.Opacity;
        m_font->Underline = s.Underline != 0;
        m_font->UnderlineStyle = s.Underline ? s.Underline : 1;
        m_font->UnderlineColor = s.UnderlineColor;
        m_font->StrokeStyle = s.Strike;
        m_font->StrokeColor = s.StrikeColor;
        m_font->Shadow = s.Shadow;
        if (s.Shadow)
            m_font->SetShadowColor(s.ShadowColor);
        const double w = m_font->WriteText(text, count, canvas, x, y);
        m_font->Opacity = 100;
        m_font->Underline = false;
        m_font->UnderlineStyle = 1;
        m_font->StrokeStyle = 0;
        return w;
    }

private:
    TDibFont* m_font;
};

// ---- fixed metrics ----

class FixedSystemFont final : public TEngineFont {
public:
    explicit FixedSystemFont(const TSystemFontRequest& r) : m_em(r.PixelSize)
    {
        m_font.setFamily(r.Family);
        m_font.setPointSizeF(std::max(0.01, r.PixelSize * 72.0 / 96.0));
        m_font.setBold(r.Bold);
        m_font.setItalic(r.Italic);
        m_font.setStretch(r.Stretch);
    }
    double TextWidth(QStringView text) const override
    {
        double w = 0;
        for (QChar c : text)
            w += c == u' ' ? m_em / 4 : c == u'\t' ? m_em : m_em / 2;
        return w;
    }
    double TextHeight(QStringView) const override { return m_em * 5 / 4; }
    double Baseline() const override { return m_em; }
    void Draw(TCanvas* canvas, QStringView text, QPointF topLeft, TAlphaColor color,
              float opacity) const override
    {
        if (canvas)
            canvas->FillText(topLeft, text.toString(), m_font, color, opacity);
    }
    QFont Font() const override { return m_font; }

private:
    double m_em;
    QFont m_font;
};

class FixedBitmapFont final : public TEngineBitmapFont {
public:
    FixedBitmapFont(const QString& face, int size) : m_size(std::max(1, size))
    {
        m_font.setFamily(face);
        m_font.setPixelSize(m_size);
    }
    void SetScriptMode(int mode) override { m_script = mode; }
    void SetColor(TColor color) override { m_color = color; }
    double Baseline() const override { return m_size * scale(); }
    double LineHeight() const override { return (m_size + m_size / 4) * scale(); }
    double CharWidth(QChar ch) override
    {
        TTextJustificationInfo& j = SharedJustificationInfo();
        return advance(ch, j.dfJustifyRunningGetWidth);
    }
    double TextWidth(const QChar* text, int count) override
    {
        TTextJustificationInfo& j = SharedJustificationInfo();
        std::int32_t running = j.dfJustifyRunningGetWidth; // measuring leaves the count as it was
        double w = 0;
        for (int i = 0; i < count; ++i)
            w += advance(text[i], running);
        return w;
    }
    double WriteText(TCanvas* canvas, const QChar* text, int count, float x, float y,
                     const TBitmapDrawStyle& s) override
    {
        TTextJustificationInfo& j = SharedJustificationInfo();
        double w = 0;
        for (int i = 0; i < count; ++i)
            w += advance(text[i], j.dfJustifyRunning);
        if (canvas && count > 0)
            canvas->FillText(QPointF(x, y), QString(text, count), m_font,
                             ColorToAlpha(m_color), float(s.Opacity) / 100.0f);
        return w;
    }

private:
    double scale() const { return m_script != 0 ? 2.0 / 3.0 : 1.0; }
    double advance(QChar ch, std::int32_t& running) const
    {
        if (ch != u' ')
            return double(m_size / 2) * scale();
        double w = double(m_size / 4) * scale() + SharedJustificationInfo().dfJustifyAdd;
        if (running > 0) {
            w += 1;
            --running;
        }
        return w;
    }
    int m_size;
    int m_script = 0;
    TColor m_color = 0;
    QFont m_font;
};

IFontEngine* g_defaultEngine = nullptr;

} // namespace

std::unique_ptr<TEngineFont> TQtFontEngine::CreateSystemFont(const TSystemFontRequest& request)
{
    return std::make_unique<QtSystemFont>(request);
}

std::unique_ptr<TEngineBitmapFont> TQtFontEngine::CreateBitmapFont(const QString& face, int pixelSize,
                                                                   bool bold, bool italic)
{
    TDibFontManager* m = CurrentFontManager();
    if (!m)
        return nullptr;
    TDibFont* f = m->CreateFont(face, pixelSize, bold, italic);
    if (!f)
        return nullptr;
    return std::make_unique<QtBitmapFont>(f);
}

std::unique_ptr<TEngineFont> TFixedMetricsFontEngine::CreateSystemFont(const TSystemFontRequest& request)
{
    ++FontsCreated;
    return std::make_unique<FixedSystemFont>(request);
}

std::unique_ptr<TEngineBitmapFont> TFixedMetricsFontEngine::CreateBitmapFont(const QString& face, int pixelSize,
                                                                             bool, bool)
{
    if (!BitmapFaces.contains(QStringLiteral("*")) && !BitmapFaces.contains(face, Qt::CaseInsensitive))
        return nullptr;
    ++FontsCreated;
    return std::make_unique<FixedBitmapFont>(face, pixelSize);
}

IFontEngine* DefaultFontEngine()
{
    if (g_defaultEngine)
        return g_defaultEngine;
    static TQtFontEngine qt;
    return &qt;
}

void SetDefaultFontEngine(IFontEngine* engine) { g_defaultEngine = engine; }

} // namespace lumora::editor
