// The "~" text markup of labels, lists and canvases: the input (UTF-8) is measured, wrapped
// and drawn into rectangles of a drawing canvas, as a label draws its caption.
#include "fuzz_support.h"

#include "base/canvas/dib_canvas.h"

using namespace lumora::base;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TDibCanvas canvas;
    canvas.SetCanvasSize(96, 64);
    if (!canvas.BeginScene())
        return 0;
    for (const TDibFontDrawTextOptions& options :
         {TDibFontDrawTextOptions{dtoWordBreak}, TDibFontDrawTextOptions{dtoWordBreak, dtoCenter},
          TDibFontDrawTextOptions{}}) {
        QRectF rect(2, 2, 90, 60);
        int right = 0;
        (void)canvas.DrawFormatText(rect, text, options, &right);
    }
    QRectF narrow(0, 0, 7, 200);
    (void)canvas.DrawFormatText(narrow, text, {dtoWordBreak});
    canvas.EndScene();
    return 0;
}
