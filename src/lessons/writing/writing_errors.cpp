/*
 * Shows a table of common writing errors as a contents list, a document with its key words, and a
 * searchable word index. The constructor builds the controls, loads pictures and the document
 * template, fills both lists from the table, and then chooses the row remembered from the last
 * visit. A choice in either list ends in ShowRow, which loads the record's document, key words and
 * title and notes the row in FRowShown. Row and record numbers differ by one throughout: list row
 * r is record r + 1. The resize handlers decide whether the two side panels stand beside the
 * content or slide and pop up over it.
 */
#include "lessons/writing/writing_errors.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/module_config.h"
#include "lessons/common/page_controls.h"
#include "lessons/common/sliding_list.h"
#include "lessons/common/word_clicks.h"
#include "lessons/writing/writing_tables.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/list_model.h"
#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/editor_info.h"
#include "platform/os/os.h"
#include "platform/ui/layout.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

constexpr base::TAlphaColor kWhite = 0xFFFFFFFFu;
constexpr base::TAlphaColor kSearchFill = 0xFFF3F6F9u;
const QColor kLineColour(0xC8, 0xD2, 0xDC);
constexpr float kBackgroundOpacity = 0.1f;
constexpr float kPictureScale = 2;
constexpr int kEntryIndentStep = 24;
constexpr int kEntryIndentBase = 4;
constexpr float kButtonSize = 32;
constexpr float kSearchHeader = 36;
constexpr float kEdge = 10;
constexpr float kSearchBottom = 20;
constexpr float kContentGap = 30;

void paintRightLine(QPainter& canvas, const QRectF& r)
{
    // The line lies inside the rectangle: for a width of 150 it fills x 149 to 150.
    canvas.fillRect(QRectF(r.right() - 1, r.top(), 1, r.height()), kLineColour);
}

// Makes a button without outline or fill, so that its picture stands alone; the picture itself
// comes later, from loadImages.
base::TDexButton* newGlyphButton(ui::TComponent* owner, ui::TControl* parent, const QString& hint,
                                 std::function<void()> click)
{
    auto* button = new base::TDexButton(owner);
    button->SetParent(parent);
    button->SetSize(kButtonSize, kButtonSize);
    button->SetOutline(false);
    button->SetFill(false);
    button->SetHint(hint);
    button->OnClick = [click = std::move(click)](ui::TObject*) { click(); };
    return button;
}

// Sets what the page's lists have in common. Callers override parts of it afterwards: the key
// words drop the Client alignment, and the contents list turns numbers back on.
controls::TQRTListControl* newList(ui::TComponent* owner, ui::TControl* parent, float size)
{
    auto* list = new controls::TQRTListControl(owner);
    list->SetParent(parent);
    list->SetAlign(TAlignLayout::Client);
    list->Model().SetShowNumber(false);
    list->Model().AutoNumbering = false;
    list->Model().SetFont(PageFont(size));
    list->Model().SetIndent(8);
    return list;
}

} // namespace

// Reads the index line by line and keeps the lines that lead to an entry. With entryRows {false,
// true, true}, the text "affect:3", "note", "advice:1" gives the single row {affect, 3}: "note"
// has no colon, and record 1 is a heading.
std::vector<TErrorSearchRow> ErrorSearchRows(const QString& index, const std::vector<bool>& entryRows)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]"));
    // Splitting at CR and LF separately leaves an empty piece inside every CR LF pair; it has no
    // colon and drops out below.
    std::vector<TErrorSearchRow> rows;
    // The index's lines end in CR LF; a lone CR ends a line as well, so no word holds one.
    for (const QString& raw : index.split(lineBreaks)) {
        const QString line = raw.trimmed();
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        bool ok = false;
        // Everything after the first colon must be the number, so "a:b:5" is left out because
        // "b:5" does not convert.
        const int record = line.mid(colon + 1).trimmed().toInt(&ok);
        // The index is data like any other: a number that names the index's own record, a
        // heading or nothing of the table would select a row that is no entry.
        if (!ok || record < 1 || record > int(entryRows.size()) || !entryRows[std::size_t(record - 1)])
            continue;
        rows.push_back({line.left(colon).trimmed(), record});
    }
    return rows;
}

