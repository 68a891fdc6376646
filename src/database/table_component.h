#pragma once
// TODFObj: the component through which forms and modules hold a table. It is given a file
// name, an optional data path alias, an optional index file and an open mode, and opens,
// reopens and closes its table (TODFFile) as those change. It is a QObject: an owner given
// at creation frees it.
//
// Error model: nothing throws. A table that is missing or does not open leaves the component
// inactive (Active false, ODF null) with the reason in LastError().

#include "database/odf_file.h"

#include "base/core/path_alias.h"

#include <QObject>
#include <QString>

#include <memory>

namespace lumora::database {

enum class TODFOpenMode { omRead, omReadWrite };
// Stored for the forms that set it. The table takes its own locks (an exclusive one for
// read-write opens), so the share mode changes nothing on this platform.
enum class TODFShareMode { osCompat, osExclusive, osDenyWrite, osDenyRead, osDenyNone };

class TODFObj : public QObject {
public:
    explicit TODFObj(QObject* AOwner = nullptr);
    ~TODFObj() override;

    // The alias is not owned; when it is freed, Alias becomes none (as after
    // RemoveNotification, the removal notice of an alias taken out of its module).
    lumora::base::TPathAlias* Alias() const { return m_alias.Get(); }
    void SetAlias(lumora::base::TPathAlias* alias);
    void RemoveNotification(const lumora::base::TPathAlias* alias);

    const QString& Filename() const { return m_filename; }
    void SetFilename(const QString& name);
    const QString& IndexFilename() const { return m_indexFilename; }
    void SetIndexFilename(const QString& name);
    bool Active() const { return m_table != nullptr; }
    void SetActive(bool active);
    TODFOpenMode OpenMode() const { return m_openMode; }
    void SetOpenMode(TODFOpenMode mode);
    TODFShareMode ShareMode() const { return m_shareMode; }
    void SetShareMode(TODFShareMode mode);
    bool IndexInMemory() const { return m_indexInMemory; }
    void SetIndexInMemory(bool v) { m_indexInMemory = v; }

    using StringIndexEvent = decltype(TODFFile::OnStringIndex);
    using NumberIndexEvent = decltype(TODFFile::OnNumberIndex);
    using StrCompEvent = decltype(TODFFile::OnStrComp);
    using StrNearCompEvent = decltype(TODFFile::OnStrNearComp);
    void SetOnStringIndex(StringIndexEvent e);
    void SetOnNumberIndex(NumberIndexEvent e);
    void SetOnStrComp(StrCompEvent e);
    void SetOnStrNearComp(StrNearCompEvent e);

    // The open table, owned by the component; null while inactive.
    TODFFile* ODF() const { return m_table.get(); }
    // Frees the current table and takes the given one; Active when it is open.
    void SetODF(std::unique_ptr<TODFFile> table);

    const QString& LastError() const { return m_lastError; }

    // The path a name resolves to: through the alias when one is set.
    QString FullPath(const QString& name) const;

private:
    void open();
    void close();
    void reopenIfActive();
    void handEvents();
    QString bareName(const QString& name) const;

    lumora::ui::TWeakRef<lumora::base::TPathAlias> m_alias;
    QString m_filename;
    QString m_indexFilename;
    TODFOpenMode m_openMode = TODFOpenMode::omRead;
    TODFShareMode m_shareMode = TODFShareMode::osCompat;
    bool m_indexInMemory = false;
    StringIndexEvent m_onStringIndex;
    NumberIndexEvent m_onNumberIndex;
    StrCompEvent m_onStrComp;
    StrNearCompEvent m_onStrNearComp;
    std::unique_ptr<TODFFile> m_table;
    QString m_lastError;
};

} // namespace lumora::database
