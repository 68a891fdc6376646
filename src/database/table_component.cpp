/*
 * Keeps the settings of one table (names, alias, modes, event handlers) apart from the open table
 * itself, so they outlast each reopening. Whether m_table is set is what counts as active: setters
 * that affect opening reopen only then, and otherwise the value waits for the next open. File
 * names are resolved through the alias at the moment of opening.
 */
#include "database/table_component.h"

#include <QFileInfo>

namespace lumora::database {

TODFObj::TODFObj(QObject* AOwner) : QObject(AOwner) {}

TODFObj::~TODFObj() = default;

QString TODFObj::bareName(const QString& name) const
{
    // With an alias only the last part is kept, as the alias supplies the folder: "data/a.x"
    // becomes "a.x".
    return Alias() && !name.isEmpty() ? QFileInfo(name).fileName() : name;
}

QString TODFObj::FullPath(const QString& name) const
{
    if (name.isEmpty()) return {};
    lumora::base::TPathAlias* alias = Alias();
    return alias ? alias->GetFullPath(name) : name;
}

void TODFObj::SetAlias(lumora::base::TPathAlias* alias)
{
    if (alias == Alias()) return;
    m_alias = alias;
    if (alias) m_filename = bareName(m_filename);
    reopenIfActive();
}

void TODFObj::RemoveNotification(const lumora::base::TPathAlias* alias)
{
    // Only drops the alias; a table already open stays open, and the next open uses the stored
    // name as it stands.
    if (alias && alias == Alias()) m_alias.Reset();
}

void TODFObj::SetFilename(const QString& name)
{
    if (name == m_filename) return;
    if (name.isEmpty()) {
        m_filename.clear();
        close();
        return;
    }
    m_filename = bareName(name);
    reopenIfActive();
}

void TODFObj::SetIndexFilename(const QString& name)
{
    if (name == m_indexFilename) return;
    m_indexFilename = bareName(name);
    if (m_table && !m_indexFilename.isEmpty())
        m_table->SetIndex(FullPath(m_indexFilename), m_indexInMemory);
}

void TODFObj::SetActive(bool active)
{
    // Activating an already active component closes its table and opens it afresh.
    if (active && !m_filename.isEmpty()) open();
    else close();
}

void TODFObj::SetOpenMode(TODFOpenMode mode)
{
    if (mode == m_openMode) return;
    m_openMode = mode;
    reopenIfActive();
}

void TODFObj::SetShareMode(TODFShareMode mode)
{
    if (mode == m_shareMode) return;
    m_shareMode = mode;
    reopenIfActive();
}

void TODFObj::SetOnStringIndex(StringIndexEvent e)
{
    m_onStringIndex = std::move(e);
    handEvents();
}
void TODFObj::SetOnNumberIndex(NumberIndexEvent e)
{
    m_onNumberIndex = std::move(e);
    handEvents();
}
void TODFObj::SetOnStrComp(StrCompEvent e)
{
    m_onStrComp = std::move(e);
    handEvents();
}
void TODFObj::SetOnStrNearComp(StrNearCompEvent e)
{
    m_onStrNearComp = std::move(e);
    handEvents();
}

void TODFObj::handEvents()
{
    if (!m_table) return;
    m_table->OnStringIndex = m_onStringIndex;
    m_table->OnNumberIndex = m_onNumberIndex;
    m_table->OnStrComp = m_onStrComp;
    m_table->OnStrNearComp = m_onStrNearComp;
}

void TODFObj::SetODF(std::unique_ptr<TODFFile> table)
{
    // The current table goes even when the new one is refused, which leaves the component
    // inactive.
    m_table.reset();
    if (table && table->odfState == 0) {
        m_table = std::move(table);
        handEvents();
    }
}

void TODFObj::reopenIfActive()
{
    if (m_table) open();
}

void TODFObj::close()
{
    m_table.reset();
}

void TODFObj::open()
{
    // The old table is released before the file is opened again, so a failure below leaves the
    // component inactive, with the reason in m_lastError.
    m_table.reset();
    m_lastError.clear();
    const std::uint16_t mode = m_openMode == TODFOpenMode::omReadWrite ? kOdfReadWrite : kOdfReadOnly;
    const QString path = FullPath(m_filename);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_lastError = QStringLiteral("Table file not found: %1").arg(path);
        return;
    }
    // The table opens an archive for reading whatever the mode asked for.
    auto table = std::make_unique<TODFFile>(path, mode);
    if (table->odfState != 0) {
        m_lastError = QStringLiteral("Table file could not be opened: %1").arg(path);
        return;
    }
    // Set directly, since SetOpenMode would reopen from inside open. The mode stays omRead for
    // later files too, until it is set again.
    if (table->Archived()) m_openMode = TODFOpenMode::omRead;
    m_table = std::move(table);
    if (!m_indexFilename.isEmpty()) m_table->SetIndex(FullPath(m_indexFilename), m_indexInMemory);
    handEvents();
}

} // namespace lumora::database
