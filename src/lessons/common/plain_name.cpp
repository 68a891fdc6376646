/*
 * Checks names before they become part of a path. PlainNameProblem holds the rules and returns the
 * first one broken as a message; JoinPlainName relies on it and returns an empty string on
 * refusal, which callers must test for.
 */
#include "lessons/common/plain_name.h"

#include <QUrl>

namespace lumora::lessons {

QString PlainNameProblem(const QString& name, TNameUse use)
{
    const QString plain = name.trimmed();
    if (plain.isEmpty())
        return QStringLiteral("Tên không được để trống!");
    // Counts UTF-16 units, so a character outside the basic plane counts as two.
    if (plain.size() > kMaxPlainNameLength)
        return QStringLiteral("Tên không được dài quá %1 ký tự!").arg(kMaxPlainNameLength);
    if (plain == QLatin1String(".") || plain == QLatin1String(".."))
        return QStringLiteral("Tên \"%1\" không dùng được, vui lòng chọn tên khác!").arg(plain);
    for (const QChar c : plain) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("Tên không được chứa ký tự điều khiển (như xuống dòng)!");
        // "A=B" passes for Path but is refused for PathAndKey.
        const bool refused = c == u'/' || c == u'\\' || c == u':' || (use == TNameUse::PathAndKey && c == u'=');
        if (refused)
            return QStringLiteral("Tên không được chứa ký tự \"%1\"!").arg(c);
    }
    return {};
}

QString JoinPlainName(const QString& folder, const QString& name, TNameUse use)
{
    if (folder.isEmpty() || !IsPlainName(name, use))
        return {};
    // Trimmed again because the check trims only its own copy: "/data" and " a " give "/data/a".
    const QString plain = name.trimmed();
    return folder.endsWith(u'/') ? folder + plain : folder + u'/' + plain;
}

QString PercentEncodedName(const QString& name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

} // namespace lumora::lessons
