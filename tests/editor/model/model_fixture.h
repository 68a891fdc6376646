#pragma once
// A document state on the fixed-metrics font engine with the well-formed check turned into
// a test failure, and helpers that lay raw text and bytes into its buffer.

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_paras.h"
#include "editor/model/font_engine.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/well_formed.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstring>
#include <memory>

namespace lumora::editor::test {

// Replaces the text of b by s with the given bytes (one per character plus the two after the
// terminator; missing bytes are 0), bypassing every rule: the raw state a reader sees.
inline void setRawText(TEditorBuffer& b, const QString& s, const QByteArray& bytes = QByteArray())
{
    b.SetCapacity(std::uint64_t(s.size()) + 2);
    std::memcpy(b.TextBuffer(), s.utf16(), std::size_t(s.size()) * 2);
    b.TextBuffer()[s.size()] = 0;
    for (qsizetype i = 0; i < s.size() + 2; ++i)
        b.FormatBuffer()[i] = i < bytes.size() ? std::uint8_t(bytes[i]) : 0;
    b.UpdateLength();
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetWellFormedHandler([](const QString& broken) { ADD_FAILURE() << "not well formed: " << broken.toStdString(); });
        engine.BitmapFaces = {QStringLiteral("*")};
        info = std::make_unique<TEditorInfo>(nullptr, QRectF(0, 0, 600, 800), &engine);
        info->eiScale = 1;
        info->eiFonts->RecreateFonts();
    }
    void TearDown() override { SetWellFormedHandler(nullptr); }

    TEditorBuffer& buf() { return *info->eiBuffers; }
    TEditorFonts& fonts() { return *info->eiFonts; }
    TEditorParagraphs& paras() { return *info->eiParas; }
    THyperLinks& links() { return *info->eiLinks; }

    // Replaces the text by s with the given bytes (one per character plus the two after the
    // terminator; missing bytes are 0), bypassing every rule: the raw state a reader sees.
    void setRaw(const QString& s, const QByteArray& bytes = QByteArray()) { setRawText(buf(), s, bytes); }
    QByteArray formatBytes(int extra = 2)
    {
        return QByteArray(reinterpret_cast<const char*>(buf().FormatBuffer()), qsizetype(buf().TextLength()) + extra);
    }
    // The whole document as bytes: text, format bytes, both tables and the links.
    QByteArray snapshot()
    {
        QByteArray s = buf().Text().toUtf8();
        s += '|' + formatBytes() + '|' + fonts().SaveToBytes() + '|' + paras().SaveToBytes() + '|' + links().SaveToBytes();
        return s;
    }
    TCharFormat format(const char* face, int height, std::uint8_t attr = 0)
    {
        TCharFormat f;
        f.SetFaceName(QString::fromLatin1(face));
        f.ftHeight = std::int16_t(height);
        f.ftAttr = attr;
        f.ftScale = 100;
        return f;
    }

    TFixedMetricsFontEngine engine;
    std::unique_ptr<TEditorInfo> info;
};

// The default character format at 12 points: letters 8 px, spaces 4 px, lines 20 px high
// with the baseline at 16 on the fixed metrics. Layout, measuring and painting tests use it.
class TwelvePointTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        fonts().SetDefaultFormat(format("Test", 12));
        fonts().RecreateFonts();
    }
};

// The default paragraph format with its space before set: distinct formats for tables.
inline TParaFormat paraWith(std::uint16_t before)
{
    TParaFormat f = TParagraphItem::DefaultFormat();
    f.ptBefore = before;
    return f;
}

inline void put16(QByteArray& b, int at, std::uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
inline void put32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
inline void putF64(QByteArray& b, int at, double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i)
        b[at + i] = char((u >> (8 * i)) & 0xFF);
}
inline void putText(QByteArray& b, int at, const char* s)
{
    std::memcpy(b.data() + at, s, std::strlen(s));
}

} // namespace lumora::editor::test
