#include "exercises/filling.h"

#include "base/core/geometry.h"
#include "base/font/font_manager.h"
#include "base/image/large_image.h"
#include "base/imagelist/dex_image.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace lumora::exercises {

namespace {

using Kind = TExerComplexItemType;
using FS = TExerciseFillingType;

constexpr int kBandPixels = 1024;

bool CheckStyle(FS s) { return s == FS::efsCheck || s == FS::efs3States || s == FS::efsOption; }

// A punctuation mark alone is kept at the end of its line rather than wrapped.
bool LoneMark(const QString& word)
{
    static const QStringList marks = {QStringLiteral("."), QStringLiteral(","), QStringLiteral("?"),
                                      QStringLiteral("!"), QStringLiteral(":"), QStringLiteral(".\u201D"),
                                      QStringLiteral(".\u2019")};
    return marks.contains(word.trimmed());
}

} // namespace

QStringList FillingBlanks(const QString& text)
{
    // The layout's own reading: labels and titles hold no blanks, a line end closes all three.
    QStringList blanks;
    bool open = false, label = false, title = false;
    QString blank;
    for (QChar ch : text) {
        if (open) {
            if (ch == u'#' || ch == u'\r') {
                // A blank the author forgot to close ends with its line.
                blanks << blank;
                open = false;
            } else if (ch.unicode() >= 32) {
                blank += ch;
            }
            if (ch != u'\r')
                continue;
        }
        if (ch == u'\r') {
            label = title = false;
        } else if (label) {
            label = ch != u'~';
        } else if (title) {
            title = ch != u'`';
        } else if (ch == u'#') {
            open = true;
            blank.clear();
        } else if (ch == u'~') {
            label = true;
        } else if (ch == u'`') {
            title = true;
        }
    }
    if (open)
        blanks << blank;
    return blanks;
}

TExerFillingModel::TExerFillingModel(const QRectF& region) : TExerComplexModel(region)
{
    DrawDots = true;
    TextColor = 0;
}

TExerFillingModel::~TExerFillingModel() { ReleaseLabelFonts(); }

void TExerFillingModel::FetchLabelFonts(float scale)
{
    base::TDibFont* indent = nullptr;
    base::TDibFont* title = nullptr;
    if (FUseDibFont) {
        if (base::TDibFontManager* mgr = base::CurrentFontManager()) {
            const int pixels = base::RoundToInt(FFont.Size * scale);
            indent = mgr->CreateFont(IndentFontname, pixels, true, false);
            title = mgr->CreateFont(TitleFontname, pixels + 2, true, false);
        }
    }
    // The new fonts are taken before the old ones go, so an unchanged font is not loaded again.
    ReleaseLabelFonts();
    FIndentFont = indent;
    FTitleFont = title;
}

void TExerFillingModel::ReleaseLabelFonts()
{
    base::TDibFontManager* mgr = base::CurrentFontManager();
    for (base::TDibFont** f : {&FIndentFont, &FTitleFont}) {
        if (*f && mgr)
            mgr->DeleteFont(*f);
        *f = nullptr;
    }
}

void TExerFillingModel::SetFillStyle(TExerciseFillingType style)
{
    FStyle = style;
    FExerStyle = std::uint8_t(style);
    switch (style) {
    case FS::efsRepair:
    case FS::efsCheck: Options = dmNormalCheck; break;
    case FS::efsOption: Options = dmOptionCheck; break;
    case FS::efs3States: Options = dmThreeState; break;
    default: Options = 0; break;
    }
}

void TExerFillingModel::SetExerciseStyle(std::uint8_t style)
{
    SetFillStyle(style <= 6 ? FS(style) : FS::efsNormal);
}

void TExerFillingModel::SetDataText(const QString& text)
{
    ClearAll();
    FText = text;
    BuildItems();
    FHintCount = 0;
    FState = controls::TExerciseState::esDoing;
    Layout();
}

