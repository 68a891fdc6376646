/*
 * Builds and runs the keywords page: a searchable word list, ten group buttons, a main word panel,
 * a second word panel, a list of selected words and a timed play of random words. Setup loads the
 * pictures, opens the table and restores the state which the destructor of the previous page left
 * in KeywordsMemory. Words are passed around as record numbers counted from 1, with 0 for none,
 * and list rows carry that number in Data. List and button handlers lead to ShowMainWord or
 * ShowSubWord, which fill a panel and restart the play count. Reads share one table cursor, so a
 * record must be selected again before its fields are read.
 */
#include "lessons/vocabulary/keywords_page.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/number_timer_edit.h"
#include "database/list/table_list.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "dictionaries/module/abc_selector.h"
#include "dictionaries/module/dict_manager.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "lessons/common/doc_formats.h"
#include "lessons/common/page_controls.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace lumora::lessons {

using base::TDexButton;
using controls::TFxLabel;
using ui::TAlignLayout;
using ui::TObject;

// The order matters: a position here is also the index of the button in cmdCat and of its colour
// in kGroupColours. The first eight masks are bits tested against a word's Attr, while the last
// two are markers which KeywordInGroup compares whole. Masks must stay distinct, because Setup
// finds the remembered group by its mask.
const std::array<TKeywordGroup, kKeywordGroupCount> kKeywordGroups = {{
    {"BASICS", "~BBASICS", 1},
    {"GENERAL NOUNS", "~BGENERAL NOUNS", 2},
    {"LIVING THINGS", "~BLIVING THINGS", 4},
    {"THINGS", "~BTHINGS", 8},
    {"PEOPLE", "~BPEOPLE", 16},
    {"SOCIAL", "~BSOCIAL", 32},
    {"ADVs & PREPs", "~BADVERBS AND PREPOSITIONS", 128},
    {"IDIOMS", "~BIDIOMS", 256},
    {"OTHERS", "~BOTHERS", kKeywordOthers},
    {"AmE vs BrE", "~BAMERICAN vs BRITISH", kKeywordAmericanBritish},
}};

namespace {

// The interface pack's entries of the page.
constexpr int kEntryBackground = 79;
constexpr int kEntryListPicture = 80;
constexpr int kEntryIcons = 81;
constexpr int kEntrySound = 82;
constexpr int kEntrySearch = 83;
constexpr int kEntryAdd = 84;
constexpr int kEntryRemove = 85;
constexpr int kEntryShowSub = 86;
constexpr int kEntryDocTemplate = 320;
constexpr float kPictureScale = 2;
// The nine-patch insets of the background, in page units.
constexpr float kBackgroundInset = 24;
// The group list's row number of a word with a sound.
constexpr int kSoundRowNumber = 6;
// The word list's trailing icons: the speaker on the chosen row and on the others.
constexpr int kTrailChosen = 11;
constexpr int kTrailOther = 5;
// Where the tag starts its flight, in the page background.
constexpr QPointF kTagStart(60, 18);

const QString kWordField = QStringLiteral("Word");
const QString kMeaningsField = QStringLiteral("Meanings");
const QString kBritishField = QStringLiteral("British");

// Strips one leading "~B", the mark the panels put before a word when they show it, so that the
// label's text can be compared with list rows and looked up. Text without the mark comes back
// unchanged.
QString withoutBold(QString text)
{
    if (text.startsWith(QLatin1String("~B")))
        text.remove(0, 2);
    return text;
}

// The bounds of the groups' bit order, for the icons.
constexpr std::array<int, 8> kGroupBits = {1, 2, 4, 8, 16, 32, 128, 256};

dictionaries::TDictManager* dictionary()
{
    return dictionaries::DictManager();
}

// The background over r as a nine-patch of a picture stored at two pixels a unit.
void drawNinePatch(QPainter& canvas, const QRectF& r, const QImage& picture)
{
    // Sizes are worked out in page units and turned into pixels only for the source rectangles. A
    // picture of 200 x 200 pixels counts as 100 x 100 units; with an inset of 24 its source
    // columns are cut at pixels 0, 48, 152 and 200.
    const float w = float(picture.width()) / kPictureScale, h = float(picture.height()) / kPictureScale;
    // The inset shrinks with a small picture or target so that opposite corners never overlap. For
    // a target 30 wide it is at most 15, which leaves the middle column no width.
    const float i = std::min({kBackgroundInset, w / 2, h / 2, float(r.width()) / 2, float(r.height()) / 2});
    const float xs[4] = {0, i, w - i, w}, ys[4] = {0, i, h - i, h};
    const float xd[4] = {float(r.left()), float(r.left()) + i, float(r.right()) - i, float(r.right())};
    const float yd[4] = {float(r.top()), float(r.top()) + i, float(r.bottom()) - i, float(r.bottom())};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const QRectF src(xs[col] * kPictureScale, ys[row] * kPictureScale, (xs[col + 1] - xs[col]) * kPictureScale,
                             (ys[row + 1] - ys[row]) * kPictureScale);
            const QRectF dst(xd[col], yd[row], xd[col + 1] - xd[col], yd[row + 1] - yd[row]);
            // A middle row or column without extent is skipped, as happens when the inset takes
            // half of the picture or of the target.
            if (src.width() > 0 && src.height() > 0 && dst.width() > 0 && dst.height() > 0)
                canvas.drawImage(dst, picture, src);
        }
}

} // namespace

// The two marker masks have to be handled before the bit test, since they stand for rules and not
// for a bit of attr. A word can belong to several groups: attr 5 is in the groups of mask 1 and
// mask 4, and with a lang other than 0 it is in the American and British group as well.
bool KeywordInGroup(int mask, std::int32_t attr, int lang)
{
    if (mask == kKeywordAmericanBritish)
        return lang != 0;
    if (mask == kKeywordOthers)
        return (attr & kKeywordGroupBits) == 0;
    // The first half refuses a mask without any group bit, such as 0, and the second asks for a
    // bit in common.
    return (mask & kKeywordGroupBits) != 0 && (attr & mask) != 0;
}