// Splits at commas and trims the pieces, so spaces inside a key word survive. "lend,look for, ,
// loan" gives "lend", "look for" and "loan"; the blank piece is dropped.
QStringList ErrorKeyWords(const QString& words)
{
    QString text = words;
    text.replace(QLatin1String(", "), QLatin1String(","));
    QStringList out;
    for (const QString& word : text.split(u','))
        if (!word.trimmed().isEmpty())
            out.push_back(word.trimmed());
    return out;
}

TWritingErrorFrm::TWritingErrorFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetClipChildren(true);
    services::TLMDataObj* dm = services::LMDataObj();
    FTable = std::make_unique<database::TODFObj>();
    FTable->SetOpenMode(database::TODFOpenMode::omRead);
    FTable->SetAlias(dm ? dm->AppAlias : nullptr);
    FTable->SetFilename(QString::fromLatin1(kErrorsTable));
    // A plain pointer for the handlers and for users of the page; FTable keeps the ownership.
    odfErrors = FTable.get();

    // The main panel: white, the background picture faint at its right edge.
    panMain = MakePanel(this, this, TAlignLayout::None, kWhite);
    panMain->SetClipChildren(true);
    panMain->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF& r) {
        canvas.fillRect(r, QColor::fromRgba(kWhite));
        // The picture is null when the resource file could not be opened, and an empty one would
        // make the division by its height below fail; the panel then stays plain white.
        if (!FBackground || FBackground->IsEmpty())
            return;
        const float h = float(r.height());
        // Scaled to the panel's height with its proportions kept. A picture of 400 x 200 in a
        // panel 600 high becomes 1200 wide and is placed against the right edge, so in a narrow
        // panel its left part falls outside.
        const float w = float(FBackground->Width()) * h / float(FBackground->Height());
        FBackground->DrawLargeImage(canvas, QRectF(0, 0, FBackground->Width(), FBackground->Height()),
                                    QRectF(r.right() - w, r.top(), w, h), kBackgroundOpacity);
    };
    // panMainResize uses panSearch, cmdShowSearch and layoutContent, so panMain must not be
    // resized before these are made further down.
    panMain->OnResize = [this](ui::TObject*) { panMainResize(); };

    layoutTop = MakeLayout(this, panMain, TAlignLayout::Top);
    layoutTop->SetHeight(kTopHeight);
    layoutTop->SetMargins(ui::TBounds(kEdge, 0, kEdge, 0));
    layoutTop->OnPaint = [](ui::TObject*, QPainter& canvas, const QRectF& r) {
        canvas.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), kLineColour);
    };
    cmdShowList = newGlyphButton(this, layoutTop, QStringLiteral("Danh sách lỗi"), [this] { cmdShowListClick(); });
    cmdShowList->SetAlign(TAlignLayout::Left);
    cmdShowList->SetMargins(ui::TBounds(0, 9, 8, 9));
    cmdShowSearch = newGlyphButton(this, layoutTop, QStringLiteral("Tìm theo từ khóa"), [this] { cmdShowSearchClick(); });
    cmdShowSearch->SetAlign(TAlignLayout::Right);
    cmdShowSearch->SetMargins(ui::TBounds(8, 9, 0, 9));
    lbTitle = MakeLabel(this, layoutTop, PageFont(18, false, QStringLiteral("MyriadProCond")), 0x5A3A1F, false);
    lbTitle->SetAlign(TAlignLayout::Client);
    lbTitle->SetVertTextAlign(controls::TTextAlign::Center);

    // The content: the key words at the left of the document.
    layoutContent = MakeLayout(this, panMain, TAlignLayout::None);
    layoutWords = MakeLayout(this, layoutContent, TAlignLayout::Left);
    layoutWords->SetWidth(kWordsWidth);
    layoutWords->OnPaint = [](ui::TObject*, QPainter& canvas, const QRectF& r) { paintRightLine(canvas, r); };
    // Hooked after the width is set, because placeWords needs listWords, which does not exist
    // until the next statement.
    layoutWords->OnResize = [this](ui::TObject*) { placeWords(); };
    listWords = newList(this, layoutWords, 14);
    // placeWords sets the bounds by hand, which the Client alignment from newList would work
    // against.
    listWords->SetAlign(TAlignLayout::None);
    listWords->SetHideScrollbars(true);
    listWords->Model().SetShowLines(false);
    listWords->Model().SetMinimumHeight(28);
    listWords->Model().SetTextAlignment(controls::TTextAlign::Trailing);
    listWords->Model().TextColor = 0x7F4F1F;

    docContent = MakeLessonDocView(this, layoutContent);
    docContent->SetMargins(ui::TBounds(16, 8, 0, 8));
    docContent->OnTextClick = [this](ui::TObject*) { DocTextClick(); };
    docContent->OnLongPressed = [this](ui::TObject*) { DocLongPressed(); };
    docContent->OnMouseDown = [this](ui::TObject*, ui::TMouseButton b, ui::TShiftState s, float x, float y) {
        DocMouseDown(b, s, x, y);
    };
    SpeakAt = [this](QPointF point) { SpeakWordAt(*docContent, point); };

    // The search panel over the word index.
    panSearch = MakePanel(this, panMain, TAlignLayout::None, kSearchFill);
    panSearch->SetRadius(10, 10);
    base::TPanelStroke rim;
    rim.Color = 0xFFC8D2DCu;
    panSearch->SetStroke(rim);
    panSearch->SetWidth(kSearchWidth);
    // The top set here, 60, is kept for good: panMainResize reads it back and changes the other
    // sides.
    panSearch->SetPosition(0, kTopHeight + kEdge);
    panSearch->SetClipChildren(true);
    auto* searchHeader = MakeLabel(this, panSearch, PageFont(16, true), 0x5A3A1F, false, QStringLiteral("Search"));
    searchHeader->SetAlign(TAlignLayout::Top);
    searchHeader->SetHeight(kSearchHeader);
    searchHeader->SetTextAlign(controls::TTextAlign::Center);
    searchHeader->SetVertTextAlign(controls::TTextAlign::Center);
    listSearch = newList(this, panSearch, 14);
    listSearch->SetMargins(ui::TBounds(8, 0, 8, 8));
    listSearch->Model().SetMinimumHeight(32);
    // Where the scroll bar stands beside the list for good, the rows take only their text's
    // height; where it shows only while scrolling, they keep room for a finger.
    if (!os::ScrollBarsAutoShowing())
        listSearch->Model().SetMinimumHeight(0);
    listSearch->SetOnChanged([this](ui::TObject*) { listSearchChange(); });

    // The contents list.
    panList = MakePanel(this, this, TAlignLayout::None, kWhite);
    panList->SetWidth(kListWidth);
    panList->SetVisible(false);
    panList->OnPaint = [](ui::TObject*, QPainter& canvas, const QRectF& r) {
        canvas.fillRect(r, QColor::fromRgba(kWhite));
        paintRightLine(canvas, r);
    };
    listContent = newList(this, panList, 15);
    listContent->SetMargins(ui::TBounds(0, 8, 1, 8));
    listContent->Model().UseFormatText = true;
    listContent->Model().SetShowNumber(true);
    listContent->Model().SetMinimumHeight(36);
    // The headings' marked text stands light on their dark rows.
    listContent->Model().SpecialMColor = 0xFFFFFF;
    listContent->SetOnChanged([this](ui::TObject*) { listContentChange(); });
    dexIcons = new base::TDEXImage(this);

    FList = new TSlidingList(this, panList);
    FList->SetMainPanel(panMain);
    FList->SetShowButton(cmdShowList);

    BeginUpdate();
    loadImages();
    EndUpdate();
    // Filled before the first FrameResize and before a row is chosen, since the choice below looks
    // at the finished rows.
    fillLists();

    OnResize = [this](ui::TObject*) { FrameResize(); };
    // Called by hand because the handler has just been assigned and resizes before this point did
    // not reach it.
    FrameResize();

    // Chosen once the list has its height, so it scrolls only as far as the row needs and
    // the group heading above a first entry stays in sight.
    std::vector<bool> entries;
    for (int i = 0; i < listContent->Count(); ++i)
        entries.push_back(listContent->GetListItem(i)->Enabled);
    // A negative result means that the list has no entry to choose, for example when the table did
    // not open; the page then stays empty.
    const int row = FirstEnabledRowFrom(entries, std::max(1, ReadModuleInt(QLatin1String(kKeyCommonErrors), 1)));
    if (row >= 0)
        listContent->SetItemIndex(row);
}

