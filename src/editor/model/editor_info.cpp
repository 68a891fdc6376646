#include "editor/model/editor_info.h"
#include "editor/model/objects.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/font_engine.h"
#include "editor/model/hyperlinks.h"

#include "base/core/general_types.h"

namespace lumora::editor {

TEditorInfo::TEditorInfo(IEditorView* view, const QRectF& b, IFontEngine* engine, float scale)
    : eiDocument(view), eiScale(scale), eiFontEngine(engine ? engine : DefaultFontEngine())
{
    eiBoundRect = EdgesRect(base::RoundToInt(b.left()), base::RoundToInt(b.top()), base::RoundToInt(b.right()),
                            base::RoundToInt(b.bottom()));
    eiBuffers = new TEditorBuffer(this);
    eiFonts = new TEditorFonts(this);
    eiParas = new TEditorParagraphs(this);
    eiObjects = new TEditorObjects(this);
    eiLines = new TEditorLines(this);
    eiLinks = new THyperLinks(this);
    eiPages = new TEditorPages(this);
    eiFonts->CreateDefaultFont();
    eiParas->CreateDefaultPara();
    LastBullet = eiParas->GetFormatItem(0)->Format().ptBullet;
}

TEditorInfo::~TEditorInfo()
{
    delete eiBuffers;
    eiBuffers = nullptr;
    delete eiFonts;
    eiFonts = nullptr;
    delete eiParas;
    eiParas = nullptr;
    delete eiObjects;
    eiObjects = nullptr;
    delete eiLines;
    eiLines = nullptr;
    delete eiLinks;
    eiLinks = nullptr;
    delete eiPages;
    eiPages = nullptr;
}

char16_t* TEditorInfo::TextBuffer() const { return eiBuffers->TextBuffer(); }
std::uint8_t* TEditorInfo::FormatBuffer() const { return eiBuffers->FormatBuffer(); }
std::uint32_t TEditorInfo::TextLength() const { return eiBuffers ? eiBuffers->TextLength() : 0; }
std::int32_t TEditorInfo::AbsTopLinePos() const { return eiLines->AbsTopLinePos(); }

void* TEditorInfo::ObjectGetData(TObjectInfo*, std::uint32_t& dataSize)
{
    dataSize = 0;
    return nullptr;
}

void TEditorInfo::ObjectClick(void*, int, int) {}

TCharFormat TEditorInfo::GetDefaultCharFormat()
{
    TCharFormat f;
    f.SetFaceName(QStringLiteral("Times New Roman"));
    f.ftHeight = 14;
    return f;
}

TParaFormat TEditorInfo::GetDefaultParaFormat() { return TParagraphItem::DefaultFormat(); }

std::int32_t TEditorInfo::GetLinePos(std::uint32_t idx) const { return eiLines->GetLinePos(idx); }
std::int32_t TEditorInfo::GetAbsPosition(std::int32_t atLine) const { return eiLines->GetAbsPos(atLine); }

TCharFormat IEditorView::DefaultFontFormat()
{
    TCharFormat f;
    f.SetFaceName(QStringLiteral("Times New Roman"));
    f.ftHeight = 12;
    f.ftScale = 100;
    return f;
}

TParaFormat IEditorView::DefaultParaFormat() { return TParagraphItem::DefaultFormat(); }

} // namespace lumora::editor
