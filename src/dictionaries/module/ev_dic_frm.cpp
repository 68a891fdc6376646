/*
 * Runs the English-Vietnamese dictionary screen: a word list with a search edit, the entry's
 * documents, and slide-in panels for related words, idioms and word kinds. Look-ups, list clicks,
 * links and the back button show an entry through loadEntry, which loads the record, drops
 * unwanted paragraphs and rebuilds the panels from the text that remains, so positions kept for
 * the panels hold only until the next load. The table has one current record shared by list
 * callbacks, searches and loading; code that reads fields after other work has to call Go again.
 * Record numbers in the history and in FCurrentEVWord belong to one set of tables, and
 * tablesReplaced drops them.
 */
#include "dictionaries/module/ev_dic_frm.h"

#include "dictionaries/module/abc_selector.h"
#include "dictionaries/module/dict_manager.h"
#include "dictionaries/module/entry_panes.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/number_timer_edit.h"
#include "database/list/table_list.h"
#include "database/odf_format.h"
#include "database/table_component.h"
#include "dictionaries/core/dict_sounds.h"
#include "editor/document_view.h"
#include "editor/model/objects.h"
#include "editor/model/records.h"
#include "platform/ui/animation.h"
#include "platform/core/keys.h"
#include "services/common_routines.h"
#include "services/configuration.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace lumora::dictionaries {

using editor::TDocumentView;

namespace {

// Holds the number of the record shown last: written by the destructor and read by the
// constructor.
const QString kConfigKey = QStringLiteral("EVDic");
// Interface pack entries of the buttons' pictures.
// How long a panel takes to slide in, in seconds.
constexpr float kSlideSeconds = 0.2f;
constexpr int kEntryDicGo = 14;
constexpr int kEntryDicBack = 15;
constexpr int kEntryDicSound = 16;
// The bottom buttons' pictures.
constexpr int kEntrySames = 370;
constexpr int kEntryIdioms = 371;
constexpr int kEntryExamples = 372;
constexpr int kEntryIdiomView = 373;
constexpr int kEntryImageSearch = 374;
constexpr int kEntryKinds = 375;
const QString kVerbHeading = QStringLiteral("động từ");
const QString kAdjectiveHeading = QStringLiteral("tính từ");
// Formats of tapped text that start a look-up in this view; those in kLookupInPopUp go to
// OnSubLookUp instead, and a tap on another format does nothing.
constexpr std::initializer_list<std::uint8_t> kLookupHere = {1};
constexpr std::initializer_list<std::uint8_t> kLookupInPopUp = {3, 15};

bool formatIn(std::uint8_t f, std::initializer_list<std::uint8_t> set)
{
    // The top bit is no part of the format number, so byte 0x83 counts as format 3.
    return std::find(set.begin(), set.end(), std::uint8_t(f & 0x7F)) != set.end();
}

// An idiom's text without what follows it in the entry's line.
QString trimIdiom(QString s)
{
    // Only the tail is cut, so the run's start position stays right: "by heart (" loses the
    // bracket, then the space, and becomes "by heart".
    while (!s.isEmpty() && (s.back().isSpace() || QStringLiteral(":;,(").contains(s.back())))
        s.chop(1);
    return s;
}

// The word edit: every change enables or disables the look-up button at once, the pause in
// typing moves the list (the timer edit alone raises only the pause).
class TEVWordEdit : public controls::TTimerDibEdit {
public:
    using controls::TTimerDibEdit::TTimerDibEdit;
    void DoChange() override
    {
        controls::TTimerDibEdit::DoChange();
        if (OnChange)
            OnChange(this);
    }
};

} // namespace

// Turns the rule number reported by the search into the heading to scroll to, so that a word found
// through a verb rule opens at its verb part. Rules outside both ranges, such as 12, give an empty
// string and no jump.
QString KindHeadingOfRule(int rule)
{
    if (rule >= 5 && rule <= 11)
        return kVerbHeading;
    if (rule >= 13 && rule <= 20)
        return kAdjectiveHeading;
    return {};
}

// Only the first comma splits the line: "happily, adv" becomes "~Mhappily~m~I,adv~i". A line with
// nothing before the comma gives an empty string, which fillSames skips.
QString SameItemOfLine(const QString& line)
{
    const int comma = line.indexOf(u',');
    const QString word = (comma < 0 ? line : line.left(comma)).trimmed();
    if (word.isEmpty())
        return {};
    QString item = QStringLiteral("~M") + word + QStringLiteral("~m");
    const QString kind = comma < 0 ? QString() : line.mid(comma + 1).trimmed();
    if (!kind.isEmpty())
        item += QStringLiteral("~I,") + kind + QStringLiteral("~i");
    return item;
}

// Recovers the word from an item made by SameItemOfLine: "~Mhappily~m~I,adv~i" loses its markup,
// leaving "happily,adv", and is cut at the comma to "happily". A stop character in first place is
// ignored, since cutting there would leave nothing.
QString WordOfSameItem(const QString& item)
{
    QString s = item;
    // The markup pairs "~X" are two characters each.
    s.remove(QRegularExpression(QStringLiteral("~[A-Za-z]")));
    for (QChar stop : {QChar(u','), QChar(u'-'), QChar(u'(')}) {
        const int at = s.indexOf(stop);
        if (at > 0)
            s.truncate(at);
    }
    return s.trimmed();
}

std::vector<TFormatRun> FormatRuns(TDocumentView& view, std::uint8_t format)
{
    std::vector<TFormatRun> runs;
    const std::int64_t n = view.GetTextLength();
    std::int64_t from = 0;
    while (from < n) {
        QString text;
        const std::int32_t at = view.FindFormat(std::uint32_t(from), format, false, text);
        // A result before from would repeat a run already taken, so it ends the loop just as a
        // negative one does.
        if (at < 0 || at < from)
            break;
        runs.push_back({text, at});
        // The next search starts past the run, at least one character on.
        from = at + std::max<std::int64_t>(text.size(), 1);
    }
    return runs;
}

namespace {

// A line of a plain-text entry counts as a kind heading only when it equals one of these names
// exactly; surrounding spaces are enough to rule it out.
const QStringList& kindNames()
{
    static const QStringList names = {
        u"danh từ"_qs, u"động từ"_qs, u"ngoại động từ"_qs, u"nội động từ"_qs, u"trợ động từ"_qs, u"tính từ"_qs,
        u"phó từ"_qs, u"giới từ"_qs, u"liên từ"_qs, u"đại từ"_qs, u"từ hạn định"_qs, u"thán từ"_qs, u"số từ"_qs,
    };
    return names;
}

// The lines of a plain text with their starts (CR LF, CR or LF end a line).
template <typename F>
void forEachLine(const QString& text, F f)
{
    qsizetype start = 0;
    // The test includes the end of the text, so an empty text still yields one empty line, as does
    // whatever follows a final break. "a\r\nb" yields "a" at 0 and "b" at 3, because CR LF is
    // stepped over as one break.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        f(QStringView(text).mid(start, end - start), start);
        if (end >= text.size())
            break;
        start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
    }
}

} // namespace