// The lowest group bit decides when a word has several: attr 132 is 128 + 4, and 4 is found first,
// giving icon 2. Because 64 is no group, 128 gives icon 6 and 256 gives icon 7. A word of no
// group, or a record that can't be read and so counts as attr 0, gets icon 8.
int KeywordIconIndex(std::int32_t attr)
{
    for (std::size_t i = 0; i < kGroupBits.size(); ++i)
        if (attr & kGroupBits[i])
            return int(i);
    return 8;
}

// Compares unit by unit and folds only a..z, so "Act" equals "ACT" while accented letters must
// match exactly. Different lengths settle the matter at once, which also keeps the index valid for
// both strings.
bool SameKeyword(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Gives a row counted from 0, or -1 for an empty list. Rows are compared by their text, so a
// second row with the same word is passed over as well.
int DrawOtherRow(const QStringList& rows, const QString& shown, TLessonRandom& random)
{
    if (rows.isEmpty())
        return -1;
    // A result below 0 means that no row fits, which is the case the fallback handles.
    const int row = random.DrawFitting(0, int(rows.size()) - 1, [&](int i) { return !SameKeyword(rows[i], shown); });
    // Every row is the word on show: showing it again is all there is.
    return row >= 0 ? row : random.Random(int(rows.size()));
}

// The counterpart of DrawOtherRow for the whole table. Records count from 1, so 0 is free to mean
// an empty table, and the fallback adds 1 to its draw. The word is fetched through wordAt, which
// lets the caller decide where the words come from.
int DrawOtherRecord(int count, const std::function<QString(int)>& wordAt, const QString& shown, TLessonRandom& random)
{
    if (count <= 0)
        return 0;
    const int record = random.DrawFitting(1, count, [&](int r) { return !SameKeyword(wordAt(r), shown); });
    return record >= 1 ? record : 1 + random.Random(count);
}

// One object for the whole program, made at the first call. It outlives the pages, which is how a
// new page can take up the state of the one before it.
TKeywordsMemory& KeywordsMemory()
{
    static TKeywordsMemory memory;
    return memory;
}

// ---- building ----

TLMVocKeywordsFrm::TLMVocKeywordsFrm(ui::TComponent* AOwner) : TLMVocChildFrm(AOwner)
{
    SetSize(956, 700);
    lbTitle->SetText(QStringLiteral("3,000 ~BKEYWORDS"));
    // Without the data module no table is taken over here. The rest of the page copes with that
    // through table() and recordCount().
    if (services::TLMDataObj* dm = services::LMDataObj())
        odfKeywords = dm->odfKeywords;

    auto image = [this](int frames) {
        auto* i = new base::TDEXImage(this);
        i->SetScale(kPictureScale);
        i->SetCount(frames);
        return i;
    };
    dexIcons = image(12);
    dexSearch = image(1);
    dexSound = image(1);
    dexAdd = image(1);
    dexRemove = image(1);
    dexShowSub = image(1);
    dexPicture = image(1);

    const base::TCanvasFont captionFont = PageFont(12, true);
    cmdStop = MakeButton(this, panTitle, QStringLiteral("STOP"), captionFont, 6, [this] { cmdStopClick(); });
    cmdStop->SetAlign(TAlignLayout::Right);
    cmdStop->SetWidth(90);
    cmdStop->SetMargins(ui::TBounds(4, 8, 12, 8));
    cmdStop->SetEnabled(false);
    cmdPlay = MakeButton(this, panTitle, QStringLiteral("AUTO PLAY"), captionFont, 6, [this] { cmdPlayClick(); });
    cmdPlay->SetAlign(TAlignLayout::Right);
    cmdPlay->SetWidth(110);
    cmdPlay->SetMargins(ui::TBounds(4, 8, 4, 8));

    // The handlers set while building may be called before all panels exist; panBackgroundResize
    // therefore returns until buildSelect has made layoutSelect, the last of the panels it places.
    buildWords();
    buildPanels();
    buildSelect();

    British = new services::TBassSoundPlayer(this);

    // Both timers tick once a second and count their ticks in Tag. firstWait runs once after Setup
    // and starts the play by itself; timerSpeak then paces the words. They stay off here because
    // there is no table to read before Setup.
    firstWait = new ui::TTimer(this);
    firstWait->SetInterval(1000);
    firstWait->SetEnabled(false);
    firstWait->OnTimer = [this](TObject*) { firstWaitTimer(); };
    timerSpeak = new ui::TTimer(this);
    timerSpeak->SetInterval(1000);
    timerSpeak->SetEnabled(false);
    timerSpeak->OnTimer = [this](TObject*) { timerSpeakTimer(); };
}

// The timers stop first so that no tick changes the page while its state is saved. The selected
// words are kept as text, one to a line, and Setup looks their records up again. This must happen
// here, while ListSelected still exists.
TLMVocKeywordsFrm::~TLMVocKeywordsFrm()
{
    firstWait->SetEnabled(false);
    timerSpeak->SetEnabled(false);
    TKeywordsMemory& memory = KeywordsMemory();
    memory.Category = FCurrentCategory;
    memory.WordIndex = FCurrentWordIndex;
    memory.SubWordIndex = FCurrentSubWordIndex;
    memory.Selected = SelectedWords().join(u'\n');
}

// A button without caption, outline or fill, so that just its picture shows.
TDexButton* TLMVocKeywordsFrm::glyphButton(ui::TControl* parent, base::TDEXImage* glyph, std::function<void()> click)
{
    TDexButton* b = MakeButton(this, parent, QString(), PageFont(12), 0, std::move(click));
    b->SetImage(glyph);
    b->SetOutline(false);
    b->SetFill(false);
    return b;
}

void TLMVocKeywordsFrm::buildWords()
{
    panWords = MakePanel(this, this, TAlignLayout::Left, 0xFFF7F3EAu);
    panWords->SetWidth(230);
    auto* searchRow = MakeLayout(this, panWords, TAlignLayout::Top);
    searchRow->SetHeight(40);
    searchRow->SetPadding(ui::TBounds(8, 6, 8, 4));
    auto* searchIcon = MakePicture(this, searchRow, dexSearch);
    searchIcon->SetAlign(TAlignLayout::Left);
    searchIcon->SetWidth(28);
    edSearch = new controls::TTimerDibEdit(this);
    edSearch->SetParent(searchRow);
    edSearch->SetAlign(TAlignLayout::Client);
    edSearch->SetPromptText(QStringLiteral("type a word to search"));
    edSearch->OnChanged = [this](TObject*) { edSearchChanged(); };

    picWords = MakePicture(this, panWords, dexPicture);
    picWords->SetAlign(TAlignLayout::Bottom);
    picWords->SetHeight(90);

    ABCSelector1 = new dictionaries::TABCSelector(this);
    ABCSelector1->SetParent(panWords);
    ABCSelector1->SetAlign(TAlignLayout::Right);
    ABCSelector1->SetWidth(26);
    ABCSelector1->SetFillColor(0xFFEFE8D8u);
    // The selector may have no list yet; its font is then left alone.
    if (ABCSelector1->List())
        ABCSelector1->List()->Model().SetFont(PageFont(11));
    ABCSelector1->OnCharClick = [this](TObject*, const QString& letter) { ABCSelector1CharClick(letter); };

    WordList = new database::TODFList(this);
    WordList->SetParent(panWords);
    WordList->SetAlign(TAlignLayout::Client);
    WordList->SetItemHeight(28);
    WordList->SetFieldname(kWordField);
    WordList->SetFont(PageFont(13));
    WordList->SetIcons(dexIcons);
    // The text starts after the group icon (16 units) and a small gap.
    WordList->SetSpace(22);
    WordList->SetTrailIcons(dexIcons);
    WordList->OnPosChange = [this](database::TODFList*, std::uint32_t pos) { WordListPosChange(pos); };
    WordList->OnClick = [this](TObject*) { WordListClick(); };
    WordList->OnDblClick = [this](TObject*) { WordListDblClick(); };
    // The index the list passes is used as a record number. Reading it moves the table's cursor,
    // so painting the list can change the current record between two other operations.
    WordList->OnGetIconIndex = [this](database::TODFList*, std::uint32_t index, int& icon) {
        icon = KeywordIconIndex(numberOf(int(index), "Attr"));
    };
    // -1 leaves a word without a sound with no speaker at all.
    WordList->OnGetTrailIconIndex = [this](database::TODFList*, std::uint32_t index, int& icon) {
        if (numberOf(int(index), "SoundPos") <= 0)
            icon = -1;
        else
            icon = index == WordList->SelIndex() ? kTrailChosen : kTrailOther;
    };
}

void TLMVocKeywordsFrm::buildPanels()
{
    panBackground = new ui::TControl(this);
    panBackground->SetParent(this);
    panBackground->SetAlign(TAlignLayout::Client);
    // In a narrow window the second panel is placed past the right edge, and clipping keeps it
    // inside the background.
    panBackground->SetClipChildren(true);
    panBackground->OnPaint = [this](TObject*, QPainter& canvas, const QRectF&) {
        const QRectF r = panBackground->LocalRect();
        // Until loadImages has found the picture, or when there is none, a plain colour fills the
        // page.
        if (FDibBk.isNull())
            canvas.fillRect(r, QColor(0xE9, 0xF0, 0xF5));
        else
            drawNinePatch(canvas, r, FDibBk);
    };
    panBackground->OnResize = [this](TObject*) { panBackgroundResize(); };

    layoutButtons = new ui::TLayout(this);
    layoutButtons->SetParent(panBackground);
    layoutButtons->OnResize = [this](TObject*) { layoutButtonsResize(); };
    // Each group in its own colour: the heading takes the button's.
    static constexpr base::TColor kGroupColours[kKeywordGroupCount] = {0xC0782A, 0x5B9A3A, 0x2E8F6A, 0x2A70B0,
                                                                      0xB54F8A, 0xC8643C, 0xA88F1E, 0x5050C8,
                                                                      0x707070, 0x2A5A9A};
    // The index is captured by value, so every button keeps its own group number for ShowGroup.
    for (int i = 0; i < kKeywordGroupCount; ++i) {
        TDexButton* b = MakeButton(this, layoutButtons, QString::fromLatin1(kKeywordGroups[std::size_t(i)].Caption),
                                   PageFont(12, true), 6, [this, i] { ShowGroup(i); });
        b->Colors().SetBackColor(kGroupColours[i]);
        b->Colors().SetTextNormal(0xFFFFFF);
        b->SetFill(true);
        cmdCat[std::size_t(i)] = b;
    }

    panMain = MakePanel(this, panBackground, TAlignLayout::None, 0xFFFFFFFFu);
    panMain->SetRadius(8, 8);
    auto* mainHead = MakeLayout(this, panMain, TAlignLayout::Top);
    mainHead->SetHeight(48);
    mainHead->SetPadding(ui::TBounds(12, 6, 8, 2));
    cmdAdd = glyphButton(mainHead, dexAdd, [this] { cmdAddClick(); });
    cmdAdd->SetAlign(TAlignLayout::Right);
    cmdAdd->SetWidth(40);
    cmdAdd->SetHint(QStringLiteral("Thêm vào danh sách từ đã chọn"));
    cmdMainSound = glyphButton(mainHead, dexSound, [this] { cmdMainSoundClick(); });
    cmdMainSound->SetAlign(TAlignLayout::Right);
    cmdMainSound->SetWidth(40);
    cmdMainSound->SetVisible(false);
    lbMainWord = MakeLabel(this, mainHead, PageFont(22), 0x7A3A10, false);
    lbMainWord->SetAlign(TAlignLayout::Client);
    docMain = new editor::TDocumentView(this);
    docMain->SetParent(panMain);
    docMain->SetAlign(TAlignLayout::Client);
    docMain->SetMargins(ui::TBounds(8, 0, 8, 8));

    cmdShowSub = glyphButton(panBackground, dexShowSub, [this] { cmdShowSubClick(); });
    cmdShowSub->SetSize(32, 64);
    cmdShowSub->SetHint(QStringLiteral("Đổi giữa danh sách từ đã chọn và từ của nhóm"));

    panSub = MakePanel(this, panBackground, TAlignLayout::None, 0xFFFFFFFFu);
    panSub->SetRadius(8, 8);
    auto* groupColumn = MakeLayout(this, panSub, TAlignLayout::Left);
    groupColumn->SetWidth(150);
    groupColumn->SetPadding(ui::TBounds(6, 6, 2, 6));
    lbCategory = MakeLabel(this, groupColumn, PageFont(12), std::nullopt, true);
    lbCategory->SetAlign(TAlignLayout::Top);
    lbCategory->SetHeight(36);
    SubWordList = new controls::TQRTListControl(this);
    SubWordList->SetParent(groupColumn);
    SubWordList->SetAlign(TAlignLayout::Client);
    SubWordList->Model().SetFont(PageFont(13));
    // Rows keep the number they are given (6 for a word with a sound).
    SubWordList->Model().AutoNumbering = false;
    SubWordList->Model().SetShowNumber(false);
    SubWordList->OnMouseClicked = [this](TObject*, float, float, ui::TShiftState) { SubWordListMouseClicked(); };
    SubWordList->OnDblClick = [this](TObject*) { SubWordListDblClick(); };
    auto* subHead = MakeLayout(this, panSub, TAlignLayout::Top);
    subHead->SetHeight(48);
    subHead->SetPadding(ui::TBounds(12, 6, 8, 2));
    cmdSearch = glyphButton(subHead, dexSearch, [this] { cmdSearchClick(); });
    cmdSearch->SetAlign(TAlignLayout::Right);
    cmdSearch->SetWidth(40);
    cmdSearch->SetHint(QStringLiteral("Tra từ này trong từ điển"));
    cmdSubSound = glyphButton(subHead, dexSound, [this] { cmdSubSoundClick(); });
    cmdSubSound->SetAlign(TAlignLayout::Right);
    cmdSubSound->SetWidth(40);
    lbSubWord = MakeLabel(this, subHead, PageFont(20), 0x7A3A10, false);
    lbSubWord->SetAlign(TAlignLayout::Client);
    docSub = new editor::TDocumentView(this);
    docSub->SetParent(panSub);
    docSub->SetAlign(TAlignLayout::Client);
    docSub->SetMargins(ui::TBounds(8, 0, 8, 8));

    // Both views get the same handlers, set while building so that they are in place before Setup
    // loads a template or a word. The recolour handler captures the view's pointer by value,
    // because doc changes with each turn of the loop.
    for (editor::TDocumentView* doc : {docMain, docSub}) {
        doc->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
            services::SubstituteDocFont(f.ftFaceName, f.ftHeight, f.ftEmSize);
        };
        doc->OnRecolor = [doc](TObject*) { ScaleViewFormats(*doc); };
    }
}