TWritingErrorFrm::~TWritingErrorFrm()
{
    // While no entry has been shown FRowShown is -1, and the stored row is left as it was.
    if (FRowShown >= 0)
        WriteModuleInt(QLatin1String(kKeyCommonErrors), FRowShown);
}

void TWritingErrorFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    // Without the resource file the page still works from its texts; FBackground stays null, which
    // the painting of panMain allows for.
    if (!pack)
        return;
    FBackground = pack->GetDibObject(kEntryErrorsBackground);
    const std::pair<base::TDexButton*, int> buttons[] = {{cmdShowList, kEntryErrorsShowList},
                                                         {cmdShowSearch, kEntryErrorsShowSearch}};
    for (const auto& [button, entry] : buttons) {
        button->Glyph()->LoadFromResource(pack.get(), entry);
        button->SetGlyphCount(4);
        button->SetGlyphScale(kPictureScale);
    }
    dexIcons->DEXBitmap()->LoadFromResource(pack.get(), kEntryErrorsIcons);
    dexIcons->SetScale(kPictureScale);
    listContent->Model().SetIcons(dexIcons);
    docContent->LoadTemplateFromResource(*pack, kEntryErrorsTemplate);
}

void TWritingErrorFrm::fillLists()
{
    odfErrors->SetActive(true);
    // Activation can fail, so both the state and the file are checked; the lists then stay empty
    // and ShowRow does nothing.
    if (!odfErrors->Active() || !odfErrors->ODF())
        return;
    database::TODFFile& t = *odfErrors->ODF();
    const std::uint32_t count = t.Reccount();
    controls::TQRTListModel& model = listContent->Model();
    // Updates are held back while the rows are added and must be switched on again below, as for
    // the other two lists.
    model.SetEnableUpdated(false);
    std::vector<bool> entries;
    // The last record holds the word index and is no row.
    for (std::uint32_t r = 1; r + 1 <= count; ++r) {
        t.Go(r);
        const int level = t.fb(kWritingLevelField);
        const QString title = t.StringValue(kWritingTitleField);
        controls::TQRTListItem* item = nullptr;
        if (level == 0) {
            // The ~M and ~m marks make the title special text, drawn in the model's SpecialMColor;
            // this relies on UseFormatText being on.
            item = listContent->AddItem(QStringLiteral("~M") + title + QStringLiteral("~m"), false);
            // Enabled is what tells a heading from an entry later, both in ShowRow and in the
            // constructor's search for a first row.
            item->Enabled = false;
            item->Number = 0;
            item->Color = base::TColor(kHeadingColour);
        } else {
            item = listContent->AddItem(title, false);
            item->Number = kEntryIcon;
        }
        // Level 0 is indented by 4, level 1 by 28 and level 2 by 52.
        item->Indent = level * kEntryIndentStep + kEntryIndentBase;
        // One flag per row in record order, so that the flag of record n stands at n - 1, as
        // ErrorSearchRows expects.
        entries.push_back(level != 0);
    }
    model.SetEnableUpdated(true);

    listSearch->Model().SetEnableUpdated(false);
    // The record numbered count is the last one, which holds the index; an empty table has none to
    // read.
    if (count > 0)
        for (const TErrorSearchRow& row :
             ErrorSearchRows(database::ReadMemoAnsiString(odfErrors, count, kWritingWordsField), entries))
            listSearch->AddItemData(row.Word, row.Record);
    listSearch->Model().SetEnableUpdated(true);
}