// Returns the same kind of runs as FormatRuns, so fillKinds can treat formatted and plain entries
// alike afterwards.
std::vector<TFormatRun> PlainKindHeadings(const QString& text)
{
    std::vector<TFormatRun> runs;
    forEachLine(text, [&](QStringView line, qsizetype start) {
        if (kindNames().contains(line.toString()))
            runs.push_back({line.toString(), start});
    });
    return runs;
}

std::vector<TFormatRun> PlainIdioms(const QString& text)
{
    std::vector<TFormatRun> runs;
    bool inIdioms = false;
    forEachLine(text, [&](QStringView line, qsizetype start) {
        if (line == u"Thành ngữ") {
            inIdioms = true;
            return;
        }
        if (!inIdioms)
            return;
        if (!line.startsWith(u"- ")) {
            // The first line without "- " closes the block, so dashed lines further down are not
            // taken for idioms unless the heading comes again.
            inIdioms = false;
            return;
        }
        const qsizetype eq = line.indexOf(u" = ");
        // For "- by heart = ..." the separator is at 10, so 8 characters from 2 on are taken: "by
        // heart". Without a separator the length is -1 and the rest of the line is the phrase. The
        // run starts at start + 2, past the dash.
        const QString phrase = line.mid(2, eq < 0 ? -1 : eq - 2).trimmed().toString();
        if (!phrase.isEmpty())
            runs.push_back({phrase, start + 2});
    });
    return runs;
}

// Gives plain text the format numbers docEDicTextClick acts on. The answer is 0, meaning no
// look-up, for an index on a line break or past the end, for a translation after " = ", and for a
// line of no known shape.
std::uint8_t PlainEntryFormatAt(const QString& text, qsizetype index)
{
    std::uint8_t format = 0;
    bool inIdioms = false, found = false;
    forEachLine(text, [&](QStringView line, qsizetype start) {
        // forEachLine cannot be stopped early, so the remaining lines are passed over once the
        // index has been placed.
        if (found)
            return;
        // The idiom block runs from its heading over the "- " lines that follow it.
        const bool idiomHeading = line == u"Thành ngữ";
        if (idiomHeading)
            inIdioms = true;
        else if (!line.startsWith(u"- "))
            inIdioms = false;
        // Comes after the idiom state is updated: lines before the index have to be followed too,
        // or the block the index lies in would be unknown.
        if (index < start || index >= start + line.size())
            return;
        found = true;
        const qsizetype eq = line.indexOf(u" = ");
        const bool english = eq < 0 || index - start < eq;
        if (kindNames().contains(line.toString()))
            format = kKindHeadingFormat;
        else if (inIdioms && !idiomHeading)
            format = english ? kIdiomFormat : 0;
        else if (line.startsWith(u"  "))
            format = english ? 3 : 0;
    });
    return format;
}

// Sets homonyms with the same spelling apart in the list: number 0 shows the bare word, 1 to 3 a
// superscript, and 4 gives "word (4)".
QString EVListRowText(const QString& word, std::int64_t ord)
{
    switch (ord) {
    case 0: return word;
    case 1: return word + QStringLiteral(" ¹");
    case 2: return word + QStringLiteral(" ²");
    case 3: return word + QStringLiteral(" ³");
    default: return word + QStringLiteral(" (") + QString::number(ord) + u')';
    }
}

// The test for both bits comes before the single ones, which would otherwise win. An entry with
// 0x100 and 0x8000 gets frame 4, or 10 on the selected row; one without meanings gets 1 whatever
// its attributes are.
int EVListIconIndex(bool hasMeanings, std::int64_t attributes, bool selected)
{
    int icon = 0;
    if (!hasMeanings)
        icon = 1;
    else if ((attributes & 0x100) && (attributes & 0x8000))
        icon = 4;
    else if (attributes & 0x100)
        icon = 3;
    else if (attributes & 0x8000)
        icon = 2;
    return icon + (selected ? 6 : 0);
}

// The trailing icon marks a word that has a sound; 11 is frame 5 moved by the same 6 that
// EVListIconIndex adds for the selected row. -1 means no icon.
int EVListTrailIconIndex(std::int64_t sound, bool selected)
{
    if (sound <= 0)
        return -1;
    return selected ? 11 : 5;
}

// ---------------------------------------------------------------- creation

