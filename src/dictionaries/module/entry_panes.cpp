/*
 * Builds the controls a dictionary entry is shown in and fills them from the table's current
 * record. MakeEntryPanes creates the header, footer and meanings views once; LoadEntryPanes then
 * writes a record into them, and FitEntryPanes takes its heights from the loaded documents, so it
 * has to run after the load. The other functions supply the pieces around an entry: the message
 * pages, row buttons, list icons and the decoding of a tap on a picture or sound object.
 */
#include "dictionaries/module/entry_panes.h"

#include "dictionaries/core/dict_sounds.h"
#include "dictionaries/core/dict_table.h"
#include "dictionaries/module/entry_document.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "base/canvas/dib_canvas.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "editor/document_view.h"
#include "editor/model/objects.h"
#include "editor/model/records.h"
#include "services/common_routines.h"

#include <algorithm>

namespace lumora::dictionaries {

using editor::TDocumentView;

void EntryDocFont(editor::TCharFormatHelper& font)
{
    services::SubstituteDocFont(font.ftFaceName, font.ftHeight, font.ftEmSize);
    // The reduction applies to the height the substitution leaves and stops at 1: a height of 12
    // becomes 11, while 1 stays 1.
    font.ftHeight = std::int16_t(std::max(1, font.ftHeight - 1));
}

TDocumentView* MakeEntryView(ui::TComponent* owner, ui::TControl* parent, editor::IFontEngine* engine)
{
    auto* v = new TDocumentView(owner, engine);
    v->SetParent(parent);
    v->SetAlign(ui::TAlignLayout::Client);
    // LoadEntryPanes depends on this hook: its RecreateFonts call is what sends the stored fonts
    // through EntryDocFont.
    v->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& font) { EntryDocFont(font); };
    return v;
}

TEntryPanes MakeEntryPanes(ui::TComponent* owner, ui::TControl* content, editor::IFontEngine* engine, float minHeader)
{
    TEntryPanes p;
    p.panHeader = new base::TAdvPanel(owner);
    p.panHeader->SetParent(content);
    p.panHeader->SetAlign(ui::TAlignLayout::Top);
    p.panHeader->SetHeight(minHeader);
    p.panHeader->SetFill(SolidFill(0xFFDEE2E6u));
    p.panHeader->SetStroke(base::TPanelStroke{base::TPanelBrushKind::None, 0, 0});
    p.cmdSound = new base::TDexButton(owner);
    p.cmdSound->SetParent(p.panHeader);
    p.cmdSound->SetAlign(ui::TAlignLayout::Right);
    p.cmdSound->SetSize(minHeader, minHeader);
    p.cmdSound->SetText(QStringLiteral("♪"));
    // Stays disabled until the owner has loaded an entry and found a sound number for it.
    p.cmdSound->SetEnabled(false);
    p.cmdSound->SetHint(QStringLiteral("Phát âm từ (Ctrl+S)"));
    p.docHeader = MakeEntryView(owner, p.panHeader, engine);
    p.docFooter = MakeEntryView(owner, content, engine);
    // MakeEntryView aligns to Client, so the footer is moved to the bottom here and the meanings
    // view takes what is left. It starts hidden; FitEntryPanes shows it once an entry brings
    // footer text.
    p.docFooter->SetAlign(ui::TAlignLayout::Bottom);
    p.docFooter->SetVisible(false);
    p.docDic = MakeEntryView(owner, content, engine);
    // Read once and kept, so that loading an entry does not open the pack again.
    p.Template = PackTemplate(kEntryTemplateEntry);
    return p;
}

void LoadEntryPanes(TDictTable& table, const TEntryPanes& panes)
{
    const std::pair<TDocumentView*, const QString*> fields[] = {
        {panes.docDic, &kFieldMeanings}, {panes.docHeader, &kFieldHeader}, {panes.docFooter, &kFieldFooter}};
    for (const auto& [view, field] : fields) {
        // The template is applied again for each record, because the previous one may have
        // replaced the view's formats with its own. It has to come before the field, or it would
        // override formats the document carries.
        UseEntryTemplate(*view, panes.Template);
        LoadEntryField(table, *field, *view);
    }
    for (TDocumentView* v : {panes.docDic, panes.docHeader, panes.docFooter}) {
        // A loaded block's fonts come as stored: the font hook runs when they are made again.
        v->RecreateFonts();
        ConvertOldPhonetics(*v, kPronunciationFormat);
    }
}