void TLMVocKeywordsFrm::buildSelect()
{
    layoutSelect = new ui::TLayout(this);
    layoutSelect->SetParent(panBackground);
    auto* box = MakePanel(this, layoutSelect, TAlignLayout::Client, 0xFFFFFDF4u);
    box->SetRadius(8, 8);
    box->SetPadding(ui::TBounds(6, 6, 6, 6));
    auto* head = MakeLayout(this, box, TAlignLayout::Top);
    head->SetHeight(36);
    cmdRemove = glyphButton(head, dexRemove, [this] { cmdRemoveClick(); });
    cmdRemove->SetAlign(TAlignLayout::Right);
    cmdRemove->SetWidth(36);
    // Enabled by ListSelectedChanged as soon as a row is chosen.
    cmdRemove->SetEnabled(false);
    cmdRemove->SetHint(QStringLiteral("Bỏ từ này khỏi danh sách"));
    lbSelected = MakeLabel(this, head, PageFont(12, true), 0x5A3A10, false, QStringLiteral("SELECTED WORDS"));
    lbSelected->SetAlign(TAlignLayout::Client);
    ListSelected = new controls::TQRTListControl(this);
    ListSelected->SetParent(box);
    ListSelected->SetAlign(TAlignLayout::Client);
    ListSelected->Model().SetFont(PageFont(13));
    ListSelected->Model().AutoNumbering = false;
    ListSelected->Model().SetShowNumber(false);
    // Row heights come from measureSelected, since a long entry wraps over several lines.
    ListSelected->Model().AutoLineHeight = false;
    ListSelected->SetOnChanged([this](TObject*) { ListSelectedChanged(); });
    ListSelected->SetOnMeasureItem([this](TObject*, int, controls::TQRTListItem& p, int& h) { measureSelected(p, h); });
    ListSelected->SetOnDrawItem([this](TObject*, base::TDibCanvas& canvas, int, controls::TQRTListItem& p,
                                       bool selected) {
        // The box starts 3 units below the row's top and is 3 lower than the row, which makes the
        // gap between neighbouring entries.
        const QRectF box(float(p.x), float(p.y) + 3, float(ListSelected->Width()) - float(p.x) - 1,
                         float(p.Height) - 3);
        canvas.FillRect(box, selected ? base::TColor(205) : base::TColor(16381676), 1);
        canvas.Rectangle(box, selected ? base::TColor(205) : base::TColor(8744510), 1, 1);
        canvas.SetTextColor(selected ? base::TColor(0xFFFFFF) : ListSelected->Model().TextColor);
        canvas.DrawText(box.adjusted(4, 1, -4, -1), p.Content, {base::dtoLeft, base::dtoWordBreak, base::dtoVCenter});
    });

    wordAni = MakePanel(this, panBackground, TAlignLayout::None, 0xFFFFE45Cu);
    wordAni->SetRadius(4, 4);
    wordAni->SetSize(140, 32);
    wordAni->SetVisible(false);
    // The tag flies over the panels, and without hit testing it takes no clicks from the controls
    // beneath it.
    wordAni->SetHitTest(false);
    lbWordAni = MakeLabel(this, wordAni, PageFont(13, true), 0x202020, false);
    lbWordAni->SetAlign(TAlignLayout::Client);
    lbWordAni->SetTextAlign(controls::TTextAlign::Center);
    lbWordAni->SetVertTextAlign(controls::TTextAlign::Center);
    // The flight is split in two: FloatAnimation1 drives Y and FloatAnimation2 drives X. Each
    // setter keeps the other coordinate as it is. Both last equally long and only the first
    // reports its end, so a landing is handled once.
    FloatAnimation1 = new ui::TFloatAnimation(wordAni);
    FloatAnimation2 = new ui::TFloatAnimation(wordAni);
    for (ui::TFloatAnimation* a : {FloatAnimation1, FloatAnimation2}) {
        a->SetDuration(kFlightSeconds);
        a->SetInterpolation(ui::TInterpolationType::Bounce);
        a->SetAnimationType(ui::TAnimationType::Out);
    }
    FloatAnimation1->Setter = [this](float y) { wordAni->SetPosition(QPointF(wordAni->Position().x(), y)); };
    FloatAnimation2->Setter = [this](float x) { wordAni->SetPosition(QPointF(x, wordAni->Position().y())); };
    FloatAnimation1->OnFinish = [this](TObject*) { FloatAnimation1Finish(); };
}

