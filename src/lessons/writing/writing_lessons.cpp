/*
 * Lists the lessons of a table and shows the chosen one as a document on a sheet of paper.
 * fillList reads the whole table once into FLines and the list control, so row r stands for record
 * r + 1 in both. A choice in the list reaches ShowLesson through listContentChange; it opens the
 * table again for that one document, then sets the title and lays out the sheet. FCurrentRow holds
 * the lesson last loaded and is what the destructor stores. The constructor needs its order:
 * controls, pictures, rows, first choice, then the first layout.
 */
#include "lessons/writing/writing_lessons.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/module_config.h"
#include "lessons/common/page_controls.h"
#include "lessons/common/sliding_list.h"
#include "lessons/writing/writing_pictures.h"
#include "lessons/writing/writing_tables.h"

#include "services/common_routines.h"
#include "services/data_module.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "platform/os/os.h"
#include "platform/ui/layout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

constexpr QRgb kPageFill = 0xFFDCE3EAu;
constexpr base::TColor kTitleColour = 0x5E3A1F;
constexpr base::TColor kRuleColour = 0xC9B79C;
constexpr float kBackgroundOpacity = 0.2f;
constexpr float kPaperLeft = 50;
constexpr float kPaperTop = 20;
constexpr float kTitleTop = 24;
constexpr float kTitleGap = 10;
constexpr float kListButtonSize = 36;
constexpr int kRowIndentStep = 20;
constexpr int kRowIndent = 30;
constexpr int kMinRowHeight = 28;
// The paper's corners when the picture brings no insets: 24 units at 2 pixels a unit.
constexpr int kPaperInsetPixels = 48;

} // namespace

QString TWritingContentFrm::RowText(int level, const QString& title)
{
    if (level == 0)
        return QStringLiteral("~M") + title + QStringLiteral("~m");
    if (level == 1)
        return QStringLiteral("~B") + title + QStringLiteral("~b");
    return title;
}

QString TWritingContentFrm::LessonTitle(const std::vector<TWritingLine>& lines, int row)
{
    if (row < 0 || std::size_t(row) >= lines.size())
        return {};
    // With the lines A (level 0), B (1), C (2), D (2) and E (3), row 4 starts as plain E. D is put
    // before it in bold and lowers the level to 2, C is skipped as no lower than that, and B is
    // added with the ~M marks. The level is then 1, so the walk ends before A and the result reads
    // B — D — E.
    int level = lines[std::size_t(row)].Level;
    QString title = level < 3 ? QStringLiteral("~B") + lines[std::size_t(row)].Title + QStringLiteral("~b")
                              : lines[std::size_t(row)].Title;
    // The headings above, nearest first: each one of a lower level than the last taken. A part
    // heading ends the walk without a name: the chapter is what the learner needs to see.
    for (int r = row - 1; r >= 0 && level > 1; --r) {
        const TWritingLine& above = lines[std::size_t(r)];
        if (above.Level >= level)
            continue;
        if (above.Level == 1)
            title = QStringLiteral("~M") + above.Title + QStringLiteral("~m — ") + title;
        else if (above.Level == 2)
            title = QStringLiteral("~B") + above.Title + QStringLiteral("~b — ") + title;
        level = above.Level;
    }
    return title;
}

