/*
 * Runs the vocabulary page that teaches words by subject, reading a single table whose records
 * form a tree: categories hold subjects and subjects hold groups, linked by record ranges, and a
 * group's memo holds its words. The page switches between three views, the category grid, one
 * category's content and a search list, and FView tells which one is up. Choosing a group parses
 * its memo into the word list; rows copied from there gather in the learner's own list, which can
 * be written to the vocabulary file. The content view shows subjects either as scrolling tiles or
 * as two plain lists, and both end in fillWords. Setup has to open the table before anything is
 * read from it, and it also restores the state that the destructor of the previous page left in
 * LexiconMemory.
 */
#include "lessons/vocabulary/lexicon_page.h"

#include "lessons/common/page_controls.h"
#include "lessons/common/word_clicks.h"
#include "lessons/vocabulary/word_lists.h"

#include "base/core/general_types.h"
#include "base/canvas/dib_canvas.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/memo_text.h"
#include "database/table_component.h"
#include "dictionaries/module/dict_manager.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "services/shell_routines.h"
#include "services/text_button.h"

#include <QCoreApplication>
#include <QDate>
#include <QFont>
#include <QMetaObject>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

namespace {

using controls::TQRTListControl;
using ui::TAlignLayout;

// Used twice: as the scale of the kind icons and as the device pixel ratio of the background
// picture, so both count two picture pixels to one layout unit.
constexpr float kPictureScale = 2;
constexpr float kHeadHeight = 64;
constexpr float kWordsHeadHeight = 40;
constexpr float kSelectionWidth = 300;
constexpr float kButtonBarHeight = 44;
// This type carries an opacity byte in front, here 0xFF for opaque. The TColor values below have
// none and must go through ColorToAlpha before they can fill a panel or make a QColor.
constexpr base::TAlphaColor kMainFill = 0xFF2B4A5Cu;
constexpr base::TColor kCategoryFill = 0x866C3D; // colours: red in the low byte
constexpr base::TColor kCategoryPressed = 0x72A260;
constexpr base::TColor kTextLight = 0xFFFFFF;
constexpr base::TColor kButtonFill = 0x8B5A2F;
constexpr base::TColor kPaleText = 0xECE6DD;
constexpr base::TColor kGroupText = 0x79D4F2;

// From and To bound the child records of a category or subject, PicID is the icon number of a
// group, and the first letter of Code names a subject's category. Desc and Words are memos, so
// they are read with ReadMemoString and not with textField.
const QString kFieldSetOf = QStringLiteral("SetOf");
const QString kFieldDesc = QStringLiteral("Desc");
const QString kFieldFrom = QStringLiteral("From");
const QString kFieldTo = QStringLiteral("To");
const QString kFieldPicID = QStringLiteral("PicID");
const QString kFieldCode = QStringLiteral("Code");
const QString kFieldWords = QStringLiteral("Words");

// A missing or closed table counts as empty. Since isRecord builds on this, the readers below then
// return 0 or empty text instead of touching the table.
int recCount(database::TODFObj* table)
{
    return table && table->Active() ? int(table->ODF()->Reccount()) : 0;
}

// Record numbers start at 1, so 0 can stand for "no record" throughout the page.
bool isRecord(database::TODFObj* table, int rec) { return rec >= 1 && rec <= recCount(table); }

// Moves the table to the record before reading, so a caller must not count on the table's position
// afterwards. Text that is no number gives 0, the same as a record that does not exist.
int intField(database::TODFObj* table, int rec, const QString& field)
{
    if (!isRecord(table, rec))
        return 0;
    table->ODF()->Go(std::uint32_t(rec));
    return table->ODF()->StringValue(field).trimmed().toInt();
}

QString textField(database::TODFObj* table, int rec, const QString& field)
{
    if (!isRecord(table, rec))
        return {};
    table->ODF()->Go(std::uint32_t(rec));
    return table->ODF()->StringValue(field);
}

// A list of the page: format text, rows numbered by hand (the kind icon), columns of that
// width (0 for rows).
TQRTListControl* makeList(ui::TComponent* owner, ui::TControl* parent, int columnWidth, float fontSize)
{
    auto* list = new TQRTListControl(owner);
    list->SetParent(parent);
    list->SetFont(PageFont(fontSize));
    list->Model().UseFormatText = true;
    list->Model().AutoNumbering = false;
    list->SetFill(QColor(Qt::white));
    if (columnWidth > 0)
        list->SetColumnWidth(columnWidth);
    list->Model().SetEnableUpdated(true);
    return list;
}

// Rows added inside its life are laid out once, at its end.
class TListFill {
public:
    // Laying out is switched back on at the end whatever it was before, so two of these must not
    // be nested on one list: the end of the inner one would end the quiet period of the outer one
    // too.
    explicit TListFill(TQRTListControl* list) : FList(list) { FList->Model().SetEnableUpdated(false); }
    ~TListFill() { FList->Model().SetEnableUpdated(true); }
    // A copy would switch the layout on when it died, while the first one was still filling.
    TListFill(const TListFill&) = delete;
    TListFill& operator=(const TListFill&) = delete;

private:
    TQRTListControl* FList;
};

// A caption button of the page, calling click.
base::TDexButton* makeTextButton(ui::TComponent* owner, ui::TControl* parent, const QString& text,
                                 std::function<void()> click)
{
    base::TDexButton* b = services::MakeTextButton(owner, parent, text, 80, 32, 11, kButtonFill);
    b->OnClick = [click = std::move(click)](ui::TObject*) { click(); };
    return b;
}

} // namespace

// ---- the data's texts ----

TLexWordLine ParseLexWordLine(const QString& line)
{
    // Takes "word: meaning\number" apart from the end. For "cat: a small animal\12" the picture is
    // 12, the word "cat" and the meaning "a small animal".
    TLexWordLine out;
    QString text = line;
    // Cutting the text at the first backslash comes before the search for the colon, so the
    // picture number cannot end up in the meaning. The text is cut even when what follows is no
    // positive number; the picture is then 0, meaning none.
    if (const qsizetype slash = text.indexOf(u'\\'); slash >= 0) {
        bool ok = false;
        const int n = text.mid(slash + 1).trimmed().toInt(&ok);
        out.Picture = ok && n > 0 ? n : 0;
        text.truncate(slash);
    }
    // The first colon divides the line, so the word itself can hold no colon while the meaning may
    // hold more. addVocabulary relies on this when it splits a selected row again.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) {
        out.Word = text.trimmed();
        return out;
    }
    out.Word = text.left(colon).trimmed();
    out.Meaning = text.mid(colon + 1).trimmed();
    return out;
}

QString LexWordRowText(const TLexWordLine& line)
{
    // Brackets in the meaning are set in ~I...~i with the bracket signs inside the marks: "(noun)
    // a pet" becomes "~I(noun)~i a pet". The row break after the word is what LexWordOfRow and
    // LexSelectionRowText look for later.
    QString meaning = line.Meaning;
    meaning.replace(u'(', QStringLiteral("~I(")).replace(u')', QStringLiteral(")~i"));
    return QStringLiteral("~M") + line.Word + QStringLiteral("~m") + kLexRowBreak + meaning;
}

