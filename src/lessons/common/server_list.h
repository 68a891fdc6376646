#pragma once
// The list texts the content server hands the study modules (courses, dialogues, exams,
// books), and the local copies the modules keep of them.
//
// Three server forms, one decoder each:
//   DecodeMarkedText   a byte-order mark decides the encoding (UTF-8, UTF-16 or UTF-32 of
//                      either order); without one the text is UTF-8 (the course list);
//   DecodeUtf16Text    a leading FF FE mark is skipped, then UTF-16LE up to the first NUL
//                      unit (the exam list); an odd last byte is no character;
//   DecodeAnsiText     8-bit text up to the first NUL byte, each byte the character of the
//                      same code, 0-255 (the dialogue and book lists).
// A decoded text parts into lines at LF (a CR before it dropped, so CR LF and LF both end a
// line); a line parts into fields at "\" (no escape exists for it).
//
// The local copy "<list>.list": the text as UTF-16LE without a mark, closed by one NUL unit.
// It is written atomically: a temporary file in the same folder, flushed to the disk, renamed
// over the old copy only when whole, so a failed save leaves the old copy. The reader stops
// at the first NUL unit; the writer cuts the text at its first NUL for the same reason, so a
// copy reads back as written.
//
// Bounded: a list of more than kMaxServerListBytes bytes is refused by every decoder and by
// the readers, which look at a file's size before reading any of it, so a hostile server or
// a damaged copy can never make the program hold more than that.
//
// Any thread (the functions share nothing). Nothing here throws; a refusal is std::nullopt
// or false.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace lumora::lessons {

inline constexpr qsizetype kMaxServerListBytes = 4 * 1024 * 1024;

std::optional<QString> DecodeMarkedText(QByteArrayView bytes);
std::optional<QString> DecodeUtf16Text(QByteArrayView bytes);
std::optional<QString> DecodeAnsiText(QByteArrayView bytes);

// The lines of a list; lines holding only blanks are dropped.
QStringList ListLines(const QString& text);
// The "\"-separated fields of one line (one field when there is no "\").
QStringList ListFields(const QString& line);

// The whole file when it holds at most maxBytes bytes; std::nullopt when it is larger, is
// missing or cannot be read.
std::optional<QByteArray> ReadBoundedFile(const QString& path, qsizetype maxBytes = kMaxServerListBytes);

// The local copy of a list (see above). On failure *error, when given, says why, naming the file.
bool WriteListCopy(const QString& path, const QString& text, QString* error = nullptr);
std::optional<QString> ReadListCopy(const QString& path);
// The text of a local copy held in memory (what ReadListCopy does after reading).
std::optional<QString> DecodeListCopy(QByteArrayView bytes);

} // namespace lumora::lessons