TWritingContentFrm::TWritingContentFrm(ui::TComponent* owner)
    : ui::TFrame(owner), odfWriting(std::make_unique<database::TODFObj>())
{
    SetClipChildren(true);
    services::TLMDataObj* dm = services::LMDataObj();
    // The table is only read, and it is open only while fillList or ShowLesson works with it.
    odfWriting->SetOpenMode(database::TODFOpenMode::omRead);
    odfWriting->SetAlias(dm ? dm->AppAlias : nullptr);
    odfWriting->SetFilename(QString::fromLatin1(kWritingTable));

    panMain = new ui::TLayout(this);
    panMain->SetParent(this);
    panMain->SetHitTest(true);
    // The handler lays out the paper, the title, the rule, the document and the decoration, so all
    // of them must exist before panMain is resized.
    panMain->OnResize = [this](ui::TObject*) { panMainResize(); };
    panMain->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        const QRectF r = panMain->LocalRect();
        canvas.fillRect(r, QColor::fromRgba(kPageFill));
        PaintWritingTile(canvas, r, FTile);
        if (!FBackground.isNull() && FBackground.height() > 0) {
            // At the right edge, as high as the panel.
            const float h = float(r.height());
            // The width keeps the picture's proportions: one of 400 x 800 pixels in a panel 600
            // high is drawn 300 wide. The height check above keeps this division from a zero.
            const float w = h * float(FBackground.width()) / float(FBackground.height());
            // The lower opacity belongs to this picture alone; without save and restore it would
            // stay on the canvas for whatever is painted next.
            canvas.save();
            canvas.setOpacity(kBackgroundOpacity * panMain->AbsoluteOpacity());
            canvas.drawImage(QRectF(r.right() - w, 0, w, h), FBackground);
            canvas.restore();
        }
    };

    picDeco = new base::TDexPicture(this);
    picDeco->SetParent(panMain);
    picDeco->SetHitTest(false);

    layoutPaper = new ui::TLayout(this);
    layoutPaper->SetParent(panMain);
    layoutPaper->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        const QRectF r = layoutPaper->LocalRect();
        // FPaper stays null when there is no pack, and the sheet is then a plain light fill.
        if (FPaper && !FPaper->IsEmpty())
            FPaper->Draw9Patches(canvas, r, kWritingPictureScale, layoutPaper->AbsoluteOpacity());
        else
            canvas.fillRect(r, QColor(0xFF, 0xFD, 0xF7));
    };

    lbTitle = new controls::TFxLabel(this);
    lbTitle->SetParent(layoutPaper);
    base::TCanvasFont titleFont;
    titleFont.Family = QStringLiteral("MyriadProCond");
    titleFont.Size = 18;
    lbTitle->SetFont(titleFont);
    lbTitle->SetFontColor(kTitleColour);
    lbTitle->SetWordWrap(true);
    lbTitle->SetHitTest(false);

    base::TAdvPanel* rule = MakePanel(this, layoutPaper, TAlignLayout::None, base::ColorToAlpha(kRuleColour));
    rule->SetHitTest(false);
    lineTitle = rule;

    docContent = new editor::TDocumentView(this);
    docContent->SetParent(layoutPaper);
    docContent->SetEnableSelecting(false);
    docContent->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
        services::SubstituteDocFont(f.ftFaceName, f.ftHeight, f.ftEmSize);
    };
    docContent->OnRecolor = [this](ui::TObject*) { ScaleViewFormats(*docContent); };

    cmdShowList = new base::TDexButton(this);
    cmdShowList->SetParent(panMain);
    cmdShowList->SetBounds(8, kPaperTop, kListButtonSize, kListButtonSize);
    cmdShowList->SetOutline(false);
    cmdShowList->SetFill(false);
    cmdShowList->SetCursor(ui::TCursor::HandPoint);
    cmdShowList->SetHint(QStringLiteral("Danh sách bài"));
    cmdShowList->OnClick = [this](ui::TObject*) { cmdShowListClick(); };

    base::TAdvPanel* list = MakePanel(this, this, TAlignLayout::None, 0xFFFFFFFFu);
    list->SetWidth(kListWidth);
    panList = list;
    listContent = new controls::TQRTListControl(this);
    listContent->SetParent(panList);
    listContent->SetAlign(TAlignLayout::Client);
    listContent->SetMargins(ui::TBounds(0, 8, 0, 8));
    controls::TQRTListModel& model = listContent->Model();
    model.AutoNumbering = false;
    // RowText puts ~M and ~B marks into the row texts, so the rows must be read as formatted text.
    model.UseFormatText = true;
    model.SetShowNumber(true);
    // Rows stay tall enough to touch where no scroll bar shows.
    if (!os::ScrollBarsAutoShowing())
        model.SetMinimumHeight(kMinRowHeight);
    base::TCanvasFont listFont;
    listFont.Size = 14;
    model.SetFont(listFont);
    // Set before the first row is chosen below: the constructor does not call ShowLesson itself
    // and relies on this handler to open the lesson.
    listContent->SetOnChanged([this](ui::TObject*) { listContentChange(); });

    FList = new TSlidingList(this, panList);
    FList->SetMainPanel(panMain);
    FList->SetShowButton(cmdShowList);

    dexIcons = new base::TDEXImage(this);
    dexDeco = new base::TDEXImage(this);
    picDeco->SetPicture(dexDeco);

    // Pictures come first, as loadImages fills the image objects made just above and gives the
    // list its icons. The rows must be there before the stored one can be looked up.
    loadImages();
    fillList();
    std::vector<bool> enabled;
    for (const TWritingLine& l : FLines)
        enabled.push_back(l.HasContent);
    // The stored value is the row + 1; anything below 1 counts as the first row.
    const int stored = ReadModuleInt(QString::fromLatin1(kKeyWriting), 1);
    // A stored 5 starts the search at row 4, and a stored 0 or -3 at row 0. A negative result
    // means that no row can be chosen, and the page then opens without a lesson.
    const int row = FirstEnabledRowFrom(enabled, std::max(stored, 1) - 1);
    if (row >= 0)
        listContent->SetItemIndex(row);

    // Hooked up last, when panList and FList exist; the direct call below makes the first
    // arrangement.
    OnResize = [this](ui::TObject*) { FrameResize(); };
    FrameResize();
}

