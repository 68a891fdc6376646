/*
 * Builds the title band and page that the reference views share, and gives them helpers for heads,
 * lists, table access and look-ups. The constructor only names the table file; a subclass calls
 * OpenTable, reads, and calls CloseTable when that succeeded. Tapped words leave through LookUp to
 * the main form.
 */
#include "dictionaries/reference_views/reference_frame.h"

#include "services/shell_routines.h"

#include <QDir>

namespace lumora::dictionaries {

TReferenceFrm::TReferenceFrm(ui::TComponent* owner, const QString& title, const QString& tableName,
                             const QString& folder)
    : ui::TFrame(owner), FTable(std::make_unique<database::TODFObj>())
{
    SetSize(640, 480);
    SetClipChildren(true);
    // Shown as a pop-up over other screens, the frame paints its own page under its parts.
    auto* page = new ui::TRectangle(this);
    page->SetParent(this);
    page->SetAlign(ui::TAlignLayout::Contents);
    page->SetFill(QColor(Qt::white));
    page->SetStroke(QColor::fromRgba(0xFF9E9E9E));
    FTitleBand = new ui::TRectangle(this);
    FTitleBand->SetParent(this);
    FTitleBand->SetAlign(ui::TAlignLayout::Top);
    FTitleBand->SetHeight(kTitleHeight);
    FTitleBand->SetFill(QColor(0x1F, 0x4E, 0x79));
    FTitleBand->SetStroke(Qt::transparent);
    FTitle = new controls::TFxLabel(this);
    FTitle->SetParent(FTitleBand);
    FTitle->SetAlign(ui::TAlignLayout::Client);
    FTitle->SetMargins(ui::TBounds(12, 0, 12, 0));
    // The font is a copy; the new size reaches the label only through SetFont.
    base::TCanvasFont font = FTitle->Font();
    font.Size = 16;
    FTitle->SetFont(font);
    FTitle->SetFontColor(0xFFFFFF);
    FTitle->SetText(title);

    FTable->SetFilename(QDir(folder).filePath(tableName));
    FTable->SetOpenMode(database::TODFOpenMode::omRead);
}

ui::TLayout* TReferenceFrm::AddHeadBand()
{
    auto* band = new ui::TLayout(this);
    band->SetParent(this);
    band->SetAlign(ui::TAlignLayout::Top);
    band->SetHeight(kHeadHeight);
    return band;
}

controls::TQRTListControl* TReferenceFrm::AddList(ui::TAlignLayout align)
{
    // The frame is passed as the owner, so the pointer returned is for set-up and use, not for
    // deletion.
    auto* list = new controls::TQRTListControl(this);
    list->SetParent(this);
    list->SetAlign(align);
    list->Model().SetShowNumber(false);
    list->Model().SetMinimumHeight(30);
    return list;
}

controls::TFxLabel* TReferenceFrm::AddHead(ui::TControl* band, const QString& text)
{
    auto* head = new controls::TFxLabel(this);
    head->SetParent(band);
    head->SetHeight(kHeadHeight);
    head->SetFontColor(0x793E1F);
    head->SetText(text);
    return head;
}

bool TReferenceFrm::OpenTable()
{
    // The state is asked after the attempt, because a file that cannot be opened shows only as a
    // table that stayed inactive.
    FTable->SetActive(true);
    return FTable->Active();
}

void TReferenceFrm::LookUp(const QString& word)
{
    if (word.isEmpty())
        return;
    // Without a main form the word is dropped silently.
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->SearchEDic(word, 0, false, false, true);
}

} // namespace lumora::dictionaries
