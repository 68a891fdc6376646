/*
 * Turns path-data text, platform point lists and painter paths into one list of absolute points,
 * and that list back into text or a painter path. Text goes through a single-use reader that
 * resolves relative, smooth, quadratic and arc commands to moves, lines, cubics and closes, with
 * three points per cubic. PathFrom then folds those three into one editable entry, and the editing
 * methods work on that list by index. New content is built aside and replaces the list only once
 * it is complete, so a failed read changes nothing.
 */
#include "base/path/vector_path.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace lumora::base {

// ---- number format ----

QString FormatPathNumber(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0)
        return QStringLiteral("0"); // also for -0
    char buf[64];
    // to_chars ignores the locale and writes no terminating zero, so the string is cut at res.ptr.
    // A float widened to double shows its own rounding: 0.1f gives 0.100000001490116.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    // "1e-07" -> "1E-7", "1e+20" -> "1E20".
    const auto e = s.find('e');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        std::string exp = s.substr(e + 1);
        bool neg = false;
        if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
            neg = exp[0] == '-';
            exp.erase(0, 1);
        }
        // Drops the padding zeros of the exponent, 07 to 7; an exponent of nothing but zeros keeps
        // one.
        const auto nz = exp.find_first_not_of('0');
        exp = nz == std::string::npos ? "0" : exp.substr(nz);
        s = mant + 'E' + (neg ? "-" : "") + exp;
    }
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// ---- path text reader ----

namespace {

// One pass over the text, good for one read() since the result is moved out. m_pos is the next
// unread character, m_cur the point reached and m_start the start of the current figure, to which
// a close returns. The last control points count only while m_prevCmd belongs to the same curve
// family.
class PathTextReader {
public:
    explicit PathTextReader(QStringView text) : m_text(text) {}