TWritingContentFrm::~TWritingContentFrm()
{
    // The list outlives this body and the frame's own members, so a change reported while it is
    // torn down must not reach listContentChange.
    listContent->SetOnChanged(nullptr);
    // Nothing chosen (no table, or no lesson in it) keeps what was stored.
    if (FCurrentRow >= 0)
        WriteModuleInt(QString::fromLatin1(kKeyWriting), FCurrentRow + 1);
}

void TWritingContentFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    // Everything below is decoration: without the pack the list and the lessons still work, with
    // plain fills and no icons.
    if (!pack)
        return;
    FTile = pack->GetBitmap(kEntryWritingTile);
    FBackground = pack->GetBitmap(kEntryWritingBackground);
    FPaper = pack->GetDibObject(kEntryWritingPaper);
    if (FPaper)
        FPaper->DefaultCapInsets(kPaperInsetPixels);
    dexIcons->DEXBitmap()->LoadFromResource(pack.get(), kEntryWritingIcons);
    dexIcons->SetScale(kWritingPictureScale);
    listContent->Model().SetIcons(dexIcons);
    dexDeco->DEXBitmap()->LoadFromResource(pack.get(), kEntryWritingDeco);
    dexDeco->SetScale(kWritingPictureScale);
    // panMainResize places picDeco by its size, so the size has to be set before the first layout.
    picDeco->SetSize(dexDeco->FrameWidth(), float(dexDeco->Height()));
    cmdShowList->Glyph()->LoadFromResource(pack.get(), kEntryWritingShowList);
    cmdShowList->SetGlyphCount(4);
    cmdShowList->SetGlyphScale(kWritingPictureScale);
}

void TWritingContentFrm::fillList()
{
    listContent->Clear();
    FLines.clear();
    // Activation can fail without an exception, so Active is asked afterwards. The list and FLines
    // were cleared before this, so a failure leaves both empty and in step.
    odfWriting->SetActive(true);
    if (!odfWriting->Active())
        return;
    database::TODFFile& t = *odfWriting->ODF();
    controls::TQRTListModel& model = listContent->Model();
    // Updates stay off while the rows are added and must be switched on again below; there is no
    // way out of the loop in between.
    model.SetEnableUpdated(false);
    // Records count from 1 and rows from 0. Every record gets a row, even one that cannot be
    // chosen, because ShowLesson finds the record by the row number alone.
    for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
        t.Go(r);
        TWritingLine line{t.fb(kWritingLevelField), t.fu(kWritingTitleField), t.fm(kWritingContentField).holdsMemo()};
        controls::TQRTListItem* item = listContent->AddItem(RowText(line.Level, line.Title), false);
        // A part (level 0) gets Number 1 and Indent 30, a lesson of level 2 gets 3 and 70.
        item->Number = line.Level + 1;
        item->Indent = line.Level * kRowIndentStep + kRowIndent;
        item->Enabled = line.HasContent;
        // Moved last, since the item above still takes its values from line.
        FLines.push_back(std::move(line));
    }
    model.SetEnableUpdated(true);
    odfWriting->SetActive(false);
}

