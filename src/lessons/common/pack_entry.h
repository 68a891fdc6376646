#pragma once
// Downloaded packs whose first entry is the table a page needs ("ABCSents.zip" holds the
// table the page opens as "ABCSents.oda", say): the entry is written under the name the page
// asks for, never under the name the archive gives it, so a pack cannot place a file anywhere
// else or under another name.
//
// The refusals and the temporary-name-then-rename of services::UnpackFirstEntry apply: the
// first entry must be a file (not a folder or a link), must fit in the free space, and an
// older file of the name stays until the new one is whole. The name must be plain
// (plain_name.h).
//
// Any thread; nothing here throws.

#include "services/zip_unpack.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace lumora::lessons {

// freeSpace(folder): free bytes of the folder's volume; unset, the volume is asked.
services::TUnpackResult ExtractFirstEntry(const QString& zipFile, const QString& folder, const QString& name,
                                          const std::function<std::int64_t(const QString&)>& freeSpace = {});

// As ExtractFirstEntry, but the entry is first written under "<name>.new" and takes the name
// only when opens(file) accepts it (the pack's own reader opens it whole): an archive whose
// entry is no such file leaves an older folder/name as it was and no "<name>.new" behind.
services::TUnpackResult ExtractCheckedFirstEntry(const QString& zipFile, const QString& folder, const QString& name,
                                                 const std::function<bool(const QString& file)>& opens,
                                                 const std::function<std::int64_t(const QString&)>& freeSpace = {});

// As ExtractCheckedFirstEntry for a pack holding one table: the entry takes the name only when
// it opens as a table with at least one record, and replacing() (when set) runs just before it
// does, so a page can let go of its older table only once the new one is known to be good.
services::TUnpackResult ExtractTableFirstEntry(const QString& zipFile, const QString& folder, const QString& name,
                                               const std::function<void()>& replacing,
                                               const std::function<std::int64_t(const QString&)>& freeSpace = {});

} // namespace lumora::lessons