    std::optional<std::vector<TPathPoint>> read()
    {
        skipBlanks();
        if (atEnd())
            return std::vector<TPathPoint>{};
        QChar cmd = m_text[m_pos];
        if (cmd != u'M' && cmd != u'm')
            return std::nullopt;
        while (true) {
            skipBlanks();
            if (atEnd())
                break;
            const QChar c = m_text[m_pos];
            // Without a letter the last command runs again, which needs a number here. A close
            // takes no numbers, so after it only a letter will do.
            if (isCommand(c)) {
                cmd = c;
                ++m_pos;
            } else if (!startsNumber(c) || cmd == u'Z' || cmd == u'z') {
                return std::nullopt;
            }
            // A number after a command repeats it (a move repeats as a line).
            if (!runCommand(cmd))
                return std::nullopt;
            // M0,0 10,0 20,0 thus gives one move and two lines. A letter in the text overrides
            // this choice in the next round.
            if (cmd == u'M')
                cmd = u'L';
            else if (cmd == u'm')
                cmd = u'l';
        }
        return std::move(m_out);
    }

private:
    static bool isCommand(QChar c)
    {
        switch (c.unicode()) {
        case 'M': case 'm': case 'L': case 'l': case 'H': case 'h': case 'V': case 'v':
        case 'C': case 'c': case 'S': case 's': case 'Q': case 'q': case 'T': case 't':
        case 'A': case 'a': case 'Z': case 'z':
            return true;
        default:
            return false;
        }
    }
    static bool startsNumber(QChar c)
    {
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+';
    }
    static bool isBlank(QChar c)
    {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipBlanks()
    {
        while (!atEnd() && isBlank(m_text[m_pos]))
            ++m_pos;
    }
    // Blanks, at most one comma, blanks.
    void skipSeparator()
    {
        skipBlanks();
        if (!atEnd() && m_text[m_pos] == u',') {
            ++m_pos;
            skipBlanks();
        }
    }

    // Finds the end of the number by hand, since numbers may touch: 10-5 is 10 and -5, and 1.5.5
    // is 1.5 and .5. out is written only on success.
    bool number(double& out)
    {
        skipSeparator();
        std::string digits;
        qsizetype p = m_pos;
        const auto digit = [&](qsizetype i) {
            return i < m_text.size() && m_text[i] >= u'0' && m_text[i] <= u'9';
        };
        if (p < m_text.size() && (m_text[p] == u'+' || m_text[p] == u'-'))
            digits += char(m_text[p++].unicode());
        bool any = false;
        while (digit(p)) {
            digits += char(m_text[p++].unicode());
            any = true;
        }
        if (p < m_text.size() && m_text[p] == u'.') {
            digits += '.';
            ++p;
            while (digit(p)) {
                digits += char(m_text[p++].unicode());
                any = true;
            }
        }
        if (!any)
            return false;
        if (p < m_text.size() && (m_text[p] == u'e' || m_text[p] == u'E')) {
            // The exponent is taken only when a digit follows. Otherwise the e stays unread and
            // the text fails at it, as no command or number begins with one.
            qsizetype q = p + 1;
            std::string ex = "e";
            if (q < m_text.size() && (m_text[q] == u'+' || m_text[q] == u'-'))
                ex += char(m_text[q++].unicode());
            if (digit(q)) {
                while (digit(q))
                    ex += char(m_text[q++].unicode());
                digits += ex;
                p = q;
            }
        }
        const char* first = digits.data();
        // from_chars accepts a leading minus but no leading plus.
        if (*first == '+')
            ++first;
        double v = 0;
        const auto res = std::from_chars(first, digits.data() + digits.size(), v);
        if (res.ec != std::errc() || res.ptr != digits.data() + digits.size())
            return false;
        // The points store floats, so a value such as 1e39, fine as a double, is refused here
        // before it becomes infinite.
        if (!std::isfinite(v) || !std::isfinite(float(v)))
            return false;
        m_pos = p;
        out = v;
        return true;
    }

    bool flag(bool& out)
    {
        skipSeparator();
        if (atEnd())
            return false;
        // Takes exactly one character, because flags may be written without separators: 0110,5 is
        // flag 0, flag 1, then the point 10,5.
        const QChar c = m_text[m_pos];
        if (c != u'0' && c != u'1')
            return false;
        out = c == u'1';
        ++m_pos;
        return true;
    }

    bool point(QPointF& pt, bool relative)
    {
        double x, y;
        if (!number(x) || !number(y))
            return false;
        // m_cur moves only when a segment is complete, so the three points of a relative cubic
        // share one base. The sum is tested again because two values in range can add up to one
        // beyond float.
        pt = relative ? QPointF(m_cur.x() + x, m_cur.y() + y) : QPointF(x, y);
        return finite(pt);
    }
    static bool finite(QPointF p)
    {
        return std::isfinite(float(p.x())) && std::isfinite(float(p.y()));
    }

    void push(TPathPointKind kind, QPointF p) { m_out.push_back({kind, TPointF(p)}); }
    void line(QPointF p)
    {
        push(TPathPointKind::LineTo, p);
        m_cur = p;
    }
    void cubic(QPointF c1, QPointF c2, QPointF p)
    {
        push(TPathPointKind::CurveTo, c1);
        push(TPathPointKind::CurveTo, c2);
        push(TPathPointKind::CurveTo, p);
        m_cur = p;
    }

    bool runCommand(QChar cmd)
    {
        const bool rel = cmd.isLower();
        const char16_t up = cmd.toUpper().unicode();
        QPointF p, c1, c2;
        // Saved before m_prevCmd is overwritten below, as S and T depend on what came before them.
        // The upper-case letter is stored, so relative and absolute forms count alike.
        const QPointF prevCubic = m_lastCubicCtrl, prevQuad = m_lastQuadCtrl;
        const char16_t prevCmd = m_prevCmd;
        m_prevCmd = up;
        switch (up) {
        case 'M':
            if (!point(p, rel))
                return false;
            push(TPathPointKind::MoveTo, p);
            m_cur = m_start = p;
            return true;
        case 'L':
            if (!point(p, rel))
                return false;
            line(p);
            return true;
        case 'H': {
            double x;
            if (!number(x))
                return false;
            p = QPointF(rel ? m_cur.x() + x : x, m_cur.y());
            if (!finite(p))
                return false;
            line(p);
            return true;
        }
        case 'V': {
            double y;
            if (!number(y))
                return false;
            p = QPointF(m_cur.x(), rel ? m_cur.y() + y : y);
            if (!finite(p))
                return false;
            line(p);
            return true;
        }
        case 'C':
            if (!point(c1, rel) || !point(c2, rel) || !point(p, rel))
                return false;
            cubic(c1, c2, p);
            m_lastCubicCtrl = c2;
            return true;
        case 'S':
            // Mirrors the previous second control point about the current point to carry the
            // tangent on: current (10,10) and control (8,6) give (12,14). After anything but C or
            // S the current point itself is the control.
            c1 = (prevCmd == 'C' || prevCmd == 'S') ? 2 * m_cur - prevCubic : m_cur;
            if (!finite(c1) || !point(c2, rel) || !point(p, rel))
                return false;
            cubic(c1, c2, p);
            m_lastCubicCtrl = c2;
            return true;
        case 'Q':
        case 'T': {
            QPointF q;
            if (up == 'Q') {
                if (!point(q, rel))
                    return false;
            } else {
                q = (prevCmd == 'Q' || prevCmd == 'T') ? 2 * m_cur - prevQuad : m_cur;
                if (!finite(q))
                    return false;
            }
            if (!point(p, rel))
                return false;
            const QPointF p0 = m_cur;
            // A quadratic equals the cubic whose controls lie two thirds of the way from each end
            // to q: from (0,0) over (3,6) to (6,0) they are (2,4) and (4,4).
            cubic(p0 + (q - p0) * (2.0 / 3.0), p + (q - p) * (2.0 / 3.0), p);
            // Stored for T as well, so in a run of T each one mirrors the control derived by the
            // one before.
            m_lastQuadCtrl = q;
            return true;
        }
        case 'A': {
            double rx, ry, rot;
            bool large, sweep;
            // The reads stand in the order of the text, and the chain stops at the first that
            // fails. Radii may be negative; only their size is used.
            if (!number(rx) || !number(ry) || !number(rot) || !flag(large) || !flag(sweep)
                || !point(p, rel))
                return false;
            arc(std::fabs(rx), std::fabs(ry), rot, large, sweep, p);
            return true;
        }
        case 'Z':
            push(TPathPointKind::Close, m_start);
            // A command other than a move may follow a close and then continues from the figure's
            // start.
            m_cur = m_start;
            return true;
        default:
            return false;
        }
    }

    // The elliptical arc from the current point to p as cubics (endpoint to centre form,
    // then pieces of at most 90 degrees).
    void arc(double rx, double ry, double rotDeg, bool large, bool sweep, QPointF p)
    {
        const QPointF p0 = m_cur;
        // An arc that ends where it starts adds no point, and one with a zero radius becomes a
        // straight line, which also keeps the divisions below away from zero.
        if (p0 == p)
            return;
        if (rx == 0 || ry == 0) {
            line(p);
            return;
        }
        const double phi = rotDeg * std::numbers::pi / 180.0;
        const double cphi = std::cos(phi), sphi = std::sin(phi);
        // Half the chord, next turned into the ellipse's own axes. The centre is worked out there
        // and turned back afterwards.
        const double hx = (p0.x() - p.x()) / 2, hy = (p0.y() - p.y()) / 2;
        const double x1 = cphi * hx + sphi * hy;
        const double y1 = -sphi * hx + cphi * hy;
        // Above 1 the ellipse is too small to reach both ends, so it is enlarged just enough: from
        // (0,0) to (20,0) with radii 5, lambda is 4, the radii become 10 and the centre falls on
        // the midpoint (10,0).
        const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        if (lambda > 1) {
            const double s = std::sqrt(lambda);
            rx *= s;
            ry *= s;
        }
        const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // Rounding can take num slightly below 0 when the ellipse only just fits; the max keeps
        // the root real. The sign then picks one of two centres: from (0,0) to (10,10) with radii
        // 10 and sweep set, large 0 gives (0,10) and large 1 gives (10,0).
        double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
        if (large == sweep)
            coef = -coef;
        const double cx1 = coef * rx * y1 / ry;
        const double cy1 = -coef * ry * x1 / rx;
        const double cx = cphi * cx1 - sphi * cy1 + (p0.x() + p.x()) / 2;
        const double cy = sphi * cx1 + cphi * cy1 + (p0.y() + p.y()) / 2;
        const auto angleOf = [](double ux, double uy) { return std::atan2(uy, ux); };
        const double th1 = angleOf((x1 - cx1) / rx, (y1 - cy1) / ry);
        // The difference of two atan2 results may run the wrong way round, so a full turn is added
        // or taken off to match sweep. For the centre (10,0) above, going from 180 to 90 degrees
        // is -90 and becomes 270.
        double dth = angleOf((-x1 - cx1) / rx, (-y1 - cy1) / ry) - th1;
        const double twoPi = 2 * std::numbers::pi;
        if (sweep && dth < 0)
            dth += twoPi;
        else if (!sweep && dth > 0)
            dth -= twoPi;
        // Extreme radii or coordinates can overflow in the steps above; a straight line then
        // stands in for the arc.
        if (!std::isfinite(dth) || !std::isfinite(cx) || !std::isfinite(cy)) {
            line(p);
            return;
        }
        // The small allowance keeps a quarter turn that rounding made a trace too long in one
        // piece; 270 degrees takes three.
        const int pieces = std::max(1, int(std::ceil(std::fabs(dth) / (std::numbers::pi / 2) - 1e-9)));
        const double step = dth / pieces;
        // Distance of the controls from the ends on a unit circle, about 0.5523 for 90 degrees and
        // negative when the arc runs backwards. at() scales, rotates and shifts such unit points
        // onto the real ellipse.
        const double k = 4.0 / 3.0 * std::tan(step / 4);
        const auto at = [&](double dx, double dy) {
            const double ex = rx * dx, ey = ry * dy;
            return QPointF(cx + cphi * ex - sphi * ey, cy + sphi * ex + cphi * ey);
        };
        double t = th1;
        for (int i = 0; i < pieces; ++i) {
            const double t2 = t + step;
            const double c = std::cos(t), s = std::sin(t), c2v = std::cos(t2), s2 = std::sin(t2);
            const QPointF a1 = at(c - k * s, s + k * c);
            const QPointF a2 = at(c2v + k * s2, s2 - k * c2v);
            // The last piece ends on p itself, so rounding leaves no gap before the next segment.
            const QPointF e = i == pieces - 1 ? p : at(c2v, s2);
            cubic(a1, a2, e);
            t = t2;
        }
        m_cur = p;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    std::vector<TPathPoint> m_out;
    QPointF m_cur, m_start, m_lastCubicCtrl, m_lastQuadCtrl;
    char16_t m_prevCmd = 0;
};

} // namespace

std::optional<std::vector<TPathPoint>> ParsePathText(QStringView text)
{
    return PathTextReader(text).read();
}

// ---- TPathDataEx ----

std::optional<TPathPointEx> TPathDataEx::Points(int index) const
{
    if (!valid(index))
        return std::nullopt;
    // Returned as a copy: changing it does not change the path.
    return FPathData[size_t(index)];
}

// Every entry is followed by a space, the last one included. A close writes no coordinates, as the
// reader gives it the figure's start again.
QString TPathDataEx::Data() const
{
    QString out;
    const auto pt = [&out](TPointF p) {
        out += FormatPathNumber(p.X);
        out += u',';
        out += FormatPathNumber(p.Y);
    };
    for (const TPathPointEx& p : FPathData) {
        switch (p.Kind) {
        case TPathPointKind::MoveTo:
            out += u'M';
            pt(p.Point);
            break;
        case TPathPointKind::LineTo:
            out += u'L';
            pt(p.Point);
            break;
        case TPathPointKind::CurveTo:
            out += u'C';
            pt(p.CtrPoint1);
            out += u' ';
            pt(p.CtrPoint2);
            out += u' ';
            pt(p.Point);
            break;
        case TPathPointKind::Close:
            out += u'Z';
            break;
        }
        out += u' ';
    }
    return out;
}

bool TPathDataEx::SetData(QStringView text)
{
    const auto points = ParsePathText(text);
    return points && PathFrom(*points);
}

bool TPathDataEx::PathFrom(std::span<const TPathPoint> points)
{
    std::vector<TPathPointEx> out;
    out.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const TPathPoint& p = points[i];
        if (p.Kind != TPathPointKind::CurveTo) {
            out.push_back(TPathPointEx::Make(p.Kind, p.Point));
            continue;
        }
        // A curve uses up three points: a move and two cubics come in as 7 points and leave as 3
        // entries. If the list ends too soon, the call fails before FPathData is touched.
        if (i + 2 >= points.size())
            return false;
        out.push_back(TPathPointEx::MakeCurve(p.Point, points[i + 1].Point, points[i + 2].Point));
        i += 2;
    }
    FPathData = std::move(out);
    return true;
}

bool TPathDataEx::PathFrom(const QPainterPath& path)
{
    std::vector<TPathPoint> points;
    points.reserve(size_t(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Data elements keep this default, so a curve element and its two data elements become the
        // three CurveTo points that the other overload folds together.
        TPathPointKind kind = TPathPointKind::CurveTo;
        if (e.type == QPainterPath::MoveToElement)
            kind = TPathPointKind::MoveTo;
        else if (e.type == QPainterPath::LineToElement)
            kind = TPathPointKind::LineTo;
        else if (e.type == QPainterPath::CurveToElement) {
            // A curve is its element and exactly two data elements.
            if (i + 2 >= path.elementCount()
                || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement
                || path.elementAt(i + 2).type != QPainterPath::CurveToDataElement)
                return false;
        }
        points.push_back({kind, TPointF(QPointF(e.x, e.y))});
    }
    return PathFrom(points);
}

QPainterPath TPathDataEx::ToPainterPath() const
{
    QPainterPath path;
    for (const TPathPointEx& p : FPathData) {
        switch (p.Kind) {
        case TPathPointKind::MoveTo: path.moveTo(p.Point.toQPointF()); break;
        case TPathPointKind::LineTo: path.lineTo(p.Point.toQPointF()); break;
        case TPathPointKind::CurveTo:
            path.cubicTo(p.CtrPoint1.toQPointF(), p.CtrPoint2.toQPointF(), p.Point.toQPointF());
            break;
        // The painter path closes to its own figure start; the Point stored with the close is not
        // used.
        case TPathPointKind::Close: path.closeSubpath(); break;
        }
    }
    return path;
}

void TPathDataEx::MoveRelPointTo(int index, float dx, float dy)
{
    if (!valid(index))
        return;
    TPathPointEx& p = FPathData[size_t(index)];
    const TPointF d(dx, dy);
    p.Point = p.Point + d;
    if (p.Kind == TPathPointKind::CurveTo) {
        p.CtrPoint1 = p.CtrPoint1 + d;
        p.CtrPoint2 = p.CtrPoint2 + d;
    }
}

void TPathDataEx::MovePointTo(int index, TPointF pt)
{
    if (!valid(index))
        return;
    const TPointF cur = FPathData[size_t(index)].Point;
    // Goes through the relative move so that a curve's controls follow: from (10,10) to (15,8)
    // they shift by (5,-2) too.
    MoveRelPointTo(index, pt.X - cur.X, pt.Y - cur.Y);
}

void TPathDataEx::Delete(int index)
{
    // A curve is one entry, so its controls go with it. Later indexes drop by one.
    if (valid(index))
        FPathData.erase(FPathData.begin() + index);
}

void TPathDataEx::AddLinePoint(TPointF pt)
{
    FPathData.push_back(TPathPointEx::Make(TPathPointKind::LineTo, pt));
}

void TPathDataEx::InsertLinePoint(int index, TPointF pt)
{
    if (!valid(index))
        return;
    TPathPointEx& p = FPathData[size_t(index)];
    // Make clears the controls of a former curve. This has to come before the insert, which may
    // reallocate the list and leave p dangling.
    p = TPathPointEx::Make(TPathPointKind::LineTo, p.Point);
    FPathData.insert(FPathData.begin() + index + 1, TPathPointEx::Make(TPathPointKind::LineTo, pt));
}

} // namespace lumora::base
