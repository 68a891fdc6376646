#pragma once
// The covers of the built-in books, drawn rather than kept as pictures: the book's two colours
// as a gradient, a simple motif chosen by the book's code (so every book looks its own and a
// rebuild draws the same cover), the title on a light panel, the author, and the level as a
// badge; an audio book also carries a small speaker mark. The small cover is the same drawing
// at shelf size, with the title only.

#include <QColor>
#include <QImage>
#include <QString>

namespace lumora::tools::books {

struct CoverText {
    QString code, title, author, level;
    bool audio = false;
};

inline constexpr int kCoverWidth = 400, kCoverHeight = 560;
inline constexpr int kThumbnailWidth = 100, kThumbnailHeight = 140;

QImage DrawCover(const CoverText& text, const QColor& first, const QColor& second, bool thumbnail);

} // namespace lumora::tools::books
