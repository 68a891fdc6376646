/*
 * Builds the essay page and runs it from control events. A row tapped in the topic list or in the
 * search results leads through chooseEssay to ShowEssay, which reads one record into the document
 * view and resizes the title bar. Rows carry the record number as their Data, so neither list
 * needs the table once it is filled. The table is opened for each read and closed straight after
 * it. FCurrentIndex and FLargeFont hold the page's state: the constructor restores them, the
 * destructor hands them on. The free functions at the top hold the rules for keys, titles, record
 * numbers and column widths, apart from any control.
 */
#include "lessons/writing/writing_essays.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/module_config.h"
#include "lessons/common/page_controls.h"
#include "lessons/common/sliding_list.h"
#include "lessons/common/word_clicks.h"
#include "lessons/writing/writing_tables.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/list_model.h"
#include "controls/single_line_edit.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "dictionaries/module/abc_selector.h"
#include "dictionaries/module/dict_manager.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/editor_info.h"
#include "platform/ui/layout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

// Words nearly every topic holds: a key inside them would list everything.
const QString kCommonWords = QStringLiteral("the,who,are,has");
const QString kLevelGroup = QStringLiteral("EssayLevels");
// The stored right quote of the old code page, read as Latin-1.
constexpr char16_t kStoredRightQuote = 146;
constexpr char16_t kRightQuote = u'\u2019';
constexpr char16_t kShownTilde = u'\u223C';
// Pixels of a pack picture per layout unit. Glyphs, the background, the ornament and the level
// icons all use it.
constexpr float kScale = 2;
// Pictures the page shares with other pages of the pack.
constexpr int kEntryShowListButton = 33;
constexpr int kEntrySearchButton = 13;
// The background's corners: 24 units at 2 pixels a unit.
constexpr int kBackgroundInsetPixels = 48;
constexpr float kTopHeight = 50;
constexpr float kCornerRoom = 14;
constexpr float kBottomHeight = 48;
constexpr float kHeaderHeight = 44;
constexpr float kLevelBarHeight = 44;
constexpr float kStripWidth = 30;
constexpr int kTopicIndent = 34;
constexpr base::TAlphaColor kWhite = 0xFFFFFFFFu;
constexpr base::TColor kTitleColour = 0x5A3A1E;
constexpr base::TColor kHeaderColour = 0x7A5A3A;
constexpr base::TAlphaColor kColumnLine = 0xFFD8D0C8u;
// Alpha, red, green, blue from the high byte down, as QColor::fromRgba reads it in lineUnder.
constexpr base::TAlphaColor kLineColour = 0xFFD0C4B8u;
// The level buttons in the sepia of the page's pictures (red in the low byte).
constexpr base::TColor kLevelPressed = 0x507A9C;
constexpr base::TColor kLevelOutline = 0x6C9AB8;
constexpr base::TColor kLevelText = 0x1E3A5A;

// The large font of the run: the page keeps it past its own life.
bool gRunLargeFont = false;

// Swaps each "~" for a look-alike character, because "~" starts a format code such as "~B" in text
// that is drawn with formatting.
QString safeTildes(QString text)
{
    text.replace(u'~', kShownTilde);
    return text;
}

// The button has no caption, outline or fill, so the hint is its only text. Its picture comes
// later, from loadGlyph.
base::TDexButton* pictureButton(ui::TComponent* owner, ui::TControl* parent, const QString& hint,
                                std::function<void()> click)
{
    base::TDexButton* button = MakeButton(owner, parent, QString(), PageFont(12), 0, std::move(click));
    button->SetOutline(false);
    button->SetFill(false);
    button->SetHint(hint);
    return button;
}

// frames: 1 for a single picture, 4 for normal, pressed, disabled and hot faces.
void loadGlyph(base::TDexButton* button, const base::TQRTResourceFile& pack, int entry, int frames = 1)
{
    button->Glyph()->LoadFromResource(&pack, entry);
    // A single picture keeps the button's own glyph count; a strip must be told how many faces it
    // is divided into.
    if (frames > 1)
        button->SetGlyphCount(frames);
    button->SetGlyphScale(kScale);
}