TLMEVDicFrm::TLMEVDicFrm(ui::TComponent* owner, TDictManager& manager, editor::IFontEngine* engine,
                         const QString& configFile)
    : ui::TFrame(owner), FManager(manager), FConfigFile(configFile)
{
    SetHitTest(true);
    SetSize(300, 600);

    FPanWords = new ui::TLayout(this);
    FPanWords->SetParent(this);
    FPanWords->SetAlign(ui::TAlignLayout::Top);
    FPanWords->SetHeight(kWordsHeight);

    auto* editBar = new ui::TLayout(this);
    editBar->SetParent(FPanWords);
    editBar->SetAlign(ui::TAlignLayout::Top);
    editBar->SetHeight(34);
    FCmdBack = new base::TDexButton(this);
    FCmdBack->SetParent(editBar);
    FCmdBack->SetAlign(ui::TAlignLayout::Left);
    FCmdBack->SetWidth(34);
    FCmdBack->SetText(QStringLiteral("◀"));
    FCmdBack->SetHint(QStringLiteral("Trở về từ trước (Backspace)"));
    FCmdBack->SetEnabled(false);
    FCmdBack->OnClick = [this](ui::TObject*) { cmdEVBackClick(); };
    FCmdGo = new base::TDexButton(this);
    FCmdGo->SetParent(editBar);
    FCmdGo->SetAlign(ui::TAlignLayout::Right);
    FCmdGo->SetWidth(40);
    FCmdGo->SetText(QStringLiteral("Tra"));
    FCmdGo->SetHint(QStringLiteral("Tra từ"));
    FCmdGo->SetEnabled(false);
    FCmdGo->OnClick = [this](ui::TObject*) { cmdEDicGoClick(); };
    FEdit = new TEVWordEdit(this);
    FEdit->SetParent(editBar);
    FEdit->SetAlign(ui::TAlignLayout::Client);
    FEdit->SetMargins(ui::TBounds(2, 2, 2, 2));
    FEdit->SetPromptText(QStringLiteral("Gõ từ cần tra"));
    FEdit->OnChange = [this](ui::TObject*) { edEVWordChange(); };
    FEdit->OnChanged = [this](ui::TObject*) { edEVWordChanged(); };
    FEdit->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar&, ui::TShiftState) {
        // A key that was handled is cleared so that it is not processed further.
        if (edEVWordKeyDown(key))
            key = 0;
    };

    FABCSelector = new TABCSelector(this);
    FABCSelector->SetParent(FPanWords);
    FABCSelector->SetAlign(ui::TAlignLayout::Left);
    FABCSelector->SetWidth(34);
    FABCSelector->OnCharClick = [this](ui::TObject*, const QString& letters) { ABCSelector1CharClick(letters); };
    FABCSelector->OnExtent = [this](ui::TObject*) { ABCSelector1Extent(); };

    FEVList = new database::TODFList(this);
    FEVList->SetParent(FPanWords);
    FEVList->SetAlign(ui::TAlignLayout::Client);
    FEVList->SetItemHeight(22);
    // The text starts after the leading icon.
    FEVList->SetSpace(24);
    FEVList->SetFieldname(kFieldWord);
    FEVList->SetIcons(FManager.dexDic());
    FEVList->SetTrailIcons(FManager.dexDic());
    FEVList->OnGetItemContent = [this](database::TODFList*, std::uint32_t rec, QString& content) {
        TDictTable* t = FManager.EVDic();
        // Drawing a row moves the table's current record, which loading and searching also use.
        // Code here must not expect the table to stay where it was once the list has drawn.
        if (t->Go(int(rec)))
            content = EVListRowText(t->Word(), t->Number(kFieldOrd));
    };
    FEVList->OnGetIconIndex = [this](database::TODFList* list, std::uint32_t rec, int& idx) {
        TDictTable* t = FManager.EVDic();
        if (t->Go(int(rec)))
            idx = EVListIconIndex(t->HasMemo(kFieldMeanings), t->Number(kFieldAttributes), rec == list->SelIndex());
    };
    FEVList->OnGetTrailIconIndex = [this](database::TODFList* list, std::uint32_t rec, int& idx) {
        TDictTable* t = FManager.EVDic();
        idx = t->Go(int(rec)) ? EVListTrailIconIndex(t->Number(kFieldSoundPos), rec == list->SelIndex()) : -1;
    };
    FEVList->OnClick = [this](ui::TObject*) { EVListClick(true); };
    FEVList->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar& ch, ui::TShiftState) {
        if (EVListKeyDown(key, ch))
            key = 0;
    };

    // The bottom buttons.
    auto* bottom = new ui::TLayout(this);
    bottom->SetParent(this);
    bottom->SetAlign(ui::TAlignLayout::Bottom);
    bottom->SetHeight(34);
    FCmdSames = makeBottomButton(bottom, QStringLiteral("Phái sinh"));
    FCmdSames->SetHint(QStringLiteral("Từ phái sinh / đồng nghĩa"));
    FCmdSames->OnClick = [this](ui::TObject*) { cmdSamesClick(); };
    FCmdIdioms = makeBottomButton(bottom, QStringLiteral("Thành ngữ"));
    FCmdIdioms->SetHint(QStringLiteral("Thành ngữ"));
    FCmdIdioms->OnClick = [this](ui::TObject*) { cmdIdiomsClick(); };
    FCmdBrief = makeBottomButton(bottom, QStringLiteral("Ví dụ"));
    FCmdBrief->SetStaysPressed(true);
    FCmdBrief->SetHint(QStringLiteral("Hiện/Không hiện ví dụ trong nội dung (Ctrl+E)"));
    FCmdBrief->OnClick = [this](ui::TObject*) { cmdBriefClick(); };
    FCmdViewIdiom = makeBottomButton(bottom, QStringLiteral("TN"));
    FCmdViewIdiom->SetStaysPressed(true);
    FCmdViewIdiom->SetHint(QStringLiteral("Hiện/Không hiện thành ngữ trong nội dung (Ctrl+I)"));
    FCmdViewIdiom->OnClick = [this](ui::TObject*) { cmdViewIdiomClick(); };
    FCmdKind = makeBottomButton(bottom, QStringLiteral("Từ loại"));
    FCmdKind->SetEnabled(false);
    FCmdKind->SetHint(QStringLiteral("Các từ loại (Spacebar)"));
    FCmdKind->OnClick = [this](ui::TObject*) { cmdKindClick(); };
    FCmdSearchImage = makeBottomButton(bottom, QStringLiteral("Ảnh"));
    FCmdSearchImage->SetVisible(false);
    FCmdSearchImage->SetHint(QStringLiteral("Tìm ảnh của từ này trên Internet"));
    FCmdSearchImage->OnClick = [this](ui::TObject*) { cmdSearchImageClick(); };

    FLtContent = new ui::TLayout(this);
    FLtContent->SetParent(this);
    FLtContent->SetAlign(ui::TAlignLayout::Client);
    FPanes = MakeEntryPanes(this, FLtContent, engine, kMinHeaderHeight);
    FPanHeader = FPanes.panHeader;
    FDocHeader = FPanes.docHeader;
    FCmdSound = FPanes.cmdSound;
    FDocFooter = FPanes.docFooter;
    FDocEDic = FPanes.docDic;
    FCmdSound->OnClick = [this](ui::TObject*) { cmdSoundClick(); };
    FDocEDic->OnTextClick = [this](ui::TControl*) { docEDicTextClick(); };
    FDocEDic->OnHyperLink = [this](ui::TControl*, const editor::THyperTextInfo* info) {
        if (info)
            docEDicHyperLink(info->ikStart, info->ikEnd, info->ikData);
    };
    FDocEDic->OnQueryObjData = [this](ui::TControl*, const QString& text, std::uint16_t style, void*& handle,
                                      std::uint32_t& size) {
        docEDicQueryObjData(text, style); // kept in FQueriedPicture until the next query
        // A query without a picture answers with a null handle and size 0.
        handle = FQueriedPicture.isEmpty() ? nullptr : FQueriedPicture.data();
        size = std::uint32_t(FQueriedPicture.size());
    };
    FDocEDic->OnObjClick = [this](ui::TControl*, void*, editor::TObjectInfo* info) {
        if (info)
            docEDicObjClick(*info);
    };
    FDocEDic->OnMouseDown = [this](ui::TObject*, ui::TMouseButton button, ui::TShiftState shift, float x, float y) {
        HidePanels();
        if (button == ui::TMouseButton::Right || (shift & ui::ssCtrl) != 0)
            FManager.ClickSpeakWord(*FDocEDic, QPointF(x, y), true);
    };
    FDocEDic->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar& ch, ui::TShiftState shift) {
        if (docEDicKeyDown(key, ch, shift))
            key = 0;
    };

    FSameList = makePanel(FPanSames, QStringLiteral("~BDERIVATIVES"));
    // Its items carry the word and its kind in "~" markup.
    FSameList->Model().UseFormatText = true;
    FSameList->SetOnChanged([this](ui::TObject*) { SameListChanged(); });
    FIdiomList = makePanel(FPanIdioms, QStringLiteral("~BIDIOMS"));
    FIdiomList->SetOnChanged([this](ui::TObject*) { IdiomListChanged(); });
    FKindList = makePanel(FPanKinds, QString());
    FKindList->SetOnChanged([this](ui::TObject*) { KindListChanged(); });

    FLtNotFound = MakeNotFoundPage(this, this, FLbNotFound);
    FTableMissing = new TTableMissingPage(this, this, kEVDicFileName);

    OnMouseDown = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float, float) { HidePanels(); };
    // The callback captures this form, so the destructor has to clear it.
    FManager.OnTablesReplaced = [this] { tablesReplaced(); };

    // The pictures of the look-up, back and speaker buttons, when the pack has them.
    const base::TQRTResourceFile pack(base::InterfacePackPath());
    if (pack.IsValid())
        for (auto [button, entry] :
             {std::pair{FCmdGo, kEntryDicGo}, std::pair{FCmdBack, kEntryDicBack}, std::pair{FCmdSound, kEntryDicSound},
              std::pair{FCmdSames, kEntrySames}, std::pair{FCmdIdioms, kEntryIdioms},
              std::pair{FCmdBrief, kEntryExamples}, std::pair{FCmdViewIdiom, kEntryIdiomView},
              std::pair{FCmdSearchImage, kEntryImageSearch}, std::pair{FCmdKind, kEntryKinds}})
            GiveButtonGlyph(button, pack, entry);

    // Showing an entry reaches the panels, their lists, the buttons and the not-found page, so
    // this part has to stay after their creation.
    FEVList->SetODF(FManager.odfEVDic());
    TDictTable* t = FManager.EVDic();
    if (t->Active() && t->RecCount() > 0) {
        const int stored = FConfigFile.isEmpty() ? 1 : services::ReadConfigInt(FConfigFile, kConfigKey, 1);
        // The stored number may come from a larger table: 5000 in a table of 4000 records selects
        // 4000, and 0 selects 1.
        FEVList->SetSelIndex(std::uint32_t(std::clamp(stored, 1, t->RecCount())));
        // Passing false keeps the program from speaking the word when the form opens.
        EVListClick(false);
    }
    showTableState();
}

