#pragma once
// Book tables laid out byte by byte from the stored layouts (not through the engine's
// writers): archives of any fields and records, plain tables with an empty memo file.

#include "lessons/reading/book_files.h"

#include "database/table_fixtures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace lumora::lessons::test {

using database::test::HandBytes;

struct HandField {
    const char* name;
    std::uint8_t type;
};

// The bytes of one field value as an archive record holds it: 8-bit text u16 length + bytes,
// UTF-16 text u16 units + units, memo u32 (data + 12, 0 for none) + kind + data, a byte
// itself, a word two bytes.
inline QByteArray archiveValue(std::uint8_t type, const QString& value)
{
    HandBytes h;
    switch (type) {
    case kBookTypeAnsiText:
        h.u16(unsigned(value.size())).raw(value.toLatin1());
        break;
    case kBookTypeText:
        h.u16(unsigned(value.size()));
        for (const QChar c : value)
            h.u16(c.unicode());
        break;
    case kBookTypeMemo:
        if (value.isEmpty())
            h.u32(0);
        else
            h.u32(std::uint32_t(value.toLatin1().size() + 12)).u8(4).raw(value.toLatin1());
        break;
    case kBookTypeByte:
        h.u8(value.toUInt());
        break;
    default:
        h.u16(value.toUInt());
        break;
    }
    return h.b;
}

inline int fixedLength(std::uint8_t type)
{
    switch (type) {
    case kBookTypeAnsiText: return 40;
    case kBookTypeText: return 80;
    case kBookTypeMemo: return 10;
    case kBookTypeByte: return 1;
    default: return 2;
    }
}

// The current header (126 bytes) and the field descriptors of a table or archive (style 1).
inline database::test::HandBytes handHeader(const std::vector<HandField>& fields, std::uint32_t records, unsigned style)
{
    int recSize = 1;
    for (const HandField& f : fields)
        recSize += fixedLength(f.type);
    HandBytes h;
    h.u32(0x00030000).u32(0x00010000).u16(126).u32(0).u16(style).u32(records);
    h.u16(unsigned(126 + 18 * fields.size())).u16(unsigned(recSize)).u8(0xFF).zeros(101);
    int pos = 1;
    for (const HandField& f : fields) {
        database::test::fieldDesc(h, f.name, f.type, pos, fixedLength(f.type));
        pos += fixedLength(f.type);
    }
    return h;
}

// An archive (version 2) of these fields and records, each record one value per field.
inline QByteArray handArchive(const std::vector<HandField>& fields, const std::vector<QStringList>& records)
{
    HandBytes h = handHeader(fields, std::uint32_t(records.size()), 1);
    const std::uint32_t table = std::uint32_t(h.b.size()) + 43;
    const std::uint32_t data = table + 4 * std::uint32_t(records.size());
    h.u8(0).zeros(16).u8(0).u8(0).u32(table).u32(data).u32(2).zeros(12);
    QList<QByteArray> bodies;
    std::uint32_t at = data;
    for (const QStringList& values : records) {
        QByteArray body;
        for (size_t i = 0; i < fields.size(); ++i)
            body += archiveValue(fields[i].type, values.value(qsizetype(i)));
        h.u32(at);
        at += std::uint32_t(body.size());
        bodies << body;
    }
    for (const QByteArray& body : bodies)
        h.raw(body);
    return h.b;
}

// A plain table of these fields without records, and an empty memo file for it.
inline QByteArray handPlainTable(const std::vector<HandField>& fields)
{
    return handHeader(fields, 0, 0).b;
}
inline QByteArray handEmptyMemo()
{
    HandBytes h;
    return h.text("hand-laid memo file", 46).u32(0).u32(58).u32(0).b;
}

inline const std::vector<HandField> kNormalFields{
    {"Code", kBookTypeByte}, {"Title", kBookTypeText}, {"Contents", kBookTypeMemo}, {"Words", kBookTypeMemo}};
inline const std::vector<HandField> kAudioFields{{"Code", kBookTypeByte},     {"Title", kBookTypeText},
                                          {"Contents", kBookTypeMemo}, {"Words", kBookTypeMemo},
                                          {"Sound", kBookTypeMemo},    {"Sents", kBookTypeMemo},
                                          {"Level", kBookTypeByte}};

inline std::vector<HandField> withType(std::vector<HandField> fields, const char* name, std::uint8_t type)
{
    for (HandField& f : fields)
        if (qstrcmp(f.name, name) == 0)
            f.type = type;
    return fields;
}
inline std::vector<HandField> without(std::vector<HandField> fields, const char* name)
{
    std::erase_if(fields, [&](const HandField& f) { return qstrcmp(f.name, name) == 0; });
    return fields;
}

inline const std::vector<QStringList> kCoverOnly{{"0", "Cover", "", ""}};

} // namespace lumora::lessons::test