// A list of topics on white, numbered from its first row.
controls::TQRTListControl* topicList(ui::TComponent* owner, ui::TControl* parent)
{
    auto* list = new controls::TQRTListControl(owner);
    list->SetParent(parent);
    list->SetAlign(TAlignLayout::Client);
    list->SetFill(QColor(Qt::white));
    list->SetFont(PageFont(15));
    controls::TQRTListModel& model = list->Model();
    // Rows are not counted automatically: whoever adds a row sets its Number, which on this page
    // is the essay's level.
    model.AutoNumbering = false;
    model.SetShowNumber(true);
    model.SetIndent(kTopicIndent);
    model.SetMinimumHeight(36);
    return list;
}

// A thin line under a bar.
ui::TLayout* lineUnder(ui::TComponent* owner, ui::TControl* parent)
{
    ui::TLayout* line = MakeLayout(owner, parent, TAlignLayout::Bottom);
    line->SetHeight(1);
    line->OnPaint = [](ui::TObject*, QPainter& canvas, const QRectF& r) {
        canvas.fillRect(r, QColor::fromRgba(kLineColour));
    };
    return line;
}

} // namespace

QString EssaySearchKey(const QString& text)
{
    return text.toLower();
}

bool EssaySearchKeyUsable(const QString& key)
{
    // The test runs from the word list to the key, so a key is refused when it lies inside the
    // list: "the" and "has" fail, while "other" passes although it contains "the". The comma
    // counts as a character of the list too.
    return key.size() >= TWritingEssaysFrm::kMinKeyLength && !kCommonWords.contains(key);
}

QString MarkEssayKey(const QString& topic, const QString& key)
{
    // An empty key would match at every position without moving `from` forward, and the loop below
    // would not end.
    if (key.isEmpty())
        return safeTildes(topic);
    // The replacement is built once from the key, so a match takes the key's letter case: key
    // "art" turns "Modern Art" into "Modern ~Bart~b".
    const QString marked = QStringLiteral("~B") + safeTildes(key) + QStringLiteral("~b");
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = topic.indexOf(key, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        // Tildes are replaced piece by piece, before the codes are joined on; doing it on the
        // finished text would destroy the "~B" and "~b" just added.
        out += safeTildes(topic.mid(from, at - from)) + marked;
        // The search resumes behind the match, so matches do not overlap: "ana" is marked once in
        // "banana".
        from = at + key.size();
    }
    return out + safeTildes(topic.mid(from));
}

QString EssayTitleText(const QString& topic)
{
    // Capitals come first and the code is put in front last, so the case change cannot touch "~B".
    QString title = topic.toUpper();
    title.replace(QChar(kStoredRightQuote), QChar(kRightQuote));
    return QStringLiteral("~B") + title;
}

int EssayRecordToShow(int stored, int recordCount)
{
    // std::clamp needs its lower bound to be no greater than its upper one, so an empty table is
    // answered before it. With 40 records, a stored 0 gives 1 and a stored 55 gives 40.
    if (recordCount <= 0)
        return 0;
    return std::clamp(stored, 1, recordCount);
}

int EssayColumnWidth(float docWidth)
{
    // Half the width is what one of two columns would get. A width of 700 gives 350 and so no
    // columns; 900 gives 450 + 25 = 475; 1200 gives 600, cut to 500, + 25 = 525. Exactly 800
    // already counts as wide enough and gives 425.
    const float half = docWidth / 2;
    if (half < TWritingEssaysFrm::kColumnsFrom)
        return 0;
    return int(std::lround(std::min(half, float(TWritingEssaysFrm::kColumnWidth)))) +
           TWritingEssaysFrm::kColumnSpacing / 2;
}

bool TWritingEssaysFrm::RunLargeFont()
{
    return gRunLargeFont;
}

void TWritingEssaysFrm::SetRunLargeFont(bool on)
{
    // A page already open keeps its own FLargeFont, and its destructor writes that value over this
    // one.
    gRunLargeFont = on;
}

