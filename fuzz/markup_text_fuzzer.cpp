// The editing control's markup text reader: the input (UTF-8) is read into pieces and into a
// document. The pieces must hold no control character but Tab; the document must be well
// formed; and the markup written from it must read back to a document that writes the same
// markup again.
#include "fuzz_support.h"

#include "editor/format_editor.h"
#include "editor/markup_text.h"
#include "editor/model/font_engine.h"
#include "editor/model/well_formed.h"

using namespace lumora::editor;

using lumora::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const TCharFormat typing = TAbstractFormatEditor::DefaultFontFormat();
    for (const TMarkupPiece& piece : ReadMarkupText(text, typing)) {
        if (piece.Kind != TMarkupPiece::mpText)
            continue;
        if (piece.Text.isEmpty())
            Fail("an empty text piece");
        for (QChar c : piece.Text)
            if (c.unicode() < 0x20 && c != u'\t')
                Fail("a control character in a text piece");
    }

    static TFixedMetricsFontEngine engine;
    TFormatEditor editor(nullptr, &engine);
    editor.SetBounds(0, 0, 300, 200);
    editor.SetContentFromText(text);
    if (!CheckWellFormed(*editor.EditorInfo()).isEmpty())
        Fail("the markup made a document that is not well formed");
    const QString written = editor.GetTextContent();
    editor.SetContentFromText(written);
    if (!CheckWellFormed(*editor.EditorInfo()).isEmpty())
        Fail("the written markup made a document that is not well formed");
    if (editor.GetTextContent() != written)
        Fail("the written markup does not read back to the same document");
    return 0;
}