TLMEVDicFrm::~TLMEVDicFrm()
{
    FManager.OnTablesReplaced = nullptr;
    // Written only when an entry is shown, so a session without one leaves the stored number
    // alone.
    if (!FConfigFile.isEmpty() && FCurrentEVWord > 0)
        services::WriteConfigInt(FConfigFile, kConfigKey, FCurrentEVWord);
}

// Hands the panel back through the reference and returns the list inside it. The panel gets no
// alignment because slideIn places it by its bounds, and the fill functions set its height. An
// empty title leaves the label out.
controls::TQRTListControl* TLMEVDicFrm::makePanel(base::TAdvPanel*& panel, const QString& title)
{
    panel = new base::TAdvPanel(this);
    panel->SetParent(this);
    panel->SetWidth(200);
    panel->SetFill(SolidFill(0xFFF7F4E8u));
    panel->SetVisible(false);
    if (!title.isEmpty()) {
        auto* label = new controls::TFxLabel(this);
        label->SetParent(panel);
        label->SetAlign(ui::TAlignLayout::Top);
        label->SetHeight(30);
        label->SetMargins(ui::TBounds(8, 0, 0, 0));
        label->SetText(title);
    }
    auto* list = new controls::TQRTListControl(this);
    list->SetParent(panel);
    list->SetAlign(ui::TAlignLayout::Client);
    return list;
}

base::TDexButton* TLMEVDicFrm::makeBottomButton(ui::TControl* parent, const QString& text)
{
    auto* b = new base::TDexButton(this);
    b->SetParent(parent);
    b->SetAlign(ui::TAlignLayout::Left);
    b->SetWidth(50);
    b->SetText(text);
    return b;
}

void TLMEVDicFrm::Resize()
{
    // The panels were placed for the old size, so they are closed rather than moved.
    HidePanels();
    // In selector mode the word area fills the form and has to follow its height. The pointer is
    // tested because the constructor sets the size before it creates FPanWords.
    if (FSelectorMode && FPanWords)
        FPanWords->SetHeight(Height());
    ui::TFrame::Resize();
}

// ---------------------------------------------------------------- look-ups

int TLMEVDicFrm::findEntry(const QString& word, int id, int* rule)
{
    // Returns the record to show, 0 when there is none, or the search's own negative result. With
    // id 0 a homonym is chosen by its attributes; a positive id asks for that number.
    TDictSearch& search = FManager.Search();
    TDictTable* t = FManager.EVDic();
    int style = 0;
    const int hit = search.DoSearchDic(word, &style);
    if (rule)
        *rule = style;
    if (hit <= 0)
        return hit;
    int r = search.FindWordAt(hit);
    if (r <= 0 || !t->Go(r))
        return 0;
    // The run is built from the head word of the record found, which need not equal the text
    // searched.
    const QString head = t->Word();
    // The run of the head word's records around r.
    int first = r;
    // Records of one head word stand next to each other. If 40 to 42 share it and r is 41, first
    // stops at 40 and last at 42; the limits 1 and RecCount keep Go inside the table.
    while (first > 1 && t->Go(first - 1) && t->Word() == head)
        --first;
    int last = r;
    while (last < t->RecCount() && t->Go(last + 1) && t->Word() == head)
        ++last;
    if (id > 0) {
        // Homonym id within the run; a number the run lacks keeps the record found.
        for (int i = first; i <= last; ++i)
            if (t->Go(i) && t->Number(kFieldOrd) == id) {
                r = i;
                break;
            }
    } else if (first < last) {
        // The first homonym shown by default (the last when every one is kept back).
        r = last;
        for (int i = first; i <= last; ++i)
            if (t->Go(i) && (t->Number(kFieldAttributes) & kAttrSecondary) == 0) {
                r = i;
                break;
            }
    }
    // The scans leave the table on the record they tried last, so it is moved back to the chosen
    // one.
    t->Go(r);
    return r;
}