// FLargeFont is taken from the run's value before any control exists, so the first fonts the
// document creates already have the right size.
TWritingEssaysFrm::TWritingEssaysFrm(ui::TComponent* owner) : ui::TFrame(owner), FLargeFont(gRunLargeFont)
{
    SetClipChildren(true);

    // FEssays owns the table object; odfEssays is a plain pointer to the same object and must not
    // be deleted.
    FEssays = std::make_unique<database::TODFObj>();
    odfEssays = FEssays.get();
    services::TLMDataObj* dm = services::LMDataObj();
    odfEssays->SetOpenMode(database::TODFOpenMode::omRead);
    odfEssays->SetAlias(dm ? dm->AppAlias : nullptr);
    odfEssays->SetFilename(QString::fromLatin1(kEssaysTable));

    // The essay.
    panMain = MakePanel(this, this, TAlignLayout::None, kWhite);
    panMain->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF& r) {
        // The picture stays null when the resource pack cannot be opened; the panel then shows its
        // plain white fill.
        if (FBackground && !FBackground->IsEmpty())
            FBackground->Draw9Patches(canvas, r, kScale, 1);
    };
    // The picture's corner ornaments stay clear of the bars' buttons.
    panMain->SetPadding(ui::TBounds(kCornerRoom, 4, kCornerRoom, 4));
    layoutTop = MakeLayout(this, panMain, TAlignLayout::Top);
    layoutTop->SetHeight(kTopHeight);
    lineUnder(this, layoutTop);
    cmdShowList = pictureButton(this, layoutTop, QStringLiteral("Danh sách bài luận"), [this] { cmdShowListClick(); });
    cmdShowList->SetAlign(TAlignLayout::Left);
    cmdShowList->SetWidth(kTopHeight);
    base::TCanvasFont titleFont = PageFont(18, false, QStringLiteral("Cambria"));
    lbTitle = MakeLabel(this, layoutTop, titleFont, kTitleColour, true);
    lbTitle->SetAlign(TAlignLayout::Client);
    lbTitle->SetTextAlign(controls::TTextAlign::Center);
    lbTitle->SetVertTextAlign(controls::TTextAlign::Center);
    // The show-list button takes 50 units at the left, so the right margin is 50 + 8 to match 50 +
    // 8 on the left. The title is thereby centred on the whole bar.
    lbTitle->SetMargins(ui::TBounds(8, 0, kTopHeight + 8, 0));

    layoutBottom = MakeLayout(this, panMain, TAlignLayout::Bottom);
    layoutBottom->SetHeight(kBottomHeight);
    layoutBottom->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF& r) {
        if (!FDeco || FDeco->IsEmpty())
            return;
        // Pixels become units before centring: a picture 200 pixels wide takes 100 units and
        // starts 50 left of the middle.
        const float w = float(FDeco->Width()) / kScale;
        const float h = float(FDeco->Height()) / kScale;
        FDeco->Draw(canvas, QPointF(r.center().x() - w / 2, r.center().y() - h / 2), kScale, 1);
    };
    cmdLarge = pictureButton(this, layoutBottom, QStringLiteral("Chữ lớn"), [this] { cmdLargeClick(); });
    cmdLarge->SetAlign(TAlignLayout::Right);
    cmdLarge->SetWidth(kBottomHeight);
    cmdNormal = pictureButton(this, layoutBottom, QStringLiteral("Chữ thường"), [this] { cmdNormalClick(); });
    cmdNormal->SetAlign(TAlignLayout::Right);
    cmdNormal->SetWidth(kBottomHeight);

    docContent = new editor::TDocumentView(this);
    docContent->SetParent(panMain);
    docContent->SetAlign(TAlignLayout::Client);
    docContent->SetMargins(ui::TBounds(20, 8, 20, 4));
    docContent->SetSpacing(kColumnSpacing);
    docContent->SetLineBetweenColor(kColumnLine);
    // Runs whenever the view creates a font and reads FLargeFont at that moment, so a change of
    // the flag shows only after RecreateFonts. The large size is worked out from ftEmSize, not
    // from the current ftHeight, so repeated switching does not add up.
    docContent->FOnCreateFont = [this](ui::TControl*, editor::TCharFormatHelper& f) {
        services::SubstituteDocFont(f.ftFaceName, f.ftHeight, f.ftEmSize);
        if (FLargeFont)
            f.ftHeight = std::int16_t(f.ftEmSize + services::DocFontSizeDelta + 2);
    };
    docContent->OnRecolor = [this](ui::TObject*) { ScaleViewFormats(*docContent); };
    docContent->OnTextClick = [this](ui::TObject*) { DocTextClick(); };
    docContent->OnLongPressed = [this](ui::TObject*) { DocLongPressed(); };
    docContent->OnMouseDown = [this](ui::TObject*, ui::TMouseButton b, ui::TShiftState s, float x, float y) {
        DocMouseDown(b, s, x, y);
    };
    docContent->OnResize = [this](ui::TObject*) { DocResize(); };
    // SpeakAt and LookUp are replaceable members; the handlers test them before calling, so either
    // may also be left empty.
    SpeakAt = [this](QPointF point) { SpeakWordAt(*docContent, point); };
    LookUp = LookUpWord;

    // The contents panel: the topics, or the search.
    panList = MakePanel(this, this, TAlignLayout::None, kWhite);
    panList->SetWidth(kListWidth);
    layoutContents = MakeLayout(this, panList, TAlignLayout::Client);
    ui::TLayout* header = MakeLayout(this, layoutContents, TAlignLayout::Top);
    header->SetHeight(kHeaderHeight);
    lineUnder(this, header);
    cmdSearch = pictureButton(this, header, QStringLiteral("Tìm chủ đề"), [this] { cmdSearchClick(); });
    cmdSearch->SetAlign(TAlignLayout::Right);
    cmdSearch->SetWidth(kHeaderHeight);
    controls::TFxLabel* topics = MakeLabel(this, header, PageFont(16, true), kHeaderColour, false, QStringLiteral("TOPICS"));
    topics->SetAlign(TAlignLayout::Client);
    topics->SetVertTextAlign(controls::TTextAlign::Center);
    topics->SetMargins(ui::TBounds(12, 0, 0, 0));

    ui::TLayout* levels = MakeLayout(this, layoutContents, TAlignLayout::Bottom);
    levels->SetHeight(kLevelBarHeight);
    // Pointers to the three members, so that one loop can create the buttons and still fill the
    // named fields.
    base::TDexButton** buttons[] = {&cmdLevel1, &cmdLevel2, &cmdLevel3};
    for (int level = 1; level <= 3; ++level) {
        base::TDexButton* button = MakeButton(this, levels, QStringLiteral("LEVEL %1").arg(level), PageFont(13, true), 4,
                                              [this, level] { ListLevel(level); });
        button->SetGroupName(kLevelGroup);
        button->Colors().SetHighlightColor(kLevelPressed);
        button->Colors().SetOutlineColor(kLevelOutline);
        button->Colors().SetHighOutlineColor(kLevelPressed);
        button->Colors().SetTextNormal(kLevelText);
        button->SetStaysPressed(true);
        // The bar is shared out in thirds between margins of 8: (320 - 16) / 3 is about 101.3, so
        // the buttons start at 8, 109.3 and 210.7. Each is 6 narrower than its third, which leaves
        // the gap.
        button->SetBounds(8 + float(level - 1) * ((kListWidth - 16) / 3), 6, (kListWidth - 16) / 3 - 6,
                          kLevelBarHeight - 12);
        *buttons[level - 1] = button;
    }

    ABCSelector1 = new dictionaries::TABCSelector(this);
    ABCSelector1->SetParent(layoutContents);
    ABCSelector1->SetAlign(TAlignLayout::Right);
    ABCSelector1->SetWidth(kStripWidth);
    ABCSelector1->SetFillColor(kWhite);
    ABCSelector1->SetEnableDoubleChar(false);
    ABCSelector1->List()->SetHideScrollbars(true);
    ABCSelector1->OnCharClick = [this](ui::TObject*, const QString& letter) { LetterClick(letter); };

    listContent = topicList(this, layoutContents);
    // A new row shows its essay; a click on the row already selected (found with the letter
    // strip, or left selected while a search result was shown) shows it too.
    listContent->SetOnChanged([this](ui::TObject*) { listContentClick(listContent->ItemIndex()); });
    listContent->OnMouseClicked = [this](ui::TObject*, float x, float y, ui::TShiftState) {
        listContentClick(listContent->GetItemAt(x, y));
    };

    layoutSearch = MakeLayout(this, panList, TAlignLayout::Client);
    layoutSearch->SetVisible(false);
    ui::TLayout* searchHeader = MakeLayout(this, layoutSearch, TAlignLayout::Top);
    searchHeader->SetHeight(kHeaderHeight);
    cmdBackList = pictureButton(this, searchHeader, QStringLiteral("Về danh sách"), [this] { cmdBackListClick(); });
    cmdBackList->SetAlign(TAlignLayout::Left);
    cmdBackList->SetWidth(kHeaderHeight);
    controls::TFxLabel* search = MakeLabel(this, searchHeader, PageFont(16, true), kHeaderColour, false, QStringLiteral("SEARCH"));
    search->SetAlign(TAlignLayout::Client);
    search->SetVertTextAlign(controls::TTextAlign::Center);
    ui::TLayout* editBar = MakeLayout(this, layoutSearch, TAlignLayout::Top);
    editBar->SetHeight(kHeaderHeight);
    lineUnder(this, editBar);
    cmdStartSearch = pictureButton(this, editBar, QStringLiteral("Tìm"), [this] { cmdStartSearchClick(); });
    cmdStartSearch->SetAlign(TAlignLayout::Right);
    cmdStartSearch->SetWidth(kHeaderHeight);
    // The edit starts empty, and edSearchChange enables the button once the key is usable.
    cmdStartSearch->SetEnabled(false);
    edSearch = new controls::TDibEdit(this);
    edSearch->SetParent(editBar);
    edSearch->SetAlign(TAlignLayout::Client);
    edSearch->SetMargins(ui::TBounds(10, 6, 4, 6));
    edSearch->SetPromptText(QStringLiteral("type minimum 3 letters..."));
    edSearch->OnChange = [this](ui::TObject*) { edSearchChange(); };
    edSearch->OnKeyPressed = [this](ui::TObject*, QChar& ch) {
        if (ch.unicode() != 13)
            return;
        // Clears the Enter character so that the edit does not take it as input. The search itself
        // starts only under the condition that enables the button, so Enter cannot get round the
        // key rules.
        ch = QChar(0);
        if (cmdStartSearch->Enabled())
            cmdStartSearchClick();
    };
    listSearch = topicList(this, layoutSearch);
    // Search rows contain the "~B" and "~b" codes of MarkEssayKey, which are to be drawn as bold
    // and not as text.
    listSearch->Model().UseFormatText = true;
    // The same pair of events as on the contents list; chooseEssay absorbs the second one of a
    // tap.
    listSearch->SetOnChanged([this](ui::TObject*) { listSearchClick(listSearch->ItemIndex()); });
    listSearch->OnMouseClicked = [this](ui::TObject*, float x, float y, ui::TShiftState) {
        listSearchClick(listSearch->GetItemAt(x, y));
    };

    FList = new TSlidingList(this, panList);
    FList->SetMainPanel(panMain);
    FList->SetShowButton(cmdShowList);

    dexLevels = new base::TDEXImage(this);
    // Must follow the creation of the buttons, both lists and dexLevels, since it sets pictures on
    // all of them.
    loadImages();

    OnResize = [this](ui::TObject*) { FrameResize(); };
    // The handler serves later size changes; this call sets the first arrangement.
    FrameResize();

    cmdLevel1->SetIsPressed(true);
    ListLevel(1);
    int count = 0;
    if (openTable()) {
        count = int(odfEssays->ODF()->Reccount());
        // Closed again before ShowEssay, which opens the table for itself.
        odfEssays->SetActive(false);
    }
    // If the table could not be opened, count is 0 and so is the record, which ShowEssay refuses;
    // the page then stays without an essay and FCurrentIndex stays 0.
    ShowEssay(EssayRecordToShow(ReadModuleInt(QString::fromLatin1(kKeyEssays), 0), count));
    showSizeButtons();
}

