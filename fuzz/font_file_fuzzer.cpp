// Bitmap font files of every generation, read from a buffer and reloaded from a stream,
// then used as a label uses them: every glyph measured and drawn, with underline, strike,
// shadow and outline, in a colour, wrapped into a rectangle, and justified.
#include "fuzz_support.h"

#include "base/draw/canvas_painter.h"
#include "base/font/dib_font.h"

#include <QBuffer>

using namespace lumora::base;

namespace {

const QString& allText()
{
    static const QString text = [] {
        QString t = QStringLiteral("Tiếng Việt: Học tiếng Anh mỗi ngày. ");
        for (char16_t c = 0x20; c < 0x250; c += 5)
            t += QChar(c);
        for (const TDibFontComposite& c : kDibFontComposites)
            t += QChar(c.code);
        return t;
    }();
    return text;
}

void use(TDibFont& font)
{
    QImage target = MakeBitmap(64, 48);
    TPainterCanvas canvas(&target);
    canvas.BeginScene();
    (void)font.TextWidth(allText());
    font.WriteText(allText(), &canvas, 0, 0);
    font.Underline = true;
    font.StrokeStyle = 2;
    font.Shadow = true;
    font.Outline = true;
    font.SetFontColor(RGB(200, 10, 30));
    font.DrawText(&canvas, QRectF(0, 0, 40, 60), allText(), {dtoWordBreak});
    font.DrawText(&canvas, QRectF(2, 2, 60, 20), QStringLiteral("a b c"), {dtoRight});
    canvas.EndScene();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TDibFont font;
    if (font.LoadFromBuffer(bytes))
        use(font);
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    (void)TDibFont::GetFontname(&buf);
    buf.seek(0);
    if (font.ReloadFromStream(&buf))
        use(font);
    return 0;
}
