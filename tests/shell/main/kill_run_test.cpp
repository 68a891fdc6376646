// The learner's files under a program killed while it saves: a child process (this executable,
// running only the saving script below, over the parent's home) saves settings, a word list,
// a completion, a book chapter's word list and an exam design through the program's own save paths, one save after another, and is killed
// with SIGKILL at a point drawn from a fixed seed. After each kill every file of the learner's
// must read, through its own reader, as it was after the last save reported done or after the
// one that was running; no damaged copy may have been set aside, and no file may be missing
// or replaced by a temporary.

#include "lessons/common/module_config.h"
#include "lessons/exams/qa_formats.h"
#include "lessons/reading/reading_vocabulary.h"
#include "lessons/speaking/completion_store.h"
#include "lessons/vocabulary/word_lists.h"

#include "base/core/path_alias.h"
#include "database/table_component.h"
#include "services/configuration.h"
#include "services/data_module.h"

#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace lumora;

// Set in the child's environment: the home folder whose files it saves.
constexpr const char* kChildHome = "LUMORA_KILL_RUN_HOME";
const QString kList = QStringLiteral("KillRun.odf");
const QString kNoteKey = QStringLiteral("KillRunNote");
constexpr std::uint16_t kCompletionRecno = 7;
const QString kDesign = QStringLiteral("DayExam.qaf");
// The book whose chapter word list is saved, copied from the built server's shelf.
const QString kBook = QStringLiteral("HoiAnLanterns");
constexpr int kBookChapter = 1;
// Kinds of save, done in turn; saves in one child run.
constexpr int kKinds = 7;
constexpr int kSaves = 140;
constexpr int kRounds = 24;

// What the learner's files hold.
struct TLearnerFiles {
    QString note;
    int unit = 0;
    std::vector<QString> words;
    QString completion;
    QString bookWords;
    QStringList design;
    bool operator==(const TLearnerFiles&) const = default;
};

std::string describe(const TLearnerFiles& s)
{
    QString out = QStringLiteral("note \"%1\", unit %2, words").arg(s.note).arg(s.unit);
    for (const QString& w : s.words)
        out += u' ' + w;
    out += QStringLiteral(", completion \"%1\", book words \"%2\", design %3")
               .arg(s.completion, s.bookWords, s.design.join(u','));
    return out.toStdString();
}

// The files before the first save, and after save k (1 based) of the script.
TLearnerFiles stateAfter(int saves)
{
    TLearnerFiles s{QStringLiteral("start"), 0, {}, QString(), QString(), {QStringLiteral("start")}};
    for (int k = 1; k <= saves; ++k) {
        switch ((k - 1) % kKinds) {
        case 0: s.note = QStringLiteral("note %1;").arg(k).repeated(1 + k % 5); break;
        case 1: s.unit = k; break;
        case 2: s.words.push_back(QStringLiteral("w%1|meaning %1").arg(k)); break;
        case 3:
            s.words.front() = s.words.front().section(u'|', 0, 0) + u'|'
                + QStringLiteral("changed at %1 ").arg(k).repeated(1 + k % 3);
            break;
        case 4: s.completion = QStringLiteral("line %1\r\n").arg(k).repeated(1 + k % 4); break;
        case 5:
            s.bookWords += (s.bookWords.isEmpty() ? QString() : QStringLiteral("\\"))
                + QStringLiteral("lantern%1: đèn lồng %1").arg(k);
            break;
        case 6: s.design.push_back(QStringLiteral("Q%1").arg(k)); break;
        }
    }
    return s;
}

std::unique_ptr<database::TODFObj> openList(database::TODFOpenMode mode)
{
    auto list = std::make_unique<database::TODFObj>();
    list->SetFilename(lessons::VocabularyFilePath(kList));
    list->SetOpenMode(mode);
    list->SetActive(true);
    return list;
}

std::vector<QString> wordsOf(database::TODFObj* list)
{
    std::vector<QString> out;
    for (const lessons::TVocEntry& e : lessons::ReadVocabulary(list))
        out.push_back(e.Word + u'|' + e.Meaning);
    return out;
}

// Save k of the script, through the path the program saves that piece by.
QString designPath()
{
    return lessons::VocabularyFilePath(kDesign);
}