QString LexGroupRowText(const QString& setOf, const QString& desc)
{
    // The part up to and including the first colon gets the ~M mark and the rest the ~N mark, so
    // "Animals: pets" becomes "~MAnimals:~m~N pets~n". Without a colon the whole title is marked
    // ~M.
    const qsizetype colon = setOf.indexOf(u':');
    const QString head = colon >= 0 ? QStringLiteral("~M") + setOf.left(colon + 1) + QStringLiteral("~m~N") +
                                          setOf.mid(colon + 1) + QStringLiteral("~n")
                                    : QStringLiteral("~M") + setOf + QStringLiteral("~m");
    return head + kLexRowBreak + desc;
}

QString LexSelectionRowText(const QString& wordRow)
{
    // Turns the two-line word row into one line by putting ": " where the break was: "~Mcat~m",
    // break, "a pet" becomes "~Mcat~m: a pet". A row without a break still gets the colon, so that
    // the word can be found in front of it.
    const qsizetype brk = wordRow.indexOf(kLexRowBreak);
    if (brk < 0)
        return wordRow + QStringLiteral(": ");
    return wordRow.left(brk) + QStringLiteral(": ") + wordRow.mid(brk + kLexRowBreak.size()).trimmed();
}

QString LexWordOfRow(const QString& wordRow)
{
    // The break has to be found before the markup is removed, because the search works on the row
    // exactly as LexWordRowText built it. The result is the bare word, fit for a look-up or for
    // speech.
    const qsizetype brk = wordRow.indexOf(kLexRowBreak);
    return services::RemoveMarkup(brk >= 0 ? wordRow.left(brk) : wordRow).trimmed();
}

// Maps the first letter to a category record: "A..." gives 1, "C..." gives 3. Empty text, small
// letters and letters past the last category give 0, which callers take as no category.
int LexCategoryOfCode(const QString& code)
{
    if (code.isEmpty())
        return 0;
    const char16_t c = code.at(0).unicode();
    return c >= u'A' && c < u'A' + kLexCategoryCount ? int(c - u'A') + 1 : 0;
}

TLexGrid LexCategoryGrid(float W, float H)
{
    // Finds a button size that fits the panel, first by height and then by width, keeping the
    // proportion 230 to 116. For 1000 by 450 there are 4 columns, a height of 400 / 4 - 5 = 95 and
    // a width of 188, so the grid measures 4 * 193 = 772 by 4 * 100 + 50 = 450.
    TLexGrid g;
    const int w = base::RoundToInt(W);
    const int h = base::RoundToInt(H);
    if (W - 20 >= 940) {
        g.Columns = 4;
        // The 50 is the strip above the buttons that holds SEARCH, and the 5 taken off each button
        // is the gap to the next one. When the height suffices, the default size of TLexGrid
        // stays.
        if (H - 50 < 484) {
            g.Height = (h - 50) / 4 - 5;
            g.Width = base::RoundToInt(g.Height * 230.0 / 116.0);
        }
    } else {
        g.Columns = 3;
        if (H - 50 < 605) {
            g.Height = (h - 50) / 5 - 5;
            g.Width = base::RoundToInt(g.Height * 230.0 / 116.0);
        }
    }
    // A panel too low for any button still gets buttons of one pixel, never negative sizes.
    g.Height = std::max(1, g.Height);
    g.Width = std::max(1, g.Width);
    // Dividing and adding one rounds up only because the fourteen categories divide evenly by
    // neither 3 nor 4: 14 / 4 + 1 = 4 rows and 14 / 3 + 1 = 5. A count such as 12 would give a row
    // too many.
    const int rows = kLexCategoryCount / g.Columns + 1;
    g.GridWidth = g.Columns * (g.Width + 5);
    g.GridHeight = (g.Height + 5) * rows + 50;
    // A grid still too wide is sized again from the width. For 500 by 550 the height gives 3
    // columns of 188, together 579, which is more than 480; the width becomes 480 / 3 - 5 = 155
    // and the height 78. The grid then measures 480 by 465.
    if (g.GridWidth > W - 20) {
        g.Width = std::max(1, (w - 20) / g.Columns - 5);
        g.Height = std::max(1, base::RoundToInt(g.Width * 116.0 / 230.0));
        g.GridWidth = g.Columns * (g.Width + 5);
        g.GridHeight = (g.Height + 5) * rows + 50;
    }
    return g;
}

TLexiconMemory& LexiconMemory()
{
    // Made on first use and kept until the program ends, so the state outlives the page that wrote
    // it.
    static TLexiconMemory memory;
    return memory;
}

// Lists the child records of a category or subject, in table order. The position in this result is
// the subject ID or group row used elsewhere, while the value is the record number; the two must
// not be mixed.
std::vector<int> LexChildren(database::TODFObj* table, int rec)
{
    std::vector<int> out;
    if (!isRecord(table, rec))
        return out;
    const int count = recCount(table);
    // The range is clipped to the records that exist. With From 20, To 30 and 25 records the
    // result is 20 to 25; a To that is empty or smaller than From gives no children.
    const int from = std::max(1, intField(table, rec, kFieldFrom));
    const int to = std::min(count, intField(table, rec, kFieldTo));
    for (int r = from; r <= to; ++r)
        out.push_back(r);
    return out;
}

QString LexSetOf(database::TODFObj* table, int rec) { return textField(table, rec, kFieldSetOf).trimmed(); }

QString LexDesc(database::TODFObj* table, int rec)
{
    return isRecord(table, rec) ? database::ReadMemoString(table, std::uint32_t(rec), kFieldDesc).trimmed() : QString();
}

// ---- the subject tile ----

TLMVocLexGroupItem::TLMVocLexGroupItem(ui::TComponent* AOwner) : ui::TFrame(AOwner)
{
    SetSize(TLMVocLexiconFrm::kTileWidth, 400);
    panBackground = MakePanel(this, this, TAlignLayout::Client, TLMVocLexGroupItem::kNormalFill);
    panBackground->SetMargins(ui::TBounds(4, 4, 4, 4));
    // Tied to the panel and not to the frame, because the panel's size, after its margins, is what
    // the title, description and list must fit into.
    panBackground->OnResize = [this](ui::TObject*) { panBackgroundResize(); };
    cmdIcon = new base::TDexButton(this);
    cmdIcon->SetParent(panBackground);
    cmdIcon->SetBounds(8, 8, 48, 48);
    cmdIcon->OnClick = [this](ui::TObject*) { cmdIconClick(); };
    lbTitle = MakeLabel(this, panBackground, PageFont(15, true), kTextLight, true);
    lbTitle->SetBounds(62, 8, 220, 26);
    lbDesc = MakeLabel(this, panBackground, PageFont(11), kPaleText, true);
    lbDesc->SetBounds(62, 32, 220, 24);
    listGroup = makeList(this, panBackground, 0, 12);
    listGroup->Model().SetShowNumber(true);
    listGroup->Model().SetIndent(32);
    listGroup->SetCanFocus(true);
    listGroup->SetOnChanged([this](ui::TObject*) { listGroupChanged(); });
    // The tile whose list has the keyboard focus is coloured differently, and the list's own enter
    // and exit events drive this, so it follows keyboard and mouse alike.
    listGroup->OnEnter = [this](ui::TObject*) { SetFocused(true); };
    listGroup->OnExit = [this](ui::TObject*) { SetFocused(false); };
    panBackgroundResize();
}

