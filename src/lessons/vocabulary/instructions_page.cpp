/*
 * Builds a page of two documents, shown side by side when there is room and otherwise stacked,
 * with the rear one reduced to its header at the foot. The constructor makes both sections through
 * makeSection, hooks up the font, click and resize handlers, and places the sections once. Setup
 * fills the documents from the instructions table afterwards. FCurrentDoc (0 for the instructions,
 * 1 for the tips) and FDisplayBoth are shared by the resize and click paths: panInstructsResize
 * sets positions at once, while bringToFront slides to the same positions.
 */
#include "lessons/vocabulary/instructions_page.h"

#include "services/data_module.h"

#include "base/core/general_types.h"
#include "base/imagelist/controls/adv_panel.h"
#include "controls/fx_label.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"

#include <QPainter>

#include <algorithm>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

constexpr base::TAlphaColor kPageColor = 0xFF263546u;
const QString kContentField = QStringLiteral("Content");

// A stroke of kind None, so that neither the page panel nor the thin header rule gets a border.
base::TPanelStroke noStroke()
{
    base::TPanelStroke stroke;
    stroke.Kind = base::TPanelBrushKind::None;
    return stroke;
}

controls::TFxLabel* headerLabel(ui::TComponent* owner, ui::TControl* header, float size, base::TColor colour,
                                float height, float top, const QString& text)
{
    auto* label = new controls::TFxLabel(owner);
    label->SetParent(header);
    label->SetAlign(TAlignLayout::Top);
    label->SetHeight(height);
    label->SetMargins(ui::TBounds(20, top, 20, 0));
    base::TCanvasFont font;
    font.Size = size;
    label->SetFont(font);
    label->SetFontColor(colour);
    // Kept on one line, so the width fitTitle measures is that of the whole title.
    label->SetWordWrap(false);
    label->SetVertTextAlign(controls::TTextAlign::Center);
    label->SetText(text);
    return label;
}

// A title wider than its label is condensed to fit rather than cut.
void fitTitle(controls::TFxLabel* label)
{
    // The scale goes back to 1 before measuring; otherwise an earlier condensing would count in
    // the natural width and the title could not widen again. A title 300 wide in a label of 240
    // gets the scale 0.8. A label that has no width yet is left at 1, since a scale of 0 would
    // hide the text.
    label->SetTextScale(1);
    const double natural = label->GetTextSize().width();
    if (natural > label->Width() && label->Width() > 0)
        label->SetTextScale(float(label->Width() / natural));
}

// One of the two documents: a layout with its header (title over the Vietnamese title, and a
// rule) above the document view, and its slide along Y. The layout paints the page's colour,
// so the two cover each other cleanly while they slide.
struct TSection {
    // Plain pointers that own nothing: the controls are created with the page as owner and the
    // slide with its layout, so a TSection can be a local that the constructor copies into its
    // fields.
    ui::TLayout* layout;
    ui::TLayout* header;
    controls::TFxLabel* title;
    controls::TFxLabel* subtitle;
    editor::TDocumentView* doc;
    ui::TFloatAnimation* slide;
};