void TLMVocKeywordsFrm::measureSelected(controls::TQRTListItem& p, int& h)
{
    // The width is kept at 1 or more for a list that has no size yet. The 8 added units hold the 3
    // of the gap, the 2 of the text's upper and lower inset and 3 to spare: text 20 high gives a
    // row of 28, a box of 25 and 23 for the text.
    QRectF r(0, 0, std::max(1.f, float(ListSelected->Width()) - 8), 0);
    ListSelected->Model().DibCanvas().DrawFormatText(r, p.Content, {base::dtoLeft, base::dtoWordBreak, base::dtoCalculate});
    h = int(std::ceil(r.height())) + 8;
}

void TLMVocKeywordsFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    if (!dm)
        return;
    // With no data module or no pack the page still works, with empty pictures and the plain
    // background.
    const auto pack = dm->OpenResourceFile();
    if (!pack)
        return;
    FDibBk = pack->GetBitmap(kEntryBackground);
    dexPicture->DEXBitmap()->LoadFromResource(pack.get(), kEntryListPicture);
    dexIcons->DEXBitmap()->LoadFromResource(pack.get(), kEntryIcons);
    dexSound->DEXBitmap()->LoadFromResource(pack.get(), kEntrySound);
    dexSearch->DEXBitmap()->LoadFromResource(pack.get(), kEntrySearch);
    dexAdd->DEXBitmap()->LoadFromResource(pack.get(), kEntryAdd);
    dexRemove->DEXBitmap()->LoadFromResource(pack.get(), kEntryRemove);
    dexShowSub->DEXBitmap()->LoadFromResource(pack.get(), kEntryShowSub);
    // Loading a template replaces the document's tables under the view's laid-out lines: the
    // view starts again from an empty document of those formats.
    for (editor::TDocumentView* doc : {docMain, docSub}) {
        doc->LoadTemplateFromResource(*pack, kEntryDocTemplate);
        doc->Clear();
    }
}