TWritingEssaysFrm::~TWritingEssaysFrm()
{
    gRunLargeFont = FLargeFont;
    // With no essay shown this stores 0, which opens the first essay next time.
    WriteModuleInt(QString::fromLatin1(kKeyEssays), FCurrentIndex);
    // The handler captures this page, so it is taken off the strip before the page's members are
    // destroyed.
    ABCSelector1->OnCharClick = nullptr;
}

void TWritingEssaysFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    // Without the data module or its pack the method stops here; the controls stay usable but have
    // no pictures.
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    FBackground = pack->GetDibObject(kEntryEssayBackground);
    if (FBackground)
        FBackground->DefaultCapInsets(kBackgroundInsetPixels);
    FDeco = pack->GetDibObject(kEntryEssayDeco);
    loadGlyph(cmdNormal, *pack, kEntryEssayNormal);
    loadGlyph(cmdLarge, *pack, kEntryEssayLarge);
    loadGlyph(cmdShowList, *pack, kEntryShowListButton, 4);
    loadGlyph(cmdSearch, *pack, kEntrySearchButton);
    loadGlyph(cmdStartSearch, *pack, kEntrySearchButton);
    loadGlyph(cmdBackList, *pack, kEntryEssayBackList);
    dexLevels->DEXBitmap()->LoadFromResource(pack.get(), kEntryEssayLevels);
    dexLevels->SetScale(kScale);
    listContent->Model().SetIcons(dexLevels);
    listSearch->Model().SetIcons(dexLevels);
}

