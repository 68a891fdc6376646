// The exam tests' built-in content as the build lays it out: the three level banks open as
// Q&A libraries and hold enough questions, every question has exactly one right answer among
// four, passage groups carry their passage and single questions none, every request is a
// document; the two exam designs read back, one with passages and one without, name entries
// of their bank with the same content and passage, and are served by the content server as
// packs whose list names them.

#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "lessons/exams/qa_formats.h"
#include "services/zip_unpack.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <set>

namespace {

using namespace lumora;
using namespace lumora::lessons;

QString programData()
{
    return qEnvironmentVariable("LUMORA_PROGRAM_DATA");
}

#define BANKS_OR_SKIP(data)                                                            \
    const QString data = programData();                                                \
    if (data.isEmpty() || !QFileInfo::exists(data + QLatin1String("/") + kQABankA))    \
        GTEST_SKIP() << "the build has not made the question banks"

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether the compressed block loads as a document with text.
bool isDocument(const QByteArray& block)
{
    editor::TDocumentView view;
    return editor::LoadDocumentFromBuffer(block, &view) == editor::TDocumentLoad::Loaded && view.TextLength() > 0;
}

std::map<QString, TQALibraryEntry> readBank(const QString& path)
{
    std::map<QString, TQALibraryEntry> entries;
    database::TODFObj t;
    if (!OpenQALibrary(t, path, true))
        return entries;
    for (std::uint32_t r = 1; r <= t.ODF()->Reccount(); ++r) {
        auto e = ReadQALibraryEntry(&t, r);
        if (!e)
            return {};
        EXPECT_TRUE(isDocument(ReadQARequest(&t, r))) << e->Name.toStdString() << ": its request";
        entries.emplace(e->Name, *e);
    }
    return entries;
}

TEST(QAContent, EveryBankHoldsEnoughWellFormedQuestions)
{
    BANKS_OR_SKIP(data);
    const struct {
        QString file;
        int least;
    } banks[] = {{kQABankA, 120}, {kQABankB, 80}, {kQABankC, 60}};
    for (const auto& b : banks) {
        SCOPED_TRACE(b.file.toStdString());
        const QString path = data + QLatin1Char('/') + b.file;
        ASSERT_TRUE(CheckQALibraryFile(path));
        const auto entries = readBank(path);
        ASSERT_FALSE(entries.empty());
        int questions = 0, groups = 0;
        std::set<QString> seen;
        for (const auto& [name, e] : entries) {
            SCOPED_TRACE(name.toStdString());
            const auto qs = ParseQAContent(e.Content);
            ASSERT_FALSE(qs.empty());
            EXPECT_EQ(e.StoredQACount, qs.size());
            for (const TQAQuestion& q : qs) {
                EXPECT_EQ(q.Answers.size(), 4) << q.Question.toStdString();
                EXPECT_TRUE(q.Correct >= 1 && q.Correct <= q.Answers.size()) << q.Question.toStdString();
                EXPECT_EQ(QSet<QString>(q.Answers.begin(), q.Answers.end()).size(), q.Answers.size())
                    << q.Question.toStdString();
                EXPECT_TRUE(seen.insert(q.Question).second) << "asked twice: " << q.Question.toStdString();
            }
            // A group of questions is a reading passage's; a single question stands alone.
            EXPECT_EQ(qs.size() > 1, !e.Passage.isEmpty());
            if (!e.Passage.isEmpty()) {
                EXPECT_TRUE(isDocument(e.Passage));
                ++groups;
            }
            questions += int(qs.size());
        }
        EXPECT_GE(questions, b.least);
        EXPECT_GE(groups, 2);
    }
}

TEST(QAContent, DesignsReadBackAndAreServedAsExamPacks)
{
    BANKS_OR_SKIP(data);
    const QString server = QDir(data + QStringLiteral("/../server/QRTApps/LumoraXT/QAs")).absolutePath();
    const QByteArray list = readAll(server + QStringLiteral("/LMQAList.list"));
    ASSERT_GE(list.size(), 2);
    ASSERT_EQ(list.left(2), QByteArray("\xFF\xFE", 2));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(list.constData() + 2), (list.size() - 2) / 2);
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // At least three exams on the server.
    ASSERT_GE(lines.size(), 3);

    const std::map<QChar, std::map<QString, TQALibraryEntry>> banks{
        {u'A', readBank(data + QLatin1Char('/') + kQABankA)},
        {u'B', readBank(data + QLatin1Char('/') + kQABankB)},
        {u'C', readBank(data + QLatin1Char('/') + kQABankC)}};
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    std::set<int> passageKinds;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QString title = line.section(u'\\', 0, 0), zip = line.section(u'\\', 1);
        ASSERT_FALSE(zip.isEmpty());
        const QString shipped = data + QStringLiteral("/Exams/") + QFileInfo(zip).completeBaseName() + kQADesignSuffix;
        const QString served = temp.filePath(QStringLiteral("QADownloaded.qaf"));
        ASSERT_TRUE(services::UnpackFirstEntry(server + QLatin1Char('/') + zip, served, [](const QString&) {
                        return std::int64_t(1) << 40;
                    }).Success);
        // The pack holds the design the program data ships, byte for byte.
        ASSERT_EQ(readAll(served), readAll(shipped));

        TQADesignItems items;
        TQADesignHeader header;
        ASSERT_TRUE(ReadExamDesignFile(items, header, shipped));
        EXPECT_EQ(header.Title(), title);
        EXPECT_GT(header.qatTime, 0);
        EXPECT_TRUE(isDocument(header.qatRequest));
        ASSERT_FALSE(items.empty());
        passageKinds.insert(CheckExamDesignHeader(shipped));
        bool anyPassage = false;
        for (const auto& item : items) {
            SCOPED_TRACE(item->FName.toStdString());
            ASSERT_FALSE(item->FName.isEmpty());
            const auto bank = banks.find(item->FName[0]);
            ASSERT_NE(bank, banks.end());
            const auto entry = bank->second.find(item->FName);
            ASSERT_NE(entry, bank->second.end()) << "names no entry of its bank";
            EXPECT_EQ(item->FContent, entry->second.Content);
            EXPECT_EQ(item->FPassage, entry->second.Passage);
            EXPECT_EQ(item->FQACount, entry->second.QACount);
            anyPassage = anyPassage || item->HasPassage();
        }
        EXPECT_EQ(header.qaHasPassages, anyPassage ? 1 : 0);
    }
    // Designs with passages (normal runs only) and without (also played as a game).
    EXPECT_EQ(passageKinds, (std::set<int>{0, 1}));
}

} // namespace
