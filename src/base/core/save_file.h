// The one way this program opens a QSaveFile.
#pragma once

#include <QIODevice>

namespace lumora::base {

// Unbuffered, so that a write cut short by a full disk shows in the count written. Through
// Qt's buffer the cut only happens while committing, and commit() then renames the cut file
// over the old one and reports success.
inline constexpr QIODevice::OpenMode kSaveFileMode = QIODevice::WriteOnly | QIODevice::Unbuffered;

} // namespace lumora::base
