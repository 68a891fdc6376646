#pragma once
// Pictures and picture tables shared by the picture holder, view and browser tests.

#include "base/image/dib_object.h"
#include "base/imagelist/dex_image.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace lumora::controlstest {

inline QImage Solid(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

// An image list of square frames side by side, frame i filled with colours[i].
inline void FillSquares(base::TDEXImage& list, int side, const std::vector<QColor>& colours)
{
    QImage img(side * int(colours.size()), side, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    for (int i = 0; i < int(colours.size()); ++i) p.fillRect(QRect(i * side, 0, side, side), colours[i]);
    p.end();
    auto dib = std::make_unique<base::TDibObject>(false);
    dib->AssignBitmap(img);
    list.DEXBitmap()->SetDEX(std::move(dib));
    list.SetCount(int(colours.size()));
}

inline QByteArray Png(const QImage& img)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

inline QByteArray DexRecord(const QImage& img)
{
    base::TDibObject dib(false);
    dib.AssignBitmap(img);
    return dib.EncodeDex(100);
}

// A table of words with their pictures: "Word" (8-bit, 20) and "Picture" (memo), one record
// per entry; an empty picture leaves the memo empty.
inline void MakePictureTable(const QString& path, const std::vector<std::pair<QString, QByteArray>>& rows)
{
    using namespace database;
    auto st = std::make_unique<TODFStructure>();
    ASSERT_TRUE(st->Add(ftString, QStringLiteral("Word"), 20, 0));
    ASSERT_TRUE(st->Add(ftMemo, QStringLiteral("Picture"), 0, 0));
    st->UpdatePosition();
    TODFFile t(path, std::move(st));
    ASSERT_EQ(t.odfState, 0);
    for (const auto& [word, picture] : rows) {
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QStringLiteral("Word"), word);
        if (!picture.isEmpty()) {
            ASSERT_EQ(t.SaveToMemo(QStringLiteral("Picture"), picture, 0), 0);
        }
    }
    ASSERT_TRUE(t.Flush());
}

} // namespace lumora::controlstest