bool writeDesign(const QStringList& names)
{
    lessons::TQADesignItems items;
    for (const QString& name : names) {
        auto item = std::make_unique<lessons::TQADesignItem>();
        item->FName = name;
        item->FContent = QStringLiteral("Question of %1").arg(name);
        items.push_back(std::move(item));
    }
    lessons::TQADesignHeader header;
    header.SetTitle(QStringLiteral("Bài kiểm tra"));
    header.qatTime = 30;
    return lessons::WriteExamDesignFile(items, header, designPath());
}

QStringList readDesign()
{
    lessons::TQADesignItems items;
    lessons::TQADesignHeader header;
    if (!lessons::ReadExamDesignFile(items, header, designPath()))
        return {QStringLiteral("(unreadable)")};
    QStringList names;
    for (const auto& item : items)
        names << item->FName;
    return names;
}

// The copied book, open for its word lists.
std::unique_ptr<database::TODFObj> openBook(const services::TLMDataObj& dm)
{
    auto book = std::make_unique<database::TODFObj>();
    book->SetFilename(dm.BookAlias->GetFullPath(kBook + QStringLiteral(".oda")));
    book->SetOpenMode(database::TODFOpenMode::omRead);
    book->SetActive(true);
    return book;
}

bool save(int k, const services::TLMDataObj& dm, database::TODFObj* list, lessons::TCompletionStore& store,
          database::TODFObj* book)
{
    const TLearnerFiles after = stateAfter(k);
    switch ((k - 1) % kKinds) {
    case 0: return services::WriteConfigString(dm.ConfigFilename, kNoteKey, after.note);
    case 1: return lessons::WriteModuleInt(QString::fromLatin1(lessons::kKeyGrammar), after.unit);
    case 2: {
        const QString& w = after.words.back();
        return lessons::AppendVocabulary(list, QDate(2026, 12, 31), w.section(u'|', 0, 0), w.section(u'|', 1)) != 0;
    }
    case 3: {
        const std::vector<lessons::TVocEntry> rows = lessons::ReadVocabulary(list);
        return !rows.empty()
            && lessons::ModifyVocabulary(list, rows.front().Row, rows.front().Word,
                                         after.words.front().section(u'|', 1));
    }
    case 4: return store.Save(kCompletionRecno, after.completion) == lessons::TCompletionStore::TSaveResult::Saved;
    case 5: return lessons::SaveReadingWords(book, kBookChapter, after.bookWords);
    default: return writeDesign(after.design);
    }
}

void report(const QByteArray& line)
{
    const QByteArray out = line + '\n';
    if (::write(STDOUT_FILENO, out.constData(), std::size_t(out.size())) != out.size())
        std::abort();
}

// The child's part: run only when the parent starts this executable for it.
TEST(KillRunChild, DISABLED_SavesUntilKilled)
{
    const QString home = qEnvironmentVariable(kChildHome);
    if (home.isEmpty())
        GTEST_SKIP() << "run by the kill run only";
    qputenv("HOME", home.toLocal8Bit());
    services::TLMDataObj dm;
    const std::unique_ptr<database::TODFObj> list = openList(database::TODFOpenMode::omReadWrite);
    ASSERT_TRUE(list->Active());
    lessons::TCompletionStore store;
    ASSERT_TRUE(store.Prepare());
    const std::unique_ptr<database::TODFObj> book = openBook(dm);
    ASSERT_TRUE(book->Active());
    report("ready");
    for (int k = 1; k <= kSaves; ++k) {
        ASSERT_TRUE(save(k, dm, list.get(), store, book.get())) << k;
        report("saved " + QByteArray::number(k));
    }
    report("finished");
}

// The files as their readers see them now; false (with the reason) when one does not read.
bool readFiles(TLearnerFiles& s, std::string& why)
{
    services::TLMDataObj dm;
    if (!QFileInfo(dm.ConfigFilename).isFile()) {
        why = "the settings file is gone";
        return false;
    }
    s.note = services::ReadConfigString(dm.ConfigFilename, kNoteKey, QStringLiteral("(none)"));
    s.unit = lessons::ReadModuleInt(QString::fromLatin1(lessons::kKeyGrammar), -1);
    const std::unique_ptr<database::TODFObj> list = openList(database::TODFOpenMode::omRead);
    if (!list->Active()) {
        why = "the word list does not open";
        return false;
    }
    s.words = wordsOf(list.get());
    lessons::TCompletionStore store;
    if (!store.Prepare()) {
        why = "the completions do not open";
        return false;
    }
    s.completion = store.Find(kCompletionRecno);
    const std::unique_ptr<database::TODFObj> book = openBook(dm);
    if (!book->Active()) {
        why = "the book does not open";
        return false;
    }
    s.bookWords = lessons::LoadReadingWords(book.get(), kBookChapter);
    s.design = readDesign();
    return true;
}