void TWritingErrorFrm::FrameResize()
{
    panList->SetHeight(Height());
    // The list is pinned above a width of 320 + 650 = 970; at exactly 970 it still slides.
    FList->Arrange(Width() > panList->Width() + kPinnedContent);
}

// Places the search panel at the right first and judges by the room left beside it. At a width of
// 700 the panel starts at 470 and the content gets 440, so both stand side by side. At 600 only
// 340 would remain, under the minimum of 350, so the panel hides and the content gets 570. The
// change comes at 610.
void TWritingErrorFrm::panMainResize()
{
    const float W = panMain->Width();
    const float H = panMain->Height();
    const float top = float(panSearch->Position().y());
    panSearch->SetBounds(W - panSearch->Width() - kEdge, top, panSearch->Width(), std::max(0.0f, H - kSearchBottom - top));
    float w = float(panSearch->Position().x()) - kContentGap;
    if (w < kMinContentWidth) {
        // This runs on every resize of a narrow page, so a pop-up that is open at that moment is
        // closed as well.
        panSearch->SetVisible(false);
        cmdShowSearch->SetVisible(true);
        w = W - kContentGap;
    } else {
        panSearch->SetVisible(true);
        cmdShowSearch->SetVisible(false);
    }
    layoutContent->SetBounds(kEdge, kTopHeight, std::max(0.0f, w), std::max(0.0f, H - kTopHeight));
    Repaint();
}

