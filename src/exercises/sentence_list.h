#pragma once
// Sentence time ranges: each entry ties the time range of one spoken sentence in a sound
// track to the character range of that sentence in the text, so a listening screen can
// highlight the sentence being heard and play the sound of a clicked sentence.
//
// Stored form (files, streams, memory blocks, table memo fields), little-endian, no padding:
//   0        4  signature, signed 32-bit 0xDCA0 (56480)
//   4        4  count, signed 32-bit
//   8+13i    4  WaveStart of sentence i (unsigned, the sound player's time unit)
//   12+13i   4  WaveEnd
//   16+13i   2  TextStart (unsigned, characters)
//   18+13i   2  TextLen
//   20+13i   1  Used (0 or 1)
// Content is held in memory only.
//
// Error model: nothing throws. Every load first empties the list and is all or nothing: a
// wrong signature, a count the bytes cannot hold (computed in 64 bits, so a lying count can
// neither wrap nor allocate more than the source has) or a short read leaves the list empty.
// Saves report false on any failed or short write; a file is written under a temporary name
// and renamed over the old one, so a failed save leaves the old file as it was. A sentence
// whose text range ends past 65,535 cannot be stored and fails the save.
//
// The class sits in the controls namespace because the exercise base names it
// (TExerciseModel::GetSentences). Main thread only.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace lumora::database {
class TODFFile;
}

namespace lumora::controls {

struct TWaveSentence {
    static constexpr int GetSize() { return 13; }

    std::uint32_t WaveStart = 0;
    std::uint32_t WaveEnd = 0;
    std::uint16_t TextStart = 0;
    std::uint16_t TextLen = 0;
    bool Used = true;
    QString Content;

    // Both ends included; an empty or reversed range holds nothing.
    bool InTime(std::uint32_t position) const
    {
        return WaveStart < WaveEnd && WaveStart <= position && position <= WaveEnd;
    }
    // The 13 stored bytes; record must hold GetSize() bytes.
    void WriteMem(std::uint8_t* record) const;
    static TWaveSentence ReadMem(const std::uint8_t* record);
    bool Write(QIODevice* stream) const;
    // std::nullopt on a short read.
    static std::optional<TWaveSentence> Read(QIODevice* stream);
};

class TSentenceList {
public:
    static constexpr std::int32_t Signature = 0xDCA0;

    int Count() const { return int(FItems.size()); }
    // Bytes of the stored form.
    qint64 Size() const { return 8 + 13 * qint64(FItems.size()); }

    // Appends; the list owns the sentence. Returns it.
    TWaveSentence* Add(std::unique_ptr<TWaveSentence> sentence);
    TWaveSentence* Add(const TWaveSentence& sentence);
    // Null when the index is out of range.
    TWaveSentence* Items(int index) const;
    int IndexOf(const TWaveSentence* sentence) const;
    void DeleteItem(int index);
    void RemoveItem(const TWaveSentence* sentence);
    void Clear() { FItems.clear(); }

    // The first sentence whose InTime holds.
    TWaveSentence* ItemInTime(std::uint32_t position) const;
    // The first sentence starting at position rounded down to a multiple of 100.
    TWaveSentence* ItemAtTime(std::uint32_t position) const;
    // The first sentence with TextStart <= position <= TextStart + TextLen.
    TWaveSentence* ItemAtText(int position) const;
    // As ItemAtText; a position in the gap after one sentence's text and before the next
    // sentence's (in list order) gives that next sentence; none before the first or after
    // the last.
    TWaveSentence* WaveOfText(int position) const;

    // From the last sentence to the first, drops each whose wave range encloses that of
    // another one still listed (of two equal ranges the later goes). Sentences with an empty
    // range never count as enclosed: a marker inside a real sentence must not remove it.
    void Optimize();

    bool SaveToStream(QIODevice* stream) const;
    bool LoadFromStream(QIODevice* stream);
    bool SaveToFile(const QString& fileName) const;
    bool LoadFromFile(const QString& fileName);
    // The stored bytes; empty when a sentence cannot be stored.
    QByteArray SaveToMemory() const;
    bool LoadFromMemory(const char* data, qint64 size);
    bool LoadFromMemory(const QByteArray& data) { return LoadFromMemory(data.constData(), data.size()); }
    // The memo field of the table's current record; an empty or unreadable memo leaves the
    // list empty.
    bool LoadFromODFMemo(database::TODFFile& table, const QString& fieldName);

private:
    std::vector<std::unique_ptr<TWaveSentence>> FItems;
};

} // namespace lumora::controls