void TLMVocLexGroupItem::SetFocused(bool focused)
{
    FFocused = focused;
    // The fill is copied, given the new colour and set back, so its other properties stay as
    // MakePanel left them.
    base::TPanelFill fill = panBackground->Fill();
    fill.Color = base::ColorToAlpha(focused ? TLMVocLexGroupItem::kFocusedFill : TLMVocLexGroupItem::kNormalFill);
    panBackground->SetFill(fill);
}

void TLMVocLexGroupItem::panBackgroundResize()
{
    const float w = panBackground->Width();
    lbTitle->SetWidth(std::max(1.0f, w - 70));
    lbDesc->SetWidth(std::max(1.0f, w - 70));
    const float top = 64;
    listGroup->SetBounds(6, top, std::max(1.0f, w - 12), std::max(1.0f, panBackground->Height() - top - 6));
}

// Fills the tile from one subject record. FDexKinds must be set before the call, because the icons
// are handed to the list here. Each row carries its group's record number as Data, which
// GroupItemClick later uses to find the words.
void TLMVocLexGroupItem::SetGroup(database::TODFObj* table, int subject)
{
    odfLexicon = table;
    SubjectIndex = subject;
    lbTitle->SetText(QStringLiteral("~B") + LexSetOf(table, subject) + QStringLiteral("~b"));
    lbDesc->SetText(LexDesc(table, subject));
    listGroup->Model().SetIcons(FDexKinds);
    TListFill fill(listGroup);
    listGroup->Clear();
    for (const int group : LexChildren(table, subject)) {
        controls::TQRTListItem* item = listGroup->AddItemData(LexGroupRowText(LexSetOf(table, group), LexDesc(table, group)), group);
        if (item)
            item->Number = intField(table, group, kFieldPicID);
    }
}

void TLMVocLexGroupItem::listGroupChanged()
{
    // The callback is empty until buildTiles sets it, and calling an empty std::function would
    // throw.
    if (FGroupClick)
        FGroupClick(this);
}

void TLMVocLexGroupItem::cmdIconClick()
{
    // The callback comes first and the list takes the focus afterwards, so the callback must not
    // rebuild the tiles: the tile would be deleted before its list is used on the next line.
    if (FIconClick)
        FIconClick(this);
    listGroup->SetFocus();
}

// ---- the page ----

TLMVocLexiconFrm::TLMVocLexiconFrm(ui::TComponent* AOwner)
    : TLMVocChildFrm(AOwner), odfLexicon(std::make_unique<database::TODFObj>())
{
    lbTitle->SetText(QStringLiteral("LEARNING BY ~BSUBJECTS~b"));
    services::TLMDataObj* dm = services::LMDataObj();
    // The table is only described here; Setup opens it. Until then every title and child range
    // reads as empty.
    odfLexicon->SetOpenMode(database::TODFOpenMode::omRead);
    odfLexicon->SetAlias(dm ? dm->AppAlias : nullptr);
    odfLexicon->SetFilename(kLexiconTable);

    dexKinds = new base::TDEXImage(this);
    dexKinds->SetScale(kPictureScale);
    dexKinds->SetCount(kLexCategoryCount);

    panMain = MakePanel(this, this, TAlignLayout::Client, kMainFill);
    panMain->SetClipChildren(true);
    panMain->OnResize = [this](ui::TObject*) { panMainResize(); };
    panMain->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        // Without a picture nothing is drawn and the panel's plain fill remains. The picture is
        // fitted to the panel whatever its own size.
        if (!FBackground.isNull())
            canvas.drawImage(panMain->LocalRect(), FBackground);
    };
    buildCategoryButtons();
    buildContent();
    buildSearch();
}

TLMVocLexiconFrm::~TLMVocLexiconFrm()
{
    // Stores the state for the next page of this run. The learner's list is kept as text because
    // its rows go with the page, and Setup puts that text back.
    TLexiconMemory& m = LexiconMemory();
    m.View = FView;
    m.UseContainer = UseContainer;
    m.CurrentCategory = CurrentCategory;
    m.CurrentSubjectID = CurrentSubjectID;
    m.CurrentGroup = CurrentGroup;
    m.CurrentSearchIndex = CurrentSearchIndex;
    m.CurrentListSearchIndex = CurrentListSearchIndex;
    m.Selection = listYourWords->Text();
}