// Files in the learner's folder that none of the savers owns, but for the temporaries a save
// killed midway leaves beside its file ("name.<random>", "name.tmp.<random>": the file itself
// is untouched by them, and the next save makes its own), counted in `temporaries`. A damaged
// file set aside ("name.bad...") is stray.
QStringList strayFiles(const QString& folder, int& temporaries)
{
    const QSet<QString> known = {QString::fromLatin1(services::kConfigFileName), kList, QStringLiteral("KillRun.odm"),
                                 lessons::kCompletionsFile, QStringLiteral("Completions.odm"), kDesign,
                                 kBook + QStringLiteral(".oda"), kBook + QStringLiteral(".pfd"),
                                 kBook + QStringLiteral(".erv")};
    QStringList stray;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString name = f.fileName();
        if (known.contains(name))
            continue;
        bool temporary = false;
        for (const QString& k : known)
            temporary = temporary || (name.startsWith(k + u'.') && !name.mid(k.size() + 1).startsWith(QStringLiteral("bad")));
        if (temporary)
            ++temporaries;
        else
            stray << QDir(folder).relativeFilePath(f.filePath());
    }
    return stray;
}

struct TChildRun {
    int saved = 0;
    bool finished = false;
    bool killed = false;
    qint64 savingMs = 0;
    std::string failure;
};

// The last save the child's output reports done, 0 for none.
int lastSaved(const QByteArray& out)
{
    int saved = 0;
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("saved "))
            saved = line.mid(6).toInt();
    return saved;
}

// One child over the home: killed `killAfterUs` microseconds after it has reported save
// `killFrom` done (0: once it is ready to save), or left to run to its end when killFrom is
// negative.
TChildRun runChild(const QString& home, int killFrom, qint64 killAfterUs)
{
    TChildRun run;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildHome), home);
    // The child's own temporaries (its test home among them) stay inside the parent's home,
    // which goes with the test: a killed child removes nothing.
    env.insert(QStringLiteral("TMPDIR"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KillRunChild.DISABLED_SavesUntilKilled"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!child.waitForStarted(30000)) {
        run.failure = "the child did not start";
        return run;
    }
    QByteArray out;
    QElapsedTimer wait;
    wait.start();
    while (!out.contains("ready\n") && child.state() == QProcess::Running && wait.elapsed() < 60000) {
        child.waitForReadyRead(50);
        out += child.readAllStandardOutput();
    }
    if (!out.contains("ready\n")) {
        child.kill();
        child.waitForFinished();
        run.failure = "the child was never ready: " + (out + child.readAllStandardError()).toStdString();
        return run;
    }
    QElapsedTimer saving;
    saving.start();
    if (killFrom >= 0) {
        while (lastSaved(out) < killFrom && child.state() == QProcess::Running && saving.elapsed() < 120000) {
            child.waitForReadyRead(1);
            out += child.readAllStandardOutput();
        }
        ::usleep(useconds_t(killAfterUs));
        ::kill(pid_t(child.processId()), SIGKILL);
    } else {
        // The saves' span ends with the last report, before the process winds down.
        while (!out.contains("finished\n") && child.state() == QProcess::Running && saving.elapsed() < 120000) {
            child.waitForReadyRead(5);
            out += child.readAllStandardOutput();
        }
        run.savingMs = saving.elapsed();
    }
    child.waitForFinished(120000);
    out += child.readAllStandardOutput();
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.finished = out.contains("finished\n");
    run.saved = lastSaved(out);
    if (!run.killed && !run.finished)
        run.failure = "the child's saves failed: " + (out + child.readAllStandardError()).toStdString();
    return run;
}