bool TWritingEssaysFrm::openTable()
{
    // Success is read back from Active after the request. A caller that gets true must call
    // SetActive(false) on every way out; one that gets false has nothing to close.
    odfEssays->SetActive(true);
    return odfEssays->Active();
}

bool TWritingEssaysFrm::ShowListVisible() const
{
    return FList->Pinned();
}

base::TDexButton* TWritingEssaysFrm::levelButton(int level) const
{
    // Any value other than 1 or 2 gives the third button, so the range must be checked before, as
    // ListLevel does.
    return level == 1 ? cmdLevel1 : level == 2 ? cmdLevel2 : cmdLevel3;
}

// ---------------------------------------------------------------- the lists

void TWritingEssaysFrm::ListLevel(int level)
{
    if (level < 1 || level > 3)
        return;
    FLevel = level;
    // ListLevel is called by the buttons and also directly from code. This brings the button into
    // line in the second case and leaves one that is already pressed alone.
    if (base::TDexButton* button = levelButton(level); !button->IsPressed())
        button->SetIsPressed(true);
    // Updates are held back while the rows are replaced. They must be switched on again on every
    // path, even when the table does not open and the list stays empty.
    listContent->Model().SetEnableUpdated(false);
    listContent->Clear();
    if (openTable()) {
        database::TODFFile& t = *odfEssays->ODF();
        // Records count from 1, so the loop includes Reccount() itself. Rows keep the table's
        // order.
        for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
            t.Go(r);
            if (t.fb(kWritingLevelField) != level)
                continue;
            // Data holds the record and not the row: if records 2 and 5 are the first of this
            // level, rows 0 and 1 carry 2 and 5.
            controls::TQRTListItem* item = listContent->AddItemData(t.StringValue(kWritingTopicField), int(r));
            item->Number = level;
        }
        odfEssays->SetActive(false);
    }
    listContent->Model().SetEnableUpdated(true);
}