void TExerFillingModel::BuildItems()
{
    const QStringList blanks = FillingBlanks(FText);
    for (const QString& t : blanks) {
        const int index = ItemCount();
        switch (FStyle) {
        case FS::efsRepair: {
            TExerComplexItem* box = AddItem(QRect(), t.trimmed().isEmpty() ? QStringLiteral("1") : QStringLiteral("0"),
                                            Kind::diCheck, 0);
            TExerComplexItem* fix = AddItem(QRect(), t, Kind::diEdit, 0);
            CreateEdit(*box, index);
            CreateEdit(*fix, index + 1);
            auto* check = dynamic_cast<controls::TExerciseCheck*>(box->frEditor);
            auto* repair = dynamic_cast<controls::TExerciseEdit*>(fix->frEditor);
            if (check && repair) {
                repair->Visible = false;
                check->RepairBox = repair;
            }
            break;
        }
        case FS::efsCheck:
        case FS::efs3States:
        case FS::efsOption: {
            // The "X" test holds for option buttons too: the right option is the marked one.
            QString answer = t.trimmed().toUpper() == u"X" ? QStringLiteral("1") : QStringLiteral("0");
            if (FStyle == FS::efsOption)
                answer += QStringLiteral("#%1").arg(index / 2 + 1);
            CreateEdit(*AddItem(QRect(), answer, Kind::diCheck, 0), index);
            break;
        }
        default:
            CreateEdit(*AddItem(QRect(), t, Kind::diEdit, 0), index);
            break;
        }
    }
}

QString TExerFillingModel::GetEditContents() const
{
    QString out;
    for (int i = 0; i < ItemCount(); ++i) {
        const TExerComplexItem* item = GetItem(i);
        if (item->frStyle == Kind::diEdit && item->frEditor)
            out += item->frEditor->Text() + QStringLiteral("\r\n");
    }
    return out;
}

void TExerFillingModel::SetEditContents(const QString& text)
{
    if (text.isEmpty())
        return;
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = unified.split(u'\n');
    for (int i = 0; i < ItemCount() && i < lines.size(); ++i) {
        TExerComplexItem* item = GetItem(i);
        if (item->frStyle == Kind::diEdit && item->frEditor)
            item->frEditor->SetText(lines[i]);
    }
    DoRefresh();
}

void TExerFillingModel::PrepareContext()
{
    const float scale = FDibCanvas->ScaleFactor();
    FDibCanvas->SetCanvasSize(base::RoundToInt(FRegion.width() * scale), base::RoundToInt(FRegion.height() * scale));
}

void TExerFillingModel::DrawControl(base::TDibCanvas& canvas)
{
    if (!FText.isEmpty() && !Dib())
        Layout();
    TExerComplexModel::DrawControl(canvas);
}

void TExerFillingModel::VisibleChanged()
{
    if (!Visible()) {
        TakePicture(nullptr, 1);
        FBand = QImage();
        ClearCaches();
        return;
    }
    const bool pending = FSizeChanged;
    TExerComplexModel::VisibleChanged();
    if (!pending)
        Layout();
}

int TExerFillingModel::GetExerciseHeight() const
{
    return Dib() ? int(float(Dib()->Height()) / PictureScale()) : 0;
}

int TExerFillingModel::GetExerciseWidth() const
{
    return Dib() ? int(float(Dib()->Width()) / PictureScale()) : 0;
}

void TExerFillingModel::UpdateControl() { Layout(); }

void TExerFillingModel::ApplyFont()
{
    TExerComplexModel::ApplyFont();
    Layout();
}

