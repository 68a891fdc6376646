/*
 * Tells usable book tables from other files, finds a book's introduction and turns the server's
 * list text into items. The CheckBookFile overloads and CheckBookArchive settle on a path and hand
 * it to checkBookAt, which looks at the files first and at the table's fields second. The
 * introduction functions work on a table the caller has opened, and they move its current record.
 * BookFileName and BookServerPath test a name with IsPlainName before they build anything from it.
 */
#include "lessons/reading/book_files.h"

#include "lessons/common/plain_name.h"
#include "lessons/common/server_list.h"
#include "services/data_module.h"

#include "base/core/path_alias.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"

#include <QFileInfo>

#include <algorithm>

namespace lumora::lessons {

using database::TODFFile;

namespace {

// The name part of a path: after the last "/" or "\" (a name from the configuration may
// carry either).
QString namePart(const QString& fileName)
{
    // lastIndexOf gives -1 when the character is absent, so a bare name gives slash -1 and mid(0)
    // returns it whole. In "a\b/c.oda" the later separator is at 3 and "c.oda" remains.
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return fileName.mid(slash + 1);
}

// The extension of a name part, from its last "." ("" without one).
QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// With archive set, no memo file is looked for, even when the name has another extension, as
// "book.download" has.
int checkBookAt(const QString& bookPath, bool archive)
{
    const QString ext = extensionOf(namePart(bookPath));
    // When no memo file is needed, memoPath stays equal to bookPath and the second isFile test
    // asks about the same file. For "x.odf" it becomes "x.odm"; a name without an extension just
    // gets ".odm" added.
    QString memoPath = bookPath;
    if (!archive && ext.compare(QLatin1String(kBookTableExt), Qt::CaseInsensitive) != 0)
        memoPath = bookPath.left(bookPath.size() - ext.size()) + QLatin1String(kBookMemoExt);
    // isFile follows symbolic links and refuses folders.
    if (!QFileInfo(bookPath).isFile() || !QFileInfo(memoPath).isFile())
        return kNotABook;
    TODFFile table(bookPath, 0);
    if (table.odfState != 0)
        return kNotABook;
    // Title may have either text type; the other fields must match exactly. Level is not asked
    // for, so a table without it still passes.
    const bool normal = FieldHasType(table, QLatin1String(kBookFieldCode), kBookTypeByte)
        && (FieldHasType(table, QLatin1String(kBookFieldTitle), kBookTypeText)
            || FieldHasType(table, QLatin1String(kBookFieldTitle), kBookTypeAnsiText))
        && FieldHasType(table, QLatin1String(kBookFieldContents), kBookTypeMemo)
        && FieldHasType(table, QLatin1String(kBookFieldWords), kBookTypeMemo);
    if (!normal)
        return kNotABook;
    // Both fields are needed: a table with Sound but no Sents counts as a normal book.
    const bool audio = FieldHasType(table, QLatin1String(kBookFieldSound), kBookTypeMemo)
        && FieldHasType(table, QLatin1String(kBookFieldSents), kBookTypeMemo);
    return audio ? kAudioBook : kNormalBook;
}

// A usable name part: not empty, not "." or "..".
bool usableNamePart(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u"..";
}

} // namespace

bool FieldHasType(const TODFFile& table, const QString& name, std::uint8_t fieldType)
{
    const database::TStructItem* item = table.GetStructOfName(name);
    return item && item->FieldType() == fieldType;
}

int CheckBookFile(const QString& fileName, const QString& booksFolder)
{
    const QString name = namePart(fileName);
    // A path that ends in a separator has an empty name part and is refused here.
    if (!usableNamePart(name) || booksFolder.isEmpty())
        return kNotABook;
    QString folder = booksFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return checkBookAt(folder + name, false);
}

int CheckBookFile(const QString& fileName)
{
    const services::TLMDataObj* dm = services::LMDataObj();
    const QString name = namePart(fileName);
    if (!dm || !dm->BookAlias || !usableNamePart(name))
        return kNotABook;
    const QString path = dm->BookAlias->GetFullPath(name);
    return path.isEmpty() ? kNotABook : checkBookAt(path, false);
}

int CheckBookArchive(const QString& path)
{
    return checkBookAt(path, true);
}

QString BookNameOf(const QString& fileName)
{
    const QString name = namePart(fileName);
    return name.left(name.size() - extensionOf(name).size());
}

QString BookFileName(const QString& name, const char* suffix)
{
    if (!IsPlainName(name))
        return QString();
    return name.trimmed() + QLatin1String(suffix);
}

QString BookServerPath(const QString& code, const char* suffix)
{
    if (!IsPlainName(code))
        return QString();
    return QLatin1String(kBookServerFolder) + PercentEncodedName(code.trimmed()) + QLatin1String(suffix);
}

bool IsIntroductionTitle(const QString& title)
{
    // Only the second test is a prefix test: "About this book" matches, "Introduction to Part 1"
    // does not.
    const QString upper = title.toUpper();
    return upper == u"INTRODUCTION" || upper.startsWith(u"ABOUT");
}

// Reccount is compared before each Go, so the table is not sent to a record it does not have.
// Records count from 1, which leaves 0 free to mean no place.
TBookIntroductionPlace FindBookIntroduction(TODFFile& table)
{
    if (table.odfState != 0 || table.Reccount() < 1)
        return {};
    table.Go(1);
    const QString words = QLatin1String(kBookFieldWords);
    if (table.GetStructOfName(words)) {
        const auto memo = table.ReadFromMemo(words);
        if (memo && !memo->isEmpty())
            return {1, words};
    }
    if (table.Reccount() < 2)
        return {};
    table.Go(2);
    const QString contents = QLatin1String(kBookFieldContents);
    if (table.GetStructOfName(contents) && IsIntroductionTitle(table.StringValue(QLatin1String(kBookFieldTitle))))
        return {2, contents};
    return {};
}

std::optional<QByteArray> ReadBookIntroduction(TODFFile& table)
{
    const TBookIntroductionPlace place = FindBookIntroduction(table);
    if (place.Record == 0)
        return std::nullopt;
    // FindBookIntroduction promises nothing about the current record, so the position is set again
    // before the memo is read.
    table.Go(place.Record);
    return table.ReadFromMemo(place.Field);
}

std::vector<TBookListItem> ParseBookList(const QString& text)
{
    // A lone CR ends a line as well as LF and CR LF.
    QString unified = text;
    // The pair has to go first: replacing lone CRs before it would turn each CR LF into two line
    // ends.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    std::vector<TBookListItem> items;
    for (const QString& line : ListLines(unified)) {
        const QStringList fields = ListFields(line);
        // The item is added even when its line is too short, so items keep the positions of the
        // lines. "My Book\A\b01\3 MB" gives the title "My Book", Audio true, the code "b01" and
        // the size "3 MB"; a kind of "a" would leave Audio false.
        TBookListItem item;
        if (fields.size() >= 4) {
            item.Title = fields[0];
            item.Audio = fields[1] == u"A";
            if (IsPlainName(fields[2]))
                item.Code = fields[2].trimmed();
            item.SizeText = fields[3];
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<std::vector<TBookListItem>> ParseServerBookList(QByteArrayView bytes)
{
    const auto text = DecodeAnsiText(bytes);
    if (!text)
        return std::nullopt;
    return ParseBookList(*text);
}

bool WriteBookListCopy(const QString& booksFolder, const QString& text, QString* error)
{
    const QString path = JoinPlainName(booksFolder, QLatin1String(kBookListCopyName));
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Không có thư mục sách để lưu danh sách sách.");
        return false;
    }
    return WriteListCopy(path, text, error);
}

std::optional<QString> ReadBookListCopy(const QString& booksFolder)
{
    const QString path = JoinPlainName(booksFolder, QLatin1String(kBookListCopyName));
    if (path.isEmpty())
        return std::nullopt;
    return ReadListCopy(path);
}

} // namespace lumora::lessons