// ---- set-up ----

void TLMVocKeywordsFrm::Setup()
{
    // Must come before any word is shown, since loading the templates clears both documents.
    loadImages();
    // The table has to be active before anything counts or reads records, because table() gives
    // null for an inactive one and the page would then look empty.
    if (odfKeywords)
        odfKeywords->SetActive(true);
    WordList->SetODF(odfKeywords);
    WordList->Refresh();
    // Starts from no record. The values to restore are not lost by this, as they are in
    // KeywordsMemory.
    FCurrentWordIndex = 0;
    FCurrentSubWordIndex = 0;
    WordList->SetSelIndex(1);
    // From here the waiting time runs: after kFirstWaitTicks seconds firstWaitTimer starts the
    // play unless cmdPlayClick did so earlier.
    firstWait->Tag = 0;
    firstWait->SetEnabled(true);
    cmdSubSound->SetVisible(false);
    cmdSearch->SetVisible(false);

    const TKeywordsMemory& memory = KeywordsMemory();
    // A remembered category that matches no mask falls back to the first group.
    int group = 0;
    for (int i = 0; i < kKeywordGroupCount; ++i)
        if (kKeywordGroups[std::size_t(i)].Mask == memory.Category)
            group = i;
    ShowGroup(group);
    const int count = recordCount();
    // The remembered number is checked against the present table. With 2900 records a kept 2950 is
    // dropped and record 1 is shown, as it is for a kept 0.
    const bool keptWord = memory.WordIndex >= 1 && memory.WordIndex <= count;
    if (count > 0) {
        WordList->SetSelIndex(std::uint32_t(keptWord ? memory.WordIndex : 1));
        // Called directly too, so that the panel is filled even if the list reports no change of
        // position. Nothing is spoken while the page opens.
        ShowMainWord(keptWord ? memory.WordIndex : 1, false);
    }
    if (memory.SubWordIndex >= 1 && memory.SubWordIndex <= count)
        ShowSubWord(memory.SubWordIndex, false);
    ListSelected->SetEnableUpdate(false);
    ListSelected->Clear();
    for (const QString& line : memory.Selected.split(u'\n', Qt::SkipEmptyParts)) {
        // Rows keep their record; a kept word the table no longer has keeps none.
        int record = 0;
        // Searches from record 1 for exactly this text and stops at the first hit. A row left with
        // record 0 can still be chosen and removed, but ShowSubWord ignores it.
        for (int r = 1; r <= count && record == 0; ++r)
            if (wordOf(r) == line)
                record = r;
        ListSelected->AddItemData(line, record);
    }
    ListSelected->SetEnableUpdate(true);
    ListSelected->SetItemIndex(-1);
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->ShowReferences(false);
    // Done last, as it also decides which of the panels on the right are visible.
    panBackgroundResize();
}

// ---- the table ----

database::TODFObj* TLMVocKeywordsFrm::table() const
{
    // The one gate to the table: null stands for both a missing and an inactive table.
    return odfKeywords && odfKeywords->Active() ? odfKeywords : nullptr;
}

// Gives 0 without a usable table. The range checks "record < 1 || record > recordCount()" then
// fail for every number, which is why code behind such a check may use table()->ODF() without
// testing it again.
int TLMVocKeywordsFrm::recordCount() const
{
    database::TODFObj* t = table();
    return t && t->ODF() ? int(t->ODF()->Reccount()) : 0;
}

// Moves the shared cursor to the record and leaves it there. An invalid number gives an empty
// string, which lookUp ignores.
QString TLMVocKeywordsFrm::wordOf(int record) const
{
    if (record < 1 || record > recordCount())
        return QString();
    database::TODFFile* f = table()->ODF();
    f->Go(std::uint32_t(record));
    return f->StringValue(kWordField).trimmed();
}