bool TLMEVDicFrm::SearchEDic(const QString& word, int id)
{
    const QString text = word.trimmed();
    if (text.isEmpty())
        return false;
    // Done before findEntry, which uses the search object shared through the manager.
    FManager.SetDicDatabase(FManager.EVDic());
    FEdit->EnableRaiseEvent = false;
    FEdit->SetText(text);
    FEdit->EnableRaiseEvent = true;
    // The typing that led here must not move the list after the entry is shown.
    FEdit->CancelPause();
    int rule = 0;
    const int r = findEntry(text, std::clamp(id, 0, 255), &rule);
    bool found = false;
    // Only 0 leads to the phrase search. A negative result takes neither branch, and the look-up
    // fails.
    if (r == 0) {
        // A text of two or more words may be an idiom of one of its words' entries.
        if (text.contains(u' '))
            found = searchPhrase(text) > 0;
    } else if (r > 0) {
        // An entry already on show is not loaded again, so it does not enter the history as its
        // own predecessor.
        found = r == FCurrentEVWord || showAndPush(r);
        if (found) {
            // Needed for the path that skipped loadEntry, where a position from an earlier jump
            // would remain.
            FJumpedTo = -1;
            selectInList(FCurrentEVWord);
            const QString heading = KindHeadingOfRule(rule);
            if (!heading.isEmpty())
                jumpToHeading(heading);
        }
    }
    // Runs after a failed look-up too. Callers that want the not-found page therefore call
    // ShowNotFound after this method returns, not before.
    HideNotFound();
    return found;
}

int TLMEVDicFrm::searchPhrase(const QString& text)
{
    // Loads the entry of one word after another, puts that entry's head word in the word's place,
    // and looks for the joined phrase among its idioms. For "took part", an entry "take" makes the
    // phrase "take part".
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // Kept now because the trial loads below overwrite both fields.
    const int before = FCurrentEVWord;
    const QString beforeWord = FEWordDisplaying;
    for (int i = 0; i < words.size(); ++i) {
        const int r = findEntry(words[i], 0, nullptr);
        if (r <= 0 || !loadEntry(r))
            continue;
        QStringList phrase = words;
        phrase[i] = FEWordDisplaying;
        const QString joined = phrase.join(u' ');
        // Idioms stand in their own format; in entries kept as plain text, in their lines.
        std::int64_t at = -1;
        if (FIdiomsMarked) {
            at = FDocEDic->Find(0, joined, kIdiomFormat, 0, false);
        } else {
            for (const TFormatRun& run : FIdioms) {
                const qsizetype in = run.Text.indexOf(joined, 0, Qt::CaseInsensitive);
                if (in >= 0) {
                    // The phrase may stand inside a longer idiom: a run starting at 200 with the
                    // phrase 4 characters in gives 204.
                    at = run.Start + in;
                    break;
                }
            }
        }
        if (at < 0)
            continue;
        // The trials use loadEntry directly, so entries that were only tried never reach the
        // history; the one shown before is added here, once the phrase has been found.
        if (before > 0 && before != FCurrentEVWord) {
            FHistory.AddItem(beforeWord, before);
            FCmdBack->SetEnabled(true);
        }
        selectInList(FCurrentEVWord);
        FJumpedTo = at;
        // The end position is included in the highlight: 10 characters at 200 run from 200 to 209.
        FDocEDic->SetHighlight(at, at + joined.size() - 1, true);
        FDocEDic->ScrollToIndex(at);
        return FCurrentEVWord;
    }
    // None held the phrase: the entry that was shown comes back.
    if (FCurrentEVWord != before) {
        if (before > 0)
            loadEntry(before);
        else
            FCurrentEVWord = 0;
    }
    return 0;
}

// Loads a record and puts the entry it replaces on the history. The comparison uses
// FCurrentEVWord, not r, because loadEntry may move on to the root's record; a failed load leaves
// the history unchanged.
bool TLMEVDicFrm::showAndPush(int r)
{
    const int before = FCurrentEVWord;
    const QString beforeWord = FEWordDisplaying;
    if (!loadEntry(r))
        return false;
    if (before > 0 && before != FCurrentEVWord) {
        FHistory.AddItem(beforeWord, before);
        FCmdBack->SetEnabled(true);
    }
    return true;
}

// Shows a record without touching the history or the list selection.
bool TLMEVDicFrm::ShowDicEntry(int r)
{
    return loadEntry(r);
}

bool TLMEVDicFrm::loadEntry(int r)
{
    TDictTable* t = FManager.EVDic();
    if (r <= 0 || !t->Active() || r > t->RecCount() || !t->Go(r))
        return false;
    // A record without meanings is shown through the entry of its root word. From then on r is the
    // root's record, and that number is what FCurrentEVWord and the history hold. When no root is
    // found the method leaves before it has touched the views, so the entry on show stays.
    if (!t->HasMemo(kFieldMeanings)) {
        const QString root = t->Text(kFieldRoot);
        if (root.isEmpty())
            return false;
        TDictSearch search(t);
        r = search.FindRoot(root);
        if (r <= 0 || !t->Go(r))
            return false;
    }
    FDocEDic->SetEnableUpdate(false);
    // A playing sound object belongs to the entry that goes.
    FDocEDic->ResetCurrentObject();
    LoadEntryPanes(*t, FPanes);
    // docEDicTextClick needs this to choose between reading formats and reading line shapes.
    FPlainEntry = t->MemoKind(kFieldMeanings) == kMemoUnicodeText;
    // The paragraphs are deleted from the view only, so the entry must be loaded again to bring
    // them back. Format 6 is in both lists: it shows only when neither filter is on.
    if (FBriefView)
        for (std::uint8_t f : {1, 6})
            FDocEDic->DeleteParagraphs(f);
    if (!FIdiomView)
        for (std::uint8_t f : {4, 6, 7, 8})
            FDocEDic->DeleteParagraphs(f);
    // Follows the deletions, which can leave blank paragraphs next to each other.
    FDocEDic->DeleteDoubleSpaceParagraphs();
    // The fields below are read from the current record, so the table is put back on r after the
    // load.
    t->Go(r);
    // A negative position counts as no sound, so later code need only test for 0 or for a positive
    // value.
    FSoundPos = std::max<std::int64_t>(t->Number(kFieldSoundPos), 0);
    FEWordDisplaying = t->Word();
    FCurrentEVWord = r;
    const QByteArray sames = t->HasMemo(kFieldSames) ? t->Memo(kFieldSames) : QByteArray();
    FDocEDic->SetEnableUpdate(true);
    // These two read the text as it is after filtering. Run earlier, their positions would point
    // to the wrong places and their lists could name removed idioms.
    fillKinds();
    fillIdioms();
    // The table moved while the lists were filled.
    t->Go(r);
    fillSames();
    FCmdSound->SetEnabled(FSoundPos != 0);
    FitEntryPanes(FPanes, kMinHeaderHeight);
    FDocEDic->SetOriginY(0);
    FJumpedTo = -1;
    // With fewer than two headings, or with the whole entry in sight, there is nowhere to jump to.
    FCmdKind->SetEnabled(FKindList->Count() >= 2 && FDocEDic->DocumentHeight() > FDocEDic->Height());
    // In selector mode the content is hidden; the call switches the mode off so that the entry can
    // be seen.
    if (FSelectorMode)
        ABCSelector1Extent();
    HideNotFound();
    return true;
}

