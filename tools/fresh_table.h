#pragma once
// A fresh table for the data builders: the old table and memo files of an earlier build are
// removed first, so a rebuilt table never keeps records or memo blocks of the last one.

#include "database/odf_file.h"
#include "database/odf_structure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace lumora::tools {

// The memo file beside a table file.
inline QString MemoPathOf(const QString& table)
{
    const QFileInfo fi(table);
    return fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".odm");
}

// The new, empty table; null (with the reason in error) when it cannot be made.
inline std::unique_ptr<database::TODFFile> CreateFreshTable(const QString& path,
                                                            std::unique_ptr<database::TODFStructure> s,
                                                            QString& error)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    QFile::remove(MemoPathOf(path));
    s->UpdatePosition();
    auto t = std::make_unique<database::TODFFile>(path, std::move(s));
    if (t->odfState != 0) {
        error = QStringLiteral("cannot create %1: %2").arg(path, t->LastError());
        return nullptr;
    }
    return t;
}

} // namespace lumora::tools