TSection makeSection(ui::TComponent* owner, ui::TControl* parent, const QString& title, const QString& subtitle)
{
    TSection s{};
    s.layout = new ui::TLayout(owner);
    s.layout->SetParent(parent);
    s.layout->SetClipChildren(true);
    s.layout->OnPaint = [](ui::TObject* sender, QPainter& canvas, const QRectF&) {
        canvas.fillRect(static_cast<ui::TControl*>(sender)->LocalRect(), QColor::fromRgba(kPageColor));
    };
    s.header = new ui::TLayout(owner);
    s.header->SetParent(s.layout);
    s.header->SetAlign(TAlignLayout::Top);
    s.header->SetHeight(TLMVocInstructsFrm::kHeaderHeight);
    // The header itself takes the taps that bring its document to the front.
    s.header->SetHitTest(true);
    s.header->SetCursor(ui::TCursor::HandPoint);
    // Both labels align to the top, the title made first and so above. Together they take 8 + 30 +
    // 22 = 60 of the header's height.
    s.title = headerLabel(owner, s.header, 17, 0xFFFFFF, 30, 8, title);
    s.subtitle = headerLabel(owner, s.header, 13, 0xC8C0B4, 22, 0, subtitle);
    controls::TFxLabel* titleLabel = s.title;
    // Captures the label and not s, which is a local that is gone when the header is resized
    // later.
    s.header->OnResize = [titleLabel](ui::TObject*) { fitTitle(titleLabel); };
    auto* rule = new base::TAdvPanel(owner);
    rule->SetParent(s.header);
    rule->SetAlign(TAlignLayout::Bottom);
    rule->SetHeight(1);
    rule->SetMargins(ui::TBounds(20, 0, 20, 0));
    // Lets a tap on the rule through to the header beneath it.
    rule->SetHitTest(false);
    base::TPanelFill fill;
    // White with an alpha of 0x60, 96 of 255, so the page colour shows through the line.
    fill.Color = 0x60FFFFFFu;
    rule->SetFill(fill);
    rule->SetStroke(noStroke());

    s.doc = new editor::TDocumentView(owner);
    s.doc->SetParent(s.layout);
    s.doc->SetAlign(TAlignLayout::Client);
    s.doc->SetMargins(ui::TBounds(20, 8, 8, 8));
    s.doc->SetEnableSelecting(false);

    s.slide = new ui::TFloatAnimation(s.layout);
    s.slide->SetDuration(0.2f);
    // Starts from wherever the layout stands, so only the stop value has to be set before a slide.
    s.slide->SetStartFromCurrent(true);
    ui::TLayout* layout = s.layout;
    // Only Y is animated; X is read afresh and passed back unchanged.
    s.slide->Setter = [layout](float y) { layout->SetPosition(float(layout->Position().x()), y); };
    s.slide->Getter = [layout] { return float(layout->Position().y()); };
    return s;
}

} // namespace

// The vocabulary module's own page: record 1 holds the instructions and record 2 the tips. The
// other constructor takes different records and titles for the same layout.
TLMVocInstructsFrm::TLMVocInstructsFrm(ui::TComponent* AOwner)
    : TLMVocInstructsFrm(AOwner, TInstructionsPageText{1, 2, QStringLiteral("~BInstructions"),
                                                       QStringLiteral("(Hướng dẫn)"),
                                                       QStringLiteral("~B10 Tips to Improve Your Vocabulary"),
                                                       QStringLiteral("(10 lời khuyên để bạn học từ vựng)")})
{
}

TLMVocInstructsFrm::TLMVocInstructsFrm(ui::TComponent* AOwner, const TInstructionsPageText& text)
    : TLMVocChildFrm(AOwner), FInstructionsRecord(text.InstructionsRecord), FTipsRecord(text.TipsRecord)
{
    panTitle->SetVisible(false);
    panInstructs = new base::TAdvPanel(this);
    panInstructs->SetParent(this);
    panInstructs->SetAlign(TAlignLayout::Client);
    // The rear section reaches below the panel when the two are stacked; clipping keeps all but
    // its header out of sight.
    panInstructs->SetClipChildren(true);
    base::TPanelFill fill;
    fill.Color = kPageColor;
    panInstructs->SetFill(fill);
    panInstructs->SetStroke(noStroke());

    const TSection instructions = makeSection(this, panInstructs, text.Title, text.TitleVi);
    layoutInstruction = instructions.layout;
    Layout3 = instructions.header;
    lbInstructions = instructions.title;
    lbInstructionsVi = instructions.subtitle;
    docInstruction = instructions.doc;
    aniInstructs = instructions.slide;
    const TSection tips = makeSection(this, panInstructs, text.TipsTitle, text.TipsTitleVi);
    layoutTips = tips.layout;
    Layout4 = tips.header;
    lbTips = tips.title;
    lbTipsVi = tips.subtitle;
    docTips = tips.doc;
    aniTips = tips.slide;

    docInstruction->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) { docInstructionCreateFont(f); };
    docTips->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) { docTipsCreateFont(f); };
    Layout3->OnClick = [this](ui::TObject* sender) { Layout3Click(sender); };
    Layout4->OnClick = [this](ui::TObject* sender) { Layout4Click(sender); };
    // Set only now, because panInstructsResize uses both layouts and both slides. The direct call
    // after it gives the sections their first places without waiting for a resize.
    panInstructs->OnResize = [this](ui::TObject*) { panInstructsResize(); };
    panInstructsResize();
}

