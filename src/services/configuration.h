#pragma once
// The configuration file "LUMORAXT.ini": plain text, one "name=value" entry a line, no
// sections and no comments. Every module keeps its own names in it.
//
// - A name matches a line when it equals the text before the line's first "=", compared
//   without regard to letter case and not trimmed ("RecentTip =3" does not match
//   "RecentTip"); the first matching line wins. Lines without "=" are kept but never match.
// - A value read is the text after the first "=", without leading and trailing characters
//   of code 32 or less; a blank value reads as the caller's default.
// - Without a byte-order mark the file is UTF-8; a file with one is read in the encoding
//   it names and rewritten in it, mark included. Lines may end in LF, CR LF or CR; written
//   lines end with LF.
//
// Every call reads the whole file and every write saves it whole again (no cache), so a
// value written by one module is seen by the next read anywhere. A write goes to a
// temporary file that is renamed over the old one: when it fails (a missing or read-only
// folder, a full disk) the old file stays whole and the failure is reported.
//
// Main thread only (the file is assumed to be used by one thread at a time). Nothing throws.

#include <QString>

namespace lumora::services {

QString ReadConfigString(const QString& fileName, const QString& name, const QString& defaultValue);
// Text that is no decimal integer of 32 bits reads as the default.
int ReadConfigInt(const QString& fileName, const QString& name, int defaultValue);

// Replaces the first matching line by name=value (the name as passed), or deletes it when
// the value is empty; appends name=value when no line matches (also "name=" for an empty
// value). Refused (false, nothing written) for an empty name, a name holding "=", and a name
// or value holding a line break, which would forge or break other entries. On failure
// *error (when given) holds a readable reason naming the file.
bool WriteConfigString(const QString& fileName, const QString& name, const QString& value,
                       QString* error = nullptr);
bool WriteConfigInt(const QString& fileName, const QString& name, int value, QString* error = nullptr);
// A setting the learner chose or the program keeps for the next run. When it cannot be
// written (a read-only home folder, say) the learner is told once per run through the main
// form's message, so that settings are never lost without a word. False on failure.
bool StoreSettingInt(const QString& fileName, const QString& name, int value);
// Lets the next failure of StoreSettingInt be told again.
void ResetSettingFailureNotice();

} // namespace lumora::services