void TLMVocLexiconFrm::buildCategoryButtons()
{
    layoutCategory = MakeLayout(this, panMain, TAlignLayout::None);
    for (int i = 0; i < kLexCategoryCount; ++i) {
        base::TDexButton* b = new base::TDexButton(this);
        b->SetParent(layoutCategory);
        b->SetName(QStringLiteral("cmdCat_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // The tag is the category's record number, as the categories are the first records of the
        // table. OpenCategory and LexSetOf take it directly, and the card index is the tag less
        // one.
        b->Tag = i + 1;
        b->SetFont(PageFont(15, true));
        b->SetFill(true);
        b->SetXRadius(8);
        b->SetYRadius(8);
        b->Colors().SetBackColor(kCategoryFill);
        b->Colors().SetHighlightColor(kCategoryPressed);
        b->Colors().SetTextNormal(kTextLight);
        b->Colors().SetTextHot(kTextLight);
        b->Colors().SetTextPressed(kTextLight);
        b->SetUseDibFont(true);
        b->OnClick = [this, b](ui::TObject*) { cmdCat_01Click(b); };
        // The category's card stretched over the button, the title written over it; a
        // button pressed or under the pointer shows its colour around the card.
        b->OnPainting = [this, b](ui::TObject*, QPainter& canvas, const QRectF&) {
            if (FCategoryStrip.isNull())
                return;
            // The strip holds the cards in four columns, with the rows rounded up: (14 + 3) / 4 =
            // 4. Tag 6 has index 5, so its card lies in column 1 and row 1, both counted from 0.
            // This order is independent of the columns the grid shows on screen.
            constexpr int columns = 4;
            constexpr int rows = (kLexCategoryCount + columns - 1) / columns;
            const int fw = FCategoryStrip.width() / columns;
            const int fh = FCategoryStrip.height() / rows;
            const int i = int(b->Tag) - 1;
            const QRect src((i % columns) * fw, (i / columns) * fh, fw, fh);
            const QRectF r = b->LocalRect();
            const bool lit = b->IsTouchedDown() || b->IsMouseOver();
            canvas.save();
            canvas.setRenderHint(QPainter::SmoothPixmapTransform);
            if (lit)
                canvas.fillRect(r, QColor::fromRgba(base::ColorToAlpha(b->IsTouchedDown() ? kCategoryPressed : kCategoryFill)));
            // A lit button's card is drawn 3 units smaller on each side, which leaves the colour
            // filled just before visible as a rim.
            canvas.drawImage(lit ? r.adjusted(3, 3, -3, -3) : r, FCategoryStrip, src);
            QFont font = canvas.font();
            font.setBold(true);
            // The title grows with the button, 17 percent of its height but at least 8 pixels: a
            // button 116 high gets 19 pixels.
            font.setPixelSize(std::max(8, int(r.height() * 0.17)));
            canvas.setFont(font);
            canvas.setPen(Qt::white);
            canvas.drawText(r.adjusted(r.width() * 0.06, r.height() * 0.1, -r.width() * 0.06, -r.height() * 0.4),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, b->Text());
            canvas.restore();
        };
        FButtons[std::size_t(i)] = b;
    }
    cmdSearch = makeTextButton(this, layoutCategory, QStringLiteral("SEARCH"), [this] { cmdSearchClick(); });
    cmdSearch->SetSize(110, 36);
}

void TLMVocLexiconFrm::buildContent()
{
    layoutContent = MakeLayout(this, panMain, TAlignLayout::Client);
    panSetOf = MakePanel(this, layoutContent, TAlignLayout::Top, 0xFF21404Fu);
    panSetOf->SetHeight(kHeadHeight);
    lbSetOf = MakeLabel(this, panSetOf, PageFont(17), kTextLight, false);
    lbSetOf->SetBounds(12, 6, 600, 28);
    lbSetDesc = MakeLabel(this, panSetOf, PageFont(12), kPaleText, false);
    lbSetDesc->SetBounds(12, 34, 600, 24);
    cmdCategory = makeTextButton(this, panSetOf, QStringLiteral("CATEGORIES"), [this] { cmdCategoryClick(); });
    cmdCategory->SetAlign(TAlignLayout::Right);
    cmdCategory->SetWidth(120);
    cmdCategory->SetMargins(ui::TBounds(4, 12, 8, 12));
    cmdGroupSearch = makeTextButton(this, panSetOf, QStringLiteral("SEARCH"), [this] { cmdSearchClick(); });
    cmdGroupSearch->SetAlign(TAlignLayout::Right);
    cmdGroupSearch->SetWidth(90);
    cmdGroupSearch->SetMargins(ui::TBounds(4, 12, 4, 12));
    cmdLayout = makeTextButton(this, panSetOf, QStringLiteral("LIST"), [this] { cmdLayoutClick(); });
    cmdLayout->SetAlign(TAlignLayout::Right);
    cmdLayout->SetWidth(70);
    cmdLayout->SetMargins(ui::TBounds(4, 12, 4, 12));
    cmdLayout->SetStaysPressed(true);

    // The tile strip and the pair of lists share this area. Both fill it, so buildTiles and
    // buildList must show one and hide the other.
    layoutGroup = MakeLayout(this, layoutContent, TAlignLayout::Top);
    Container = MakeLayout(this, layoutGroup, TAlignLayout::Client);
    Container->SetClipChildren(true);
    Container->SetHitTest(true);
    Container->OnMouseWheel = [this](ui::TObject*, ui::TShiftState, int delta, bool& handled) {
        // The content's x is zero or negative, so its negation is the present scroll distance. A
        // wheel delta of 120 lowers that distance by 60 and moves the view to the left;
        // ScrollContainerTo keeps it in range.
        ScrollContainerTo(-ContainerContent->Position().x() - float(delta) / 2);
        handled = true;
    };
    ContainerContent = MakeLayout(this, Container, TAlignLayout::None);
    panSingle = MakeLayout(this, layoutGroup, TAlignLayout::Client);
    listSubjects = makeList(this, panSingle, 220, 13);
    listSubjects->SetAlign(TAlignLayout::Left);
    listSubjects->SetWidth(450);
    listSubjects->Model().SetShowNumber(true);
    listSubjects->SetOnChanged([this](ui::TObject*) { listSubjectsChanged(); });
    listSubjects->Model().OnColumnChanged = [this](ui::TObject*) {
        const int columns = listSubjects->Model().ColumnCount();
        // The list is made just wide enough for its columns, and the group list takes the rest.
        // The 220 is the column width given to makeList above, and buildList repeats the formula,
        // so the three must change together.
        listSubjects->SetWidth(float(columns * (220 + listSubjects->Model().ColumnSpacing()) + 14));
    };
    listGroups = makeList(this, panSingle, 0, 12);
    listGroups->SetAlign(TAlignLayout::Client);
    listGroups->Model().SetShowNumber(true);
    listGroups->Model().SetIndent(32);
    listGroups->SetOnChanged([this](ui::TObject*) { listGroupsChanged(); });
    listGroups->OnResize = [this](ui::TObject*) {
        // Above a width of 500 the groups are set in columns of 300; otherwise 0 returns them to
        // plain rows. The width is set only when it differs from the present one.
        const int width = listGroups->Width() > 500 ? 300 : 0;
        if (listGroups->ColumnWidth() != width)
            listGroups->SetColumnWidth(width);
    };

    layoutWords = MakeLayout(this, layoutContent, TAlignLayout::Client);
    auto* wordsHead = MakePanel(this, layoutWords, TAlignLayout::Top, 0xFF21404Fu);
    wordsHead->SetHeight(kWordsHeadHeight);
    lbSubject = MakeLabel(this, wordsHead, PageFont(14), kTextLight, false);
    lbSubject->SetBounds(12, 8, 320, 26);
    lbGroup = MakeLabel(this, wordsHead, PageFont(13), kGroupText, false);
    lbGroup->SetBounds(340, 8, 500, 26);
    auto* selection = MakePanel(this, layoutWords, TAlignLayout::Right, 0xFF21404Fu);
    selection->SetWidth(kSelectionWidth);
    auto* bar = MakeLayout(this, selection, TAlignLayout::Top);
    bar->SetHeight(kButtonBarHeight);
    cmdAdd = makeTextButton(this, bar, QStringLiteral("ADD"), [this] { cmdAddClick(); });
    cmdRemove = makeTextButton(this, bar, QStringLiteral("REMOVE"), [this] { cmdRemoveClick(); });
    cmdAddAll = makeTextButton(this, bar, QStringLiteral("ADD ALL"), [this] { cmdAddAllClick(); });
    cmdClear = makeTextButton(this, bar, QStringLiteral("CLEAR"), [this] { cmdClearClick(); });
    float x = 4;
    for (base::TDexButton* b : {cmdAdd, cmdRemove, cmdAddAll, cmdClear}) {
        b->SetBounds(x, 6, 70, 32);
        x += 73;
    }
    cmdAddToVocs = makeTextButton(this, selection, QStringLiteral("ADD TO YOUR VOCABULARY"),
                                  [this] { cmdAddToVocsClick(); });
    cmdAddToVocs->SetAlign(TAlignLayout::Bottom);
    cmdAddToVocs->SetHeight(40);
    cmdAddToVocs->SetMargins(ui::TBounds(4, 4, 4, 4));
    listYourWords = makeList(this, selection, 0, 12);
    listYourWords->SetAlign(TAlignLayout::Client);
    listYourWords->SetMargins(ui::TBounds(4, 0, 4, 0));
    listYourWords->SetOnChanged([this](ui::TObject*) { listYourWordsChanged(); });
    listWords = makeList(this, layoutWords, 300, 13);
    listWords->SetAlign(TAlignLayout::Client);
    listWords->Model().SetShowNumber(true);
    listWords->Model().SetIndent(40);
    listWords->Model().SetShowLines(true);
    listWords->SetOnChanged([this](ui::TObject*) { listWordsChanged(); });
    listWords->OnMouseClicked = [this](ui::TObject*, float, float, ui::TShiftState) { listWordsMouseClicked(); };
    listWords->OnDblClick = [this](ui::TObject*) { listWordsDblClick(); };
    // Rows differ in height with their wrapped text and picture, so the list's own line height is
    // off and listWordsMeasureItem supplies it.
    listWords->Model().AutoLineHeight = false;
    listWords->SetOnMeasureItem([this](ui::TObject*, int, controls::TQRTListItem& p, int& h) { listWordsMeasureItem(p, h); });
    // Draws the word's picture where the group's kind icon would stand. In this list Data is a
    // picture number, not a record. Without a thumbnail the event stays unhandled, which leaves
    // the icon to the list. Painting reads just the cache that fillWords has filled and loads
    // nothing.
    listWords->Model().OnDrawNumber = [this](ui::TObject*, base::TDibCanvas& canvas, controls::TQRTListItem& p,
                                             bool& handled) {
        const QImage thumb = p.Data > 0 ? FPics.value(p.Data) : QImage();
        if (thumb.isNull())
            return;
        canvas.DrawBitmap(thumb, QRectF(p.x + 2, p.y + (p.Height - thumb.height()) / 2.0, thumb.width(), thumb.height()), 1);
        handled = true;
    };
    layoutContent->OnResize = [this](ui::TObject*) { layoutContentParts(); };
}

void TLMVocLexiconFrm::buildSearch()
{
    layoutSearch = MakeLayout(this, panMain, TAlignLayout::Client);
    auto* head = MakePanel(this, layoutSearch, TAlignLayout::Top, 0xFF21404Fu);
    head->SetHeight(kWordsHeadHeight + 8);
    lbSearchGroup = MakeLabel(this, head, PageFont(14), kTextLight, false);
    lbSearchGroup->SetBounds(12, 10, 600, 28);
    cmdCategory2 = makeTextButton(this, head, QStringLiteral("CATEGORIES"), [this] { cmdCategoryClick(); });
    cmdCategory2->SetAlign(TAlignLayout::Right);
    cmdCategory2->SetWidth(120);
    cmdCategory2->SetMargins(ui::TBounds(4, 8, 8, 8));
    cmdShowSearched = makeTextButton(this, head, QStringLiteral("Show this"), [this] { cmdShowSearchedClick(); });
    cmdShowSearched->SetAlign(TAlignLayout::Right);
    cmdShowSearched->SetWidth(100);
    cmdShowSearched->SetMargins(ui::TBounds(4, 8, 4, 8));
    listSearchGroup = makeList(this, layoutSearch, 0, 12);
    listSearchGroup->SetAlign(TAlignLayout::Right);
    listSearchGroup->SetWidth(340);
    listSearchGroup->Model().SetShowNumber(true);
    listSearchGroup->Model().SetIndent(32);
    listSearch = makeList(this, layoutSearch, 250, 12);
    listSearch->SetAlign(TAlignLayout::Client);
    listSearch->SetOnChanged([this](ui::TObject*) { listSearchChanged(); });
}

void TLMVocLexiconFrm::Setup()
{
    BeginUpdate();
    // Comes before the button texts and the restored view below, since a closed table yields
    // neither titles nor children.
    odfLexicon->SetActive(true);
    if (services::TLMDataObj* dm = services::LMDataObj()) {
        if (const auto pack = dm->OpenResourceFile()) {
            FBackground = pack->GetBitmap(kEntryLexBackground);
            if (!FBackground.isNull())
                FBackground.setDevicePixelRatio(kPictureScale);
            FCategoryStrip = pack->GetBitmap(kEntryLexCategories);
            dexKinds->DEXBitmap()->LoadFromResource(pack.get(), kEntryLexKinds);
        }
    }
    listGroups->Model().SetIcons(dexKinds);
    listWords->Model().SetIcons(dexKinds);
    listSearchGroup->Model().SetIcons(dexKinds);
    for (base::TDexButton* b : FButtons) {
        b->SetText(LexSetOf(odfLexicon.get(), int(b->Tag)));
        // With the cards the card is the whole face, title included.
        b->SetFill(FCategoryStrip.isNull());
        b->SetTextOpacity(FCategoryStrip.isNull() ? 1 : 0);
    }
    panMainResize();

    // CurrentCategory is left out of the fields copied below. It goes through OpenCategory, which
    // checks that the number still names a category and stores it only then.
    const TLexiconMemory memory = LexiconMemory();
    UseContainer = memory.UseContainer;
    CurrentSubjectID = memory.CurrentSubjectID;
    CurrentGroup = memory.CurrentGroup;
    CurrentSearchIndex = memory.CurrentSearchIndex;
    CurrentListSearchIndex = memory.CurrentListSearchIndex;
    layoutContent->SetVisible(false);
    layoutSearch->SetVisible(false);
    layoutCategory->SetVisible(true);
    FView = 0;
    EndUpdate();

    if (memory.View == 1)
        OpenCategory(memory.CurrentCategory, memory.CurrentSubjectID, memory.CurrentGroup);
    else if (memory.View == 2)
        ShowSearch();
    // The pressed button stands for the list layout, the opposite of UseContainer.
    cmdLayout->SetIsPressed(!UseContainer);
    // The learner's words are put back and then dropped from the memory; the destructor stores the
    // list anew when this page goes.
    if (!memory.Selection.isEmpty()) {
        listYourWords->SetText(memory.Selection);
        LexiconMemory().Selection.clear();
    }
    followSelection();
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->ShowReferences(true);
}

int TLMVocLexiconFrm::View() const { return FView; }

void TLMVocLexiconFrm::panMainResize()
{
    Grid = LexCategoryGrid(panMain->Width(), panMain->Height());
    // Centres the grid in the panel. Its height includes the strip of 50 above the first row of
    // buttons, hence the + 50 in y below. With 4 columns the button of index 5 lands in column 1,
    // row 1.
    layoutCategory->SetBounds((panMain->Width() - float(Grid.GridWidth)) / 2,
                              (panMain->Height() - float(Grid.GridHeight)) / 2, float(Grid.GridWidth),
                              float(Grid.GridHeight));
    for (int i = 0; i < kLexCategoryCount; ++i) {
        const int x = (Grid.Width + 5) * (i % Grid.Columns);
        const int y = (Grid.Height + 5) * (i / Grid.Columns) + 50;
        FButtons[std::size_t(i)]->SetBounds(float(x), float(y), float(Grid.Width), float(Grid.Height));
    }
    cmdSearch->SetPosition(float(Grid.GridWidth) - cmdSearch->Width() - 5, 6);
}

void TLMVocLexiconFrm::layoutContentParts()
{
    // What is left under the heading is halved: groups above, words below. The group area gets its
    // height first, because the tiles then take theirs from the Container inside it. The minimum
    // of 1 keeps a very low window from giving negative heights.
    layoutGroup->SetHeight(std::max(1.0f, (layoutContent->Height() - panSetOf->Height()) / 2));
    for (TLMVocLexGroupItem* item : FGroupItems)
        item->SetHeight(std::max(1.0f, Container->Height()));
    ContainerContent->SetHeight(std::max(1.0f, Container->Height()));
}

void TLMVocLexiconFrm::cmdCat_01Click(base::TDexButton* button)
{
    OpenCategory(int(button->Tag), 0, 0);
}

// Empties the content view before another category or the grid is shown. The learner's list is
// left alone, so words can be collected across categories. The tiles are deleted here, so this
// must not run from within a tile's own event.
void TLMVocLexiconFrm::clearContent()
{
    for (TLMVocLexGroupItem* item : FGroupItems)
        delete item;
    FGroupItems.clear();
    listSubjects->Clear();
    listGroups->Clear();
    listWords->Clear();
    lbSubject->SetText(QString());
    lbGroup->SetText(QString());
    CurrentSubject = 0;
    followSelection();
}

void TLMVocLexiconFrm::showHead()
{
    lbSetOf->SetText(QStringLiteral("~B") + LexSetOf(odfLexicon.get(), CurrentCategory));
    lbSetDesc->SetText(QStringLiteral("~I") + LexDesc(odfLexicon.get(), CurrentCategory));
}

void TLMVocLexiconFrm::OpenCategory(int category, int subjectID, int group)
{
    // Only the fourteen category records open; anything else (a kept number from a table
    // that changed) leaves the grid as it is.
    if (category < 1 || category > kLexCategoryCount || !isRecord(odfLexicon.get(), category))
        return;
    // The other views are hidden and the old content removed after the check above, so a refused
    // category changes nothing on screen.
    layoutCategory->SetVisible(false);
    layoutSearch->SetVisible(false);
    clearContent();
    CurrentCategory = category;
    const int subjects = int(LexChildren(odfLexicon.get(), category).size());
    // A position that does not exist in this category, for instance one kept from a changed table,
    // falls back to the first subject. The group goes back to 0 with it, since it belonged to the
    // other subject.
    if (subjectID < 0 || subjectID >= subjects) {
        subjectID = 0;
        group = 0;
    }
    layoutContent->SetVisible(true);
    FView = 1;
    showHead();
    // Runs before the tiles are made, because buildTiles reads the Container's height for them.
    layoutContentParts();
    if (UseContainer)
        buildTiles(subjectID, group);
    else
        buildList(subjectID, group);
}

void TLMVocLexiconFrm::buildTiles(int subjectID, int group)
{
    Container->SetVisible(true);
    panSingle->SetVisible(false);
    ScrollContainerTo(0);
    const std::vector<int> subjects = LexChildren(odfLexicon.get(), CurrentCategory);
    // The width must be right before the scroll at the end, as ScrollContainerTo limits the
    // distance by it. The 16 leaves 8 on either side of the row of tiles.
    ContainerContent->SetWidth(16 + kTileWidth * float(subjects.size()));
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        auto* item = new TLMVocLexGroupItem(this);
        item->SetName(QStringLiteral("GroupItem_%1").arg(i));
        item->SetParent(ContainerContent);
        item->SetBounds(8 + kTileWidth * float(i), 0, kTileWidth, std::max(1.0f, Container->Height()));
        item->FDexKinds = dexKinds;
        item->FGroupClick = [this](TLMVocLexGroupItem* tile) { GroupItemClick(tile); };
        item->FIconClick = [this](TLMVocLexGroupItem* tile) { GroupIconClick(tile); };
        // The tile's position within the category, from 0; SetGroup receives the record number
        // beside it. GroupItemClick uses this position as an index into FGroupItems, so tiles must
        // be appended in the same order.
        item->SubjectID = int(i);
        item->SetGroup(odfLexicon.get(), subjects[i]);
        FGroupItems.push_back(item);
    }
    if (subjectID >= 0 && std::size_t(subjectID) < FGroupItems.size()) {
        TLMVocLexGroupItem* item = FGroupItems[std::size_t(subjectID)];
        // Set before the row is chosen, so that GroupItemClick finds this tile already current and
        // does not clear the row of another one.
        CurrentSubjectID = subjectID;
        if (item->listGroup->Count() > 0)
            item->listGroup->SetItemIndex(std::clamp(group, 0, item->listGroup->Count() - 1));
        item->listGroup->SetFocus();
        GroupItemClick(item);
        if (subjectID > 0)
            ScrollContainerTo(308.0f * float(subjectID) + 8);
    }
}

void TLMVocLexiconFrm::ScrollContainerTo(float x)
{
    // With content 1000 wide in a container of 600 the distance runs from 0 to 400, so a request
    // for 500 puts the content at -400. Content narrower than the container stays at 0.
    const float most = std::max(0.0f, ContainerContent->Width() - Container->Width());
    ContainerContent->SetPosition(-std::clamp(x, 0.0f, most), 0);
}

// Serves the content view's group list and the search view's. The group's record number goes into
// Data, which listGroupsChanged reads back.
void TLMVocLexiconFrm::fillGroupList(TQRTListControl* list, int subject)
{
    TListFill fill(list);
    list->Clear();
    for (const int group : LexChildren(odfLexicon.get(), subject)) {
        controls::TQRTListItem* item = list->AddItemData(
            LexGroupRowText(LexSetOf(odfLexicon.get(), group), LexDesc(odfLexicon.get(), group)), group);
        if (item)
            item->Number = intField(odfLexicon.get(), group, kFieldPicID);
    }
}

void TLMVocLexiconFrm::buildList(int subjectID, int group)
{
    Container->SetVisible(false);
    panSingle->SetVisible(true);
    {
        // The inner block ends the filling before the columns are counted, because the rows are
        // laid out at that point. The list is not cleared here; clearContent did so in
        // OpenCategory.
        TListFill fill(listSubjects);
        for (const int subject : LexChildren(odfLexicon.get(), CurrentCategory))
            listSubjects->AddItemData(QStringLiteral("~M") + LexSetOf(odfLexicon.get(), subject) + QStringLiteral("~m"),
                                      subject);
    }
    const int columns = listSubjects->Model().ColumnCount();
    listSubjects->SetWidth(float(columns * (220 + listSubjects->Model().ColumnSpacing()) + 14));
    if (listSubjects->Count() == 0)
        return;
    listSubjects->SetItemIndex(std::clamp(subjectID, 0, listSubjects->Count() - 1));
    // Selecting the subject has to come first: its handler refills listGroups, and the row chosen
    // there just below belongs to the new rows.
    listSubjectsChanged();
    if (listGroups->Count() > 0) {
        listGroups->SetItemIndex(std::clamp(group, 0, listGroups->Count() - 1));
        listGroupsChanged();
    }
}

// Takes the subject both as a record number, used to read the table, and as its position in the
// category, used to reopen the same place. Both must describe the same subject.
void TLMVocLexiconFrm::makeCurrentSubject(int subject, int subjectID)
{
    CurrentSubject = subject;
    CurrentSubjectID = subjectID;
    lbSubject->SetText(QStringLiteral("~B") + LexSetOf(odfLexicon.get(), subject));
}

void TLMVocLexiconFrm::GroupItemClick(TLMVocLexGroupItem* item)
{
    // One group is marked across the tiles, so the row in the previously current tile is cleared.
    // This precedes makeCurrentSubject, so that if the old list reports the change, the new
    // subject is still the last one set.
    if (CurrentSubjectID != item->SubjectID && CurrentSubjectID >= 0 &&
        std::size_t(CurrentSubjectID) < FGroupItems.size()) {
        TLMVocLexGroupItem* old = FGroupItems[std::size_t(CurrentSubjectID)];
        if (old != item)
            old->listGroup->SetItemIndex(-1);
    }
    makeCurrentSubject(item->SubjectIndex, item->SubjectID);
    const int row = item->listGroup->ItemIndex();
    // With no row chosen the subject changes but the words on show stay.
    if (row < 0)
        return;
    CurrentGroup = row;
    const int group = item->listGroup->GetListItem(row)->Data;
    lbGroup->SetText(LexSetOf(odfLexicon.get(), group));
    fillWords(group, false);
}

void TLMVocLexiconFrm::GroupIconClick(TLMVocLexGroupItem* item)
{
    makeCurrentSubject(item->SubjectIndex, item->SubjectID);
    // Gathers the words of the subject's groups in one list: it is emptied once here, and
    // fillWords then appends. CurrentGroup keeps its value, so reopening the category returns to
    // that single group.
    listWords->Clear();
    FPics.clear();
    for (const int group : LexChildren(odfLexicon.get(), item->SubjectIndex))
        fillWords(group, true);
    lbGroup->SetText(QStringLiteral("All"));
}

void TLMVocLexiconFrm::listSubjectsChanged()
{
    const int row = listSubjects->ItemIndex();
    if (row < 0)
        return;
    // Only the group list follows at once. The words and the subject heading change when a group
    // is chosen, in listGroupsChanged.
    CurrentSubjectID = row;
    CurrentSubject = listSubjects->GetListItem(row)->Data;
    fillGroupList(listGroups, CurrentSubject);
}

void TLMVocLexiconFrm::listGroupsChanged()
{
    const int row = listGroups->ItemIndex();
    if (row < 0)
        return;
    makeCurrentSubject(CurrentSubject, CurrentSubjectID);
    CurrentGroup = row;
    const int group = listGroups->GetListItem(row)->Data;
    lbGroup->SetText(LexSetOf(odfLexicon.get(), group));
    fillWords(group, false);
}

void TLMVocLexiconFrm::fillWords(int group, bool append)
{
    TListFill fill(listWords);
    // When appending, rows and thumbnails of earlier groups must stay, since those rows still look
    // up their pictures in FPics.
    if (!append) {
        listWords->Clear();
        FPics.clear();
    }
    const int kind = intField(odfLexicon.get(), group, kFieldPicID);
    const QString words =
        isRecord(odfLexicon.get(), group) ? database::ReadMemoString(odfLexicon.get(), std::uint32_t(group), kFieldWords)
                                          : QString();
    // Splits at the two-character line end and drops blank lines. A line holding a picture number
    // and neither word nor meaning gives no row.
    for (const QString& line : words.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const TLexWordLine word = ParseLexWordLine(line);
        if (word.Word.isEmpty() && word.Meaning.isEmpty())
            continue;
        if (controls::TQRTListItem* item = listWords->AddItemData(LexWordRowText(word), word.Picture)) {
            item->Number = kind;
            // Loading the thumbnail here puts it into FPics before the rows are laid out at the
            // end of the fill, where measuring looks for it. The text then starts 8 beyond the
            // picture, or at 40 where the kind icon stands.
            const QImage thumb = Thumbnail(word.Picture);
            item->Indent = thumb.isNull() ? 40 : thumb.width() + 8;
        }
    }
    followSelection();
}

QImage TLMVocLexiconFrm::Thumbnail(int picture)
{
    if (picture <= 0)
        return {};
    // A picture that could not be had is stored as an empty image, so the pack is asked once per
    // number until the cache is cleared.
    if (const auto found = FPics.constFind(picture); found != FPics.constEnd())
        return *found;
    QImage thumb;
    // Only the pack on the device: fetching each picture from the server here would hold the
    // page for a round trip per word.
    dictionaries::TDictManager* dictionary = dictionaries::DictManager();
    const QByteArray bytes = dictionary ? dictionary->PictureFromPack(picture) : QByteArray();
    base::TDibObject dib;
    if (!bytes.isEmpty() && dib.LoadFromBuffer(QByteArrayView(bytes)) && !dib.Image().isNull())
        thumb = dib.Image().scaled(kThumbSize, kThumbSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    FPics.insert(picture, thumb);
    return thumb;
}

// Works out a row's height by a trial run of the text drawing, which measures without painting.
// The row gets the greater of the wrapped text and the picture plus 2: text of 30 beside a picture
// of 64 gives 66.
void TLMVocLexiconFrm::listWordsMeasureItem(controls::TQRTListItem& p, int& h)
{
    const QImage thumb = p.Data > 0 ? FPics.value(p.Data) : QImage();
    base::TDibCanvas canvas;
    canvas.SetFont(listWords->Font());
    const float left = thumb.isNull() ? 40 : float(thumb.width() + 4);
    const float column = listWords->ColumnWidth() > 0 ? float(listWords->ColumnWidth()) : listWords->Width();
    // Never narrower than a character, so that a narrow list still wraps word by word.
    const float width = std::max(canvas.TextWidth(QStringLiteral("W")), column - 2 - left);
    QRectF box(left, 0, width, 25);
    const int text = base::RoundToInt(canvas.DrawFormatText(
        box, p.Content, base::TDibFontDrawTextOptions{base::dtoLeft, base::dtoWordBreak, base::dtoCalculate}));
    h = std::max(text, thumb.isNull() ? 1 : thumb.height() + 2);
}

// Brings the four buttons in line with the two lists. Code that adds, removes or clears rows in
// either list has to call this afterwards, or a button stays in its old state.
void TLMVocLexiconFrm::followSelection()
{
    cmdAdd->SetEnabled(listWords->ItemIndex() >= 0);
    cmdRemove->SetEnabled(listYourWords->ItemIndex() >= 0);
    cmdAddAll->SetEnabled(listWords->Count() > 0);
    cmdClear->SetEnabled(listYourWords->Count() > 0);
}

// Runs on any change of row, also by keyboard, and looks the word up without speaking it. Speech
// belongs to the mouse click below.
void TLMVocLexiconFrm::listWordsChanged()
{
    const int row = listWords->ItemIndex();
    cmdAdd->SetEnabled(row >= 0);
    if (row >= 0)
        LookUpWord(LexWordOfRow(listWords->GetItem(row)));
}

void TLMVocLexiconFrm::listWordsMouseClicked()
{
    const int row = listWords->ItemIndex();
    if (row < 0)
        return;
    // Spoken after the click has finished, so the look-up's own work does not delay the press.
    const QString word = LexWordOfRow(listWords->GetItem(row));
    // The queued call runs in the context of the application object, so the end of the page does
    // not cancel it. The weak pointer tells whether the page still exists, and the word is copied
    // since the row may be gone by then.
    const std::weak_ptr<int> life = FLife;
    QMetaObject::invokeMethod(
        qApp,
        [life, word] {
            if (life.expired())
                return;
            if (dictionaries::TDictManager* dictionary = dictionaries::DictManager())
                dictionary->SpeakWord(word, true);
        },
        Qt::QueuedConnection);
}

void TLMVocLexiconFrm::listWordsDblClick() { cmdAddClick(); }

void TLMVocLexiconFrm::cmdAddClick()
{
    const int row = listWords->ItemIndex();
    if (row < 0)
        return;
    listYourWords->AddItem(LexSelectionRowText(listWords->GetItem(row)), true);
    followSelection();
}

void TLMVocLexiconFrm::cmdAddAllClick()
{
    {
        TListFill fill(listYourWords);
        for (int i = 0; i < listWords->Count(); ++i)
            listYourWords->AddItem(LexSelectionRowText(listWords->GetItem(i)), false);
    }
    followSelection();
}

void TLMVocLexiconFrm::cmdRemoveClick()
{
    const int row = listYourWords->ItemIndex();
    if (row >= 0)
        listYourWords->DeleteItem(row);
    followSelection();
}

void TLMVocLexiconFrm::cmdClearClick()
{
    listYourWords->Clear();
    followSelection();
}

void TLMVocLexiconFrm::listYourWordsChanged() { followSelection(); }

void TLMVocLexiconFrm::cmdAddToVocsClick()
{
    // Asking to add nothing would only end in a success message for no words.
    if (listYourWords->Count() == 0) {
        services::AppShowMessage(kLexNothingSelected);
        return;
    }
    // The answer arrives through a callback, by which time the page may have been closed. The weak
    // pointer is tested before anything of the page is used.
    const std::weak_ptr<int> life = FLife;
    services::AppMessageDialogProc(kLexAddQuestion, services::TMsgDlgType::mtConfirmation,
                                   services::mbYes | services::mbNo, [this, life](services::TModalResult result) {
                                       if (!life.expired() && result == services::mrYes)
                                           addVocabulary();
                                   });
}

void TLMVocLexiconFrm::addVocabulary()
{
    const std::unique_ptr<database::TODFObj> list = PrepareAddVocabulary();
    // If the vocabulary file cannot be prepared, nothing is written and the learner's words stay
    // in the list.
    if (!list)
        return;
    for (int i = 0; i < listYourWords->Count(); ++i) {
        // The markup goes first, then the first colon parts word and meaning: "~Mcat~m: a pet:
        // tame" gives "cat" and "a pet: tame". A row without a colon is taken as a word with an
        // empty meaning.
        const QString row = services::RemoveMarkup(listYourWords->GetItem(i));
        const qsizetype colon = row.indexOf(u':');
        const QString word = (colon >= 0 ? row.left(colon) : row).trimmed();
        const QString meaning = colon >= 0 ? row.mid(colon + 1).trimmed() : QString();
        AppendVocabulary(list.get(), QDate::currentDate(), word, meaning);
    }
    // The file is closed before the list is cleared and success is reported, so both come after
    // the last word has been appended.
    list->SetActive(false);
    listYourWords->Clear();
    followSelection();
    services::AppShowMessage(kLexAddedMessage);
}

void TLMVocLexiconFrm::cmdLayoutClick()
{
    UseContainer = !UseContainer;
    cmdLayout->SetIsPressed(!UseContainer);
    // Rebuilds the open category in the other layout at the same subject and group. The numbers
    // are passed by value, so they hold while OpenCategory empties the content. Before a category
    // has been opened just the setting changes.
    if (CurrentCategory > 0)
        OpenCategory(CurrentCategory, CurrentSubjectID, CurrentGroup);
}

void TLMVocLexiconFrm::ShowCategories()
{
    layoutSearch->SetVisible(false);
    layoutContent->SetVisible(false);
    // Subject and group numbers survive this; only the rows, the tiles and the current subject
    // record go.
    clearContent();
    layoutCategory->SetVisible(true);
    FView = 0;
}

void TLMVocLexiconFrm::cmdCategoryClick() { ShowCategories(); }

void TLMVocLexiconFrm::ShowSearch()
{
    layoutContent->SetVisible(false);
    layoutCategory->SetVisible(false);
    layoutSearch->SetVisible(true);
    FView = 2;
    listSearch->Clear();
    listSearchGroup->Clear();
    lbSearchGroup->SetText(QString());
    // A table shorter than the expected range ends the list early, and one that ends before the
    // first subject leaves it empty.
    const int last = std::min(kLexLastSubject, recCount(odfLexicon.get()));
    {
        TListFill fill(listSearch);
        for (int rec = kLexFirstSubject; rec <= last; ++rec)
            listSearch->AddItemData(QStringLiteral("~M") + LexSetOf(odfLexicon.get(), rec) + QStringLiteral("~m (") +
                                        LexDesc(odfLexicon.get(), rec) + u')',
                                    rec);
    }
    // No subject is chosen until a row is, so the button that opens it is off. If the kept row
    // still exists, the handler called below sets both again.
    CurrentSearchIndex = 0;
    cmdShowSearched->SetEnabled(false);
    const int kept = CurrentListSearchIndex;
    if (kept >= 0 && kept < listSearch->Count()) {
        listSearch->SetItemIndex(kept);
        listSearchChanged();
    }
}

void TLMVocLexiconFrm::cmdSearchClick() { ShowSearch(); }

void TLMVocLexiconFrm::listSearchChanged()
{
    const int row = listSearch->ItemIndex();
    if (row < 0)
        return;
    // Two numbers are kept: the row, to select it again on the next visit, and the record number,
    // to read the subject and open it.
    CurrentListSearchIndex = row;
    CurrentSearchIndex = listSearch->GetListItem(row)->Data;
    lbSearchGroup->SetText(QStringLiteral("~M") + LexSetOf(odfLexicon.get(), CurrentSearchIndex) +
                           QStringLiteral("~m (") + LexDesc(odfLexicon.get(), CurrentSearchIndex) + u')');
    fillGroupList(listSearchGroup, CurrentSearchIndex);
    cmdShowSearched->SetEnabled(true);
}

void TLMVocLexiconFrm::cmdShowSearchedClick()
{
    if (CurrentSearchIndex <= 0)
        return;
    // A subject whose code names no category has nowhere to be shown.
    const int category = LexCategoryOfCode(textField(odfLexicon.get(), CurrentSearchIndex, kFieldCode).trimmed());
    if (category == 0 || !isRecord(odfLexicon.get(), category))
        return;
    // Turns the record number into a position within the category: record 17 in a category that
    // starts at 15 is subject 2. A position outside the category is set back to 0 by OpenCategory.
    const int subjectID = CurrentSearchIndex - intField(odfLexicon.get(), category, kFieldFrom);
    // With no group chosen in the search view the subject opens at its first group.
    const int group = std::max(0, listSearchGroup->ItemIndex());
    OpenCategory(category, subjectID, group);
}

} // namespace lumora::lessons