void TWritingEssaysFrm::listContentClick(int row)
{
    // A click beside the rows or a cleared selection yields no item and is ignored.
    if (const controls::TQRTListItem* item = listContent->GetListItem(row))
        chooseEssay(item->Data);
}

void TWritingEssaysFrm::listSearchClick(int row)
{
    if (const controls::TQRTListItem* item = listSearch->GetListItem(row))
        chooseEssay(item->Data);
}

void TWritingEssaysFrm::chooseEssay(int record)
{
    // The selection change and the click of one tap both arrive here: the essay loads once.
    if (record != FCurrentIndex)
        ShowEssay(record);
    else if (!FList->Pinned() && FList->OnScreen())
        FList->SlideAway();
}

void TWritingEssaysFrm::LetterClick(const QString& letter)
{
    // Selecting the row would show its essay: the strip only finds the topic.
    const auto changed = std::exchange(listContent->Model().OnChanged, nullptr);
    // A negative result means there is no row to go to, and the selection stays as it was.
    const int row = listContent->Model().ScrollSeekNear(letter);
    if (row >= 0)
        listContent->SetItemIndex(row);
    // Put back whether or not a row was found; otherwise later selection changes would no longer
    // reach listContentClick.
    listContent->Model().OnChanged = changed;
}

// ---------------------------------------------------------------- the essay

void TWritingEssaysFrm::ShowEssay(int record)
{
    if (!openTable())
        return;
    database::TODFFile& t = *odfEssays->ODF();
    // The lower bound is tested first, so a negative record is never converted to an unsigned
    // number. A refused record leaves the title, the text and FCurrentIndex untouched.
    if (record < 1 || std::uint32_t(record) > t.Reccount()) {
        odfEssays->SetActive(false);
        return;
    }
    t.Go(std::uint32_t(record));
    const QString topic = t.StringValue(kWritingTopicField);
    // Reads the content through the open table, so it has to come before the table is closed.
    editor::LoadDocumentFromMemo(odfEssays, std::uint32_t(record), docContent, kWritingContentField);
    odfEssays->SetActive(false);
    lbTitle->SetText(EssayTitleText(topic));
    // Measured after the new text is set, because a long topic can need more height: a text 60
    // high makes the bar 76, while one of 22 gives 38 and is raised to the minimum of 50.
    const float textHeight = float(std::ceil(lbTitle->GetTextSize().height()));
    layoutTop->SetHeight(std::max(kMinTitleHeight, textHeight + 16));
    // Set after loading, so it names the essay on screen; chooseEssay compares with it and the
    // destructor stores it.
    FCurrentIndex = record;
    // A pinned panel stands beside the essay and stays; a sliding one covers it and makes way.
    if (!FList->Pinned() && FList->OnScreen())
        FList->SlideAway();
}

