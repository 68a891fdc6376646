#include "lessons/exams/qa_library_page.h"

#include "database/odf_file.h"
#include "database/table_component.h"

#include <optional>

namespace lumora::lessons {

using database::TODFFile;
using database::TODFObj;

QString QANextName(const QString& lastName)
{
    qsizetype start = lastName.size();
    while (start > 1 && lastName.at(start - 1).isDigit() && lastName.at(start - 1).unicode() < 128)
        --start;
    if (start == lastName.size())
        return {};
    // A name made only of digits is one number: "99999999" goes on to "100000000", not to
    // "9" followed by "10000000".
    if (start == 1 && lastName.at(0).isDigit() && lastName.at(0).unicode() < 128)
        start = 0;
    const QStringView run = QStringView(lastName).mid(start);
    // The run is counted up as decimal text, so no length of digits overflows.
    QString next = run.toString();
    qsizetype i = next.size() - 1;
    while (i >= 0 && next.at(i) == u'9')
        next[i--] = u'0';
    if (i < 0)
        next.prepend(u'1');
    else
        next[i] = QChar(next.at(i).unicode() + 1);
    return lastName.left(start) + next;
}

QString CheckQAEntry(const TQAEntryDraft& draft)
{
    if (draft.Name.trimmed().isEmpty())
        return kQALibNoName;
    if (!draft.HasRequest)
        return kQALibNoRequest;
    for (const TQAQuestion& q : draft.Questions) {
        if (q.Question.trimmed().isEmpty())
            return kQALibEmptyQuestion;
        for (const QString& a : q.Answers)
            if (a.trimmed().isEmpty())
                return kQALibEmptyAnswer;
        if (q.Correct < 1 || q.Correct > q.Answers.size())
            return kQALibNoCorrect;
    }
    return {};
}

TQARequestChoice QASaveRequest(std::uint32_t currentIndex, std::uint32_t currentRequest, bool reuse,
                               bool requestEdited)
{
    // An entry showing its own request stores it again (it may have been edited), and a
    // shared request edited on screen becomes the entry's own: what the learner typed is kept.
    if (!reuse || currentRequest == 0 || currentRequest == currentIndex || requestEdited)
        return {0, true};
    return {std::int32_t(currentRequest), false};
}

namespace {

TODFFile* writableLibrary(TODFObj* table)
{
    TODFFile* t = table && table->Active() ? table->ODF() : nullptr;
    return t && t->odfState == 0 && !t->ReadOnly() && !t->Archived() && IsQALibraryTable(t) ? t : nullptr;
}

} // namespace

bool DeleteQALibraryEntry(TODFObj* table, std::uint32_t recNo)
{
    TODFFile* t = writableLibrary(table);
    if (!t || recNo == 0 || recNo > t->Reccount())
        return false;
    const std::uint32_t count = t->Reccount();
    std::vector<std::uint32_t> users;
    for (std::uint32_t r = 1; r <= count; ++r)
        if (r != recNo && QARequestRecord(table, r) == recNo)
            users.push_back(r);
    if (!users.empty()) {
        // The first entry that used the request takes a copy of it and the others point at
        // that one, before the record that held it goes.
        std::optional<TQALibraryEntry> holder = ReadQALibraryEntry(table, users.front());
        if (!holder)
            return false;
        holder->ReqIdx = 0;
        holder->Request = ReadQARequest(table, recNo);
        if (WriteQALibraryEntry(table, *holder, users.front()) != users.front())
            return false;
        for (std::size_t i = 1; i < users.size(); ++i) {
            t->Go(users[i]);
            t->setFl(kQAReqIdxField, std::int32_t(users.front()));
        }
        if (!t->Flush())
            return false;
    }
    t->Go(recNo);
    t->SetDeleted(true);
    if (!t->Flush() || t->Compact() != 0) {
        t->Go(recNo);
        t->SetDeleted(false);
        t->Flush();
        return false;
    }
    // The records after the deleted one moved down by one; so do the numbers naming them.
    for (std::uint32_t r = 1; r <= t->Reccount(); ++r) {
        t->Go(r);
        const std::int32_t k = t->fl(kQAReqIdxField);
        if (k > std::int32_t(recNo) && k <= std::int32_t(count))
            t->setFl(kQAReqIdxField, k - 1);
    }
    return t->Flush();
}

std::size_t ImportQALibraryText(TODFObj* table, QStringView text, std::uint32_t currentRequest,
                                const QByteArray& request, QString& lastName, TImportFault* fault)
{
    TODFFile* t = writableLibrary(table);
    if (!t)
        return 0;
    QStringList contents;
    if (!ImportTextToContents(text, contents, fault))
        return 0;
    // The record that holds the request, should the one named share another's.
    currentRequest = currentRequest != 0 ? QARequestRecord(table, currentRequest) : 0;
    if (currentRequest == 0 && request.isEmpty()) {
        // An entry without a request could never pass the entry check: ask for one first.
        if (fault)
            *fault = {-1, kQALibNoRequest};
        return 0;
    }
    const std::int32_t shared = currentRequest != 0 ? std::int32_t(currentRequest) : std::int32_t(t->Reccount() + 1);
    std::vector<TQALibraryEntry> entries;
    QString name = lastName;
    for (const QString& content : contents) {
        QString next = QANextName(name);
        name = next.isEmpty() ? QANextName(kQAFirstLastName) : next;
        TQALibraryEntry e;
        e.Name = name;
        e.Content = content;
        if (currentRequest == 0 && entries.empty())
            e.Request = request;
        else
            e.ReqIdx = shared;
        entries.push_back(std::move(e));
    }
    const std::size_t done = AppendQALibraryEntries(table, entries);
    if (done > 0)
        lastName = entries[done - 1].Name;
    return done;
}

} // namespace lumora::lessons
