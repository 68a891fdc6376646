/*
 * Checks the free functions that build server addresses, probe the internet and the disk, pick
 * document fonts and spacing, and pass messages to the main form. The server host, UseIPv6 and the
 * main form pointer are process-wide, so a test sets them before use and the order of its calls
 * matters. Font and spacing rules are run from tables of input and expected output. Paragraph
 * scaling goes through an in-memory view instead of a real document.
 */
#include "services/common_routines.h"
#include "services/configuration.h"
#include "services/shell_routines.h"

#include "fake_shell.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lumora::services;

TEST(CommonRoutines, ServerAddressesFollowTheHostSetting)
{
    // An empty host means the built-in default. Setting it first also drops any host left by an
    // earlier test in the same process.
    SetServerHost(QString());
    UseIPv6 = false;
    EXPECT_EQ(ServerHost(), QString::fromLatin1(kDefaultServerHost));
    EXPECT_EQ(ServerURL(QStringLiteral("DicSounds/")),
              QStringLiteral("http://content.lumora.invalid/QRTApps/LumoraXT/DicSounds/"));
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("LUMORAXT.ini"));
    ASSERT_TRUE(WriteConfigString(ini, QStringLiteral("ServerHost"), QStringLiteral("2001:db8::5")));
    LoadServerHost(ini);
    UseIPv6 = true;
    // The brackets keep the colons inside the address from being read as the start of a port
    // number.
    EXPECT_EQ(ServerBaseURL(), QStringLiteral("http://[2001:db8::5]/QRTApps/LumoraXT/"));
    // No separator is added or removed.
    EXPECT_EQ(ServerURL(QStringLiteral("/x")), QStringLiteral("http://[2001:db8::5]/QRTApps/LumoraXT//x"));
    // A name reached over IPv6 stays a name; a literal is bracketed in every case; a host
    // with a port is no literal.
    const std::tuple<const char*, bool, const char*> hosts[] = {
        {"hoc.example.org", true, "http://hoc.example.org/QRTApps/LumoraXT/"},
        {"hoc.example.org", false, "http://hoc.example.org/QRTApps/LumoraXT/"},
        {"2001:db8::5", false, "http://[2001:db8::5]/QRTApps/LumoraXT/"},
        {"192.0.2.7", true, "http://192.0.2.7/QRTApps/LumoraXT/"},
        {"hoc.example.org:8080", true, "http://hoc.example.org:8080/QRTApps/LumoraXT/"},
    };
    for (const auto& [host, v6, url] : hosts) {
        SetServerHost(QString::fromLatin1(host));
        UseIPv6 = v6;
        EXPECT_EQ(ServerBaseURL(), QString::fromLatin1(url)) << host;
    }
    // Both settings outlive the test, so they are put back to the default host and IPv4.
    UseIPv6 = false;
    SetServerHost(QString());
}

TEST(CommonRoutines, InternetCheckWithTheShippedHostIsOfflineAndAsync)
{
    SetServerHost(QString());
    UseIPv6 = true;
    QObject context;
    int calls = 0;
    bool available = true;
    QEventLoop loop;
    // The callback writes to locals by reference, so calls, available and loop are declared before
    // it and stay alive until loop.exec() returns.
    CheckInternetAvailable(&context, [&](bool a) {
        ++calls;
        available = a;
        loop.quit();
    });
    EXPECT_EQ(calls, 0); // reported later, on this thread
    // Bounds the wait: if the callback never comes, the loop ends after five seconds and the count
    // below fails instead of the test hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(available);
    // The flag was set to true above, so the check itself has to clear it.
    EXPECT_FALSE(UseIPv6);
}

TEST(CommonRoutines, FreeDiskSpaceOfAFolderAndOfANameNotMadeYet)
{
    QTemporaryDir dir;
    const std::int64_t free = GetFreeDiskSpace(dir.path());
    EXPECT_GT(free, 0);
    // A file or folder that does not exist yet is asked on the volume that would hold it.
    EXPECT_GT(GetFreeDiskSpace(dir.filePath(QStringLiteral("Data/not yet/LUMORAXT.ini"))), 0);
}

TEST(CommonRoutines, SubstituteDocFontTable)
{
    // The height is the em size plus 2, as in 11 to 13, whether or not the face is replaced. Faces
    // match as whole names in any letter case: "charter" is replaced, while "Charters" keeps its
    // name and still gains the 2.
    const std::tuple<const char*, int, const char*, int> cases[] = {
        {"charter", 11, "Merriweather", 13}, {"NOTO SERIF", 12, "Merriweather", 14},
        {"MS Reference Serif", 10, "Merriweather", 12}, {"Utopia", 9, "Merriweather", 11},
        {"swis721 cn bt", 14, "MyriadProCond", 16}, {"Myriad Condense", 12, "MyriadProCond", 14},
        {"Swiss Condense", 12, "MyriadProCond", 14}, {"Pronunciations", 12, "Segoe UI", 14},
        {"Times New Roman", 12, "Times New Roman", 14}, {"Charters", 12, "Charters", 14},
    };
    for (const auto& [face, em, family, height] : cases) {
        QString name = QString::fromLatin1(face);
        std::int16_t h = 0;
        SubstituteDocFont(name, h, em);
        EXPECT_EQ(name.toStdString(), family) << face;
        EXPECT_EQ(h, height) << face;
    }
    // A letter outside ASCII never folds onto an ASCII one (Kelvin sign for "K").
    QString kelvin = QStringLiteral("Charter").replace(u'C', QChar(0x212A));
    std::int16_t h = 0;
    SubstituteDocFont(kelvin, h, 10);
    EXPECT_NE(kelvin, QStringLiteral("Merriweather"));
}

