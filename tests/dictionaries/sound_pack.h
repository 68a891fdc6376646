#pragma once
// A word-sound pack as the tools and the content server ship it: a table archive whose record
// n holds sound n of the pack in the memo field "Sound". Header only, for the dictionary and
// the main-form tests.

#include "database/odf_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace lumora::test {

// Writes the archive at path (from a work table in a folder of its own); a memo field of
// another name makes an archive that is no sound pack. False when a step failed.
inline bool WriteSoundPack(const QString& path, const QList<QByteArray>& sounds,
                           const QString& memoField = QStringLiteral("Sound"))
{
    QTemporaryDir work;
    if (!work.isValid())
        return false;
    auto s = std::make_unique<database::TODFStructure>();
    s->Add(database::ftMemo, memoField);
    s->UpdatePosition();
    database::TODFFile table(work.filePath(QStringLiteral("pack.odf")), std::move(s));
    bool ok = table.odfState == 0;
    for (const QByteArray& sound : sounds) {
        ok = ok && table.AppendBlank();
        ok = ok && table.SaveToMemo(memoField, sound, database::mkMp3) == 0;
    }
    return ok && table.Flush() && table.CreateArchive(path);
}

} // namespace lumora::test
