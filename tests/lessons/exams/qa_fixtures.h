#pragma once
// Q&A files laid out byte by byte from the stored layouts (not through the writers): exam
// designs (".qaf") and a small library table with its memo file. Also the pieces the page and
// runner tests make their libraries of: questions, document blocks and files.

#include "lessons/exams/qa_formats.h"
#include "lessons/exams/qa_options.h"

#include "database/table_component.h"
#include "database/table_fixtures.h"
#include "editor/format_editor.h"
#include "editor/memo_tool.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace lumora::lessons::test {

using database::test::HandBytes;

// One design item: its record and data.
struct HandItem {
    const char* name;              // up to 12 bytes in the file
    std::vector<unsigned> units;   // content units without the NUL
    QByteArray passage;
    unsigned count = 0;
    int contentSizeDelta = 0;      // added to the honest content size
};

// The design titled "Đề 1", 45 minutes, with the items; the sizes and count may be made to lie.
inline QByteArray handDesign(const std::vector<HandItem>& items, const QByteArray& request = {},
                             unsigned hasPassages = 0, int requestSizeDelta = 0, int countDelta = 0,
                             std::uint32_t identifier = 0x0EAD2008, unsigned structSize = 183)
{
    HandBytes h;
    h.u32(identifier).u16(structSize);
    const char16_t title[] = u"Đề 1";
    for (int i = 0; i < 81; ++i)
        h.u16(i < 4 ? title[i] : 0);
    h.u16(45).u16(unsigned(int(items.size()) + countDelta)).u8(hasPassages);
    h.u16(unsigned(request.size() + requestSizeDelta)).u32(0xDEADBEEF).u32(0xDEADBEEF);
    h.raw(request);
    for (const HandItem& it : items) {
        h.text(it.name, 12);
        h.u32(std::uint32_t(int(it.units.size() + 1) * 2 + it.contentSizeDelta)).u32(std::uint32_t(it.passage.size()));
        h.u16(it.count);
        for (unsigned u : it.units)
            h.u16(u);
        h.u16(0).raw(it.passage);
    }
    return h.b;
}

// "Q\1\" CR LF "a\": one question with one answer, the first right.
inline const std::vector<unsigned> kOneQuestion = {'Q', '\\', '1', '\\', 13, 10, 'a', '\\'};

// The library "hand": the six fields (record size 48), two records:
//  1: "00000001", ReqIdx 0, Request kind 10 "RQ" at 58, Content kind 7 "Q\2\" CR LF "x" CR LF
//     "y\" at 72, no passage, QACount 1
//  2: "00000002", ReqIdx 1, no request, Content kind 7 "A\1\a\" (the import's form) at 108,
//     Passage kind 10 "PS" at 134, QACount 5 (which the content does not hold)
inline QByteArray handLibrary()
{
    HandBytes h;
    h.u32(0x00030000).u32(0x00010000).u16(126).u32(0).u16(0).u32(2).u16(126 + 6 * 18).u16(48).u8(0xFF).zeros(101);
    database::test::fieldDesc(h, "Name", 0, 1, 11);
    database::test::fieldDesc(h, "ReqIdx", 5, 12, 4);
    database::test::fieldDesc(h, "Request", 9, 16, 10);
    database::test::fieldDesc(h, "Content", 9, 26, 10);
    database::test::fieldDesc(h, "Passage", 9, 36, 10);
    database::test::fieldDesc(h, "QACount", 3, 46, 2);
    h.u8(0).text("00000001", 11).i32(0);
    h.u8(10).u8(0).u32(58).u32(14).u8(7).u8(0).u32(72).u32(36).zeros(10).u16(1);
    h.u8(0).text("00000002", 11).i32(1);
    h.zeros(10).u8(7).u8(0).u32(108).u32(26).u8(10).u8(0).u32(134).u32(14).u16(5);
    return h.b;
}

inline QByteArray handLibraryMemo()
{
    HandBytes h;
    h.text("hand-laid memo file", 46).u32(14 + 36 + 26 + 14).u32(148).u32(4);
    h.u32(14).u32(14).u32(0).raw("RQ");
    h.u32(36).u32(36).u32(0);
    for (unsigned u : std::initializer_list<unsigned>{'Q', '\\', '2', '\\', 13, 10, 'x', 13, 10, 'y', '\\', 0})
        h.u16(u);
    h.u32(26).u32(26).u32(0);
    for (unsigned u : std::initializer_list<unsigned>{'A', '\\', '1', '\\', 'a', '\\', 0})
        h.u16(u);
    h.u32(14).u32(14).u32(0).raw("PS");
    return h.b;
}

// n questions with two answers each, the first (right) one right: "<tag> question <i>".
inline QString questions(int n, const QString& tag, const QString& right = QStringLiteral("right"),
                         const QString& wrong = QStringLiteral("wrong"))
{
    std::vector<TQAQuestion> qs;
    for (int i = 0; i < n; ++i)
        qs.push_back({QStringLiteral("%1 question %2").arg(tag).arg(i + 1), 1, {right, wrong}});
    return MakeQAContent(qs);
}

// A stored document (a request or a passage) holding text.
inline QByteArray documentBlock(const QString& text)
{
    editor::TFormatEditor doc;
    doc.InsertTextAtCaret(text);
    return editor::CompressEditorDocument(&doc);
}

// The UTF-16 units of text, as a design item's content holds them.
inline std::vector<unsigned> units(const QString& text)
{
    std::vector<unsigned> u;
    for (QChar c : text)
        u.push_back(c.unicode());
    return u;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// What the options page hands a runner for a library of the learner, and for a design file.
inline TQAOptions libraryOptions(const QString& file, int requested, int minutes = 0)
{
    TQAOptions o;
    o.style = qaUserLibrary;
    o.LibFilename = file;
    o.TotalSentences = requested;
    o.TimeToDo = minutes;
    return o;
}
inline TQAOptions designOptions(const QString& file)
{
    TQAOptions o;
    o.style = qaDesignFile;
    o.QAFilename = file;
    return o;
}

// A new library at path holding the entries, through the library's own writer.
inline void writeLibrary(const QString& path, const std::vector<TQALibraryEntry>& entries)
{
    ASSERT_TRUE(CreateQALibraryTable(path));
    database::TODFObj table;
    ASSERT_TRUE(OpenQALibrary(table, path));
    for (const TQALibraryEntry& e : entries)
        ASSERT_NE(WriteQALibraryEntry(&table, e), 0u);
}

} // namespace lumora::lessons::test