void TLMEVDicFrm::fillSames()
{
    TDictTable* t = FManager.EVDic();
    FSameList->Clear();
    // Only a Unicode text memo is listed. For another kind the list stays empty and its button is
    // hidden, so nothing of the previous entry remains.
    const std::uint8_t kind = t->MemoKind(kFieldSames);
    if (kind == kMemoUnicodeText) {
        const QByteArray bytes = t->Memo(kFieldSames);
        // The length is passed in 16-bit units: 24 bytes are 12 characters.
        const QString text = database::ReadUtf16Text(bytes.constData(), bytes.size() / 2);
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
            const QString item = SameItemOfLine(line);
            if (!item.isEmpty())
                FSameList->AddItem(item, false);
        }
    }
    FSameList->Model().Refresh();
    // The added 36 leaves room for the 30-high title that makePanel puts above the list; the kinds
    // panel has no title and adds 12.
    FPanSames->SetHeight(float(FSameList->Model().MaxHeight()) + 36);
    FCmdSames->SetVisible(FSameList->Count() > 0);
}

void TLMEVDicFrm::fillKinds()
{
    FKindList->Clear();
    FKindPositions.clear();
    std::vector<TFormatRun> runs = FormatRuns(*FDocEDic, kKindHeadingFormat);
    // Entries kept as plain text have no formats: their kind headings are lines of their own.
    if (runs.empty())
        runs = PlainKindHeadings(FDocEDic->GetText(0, FDocEDic->GetTextLength()));
    // Kept untrimmed and unfiltered for jumpToHeading, which works out the exact start of the
    // heading from it.
    FKindRuns = runs;
    for (const TFormatRun& run : runs)
        if (run.Text.trimmed().size() >= 2) {
            // The item carries the index its position is about to get, so the two must be added in
            // this order.
            FKindList->AddItemData(run.Text.trimmed(), int(FKindPositions.size()));
            FKindPositions.push_back(run.Start);
        }
    FKindList->Model().Refresh();
    FPanKinds->SetHeight(float(FKindList->Model().MaxHeight()) + 12);
}

void TLMEVDicFrm::fillIdioms()
{
    FIdiomList->Clear();
    FIdioms.clear();
    std::vector<TFormatRun> runs = FormatRuns(*FDocEDic, kIdiomFormat);
    // Recorded before the plain-text fallback fills runs, because searchPhrase uses it to decide
    // between a format search and the FIdioms list.
    FIdiomsMarked = !runs.empty();
    if (runs.empty())
        runs = PlainIdioms(FDocEDic->GetText(0, FDocEDic->GetTextLength()));
    for (TFormatRun run : runs) {
        run.Text = trimIdiom(run.Text);
        if (!run.Text.isEmpty())
            FIdioms.push_back(run);
    }
    // Sorted by the locale's order, with equal texts left in document order. The items are added
    // afterwards, since their data are indexes into the sorted vector.
    std::stable_sort(FIdioms.begin(), FIdioms.end(),
                     [](const TFormatRun& a, const TFormatRun& b) { return QString::localeAwareCompare(a.Text, b.Text) < 0; });
    for (std::size_t i = 0; i < FIdioms.size(); ++i)
        FIdiomList->AddItemData(FIdioms[i].Text, int(i));
    FIdiomList->Model().Refresh();
    // A long idiom list is held to 400 and scrolls inside the panel.
    FPanIdioms->SetHeight(std::min<float>(float(FIdiomList->Model().MaxHeight()) + 36, 400));
    FCmdIdioms->SetVisible(!FIdioms.empty());
}

void TLMEVDicFrm::jumpToHeading(const QString& heading)
{
    // The first kind heading of that kind ("ngoại động từ" is a verb heading too).
    for (const TFormatRun& run : FKindRuns) {
        const QString text = run.Text.trimmed();
        // The space before the heading makes it match as a whole word at the end, not as the tail
        // of a longer one.
        if (text == heading || text.endsWith(u' ' + heading)) {
            // Skips white space that trimming removed: a run at 50 with one leading space jumps to
            // 51.
            FJumpedTo = run.Start + run.Text.indexOf(text);
            FDocEDic->ScrollToIndex(FJumpedTo);
            return;
        }
    }
}

void TLMEVDicFrm::selectInList(int r)
{
    if (r > 0 && FEVList->ODF())
        FEVList->SetSelIndex(std::uint32_t(r));
}

void TLMEVDicFrm::AutoSpeakWord()
{
    if (services::AutoSpeakEnabled && FSoundPos > 0)
        FManager.SpeakWord(FSoundPos, false, false);
}

void TLMEVDicFrm::ShowNotFound(const QString& word)
{
    // Without an open table, "not found" would say something untrue about the word, so the page
    // for the missing table stays alone.
    if (FTableMissing->Visible())
        return;
    FLbNotFound->SetText(QStringLiteral("~B") + word + QStringLiteral("~b"));
    FLtContent->SetVisible(false);
    FLtNotFound->SetVisible(true);
}

void TLMEVDicFrm::HideNotFound()
{
    FLtNotFound->SetVisible(false);
    FLtContent->SetVisible(true);
}

void TLMEVDicFrm::ReOpen()
{
    FManager.Rebirth();
    // The list was given the earlier table object, so it has to receive the manager's present one
    // after Rebirth and before it is refreshed.
    FEVList->SetODF(FManager.odfEVDic());
    FEVList->Refresh();
    // Loads the selected row again without speaking it.
    if (FEVList->SelIndex() > 0)
        EVListClick(false);
    showTableState();
}

void TLMEVDicFrm::showTableState()
{
    const database::TODFObj* table = FManager.odfEVDic();
    FTableMissing->SetShown(!table || !table->Active());
}

void TLMEVDicFrm::tablesReplaced()
{
    // Record numbers of the old tables name other entries now.
    FHistory.Clear();
    FCmdBack->SetEnabled(false);
    // Besides dropping an outdated number, 0 makes the next EVListClick load its entry even if the
    // new record happens to have the same number.
    FCurrentEVWord = 0;
    showTableState();
}

// ---------------------------------------------------------------- events

void TLMEVDicFrm::edEVWordChange()
{
    FCmdGo->SetEnabled(!FEdit->Text().trimmed().isEmpty());
}

