#include "exercises/exercise_record.h"

#include "base/core/general_types.h"

#include <QtEndian>

namespace lumora::exercises {

namespace {

std::uint32_t U32(QByteArrayView b, qsizetype at) { return qFromLittleEndian<std::uint32_t>(b.data() + at); }

void PutU32(QByteArray& b, qsizetype at, std::uint32_t v) { qToLittleEndian<std::uint32_t>(v, b.data() + at); }

} // namespace

std::optional<TExerciseRecord> ParseExerciseRecord(QByteArrayView bytes)
{
    if (bytes.size() < TExerciseRecord::kHeaderSize)
        return std::nullopt;
    TExerciseRecord r;
    r.Kind = std::uint8_t(bytes[21]);
    r.Style = U32(bytes, 22);
    const std::uint64_t dataSize = U32(bytes, 26);
    const std::uint64_t requestSize = U32(bytes, 30);
    r.RequestType = std::uint8_t(bytes[34]);
    r.RequestTemplate = bytes[35] != 0;
    // Both sizes are checked together in 64 bits: two lying 32-bit sizes cannot wrap into range.
    if (TExerciseRecord::kHeaderSize + dataSize + requestSize > std::uint64_t(bytes.size()))
        return std::nullopt;
    r.Data = bytes.sliced(TExerciseRecord::kHeaderSize, qsizetype(dataSize)).toByteArray();
    r.Request = bytes.sliced(TExerciseRecord::kHeaderSize + qsizetype(dataSize), qsizetype(requestSize)).toByteArray();
    return r;
}

std::optional<TExerciseRecord> ReadExerciseRecord(QByteArrayView stored)
{
    if (stored.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> inflated = base::DecompressBuffer(stored, TExerciseRecord::kMaxRecordSize);
    if (!inflated)
        return std::nullopt;
    return ParseExerciseRecord(*inflated);
}

QByteArray BuildExerciseRecord(const TExerciseRecord& record)
{
    QByteArray b(TExerciseRecord::kHeaderSize, '\0');
    b[21] = char(std::uint8_t(record.Kind));
    PutU32(b, 22, record.Style);
    PutU32(b, 26, std::uint32_t(record.Data.size()));
    PutU32(b, 30, std::uint32_t(record.Request.size()));
    b[34] = char(record.RequestType);
    b[35] = char(record.RequestTemplate ? 1 : 0);
    b += record.Data;
    b += record.Request;
    return b;
}

QByteArray StoreExerciseRecord(const TExerciseRecord& record) { return base::CompressBuffer(BuildExerciseRecord(record)); }

QByteArray ExerciseTextBlock(const QString& text)
{
    QByteArray b;
    b.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    b.append(2, '\0');
    return b;
}

QString ExerciseTextOf(QByteArrayView data)
{
    QString text;
    const qsizetype units = data.size() / 2;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t u = qFromLittleEndian<char16_t>(data.data() + 2 * i);
        if (u == 0)
            break;
        text.append(QChar(u));
    }
    return text;
}

} // namespace lumora::exercises