void FitEntryPanes(const TEntryPanes& panes, float minHeader)
{
    // With minHeader 34, a document 50 high gives 54, and one 10 high gives 34.
    panes.panHeader->SetHeight(std::max<float>(float(panes.docHeader->DocumentHeight()) + 4, minHeader));
    // The text decides, not the height, so an entry without a footer leaves no empty strip at the
    // bottom after one that had it.
    const bool footer = panes.docFooter->GetTextLength() > 0;
    if (footer)
        panes.docFooter->SetHeight(float(panes.docFooter->DocumentHeight()) + 1);
    panes.docFooter->SetVisible(footer);
}

// word is an output: it receives the second label, which the caller fills with the text looked up
// before showing the page.
ui::TLayout* MakeNotFoundPage(ui::TComponent* owner, ui::TControl* parent, controls::TFxLabel*& word)
{
    auto* page = new ui::TLayout(owner);
    page->SetParent(parent);
    page->SetAlign(ui::TAlignLayout::Client);
    page->SetVisible(false);
    auto* caption = new controls::TFxLabel(owner);
    caption->SetParent(page);
    caption->SetAlign(ui::TAlignLayout::Top);
    caption->SetHeight(30);
    caption->SetMargins(ui::TBounds(10, 20, 10, 0));
    caption->SetText(QStringLiteral("Không tìm thấy từ:"));
    word = new controls::TFxLabel(owner);
    word->SetParent(page);
    word->SetAlign(ui::TAlignLayout::Top);
    word->SetHeight(30);
    word->SetMargins(ui::TBounds(10, 0, 10, 0));
    return page;
}

TTableMissingPage::TTableMissingPage(ui::TComponent* owner, ui::TControl* parent, const QString& fileName)
    : ui::TRectangle(owner), FFileName(fileName)
{
    SetParent(parent);
    SetAlign(ui::TAlignLayout::Contents);
    SetFill(QColor(0xF4, 0xF5, 0xF5));
    SetStroke(Qt::transparent);
    SetVisible(false);
    auto* caption = new controls::TFxLabel(owner);
    caption->SetParent(this);
    caption->SetAlign(ui::TAlignLayout::Top);
    caption->SetHeight(30);
    caption->SetMargins(ui::TBounds(16, 24, 16, 0));
    caption->SetFontColor(0x1C1CA0); // dark red (red in the low byte)
    caption->SetText(QStringLiteral("~BKhông mở được từ điển"));
    FMessage = new controls::TFxLabel(owner);
    FMessage->SetParent(this);
    FMessage->SetAlign(ui::TAlignLayout::Top);
    FMessage->SetHeight(90);
    FMessage->SetMargins(ui::TBounds(16, 4, 16, 0));
    FMessage->SetWordWrap(true);
    FMessage->SetText(MessageOf(fileName));
}

QString TTableMissingPage::MessageOf(const QString& fileName)
{
    return QStringLiteral("Tệp \"%1\" của từ điển này bị thiếu hoặc bị hỏng nên không mở được. "
                          "Hãy cài đặt lại chương trình để có lại tệp này.")
        .arg(fileName);
}

// Raised on each showing, since siblings such as a slide-in panel may have been brought to the
// front in the meantime.
void TTableMissingPage::SetShown(bool shown)
{
    SetVisible(shown);
    if (shown)
        BringToFront();
}

controls::TFxLabel* MakeBandTitle(ui::TComponent* owner, ui::TControl* band, const QString& text)
{
    auto* title = new controls::TFxLabel(owner);
    title->SetParent(band);
    title->SetAlign(ui::TAlignLayout::Client);
    title->SetMargins(ui::TBounds(8, 0, 0, 0));
    title->SetHitTest(false);
    title->SetWordWrap(false);
    title->SetVertTextAlign(controls::TTextAlign::Center);
    title->SetFontColor(0xFFFFFF);
    title->SetFont(base::TCanvasFont{QStringLiteral("DejaVu Sans"), 9, 0});
    title->SetText(text);
    return title;
}

base::TPanelFill SolidFill(base::TAlphaColor c)
{
    base::TPanelFill f;
    f.Color = c;
    return f;
}