void TLMVocInstructsFrm::Setup()
{
    services::TLMDataObj* dm = services::LMDataObj();
    database::TODFObj* table = dm ? dm->odfInstructions : nullptr;
    // Without the data module or its table the page stays up with its titles and no text.
    if (!table)
        return;
    // The table is shared, so it is closed again only if this call opened it, and not before both
    // documents are loaded.
    const bool wasOpen = table->Active();
    table->SetActive(true);
    editor::LoadDocumentFromMemo(table, std::uint32_t(FInstructionsRecord), docInstruction, kContentField);
    editor::LoadDocumentFromMemo(table, std::uint32_t(FTipsRecord), docTips, kContentField);
    if (!wasOpen)
        table->SetActive(false);
    // A loaded block's fonts come as stored: the font handlers run when they are made again.
    docInstruction->RecreateFonts();
    docTips->RecreateFonts();
}

void TLMVocInstructsFrm::panInstructsResize()
{
    // A slide under way ends where the new layout puts the two.
    aniInstructs->StopAtCurrent();
    aniTips->StopAtCurrent();
    const float W = panInstructs->Width();
    const float H = panInstructs->Height();
    // Wide case: the halves share what the gap leaves. With W 1000, a gap of 10 would give two
    // widths of 495, the second starting at 505. FCurrentDoc is left alone, so a page made narrow
    // again shows the document that was last in front.
    if (W / 2 > kHalfWidthForBoth) {
        const float w = (W - kGap) / 2;
        layoutInstruction->SetBounds(0, 0, w, H);
        layoutTips->SetBounds(w + kGap, 0, w, H);
        FDisplayBoth = true;
        return;
    }
    FDisplayBoth = false;
    // Each section is the panel's height less one header. The front one fills 0 to h and the rear
    // one starts at h, which leaves exactly its header visible. The lower limit of 0 covers a
    // panel shorter than a header.
    const float h = std::max(0.0f, H - kHeaderHeight);
    ui::TLayout* front = FCurrentDoc == 0 ? layoutInstruction : layoutTips;
    ui::TLayout* back = FCurrentDoc == 0 ? layoutTips : layoutInstruction;
    front->SetBounds(0, 0, W, h);
    back->SetBounds(0, h, W, h);
}

void TLMVocInstructsFrm::bringToFront(std::uint8_t front)
{
    // Side by side there is nothing to bring forward, and a slide would push one half out of
    // place.
    if (FDisplayBoth || FCurrentDoc == front)
        return;
    // Must stay equal to h in panInstructsResize, or the rear header would jump at the next
    // resize.
    const float foot = std::max(0.0f, panInstructs->Height() - kHeaderHeight);
    aniInstructs->SetStopValue(front == 0 ? 0 : foot);
    aniTips->SetStopValue(front == 0 ? foot : 0);
    aniInstructs->Start();
    aniTips->Start();
    // Changed as the slide starts, not when it ends, so a resize in between already places the new
    // document in front.
    FCurrentDoc = front;
}

void TLMVocInstructsFrm::Layout3Click(ui::TObject*)
{
    bringToFront(0);
}

void TLMVocInstructsFrm::Layout4Click(ui::TObject*)
{
    bringToFront(1);
}

void TLMVocInstructsFrm::docInstructionCreateFont(editor::TCharFormatHelper& font)
{
    // Colour 0 is black, hard to read on the dark page, so it becomes white; other stored colours
    // are kept.
    if (font.ftColor == 0)
        font.ftColor = 0xFFFFFF;
    // Text stored in this face gets a set height and colour as well, which replace the stored ones
    // and the white from above.
    if (base::SameTextAZ(font.ftFaceName, QStringLiteral("Arial Black"))) {
        font.ftFaceName = QStringLiteral("Seravek");
        font.ftHeight = 14;
        font.ftColor = 0x00FFFF;
    } else {
        font.ftFaceName = QStringLiteral("Segoe UI");
    }
}

void TLMVocInstructsFrm::docTipsCreateFont(editor::TCharFormatHelper& font)
{
    // Only the face is replaced; the height and colour of the tips stay as stored.
    font.ftFaceName = base::SameTextAZ(font.ftFaceName, QStringLiteral("Myriad Condense")) ? QStringLiteral("MyriadProCond")
                                                                                         : QStringLiteral("Segoe UI");
}

} // namespace lumora::lessons
