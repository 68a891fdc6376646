#include "lessons/speaking/pronunciation_piece.h"

namespace lumora::lessons {

namespace {

// Times longer than nine digits are no times of a unit's sound (and would overflow later sums).
constexpr qsizetype kMaxDigits = 9;

bool milliseconds(QStringView text, std::int64_t& value)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.size() > kMaxDigits)
        return false;
    std::int64_t v = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    value = v;
    return true;
}

} // namespace

TPronHotText ParsePronHotText(const QString& text)
{
    const QString t = text.trimmed();
    TPronHotText hot;
    if (t == QLatin1String("units")) {
        hot.Kind = TPronHotKind::ShowList;
        return hot;
    }
    // The label may hold a colon of its own; the times never do.
    const qsizetype colon = t.lastIndexOf(u':');
    if (colon < 0)
        return hot;
    const QStringView times = QStringView(t).mid(colon + 1);
    const qsizetype dash = times.indexOf(u'-');
    if (dash < 0)
        return hot;
    std::int64_t start = 0;
    std::int64_t end = 0;
    if (!milliseconds(times.left(dash), start) || !milliseconds(times.mid(dash + 1), end) || end <= start)
        return hot;
    hot.Kind = TPronHotKind::Piece;
    hot.Start = start;
    hot.End = end;
    return hot;
}

} // namespace lumora::lessons