// An invalid number gives 0, which callers read as no sound or no group. Like wordOf it moves the
// shared cursor.
std::int32_t TLMVocKeywordsFrm::numberOf(int record, const char* field) const
{
    if (record < 1 || record > recordCount())
        return 0;
    database::TODFFile* f = table()->ODF();
    f->Go(std::uint32_t(record));
    return f->fl(QString::fromLatin1(field));
}

QString TLMVocKeywordsFrm::MainWord() const
{
    return withoutBold(lbMainWord->Text());
}

QString TLMVocKeywordsFrm::SubWord() const
{
    return withoutBold(lbSubWord->Text());
}

// Kept in row order, so that an index into the result is also a row of ListSelected; ShowNextWord
// depends on it.
QStringList TLMVocKeywordsFrm::SelectedWords() const
{
    QStringList words;
    for (int i = 0; i < ListSelected->Count(); ++i)
        words << ListSelected->GetItem(i);
    return words;
}

// ---- the panels ----

void TLMVocKeywordsFrm::restartSpeakCount()
{
    // Called whenever a word is shown, so that it stays for a full kSpeakTicks before the play
    // moves on, even if the user picked it between two ticks.
    timerSpeak->Tag = 0;
}

bool TLMVocKeywordsFrm::playBritish(int record)
{
    // Stops the previous recording even when this word turns out to have none; otherwise it would
    // go on under the dictionary's voice.
    British->Stop();
    database::TODFObj* t = table();
    if (!t || record < 1 || record > recordCount() || !t->ODF()->FieldExists(kBritishField))
        return false;
    t->ODF()->Go(std::uint32_t(record));
    // Only Lang 2 has its recording played. KeywordInGroup is wider and takes any Lang other than
    // 0. True tells the caller that sound has started and the dictionary must not speak too.
    if (t->ODF()->fb(QStringLiteral("Lang")) != 2 || !British->LoadFromODAMemo(t, std::uint32_t(record), kBritishField))
        return false;
    // One word at a time: the dictionary's sound gives way.
    if (dictionaries::TDictManager* dm = dictionary())
        dm->Speaker().Stop();
    British->Play();
    return true;
}

void TLMVocKeywordsFrm::ShowMainWord(int record, bool speak)
{
    // An invalid number leaves the panel, the current record and the play count as they were.
    if (record < 1 || record > recordCount())
        return;
    FCurrentWordIndex = record;
    editor::LoadDocumentFromMemo(table(), std::uint32_t(record), docMain, kMeaningsField);
    lbMainWord->SetText(QStringLiteral("~B") + wordOf(record));
    cmdMainSound->SetVisible(numberOf(record, "SoundPos") > 0);
    if (speak && cmdMainSound->Visible())
        SpeakKeyword(record, true);
    restartSpeakCount();
}

void TLMVocKeywordsFrm::ShowSubWord(int record, bool speak)
{
    if (record < 1 || record > recordCount())
        return;
    // Kept for the sound button and for the destructor, which saves it for the next page.
    FCurrentSubWordIndex = record;
    editor::LoadDocumentFromMemo(table(), std::uint32_t(record), docSub, kMeaningsField);
    lbSubWord->SetText(QStringLiteral("~B") + wordOf(record));
    const std::int32_t sound = numberOf(record, "SoundPos");
    cmdSubSound->SetVisible(sound > 0);
    cmdSearch->SetVisible(!SubWord().isEmpty());
    // The word's own recording goes first and the dictionary speaks only if that fails.
    // playBritish acts as well as tests, so it must stay behind the checks of speak and sound;
    // moved ahead, it would play words that should be silent.
    if (speak && sound > 0 && !playBritish(record))
        if (dictionaries::TDictManager* dm = dictionary())
            dm->SpeakWord(sound, false, false);
    restartSpeakCount();
}

// Tries the recording first and then the dictionary's voice. The recording is tried before dm is
// tested, so it can play without a dictionary. A record of 0 has no sound and ends here.
void TLMVocKeywordsFrm::SpeakKeyword(int record, bool checkReady)
{
    const std::int32_t sound = numberOf(record, "SoundPos");
    dictionaries::TDictManager* dm = dictionary();
    if (sound <= 0 || playBritish(record) || !dm)
        return;
    // The database is set before each call, since other parts of the program share this dictionary
    // manager and SpeakWord takes a position rather than a word.
    dm->SetDicDatabase(dm->EVDic());
    dm->SpeakWord(sound, checkReady, true);
}

void TLMVocKeywordsFrm::ShowGroup(int index)
{
    if (index < 0 || index >= kKeywordGroupCount)
        return;
    const TKeywordGroup& group = kKeywordGroups[std::size_t(index)];
    // The button of the group on show is disabled and so marks the choice; the others can be
    // pressed.
    for (int i = 0; i < kKeywordGroupCount; ++i)
        cmdCat[std::size_t(i)]->SetEnabled(i != index);
    lbCategory->SetText(QString::fromLatin1(group.Heading));
    lbCategory->SetFontColor(cmdCat[std::size_t(index)]->Colors().BackColor());
    FCurrentCategory = group.Mask;
    SubWordList->SetEnableUpdate(false);
    SubWordList->Clear();
    const int count = recordCount();
    // Goes through the whole table, so a word of several groups turns up under each of them.
    // Fields are read straight after Go, before anything else can move the cursor. The record
    // number goes into the row's Data, from which a click gets it back.
    for (int r = 1; r <= count; ++r) {
        database::TODFFile* f = table()->ODF();
        f->Go(std::uint32_t(r));
        if (!KeywordInGroup(group.Mask, f->fl(QStringLiteral("Attr")), f->fb(QStringLiteral("Lang"))))
            continue;
        const bool sound = f->fl(QStringLiteral("SoundPos")) > 0;
        controls::TQRTListItem* row = SubWordList->AddItemData(f->StringValue(kWordField).trimmed(), r);
        row->Number = sound ? kSoundRowNumber : 0;
    }
    SubWordList->SetEnableUpdate(true);
    // No row is chosen in the new list, and the second panel keeps its word until the user or the
    // play picks another.
    SubWordList->SetItemIndex(-1);
}