bool TWritingErrorFrm::SearchIsPopUp() const
{
    // The button's visibility is the only record of the mode. panMainResize sets it opposite to
    // the panel's, and changing it elsewhere would change how listSearchChange behaves.
    return cmdShowSearch->Visible();
}

void TWritingErrorFrm::cmdShowListClick()
{
    FList->Toggle();
}

void TWritingErrorFrm::cmdShowSearchClick()
{
    panSearch->SetVisible(!panSearch->Visible());
    // The pop-up overlaps the content, so it has to be raised above it when shown.
    if (panSearch->Visible())
        panSearch->BringToFront();
}

void TWritingErrorFrm::listContentChange()
{
    ShowRow(listContent->ItemIndex());
}

void TWritingErrorFrm::listSearchChange()
{
    const int i = listSearch->ItemIndex();
    // Also ends the call that clearing the choice at the end of this method may cause, as the
    // index is then -1.
    if (i < 0 || i >= listSearch->Count())
        return;
    // Data holds the record number counted from 1, so record 12 selects list row 11.
    const int row = listSearch->GetListItem(i)->Data - 1;
    listContent->SetItemIndex(row);
    // The same entry chosen again raises no change of the list.
    if (FRowShown != row)
        ShowRow(row);
    if (SearchIsPopUp()) {
        panSearch->SetVisible(false);
        // Nothing stays chosen in the hidden pop-up, so the same word can be chosen again.
        listSearch->SetItemIndex(-1);
    }
}

void TWritingErrorFrm::ShowRow(int row)
{
    const controls::TQRTListItem* item = listContent->GetListItem(row);
    // A row outside the list has no item. For that, for a heading or for a closed table, the entry
    // on screen and FRowShown stay unchanged.
    if (!item || !item->Enabled || !odfErrors->Active())
        return;
    const std::uint32_t record = std::uint32_t(row) + 1;
    editor::LoadDocumentFromMemo(odfErrors, record, docContent, kWritingContentField);
    listWords->Model().SetEnableUpdated(false);
    listWords->Clear();
    for (const QString& word : ErrorKeyWords(database::ReadMemoAnsiString(odfErrors, record, kWritingWordsField)))
        listWords->AddItem(word, false);
    listWords->Model().SetEnableUpdated(true);
    // Placed after the rows are in and updates are on again, because the list's height is taken
    // from its rows.
    placeWords();
    // The memo readers above are given their record by number; the title is read from the table's
    // current record, so the table is moved there explicitly.
    odfErrors->ODF()->Go(record);
    lbTitle->SetText(odfErrors->ODF()->StringValue(kWritingTitleField));
    FRowShown = row;
    // A list that slides over the page goes away once an entry is shown; a pinned one stays.
    if (!FList->Pinned() && FList->OnScreen())
        FList->SlideAway();
}

void TWritingErrorFrm::placeWords()
{
    // The key words stand centred beside the document, the list as high as its rows.
    const float h = std::min(layoutWords->Height(), float(listWords->Model().MaxHeight()) + 8);
    listWords->SetBounds(0, (layoutWords->Height() - h) / 2, layoutWords->Width() - 8, h);
}

// ---------------------------------------------------------------- words

void TWritingErrorFrm::DocTextClick()
{
    LookUpWord(LookUpText(*docContent));
}

void TWritingErrorFrm::DocMouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    // SpeakAt is a replaceable member and may be empty; calling an empty std::function throws.
    if (IsSpeakPress(button, shift) && SpeakAt)
            SpeakAt(QPointF(x, y));
}

void TWritingErrorFrm::DocLongPressed()
{
    // The long-press event carries no position, so the point is taken from the document view's
    // last press.
    if (SpeakAt)
        SpeakAt(docContent->LastPressedPos());
}

} // namespace lumora::lessons
