// The parse of pasted questions alone: 1,000 tagged questions (a "[Q]" line, four answers of
// which one is "[X]", every tenth question with a second line of text and a key line ">c",
// blank lines between some questions, CR LF line ends, Vietnamese and English text), parsed
// into their questions with ParseImportText; nothing is stored. The peer reads the same text
// the way a developer would with Qt alone: QStringView::tokenize into lines and one
// precompiled QRegularExpression per line for the tag, collecting the same questions and
// correct answers (it checks nothing else: no messages, no line of a fault). Both sides check
// that they found the 1,000 questions. The time per question is the "per_question" counter.
//
// Warm or cold: neither side keeps anything between rounds (the text is made once before the
// timing; the expression is compiled once, its fast form).

#include "lessons/exams/qa_import.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>

#include <cstdlib>

using namespace lumora::lessons;

namespace {

constexpr int kQuestions = 1000;

const QString& importText()
{
    static const QString text = [] {
        QString s;
        for (int i = 0; i < kQuestions; ++i) {
            s += QStringLiteral("[Q] Câu %1: She ___ to school by bus every morning.\r\n").arg(i + 1);
            if (i % 10 == 0)
                s += QStringLiteral("(Chọn đáp án đúng để hoàn thành câu.)\r\n");
            const int right = i % 4;
            const char* answers[] = {"go", "goes", "going", "gone"};
            for (int a = 0; a < 4; ++a) {
                s += (a == right && i % 10 != 0) ? QStringLiteral("[X] ") : QStringLiteral("[ ] ");
                s += QString::fromLatin1(answers[a]) + QStringLiteral("\r\n");
            }
            if (i % 10 == 0)
                s += QStringLiteral(">c\r\n");
            if (i % 3 == 0)
                s += QStringLiteral("\r\n");
        }
        return s;
    }();
    return text;
}

void perQuestion(benchmark::State& state)
{
    state.counters["per_question"] = benchmark::Counter(double(state.iterations()) * kQuestions,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParseImportText(benchmark::State& state)
{
    const QString& text = importText();
    for (auto _ : state) {
        int found = 0;
        const bool ok = ParseImportText(text, [&](const TQATextItem& item) { found += item.CorrectAnswer() > 0; });
        if (!ok || found != kQuestions)
            std::abort();
        benchmark::DoNotOptimize(found);
    }
    perQuestion(state);
}
BENCHMARK(BM_ParseImportText);

struct PeerQuestion {
    QString question;
    QStringList answers;
    int correct = 0;
};

void BM_RegexImportPeer(benchmark::State& state)
{
    const QString& text = importText();
    static const QRegularExpression tag(QStringLiteral("^\\s*\\[\\s*(Q|X|)\\s*\\]\\s*(.+)$"));
    static const QRegularExpression key(QStringLiteral("^\\s*>\\s*([1-9A-Ha-h])"));
    for (auto _ : state) {
        int found = 0;
        PeerQuestion q;
        bool answers = false;
        const auto finish = [&] {
            if (q.correct > 0 && q.answers.size() >= 3)
                ++found;
        };
        for (const QStringView line : QStringView(text).tokenize(u"\r\n", Qt::SkipEmptyParts)) {
            if (const QRegularExpressionMatch k = key.match(line); k.hasMatch()) {
                const QChar c = k.capturedView(1)[0];
                const int n = c.isDigit() ? c.digitValue() : c.toLower().unicode() - u'a' + 1;
                if (n <= q.answers.size()) {
                    q.correct = q.correct ? q.correct : n;
                    continue;
                }
            }
            const QRegularExpressionMatch m = tag.match(line);
            const QStringView kind = m.hasMatch() ? m.capturedView(1) : QStringView();
            if (m.hasMatch() && kind == u"Q") {
                if (answers)
                    finish();
                q = PeerQuestion{m.captured(2), {}, 0};
                answers = false;
            } else if (m.hasMatch()) {
                answers = true;
                q.answers << m.captured(2);
                if (kind == u"X" && !q.correct)
                    q.correct = int(q.answers.size());
            } else if (!answers) {
                q.question += QStringLiteral("\r\n") + line.trimmed().toString();
            }
        }
        finish();
        if (found != kQuestions)
            std::abort();
        benchmark::DoNotOptimize(found);
    }
    perQuestion(state);
}
BENCHMARK(BM_RegexImportPeer);

} // namespace
