// The document data block reader: the input is one block (any identifier, any layout). A
// block that loads must leave a well-formed document that writes a block which loads again
// to the same bytes; a refused block must leave the document as it was. The same bytes are
// also read as a template and as the FormatText property.
#include "fuzz_support.h"

#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_paras.h"
#include "editor/model/font_engine.h"
#include "editor/model/well_formed.h"


using namespace lumora::editor;

using lumora::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    static TFixedMetricsFontEngine engine;
    const QByteArrayView block(reinterpret_cast<const char*>(data), qsizetype(size));
    TEditorInfo info(nullptr, QRectF(0, 0, 400, 600), &engine);
    info.eiScale = 1;
    const QByteArray empty = GetData(info);
    if (LoadData(info, block)) {
        if (!CheckWellFormed(info, true).isEmpty())
            Fail("a loaded block left a document that is not well formed");
        const QByteArray written = GetData(info);
        TEditorInfo again(nullptr, QRectF(0, 0, 400, 600), &engine);
        if (!LoadData(again, written) || GetData(again) != written)
            Fail("a written block does not read back to the same bytes");
    } else if (GetData(info) != empty) {
        Fail("a refused block changed the document");
    }
    (void)LoadTemplateFromBuffer(info, block);
    if (!CheckWellFormed(info, true).isEmpty())
        Fail("a template left a document that is not well formed");
    SetFormatText(info, QString::fromUtf8(block.data(), block.size()));
    if (!CheckWellFormed(info, true).isEmpty())
        Fail("the FormatText setter left a document that is not well formed");
    (void)FormatText(info);
    return 0;
}