void TLMEVDicFrm::edEVWordChanged()
{
    TDictTable* t = FManager.EVDic();
    const QString text = FEdit->Text().trimmed();
    if (text.isEmpty() || !t->Active())
        return;
    // A pause in typing only selects the nearest record in the list; the entry is looked up by the
    // button or the Return key.
    const int r = t->SeekNear(text);
    if (r > 0)
        selectInList(r);
}

bool TLMEVDicFrm::edEVWordKeyDown(std::uint16_t key)
{
    if (key != ui::vkReturn)
        return false;
    cmdEDicGoClick();
    return true;
}

void TLMEVDicFrm::cmdEDicGoClick()
{
    const QString text = FEdit->Text().trimmed();
    if (text.isEmpty())
        return;
    if (SearchEDic(text, 0)) {
        AutoSpeakWord();
        // The focus moves to the document so that its own keys work at once, such as Space for the
        // kinds and Backspace for going back.
        FDocEDic->SetFocus();
    } else {
        ShowNotFound(text);
    }
}

void TLMEVDicFrm::cmdEVBackClick()
{
    TDictTable* t = FManager.EVDic();
    // History records that can no longer be loaded are dropped until one can. The load bypasses
    // showAndPush, so going back does not add the entry being left to the history.
    while (FHistory.Count() > 0) {
        QString word;
        const int r = FHistory.RemoveLast(word);
        if (r > 0 && r <= t->RecCount() && loadEntry(r)) {
            selectInList(r);
            FEdit->EnableRaiseEvent = false;
            FEdit->SetText(word);
            FEdit->EnableRaiseEvent = true;
            break;
        }
    }
    FCmdBack->SetEnabled(FHistory.Count() > 0);
}

// Shows the entry of the selected row. fromList is false when the program itself made the
// selection, and then the word is not spoken.
void TLMEVDicFrm::EVListClick(bool fromList)
{
    TDictTable* t = FManager.EVDic();
    const int row = int(FEVList->SelIndex());
    if (row <= 0 || !t->Active() || !t->Go(row))
        return;
    const QString word = t->Word();
    // Taken before the entry is loaded, because loading moves the table. It is the clicked row's
    // own sound, even when the meanings come from another record.
    const std::int64_t sound = t->Number(kFieldSoundPos);
    FEdit->EnableRaiseEvent = false;
    FEdit->SetText(word);
    FEdit->EnableRaiseEvent = true;
    FEdit->CancelPause();
    const int meanings = FManager.Search().FindWordAt(row);
    // If the entry is already on show, it is enough to take away a not-found page that may cover
    // it.
    if (meanings > 0 && meanings != FCurrentEVWord)
        showAndPush(meanings);
    else
        HideNotFound();
    if (sound > 0 && fromList && services::AutoSpeakEnabled)
        FManager.SpeakWord(sound, true, false);
}

bool TLMEVDicFrm::typeIntoEdit(QChar keyChar)
{
    // Letters and the digits 0 and 1 (which begin no other key's work) start a new search text.
    const char16_t c = keyChar.unicode();
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'0' || c == u'1'))
        return false;
    FEdit->SetFocus();
    // The key went to the list or the document, so its character is put into the edit by hand and
    // replaces the old text. With the caret at the end, the next letter continues the word.
    FEdit->SetText(QString(keyChar));
    FEdit->GoToTextEnd();
    return true;
}

bool TLMEVDicFrm::EVListKeyDown(std::uint16_t key, QChar keyChar)
{
    if (key == ui::vkBack) {
        if (FCmdBack->Enabled())
            cmdEVBackClick();
        // Backspace counts as handled even when there is nothing to go back to.
        return true;
    }
    if (key == ui::vkReturn || keyChar == u' ') {
        EVListClick(true);
        return true;
    }
    return typeIntoEdit(keyChar);
}

bool TLMEVDicFrm::docEDicKeyDown(std::uint16_t key, QChar keyChar, ui::TShiftState shift)
{
    // Tested before the plain keys, or Ctrl+S could reach typeIntoEdit and start a search for "s".
    // Other Ctrl combinations are reported as not handled and stay with the view.
    if ((shift & ui::ssCtrl) != 0) {
        switch (keyChar.toUpper().unicode()) {
        case u'E': cmdBriefClick(); return true;
        case u'I': cmdViewIdiomClick(); return true;
        case u'S': cmdSoundClick(); return true;
        default: return false;
        }
    }
    if (key == ui::vkBack) {
        if (FCmdBack->Enabled())
            cmdEVBackClick();
        return true;
    }
    if (keyChar == u' ') {
        if (FCmdKind->Enabled())
            cmdKindClick();
        return true;
    }
    return typeIntoEdit(keyChar);
}

void TLMEVDicFrm::docEDicTextClick()
{
    const QString selected = FDocEDic->SelText();
    // The limit keeps a long selection from being taken for a word to look up.
    if (selected.isEmpty() || selected.size() > kMaxLookupSelection)
        return;
    // An entry kept as plain text tells its parts by its lines, not by formats.
    const std::uint8_t format = FPlainEntry
                                    ? PlainEntryFormatAt(FDocEDic->GetText(0, FDocEDic->GetTextLength()),
                                                         qsizetype(FDocEDic->SelStart()))
                                    : FDocEDic->SelFormatID();
    const QString word = selected.trimmed();
    if (word.isEmpty())
        return;
    if (formatIn(format, kLookupHere))
        SearchEDic(word, 0);
    else if (formatIn(format, kLookupInPopUp) && OnSubLookUp)
        OnSubLookUp(word);
}

void TLMEVDicFrm::docEDicHyperLink(std::int64_t start, std::int64_t end, int number)
{
    if (end < start)
        return;
    // The link's range includes its last character.
    const QString word = FDocEDic->GetText(start, end - start + 1).trimmed();
    // number chooses the homonym; 0 leaves the choice to findEntry.
    if (!word.isEmpty() && !SearchEDic(word, std::clamp(number, 0, 255)))
        ShowNotFound(word);
}

QString TLMEVDicFrm::ImageSearchAddress(const QString& prefix, const QString& word)
{
    const QStringList words = word.simplified().split(u' ', Qt::SkipEmptyParts);
    if (prefix.isEmpty() || words.isEmpty())
        return {};
    // Each word percent-encoded, so that a character of the word cannot end the query value.
    QStringList encoded;
    for (const QString& w : words)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(w));
    const QString value = encoded.join(u'+');
    // Several words are put in encoded quotes to be searched as one phrase: "ice cream" adds
    // %22ice+cream%22 to the prefix, while "ice" is added as it is.
    return prefix + (words.size() > 1 ? QStringLiteral("%22") + value + QStringLiteral("%22") : value);
}

