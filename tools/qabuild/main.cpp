// lumora_qabuild: builds the question banks of the exam tests and the exam designs made from
// them, from the readable sources in content/qa (their form: content/qa/README.txt and
// ../qa_source.h), with the Q&A formats' own writers.
//
//   lumora_qabuild --source DIR --work DIR --out DIR --server DIR
//
// Out: QA_A.oda, QA_B.oda and QA_C.oda (the library tables as read-only archives: one record
// an entry, in source order; an entry whose request is the one of an earlier entry points at
// that entry's record through "ReqIdx" instead of storing it again), and Exams/<design>.qaf
// for every design of designs.txt. On the content server (--server, the base of the tree):
// QAs/<stem>.zip holding the design as its only entry, and QAs/LMQAList.list, the list the
// exam options page shows (a byte-order mark, then UTF-16LE lines "title\<stem>.zip").
// A source entry without exactly one right answer, with fewer than four answers, or a design
// naming an entry its bank lacks stops the build with the line named.
// Exit status 0 on success, 1 on a bad source, 2 on a file that could not be written.

#include "../document_source.h"
#include "../qa_source.h"
#include "../zip_pack.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "lessons/exams/qa_formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

using namespace lumora;
using lumora::tools::QASourceEntry;

namespace {

[[noreturn]] void fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_qabuild: %s\n", message.toUtf8().constData());
    std::exit(code);
}

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(1, QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

void store(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        fail(2, QStringLiteral("cannot write %1").arg(path));
}

// Plain text as document source text: "<" and ">" are the source's tag marks.
QString tagged(const QString& text)
{
    QString out;
    for (QChar c : text)
        out += c == u'<' ? QStringLiteral("</>") : c == u'>' ? QStringLiteral("<\\>") : QString(c);
    return out;
}

// The compressed document block of source lines (the form of "Request" and "Passage").
QByteArray documentBlock(const QStringList& lines, const QString& where)
{
    QString error;
    const QByteArray block = tools::BuildDocumentBlock(lines, 1, error);
    if (block.isEmpty())
        fail(1, QStringLiteral("%1: %2").arg(where, error));
    const QByteArray packed = base::CompressBuffer(block);
    if (packed.isEmpty())
        fail(2, QStringLiteral("%1: the document does not compress").arg(where));
    return packed;
}

// The request: one line in the request colour, the form of the program's other requests.
QByteArray requestBlock(const QString& request, const QString& where)
{
    return documentBlock({QStringLiteral("#font Segoe UI|11|b|1F4E79"), QStringLiteral("#para 0|3"),
                          QStringLiteral("<f1>") + tagged(request) + QStringLiteral("<p1:0>")},
                         where);
}

// The passage: its title, then its paragraphs with a little space between them.
QByteArray passageBlock(const QASourceEntry& e, const QString& where)
{
    QStringList lines{QStringLiteral("#font Segoe UI|13|b|1F4E79"), QStringLiteral("#font Segoe UI|12|-|202020"),
                      QStringLiteral("#para 0|6"), QStringLiteral("<f1>") + tagged(e.passageTitle) + QStringLiteral("<p1:0>")};
    for (const QString& p : e.passage)
        lines.append(QStringLiteral("<f2>") + tagged(p) + QStringLiteral("<p1:0>"));
    return documentBlock(lines, where);
}

struct BuiltEntry {
    lessons::TQALibraryEntry stored; // as written, with its own request even when shared
    QByteArray request;
};

std::vector<BuiltEntry> buildBank(const QString& source, QChar letter, const QString& work, const QString& archive)
{
    QString error;
    const std::vector<QASourceEntry> entries = tools::ParseQABankSource(readText(source), letter, error);
    if (entries.empty())
        fail(1, QStringLiteral("%1: %2").arg(source, error.isEmpty() ? QStringLiteral("no entry") : error));

    const QString table = QDir(work).filePath(QFileInfo(archive).completeBaseName() + QStringLiteral(".odf"));
    QFile::remove(table);
    QFile::remove(QDir(work).filePath(QFileInfo(archive).completeBaseName() + QStringLiteral(".odm")));
    database::TODFObj t;
    if (!lessons::CreateQALibraryTable(table) || !lessons::OpenQALibrary(t, table))
        fail(2, QStringLiteral("cannot create %1").arg(table));

    std::vector<BuiltEntry> built;
    std::map<QString, std::uint32_t> requestRecords; // request text -> the record that stores it
    int questions = 0;
    for (const QASourceEntry& e : entries) {
        const QString where = QStringLiteral("%1:%2").arg(source).arg(e.line);
        std::vector<lessons::TQAQuestion> qs;
        for (const auto& q : e.questions)
            qs.push_back({q.question, q.correct, q.answers});
        BuiltEntry b;
        b.stored.Name = e.name;
        b.stored.Content = lessons::MakeQAContent(qs);
        b.stored.Passage = e.passage.isEmpty() ? QByteArray() : passageBlock(e, where);
        b.request = requestBlock(e.request, where);
        const auto shared = requestRecords.find(e.request);
        lessons::TQALibraryEntry row = b.stored;
        if (shared != requestRecords.end())
            row.ReqIdx = std::int32_t(shared->second);
        else
            row.Request = b.request;
        const std::uint32_t recNo = lessons::WriteQALibraryEntry(&t, row);
        if (recNo != built.size() + 1)
            fail(2, QStringLiteral("cannot write %1 into %2").arg(e.name, table));
        if (shared == requestRecords.end())
            requestRecords.emplace(e.request, recNo);
        // What the stored text reads back as must be the question the source gave.
        if (lessons::ParseQAContent(b.stored.Content) != qs)
            fail(1, QStringLiteral("%1: the entry does not read back as written").arg(where));
        b.stored.QACount = std::uint16_t(qs.size());
        questions += int(qs.size());
        built.push_back(std::move(b));
    }
    if (!t.ODF() || !t.ODF()->CreateArchive(archive))
        fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    t.SetActive(false);
    std::printf("%s: %d entries, %d questions\n", QFileInfo(archive).fileName().toUtf8().constData(),
                int(built.size()), questions);
    return built;
}

} // namespace