void TLMVocKeywordsFrm::ShowNextWord()
{
    const QString shown = SubWord();
    // Three or more selected words are played among themselves. With two or fewer the words come
    // from the whole table, as so short a list would just alternate or repeat.
    if (ListSelected->Count() > 2) {
        const QStringList rows = SelectedWords();
        const int row = DrawOtherRow(rows, shown, *Random);
        if (row >= 0)
            ShowSubWord(ListSelected->GetListItem(row)->Data, true);
        return;
    }
    const int record = DrawOtherRecord(recordCount(), [this](int r) { return wordOf(r); }, shown, *Random);
    if (record > 0)
        ShowSubWord(record, true);
}

// ---- handlers ----

void TLMVocKeywordsFrm::WordListPosChange(std::uint32_t position)
{
    // Every change of position ends here, including those made by the search box and the letter
    // strip, so it stays silent; the sound belongs to WordListClick.
    ShowMainWord(int(position), false);
}

void TLMVocKeywordsFrm::WordListClick()
{
    if (FCurrentWordIndex > 0)
        SpeakKeyword(FCurrentWordIndex, true);
}

// Shared by the double clicks and the search button. An empty word or a missing main window does
// nothing.
void TLMVocKeywordsFrm::lookUp(const QString& word)
{
    if (word.isEmpty())
        return;
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->SearchEDic(word, 0, true, false, true);
}

void TLMVocKeywordsFrm::WordListDblClick()
{
    lookUp(wordOf(int(WordList->SelIndex())));
}