void TWritingEssaysFrm::cmdNormalClick()
{
    // The flag must change before RecreateFonts, whose font callback reads it.
    FLargeFont = false;
    docContent->RecreateFonts();
    showSizeButtons();
}

void TWritingEssaysFrm::cmdLargeClick()
{
    FLargeFont = true;
    docContent->RecreateFonts();
    showSizeButtons();
}

void TWritingEssaysFrm::showSizeButtons()
{
    // The button of the size in use is disabled, so the one that can be clicked is always the
    // other size.
    cmdNormal->SetEnabled(FLargeFont);
    cmdLarge->SetEnabled(!FLargeFont);
}

// ---------------------------------------------------------------- searching topics

void TWritingEssaysFrm::cmdSearchClick()
{
    // Both layouts fill the same area of the panel, so one is hidden before the other is shown.
    // The level buttons go with the contents, and the level cannot be changed from them during a
    // search.
    layoutContents->SetVisible(false);
    layoutSearch->SetVisible(true);
    edSearch->SetFocus();
}

void TWritingEssaysFrm::cmdBackListClick()
{
    // The edit's text and the found rows are kept, so opening the search again shows the last
    // results. They still open the right essays after a change of level, since they hold record
    // numbers.
    layoutSearch->SetVisible(false);
    layoutContents->SetVisible(true);
}

void TWritingEssaysFrm::edSearchChange()
{
    cmdStartSearch->SetEnabled(EssaySearchKeyUsable(EssaySearchKey(edSearch->Text())));
}

void TWritingEssaysFrm::cmdStartSearchClick()
{
    // The key is not checked here: the disabled button is what keeps unusable keys out. Called
    // directly with an empty key, this lists every topic unmarked.
    const QString key = EssaySearchKey(edSearch->Text());
    listSearch->Model().SetEnableUpdated(false);
    listSearch->Clear();
    // Searches the rows of the contents list and not the table, which limits the result to the
    // level listed there.
    for (int i = 0; i < listContent->Count(); ++i) {
        const controls::TQRTListItem* topic = listContent->GetListItem(i);
        if (!topic->Content.toLower().contains(key))
            continue;
        // Data and Number are copied from the contents row, so a found row opens the same essay
        // and shows the same level.
        controls::TQRTListItem* row = listSearch->AddItemData(MarkEssayKey(topic->Content, key), topic->Data);
        row->Number = topic->Number;
    }
    listSearch->Model().SetEnableUpdated(true);
}

// ---------------------------------------------------------------- layout

void TWritingEssaysFrm::FrameResize()
{
    // The panel has no alignment, so its height has to follow the frame by hand.
    panList->SetHeight(Height());
    // The comparison is strict: at a width of exactly 768 the list still slides.
    FList->Arrange(Width() > kPinnedFrom);
}

void TWritingEssaysFrm::DocResize()
{
    docContent->SetFixColumnWidth(EssayColumnWidth(docContent->Width()));
}

void TWritingEssaysFrm::cmdShowListClick()
{
    FList->Toggle();
}

// ---------------------------------------------------------------- words

void TWritingEssaysFrm::DocTextClick()
{
    // An empty text means there is nothing to look up at this click.
    const QString text = LookUpText(*docContent);
    if (!text.isEmpty() && LookUp)
        LookUp(text);
}

void TWritingEssaysFrm::DocMouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    if (IsSpeakPress(button, shift) && SpeakAt)
            SpeakAt(QPointF(x, y));
}

void TWritingEssaysFrm::DocLongPressed()
{
    // A long press passes no position to its handler, so the view's last pressed point is used.
    if (SpeakAt)
        SpeakAt(docContent->LastPressedPos());
}

} // namespace lumora::lessons
