#pragma once
// The glyph table and glyph paths. Mathematical symbols, arrows, radicals, brackets and
// decoration marks are vector glyphs of the table "Symbols.oda" beside the executable: a
// read-only table archive whose record n is glyph n, with the fields "Data" (memo: the
// outline as NUL-terminated 8-bit path-data text, design units, y growing downwards),
// "Height" and "Baseline" (6-byte reals, design units) and "Bullet" (Boolean).
//
// Design units scale to device pixels by s = Round(points x 96 / 72) / 200 (halves to even).
// A glyph that cannot be read (no table, an unreadable one, a number outside 1..count, an
// outline that does not parse) is the fall-back dot, Height 245 and Baseline 201.
//
// Paths are lists of points (TPathPoint): a move, line or close is one point, a cubic three
// (two control points and the end point); the decoration routines address points in this
// list. The stretchers of roots, operators and fences address TPathDataEx entries instead,
// where a cubic is one entry.
//
// The table is read once per file and kept (it is read-only); results are the same as
// reading it at every call. Safe from any thread. Nothing here throws.

#include "base/canvas/dib_canvas.h"
#include "base/path/vector_path.h"

#include <QByteArray>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace lumora::database {
class TODFFile;
}

namespace lumora::equation {

using TPathData = std::vector<base::TPathPoint>;
using lumora::base::TDibCanvas;
using lumora::base::ScaleRectF;

// Bounds of every point (control points included); an empty rectangle for an empty path.
QRectF PathBounds(const TPathData& path);
void TranslatePath(TPathData& path, double dx, double dy);
void ScalePath(TPathData& path, double sx, double sy);
QPainterPath ToPainterPath(const TPathData& path);
// Fills the path (device pixels) on the canvas's platform canvas in the colour, opacity 1.
void FillGlyphPath(TDibCanvas* c, const QPainterPath& path, base::TColor color);

// The glyph table's full name: the executable's folder joined with "Symbols.oda", unless
// SetSymbolTableFileName named another file (an empty name returns to the default).
QString SymbolTableFileName();
void SetSymbolTableFileName(const QString& fileName);

// The fall-back dot's path text.
QString DefaultSymbolData();
inline constexpr double kDefaultSymbolHeight = 245;
inline constexpr double kDefaultSymbolBaseline = 201;

// Design units to device pixels at a point size.
double SymbolScale(float pointSize);

class TSymbolObject {
public:
    TSymbolObject(int index, float pointSize);

    const TPathData& Path() const { return FPath; }
    TPathData& Path() { return FPath; }
    float Size() const { return FSize; }
    float Height() const { return FHeight; }
    float Baseline() const { return FBaseline; }
    const QRectF& BoundRect() const { return FBoundRect; }
    float Width() const { return float(FBoundRect.width()); }

    // Fills the outline with its origin at pt (device pixels).
    void Draw(base::TCanvas* canvas, QPointF pt, base::TAlphaColor color, float opacity) const;
    void AlignHorizonToZero();
    void AlignVerticalToZero();
    void AlignOriginToZero();

    static QString GetSymbolData(int index);
    static int GetSymbolCount();
    // 2 + 12 x n bytes: the point count (uint16), then per point its kind (0 move, 1 line,
    // 2 curve, 3 close) in one byte, three zero bytes, x and y as 32-bit floats.
    static QByteArray GetPathDataBuffer(const TPathData& path);

private:
    TPathData FPath;
    float FSize = 0;
    float FHeight = 0;
    float FBaseline = 0;
    QRectF FBoundRect;
};

std::unique_ptr<TSymbolObject> CreateSymbol(int index, float pointSize);
TPathData CreateSymbolPath(int index, float pointSize);
// The glyph table opened read-only; null when it is missing or does not open.
std::unique_ptr<database::TODFFile> OpenSymbolTable();
// The fall-back outline scaled by pointSize x 96 / 72 / 200 (not rounded).
TPathData CreateDefaultSymbolPath(float pointSize);

// Decoration paths in device pixels, stretched over R (canvas local units, scaled by the
// canvas ScaleFactor), glyphs built at the canvas font size times its ScaleFactor.
TPathData CreateRightArrowPath(TDibCanvas* c, const QRectF& r);
TPathData CreateLeftArrowPath(TDibCanvas* c, const QRectF& r);
TPathData CreateDoubleArrowPath(TDibCanvas* c, const QRectF& r);
// Style 2 the left arrow, 3 the double arrow, any other the right arrow.
TPathData CreateArrowPath(TDibCanvas* c, const QRectF& r, int style);
TPathData CreateValueMarkPath(TDibCanvas* c, const QRectF& r);
TPathData CreateAngleMarkPath(TDibCanvas* c, const QRectF& r);
// The upper arc of the ellipse inscribed in r (r's own units): from 200 degrees, 140 degrees
// clockwise on the screen, as two cubics.
TPathData CreateArcPath(const QRectF& r);
TPathData CreateArrowHeadPath(TDibCanvas* c);
TPathData CreateHorzBracketPath(TDibCanvas* c, const QRectF& r);

} // namespace lumora::equation
