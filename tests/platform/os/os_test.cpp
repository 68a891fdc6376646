#include "platform/os/os.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace lumora::os;

TEST(Os, OpenRefusesWhatDownloadedContentMustNotStart)
{
    QTemporaryDir allowed;
    QTemporaryDir other;
    QFile script(allowed.filePath(QStringLiteral("run.sh")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile outside(other.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();

    // Files whose default application would run them, executable bit or not.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(allowed.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString launcher = write("lesson.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c true\n");
    const QString windowsProgram = write("setup.exe", QByteArray("MZ\x90\x00", 4) + QByteArray(60, '\0'));
    const QString disguised = write("notes.txt", QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(57, '\0'));
    const QString plainScript = write("install.sh", "#!/bin/sh\necho hi\n");
    const QString javaArchive = write("game.jar", QByteArray("PK\x03\x04", 4) + QByteArray(26, '\0'));

    const QStringList roots{allowed.path()};
    struct Case {
        QString target;
    } cases[] = {
        {QStringLiteral("javascript:alert(1)")},
        {QStringLiteral("ftp://example.org/file")},
        {QStringLiteral("http://")},
        {script.fileName()},                                                  // executable
        {outside.fileName()},                                                 // outside the roots
        {allowed.path() + QStringLiteral("/../") + QFileInfo(other.path()).fileName() + QStringLiteral("/notes.txt")},
        {allowed.filePath(QStringLiteral("missing.pdf"))},
        {launcher},
        {windowsProgram},
        {disguised}, // a program under a document's name
        {plainScript},
        {javaArchive},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openWithDefaultApplication(c.target, roots), OpenResult::Refused) << c.target.toStdString();
}

TEST(Os, FontFamiliesMapToShippedOnes)
{
    EXPECT_EQ(mapFontFamily(QStringLiteral("Segoe UI")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(mapFontFamily(QStringLiteral("arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(mapFontFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
    const QStringList families = installedFontFamilies();
    EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans"))) << "the setup script installs it";
    EXPECT_GE(screenScale(), 1.0);
}

TEST(Os, FontCoverageNamesWhatNoInstalledFontDraws)
{
    const TFontCoverage shipped = fontCoverage(QStringLiteral("Segoe UI"), QStringLiteral("AaĂăĐđƠơƯưẾếỘộ"));
    EXPECT_EQ(shipped.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(shipped.resolvedFamily, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(shipped.missing, QString());
    // The last code point of the private planes: no font of ours draws it.
    const QString unusual = QStringLiteral("A") + QString::fromUcs4(U"\U0010FFFD") + QStringLiteral("b");
    EXPECT_EQ(fontCoverage(QStringLiteral("DejaVu Sans"), unusual).missing, QString::fromUcs4(U"\U0010FFFD"));
}

TEST(StartValues, ScaleRule)
{
    EXPECT_EQ(NormalizeScreenScale(1.0), 1.0f);
    EXPECT_EQ(NormalizeScreenScale(1.25), 2.0f);
    EXPECT_EQ(NormalizeScreenScale(3.0), 2.0f);
    EXPECT_EQ(NormalizeScreenScale(0.75), 0.75f);
    EXPECT_EQ(ContentScale(), 1.0f);
    EXPECT_EQ(InterfaceScale(), 1.0f);
    EXPECT_TRUE(ScreenScale() == 1.0f || ScreenScale() == 2.0f || ScreenScale() < 1.0f);
    EXPECT_FALSE(ScrollTouchTracking());
}

TEST(StartValues, TheScrollBarHintIsWhatWasHandedOver)
{
    const bool handedOver = ScrollBarsAutoShowing();
    SetScrollBarsAutoShowing(!handedOver);
    EXPECT_EQ(ScrollBarsAutoShowing(), !handedOver);
    SetScrollBarsAutoShowing(handedOver);
    EXPECT_EQ(ScrollBarsAutoShowing(), handedOver);
}