TEST(CommonRoutines, LineSpacingTable)
{
    // The low 16 bits hold the rule, the high 16 bits its amount. Each result is the spacing in
    // tenths plus 2: rule 1 gives 15 + 2 = 17. Under rule 5 an amount of 15 is already in tenths
    // and gives 17, but 2 and 10 count as whole lines and give 20 + 2 = 22 and 100 + 2 = 102.
    // Rules 6 and 9 give just 2, and the 7 stored with rule 9 has no effect.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 12}, {1, 17}, {2, 22}, {3, 12}, {4, 12}, {5u | (15u << 16), 17}, {5u | (2u << 16), 22},
        {5u | (10u << 16), 102}, {6, 2}, {9 | (7u << 16), 2},
    };
    for (const auto& [stored, tenths] : cases) {
        const std::uint32_t v = DocLineSpacing(stored);
        EXPECT_EQ(v & 0xFFFF, 5u) << stored;
        EXPECT_EQ(v >> 16, tenths) << stored;
    }
}

namespace {

// The three vectors run in parallel by paragraph index. The count comes from current alone and
// nothing checks bounds, so loaded and spacing must be at least as long.
struct FakeView : IDocParagraphFormats {
    std::vector<TDocParagraphLengths> current, loaded;
    std::vector<std::uint32_t> spacing;
    int sets = 0;
    int ParagraphFormatCount() const override { return int(current.size()); }
    TDocParagraphLengths CurrentFormat(int i) const override { return current[i]; }
    TDocParagraphLengths LoadedFormat(int i) const override { return loaded[i]; }
    std::uint32_t StoredLineSpacing(int i) const override { return spacing[i]; }
    void SetFormat(int i, const TDocParagraphLengths& f) override
    {
        current[i] = f;
        ++sets;
    }
};

} // namespace

TEST(CommonRoutines, ScaleDocFormatsScalesFromTheLoadedLengths)
{
    FakeView view;
    // The expected factor is 7/6: 12 becomes 14, 24 becomes 28 and 3 becomes 3.5. The right indent
    // and the tab whose flag is true keep their lengths.
    TDocParagraphLengths base;
    base.FirstIndent = 12;
    base.LeftIndent = 24;
    base.RightIndent = 6;
    base.BorderSpace = {6, 12, 18, 24};
    base.BulletIndent = 3;
    base.BulletSize = 9; // 10.5 -> 10 (halves to even)
    base.Tabs[0] = {36, false};
    base.Tabs[1] = {48, true};
    for (int i = 0; i < 3; ++i) {
        TDocParagraphLengths cur = base;
        cur.FirstIndent = 999; // scaled from the loaded lengths, not the current ones
        view.current.push_back(cur);
        view.loaded.push_back(base);
    }
    view.spacing = {0, 1, 5u | (15u << 16)};
    ScaleDocFormats(view);
    // One SetFormat for each paragraph, so the lengths and the spacing arrive together.
    EXPECT_EQ(view.sets, 3);
    const auto& a = view.current[0];
    EXPECT_FLOAT_EQ(a.FirstIndent, 14);
    EXPECT_FLOAT_EQ(a.LeftIndent, 28);
    EXPECT_FLOAT_EQ(a.RightIndent, 6);
    EXPECT_FLOAT_EQ(a.BorderSpace[3], 28);
    EXPECT_FLOAT_EQ(a.BulletIndent, 3.5f);
    EXPECT_EQ(a.BulletSize, 10);
    EXPECT_FLOAT_EQ(a.Tabs[0].Position, 42);
    EXPECT_FLOAT_EQ(a.Tabs[1].Position, 48);
    // Stored 1 and stored rule 5 with amount 15 are two spellings of the same spacing, so both
    // paragraphs end at 17.
    EXPECT_EQ(view.current[1].LineSpacing >> 16, 17u);
    EXPECT_EQ(view.current[2].LineSpacing >> 16, 17u);
}


TEST(ShellRoutines, UnitRoutinesForwardToTheMainFormAndReturnAtOnce)
{
    // Without a main form the message only goes to the log.
    SetLumMainFrm(nullptr);
    bool called = false;
    AppMessageDialogProc(QStringLiteral("x"), TMsgDlgType::mtWarning, mbOK, [&](TModalResult) { called = true; });
    // With no form there is nobody to answer, so the callback is not run at all.
    EXPECT_FALSE(called);

    FakeShell shell;
    SetLumMainFrm(&shell);
    AppMessageDialog(QStringLiteral("a"), TMsgDlgType::mtWarning, mbOK);
    AppShowMessage(QStringLiteral("b"));
    // A value no answer gives here, so a callback run too early would show.
    int result = -1;
    AppMessageDialogProc(QStringLiteral("c"), TMsgDlgType::mtConfirmation, mbYes | mbNo,
                         [&](TModalResult r) { result = r; });
    EXPECT_EQ(result, -1);
    ASSERT_TRUE(shell.proc);
    shell.proc(mrYes);
    EXPECT_EQ(result, mrYes);
    // The recorder puts "i" before a text that came through AppShowMessage; the dialog texts are
    // stored as they are.
    const std::vector<QString> expected{QStringLiteral("a"), QStringLiteral("ib"), QStringLiteral("c")};
    EXPECT_EQ(shell.shown, expected);
    // The shell is a local object, so the global pointer is cleared before it goes away.
    SetLumMainFrm(nullptr);
}
