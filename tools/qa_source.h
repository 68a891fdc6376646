#pragma once
// The readable source of a question bank and of the exam designs built from the banks (the
// forms are described in content/qa/README.txt). Reading checks everything a learner would
// meet as a broken question: exactly one right answer, at least three wrong ones, no answer
// given twice, and no character that the stored question text reads as a field end ("\") or
// as markup ("~"). Pure logic, so the checks are tested apart from the builder.

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace lumora::tools {

struct QASourceQuestion {
    QString question;
    QStringList answers;
    int correct = 0; // from 1
};

struct QASourceEntry {
    QString name;    // the bank's letter and the entry's number: "A001"
    QString request; // the Vietnamese request shown above it
    QString passageTitle;
    QStringList passage; // paragraphs; empty for a question that stands alone
    std::vector<QASourceQuestion> questions;
    int line = 0; // where it starts in the source
};

struct QASourceDesign {
    QString file;  // the design's file name ("<stem>.qaf")
    QString title; // at most 80 characters
    int minutes = 0;
    QString bank; // the bank's letter
    QString request;
    QStringList items; // entry names in order
    int line = 0;
};

namespace qa_source_detail {

inline bool takeKey(const QString& line, const char* key, QString& value)
{
    const QString k = QString::fromLatin1(key);
    if (!line.startsWith(k))
        return false;
    value = line.mid(k.size()).trimmed();
    return true;
}

inline QString badCharacter(const QString& text)
{
    if (text.contains(u'\\'))
        return QStringLiteral("\"\\\" ends a field of the stored question text");
    if (text.contains(u'~'))
        return QStringLiteral("\"~\" is markup in the stored question text");
    return {};
}

} // namespace qa_source_detail

// The entries of a bank source, named letter + three digits; empty with the reason (and the
// line, counted from 1) in error when any entry is not fit to be stored.
inline std::vector<QASourceEntry> ParseQABankSource(const QString& text, QChar letter, QString& error)
{
    using namespace qa_source_detail;
    std::vector<QASourceEntry> entries;
    const QStringList lines = text.split(u'\n');
    QString request;
    QASourceEntry* group = nullptr; // the passage group being read
    bool groupHasQuestions = false;
    int lineNo = 0;
    int questionLine = 0; // where the question being read starts
    const auto fail = [&](const QString& why) {
        error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
        entries.clear();
        return entries;
    };
    // The question being read is the last of the last entry; checked when the next one starts.
    const auto checkLast = [&]() -> QString {
        if (entries.empty() || entries.back().questions.empty())
            return {};
        const QASourceQuestion& q = entries.back().questions.back();
        if (q.correct == 0)
            return QStringLiteral("the question of line %1 has no right answer").arg(questionLine);
        if (q.answers.size() < 4)
            return QStringLiteral("the question of line %1 has fewer than four answers").arg(questionLine);
        return {};
    };
    for (QString line : lines) {
        ++lineNo;
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        QString value;
        if (takeKey(t, "request:", value)) {
            if (group)
                return fail(QStringLiteral("a request inside a passage group"));
            if (value.isEmpty())
                return fail(QStringLiteral("an empty request"));
            request = value;
        } else if (takeKey(t, "passage:", value)) {
            if (group)
                return fail(QStringLiteral("a passage group inside another one"));
            if (const QString why = checkLast(); !why.isEmpty())
                return fail(why);
            if (request.isEmpty())
                return fail(QStringLiteral("an entry before any request"));
            entries.push_back({});
            group = &entries.back();
            group->request = request;
            group->passageTitle = value;
            group->line = lineNo;
            groupHasQuestions = false;
        } else if (t.startsWith(u'|')) {
            if (!group || groupHasQuestions)
                return fail(QStringLiteral("a passage line outside a passage, or after its questions"));
            group->passage.append(t.mid(1).trimmed());
        } else if (t == QLatin1String("end passage")) {
            if (!group)
                return fail(QStringLiteral("\"end passage\" without a passage"));
            if (const QString why = checkLast(); !why.isEmpty())
                return fail(why);
            if (group->passage.isEmpty() || group->questions.size() < 2)
                return fail(QStringLiteral("a passage group needs its passage and at least two questions"));
            group = nullptr;
        } else if (takeKey(t, "q:", value)) {
            if (const QString why = checkLast(); !why.isEmpty())
                return fail(why);
            if (value.isEmpty())
                return fail(QStringLiteral("an empty question"));
            if (const QString why = badCharacter(value); !why.isEmpty())
                return fail(why);
            if (!group) {
                if (request.isEmpty())
                    return fail(QStringLiteral("an entry before any request"));
                entries.push_back({});
                entries.back().request = request;
                entries.back().line = lineNo;
            }
            groupHasQuestions = true;
            questionLine = lineNo;
            entries.back().questions.push_back({value, {}, 0});
        } else if (t.startsWith(u'+') || t.startsWith(u'-')) {
            if (entries.empty() || entries.back().questions.empty() || (group && !groupHasQuestions))
                return fail(QStringLiteral("an answer without a question"));
            QASourceQuestion& q = entries.back().questions.back();
            const QString answer = t.mid(1).trimmed();
            if (answer.isEmpty())
                return fail(QStringLiteral("an empty answer"));
            if (const QString why = badCharacter(answer); !why.isEmpty())
                return fail(why);
            if (q.answers.contains(answer))
                return fail(QStringLiteral("the answer \"%1\" is given twice").arg(answer));
            q.answers.append(answer);
            if (t.startsWith(u'+')) {
                if (q.correct != 0)
                    return fail(QStringLiteral("a second right answer"));
                q.correct = int(q.answers.size());
            }
        } else {
            return fail(QStringLiteral("a line of no known form"));
        }
    }
    // Faults found at the end are told at the line after the last one.
    lineNo = int(lines.size()) + (lines.back().isEmpty() ? 0 : 1);
    if (group)
        return fail(QStringLiteral("the passage group is not ended"));
    if (const QString why = checkLast(); !why.isEmpty())
        return fail(why);
    if (entries.size() > 999)
        return fail(QStringLiteral("more than 999 entries"));
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].name = QStringLiteral("%1%2").arg(letter).arg(i + 1, 3, 10, QLatin1Char('0'));
    return entries;
}

