#pragma once
// The stored exercise record: one zlib stream which, inflated, holds a 36-byte header, the data
// block of the exercise kind and the request document (the task statement), in that order.
// Numbers are little-endian.
//
//   offset size field
//    0     21   reserved (not read)
//   21      1   kind, 1..10
//   22      4   style word (its meaning depends on the kind)
//   26      4   data size
//   30      4   request size (0 = no request)
//   34      1   request type (0 = a document data block; other values are kept, never shown)
//   35      1   template flag (non-zero: the request uses the holder's template)
//   36   data   data block
//   ..   req    request document
//
// Kinds 1..6 carry a NUL-terminated UTF-16 text; the others a binary block of their own.
//
// Errors: nothing throws. A stream that does not inflate, inflates beyond kMaxRecordSize, is
// shorter than the header, or whose sizes (added in 64 bits, so no wrap) do not fit what it
// holds gives no record.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace lumora::exercises {

struct TExerciseRecord {
    static constexpr int kHeaderSize = 36;
    static constexpr qsizetype kMaxRecordSize = 64 * 1024 * 1024;

    int Kind = 0;
    std::uint32_t Style = 0;
    QByteArray Data;
    QByteArray Request;
    std::uint8_t RequestType = 0;
    bool RequestTemplate = false;
};

// From the inflated bytes.
std::optional<TExerciseRecord> ParseExerciseRecord(QByteArrayView bytes);
// From the stored (compressed) bytes.
std::optional<TExerciseRecord> ReadExerciseRecord(QByteArrayView stored);
// The inflated form; the stored form is CompressBuffer of it.
QByteArray BuildExerciseRecord(const TExerciseRecord& record);
// The stored form of a text kind's record: the text as UTF-16 with its NUL.
QByteArray StoreExerciseRecord(const TExerciseRecord& record);
QByteArray ExerciseTextBlock(const QString& text);

// The text of kinds 1..6: UTF-16 units up to the first NUL inside the block (an odd last byte
// is dropped).
QString ExerciseTextOf(QByteArrayView data);

} // namespace lumora::exercises