// The files as before the first save, in a fresh home folder.
bool prepareFiles()
{
    services::TLMDataObj dm;
    QDir(dm.UserAlias->Folder()).removeRecursively();
    QDir(dm.BookAlias->Folder()).removeRecursively();
    QFile::remove(dm.ConfigFilename);
    const QString shelf = qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server/QRTApps/LumoraXT/Books/");
    if (!QDir().mkpath(dm.BookAlias->Folder()))
        return false;
    for (const QString& suffix : {QStringLiteral(".oda"), QStringLiteral(".pfd")})
        if (!QFile::copy(shelf + kBook + suffix, dm.BookAlias->GetFullPath(kBook + suffix)))
            return false;
    return services::WriteConfigString(dm.ConfigFilename, kNoteKey, QStringLiteral("start"))
        && lessons::WriteModuleInt(QString::fromLatin1(lessons::kKeyGrammar), 0)
        && lessons::CreateVocabularyFile(kList) && lessons::TCompletionStore().Prepare()
        && writeDesign({QStringLiteral("start")});
}

TEST(KillRun, EveryFileOfTheLearnersIsTheOldOrTheNewWholeVersionAfterAKill)
{
    ASSERT_EQ(stateAfter(0).note, QStringLiteral("start"));
    // A home of its own, gone with the test: the saves leave nothing to the other tests.
    const test::FreshHome fresh;
    ASSERT_TRUE(fresh.isValid());
    const QString home = QDir::homePath();
    const QString lumora = home + QStringLiteral("/Lumora");

    // A run to the end measures how long a save takes: each kill comes a drawn part of two
    // saves' time after a drawn save was reported, so the kill points spread over the script
    // and into the saves whatever the speed of the build.
    ASSERT_TRUE(prepareFiles());
    const TChildRun whole = runChild(home, -1, 0);
    ASSERT_TRUE(whole.failure.empty()) << whole.failure;
    ASSERT_TRUE(whole.finished);
    ASSERT_EQ(whole.saved, kSaves);
    {
        TLearnerFiles now;
        std::string why;
        ASSERT_TRUE(readFiles(now, why)) << why;
        EXPECT_EQ(now, stateAfter(kSaves)) << describe(now);
    }
    const qint64 saveUs = std::max<qint64>(100, whole.savingMs * 1000 / kSaves);

    std::mt19937 random(59);
    std::uniform_int_distribution<int> from(0, kSaves - 2);
    std::uniform_int_distribution<qint64> after(0, 2 * saveUs);
    int kills = 0;
    int temporaries = 0;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(prepareFiles());
        const int killFrom = from(random);
        const qint64 killAt = after(random);
        const TChildRun run = runChild(home, killFrom, killAt);
        const std::string where = "round " + std::to_string(round) + ", killed " + std::to_string(killAt)
            + " us after save " + std::to_string(killFrom) + ", last reported " + std::to_string(run.saved);
        ASSERT_TRUE(run.failure.empty()) << where << ": " << run.failure;
        kills += run.killed;

        TLearnerFiles now;
        std::string why;
        ASSERT_TRUE(readFiles(now, why)) << where << ": " << why;
        const bool old = now == stateAfter(run.saved);
        const bool next = run.saved < kSaves && now == stateAfter(run.saved + 1);
        EXPECT_TRUE(old || next) << where << ": " << describe(now);
        EXPECT_EQ(strayFiles(lumora, temporaries), QStringList()) << where;
        // The program goes on saving over what the kill left.
        services::TLMDataObj dm;
        lessons::TCompletionStore store;
        ASSERT_TRUE(store.Prepare()) << where;
        EXPECT_EQ(store.Save(kCompletionRecno + 1, QStringLiteral("after\r\n")),
                  lessons::TCompletionStore::TSaveResult::Saved)
            << where;
        const std::unique_ptr<database::TODFObj> list = openList(database::TODFOpenMode::omReadWrite);
        ASSERT_TRUE(list->Active()) << where;
        EXPECT_NE(lessons::AppendVocabulary(list.get(), QDate(2027, 1, 1), QStringLiteral("after"),
                                            QStringLiteral("sau")),
                  0)
            << where;
    }
    EXPECT_GT(kills, 0);
    std::printf("[ kills ] %d of %d rounds, saves taking %lld ms, %d temporaries left beside their files\n", kills,
                kRounds, static_cast<long long>(whole.savingMs), temporaries);
}

} // namespace
