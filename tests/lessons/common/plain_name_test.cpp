/*
 * Checks the rules for names that users type before they become part of a path, a configuration
 * key or a URL. One table of names is judged for both uses; the other tests cover the message
 * given for a refusal, the joining of a name to its folder, and percent-encoding.
 */
#include "lessons/common/plain_name.h"

#include <gtest/gtest.h>

using namespace lumora::lessons;

namespace {

struct TNameCase {
    // Read up to its first NUL by fromUtf16, so a name with a NUL inside cannot be a row here and
    // is tested apart.
    const char16_t* Name;
    bool AsPath;  // accepted as part of a path
    bool AsKey;   // accepted as part of a path and a configuration key
};

} // namespace

TEST(PlainName, OnlyPlainNamesPass)
{
    const QString long100(100, u'a');
    const QString long101(101, u'a');
    // Dots are refused only when they are the whole trimmed name: ".hidden" and "a.b..c" pass,
    // while " .. " is trimmed to ".." and fails.
    const TNameCase cases[] = {
        {u"user", true, true},
        {u"  Từ vựng 1  ", true, true},        // trimmed
        {u".hidden", true, true},
        {u"a.b..c", true, true},
        {u"a=b", true, false},                 // would end a key inside the name
        {u"", false, false},
        {u"   ", false, false},
        {u".", false, false},
        {u"..", false, false},
        {u" .. ", false, false},
        {u"../x", false, false},
        {u"a/b", false, false},
        {u"a\\b", false, false},
        {u"C:x", false, false},
        {u"a\nb", false, false},
        {u"a\rb", false, false},
        {u"a\tb", false, false},
        {u"a\u007Fb", false, false},
        {u"a\u0085b", false, false},
    };
    for (const TNameCase& c : cases) {
        const QString name = QString::fromUtf16(c.Name);
        EXPECT_EQ(IsPlainName(name, TNameUse::Path), c.AsPath) << name.toStdString();
        EXPECT_EQ(IsPlainName(name, TNameUse::PathAndKey), c.AsKey) << name.toStdString();
    }
    EXPECT_TRUE(IsPlainName(long100));
    // 102 characters with the spaces, yet accepted: the limit of 100 counts the trimmed name.
    EXPECT_TRUE(IsPlainName(QStringLiteral(" ") + long100 + QStringLiteral(" ")));
    EXPECT_FALSE(IsPlainName(long101));
    // A NUL inside a name is a control character too.
    EXPECT_FALSE(IsPlainName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
}

TEST(PlainName, RefusalsAreToldInVietnamese)
{
    EXPECT_EQ(PlainNameProblem(QString()), QStringLiteral("Tên không được để trống!"));
    EXPECT_EQ(PlainNameProblem(QString(101, u'x')), QStringLiteral("Tên không được dài quá 100 ký tự!"));
    EXPECT_EQ(PlainNameProblem(QStringLiteral("a/b")), QStringLiteral("Tên không được chứa ký tự \"/\"!"));
    // The use has to be given here, since "=" is refused only for a name that also serves as a
    // key.
    EXPECT_EQ(PlainNameProblem(QStringLiteral("a=b"), TNameUse::PathAndKey),
              QStringLiteral("Tên không được chứa ký tự \"=\"!"));
    EXPECT_EQ(PlainNameProblem(QStringLiteral("a\nb")), QStringLiteral("Tên không được chứa ký tự điều khiển (như xuống dòng)!"));
    EXPECT_EQ(PlainNameProblem(QStringLiteral("..")), QStringLiteral("Tên \"..\" không dùng được, vui lòng chọn tên khác!"));
}

TEST(PlainName, JoinPutsTheTrimmedNameUnderTheFolder)
{
    EXPECT_EQ(JoinPlainName(QStringLiteral("/d/User"), QStringLiteral(" list ")), QStringLiteral("/d/User/list"));
    // A folder that already ends in a slash gets no second one.
    EXPECT_EQ(JoinPlainName(QStringLiteral("/d/User/"), QStringLiteral("list")), QStringLiteral("/d/User/list"));
    EXPECT_EQ(JoinPlainName(QStringLiteral("/d/User"), QStringLiteral("../list")), QString());
    EXPECT_EQ(JoinPlainName(QStringLiteral("/d"), QStringLiteral("a=b"), TNameUse::PathAndKey), QString());
    // An empty folder is refused as well; a bare "list" would be resolved against the working
    // directory.
    EXPECT_EQ(JoinPlainName(QString(), QStringLiteral("list")), QString());
}

TEST(PlainName, UrlNamesArePercentEncodedWhole)
{
    // Slashes, "?" and "#" are encoded too, so the whole name stays one path segment. "à" becomes
    // its two UTF-8 bytes, C3 A0.
    EXPECT_EQ(PercentEncodedName(QStringLiteral("Bài 1/../x?y#z.zip")),
              QStringLiteral("B%C3%A0i%201%2F..%2Fx%3Fy%23z.zip"));
    EXPECT_EQ(PercentEncodedName(QStringLiteral("a-b_c.d~e")), QStringLiteral("a-b_c.d~e"));
}