bool TWritingContentFrm::ShowListVisible() const
{
    return FList->Pinned();
}

void TWritingContentFrm::FrameResize()
{
    panList->SetHeight(Height());
    // Pinned only when wider than 300 + 600: at 900 the list still slides, at 901 it is pinned.
    FList->Arrange(Width() > kListWidth + kPinMargin);
}

void TWritingContentFrm::panMainResize()
{
    const float W = panMain->Width();
    const float H = panMain->Height();
    // A wide panel leaves 130 free to the right of the paper, a narrow one only 10. With W = 1000
    // the 820 is cut to 650; with W = 500 the 320 is too narrow and becomes 440. Below 60 the
    // width would turn negative, and the clamp makes it 0.
    float w = W - 180;
    if (w < 350)
        w = W - 60;
    w = std::clamp(w, 0.0f, kMaxPaperWidth);
    layoutPaper->SetBounds(kPaperLeft, kPaperTop, w, std::max(0.0f, H - 30));
    picDeco->SetPosition(W - picDeco->Width(), H - picDeco->Height());
    placeTitle();
}

void TWritingContentFrm::placeTitle()
{
    const float w = std::max(0.0f, layoutPaper->Width() - 2 * kDocSideMargin);
    // The width is set before the text is measured, because a wrapped title's height depends on
    // it; the 30 is only provisional.
    lbTitle->SetBounds(kDocSideMargin, kTitleTop, w, 30);
    const float h = lbTitle->Text().isEmpty() ? 0 : float(std::ceil(lbTitle->GetTextSize().height()));
    lbTitle->SetHeight(std::max(h, 1.0f));
    // For a title 22 high the rule lies at 24 + 22 + 10 = 56 and the document starts at 66. On a
    // sheet 600 high that leaves it 600 - 66 - 50 = 484. An empty title counts as 0 here, though
    // its label keeps a height of 1.
    const float ruleY = kTitleTop + h + kTitleGap;
    lineTitle->SetBounds(kDocSideMargin, ruleY, w, 1);
    const float top = ruleY + kTitleGap;
    docContent->SetBounds(kDocSideMargin, top, w, std::max(0.0f, layoutPaper->Height() - top - kDocBottomMargin));
}

void TWritingContentFrm::cmdShowListClick()
{
    FList->Toggle();
}

void TWritingContentFrm::listContentChange()
{
    const int row = listContent->ItemIndex();
    // Stops the echo when ShowLesson itself sets the list's row, and skips loading the same lesson
    // twice.
    if (row >= 0 && row != FCurrentRow)
        ShowLesson(row);
}

void TWritingContentFrm::ShowLesson(int row)
{
    // Headings without a document end here too, so FCurrentRow only ever holds a row that has one.
    if (row < 0 || std::size_t(row) >= FLines.size() || !FLines[std::size_t(row)].HasContent)
        return;
    odfWriting->SetActive(true);
    // When the table does not open, the lesson shown before stays, with its title and its
    // FCurrentRow.
    if (!odfWriting->Active())
        return;
    editor::LoadDocumentFromMemo(odfWriting.get(), std::uint32_t(row) + 1, docContent, kWritingContentField);
    odfWriting->SetActive(false);
    // A loaded block's fonts come as stored: the font handler runs when they are made again.
    docContent->RecreateFonts();
    // Set before the list's row is changed: listContentChange then finds the two equal and does
    // not call back into this method.
    FCurrentRow = row;
    if (listContent->ItemIndex() != row)
        listContent->SetItemIndex(row);
    lbTitle->SetText(LessonTitle(FLines, row));
    placeTitle();
    // Only a list lying over the paper gives way to the lesson; a pinned one stays beside it.
    if (!FList->Pinned() && FList->OnScreen())
        FList->SlideAway();
    Repaint();
}

} // namespace lumora::lessons
