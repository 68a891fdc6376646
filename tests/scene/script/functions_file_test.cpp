/*
 * Runs the script functions for files, arrays, variables and strings against a real folder tree in
 * a temporary place. SetUp registers the functions, builds the folders and gives the scene its
 * path roots, and Evaluate then parses, prepares and runs one formula at a time. Handles live in
 * the scene between formulas, so a test pastes the number returned by one call into the text of
 * the next. Refusals are judged by the result, by the log and by what is left on disk.
 */
#include "scene/script/functions_file.h"

#include "platform/core/folders.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/variable_list.h"
#include "scene/script/formula.h"
#include "scene/script/functions_text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>

namespace lumora::scene {
namespace {

// The object pointer is borrowed, and it is null if the result refers to no object or to one that
// has gone.
struct Result {
    int kind = -1;
    double number = 0;
    QString text;
    TDGObjBase* object = nullptr;
};

// A scene whose script roots lie in a temporary folder: "data" the program data, "scenes/one"
// the scene's folder (read-only like the program's own scenes), "user" the learner's folder
// with its "Data", and "outside" a folder no script may reach.
class FileFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterFileFunctions();
        RegisterTextFunctions();
        ASSERT_TRUE(Root.isValid());
        // Folders come before files, because Write opens a file but creates no folder for it.
        // mkpath also makes the parents, so user/Data brings user with it.
        for (const char* sub : {"data", "scenes/one", "user/Data", "outside"})
            ASSERT_TRUE(QDir(Root.path()).mkpath(QString::fromLatin1(sub)));
        Write("data/program.txt", "p");
        Write("scenes/one/a.txt", "a");
        Write("scenes/one/b.txt", "b");
        Write("outside/o.txt", "o");
        Write("user/Data/mine.txt", "m");
        // A link inside the writable folder that leads out of it shows whether a path is judged by
        // its target or just by its spelling.
        std::filesystem::create_symlink(Path("outside/o.txt").toStdString(), Path("user/Data/out.txt").toStdString());
        // The order is program data, scene folder, learner's folder. They are plain strings, so a
        // swap would compile and silently change what scripts may write.
        scene.SetPathRoots({Path("data"), Path("scenes/one"), Path("user")});
        scene.OnLog = [this](TDGScene&, const QString& line) { log << line; };
    }

