/*
 * Builds byte blocks in memory for composite exercises. The little-endian helpers feed the item
 * record writer, and ComplexBlock puts a 23-byte header in front of family, picture and items, so
 * a test can control single fields, wrong values included. The last two builders go another way:
 * they fill a real model over a Scene picture and return what its writer makes, so they depend on
 * that writer. The functions share no state.
 */
#pragma once
// Composite blocks laid out by hand from the byte layout (complex_model.h), for the model,
// control and holder tests.
#include "base/image/dib_object.h"
#include "exercises/complex_model.h"
#include "exercises/picture_matcher.h"
#include "exercises/questioner.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

namespace lumora::exercises::fixture {

// Low byte first: 0x1234 becomes 34 12. le32 builds on this with the low half first.
inline QByteArray le16(std::uint16_t v) { return QByteArray() + char(v & 0xFF) + char(v >> 8); }
inline QByteArray le32(std::uint32_t v) { return le16(std::uint16_t(v)) + le16(std::uint16_t(v >> 16)); }

inline QByteArray DexRecordOf(const QImage& picture)
{
    base::TDibObject dib;
    dib.AssignBitmap(picture);
    QByteArray out;
    dib.SaveDexToBuffer(out, 100);
    return out;
}

// Sides are signed but stored as their 32-bit pattern, so -1 gives four FF bytes. Reversed corners
// are stored as given.
inline QByteArray Record(TExerComplexItemType kind, int l, int t, int r, int b, int data, const QString& text)
{
    QByteArray rec = QByteArray(1, char(kind)) + le32(std::uint32_t(l)) + le32(std::uint32_t(t))
        + le32(std::uint32_t(r)) + le32(std::uint32_t(b)) + le32(std::uint32_t(data));
    // Empty text is a bare size of 0 with no closing zero. Otherwise the size counts bytes with
    // the closing zero: 9 characters give 9 * 2 + 2 = 20.
    if (text.isEmpty())
        return rec + le16(0);
    rec += le16(std::uint16_t(text.size() * 2 + 2));
    for (QChar c : text)
        rec += le16(c.unicode());
    return rec + le16(0);
}

// Header, family, one DEX record as the picture (form 0), then the item records.
inline QByteArray ComplexBlock(const char* signature, const QByteArray& picture, const QByteArray& items, int count,
                               int scale = 1, int fontSize = 14)
{
    const QByteArray family = QByteArray("Arial") + '\0';
    // Exactly five bytes are read from signature, so it must hold at least that many.
    QByteArray b = QByteArray(signature, 5) + '\0';
    b += le32(std::uint32_t(23 + family.size() + picture.size() + items.size()));
    b += le32(std::uint32_t(picture.size()));
    // The count is not compared with the records in items, so a caller can make the two disagree.
    b += le16(std::uint16_t(count));
    b += char(5); // style
    b += le16(std::uint16_t(fontSize));
    b += le16(std::uint16_t(family.size()));
    b += char(0); // one DEX record
    b += char(scale);
    return b + family + picture + items;
}

inline QImage Scene(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(0xEE, 0xF5, 0xE8));
    for (int x = 0; x < w; ++x)
        img.setPixelColor(x, h / 2, QColor(0x9A, 0xB8, 0x8A));
    return img;
}

// Two targets and two text buttons over a 360x240 picture, through the model's writer.
inline QByteArray MatcherBlock()
{
    TExerPicMatchModel m(QRectF(0, 0, 360, 240));
    m.SetPicture(Scene(360, 240));
    m.AddItem(QRect(20, 20, 120, 40), QStringLiteral("apple"), TExerComplexItemType::diSpace, 0);
    m.AddItem(QRect(200, 20, 120, 40), QStringLiteral("book"), TExerComplexItemType::diSpace, 0);
    // The texts are crossed: the button below the "apple" target carries "book", and the other way
    // round.
    m.AddButton(QImage(), 20, 180, QStringLiteral("book"));
    m.AddButton(QImage(), 200, 180, QStringLiteral("apple"));
    return m.GetPicMatchBuffer();
}

// Three buttons ("1", "2", "x") over a 360x240 picture and two questions, through the writer.
inline QByteArray QuestionerBlock(const QImage& questionPicture = {})
{
    TExerQuestionerModel m(QRectF(0, 0, 360, 240));
    m.SetPicture(Scene(360, 240));
    m.AddButton(40, 60, QStringLiteral("1"));
    m.AddButton(220, 60, QStringLiteral("2"));
    m.AddButton(220, 160, QStringLiteral("x"));
    auto q1 = std::make_unique<TExerQuestionItem>();
    q1->Question = QStringLiteral("What is the boy holding?");
    q1->Answers = {QStringLiteral("a kite"), QStringLiteral("kite")};
    q1->Picture = questionPicture;
    // The list takes over the item, so q1 must be filled in before this and not used after it.
    m.Questions().Add(std::move(q1));
    auto q2 = std::make_unique<TExerQuestionItem>();
    q2->Question = QStringLiteral("What colour is the sky?");
    q2->Answers = {QStringLiteral("blue")};
    m.Questions().Add(std::move(q2));
    return m.GetQuestionerBuffer();
}

} // namespace lumora::exercises::fixture
