#pragma once
// Unit files laid out byte by byte from the stored layout (not through the unit's own writer),
// for the reader's tests and the fuzz target's seeds.

#include "base/core/bytes.h"
#include "base/image/dib_object.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumora::lessons::test {

inline void le16(QByteArray& b, std::uint16_t v) { base::ByteWriter(b).u16(v); }
inline void le32(QByteArray& b, std::uint32_t v) { base::ByteWriter(b).u32(v); }
inline void putLe32(QByteArray& b, qsizetype at, std::uint32_t v) { base::writeU32(b.data() + at, v); }

// len UTF-16LE units of the text and the terminating 0 unit.
inline void wide(QByteArray& b, const QString& s)
{
    for (QChar c : s)
        le16(b, c.unicode());
    le16(b, 0);
}

// A fixed 8-bit field of `size` bytes: the text, then NULs.
inline void ansiField(QByteArray& b, const char* text, int size)
{
    QByteArray f(text);
    f.resize(size, '\0');
    b.append(f);
}

struct HandPart {
    std::int32_t Index = 0;
    QString Name;
    std::vector<std::int32_t> Tasks;
};

// Blocks in stored order: name picture, name sound, content, sub-content, dictation, sound,
// explanation; an empty one is absent.
struct HandTask {
    const char* ID = "";
    const char* Name = "";
    std::int32_t Button = 0;
    std::array<QByteArray, 7> Blocks;
    std::uint8_t UseMedia = 0;
    std::int32_t HelpIdx = 0;
};

// Offsets of the pieces of a hand-laid unit, for tests that damage one of them.
struct HandLayout {
    qsizetype Table = 0;               // the task table
    std::vector<qsizetype> Tasks;      // each task's record (-1 for a missing task)
};

// A task of nullopt gets the entry 0 and 0.
inline QByteArray handUnit(const QString& title, const QString& vocabulary, const QByteArray& picture,
                           const std::vector<HandPart>& parts, const std::vector<std::optional<HandTask>>& tasks,
                           HandLayout* layout = nullptr)
{
    QByteArray b("LISUNIT\0\0", 9);
    le32(b, 0x00010000);
    le16(b, std::uint16_t(title.size()));
    le32(b, std::uint32_t(picture.size()));
    le16(b, std::uint16_t(vocabulary.size()));
    le16(b, std::uint16_t(parts.size()));
    le16(b, std::uint16_t(tasks.size()));
    if (!title.isEmpty())
        wide(b, title);
    if (!vocabulary.isEmpty())
        wide(b, vocabulary);
    b.append(picture);
    for (const HandPart& p : parts) {
        le32(b, std::uint32_t(p.Index));
        le16(b, std::uint16_t(p.Name.size()));
        if (!p.Name.isEmpty())
            wide(b, p.Name);
        le16(b, std::uint16_t(p.Tasks.size()));
        for (std::int32_t t : p.Tasks)
            le32(b, std::uint32_t(t));
    }
    const qsizetype table = b.size();
    b.append(QByteArray(qsizetype(tasks.size()) * 8, '\0'));
    HandLayout lay;
    lay.Table = table;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (!tasks[i]) {
            lay.Tasks.push_back(-1);
            continue;
        }
        const HandTask& t = *tasks[i];
        const qsizetype at = b.size();
        lay.Tasks.push_back(at);
        ansiField(b, t.ID, 9);
        ansiField(b, t.Name, 26);
        le32(b, std::uint32_t(t.Button));
        std::uint32_t pos = 0;
        for (const QByteArray& block : t.Blocks) {
            le32(b, pos);
            le32(b, std::uint32_t(block.size()));
            pos += std::uint32_t(block.size());
        }
        b.append(char(t.UseMedia));
        le32(b, std::uint32_t(t.HelpIdx));
        for (const QByteArray& block : t.Blocks)
            b.append(block);
        putLe32(b, table + qsizetype(i) * 8, std::uint32_t(at));
        putLe32(b, table + qsizetype(i) * 8 + 4, std::uint32_t(b.size() - at));
    }
    if (layout)
        *layout = lay;
    return b;
}

// A small picture's DEX record (lossless, so a test can compare pixels).
inline QByteArray handPicture(int width = 6, int height = 4)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(200, 30, 40));
    base::TDibObject dib;
    dib.AssignBitmap(image);
    return dib.EncodeDex(100);
}

// Two parts, three tasks with every kind of block between them, and a missing fourth task.
inline QByteArray handRichUnit(const QByteArray& picture, HandLayout* layout = nullptr)
{
    HandTask a{"T1", "Listen", 0, {}, 1, 7};
    a.Blocks[2] = QByteArray("content-1");
    a.Blocks[5] = QByteArray("RIFF-sound");
    HandTask b{"T2", "Answer", 3, {}, 0, -1};
    b.Blocks[0] = picture;
    b.Blocks[1] = QByteArray("name-sound");
    b.Blocks[2] = QByteArray("content-2");
    b.Blocks[3] = QByteArray("script");
    b.Blocks[4] = QByteArray("dictation");
    b.Blocks[6] = QByteArray("explain");
    HandTask c{"T3", "Check", 1, {}, 0, 0};
    return handUnit(QStringLiteral("Unit 1"), QStringLiteral("hello: xin chào\nbye: tạm biệt"), picture,
                    {{1, QStringLiteral("Part A"), {0, 1}}, {2, QString(), {2, 3}}},
                    {a, b, c, std::nullopt}, layout);
}

} // namespace lumora::lessons::test
