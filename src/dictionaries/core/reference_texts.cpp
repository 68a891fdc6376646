/*
 * Builds the marked-up rows of irregular verbs, finds rows by letter, strips the markup again and
 * splits element lines. IrregularVerbRow starts each row with the two characters "~B"; FirstLetter
 * depends on that length, so the prefix and its index must change together.
 */
#include "dictionaries/core/reference_texts.h"

namespace lumora::dictionaries {

QString IrregularVerbRow(const QString& word, const QString& past, const QString& participle)
{
    const QString text = word + u'\t' + past + u'\t' + participle;
    QString row = QStringLiteral("~B");
    bool verbColumn = true;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\t':
            // Bold is closed and reopened around the tab: "go", "went", "gone" give "~Bgo~b",
            // "~Bwent~b" and "~Bgone" with tabs between. The first tab also switches the bracket
            // style for the rest of the row.
            row += QStringLiteral("~b\t~B");
            verbColumn = false;
            break;
        case u'(':
            row += verbColumn ? QStringLiteral("~b~-(") : QStringLiteral("~b~CBCB450(");
            break;
        case u')':
            row += verbColumn ? QStringLiteral(")~0~B") : QStringLiteral(")~B~C000000");
            break;
        case u'*':
            row += QStringLiteral("~CFF6B00*~C000000");
            break;
        default:
            row += c;
        }
    }
    return row;
}

namespace {

QChar FirstLetter(const QString& row) { return row.size() > 2 ? row[2].toUpper() : QChar(); }

} // namespace

QStringList VerbLetterIndex(const QStringList& rows)
{
    QStringList letters;
    // Starts just below "A", so that "A" itself is taken. Rows starting B, C, B give B and C.
    QChar greatest(u'A' - 1);
    for (const QString& row : rows) {
        const QChar letter = FirstLetter(row);
        if (!letter.isLetter())
            continue;
        if (letter > greatest) {
            letters << QString(letter);
            greatest = letter;
        }
    }
    return letters;
}

int SeekVerbLetter(const QStringList& rows, QChar letter)
{
    if (rows.isEmpty())
        return -1;
    const QChar wanted = letter.toUpper();
    int after = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const QChar first = FirstLetter(rows[i]);
        if (first == wanted)
            return i;
        // Remembers the first later letter but keeps scanning, as an exact match may still follow
        // in unsorted rows. With rows B, C, E the letter D gives the E row and Z the last.
        if (after < 0 && first > wanted && first.isLetter())
            after = i;
    }
    return after >= 0 ? after : int(rows.size()) - 1;
}

QString VerbLookupText(const QString& row)
{
    const QString verb = row.section(u'\t', 0, 0);
    QString plain;
    for (qsizetype i = 0; i < verb.size(); ++i) {
        if (verb[i] != u'~') {
            plain += verb[i];
            continue;
        }
        // A markup code: "~C" and six hex digits, or one character.
        if (i + 1 < verb.size() && verb[i + 1] == u'C')
            i += 7;
        else
            i += 1;
    }
    return plain.toLower();
}

TElementRow SplitElementRow(const QString& line)
{
    const QStringList parts = line.split(u',');
    const auto part = [&](int i) {
        if (i >= parts.size())
            return QString();
        // Parts after the third are ignored, and only one blank is removed, so a second one stays
        // in the column.
        QString p = parts[i];
        if (i > 0 && p.startsWith(u' '))
            p.remove(0, 1);
        return p;
    };
    return {part(0), part(1), part(2)};
}

// Gives the same text as the Name column of SplitElementRow, as neither trims the first part.
QString ElementLookupText(const QString& line) { return line.section(u',', 0, 0); }

} // namespace lumora::dictionaries