void TExerFillingModel::Layout()
{
    const float scale = FDibCanvas->ScaleFactor() > 0 ? FDibCanvas->ScaleFactor() : 1;
    const float width = std::max(1.0f, float(FRegion.width()));
    const base::TCanvasFont normal = FFont;
    const base::TCanvasFont indentFont{IndentFontname, FFont.Size, base::fsBold};
    const base::TCanvasFont titleFont{TitleFontname, FFont.Size + 2, base::fsBold};
    FetchLabelFonts(scale);
    base::TDibFont* const indentDib = FIndentFont;
    base::TDibFont* const titleDib = FTitleFont;

    // Measuring needs a surface only for the canvas's fonts: one row of the region's width.
    QImage probe(std::max(1, base::RoundToInt(width * scale)), 1, QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    auto bc = std::make_unique<base::TDibCanvas>(&probe, base::TCanvasQuality::HighQuality);
    bc->SetScaleFactor(scale);
    bc->SetUseDibFont(FUseDibFont);
    // Setting a font rebuilds the canvas's font: words of one run keep the one already set.
    base::TCanvasFont current;
    bool fontSet = false;
    base::TDibFont* currentDib = nullptr; // a label or title font handed to the canvas
    auto useFont = [&](const base::TCanvasFont& f, base::TDibFont* dib = nullptr) {
        if (dib) {
            if (dib != currentDib)
                bc->SetDibFont(dib);
            currentDib = dib;
            return;
        }
        if (currentDib) {
            bc->SetDibFont(nullptr);
            currentDib = nullptr;
            fontSet = false;
        }
        if (fontSet && f == current)
            return;
        bc->SetFont(f);
        current = f;
        fontSet = true;
    };
    auto heightOf = [&](const base::TCanvasFont& f, float& baseline, base::TDibFont* dib = nullptr) {
        useFont(f, dib);
        baseline = std::max(baseline, bc->BaselineLocal());
        return bc->TextHeight();
    };
    float fontBaseline = 0;
    const float normalHeight = heightOf(normal, fontBaseline);
    const float normalBaseline = fontBaseline;
    float baseline = fontBaseline;
    int lh = base::RoundToInt(normalHeight * LineHeightMultiply);
    lh = std::max(lh, base::RoundToInt(heightOf(indentFont, baseline, indentDib)));
    lh = std::max(lh, base::RoundToInt(heightOf(titleFont, baseline, titleDib)));
    const base::TDEXImage* images = FStyle == FS::efsOption ? QABitmap : CheckBitmap;
    const int imageW = images ? images->Width() : 16, imageH = images ? images->Height() : 16;
    if (FStyle == FS::efsRepair || (CheckStyle(FStyle) && images))
        lh = std::max(lh, imageH + 4);
    if (MinLineHeight > 0)
        lh = std::max(lh, MinLineHeight);
    FLineHeight = std::max(1, lh); // a line height of 0 would leave no line to place text on
    FBaseline = baseline;

    // The label column and the blanks' widths.
    FIndent = 0;
    if (EnableIndent) {
        useFont(indentFont, indentDib);
        float widest = 0;
        bool in = false;
        QString label;
        for (QChar ch : FText) {
            if (ch == u'~') {
                if (in)
                    widest = std::max(widest, bc->TextWidth(label));
                label.clear();
                in = !in;
            } else if (in) {
                label += ch;
            }
        }
        FIndent = base::RoundToInt(widest) + (widest > 0 ? 12 : 0);
    }
    useFont(normal);
    // A bitmap font may carry extra width beyond its glyph advances; a blank leaves room for it.
    const float extra = bc->DibFont() ? float(bc->DibFont()->Extra) / scale : 0;
    const QStringList blanks = FillingBlanks(FText);
    const float fieldMax = std::max(1.0f, width - float(FIndent) - 8);
    std::vector<float> natural;
    float common = 0;
    for (const QString& t : blanks) {
        float text = 0;
        for (const QString& alt : t.split(u'\\'))
            text = std::max(text, bc->TextWidth(alt) + extra + 8);
        text = std::max(text, 50.0f);
        float w = text;
        if (FStyle == FS::efsRepair)
            w = float(imageW) + 4 + text + 4;
        else if (CheckStyle(FStyle))
            w = float(imageW) + 4;
        w = std::min(w, fieldMax);
        natural.push_back(w);
        common = std::max(common, w);
    }
    if (MaxWidth > 0)
        common = float(MaxWidth);
    else if (FStyle != FS::efsNormalEx && FStyle != FS::efsRepair)
        common = 0;
    if (common > 0 && float(FIndent) + common + 20 > width)
        common = std::max(1.0f, width - 20 - float(FIndent));

    // The picture, in bands of whole lines.
    const int rows = std::max(1, kBandPixels / FLineHeight);
    const float bandHeight = float(rows * FLineHeight);
    // The band is kept between layouts: a new one of some megabytes each time costs more
    // than clearing it.
    const QSize bandSize(probe.width(), std::max(1, base::RoundToInt(bandHeight * scale)));
    if (FBand.size() != bandSize)
        FBand = QImage(bandSize, QImage::Format_ARGB32_Premultiplied);
    QImage& band = FBand;
    band.fill(Qt::transparent);
    bc = std::make_unique<base::TDibCanvas>(&band, base::TCanvasQuality::HighQuality);
    bc->SetScaleFactor(scale);
    bc->SetUseDibFont(FUseDibFont);
    fontSet = false;
    currentDib = nullptr;
    bc->BeginScene();
    auto picture = std::make_unique<base::TLargeImage>(std::max(kBandPixels, band.width()));

    const float leftMargin = float(FIndent) + 5;
    const float right = width - 5;
    const float lineWidth = std::max(1.0f, right - leftMargin);
    float lineTop = CheckStyle(FStyle) ? 8 : 0;
    float bandTop = 0;
    float pen = leftMargin, lineStart = leftMargin;
    bool full = false; // the height limit was reached: nothing more is laid out
    auto flushBand = [&](float upTo) {
        const int used = std::min(band.height(), base::RoundToInt((upTo - bandTop) * scale));
        bc->EndScene();
        if (used > 0)
            picture->AddBitmap(band, base::TRect{0, 0, band.width(), used});
        band.fill(Qt::transparent);
        bc->BeginScene();
        bandTop = upTo;
    };
    auto newLine = [&] {
        lineTop += float(FLineHeight);
        if (lineTop + float(FLineHeight) > bandTop + bandHeight)
            flushBand(lineTop);
        if (lineTop + float(FLineHeight) > float(kMaxHeight))
            full = true;
        pen = lineStart;
    };

    // Text runs: bold (brackets), parenthesis colour, underline, italic.
    bool bracket = false, paren = false, underline = false, italic = false;
    auto runFont = [&] {
        base::TCanvasFont f = normal;
        f.Style = base::TFontStyles((bracket ? base::fsBold : 0) | (italic ? base::fsItalic : 0));
        return f;
    };
    auto runColor = [&] { return bracket ? TitleColor : paren ? BoldColor : TextColor; };
    auto drawAt = [&](float x, const QString& s, const base::TCanvasFont& f, base::TColor color, bool under,
                      base::TDibFont* dib = nullptr) {
        useFont(f, dib);
        bc->SetTextColor(color);
        const float y = lineTop - bandTop + FBaseline - bc->BaselineLocal();
        if (under)
            return bc->AdvTextOut(x, y, s.constData(), int(s.size()), 1, color, 0, 0);
        return bc->TextOut(x, y, s);
    };
    QString word;
    auto flushWord = [&] {
        if (word.isEmpty() || full)
            return word.clear();
        useFont(runFont());
        const float w = bc->TextWidth(word);
        if (w > 0 && pen + w > right && pen > lineStart && !LoneMark(word))
            newLine();
        if (!full)
            drawAt(pen - 4, word, runFont(), runColor(), underline);
        pen += w;
        word.clear();
    };

    int itemAt = 0;
    std::size_t blankAt = 0;
    auto setRegion = [&](int index, const QRectF& r) {
        TExerComplexItem* item = GetItem(index);
        if (!item)
            return;
        item->frRegion = r.toRect();
        if (item->frEditor)
            item->frEditor->SetRegion(r);
    };
    auto placeBlank = [&] {
        if (blankAt >= natural.size() || full) {
            ++blankAt;
            return;
        }
        float w = common > 0 ? common : natural[blankAt];
        w = std::max(1.0f, std::min(w, lineWidth - 8));
        if (pen + w > right) {
            const float overflow = pen + w - right;
            if (w > lineWidth / 2 && overflow < lineWidth / 4)
                w = std::max(1.0f, right - pen - 8);
            else if (pen > lineStart)
                newLine();
        }
        if (FStyle == FS::efsBlank)
            w = std::max(1.0f, width - 20 - pen);
        const float fontH = normalHeight;
        if (FStyle == FS::efsRepair) {
            setRegion(itemAt, QRectF(pen - 2, lineTop, imageW, imageH));
            setRegion(itemAt + 1, QRectF(pen - 2 + float(imageW) + 4, lineTop - 1,
                                         std::max(1.0f, w - float(imageW) - 4), float(FLineHeight) + 2));
            itemAt += 2;
        } else if (CheckStyle(FStyle)) {
            setRegion(itemAt++, QRectF(pen - 2, lineTop + (fontH - float(imageH)) / 2, w, imageH));
        } else {
            setRegion(itemAt++, QRectF(pen, lineTop + FBaseline - normalBaseline - 1, w, float(FLineHeight) + 2));
        }
        pen += w + 4;
        ++blankAt;
    };

    bool inBlank = false, inLabel = false, inTitle = false;
    QString label, title;
    auto drawTitle = [&] {
        if (title.isEmpty() || full)
            return title.clear();
        pen = 5 + drawAt(5, title, titleFont, TitleColor, false, titleDib);
        title.clear();
    };
    for (QChar ch : FText) {
        if (full)
            break;
        if (inBlank) {
            if (ch == u'#') {
                inBlank = false;
                placeBlank();
                continue;
            }
            if (ch != u'\r')
                continue; // the blank's text is its answer, not drawn
            inBlank = false;
            placeBlank();
        }
        if (inLabel && ch != u'~' && ch != u'\r') {
            label += ch;
            continue;
        }
        if (inTitle && ch != u'`' && ch != u'\r') {
            title += ch;
            continue;
        }
        switch (ch.unicode()) {
        case u'#': flushWord(); inBlank = true; break;
        case u'~':
            if (!inLabel) {
                flushWord();
                inLabel = true;
                break;
            }
            inLabel = false;
            if (EnableIndent) {
                useFont(indentFont, indentDib);
                drawAt(leftMargin - 8 - bc->TextWidth(label), label, indentFont, LabelColor, false, indentDib);
                pen = leftMargin;
            } else {
                pen += drawAt(pen, label, indentFont, LabelColor, false, indentDib);
            }
            label.clear();
            break;
        case u'`':
            if (inTitle) {
                inTitle = false;
                drawTitle();
            } else {
                flushWord();
                inTitle = true;
            }
            break;
        case u'[': flushWord(); bracket = true; break;
        case u']': flushWord(); bracket = false; break;
        case u'(': flushWord(); paren = true; word += ch; break;
        case u')': word += ch; flushWord(); paren = false; break;
        case u'{': flushWord(); underline = true; break;
        case u'}': flushWord(); underline = false; break;
        case u'_': flushWord(); italic = !italic; break;
        case u'|': flushWord(); pen = lineStart = 5; break;
        case u'\t': flushWord(); pen += 48; break;
        case u'\n': break;
        case u'\r':
            flushWord();
            if (inTitle) {
                inTitle = false;
                drawTitle();
            }
            inLabel = false;
            label.clear();
            lineStart = leftMargin;
            newLine();
            break;
        case u' ': word += ch; flushWord(); break;
        default: word += ch; break;
        }
    }
    if (inBlank)
        placeBlank();
    flushWord();
    drawTitle();
    lineStart = leftMargin;
    newLine();
    newLine();
    if (lineTop > bandTop)
        flushBand(lineTop);
    bc->EndScene();
    // Blanks past the height limit have no place in the picture: they stay out of reach.
    for (; itemAt < ItemCount(); ++itemAt) {
        setRegion(itemAt, QRectF(0, lineTop, 1, float(FLineHeight)));
        if (controls::TExerciseCommonEdit* field = GetItem(itemAt)->frEditor)
            field->Visible = false;
    }
    picture->UpdateItemPositions(true);
    picture->SetSourceSize(band.width(), base::RoundToInt(bandTop * scale));
    TakePicture(std::move(picture), scale);
    UpdateScrollbar();
    DoRefresh();
}

// ---- control ----

TExerciseFilling::TExerciseFilling(ui::TComponent* owner) : TExerciseCustomComplex(owner)
{
    SetupComplex();
}

std::unique_ptr<controls::TExerciseModel> TExerciseFilling::CreateModel()
{
    return std::make_unique<TExerFillingModel>(LocalRect());
}

void TExerciseFilling::SetDataText(const QString& text)
{
    Filling().SetDataText(text);
    UpdateModelRegion();
}

} // namespace lumora::exercises
