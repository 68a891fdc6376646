#include "editor/model/editor_info.h"
#include "editor/model/objects.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/font_engine.h"
#include "editor/model/hyperlinks.h"

#include "base/core/general_types.h"
#include "platform/os/os.h"

namespace lumora::editor {

TEditorInfo::TEditorInfo(ui::TControl* editor, const QRectF& b, IFontEngine* engine)
    : eiDocument(editor), eiFontEngine(engine ? engine : DefaultFontEngine())
{
    eiScale = os::ScreenScale();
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

TAbstractFormatEditor::TAbstractFormatEditor(ui::TComponent* owner) : ui::TControl(owner) {}

TCharFormat TAbstractFormatEditor::DefaultFontFormat()
{
    TCharFormat f;
    f.SetFaceName(QStringLiteral("Times New Roman"));
    f.ftHeight = 12;
    f.ftScale = 100;
    return f;
}

TParaFormat TAbstractFormatEditor::DefaultParaFormat() { return TParagraphItem::DefaultFormat(); }

void RaiseLinkClick(ui::TControl* sender, const TLinkItem& link, int x, int y, const TEditorHyperLinkEvent& onLink,
                    const TEditorCommentEvent& onComment)
{
    if (link.FText.isEmpty()) {
        if (onLink)
            onLink(sender, &link.Info);
        return;
    }
    if (!onComment)
        return;
    TCommentInfo info;
    info.ciStart = link.Info.ikStart;
    info.ciEnd = link.Info.ikEnd;
    info.ciData = link.Info.ikData;
    info.ciComment = link.FText;
    onComment(sender, x, y, info);
}

} // namespace lumora::editor