// The designs of the designs source; "items:" takes names and ranges ("A001-A030"). Empty
// with the reason in error for a design that is incomplete or names an entry twice.
inline std::vector<QASourceDesign> ParseQADesignSource(const QString& text, QString& error)
{
    using namespace qa_source_detail;
    std::vector<QASourceDesign> designs;
    int lineNo = 0;
    const auto fail = [&](const QString& why) {
        error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
        designs.clear();
        return designs;
    };
    const auto incomplete = [](const QASourceDesign& d) {
        return d.title.isEmpty() || d.minutes <= 0 || d.bank.isEmpty() || d.request.isEmpty() || d.items.isEmpty();
    };
    static const QRegularExpression fileName(QStringLiteral("^[A-Za-z0-9_-]{1,60}\\.qaf$"));
    static const QRegularExpression range(QStringLiteral("^([A-Z])(\\d{3})(?:-\\1(\\d{3}))?$"));
    for (QString line : text.split(u'\n')) {
        ++lineNo;
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        QString value;
        if (takeKey(t, "design:", value)) {
            if (!designs.empty() && incomplete(designs.back()))
                return fail(QStringLiteral("the design before lacks a title, time, bank, request or items"));
            if (!fileName.match(value).hasMatch())
                return fail(QStringLiteral("a design file is a plain name ending in .qaf"));
            for (const QASourceDesign& d : designs)
                if (d.file == value)
                    return fail(QStringLiteral("the design %1 is given twice").arg(value));
            designs.push_back({});
            designs.back().file = value;
            designs.back().line = lineNo;
            continue;
        }
        if (designs.empty())
            return fail(QStringLiteral("a line before the first design"));
        QASourceDesign& d = designs.back();
        if (takeKey(t, "title:", value)) {
            if (value.isEmpty() || value.size() > 80)
                return fail(QStringLiteral("a title takes 1 to 80 characters"));
            d.title = value;
        } else if (takeKey(t, "time:", value)) {
            bool ok = false;
            d.minutes = value.toInt(&ok);
            if (!ok || d.minutes <= 0 || d.minutes > 600)
                return fail(QStringLiteral("the time is 1 to 600 minutes"));
        } else if (takeKey(t, "bank:", value)) {
            if (value.size() != 1 || !value[0].isUpper())
                return fail(QStringLiteral("a bank is named by its letter"));
            d.bank = value;
        } else if (takeKey(t, "request:", value)) {
            d.request = value;
        } else if (takeKey(t, "items:", value)) {
            for (const QString& word : value.split(u' ', Qt::SkipEmptyParts)) {
                const auto m = range.match(word);
                if (!m.hasMatch() || m.captured(1) != d.bank)
                    return fail(QStringLiteral("\"%1\" names no entry of bank %2").arg(word, d.bank));
                const int from = m.captured(2).toInt();
                const int to = m.captured(3).isEmpty() ? from : m.captured(3).toInt();
                if (from == 0 || to < from)
                    return fail(QStringLiteral("\"%1\" is an empty range").arg(word));
                for (int n = from; n <= to; ++n) {
                    const QString name = QStringLiteral("%1%2").arg(d.bank).arg(n, 3, 10, QLatin1Char('0'));
                    if (d.items.contains(name))
                        return fail(QStringLiteral("the entry %1 is taken twice").arg(name));
                    d.items.append(name);
                }
            }
        } else {
            return fail(QStringLiteral("a line of no known form"));
        }
    }
    ++lineNo;
    if (designs.empty())
        return fail(QStringLiteral("no design"));
    if (incomplete(designs.back()))
        return fail(QStringLiteral("the last design lacks a title, time, bank, request or items"));
    return designs;
}

} // namespace lumora::tools
