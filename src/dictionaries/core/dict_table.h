#pragma once
// TDictTable: what the dictionary searches need of a dictionary table, so that the search,
// reference and known-word logic runs over the real table engine and, in tests, over a small
// table held in memory. A table has a current record that the searches move; the fields are
// read from the current record.
//
// TODFDictTable is the form over an open table of the engine (a TODFObj): it installs the
// dictionary comparers on the table and seeks through its index on "Word".
//
// Main thread only (the current record is shared). Nothing here throws: a closed table
// answers Active() false, seeks 0 and empty fields.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace lumora::database {
class TODFObj;
class TODFFile;
} // namespace lumora::database

namespace lumora::dictionaries {

// Field names of the dictionary tables (both tables share the layout).
inline const QString kFieldWord = QStringLiteral("Word");
inline const QString kFieldOrd = QStringLiteral("Ord");
inline const QString kFieldMeanings = QStringLiteral("Meanings");
inline const QString kFieldHeader = QStringLiteral("Header");
inline const QString kFieldFooter = QStringLiteral("Footer");
inline const QString kFieldRoot = QStringLiteral("Root");
inline const QString kFieldSoundPos = QStringLiteral("SoundPos");
inline const QString kFieldSames = QStringLiteral("Sames");
inline const QString kFieldAttributes = QStringLiteral("Attributes");
inline const QString kFieldPicture = QStringLiteral("Picture");

// The attribute bit of a record whose sound is not the preferred one.
constexpr std::int32_t kAttrSoundNotPreferred = 0x20000000;

class TDictTable {
public:
    virtual ~TDictTable() = default;

    virtual bool Active() const = 0;
    virtual int RecCount() const = 0;
    // Moves to record rec (1..RecCount, index order); false and nothing moved outside it.
    virtual bool Go(int rec) = 0;
    virtual int RecNo() const = 0;
    // The first record whose head word equals word under the dictionary comparer; 0 when none
    // (the current record is then unspecified).
    virtual int Seek(const QString& word) = 0;
    // The first record whose head word begins with word under the nearest-seek comparer, else
    // the last record probed; 0 on an empty table, -1 when closed.
    virtual int SeekNear(const QString& word) = 0;

    // Fields of the current record: empty text or 0 for a missing field or no record.
    virtual QString Text(const QString& field) const = 0;
    virtual std::int64_t Number(const QString& field) const = 0;
    // The memo's bytes; empty when there is none or it cannot be read.
    virtual QByteArray Memo(const QString& field) = 0;
    // The memo holds data (without reading it).
    virtual bool HasMemo(const QString& field) const = 0;
    // The memo's kind as stored (a document kind, UTF-16 text 7, ...); 0 when there is none.
    virtual std::uint8_t MemoKind(const QString& field) const = 0;

    QString Word() const { return Text(kFieldWord); }
};

// Builds the index of a dictionary table over "Word" in the order the searches expect
// (DictIndexKey, ignoring a..z case) and makes it active: 0, or -1 as IndexOn. The tools that
// write the dictionaries call it before they archive a table.
int BuildDictionaryIndex(lumora::database::TODFFile& table, const QString& indexPath);

// A dictionary table of the engine. The component is not owned; it must outlive this object
// or be cleared by SetTable(nullptr).
//
// Seeks: the first seek reads the head words once in index order and keeps their sort keys
// (the dictionary tables are read-only), so a look-up is a binary search over those keys and
// one move of the table, instead of a record read and two keys built per probe. When the
// index is not in dictionary order (a table indexed some other way) the seeks go through the
// engine and its comparers instead. The keys are read again when the open table changes.
class TODFDictTable final : public TDictTable {
public:
    explicit TODFDictTable(lumora::database::TODFObj* table = nullptr);
    void SetTable(lumora::database::TODFObj* table);
    // Sets the two dictionary comparers on a component (and its open table).
    static void InstallComparers(lumora::database::TODFObj& table);

    bool Active() const override;
    int RecCount() const override;
    bool Go(int rec) override;
    int RecNo() const override;
    int Seek(const QString& word) override;
    int SeekNear(const QString& word) override;
    QString Text(const QString& field) const override;
    std::int64_t Number(const QString& field) const override;
    QByteArray Memo(const QString& field) override;
    bool HasMemo(const QString& field) const override;
    std::uint8_t MemoKind(const QString& field) const override;

private:
    lumora::database::TODFFile* file() const;
    // The keys of the open table, read when it changed; false when they cannot serve seeks.
    bool keysReady();

    lumora::database::TODFObj* m_table = nullptr;
    const lumora::database::TODFFile* m_keysOf = nullptr;
    std::uint32_t m_keysCount = 0;
    bool m_keysUsable = false;
    std::vector<std::string> m_keys;  // DictIndexKey with a..z upper-cased, in index order
    std::vector<std::string> m_folds; // FoldAccents with a..z upper-cased, in index order
};

} // namespace lumora::dictionaries
