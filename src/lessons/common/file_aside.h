#pragma once
// Moving a learner's file that is not what its name promises out of the way of a new one,
// so that nothing the learner stored is replaced silently: the file is renamed to
// "<name>.bad" beside it, or ".bad2", ".bad3"... when that is taken.
//
// Main thread only; nothing throws.

#include <QString>

namespace lumora::lessons {

// Moves a table file (with its memo file, "<base>.odm") out of a new table's way: to
// "<name>.odf.bad" and "<name>.odm.bad", or ".bad2", ".bad3"... when either is taken. Only
// while the table file can be locked: a table another program (or this one) holds open is
// left alone. The new name of the file moved (the table's, else the memo's), empty when
// nothing could be moved.
QString SetTableAside(const QString& path);
// The same for a single file: its new name, empty when it is missing or could not be moved.
QString SetFileAside(const QString& path);

} // namespace lumora::lessons