void TLMEVDicFrm::cmdSearchImageClick()
{
    const QString address = ImageSearchAddress(ImageSearchPrefix, FEWordDisplaying);
    if (!address.isEmpty() && OnWebBrowse)
        OnWebBrowse(address);
}

QByteArray TLMEVDicFrm::docEDicQueryObjData(const QString& text, std::uint16_t style)
{
    // Cleared first, so an object that is no picture, or whose text is no positive number, does
    // not get the picture of the query before.
    FQueriedPicture.clear();
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    if (style == editor::osPicture && ok && number > 0)
        FQueriedPicture = FManager.PictureFromPack(number);
    return FQueriedPicture;
}

void TLMEVDicFrm::docEDicObjClick(const editor::TObjectInfo& info)
{
    const TEntryObjectTap tap = EntryObjectTap(info);
    if (tap.Picture > 0 && OnShowPicture)
        OnShowPicture(tap.Picture, FEWordDisplaying, FSoundPos);
    if (info.oiStyle == editor::osSound) {
        // The view's current object is reset even when the tap carries no usable number; the sound
        // itself is played by the manager.
        FDocEDic->ResetCurrentObject();
        if (tap.Sound > 0)
            FManager.SpeakWord(tap.Sound, false, true);
    }
}

void TLMEVDicFrm::cmdSoundClick()
{
    if (FSoundPos > 0)
        FManager.SpeakWord(FSoundPos, false, true);
}

void TLMEVDicFrm::cmdBriefClick()
{
    FBriefView = !FBriefView;
    FCmdBrief->SetIsPressed(FBriefView);
    // The entry is loaded again because paragraphs deleted from the view can only come back from
    // the table.
    if (FCurrentEVWord > 0)
        loadEntry(FCurrentEVWord);
}

void TLMEVDicFrm::cmdViewIdiomClick()
{
    FIdiomView = !FIdiomView;
    // The button shows the opposite of the flag: pressed means that idioms are hidden.
    FCmdViewIdiom->SetIsPressed(!FIdiomView);
    if (FCurrentEVWord > 0)
        loadEntry(FCurrentEVWord);
}

void TLMEVDicFrm::HidePanels()
{
    // The animation is stopped first, since its setter would go on moving a panel that is now
    // hidden.
    if (FSlide && FSlide->Running())
        FSlide->StopAtCurrent();
    for (ui::TControl* p : {static_cast<ui::TControl*>(FPanSames), static_cast<ui::TControl*>(FPanIdioms),
                            static_cast<ui::TControl*>(FPanKinds)})
        if (p)
            p->SetVisible(false);
}

void TLMEVDicFrm::slideIn(ui::TControl* panel)
{
    HidePanels();
    const float w = std::min<float>(panel->Width(), Width());
    const float h = std::min<float>(panel->Height(), FLtContent->Height());
    const float y = FLtContent->Position().y();
    // A short list still gets a panel 60 high.
    const float height = std::max<float>(h, 60);
    // In from just outside the right edge to its place there.
    panel->SetBounds(Width(), y, w, height);
    panel->SetVisible(true);
    panel->BringToFront();
    if (!FSlide) {
        FSlide = new ui::TFloatAnimation(this);
        FSlide->SetDuration(kSlideSeconds);
        FSlide->SetInterpolation(ui::TInterpolationType::Quadratic);
        FSlide->SetAnimationType(ui::TAnimationType::Out);
    }
    // One animation serves the three panels, so its setter is replaced for each slide; HidePanels
    // has stopped the previous one by then. In a form 300 wide, a panel of 200 slides from x 300
    // to x 100.
    FSlide->Setter = [panel, y, w, height](float x) { panel->SetBounds(x, y, w, height); };
    FSlide->SetStartValue(Width());
    FSlide->SetStopValue(Width() - w);
    FSlide->Start();
}

void TLMEVDicFrm::cmdSamesClick()
{
    slideIn(FPanSames);
}

void TLMEVDicFrm::cmdIdiomsClick()
{
    slideIn(FPanIdioms);
}

void TLMEVDicFrm::cmdKindClick()
{
    slideIn(FPanKinds);
}

void TLMEVDicFrm::SameListChanged()
{
    const int i = FSameList->ItemIndex();
    if (i < 0 || i >= FSameList->Count())
        return;
    // The word is copied out before the search, because showing its entry clears and refills this
    // list.
    const QString word = WordOfSameItem(FSameList->GetItem(i));
    HidePanels();
    if (!word.isEmpty() && !SearchEDic(word, 0))
        ShowNotFound(word);
}

void TLMEVDicFrm::IdiomListChanged()
{
    const int i = FIdiomList->ItemIndex();
    if (i < 0 || i >= int(FIdioms.size()))
        return;
    // The item's data is its index in the sorted FIdioms. Unlike the other two lists, this one
    // leaves its panel open, so several idioms can be highlighted in turn.
    const TFormatRun& run = FIdioms[std::size_t(FIdiomList->GetListItem(i)->Data)];
    FDocEDic->SetHighlight(run.Start, run.Start + run.Text.size() - 1, true);
}

void TLMEVDicFrm::KindListChanged()
{
    const int i = FKindList->ItemIndex();
    HidePanels();
    if (i < 0 || i >= int(FKindPositions.size()))
        return;
    // The data leads to the heading's position in the text now shown; fillKinds renews both at
    // each load.
    FDocEDic->ScrollToIndex(FKindPositions[std::size_t(FKindList->GetListItem(i)->Data)]);
}

void TLMEVDicFrm::ABCSelector1CharClick(const QString& letters)
{
    TDictTable* t = FManager.EVDic();
    if (letters.isEmpty() || !t->Active())
        return;
    const int r = t->SeekNear(letters);
    if (r > 0) {
        selectInList(r);
        // Selecting the record might leave it anywhere in the visible rows; this puts it at the
        // top, so the words after the letters follow below it.
        FEVList->SetTopIndex(r);
    }
}

void TLMEVDicFrm::ABCSelector1Extent()
{
    // A switch, not a setter: callers who want the mode off must test FSelectorMode first, as
    // loadEntry does.
    FSelectorMode = !FSelectorMode;
    if (FSelectorMode) {
        HidePanels();
        // The word area takes the whole height, so the entry is hidden meanwhile; Resize keeps the
        // height right until the mode ends.
        FPanWords->SetHeight(Height());
        FLtContent->SetVisible(false);
    } else {
        FPanWords->SetHeight(kWordsHeight);
        FLtContent->SetVisible(true);
        FABCSelector->ShowSingleChar();
    }
}

} // namespace lumora::dictionaries
