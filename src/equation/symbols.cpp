/*
 * Turns a glyph number and a point size into a scaled outline, and stretches certain glyphs over a
 * rectangle to make decorations. The glyphs come from one table held for the whole process, read
 * on first use and again when its file changes. TSymbolObject copies a glyph out under the table's
 * lock and then works on its own points, so scaling and aligning leave the table alone. The
 * stretched decorations start from such a copy, line it up with the target rectangle and then move
 * chosen points by index, so they depend on the point order in the glyph data.
 */
#include "equation/symbols.h"

#include "base/core/bytes.h"
#include "base/draw/canvas_painter.h"
#include "database/odf_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cmath>
#include <mutex>
#include <numbers>

namespace lumora::equation {

using base::TPathPoint;
using base::TPathPointKind;

QRectF PathBounds(const TPathData& path)
{
    if (path.empty())
        return {};
    // Seeding from the first point keeps the origin out of the result: points at x 5 and 9 give
    // 5..9, not 0..9.
    double l = path[0].Point.X, r = l, t = path[0].Point.Y, b = t;
    for (const TPathPoint& p : path) {
        l = std::min(l, double(p.Point.X));
        r = std::max(r, double(p.Point.X));
        t = std::min(t, double(p.Point.Y));
        b = std::max(b, double(p.Point.Y));
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

void TranslatePath(TPathData& path, double dx, double dy)
{
    for (TPathPoint& p : path) {
        p.Point.X = float(p.Point.X + dx);
        p.Point.Y = float(p.Point.Y + dy);
    }
}

void ScalePath(TPathData& path, double sx, double sy)
{
    for (TPathPoint& p : path) {
        p.Point.X = float(p.Point.X * sx);
        p.Point.Y = float(p.Point.Y * sy);
    }
}

QPainterPath ToPainterPath(const TPathData& path)
{
    QPainterPath out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const TPathPoint& p = path[i];
        switch (p.Kind) {
        case TPathPointKind::MoveTo: out.moveTo(p.Point.toQPointF()); break;
        case TPathPointKind::LineTo: out.lineTo(p.Point.toQPointF()); break;
        case TPathPointKind::Close: out.closeSubpath(); break;
        case TPathPointKind::CurveTo:
            // A cubic uses three consecutive CurveTo points, so the index skips two more after
            // each. An incomplete triple at the end is dropped instead of being read past the
            // list.
            if (i + 2 < path.size()) {
                out.cubicTo(p.Point.toQPointF(), path[i + 1].Point.toQPointF(), path[i + 2].Point.toQPointF());
                i += 2;
            }
            break;
        }
    }
    out.setFillRule(Qt::WindingFill);
    return out;
}

void FillGlyphPath(TDibCanvas* c, const QPainterPath& path, base::TColor color)
{
    base::TCanvas* canvas = c ? c->Canvas() : nullptr;
    if (!canvas)
        return;
    canvas->Fill.Color = base::ColorToAlpha(color);
    canvas->FillPath(path, 1.0f);
}

// ---- the table ----------------------------------------------------------------------------

namespace {

std::mutex& tableMutex()
{
    // Not recursive: nothing called while it is held, SymbolTableFileName() included, may lock it
    // again.
    static std::mutex m;
    return m;
}

QString& overrideName()
{
    static QString name;
    return name;
}

// One record in design units, before any scaling. The initial height and baseline are those of the
// fall-back dot, and a damaged record keeps them.
struct Glyph {
    QString data;
    TPathData points;
    double height = kDefaultSymbolHeight;
    double baseline = kDefaultSymbolBaseline;
};

// The table as read from one file at one modification time.
struct Table {
    // Name, time and size together decide in currentTable() whether the file must be read again.
    QString fileName;
    QDateTime modified;
    qint64 size = -1;
    bool open = false;
    std::vector<Glyph> glyphs; // glyph n at n - 1
};

const TPathData& defaultPoints()
{
    // Parsed once, on the first call. The text gives 26 points: one move, eight cubics of three
    // points and one close.
    static const TPathData points = *base::ParsePathText(DefaultSymbolData());
    return points;
}

Table loadTable(const QString& fileName)
{
    Table t;
    t.fileName = fileName;
    const QFileInfo info(fileName);
    if (!info.exists())
        return t;
    // Noted before the file is opened, so one that exists but does not open still matches the next
    // check and is not tried again until it changes.
    t.modified = info.lastModified();
    t.size = info.size();
    database::TODFFile f(fileName, database::kOdfReadOnly);
    if (f.odfState != 0)
        return t;
    t.open = true;
    const std::uint32_t n = f.Reccount();
    t.glyphs.resize(n);
    // Records count from 1 and the vector from 0: record 21 goes to glyphs[20].
    for (std::uint32_t i = 1; i <= n; ++i) {
        f.Go(i);
        Glyph& g = t.glyphs[i - 1];
        const std::optional<QByteArray> memo = f.ReadFromMemo(QStringLiteral("Data"));
        QByteArray bytes = memo.value_or(QByteArray());
        const qsizetype zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        g.data = QString::fromLatin1(bytes);
        const std::optional<TPathData> parsed = base::ParsePathText(g.data);
        const double h = f.fr(QStringLiteral("Height"));
        const double b = f.fr(QStringLiteral("Baseline"));
        // Outline and measures are taken together or not at all, so one non-finite number also
        // discards a readable outline.
        if (parsed && !parsed->empty() && std::isfinite(h) && std::isfinite(b)) {
            g.points = *parsed;
            g.height = h;
            g.baseline = b;
        } else {
            // A damaged record draws as the fall-back dot rather than nothing at all.
            g.points = defaultPoints();
        }
    }
    return t;
}

// The current table; reloaded when the file name or the file changed.
const Table& currentTable()
{
    // Callers get a reference to this object and a reload replaces its contents, so they must hold
    // tableMutex() for as long as they use it.
    static Table table;
    const QString name = SymbolTableFileName();
    const QFileInfo info(name);
    // A missing file compares as size -1, which is also what loadTable() leaves for it, so an
    // absent table is not reloaded at each call. Once the file appears the sizes differ and it is
    // read.
    const bool same = table.fileName == name && table.size == (info.exists() ? info.size() : -1)
        && (!info.exists() || table.modified == info.lastModified());
    if (!same)
        table = loadTable(name);
    return table;
}

// Glyph index of the table, or null (then the fall-back applies).
const Glyph* glyphAt(const Table& t, int index)
{
    // With 40 glyphs, 1 and 40 are accepted while 0 and 41 give null.
    if (!t.open || index < 1 || index > int(t.glyphs.size()))
        return nullptr;
    return &t.glyphs[std::size_t(index - 1)];
}

} // namespace

QString SymbolTableFileName()
{
    {
        const QString& o = overrideName();
        if (!o.isEmpty())
            return o;
    }
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Symbols.oda");
}

void SetSymbolTableFileName(const QString& fileName)
{
    std::lock_guard lock(tableMutex());
    overrideName() = fileName;
}

QString DefaultSymbolData()
{
    return QStringLiteral(
        "M81.73828125,144.7265625 C81.73828125,154.622406005859 78.2552032470703,163.05339050293 71.2890625,170.01953125 "
        "C64.3229141235352,176.98567199707 55.9244766235352,180.46875 46.09375,180.46875 C36.1979141235352,180.46875 "
        "27.7669258117676,176.98567199707 20.80078125,170.01953125 C13.8346347808838,163.05339050293 10.3515625,154.622406005859 "
        "10.3515625,144.7265625 C10.3515625,134.895843505859 13.8346347808838,126.497398376465 20.80078125,119.53125 "
        "C27.7669258117676,112.56510925293 36.1979141235352,109.08203125 46.09375,109.08203125 C55.9244766235352,109.08203125 "
        "64.3229141235352,112.56510925293 71.2890625,119.53125 C78.2552032470703,126.497398376465 81.73828125,134.895843505859 "
        "81.73828125,144.7265625 Z ");
}

double SymbolScale(float pointSize)
{
    // At 12 points this is 16 pixels, so the factor is 16 / 200 = 0.08. At 10 points 13.33 rounds
    // to 13 and the factor is 0.065.
    return double(base::RoundToInt(double(pointSize) * 96.0 / 72.0)) / 200.0;
}

TSymbolObject::TSymbolObject(int index, float pointSize)
{
    const double s = SymbolScale(pointSize);
    {
        // The lock covers only the lookup and the copying. The glyph pointer leads into the shared
        // table and must not be used after this block.
        std::lock_guard lock(tableMutex());
        const Table& t = currentTable();
        if (const Glyph* g = glyphAt(t, index)) {
            FPath = g->points;
            FHeight = float(g->height * s);
            FBaseline = float(g->baseline * s);
        } else {
            FPath = defaultPoints();
            // At 12 points the dot gets 245 x 0.08 = 19.6 and a baseline of 201 x 0.08 = 16.08.
            FHeight = float(kDefaultSymbolHeight * s);
            FBaseline = float(kDefaultSymbolBaseline * s);
        }
    }
    ScalePath(FPath, s, s);
    // Measured after scaling, so that the bounds are in device pixels like the path.
    FBoundRect = PathBounds(FPath);
    FSize = pointSize;
}

void TSymbolObject::Draw(base::TCanvas* canvas, QPointF pt, base::TAlphaColor color, float opacity) const
{
    if (!canvas)
        return;
    QPainterPath p = ToPainterPath(FPath);
    // Only the painter copy is shifted, so one object can be drawn at several places.
    p.translate(pt);
    canvas->Fill.Color = color;
    canvas->FillPath(p, opacity);
}

void TSymbolObject::AlignHorizonToZero()
{
    const double dx = -FBoundRect.left();
    // Path and bounds move by the same amount, which keeps them in step without measuring again.
    TranslatePath(FPath, dx, 0);
    FBoundRect.translate(dx, 0);
}

void TSymbolObject::AlignVerticalToZero()
{
    const double dy = -FBoundRect.top();
    TranslatePath(FPath, 0, dy);
    FBoundRect.translate(0, dy);
    // From here on Height() is the extent of the outline itself, no longer the scaled height of
    // the record.
    FHeight = float(FBoundRect.height());
}

void TSymbolObject::AlignOriginToZero()
{
    const double dx = -FBoundRect.left();
    const double dy = -FBoundRect.top();
    TranslatePath(FPath, dx, dy);
    FBoundRect.translate(dx, dy);
    FHeight = float(FBoundRect.height());
}

QString TSymbolObject::GetSymbolData(int index)
{
    std::lock_guard lock(tableMutex());
    const Glyph* g = glyphAt(currentTable(), index);
    // The returned string is built before the guard is destroyed, so the glyph is still valid
    // while it is copied.
    return g ? g->data : DefaultSymbolData();
}

int TSymbolObject::GetSymbolCount()
{
    std::lock_guard lock(tableMutex());
    const Table& t = currentTable();
    // Without an open table the fall-back dot counts as the one symbol.
    return t.open ? int(t.glyphs.size()) : 1;
}

QByteArray TSymbolObject::GetPathDataBuffer(const TPathData& path)
{
    // The count field has 16 bits, so a longer path is cut to its first 65535 points. Buffer size,
    // count and loop share this n.
    const std::size_t n = std::min<std::size_t>(path.size(), 0xFFFF);
    QByteArray b(qsizetype(2 + 12 * n), '\0');
    base::writeU16(b.data(), std::uint16_t(n));
    for (std::size_t i = 0; i < n; ++i) {
        // Point i starts at 2 + 12 x i, the second one at byte 14. Bytes 1 to 3 of each point keep
        // the zero from the fill.
        char* p = b.data() + 2 + 12 * i;
        p[0] = char(std::uint8_t(path[i].Kind));
        // Passes the bit pattern of the float through the integer writer; a plain conversion would
        // lose the fraction.
        base::writeU32(p + 4, std::bit_cast<std::uint32_t>(path[i].Point.X));
        base::writeU32(p + 8, std::bit_cast<std::uint32_t>(path[i].Point.Y));
    }
    return b;
}

std::unique_ptr<TSymbolObject> CreateSymbol(int index, float pointSize)
{
    return std::make_unique<TSymbolObject>(index, pointSize);
}

TPathData CreateSymbolPath(int index, float pointSize) { return TSymbolObject(index, pointSize).Path(); }

std::unique_ptr<database::TODFFile> OpenSymbolTable()
{
    const QString name = SymbolTableFileName();
    if (!QFileInfo::exists(name))
        return nullptr;
    auto f = std::make_unique<database::TODFFile>(name, database::kOdfReadOnly);
    if (f->odfState != 0)
        return nullptr;
    return f;
}

TPathData CreateDefaultSymbolPath(float pointSize)
{
    TPathData p = defaultPoints();
    // Keeps the fraction that SymbolScale() rounds away: at 10 points the factor is about 0.0667,
    // not 0.065.
    const double s = double(pointSize) * 96.0 / 72.0 / 200.0;
    ScalePath(p, s, s);
    return p;
}

// ---- decorations --------------------------------------------------------------------------

namespace {

// Moves point i (when the glyph has it) to x / by (dx, dy).
void setX(TPathData& p, std::size_t i, double x)
{
    if (i < p.size())
        p[i].Point.X = float(x);
}

void moveBy(TPathData& p, std::size_t i, double dx, double dy)
{
    if (i < p.size()) {
        p[i].Point.X = float(p[i].Point.X + dx);
        p[i].Point.Y = float(p[i].Point.Y + dy);
    }
}

double xAt(const TPathData& p, std::size_t i, double fallback) { return i < p.size() ? p[i].Point.X : fallback; }

struct Deco {
    double k;
    QRectF r;
    TPathData path;
    // Where the glyph lay before a builder moves the path. It is not updated afterwards, so it
    // serves only to work out the first shift.
    QRectF bounds;
};

// Brings rectangle and glyph to device pixels: at scale 1.5 a width of 100 becomes 150 and a
// 12-point font asks for an 18-point glyph. Without a canvas the scale is 1 and the size 12.
Deco decoGlyph(TDibCanvas* c, const QRectF& rect, int glyph)
{
    Deco d;
    d.k = c ? c->ScaleFactor() : 1.0;
    const float f = c ? c->Font().Size : 12.0f;
    d.r = ScaleRectF(rect, float(d.k));
    TSymbolObject g(glyph, float(f * d.k));
    d.path = g.Path();
    d.bounds = g.BoundRect();
    return d;
}

} // namespace

TPathData CreateRightArrowPath(TDibCanvas* c, const QRectF& r)
{
    Deco d = decoGlyph(c, r, 21);
    // Lines up the right edges first, because the next two steps set absolute positions that a
    // later alignment would spoil. For a target of 10..110 and a glyph of 0..20 the shift is 90,
    // then points 1 and 2 go back to 10 and the rest keeps its shape.
    TranslatePath(d.path, d.r.right() - d.bounds.right(), d.r.top() - d.bounds.top());
    setX(d.path, 1, d.r.left());
    setX(d.path, 2, d.r.left());
    TranslatePath(d.path, d.k * 0.5, 0);
    return d.path;
}

TPathData CreateLeftArrowPath(TDibCanvas* c, const QRectF& r)
{
    Deco d = decoGlyph(c, r, 22);
    TranslatePath(d.path, d.r.left() - d.bounds.left(), d.r.top() - d.bounds.top());
    // The mirror case: the glyph stays at the left edge and points 1 and 2 are drawn out to the
    // right one.
    setX(d.path, 1, d.r.right());
    setX(d.path, 2, d.r.right());
    TranslatePath(d.path, d.k * 0.5, 0);
    return d.path;
}

TPathData CreateDoubleArrowPath(TDibCanvas* c, const QRectF& r)
{
    Deco d = decoGlyph(c, r, 23);
    TranslatePath(d.path, d.r.left() - d.bounds.left(), d.r.top() - d.bounds.top());
    if (d.path.size() > 24) {
        // Point 5 is the reference that must reach the right edge. If it stands at 30 and the edge
        // is at 110, points 0 to 11 and 24 all move by 80, so that end shifts without distortion.
        // The size check above covers index 24, the highest used.
        const double dx = d.r.right() - xAt(d.path, 5, d.r.right());
        for (std::size_t i = 0; i <= 11; ++i)
            moveBy(d.path, i, dx, 0);
        moveBy(d.path, 24, dx, 0);
    }
    TranslatePath(d.path, d.k * 0.5, 0);
    return d.path;
}

TPathData CreateArrowPath(TDibCanvas* c, const QRectF& r, int style)
{
    if (style == 2)
        return CreateLeftArrowPath(c, r);
    if (style == 3)
        return CreateDoubleArrowPath(c, r);
    return CreateRightArrowPath(c, r);
}

TPathData CreateValueMarkPath(TDibCanvas* c, const QRectF& r)
{
    Deco d = decoGlyph(c, r, 26);
    TranslatePath(d.path, d.r.left() - d.bounds.left(), d.r.top() - d.bounds.top());
    setX(d.path, 1, d.r.right());
    setX(d.path, 2, d.r.right());
    TranslatePath(d.path, d.k * 0.5, 0);
    return d.path;
}

TPathData CreateAngleMarkPath(TDibCanvas* c, const QRectF& r)
{
    Deco d = decoGlyph(c, r, 27);
    TranslatePath(d.path, d.r.center().x() - d.bounds.center().x(), d.r.top() - d.bounds.top());
    if (d.path.size() > 5) {
        // Points 1 and 5 go to the right and left edges, while 2 and 4 follow by seven eighths of
        // the same distance: 40 for point 1 means 35 for point 2. Point 3 stays centred.
        const double d1 = d.r.right() - xAt(d.path, 1, d.r.right());
        moveBy(d.path, 1, d1, 0);
        moveBy(d.path, 2, d1 * 7 / 8, 0);
        const double d5 = d.r.left() - xAt(d.path, 5, d.r.left());
        moveBy(d.path, 5, d5, 0);
        moveBy(d.path, 4, d5 * 7 / 8, 0);
    }
    TranslatePath(d.path, d.k * 0.5, d.k * 0.5);
    return d.path;
}

TPathData CreateArcPath(const QRectF& r)
{
    const double cx = r.center().x(), cy = r.center().y();
    const double rx = r.width() / 2, ry = r.height() / 2;
    // With y growing downwards, 270 degrees is the top of the ellipse, so the sweep from 200 to
    // 340 runs over the top.
    auto at = [&](double deg) {
        const double a = deg * std::numbers::pi / 180.0;
        return base::TPointF(float(cx + rx * std::cos(a)), float(cy + ry * std::sin(a)));
    };
    TPathData p;
    p.push_back({TPathPointKind::MoveTo, at(200)});
    // Two cubics of 70 degrees each; a sweep of at most 90 degrees per cubic keeps the arc
    // within a fraction of a pixel of the ellipse.
    for (int seg = 0; seg < 2; ++seg) {
        const double a0 = (200 + 70 * seg) * std::numbers::pi / 180.0;
        const double a1 = (200 + 70 * (seg + 1)) * std::numbers::pi / 180.0;
        // Handle length for a cubic that follows an arc: for 70 degrees it is 4/3 x tan(17.5
        // degrees), about 0.42 of the radius. The handles lie along the tangents at both ends, so
        // the two cubics join smoothly at 270 degrees.
        const double h = 4.0 / 3.0 * std::tan((a1 - a0) / 4);
        const base::TPointF c1(float(cx + rx * (std::cos(a0) - h * std::sin(a0))),
                               float(cy + ry * (std::sin(a0) + h * std::cos(a0))));
        const base::TPointF c2(float(cx + rx * (std::cos(a1) + h * std::sin(a1))),
                               float(cy + ry * (std::sin(a1) - h * std::cos(a1))));
        p.push_back({TPathPointKind::CurveTo, c1});
        p.push_back({TPathPointKind::CurveTo, c2});
        p.push_back({TPathPointKind::CurveTo, at(200 + 70 * (seg + 1))});
    }
    return p;
}

TPathData CreateArrowHeadPath(TDibCanvas* c)
{
    const double k = c ? c->ScaleFactor() : 1.0;
    const float f = c ? c->Font().Size : 12.0f;
    TSymbolObject g(29, float(f * k));
    // Nothing is stretched here. The top left corner of the bounds goes to the origin, which
    // leaves the placing to the caller.
    g.AlignOriginToZero();
    return g.Path();
}

TPathData CreateHorzBracketPath(TDibCanvas* c, const QRectF& r)
{
    Deco d = decoGlyph(c, r, 38);
    TranslatePath(d.path, d.r.center().x() - d.bounds.center().x(), d.r.top() - d.bounds.top());
    if (d.path.size() > 27) {
        // Point 9 leads the left group and point 23 the right one. Each group moves as a whole
        // until its leader meets the edge, while points 0 to 2 and 14 to 18 stay centred.
        const double dl = d.r.left() - xAt(d.path, 9, d.r.left());
        for (std::size_t i = 3; i <= 13; ++i)
            moveBy(d.path, i, dl, 0);
        const double dr = d.r.right() - xAt(d.path, 23, d.r.right());
        for (std::size_t i = 19; i <= 27; ++i)
            moveBy(d.path, i, dr, 0);
    }
    TranslatePath(d.path, 0, d.k * 0.5);
    return d.path;
}

} // namespace lumora::equation
