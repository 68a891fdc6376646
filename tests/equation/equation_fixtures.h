#pragma once
// Shared helpers of the equation tests: the glyph table of the build, byte and text layouts
// written out by hand, and small trees built through the public operations.

#include "equation/equation.h"
#include "equation/equation_kinds.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <initializer_list>
#include <memory>

namespace lumora::equation::test {

// Little-endian bytes of the stored forms, appended in the order the layout gives them.
struct Bytes {
    QByteArray b;
    Bytes& u8(int v)
    {
        b.append(char(std::uint8_t(v)));
        return *this;
    }
    Bytes& u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& u16(std::uint16_t v)
    {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
        return *this;
    }
    // Stream text: byte count 2 x length + 2, UTF-16LE, NUL.
    Bytes& streamText(const QString& s)
    {
        if (s.isEmpty())
            return u32(0);
        u32(std::uint32_t(2 * s.size() + 2));
        for (QChar c : s)
            u16(c.unicode());
        return u16(0);
    }
    // Block text: unit count, UTF-16LE.
    Bytes& blockText(const QString& s)
    {
        u32(std::uint32_t(s.size()));
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    // Element header of the stream form (colours 0, version v) or of the block form.
    Bytes& streamHeader(std::uint32_t version = 0) { return u32(0).u32(0).u32(version); }
    Bytes& blockHeader() { return u32(0).u32(0).u32(141072); }
    std::span<const std::uint8_t> span() const
    {
        return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
    }
};

inline std::span<const std::uint8_t> asSpan(const QByteArray& b)
{
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

// Text form items.
inline QString num(std::int64_t v)
{
    const QString d = QString::number(v);
    return QStringLiteral("%1").arg(d.size(), 3, 10, QLatin1Char('0')) + d;
}
inline QString str(const QString& s) { return QStringLiteral("%1").arg(s.size(), 3, 10, QLatin1Char('0')) + s; }

inline std::unique_ptr<TEQSimpleExpression> text(const QString& s)
{
    auto t = std::make_unique<TEQSimpleExpression>();
    t->SetExpression(s);
    return t;
}

// sqrt(1/x * ^2): a root whose radicand holds a fraction and a raised "2".
inline std::unique_ptr<TEQSquareRoot> rootOfFractionWithScript()
{
    auto root = std::make_unique<TEQSquareRoot>();
    auto frac = std::make_unique<TEQFraction>();
    frac->AddNumerator(text(QStringLiteral("1")));
    frac->AddDenomerator(text(QStringLiteral("x")));
    root->Add(std::move(frac));
    auto sup = std::make_unique<TEQSimpleSuperscript>();
    sup->Add(text(QStringLiteral("2")));
    root->Add(std::move(sup));
    return root;
}

// One element of each of the 25 kinds with fields off their defaults, in the order of
// every_kind.cpp (text, bar, angle, frame, subscript, symbol, arrow, sign, mixed number,
// arrow, arrow with bar, bracket, root, sum, integral, repeated integral, fence, absolute
// value, evaluation bar, operator word, vector, value marks, angle, arc, superscript).
std::unique_ptr<TEquation> EveryKind();

// A white canvas of the given scale, ready to draw on.
struct Paper {
    TDibCanvas c;
    Paper(int w, int h, float scale)
    {
        c.SetCanvasSize(w, h);
        c.SetScaleFactor(scale);
        c.Bitmap()->fill(Qt::white);
    }
    QImage& img() { return *c.Bitmap(); }
};

// The glyph table of the build (set up once for every test).
void UseBuildSymbolTable();

} // namespace lumora::equation::test