namespace {

// The first record (1..count) whose word is not below text, a..z case ignored; 0 when every
// word is below it. The records are in that order.
int nearestRecord(int count, const std::function<QString(int)>& wordAt, const QString& text)
{
    // Binary search with the rule that records before lo are below text and records from hi on are
    // not. With "able", "about", "act" and the text "ac", lo goes from 1 to 3 and record 3 is
    // found; with "b" lo ends at 4, past the count, and the result is 0. An empty table gives 0 at
    // once.
    int lo = 1, hi = count + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (QString::compare(wordAt(mid), text, Qt::CaseInsensitive) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo <= count ? lo : 0;
}

} // namespace

// Selects the first word at or after the typed text; the list's change of position then fills the
// main panel. Empty text, or text after the last word, leaves the choice alone.
void TLMVocKeywordsFrm::edSearchChanged()
{
    const QString text = edSearch->Text().trimmed();
    if (text.isEmpty())
        return;
    const int r = nearestRecord(recordCount(), [this](int i) { return wordOf(i); }, text);
    if (r > 0)
        WordList->SetSelIndex(std::uint32_t(r));
}

// The letter is searched like typed text. If no word begins with it, the next word in order is
// chosen.
void TLMVocKeywordsFrm::ABCSelector1CharClick(const QString& letter)
{
    const int r = nearestRecord(recordCount(), [this](int i) { return wordOf(i); }, letter);
    if (r > 0)
        WordList->SetSelIndex(std::uint32_t(r));
}

void TLMVocKeywordsFrm::SubWordListMouseClicked()
{
    const int i = SubWordList->ItemIndex();
    if (i >= 0 && i < SubWordList->Count())
        ShowSubWord(SubWordList->GetListItem(i)->Data, true);
}

void TLMVocKeywordsFrm::SubWordListDblClick()
{
    const int i = SubWordList->ItemIndex();
    if (i >= 0 && i < SubWordList->Count())
        lookUp(SubWordList->GetItem(i));
}

// Runs with no row chosen too, which is why the remove button is set before the index is tested.
void TLMVocKeywordsFrm::ListSelectedChanged()
{
    const int i = ListSelected->ItemIndex();
    cmdRemove->SetEnabled(i >= 0);
    if (i >= 0 && i < ListSelected->Count())
        ShowSubWord(ListSelected->GetListItem(i)->Data, true);
}

// Puts the word in flight into the list. Both the end of the animation and the next press of the
// add button call it, and whichever comes first does the work. The fields are emptied before the
// list is touched, so a second call finds record 0 and returns.
void TLMVocKeywordsFrm::appendPending()
{
    if (FFlightRecord <= 0)
        return;
    const QString word = FFlightWord;
    const int record = FFlightRecord;
    FFlightWord.clear();
    FFlightRecord = 0;
    // Keeps each word in the list once.
    if (ListSelected->IndexOf(word) >= 0)
        return;
    ListSelected->SetEnableUpdate(false);
    ListSelected->AddItemData(word, record);
    ListSelected->SetEnableUpdate(true);
}

void TLMVocKeywordsFrm::cmdAddClick()
{
    const QString word = MainWord();
    if (word.isEmpty() || FCurrentWordIndex <= 0)
        return;
    // A word still in flight lands first: it is the one its press added.
    appendPending();
    // A word already there is just chosen. Pressing twice quickly for one word ends here: the
    // second press lands the first, finds its row and returns, and the end of the flight then has
    // nothing left to add.
    if (const int row = ListSelected->IndexOf(word); row >= 0) {
        ListSelected->SetItemIndex(row);
        return;
    }
    // In the narrow layout the list may be hidden behind the second panel; it is brought up so
    // that the tag has a visible target.
    if (!layoutSelect->Visible()) {
        panSub->SetVisible(false);
        layoutSelect->SetVisible(true);
    }
    FFlightWord = word;
    FFlightRecord = FCurrentWordIndex;
    lbWordAni->SetText(word);
    wordAni->SetPosition(kTagStart);
    wordAni->SetVisible(true);
    wordAni->BringToFront();
    // Centres the tag on the list, in the coordinates of panBackground, the parent of both. A list
    // at x 500 and 200 wide with a tag 140 wide gives 500 + 100 - 70 = 530.
    const QPointF target(layoutSelect->Position().x() + layoutSelect->Width() / 2 - wordAni->Width() / 2,
                         layoutSelect->Position().y() + layoutSelect->Height() / 2 - wordAni->Height() / 2);
    FloatAnimation1->SetStartValue(float(kTagStart.y()));
    FloatAnimation1->SetStopValue(float(target.y()));
    FloatAnimation2->SetStartValue(float(kTagStart.x()));
    FloatAnimation2->SetStopValue(float(target.x()));
    FloatAnimation2->Start();
    FloatAnimation1->Start();
}

void TLMVocKeywordsFrm::FloatAnimation1Finish()
{
    wordAni->SetVisible(false);
    appendPending();
}

void TLMVocKeywordsFrm::cmdRemoveClick()
{
    // Removing a word counts as activity and gives the word on show its full time again.
    restartSpeakCount();
    const int i = ListSelected->ItemIndex();
    if (i < 0 || i >= ListSelected->Count())
        return;
    ListSelected->DeleteItem(i);
    // The list decides whether a row is still chosen after the deletion, so its index is asked
    // anew.
    cmdRemove->SetEnabled(ListSelected->ItemIndex() >= 0);
}

// Starts at once with a word, while the automatic start by firstWaitTimer lets another kSpeakTicks
// pass first. firstWait is switched off so that it can't restart the count later.
void TLMVocKeywordsFrm::cmdPlayClick()
{
    restartSpeakCount();
    timerSpeak->SetEnabled(true);
    firstWait->SetEnabled(false);
    cmdStop->SetEnabled(true);
    cmdPlay->SetEnabled(false);
    ShowNextWord();
}

void TLMVocKeywordsFrm::cmdStopClick()
{
    // Both timers stop, so that neither can bring the play back.
    firstWait->SetEnabled(false);
    timerSpeak->SetEnabled(false);
    cmdStop->SetEnabled(false);
    cmdPlay->SetEnabled(true);
}

void TLMVocKeywordsFrm::firstWaitTimer()
{
    // Counts before comparing, so the wait ends on tick number kFirstWaitTicks and not one later.
    if (++firstWait->Tag < kFirstWaitTicks)
        return;
    firstWait->SetEnabled(false);
    restartSpeakCount();
    timerSpeak->SetEnabled(true);
    cmdStop->SetEnabled(true);
    cmdPlay->SetEnabled(false);
}

void TLMVocKeywordsFrm::timerSpeakTimer()
{
    if (++timerSpeak->Tag < kSpeakTicks)
        return;
    restartSpeakCount();
    ShowNextWord();
    // In the narrow layout the selected words may cover the place of the second panel, and the
    // played word would go unseen. In the wide layout that panel is always visible and nothing
    // changes.
    if (!panSub->Visible()) {
        layoutSelect->SetVisible(false);
        panSub->SetVisible(true);
    }
}

// Shows exactly one of the two, as they share the same place in the narrow layout.
void TLMVocKeywordsFrm::cmdShowSubClick()
{
    const bool showSub = !panSub->Visible();
    panSub->SetVisible(showSub);
    layoutSelect->SetVisible(!showSub);
}

void TLMVocKeywordsFrm::cmdMainSoundClick()
{
    SpeakKeyword(FCurrentWordIndex, false);
}

void TLMVocKeywordsFrm::cmdSubSoundClick()
{
    SpeakKeyword(FCurrentSubWordIndex, false);
}

void TLMVocKeywordsFrm::cmdSearchClick()
{
    lookUp(SubWord());
}

// ---- layout ----

void TLMVocKeywordsFrm::panBackgroundResize()
{
    // Testing layoutSelect covers the buttons, the main panel and cmdShowSub too, since they are
    // made before it.
    if (!panBackground || !panSub || !layoutSelect)
        return;
    const float w = panBackground->Width(), h = panBackground->Height();
    // The margin of 16, two button rows of 44 with 8 between and a gap of 12 make 124. With a
    // height of 600 the panels get 600 - 124 - 16 = 460.
    const float top = 16 + 2 * 44 + 8 + 12;
    layoutButtons->SetBounds(16, 16, std::max(0.f, w - 32), 2 * 44 + 8);
    const float panelHeight = std::max(0.f, h - top - 16);
    panMain->SetBounds(16, top, kMainWidth, panelHeight);
    const float mainRight = 16 + kMainWidth;
    // The second panel sits at the right margin but never closer than 56 to the main one: 8 of
    // gap, 32 for cmdShowSub and 16 of gap. In the narrow layout the selected words start at that
    // same distance.
    const float subLeft = std::max(w - 16 - kSubWidth, mainRight + 56);
    panSub->SetBounds(subLeft, top, kSubWidth, panelHeight);
    cmdShowSub->SetPosition(QPointF(mainRight + 8, top + panelHeight / 2 - cmdShowSub->Height() / 2));
    const float room = subLeft - (mainRight + 16);
    // Wide enough: both panels stand side by side, with 16 kept free on either side of the list,
    // and the switch button isn't needed.
    if (room >= kSelectMinimum) {
        layoutSelect->SetBounds(mainRight + 16, top, room - 16, panelHeight);
        layoutSelect->SetVisible(true);
        cmdShowSub->SetVisible(false);
    } else {
        const float left = cmdShowSub->Position().x() + cmdShowSub->Width() + 16;
        layoutSelect->SetBounds(left, top, std::max(0.f, w - left - 16), panelHeight);
        layoutSelect->SetVisible(false);
        cmdShowSub->SetVisible(true);
    }
    // Each resize brings the second panel back, so in the narrow layout an opened list of selected
    // words closes.
    panSub->SetVisible(true);
}

void TLMVocKeywordsFrm::layoutButtonsResize()
{
    // u is the step from one button to the next: a fifth of the width left after four gaps of 6,
    // plus one gap. A width of 524 gives buttons 100 wide at 0, 106, 212, 318 and 424, the last
    // ending at 524.
    const float u = (layoutButtons->Width() - 24) / 5 + 6;
    for (int i = 0; i < kKeywordGroupCount; ++i) {
        TDexButton* b = cmdCat[std::size_t(i)];
        // The second row starts at 52, a button's height of 44 plus 8, which fits the height of 96
        // set in panBackgroundResize. A very narrow page gives width 0 instead of a negative one.
        b->SetBounds(float(i % 5) * u, i < 5 ? 0 : 52, std::max(0.f, u - 6), 44);
    }
}

} // namespace lumora::lessons