    QString Path(const char* rel) const { return Root.path() + QLatin1Char('/') + QString::fromLatin1(rel); }
    // The assertion leaves just this helper, not the calling test. The file is closed when f goes
    // out of scope, so its bytes are there for the next formula.
    void Write(const char* rel, const QByteArray& bytes) const
    {
        QFile f(Path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so callers compare with content that is not
    // empty.
    QByteArray Read(const char* rel) const
    {
        QFile f(Path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Each call parses anew and passes neither local variables nor a THIS object. A ScriptError is
    // not caught here and would fail the test.
    Result Evaluate(const QString& text)
    {
        auto formula = ParseExpressionText(text);
        formula->Prepare(scene);
        TFormulaContext context;
        context.Scene = &scene;
        TFormulaValue v;
        Result r;
        r.kind = formula->GetValue(context, v);
        r.number = v.Number;
        r.text = v.Text;
        // Resolves the reference now, giving null if the object no longer exists.
        r.object = v.Object.Get();
        return r;
    }
    double Number(const QString& text) { return Evaluate(text).number; }

    // Declared before the scene so that it is destroyed after it, and the folder is removed last.
    QTemporaryDir Root;
    TDGScene scene;
    QStringList log;
};

TEST_F(FileFunctions, EveryNameGoesThroughThePathPolicy)
{
    // Being allowed means that a handle above 0 comes back.
    struct Case {
        QString formula;
        bool allowed;
    };
    const QString outside = Path("outside/o.txt");
    // The same program file opens with mode 0 and is refused with mode 1, so the rows test the
    // kind of access as well as the place. Backslashes count as separators in the climbing path.
    const Case cases[] = {
        // A relative name is created in the learner's Data folder, never beside a read-only scene.
        {QStringLiteral("FILECREATE(\"scores.txt\")"), true},
        {QStringLiteral("FILECREATE(\"sub\\\\..\\\\..\\\\..\\\\x.txt\")"), false},
        {QStringLiteral("FILECREATE(\"/tmp/lumora-x.txt\")"), false},
        {QStringLiteral("FILECREATE(\"out.txt\")"), false},  // a link in Data that points outside
        {QStringLiteral("FILEOPEN(\"%1\", 1)").arg(Path("data/program.txt")), false},
        {QStringLiteral("FILEOPEN(\"%1\", 0)").arg(Path("data/program.txt")), true},
        {QStringLiteral("FILEOPEN(\"a.txt\", 0)"), true},  // read in the scene's folder
        {QStringLiteral("FILEOPEN(\"%1\", 1)").arg(Path("scenes/one/a.txt")), false},
        {QStringLiteral("FILEOPEN(\"%1\", 0)").arg(outside), false},
        {QStringLiteral("FILEFINDFIRST(\"*.txt\")"), true},
        {QStringLiteral("FILEFINDFIRST(\"/etc/*\")"), false},
        {QStringLiteral("FILEFINDFIRST(\"../*\")"), false},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the count below belongs to this formula alone.
        log.clear();
        const Result r = Evaluate(c.formula);
        EXPECT_EQ(r.kind, fkNumber);
        EXPECT_EQ(r.number > 0, c.allowed) << c.formula.toStdString();
        // The log tells a refusal by the path rules from a plain failure, such as a file that is
        // not there, which also returns 0.
        EXPECT_EQ(log.filter(QStringLiteral("File access refused")).size(), c.allowed ? 0 : 1) << c.formula.toStdString();
    }
    EXPECT_TRUE(QFile::exists(Path("user/Data/scores.txt")));
    // The contents must be unchanged, since opening a file for writing could empty it even if the
    // call then reported failure.
    EXPECT_EQ(Read("outside/o.txt"), QByteArray("o"));
    EXPECT_EQ(Read("data/program.txt"), QByteArray("p"));
}

TEST_F(FileFunctions, ExistsAndDeleteKeepToFilesWhereScriptsMayWrite)
{
    const QString outside = Path("outside/o.txt");
    // A missing or non-text argument gives -1, while a path that is absent, out of reach or a
    // folder gives 0. The rows depend on their order: mine.txt is deleted by the first call, so
    // the second finds nothing.
    struct Case {
        QString formula;
        double result;
    };
    const Case cases[] = {
        {QStringLiteral("FILEEXISTS(\"a.txt\")"), 1},
        {QStringLiteral("FILEEXISTS(\"missing.txt\")"), 0},
        {QStringLiteral("FILEEXISTS(\"%1\")").arg(Path("user/Data")), 0},  // a folder
        {QStringLiteral("FILEEXISTS(\"%1\")").arg(Path("user/Data/out.txt")), 1},  // the link itself
        {QStringLiteral("FILEEXISTS(\"%1\")").arg(outside), 0},
        {QStringLiteral("FILEEXISTS()"), -1},
        {QStringLiteral("FILEEXISTS(3)"), -1},
        {QStringLiteral("FILEDELETE(\"%1\")").arg(Path("user/Data")), 0},
        {QStringLiteral("FILEDELETE(\"%1\")").arg(Path("user/Data/out.txt")), 0},
        {QStringLiteral("FILEDELETE(\"%1\")").arg(outside), 0},
        {QStringLiteral("FILEDELETE(\"%1\")").arg(Path("scenes/one/a.txt")), 0},
        {QStringLiteral("FILEDELETE(\"mine.txt\")"), 1},
        {QStringLiteral("FILEDELETE(\"mine.txt\")"), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(c.formula), c.result) << c.formula.toStdString();
    // Looks at the disk itself, because a returned 0 would not reveal a file deleted anyway.
    EXPECT_EQ(Read("outside/o.txt"), QByteArray("o"));
    EXPECT_TRUE(QFile::exists(Path("scenes/one/a.txt")));
    EXPECT_TRUE(QFileInfo(Path("user/Data/out.txt")).isSymLink());
}

TEST_F(FileFunctions, BinaryValuesTextsAndLinesReadBackAsWritten)
{
    const int h = int(Number(QStringLiteral("FILECREATE(\"values.bin\")")));
    ASSERT_GT(h, 0);
    const QString H = QString::number(h);
    // Each # in a template is replaced by the handle, so these templates cannot use # as the
    // not-equal operator.
    auto n = [&](const char* f) { return Number(QString::fromLatin1(f).replace(QLatin1String("#"), H)); };
    auto t = [&](const char* f) { return Evaluate(QString::fromLatin1(f).replace(QLatin1String("#"), H)).text; };
    // Size code 3 writes a signed 16-bit word. The bytes of -2 read back unsigned as 65536 - 2 =
    // 65534.
    EXPECT_EQ(n("FILEWRITE(#, -2, 3)"), 1);
    // The refused write adds no bytes, which the old position of 2 on the next line confirms.
    EXPECT_EQ(n("FILEWRITE(#, 1, 9)"), 0);   // no such size code
    EXPECT_EQ(n("FILEPOSITION(#, 0)"), 2);   // the old position, then moved
    EXPECT_EQ(n("FILEPOSITION(#)"), 0);
    EXPECT_EQ(n("FILEREAD(#, 2)"), 65534);   // the unsigned word
    n("FILEPOSITION(#, 0)");
    EXPECT_EQ(n("FILEREAD(#, 3)"), -2);      // the signed word
    // Past the end the missing bytes read as 0 and the file is at its end.
    EXPECT_EQ(n("FILEREAD(#, 4)"), 0);
    EXPECT_EQ(n("FILEEOF(#)"), 1);

    // The count sets the bytes written: 4 cuts the text to abcd, and 8 stores the six letters and
    // fills up with zeros. Both land after the 2-byte word, which makes 14 bytes.
    EXPECT_EQ(n("FILEWRITETEXT(#, \"abcdef\", 4)"), 1);
    EXPECT_EQ(n("FILEWRITETEXT(#, \"abcdef\", 8)"), 1);
    EXPECT_EQ(n("FILESIZE(#)"), 2 + 4 + 8);
    // Skips the 2-byte word to reach the start of the first text.
    n("FILEPOSITION(#, 2)");
    EXPECT_EQ(t("FILEREADTEXT(#, 4)"), QStringLiteral("abcd"));
    EXPECT_EQ(t("FILEREADTEXT(#, 1000000000)"), QStringLiteral("abcdef"));  // cut to the bytes left, up to the zero

    const int lines = int(Number(QStringLiteral("FILECREATE(\"lines.txt\")")));
    const QString L = QString::number(lines);
    // Returns the whole result, since the line checks need its text and kind as well as its
    // number. The first file is still open, so the two handles must not be confused.
    auto ln = [&](const QString& f) { return Evaluate(QString(f).replace(QLatin1String("#"), L)); };
    EXPECT_EQ(ln(QStringLiteral("FILEWRITELN(#, \"cà phê\")")).number, 1);
    // A number is written as a whole number, so 41.6 reads back as 42.
    EXPECT_EQ(ln(QStringLiteral("FILEWRITELN(#, 41.6)")).number, 1);
    EXPECT_EQ(ln(QStringLiteral("FILEWRITELN(#, 1/0)")).number, 1);  // "/" by 0 keeps the left operand
    ln(QStringLiteral("FILEPOSITION(#, 0)"));
    EXPECT_EQ(ln(QStringLiteral("FILEREADLN(#)")).text, QStringLiteral("cà phê"));
    EXPECT_EQ(ln(QStringLiteral("FILEREADLN(#)")).text, QStringLiteral("42"));
    EXPECT_EQ(ln(QStringLiteral("FILEREADLN(#)")).text, QStringLiteral("1"));
    EXPECT_EQ(ln(QStringLiteral("FILEEOF(#)")).number, 1);
    EXPECT_EQ(ln(QStringLiteral("FILECLOSE(#)")).number, 1);
    // The first close gave the handle up, so the second one finds no file and returns 0.
    EXPECT_EQ(ln(QStringLiteral("FILECLOSE(#)")).number, 0);
    // A failed read keeps the kind its function promises, so a script still gets a text.
    EXPECT_EQ(ln(QStringLiteral("FILEREADLN(#)")).kind, fkText);
}

// A failed check ends in a default value instead of an exception, and the default depends on the
// function: FILEFINDNEXT and ARRAYLEN with an unknown handle give -1, but ARRAYLEN without an
// argument gives 0.
TEST_F(FileFunctions, FailedChecksGiveTheDefaults)
{
    const int array = int(Number(QStringLiteral("NEWBYTEARRAY(3)")));
    ASSERT_GT(array, 0);
    const QString A = QString::number(array);
    struct Case {
        QString formula;
        int kind;
        double number;
    };
    // The indexes -1 and 3 lie just outside an array of three. The ARRAYLEN row follows FILECLOSE
    // on the same handle to show that the array survived.
    const Case cases[] = {
        {QStringLiteral("FILEOPEN(\"nothing.txt\", 0)"), fkNumber, 0},
        {QStringLiteral("FILECLOSE(0)"), fkNumber, 0},
        {QStringLiteral("FILECLOSE(%1)").arg(A), fkNumber, 0},  // an array is no file
        {QStringLiteral("ARRAYLEN(%1)").arg(A), fkNumber, 3},
        {QStringLiteral("FILEFINDNEXT()"), fkNumber, -1},
        {QStringLiteral("FILEFINDNEXT(\"x\")"), fkNumber, -1},
        {QStringLiteral("FILEFINDINFO(%1, \"x\")").arg(A), fkNumber, 0},
        {QStringLiteral("NEWBYTEARRAY(0)"), fkNumber, 0},
        {QStringLiteral("NEWINTARRAY(2^30)"), fkNumber, 0},
        {QStringLiteral("ARRAY(%1, -1)").arg(A), fkNumber, 0},
        {QStringLiteral("ARRAY(%1, 3)").arg(A), fkNumber, 0},
        {QStringLiteral("ARRAYLEN(1000)"), fkNumber, -1},
        {QStringLiteral("ARRAYLEN()"), fkNumber, 0},
        {QStringLiteral("FILEREADTEXT(%1, 3)").arg(A), fkText, 0},
        {QStringLiteral("FILEWRITE(1, \"x\", 1)"), fkNumber, 0},
    };
    for (const Case& c : cases) {
        const Result r = Evaluate(c.formula);
        EXPECT_EQ(r.kind, c.kind) << c.formula.toStdString();
        EXPECT_EQ(r.number, c.number) << c.formula.toStdString();
    }
    EXPECT_EQ(Number(QStringLiteral("ARRAYLEN(%1)").arg(A)), 3);  // still there
}

// A new handle is numbered after the highest one held, so with 2 and 3 still in use the freed 1 is
// not filled again and the next array gets 4.
TEST_F(FileFunctions, HandlesAreCappedAndNumberedAfterTheHeldOnes)
{
    EXPECT_EQ(Number(QStringLiteral("NEWBYTEARRAY(1)")), 1);
    EXPECT_EQ(Number(QStringLiteral("NEWBYTEARRAY(1)")), 2);
    EXPECT_EQ(Number(QStringLiteral("NEWBYTEARRAY(1)")), 3);
    ASSERT_TRUE(scene.ObjectManager().FreeArray(1));
    EXPECT_EQ(Number(QStringLiteral("NEWBYTEARRAY(1)")), 4);

    // A script that opens without closing stops at the cap; the program's own opens go on.
    int opened = 0;
    // The number of attempts has to stay above kMaxScriptOpenHandles, or the refusal below would
    // not be logged. The three arrays held at this point do not use up the file allowance.
    for (int i = 0; i < 70; ++i)
        opened += Number(QStringLiteral("FILEOPEN(\"a.txt\", 0)")) > 0 ? 1 : 0;
    EXPECT_EQ(opened, kMaxScriptOpenHandles);
    EXPECT_TRUE(log.contains(QStringLiteral("Too many open files")));
    // Opened directly through QFile, so the script cap does not apply to it.
    QFile own(Path("scenes/one/b.txt"));
    EXPECT_TRUE(own.open(QIODevice::ReadOnly));
    // Clearing the manager gives the handles back, and scripts can open files again.
    scene.ObjectManager().Clear();
    EXPECT_GT(Number(QStringLiteral("FILEOPEN(\"a.txt\", 0)")), 0);
}

TEST_F(FileFunctions, ApplicationAndGlobalVariables)
{
    TVariableList app;
    app.AddVar(QStringLiteral("$Score"), vkNumber, {}, 0, 7);
    app.AddVar(QStringLiteral("$Name"), vkText, QStringLiteral("Lan"), 0, 0);
    // The name is set and the raw pointer kept before the scene takes ownership. The formula below
    // finds the object by this name.
    auto owned = std::make_unique<TDGObjBase>();
    owned->FName = QStringLiteral("Card");
    TDGObjBase* card = owned.get();
    scene.AddObject(std::move(owned));
    TVariableList& global = scene.GlobalVarList();
    global.AddVar(QStringLiteral("$Count"), vkNumber, {}, 0, 1);
    global.AddVar(QStringLiteral("$Word"), vkText, QStringLiteral("xin chào"), 0, 0);

    // Without a player's list the application variables do not exist.
    EXPECT_EQ(Number(QStringLiteral("APPVAREXISTS(\"Score\")")), 0);
    scene.AppVarList = &app;
    struct Case {
        QString formula;
        int kind;
        double number;
        QString text;
    };
    // The rows run in order, so the second read of Score sees the 9 set just before. Names work
    // with or without the $ and in either case. Setting a variable that does not exist returns 0,
    // while putting a number into a text variable returns 1 and leaves the text as it was.
    const Case cases[] = {
        {QStringLiteral("APPVAREXISTS(\"score\")"), fkNumber, 1, {}},
        {QStringLiteral("APPVAREXISTS(\"$Score\")"), fkNumber, 1, {}},
        {QStringLiteral("GETAPPVARINT(\"Score\")"), fkNumber, 7, {}},
        {QStringLiteral("GETAPPVARINT(\"Name\")"), fkNumber, 0, {}},
        {QStringLiteral("GETAPPVARSTR(\"Name\")"), fkText, 0, QStringLiteral("Lan")},
        {QStringLiteral("GETAPPVARSTR(\"Nobody\")"), fkText, 0, {}},
        {QStringLiteral("SETAPPVAR(\"Score\", 9)"), fkNumber, 1, {}},
        {QStringLiteral("GETAPPVARINT(\"Score\")"), fkNumber, 9, {}},
        {QStringLiteral("SETAPPVAR(\"Nobody\", 1)"), fkNumber, 0, {}},
        {QStringLiteral("SETGLOBALVAR(\"Word\", 5)"), fkNumber, 1, {}},  // a number into a text: unchanged
        {QStringLiteral("GETGLOBALVARSTR(\"Word\")"), fkText, 0, QStringLiteral("xin chào")},
        {QStringLiteral("SETGLOBALVAR(\"Count\", Card)"), fkNumber, 1, {}},
        {QStringLiteral("GLOBALVAREXISTS(\"count\")"), fkNumber, 1, {}},
    };
    for (const Case& c : cases) {
        const Result r = Evaluate(c.formula);
        EXPECT_EQ(r.kind, c.kind) << c.formula.toStdString();
        EXPECT_EQ(r.number, c.number) << c.formula.toStdString();
        EXPECT_EQ(r.text, c.text) << c.formula.toStdString();
    }
    // The number variable given an object became an object variable.
    Result held = Evaluate(QStringLiteral("GETGLOBALVARINT(\"Count\")"));
    EXPECT_EQ(held.kind, fkObject);
    EXPECT_EQ(held.object, card);
    // Once an object is gone a variable holding it reads as no object.
    auto gone = std::make_unique<TDGObjBase>();
    // The handle has to be read while the object lives. The object is never given to the scene, so
    // resetting its owner is enough to end it.
    const auto handle = std::uint32_t(ObjRef(gone.get()).Handle());
    global.AddVar(QStringLiteral("$Gone"), vkObject, {}, handle, handle);
    gone.reset();
    held = Evaluate(QStringLiteral("GETGLOBALVARINT(\"Gone\")"));
    // The kind stays object although the pointer is null, so a script that checks the kind alone
    // cannot tell that the object has gone.
    EXPECT_EQ(held.kind, fkObject);
    EXPECT_EQ(held.object, nullptr);
}

TEST_F(FileFunctions, PlatformStringsAndNamedValues)
{
    struct Case {
        QString formula;
        QString text;
    };
    // STRINGS counts characters from 1 and tests the range before it rounds: 3.4 exceeds the
    // length 3 and gives nothing, although it would round to 3. Within the range, 2.6 picks the
    // third character, and 2.5 goes to the even 2.
    const Case texts[] = {
        {QStringLiteral("PLATFORMNAME()"), QStringLiteral("MacOS")},
        {QStringLiteral("STRINGS(\"abc\", 3.4)"), {}},
        {QStringLiteral("STRINGS(\"abc\", 2.6)"), QStringLiteral("c")},
        {QStringLiteral("STRINGS(\"abc\", 2.5)"), QStringLiteral("b")},
        {QStringLiteral("STRINGS(\"abc\", 0.4)"), {}},
        {QStringLiteral("STRINGS(\"\", 1)"), {}},
        {QStringLiteral("STRINGS(\"abc\", 1, 2)"), {}},
    };
    for (const Case& c : texts)
        EXPECT_EQ(Evaluate(c.formula).text, c.text) << c.formula.toStdString();
    // Two lines in name=value form, joined by CR and LF. Blanks around the name and the value in a
    // line are dropped, the name's case is ignored and a decimal comma is accepted, so b gives
    // 2.5. The name asked for is not trimmed, so " b" finds nothing and gives 0.
    const QString lines = QStringLiteral("\"a  =  1\" + CHR(13) + CHR(10) + \"B=2,5\"");
    EXPECT_EQ(Number(QStringLiteral("VALUEOF(%1, \"b\")").arg(lines)), 2.5);
    EXPECT_EQ(Number(QStringLiteral("VALUEOF(%1, \" b\")").arg(lines)), 0);
    EXPECT_EQ(Number(QStringLiteral("VALUEOF(%1, \"a\")").arg(lines)), 1);
}

} // namespace
} // namespace lumora::scene

namespace lumora::scene {
namespace {

// Needs no fixture, because it looks at the roots a scene has before anyone sets them. The scene
// folder is empty at that stage.
TEST(FileFunctionRoots, ANewSceneReadsProgramDataAndWritesInTheLearnersFolder)
{
    const TDGScene scene;
    EXPECT_EQ(scene.PathRoots().ProgramData, os::programDataFolder());
    EXPECT_EQ(scene.PathRoots().UserBase, os::homeFolder() + QStringLiteral("/Lumora"));
    EXPECT_TRUE(scene.PathRoots().SceneFolder.isEmpty());
}

} // namespace
} // namespace lumora::scene