// Both numbers stay 0 unless the style matches and the text parses. Picture text " 42 " gives 42,
// while "abc" or "-3" gives 0; for a sound, "1234-x" hands only "1234" to ParseSoundNumber, and a
// negative result is raised to 0.
TEntryObjectTap EntryObjectTap(const editor::TObjectInfo& info)
{
    TEntryObjectTap tap;
    const QString id = QString::fromLatin1(info.oiIDText);
    if (info.oiStyle == editor::osPicture) {
        bool ok = false;
        const int number = id.trimmed().toInt(&ok);
        tap.Picture = ok && number > 0 ? number : 0;
    } else if (info.oiStyle == editor::osSound) {
        tap.Sound = std::max<std::int64_t>(ParseSoundNumber(id.section(u'-', 0, 0)), 0);
    }
    return tap;
}

void LoadDicIcons(base::TDEXImage& image, const base::TQRTResourceFile& pack)
{
    image.DEXBitmap()->LoadFromResource(&pack, kDicIconsEntry);
    image.SetScale(2.0f);
    image.SetCount(kDicIconCount);
}

void ShowListIcons(controls::TQRTListControl& list, base::TDEXImage& icons)
{
    controls::TQRTListModel& model = list.Model();
    model.SetIcons(&icons);
    model.SetTrailIcons(&icons);
    model.AutoNumbering = false;
    // The number column stays on because OnDrawNumber paints the icons in it; automatic numbering
    // is off so that Number keeps the frame choice the owner gave the item.
    model.SetShowNumber(true);
    // Room for one icon with a margin on both sides: a width of 16 and a margin of 4 indent the
    // text by 24.
    model.SetIndent(icons.Width() + 2 * model.IconMargin);
    // The image is the owner's and outlives the list's drawing; the weak reference of the
    // model forgets it when it goes.
    base::TDEXImage* image = &icons;
    controls::TQRTListModel* m = &model;
    model.OnDrawNumber = [m, image](ui::TObject*, base::TDibCanvas& canvas, controls::TQRTListItem& item,
                                    bool& handled) {
        // Set before the early return, so an item without an icon shows a blank column instead of
        // its number.
        handled = true;
        if (item.Number <= 0 || m->Icons() != image)
            return;
        const float x = float(item.x + m->IconMargin);
        // Centres the icon in the row: at y 40, a 22-high row and a 16-high icon give 43.
        const float y = float(item.y) + (float(item.Height) - float(image->Height())) / 2;
        image->Draw(canvas.Canvas(), x + float(canvas.OriginX()), y + float(canvas.OriginY()), item.Number - 1, 1,
                    canvas.ScaleFactor());
    };
}

// An unreadable pack gives an empty array, which callers take as "no template".
QByteArray PackTemplate(int entry)
{
    const base::TQRTResourceFile pack(base::InterfacePackPath());
    return pack.IsValid() ? pack.GetResourceData(entry) : QByteArray();
}

base::TDexButton* MakeRowButton(ui::TComponent* owner, ui::TControl* row, ui::TAlignLayout align, const QString& caption,
                               int entry)
{
    auto* b = new base::TDexButton(owner);
    b->SetParent(row);
    b->SetAlign(align);
    // The width comes from the row's present height, so the row must have its height before the
    // button is made.
    b->SetWidth(row->Height());
    b->SetMargins(ui::TBounds(2, 2, 2, 2));
    b->SetText(caption);
    const base::TQRTResourceFile pack(base::InterfacePackPath());
    if (pack.IsValid())
        GiveButtonGlyph(b, pack, entry);
    return b;
}

base::TDexButton* MakeSearchIcon(ui::TComponent* owner, ui::TControl* row)
{
    base::TDexButton* icon = MakeRowButton(owner, row, ui::TAlignLayout::Left, QString(), kEntrySearchIcon);
    icon->SetHitTest(false);
    return icon;
}

void GiveButtonGlyph(base::TDexButton* button, const base::TQRTResourceFile& pack, int entry, bool keepCaption)
{
    base::TDEXBitmap glyph;
    glyph.LoadFromResource(&pack, entry);
    // Leaving here keeps the caption, so a button without a picture can still be told by its text.
    if (glyph.Empty())
        return;
    glyph.SetScale(2);
    button->SetGlyph(&glyph);
    button->SetGlyphScale(2);
    if (keepCaption)
        button->SetGlyphLayout(base::TPicButtonLayout::blLeft);
    else
        button->SetText(QString());
}

} // namespace lumora::dictionaries