int main(int argc, char** argv)
{
    // The documents are laid out with the fixed-metrics engine, but the document model wants
    // an application of the GUI kind.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString source, work, out, server;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--source"))
            source = args[i + 1];
        else if (args[i] == QLatin1String("--work"))
            work = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
        else if (args[i] == QLatin1String("--server"))
            server = args[i + 1];
        else
            fail(1, QStringLiteral("unknown argument %1").arg(args[i]));
    }
    if (source.isEmpty() || work.isEmpty() || out.isEmpty() || server.isEmpty() || args.size() % 2 == 0)
        fail(1, QStringLiteral("usage: lumora_qabuild --source DIR --work DIR --out DIR --server DIR"));
    if (!QDir().mkpath(work) || !QDir().mkpath(out))
        fail(2, QStringLiteral("cannot create %1 or %2").arg(work, out));

    std::map<QString, std::map<QString, const BuiltEntry*>> byName; // bank letter -> name -> entry
    std::map<QString, std::vector<BuiltEntry>> banks;
    for (const QChar letter : {u'A', u'B', u'C'}) {
        const QString stem = QStringLiteral("QA_") + letter;
        auto& bank = banks[QString(letter)] = buildBank(QDir(source).filePath(stem + QStringLiteral(".txt")), letter,
                                                        work, QDir(out).filePath(stem + QStringLiteral(".oda")));
        for (const BuiltEntry& b : bank)
            byName[QString(letter)][b.stored.Name] = &b;
    }

    const QString designSource = QDir(source).filePath(QStringLiteral("designs.txt"));
    QString error;
    const auto designs = tools::ParseQADesignSource(readText(designSource), error);
    if (designs.empty())
        fail(1, QStringLiteral("%1: %2").arg(designSource, error));
    const QString serverFolder = QDir(server).filePath(QStringLiteral("QAs"));
    QByteArray list("\xFF\xFE", 2);
    for (const tools::QASourceDesign& d : designs) {
        const QString where = QStringLiteral("%1:%2").arg(designSource).arg(d.line);
        lessons::TQADesignItems items;
        for (const QString& name : d.items) {
            const auto found = byName[d.bank].find(name);
            if (found == byName[d.bank].end())
                fail(1, QStringLiteral("%1: bank %2 has no entry %3").arg(where, d.bank, name));
            auto item = std::make_unique<lessons::TQADesignItem>();
            item->FName = found->second->stored.Name;
            item->FContent = found->second->stored.Content;
            item->FPassage = found->second->stored.Passage;
            item->FQACount = found->second->stored.QACount;
            items.push_back(std::move(item));
        }
        lessons::TQADesignHeader header;
        header.SetTitle(d.title);
        header.qatTime = std::uint16_t(d.minutes);
        if (!header.SetRequest(requestBlock(d.request, where)))
            fail(1, QStringLiteral("%1: the request is too long").arg(where));
        const QString file = QDir(out).filePath(QStringLiteral("Exams/") + d.file);
        QDir().mkpath(QFileInfo(file).path());
        if (!lessons::WriteExamDesignFile(items, header, file))
            fail(2, QStringLiteral("cannot write %1").arg(file));
        const QString zip = QFileInfo(d.file).completeBaseName() + QStringLiteral(".zip");
        if (!tools::WriteZipPack(QDir(serverFolder).filePath(zip), {{d.file, file}}, error))
            fail(2, error);
        const QString line = d.title + u'\\' + zip + QStringLiteral("\r\n");
        for (const QChar c : line) {
            list.append(char(c.unicode() & 0xFF));
            list.append(char(c.unicode() >> 8));
        }
        std::printf("%s: %d items, %s\n", d.file.toUtf8().constData(), int(items.size()),
                    header.qaHasPassages ? "with passages" : "without passages");
    }
    store(QDir(serverFolder).filePath(QStringLiteral("LMQAList.list")), list);
    // A design taken out of the source leaves neither its file nor its pack behind.
    const auto keep = [&](const QString& name, const char* suffix) {
        for (const tools::QASourceDesign& d : designs)
            if (QFileInfo(d.file).completeBaseName() + QLatin1String(suffix) == name)
                return true;
        return false;
    };
    const QDir exams(QDir(out).filePath(QStringLiteral("Exams")));
    for (const QString& name : exams.entryList({QStringLiteral("*.qaf")}, QDir::Files))
        if (!keep(name, ".qaf"))
            QFile::remove(exams.filePath(name));
    const QDir packs(serverFolder);
    for (const QString& name : packs.entryList({QStringLiteral("*.zip")}, QDir::Files))
        if (!keep(name, ".zip"))
            QFile::remove(packs.filePath(name));
    return 0;
}
