#pragma once
// Record filters: lists of table positions (from 1) that narrow what a table shows, kept in
// a filter file or in memory. File layout (little-endian): u16 ftiID 0xDCBF, u32
// ftiQuantity, then ftiQuantity u32 positions; a file is valid only when its size is exactly
// 6 + 4 * ftiQuantity. Nothing throws: a filter that failed has FState -1.

#include "database/odf_stream.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace lumora::database {

constexpr std::uint16_t kFilterId = 0xDCBF;
constexpr int kFilterHeaderSize = 6;

struct TFilterInfo {
    std::uint16_t ftiID = kFilterId;
    std::uint32_t ftiQuantity = 0;
};

class TODFFilter {
public:
    virtual ~TODFFilter(); // a filter still being written is finished first
    TODFFilter(const TODFFilter&) = delete;
    TODFFilter& operator=(const TODFFilter&) = delete;

    // Creates (or empties) the filter file and writes the header with quantity 0.
    static std::unique_ptr<TODFFilter> Create(const QString& pathname);
    // The same on a memory stream.
    static std::unique_ptr<TODFFilter> CreateMemory();
    // Opens an existing filter file for reading and checks it (FState -1 when it fails).
    static std::unique_ptr<TODFFilter> Open(const QString& pathname);

    // Appends position i; nothing unless FState is 0 and the filter is being written.
    void Write(std::uint32_t i);
    // When writing: stores Count in ftiQuantity and rewrites the header. false when the
    // header could not be written (FState becomes -1).
    bool Finish();
    // Entry i (from 1); 0 when FState is not 0, i is 0 or above ftiQuantity.
    virtual std::uint32_t RecordAt(std::uint32_t i) const;

    std::uint32_t Count() const { return m_count; }
    int FState() const { return m_state; }
    int FMode() const { return m_mode; }
    const TFilterInfo& Header() const { return m_header; }
    // The bytes held in memory (a memory filter, or a filter file read with Open).
    QByteArray MemoryBytes() const;

protected:
    TODFFilter() = default;

private:
    bool writeHeader();

    std::unique_ptr<TOdfStream> m_stream; // the file being written, or the bytes in memory
    TFilterInfo m_header;
    std::uint32_t m_count = 0;
    int m_mode = 0;
    int m_state = 0;
};

} // namespace lumora::database
