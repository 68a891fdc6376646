/*
 * Builds and runs the grammar page: a contents list that slides or docks beside a main panel with
 * three views, the unit's document, its exercises and the article index. User actions go to
 * FCourse, which calls back into ShowUnit() on this same object to load the document, drop the old
 * exercises and return to the document view; the handlers then set the GO BACK button from the
 * course's history. Exercises are read when their view is first opened for a unit, with events
 * pumped between records. FUnitLoads, raised at each unit shown, lets a running load or a score in
 * flight notice that its unit has gone.
 */
#include "lessons/grammar/grammar_frame.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/page_controls.h"
#include "lessons/common/sliding_list.h"
#include "lessons/common/word_clicks.h"
#include "lessons/grammar/unit_codes.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include "base/image/dib_object.h"
#include "base/canvas/dib_canvas.h"
#include "base/draw/canvas_painter.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/list_model.h"
#include "controls/single_line_edit.h"
#include "database/memo_text.h"
#include "editor/busy_indicator.h"
#include "editor/document_view.h"
#include "editor/editor_events.h"
#include "editor/memo_tool.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "exercises/exercise_holder.h"
#include "exercises/tracker.h"
#include "platform/ui/animation.h"
#include "platform/ui/callout_panel.h"
#include "platform/ui/layout.h"
#include "platform/ui/switch.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

using base::TDexButton;
using ui::TAlignLayout;

namespace {

const QString kMenuField = QStringLiteral("Menu");
const QString kContentField = QStringLiteral("Content");
const QString kUnitNumField = QStringLiteral("UnitNum");
constexpr float kPictureScale = 2;
constexpr float kBarHeight = 48;
constexpr float kTitleHeight = 44;
constexpr float kActionButtonWidth = 96;
constexpr float kActionButtonHeight = 36;
// The marks' size until the pack's mark picture gives theirs: room for "10.00".
constexpr float kMarkWidth = 60;
// The page background's corners and edges: 16 points at the pictures' scale of 2.
constexpr int kBackgroundInsetPixels = 32;
constexpr float kMarkHeight = 56;

TDexButton* makeButton(ui::TComponent* owner, ui::TControl* parent, const QString& text, std::function<void()> click)
{
    return MakeButton(owner, parent, text, PageFont(13, true), 4, std::move(click));
}

controls::TFxLabel* makeLabel(ui::TComponent* owner, ui::TControl* parent, const QString& face, float size)
{
    base::TCanvasFont font = PageFont(size);
    font.Family = face;
    return MakeLabel(owner, parent, font, std::nullopt, false);
}

// Character formats of the unit documents' headings and examples: clicks there look nothing up.
bool lookUpFormat(std::uint8_t format)
{
    return format != 0 && format != 1 && format != 7 && format != 8 && format != 9;
}

} // namespace

// ---------------------------------------------------------------- the result mark

TExerResultItem::TExerResultItem(ui::TComponent* AOwner) : TControl(AOwner)
{
    SetSize(kMarkWidth, kMarkHeight);
    FPicture = new base::TDexPicture(this);
    FPicture->SetParent(this);
    FPicture->SetAlign(TAlignLayout::Client);
    FPicture->SetHitTest(false);
    // The labels lie on the picture, which covers the whole mark: the number on its tab,
    // the score on the card below.
    FIndex = makeLabel(this, FPicture, QStringLiteral("Segoe UI"), 14);
    FIndex->SetAlign(TAlignLayout::Top);
    FIndex->SetHeight(20);
    FIndex->SetTextAlign(controls::TTextAlign::Center);
    FIndex->SetFontColor(0xFFFFFF);
    FResult = makeLabel(this, FPicture, QStringLiteral("MyriadProCond"), 16);
    FResult->SetAlign(TAlignLayout::Client);
    FResult->SetTextAlign(controls::TTextAlign::Center);
    FResult->SetVertTextAlign(controls::TTextAlign::Center);
    // Label colours have red in the low byte: 0x0037BF is red 0xBF, green 0x37 and blue 0.
    FResult->SetFontColor(0x0037BF);
}

void TExerResultItem::SetResult(float value)
{
    // A score of 7.5 is shown as "~B7.50~b". Frame 1 is the face of a mark with a result; Reset()
    // goes back to frame 0.
    FResult->SetText(QStringLiteral("~B") + QString::number(double(value), 'f', 2) + QStringLiteral("~b"));
    FHadResult = true;
    FPicture->SetFrameIndex(1);
}

void TExerResultItem::Reset()
{
    FHadResult = false;
    FResult->SetText(QString());
    FPicture->SetFrameIndex(0);
}

void TExerResultItem::SetResIndex(int index)
{
    FResIndex = index;
    FIndex->SetText(QString::number(index));
}

QString TExerResultItem::ResultText() const
{
    return FResult->Text();
}

void TExerResultItem::SetBitmap(base::TDEXImage* bitmap)
{
    // The frame gives the same image to all its marks and owns it; a mark only chooses which frame
    // of it to show.
    FPicture->SetPicture(bitmap);
}

// ---------------------------------------------------------------- creation

TLMGrammarFrm::TLMGrammarFrm(ui::TComponent* AOwner) : TLMChildFrm(AOwner)
{
    Title = QStringLiteral("Grammar for Advancers");
    services::TLMDataObj* dm = services::LMDataObj();
    // The course's constructor just stores the screen pointer, so it can take this frame before
    // its controls exist. The first calls back come from Start() at the end of this constructor.
    // The course must be made early, because the article index below is built on one of its
    // tables.
    FCourse = std::make_unique<TGrammarCourse>(dm ? dm->AppAlias : nullptr, this);
    // A replaceable hook, called after each record in LoadExercises(); when it is empty, no events
    // are pumped.
    PumpEvents = [] { QCoreApplication::processEvents(); };

    // The contents.
    panList = MakePanel(this, this, TAlignLayout::None, 0xFFF4F1EAu);
    panList->SetWidth(kListWidth);
    panList->SetClipChildren(true);
    auto* listBar = MakePanel(this, panList, TAlignLayout::Top, 0xFFE4DDCCu);
    listBar->SetHeight(kTitleHeight);
    cmdListBack = makeButton(this, listBar, QStringLiteral(" BACK"), [this] { cmdListBackClick(); });
    cmdListBack->SetAlign(TAlignLayout::Left);
    cmdListBack->SetWidth(96);
    // Shown only while a submenu is open; mainMenuHottrack() reveals it.
    cmdListBack->SetVisible(false);
    auto* contentsCaption = makeLabel(this, listBar, QStringLiteral("MyriadProCond"), 18);
    contentsCaption->SetAlign(TAlignLayout::Client);
    contentsCaption->SetTextAlign(controls::TTextAlign::Center);
    contentsCaption->SetVertTextAlign(controls::TTextAlign::Center);
    contentsCaption->SetText(QStringLiteral("~BCONTENTS~b"));
    dexDeco = new base::TDEXImage(this);
    picDeco = MakePicture(this, panList, dexDeco);
    picDeco->SetAlign(TAlignLayout::Bottom);
    // No height until fitPictures() knows the picture's, so without a resource pack the decoration
    // takes no room from the menus.
    picDeco->SetHeight(0);
    mainMenu = new exercises::TTrackerControl(this);
    mainMenu->SetParent(panList);
    mainMenu->SetAlign(TAlignLayout::Client);
    mainMenu->MouseDownHottrack = false;
    mainMenu->OnHottrack = [this](ui::TObject*, const QRect&, const QString& id) { mainMenuHottrack(id); };
    UnitsMenu = new exercises::TTrackerControl(this);
    UnitsMenu->SetParent(panList);
    UnitsMenu->SetAlign(TAlignLayout::Client);
    UnitsMenu->SetVisible(false);
    UnitsMenu->OnHottrack = [this](ui::TObject*, const QRect&, const QString& id) { UnitsMenuHottrack(id); };

    // The main panel.
    panMain = MakePanel(this, this, TAlignLayout::None, 0xFFFFFFFFu);
    panMain->SetClipChildren(true);
    // Without a background picture the panel keeps its plain fill. The scale of 1 / 2 turns the
    // 32-pixel insets into 16 points on screen.
    panMain->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FBkObj)
            FBkObj->Draw9Patches(canvas, panMain->LocalRect(), 1 / kPictureScale, 1);
    };
    panMain->OnClick = [](ui::TObject*) {
        if (services::ILumMainFrm* main = services::LumMainFrm())
            main->KillFocus();
    };
    auto* titleBar = new ui::TLayout(this);
    titleBar->SetParent(panMain);
    titleBar->SetAlign(TAlignLayout::Top);
    titleBar->SetHeight(kTitleHeight);
    cmdShowList = makeButton(this, titleBar, QString(), [this] { cmdShowListClick(); });
    cmdShowList->SetBounds(4, 4, 40, 36);
    cmdHelp = makeButton(this, titleBar, QString(), [this] { cmdHelpClick(); });
    cmdHelp->SetAlign(TAlignLayout::Right);
    cmdHelp->SetWidth(40);
    cmdFind = makeButton(this, titleBar, QString(), [this] { cmdFindClick(); });
    cmdFind->SetAlign(TAlignLayout::Right);
    cmdFind->SetWidth(40);
    lbUnitTitle = makeLabel(this, titleBar, QStringLiteral("MyriadProCond"), 18);
    lbUnitTitle->SetAlign(TAlignLayout::Client);
    lbUnitTitle->SetVertTextAlign(controls::TTextAlign::Center);

    // The document view.
    layoutDoc = new ui::TLayout(this);
    layoutDoc->SetParent(panMain);
    layoutDoc->SetAlign(TAlignLayout::Client);
    auto* docBar = new ui::TLayout(this);
    docBar->SetParent(layoutDoc);
    docBar->SetAlign(TAlignLayout::Bottom);
    docBar->SetHeight(kBarHeight);
    cmdBack = makeButton(this, docBar, QStringLiteral(" GO BACK"), [this] { cmdBackClick(); });
    cmdBack->SetBounds(8, 6, 120, 36);
    cmdBack->SetEnabled(false);
    cmdExercises = makeButton(this, docBar, QStringLiteral(" EXERCISES"), [this] { cmdExercisesClick(); });
    cmdExercises->SetBounds(136, 6, 130, 36);
    swTranslations = new ui::TSwitch(this);
    swTranslations->SetParent(docBar);
    swTranslations->SetBounds(280, 12, 48, 24);
    swTranslations->OnSwitch = [this](ui::TObject*) { swTranslationsChanged(); };
    lbTranslations = makeLabel(this, docBar, QStringLiteral("Segoe UI"), 13);
    lbTranslations->SetBounds(334, 6, 160, 36);
    lbTranslations->SetVertTextAlign(controls::TTextAlign::Center);
    lbTranslations->SetText(QStringLiteral("Hide translations"));
    // The units' indents, borders, bullets and tabs grow with the program's font size.
    Doc = MakeLessonDocView(this, layoutDoc);
    Doc->OnTextClick = [this](ui::TObject*) { DocTextClick(); };
    // The link text is cut to 255 characters before the course parses it; an event without link
    // information is ignored.
    Doc->OnHyperLink = [this](ui::TControl*, const editor::THyperTextInfo* info) {
        if (info)
            DocHyperLink(info->LinkText().left(255));
    };
    Doc->OnLongPressed = [this](ui::TObject*) { DocLongPressed(); };
    Doc->OnMouseDown = [this](ui::TObject*, ui::TMouseButton b, ui::TShiftState s, float x, float y) {
        DocMouseDown(b, s, x, y);
    };
    layoutDoc->OnResize = [this](ui::TObject*) { layoutDocResize(); };
    // Both ways of asking for a word to be read aloud, the mouse press and the long press, go
    // through this one hook.
    SpeakAt = [this](QPointF point) { SpeakWordAt(*Doc, point, false); };

    // The exercise view.
    layoutExers = new ui::TLayout(this);
    layoutExers->SetParent(panMain);
    layoutExers->SetAlign(TAlignLayout::Client);
    layoutExers->SetVisible(false);
    panExerTitle = MakePanel(this, layoutExers, TAlignLayout::Top, 0xFF5B7A2Eu);
    panExerTitle->SetHeight(kBarHeight);
    cmdBackView = makeButton(this, panExerTitle, QString(), [this] { cmdBackViewClick(); });
    cmdBackView->SetBounds(6, 6, 36, 36);
    cmdBackView->SetCircleShape(true);
    dexExerTitle = new base::TDEXImage(this);
    picExerTitle = MakePicture(this, panExerTitle, dexExerTitle);
    dexQAButtons = new base::TDEXImage(this);
    // All the buttons are made once and stay hidden; LoadExercises() shows as many as the unit has
    // exercises. Each handler captures its own i by value, so the button labelled 3 opens exercise
    // index 2.
    for (int i = 0; i < kMaxUnitExercises; ++i) {
        TDexButton* b = makeButton(this, panExerTitle, QString::number(i + 1), [this, i] { QAButtonClick(i); });
        b->SetSize(44, 36);
        b->SetVisible(false);
        // The picture is the button's face, its number drawn over it.
        b->SetGlyphLayout(base::TPicButtonLayout::blTwoPic);
        QAButtons[std::size_t(i)] = b;
    }
    panResults = MakePanel(this, layoutExers, TAlignLayout::Bottom, 0xFF5B7A2Eu);
    panResults->SetHeight(kMarkHeight + 20);
    dexResultTitle = new base::TDEXImage(this);
    picResultTitle = MakePicture(this, panResults, dexResultTitle);
    dexResult = new base::TDEXImage(this);
    for (int i = 0; i < kMaxUnitExercises; ++i) {
        auto* mark = new TExerResultItem(this);
        mark->SetParent(panResults);
        mark->SetBitmap(dexResult);
        mark->SetResIndex(i + 1);
        mark->SetVisible(false);
        FResults[std::size_t(i)] = mark;
    }
    // Not aligned: placeExerciseButtons() computes its bounds, and the action buttons take their
    // place from it.
    panQA = MakePanel(this, layoutExers, TAlignLayout::None, 0xFFFFFFFFu);
    QAExers = new exercises::TExerciseHolder(this);
    QAExers->SetParent(panQA);
    QAExers->SetAlign(TAlignLayout::Client);
    base::TCanvasFont exerFont;
    exerFont.Family = QStringLiteral("Merriweather");
    exerFont.Size = 16;
    QAExers->SetFont(exerFont);
    QAExers->SetScrollbarSize(10);
    QAExers->SetUseMultiple(true);
    QAExers->MaxRequestHeight = 200;
    QAExers->HeaderFont.Family = QStringLiteral("Arial");
    QAExers->LineMultiply = 1.3f;
    QAExers->FillingIndentFont = QStringLiteral("MyriadProCond");
    QAExers->FillingTitleFont = QStringLiteral("MyriadProCond");
    dexChecks = new base::TDEXImage(this);
    dexQAs = new base::TDEXImage(this);
    dexWrong = new base::TDEXImage(this);
    QAExers->BitmapCheck = dexChecks;
    QAExers->BitmapQA = dexQAs;
    QAExers->BitmapWrong = dexWrong;
    QAExers->OnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) { QAExersCreateFont(f); };
    // The requests are stored without format tables: they take the pack's template.
    QAExers->SetUseTemplate(true);
    cmdDone = makeButton(this, layoutExers, QStringLiteral("Done"), [this] { cmdDoneClick(); });
    cmdAnswers = makeButton(this, layoutExers, QStringLiteral("Answers"), [this] { cmdAnswersClick(); });
    cmdHint = makeButton(this, layoutExers, QStringLiteral("Hint"), [this] { cmdHintClick(); });
    cmdRedo = makeButton(this, layoutExers, QStringLiteral("Redo"), [this] { cmdRedoClick(); });
    // Children of the exercise layout, not of panQA, because they stand just outside its right
    // edge. They stay hidden until placeActionButtons() finds them enabled.
    for (TDexButton* b : {cmdDone, cmdAnswers, cmdHint, cmdRedo}) {
        b->SetSize(kActionButtonWidth, kActionButtonHeight);
        b->SetVisible(false);
    }
    lbMark = makeLabel(this, layoutExers, QStringLiteral("Segoe UI"), 14);
    lbMark->SetFontColor(0x2D52A0); // sienna, red in the low byte
    lbMark->SetOpacity(0.65f);
    lbMark->SetSize(60, 24);
    lbMark->SetTextAlign(controls::TTextAlign::Center);
    lbMark->SetVisible(false);
    PathAnimation1 = new ui::TFloatAnimation(lbMark);
    PathAnimation1->SetDuration(0.5f);
    PathAnimation1->SetStartValue(0);
    PathAnimation1->SetStopValue(1);
    // t runs from 0 to 1 along a straight line from FMarkFrom to FMarkTo. Both points are centres,
    // hence the half width and half height taken off below. The scale is 8 at the start, 4.25 half
    // way and 0.5 at the end.
    PathAnimation1->Setter = [this](float t) {
        const QPointF at = FMarkFrom + (FMarkTo - FMarkFrom) * double(t);
        // From 8 times its size down to half of it, on both axes alike.
        lbMark->SetScale(8 + (0.5f - 8) * t);
        lbMark->SetPosition(float(at.x()) - lbMark->Width() / 2, float(at.y()) - lbMark->Height() / 2);
    };
    PathAnimation1->OnFinish = [this](ui::TObject*) { PathAnimation1Finish(); };

    // The find view.
    layoutFind = new ui::TLayout(this);
    layoutFind->SetParent(panMain);
    layoutFind->SetAlign(TAlignLayout::Client);
    layoutFind->SetVisible(false);
    auto* findBar = new ui::TLayout(this);
    findBar->SetParent(layoutFind);
    findBar->SetAlign(TAlignLayout::Top);
    findBar->SetHeight(kBarHeight);
    cmdFindBack = makeButton(this, findBar, QString(), [this] { cmdFindBackClick(); });
    cmdFindBack->SetBounds(6, 6, 36, 36);
    cmdFindBack->SetCircleShape(true);
    dexFinding = new base::TDEXImage(this);
    picFinding = MakePicture(this, findBar, dexFinding);
    picFinding->SetAlign(TAlignLayout::Right);
    picFinding->SetWidth(0);
    picFinding->SetCenter(true);
    auto* findLabel = makeLabel(this, findBar, QStringLiteral("Segoe UI"), 13);
    findLabel->SetBounds(48, 6, 108, 36);
    findLabel->SetVertTextAlign(controls::TTextAlign::Center);
    findLabel->SetText(QStringLiteral("Word to find: "));
    edArticle = new controls::TDibEdit(this);
    edArticle->SetParent(findBar);
    edArticle->SetBounds(158, 8, 240, 32);
    edArticle->SetPromptText(QStringLiteral("type a word to search"));
    edArticle->OnChange = [this](ui::TObject*) { edArticleChange(); };
    cmdGoTo = makeButton(this, findBar, QString(), [this] { cmdGoToClick(); });
    cmdGoTo->SetBounds(404, 6, 40, 36);
    cmdGoTo->SetEnabled(false);
    ListFind = new controls::TQRTListControl(this);
    ListFind->SetParent(layoutFind);
    ListFind->SetAlign(TAlignLayout::Client);
    ListFind->SetFill(QColor(Qt::white));
    base::TCanvasFont listFont;
    listFont.Family = QStringLiteral("Merriweather");
    listFont.Size = 16;
    ListFind->SetFont(listFont);
    ListFind->Model().SetShowNumber(false);
    // Rows are as high as their wrapped text (ListFindMeasureItem).
    ListFind->Model().AutoLineHeight = false;
    dexFind = new base::TDEXImage(this);
    // The headings stand at the list's indent, leaving room for their open/close signs.
    FIndex = std::make_unique<TArticleIndex>(FCourse->odfGramFind(), ListFind->Model().Indent());
    ListFind->OnDblClick = [this](ui::TObject*) { cmdGoToClick(); };
    ListFind->OnMouseUp = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float x, float y) {
        // Only the open/close sign of a heading reacts to one click.
        const int i = ListFind->GetItemAt(x, y);
        // A list item's index is also its row's index in FIndex, because fillListFind() adds one
        // item per row in the same order. The bounds test covers clicks outside the items.
        const auto& rows = FIndex->Rows();
        if (i < 0 || i >= int(rows.size()) || rows[std::size_t(i)].Level > 2)
            return;
        // The zone is measured from the item's left edge and takes in everything up to 24 past the
        // row's indent: with an indent of 20, a click up to 44 from the left opens or closes the
        // heading, while one further right does not.
        const QRectF r = ListFind->GetItemRect(i);
        if (x - float(r.left()) - float(rows[std::size_t(i)].Indent) <= 24)
            ChooseArticleRow(i);
    };
    ListFind->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar&, ui::TShiftState) {
        // 13 is Enter and 27 is Escape.
        if (key == 13)
            cmdGoToClick();
        else if (key == 27)
            cmdFindBackClick();
    };
    // A list wider than 450 gets columns of 300; otherwise the width is 0, which rowTextWidth()
    // reads as the whole width of the list.
    ListFind->OnResize = [this](ui::TObject*) { ListFind->SetColumnWidth(ListFind->Width() > 450 ? 300 : 0); };
    ListFind->SetOnMeasureItem([this](ui::TObject*, int index, controls::TQRTListItem& p, int& h) {
        ListFindMeasureItem(index, p, h);
    });
    ListFind->SetOnDrawItem([this](ui::TObject*, base::TDibCanvas& canvas, int index, controls::TQRTListItem& p,
                                   bool selected) { ListFindDrawItem(canvas, index, p, selected); });

    // Over everything.
    layoutBusy = new ui::TLayout(this);
    layoutBusy->SetParent(this);
    // Takes the mouse while visible, so clicks do not reach the controls underneath during a load.
    layoutBusy->SetHitTest(true);
    layoutBusy->SetVisible(false);
    AniIndicator1 = new editor::TAniIndicator(this);
    AniIndicator1->SetParent(layoutBusy);
    AniIndicator1->SetSize(48, 48);
    ltPopups = new ui::TLayout(this);
    ltPopups->SetParent(this);
    ltPopups->SetHitTest(true);
    ltPopups->SetVisible(false);
    ltPopups->OnClick = [this](ui::TObject*) { ltPopupsClick(); };
    // ltPopups has to exist by now, since makeCallout() makes it the callout's parent.
    CalloutHelp = makeCallout(QStringLiteral("• Double click lên một từ tiếng Anh để tra từ đó trong từ điển.\r\n"
                                             "• Giữ tay phím Ctrl và click lên một từ tiếng Anh để nghe đọc từ đó (nếu "
                                             "từ có phát âm)."));
    CalloutHelpExers = makeCallout(
        QStringLiteral("• Chọn bài tập để làm.\r\n"
                       "• Sau khi làm xong, bấm nút ~BDone~b để biết kết quả. Câu làm sai sẽ chuyển sang màu đỏ.\r\n"
                       "• Khi không biết làm câu nào, bấm để chuyển con trỏ vào câu đó rồi bấm nút ~BHint~b. Bạn chỉ "
                       "được làm giúp tối đa 2 lần.\r\n"
                       "• Sau khi làm xong, bấm nút ~BAnswer~b để xem đáp án.\r\n"
                       "• Sau khi làm xong, bấm nút ~BRedo~b để làm lại từ đầu."));

    FList = new TSlidingList(this, panList);
    FList->SetMainPanel(panMain);
    FList->SetShowButton(cmdShowList);

    // Pictures come before the first FrameResize(), because the layout of the exercise view uses
    // the sizes that fitPictures() gives the marks and the result title.
    loadImages();
    // Attached only now: FrameResize() uses the sliding list, the score animation and the popup
    // layer, all of which must have been created.
    OnResize = [this](ui::TObject*) { FrameResize(); };
    FrameResize();

    // The contents and the unit kept.
    FCourse->Start();
    // Relies on the menu table that Start() has just opened. The record is 0 when that table did
    // not open or is empty, and the contents list then stays blank. Start() has also shown the
    // kept unit through ShowUnit(), so the controls that method touches had to be built before it.
    if (const std::uint32_t r = FCourse->MainMenuRecord())
        mainMenu->LoadFromODAMemo(FCourse->odfMenu()->ODF(), kMenuField, r);
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->ShowHelpIndex(11);
}

TLMGrammarFrm::~TLMGrammarFrm()
{
    FCourse->KeepUnit();
}

// Both early returns stand before BeginUpdate(), so the pair with EndUpdate() stays balanced. The
// page then works without pictures: the marks keep their default size, and the picture controls
// are not resized by fitPictures().
void TLMGrammarFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    if (!dm)
        return;
    const auto pack = dm->OpenResourceFile();
    if (!pack)
        return;
    BeginUpdate();
    FBkObj = pack->GetDibObject(kEntryGrammarBackground);
    if (FBkObj)
        FBkObj->DefaultCapInsets(kBackgroundInsetPixels);
    const std::pair<base::TDEXImage*, int> images[] = {
        {dexDeco, kEntryGrammarDeco},           {dexExerTitle, kEntryGrammarExerTitle},
        {dexResultTitle, kEntryGrammarResultTitle}, {dexResult, kEntryGrammarResult},
        {dexQAButtons, kEntryGrammarQAButtons}, {dexChecks, kEntryGrammarChecks},
        {dexQAs, kEntryGrammarQAs},             {dexWrong, kEntryGrammarWrong},
        {dexFinding, kEntryGrammarFinding},     {dexFind, kEntryGrammarFindSigns}};
    for (const auto& [image, entry] : images) {
        // An entry the pack lacks leaves the image empty.
        image->DEXBitmap()->LoadFromResource(pack.get(), entry);
        image->SetScale(kPictureScale);
    }
    // Given once loaded, so that each button takes the list's frames, density and size.
    for (TDexButton* b : QAButtons)
        b->SetImage(dexQAButtons);
    const std::pair<TDexButton*, int> glyphs[] = {
        {cmdBack, kEntryGrammarBack},       {cmdExercises, kEntryGrammarExercises}, {cmdShowList, kEntryGrammarShowList},
        {cmdFind, kEntryGrammarFind},       {cmdBackView, kEntryGrammarBackView},   {cmdFindBack, kEntryGrammarBackView},
        {cmdGoTo, kEntryGrammarGoTo},       {cmdDone, kEntryGrammarDone},           {cmdHint, kEntryGrammarHint},
        {cmdAnswers, kEntryGrammarAnswers}, {cmdRedo, kEntryGrammarRedo},           {cmdHelp, kEntryGrammarHelp}};
    // Two buttons may share an entry, as cmdBackView and cmdFindBack do; each button loads its own
    // glyph from it.
    for (const auto& [button, entry] : glyphs) {
        button->Glyph()->LoadFromResource(pack.get(), entry);
        button->SetGlyphScale(kPictureScale);
    }
    // Both templates are in place before Start() loads the first unit and before any exercise is
    // added.
    Doc->LoadTemplateFromResource(*pack, kEntryGrammarTemplate);
    QAExers->RequestDocument()->LoadTemplateFromResource(*pack, kEntryGrammarRequestTemplate);
    fitPictures();
    EndUpdate();
}

void TLMGrammarFrm::fitPictures()
{
    picDeco->SetHeight(float(dexDeco->Height()));
    picExerTitle->SetSize(float(dexExerTitle->Width()), float(dexExerTitle->Height()));
    // Placed 8 to the right of the round back button and centred in the bar: a picture 30 high in
    // the bar of 48 starts at 9, and one higher than the bar starts at 0 instead of above it.
    picExerTitle->SetPosition(float(cmdBackView->Position().x()) + cmdBackView->Width() + 8,
                              std::max(0.0f, (panExerTitle->Height() - picExerTitle->Height()) / 2));
    picResultTitle->SetSize(float(dexResultTitle->Width()), float(dexResultTitle->Height()));
    picFinding->SetWidth(float(dexFinding->Width()) + 8);
    // The marks take the size of their picture.
    if (dexResult->Width() > 0)
        for (TExerResultItem* mark : FResults)
            mark->SetSize(float(dexResult->Width()), float(dexResult->Height()));
}

ui::TCalloutPanel* TLMGrammarFrm::makeCallout(const QString& text)
{
    constexpr float kCalloutWidth = 440;
    constexpr float kPadding = 12;
    auto* c = new ui::TCalloutPanel(this);
    c->SetParent(ltPopups);
    c->SetCalloutPosition(ui::TCalloutPosition::Top);
    // Clicks on the callout fall through to ltPopups, whose handler closes it, so a click on the
    // text closes the tip as well.
    c->SetHitTest(false);
    // The colours are set in the handler, so they are applied anew whenever the style is looked
    // up; cmdHelpClick() triggers that before it shows the callout.
    c->OnApplyStyleLookup = [c](ui::TObject*) {
        c->SetStroke(QColor::fromRgba(0xFF634F13u));
        c->SetFill(QColor::fromRgba(0xFFFCF9D8u));
    };
    auto* label = makeLabel(this, c, QStringLiteral("Segoe UI"), 13);
    label->SetWordWrap(true);
    label->SetText(text);
    // The same colour as the callout's border in the other byte order: the border is written
    // 0x634F13 with red first, the label 0x134F63 with red last.
    label->SetFontColor(0x134F63);
    const float width = kCalloutWidth - 2 * kPadding;
    // The width must be set before the text is measured, because the wrapping and so the height
    // depend on it: 440 less two paddings of 12 leaves 416. The height of 10 is a placeholder that
    // the next line replaces, and the callout's own height follows from the result.
    label->SetBounds(kPadding, c->CalloutLength() + kPadding, width, 10);
    label->SetHeight(float(std::ceil(label->GetTextSize().height())));
    c->SetSize(kCalloutWidth, label->Height() + c->CalloutLength() + 2 * kPadding);
    return c;
}

// ---------------------------------------------------------------- layout

void TLMGrammarFrm::FrameResize()
{
    const float W = Width();
    const float H = Height();
    const float L = panList->Width();
    panList->SetHeight(H);
    FList->Arrange(W - L > kDockedContentWidth);
    // Read after Arrange(), which is told whether there is room to dock the list. The margin of 48
    // clears the show-list button, which spans 4 to 44; a pinned list needs only 4.
    lbUnitTitle->SetMargins(ui::TBounds(FList->Pinned() ? 4 : 48, 0, 0, 0));
    layoutBusy->SetBounds(0, 0, W, H);
    AniIndicator1->SetPosition((W - AniIndicator1->Width()) / 2, (H - AniIndicator1->Height()) / 2);
    // A score in flight would land where its mark was: it lands now.
    if (PathAnimation1->Running())
        PathAnimation1->Stop();
    // Must precede placeActionButtons(), which takes its positions from the bounds of panQA set
    // here.
    placeExerciseButtons();
    if (FView == TView::Exercises)
        placeActionButtons();
    // The callout was placed from the help button's position at the time of the click, which a
    // resize may have changed, so it is closed rather than left pointing elsewhere.
    ltPopups->SetVisible(false);
}

void TLMGrammarFrm::cmdShowListClick()
{
    // The list comes back at the main menu, whichever submenu was open when it went away.
    mainMenu->SetVisible(true);
    UnitsMenu->SetVisible(false);
    cmdListBack->SetVisible(false);
    FList->SlideIn();
}

void TLMGrammarFrm::HideList()
{
    FList->SlideAway();
}

void TLMGrammarFrm::layoutDocResize()
{
    const float W = layoutDoc->Width();
    // In landscape a width of 1000 qualifies and 999 does not. Inside this branch half the width
    // is at least 500, so the minimum below comes to 500: a width of 1200 gives a fixed column of
    // 500 plus half the spacing. Otherwise there is no fixed column, and side margins of 16 take
    // its place.
    if (W / 2 >= 500 && Orientation() == services::TScreenOrientation::Landscape) {
        Doc->SetMargins(ui::TBounds(0, 0, 0, 0));
        Doc->SetFixColumnWidth(int(std::lround(std::min(W / 2, 500.0f))) + Doc->Spacing() / 2);
    } else {
        Doc->SetFixColumnWidth(0);
        Doc->SetMargins(ui::TBounds(16, 0, 16, 0));
    }
}

// ---------------------------------------------------------------- the course's screen

int TLMGrammarFrm::TopLine() const
{
    // The course reads this before it calls ShowUnit(), while the old document is still loaded;
    // the line goes into the history with the unit being left.
    return Doc->Engine()->eiLines->TopLine();
}

void TLMGrammarFrm::SetTopLine(int line)
{
    Doc->ScrollToLine(line);
}

void TLMGrammarFrm::ShowUnit(database::TODFObj* table, const TGrammarUnitShown& unit)
{
    lbUnitTitle->SetText(unit.TitleMarkup);
    // The course has the table open and standing on the unit's record for the length of this call.
    // DocumentField is where shown and hidden translations differ: the record stays the same and
    // another memo is read.
    editor::LoadDocumentFromMemo(table, unit.Record, Doc, unit.DocumentField);
    Doc->RecreateFonts();
    // Done again after each load, and before the scroll below, because paragraph spacing moves the
    // text that follows it.
    applyTranslationSpacing();
    if (!unit.ArticleId.isEmpty()) {
        // A negative index means that the document holds no object with this identifier; the unit
        // is still shown, without the scroll.
        const std::int32_t p = Doc->SearchObjectOfText(unit.ArticleId);
        if (p >= 0)
            Doc->ScrollToIndex(p);
    }
    // The exercises on hand belong to the unit left. This also raises FUnitLoads, which ends an
    // exercise load that is still pumping events.
    resetExercises();
    showView(TView::Document);
}

void TLMGrammarFrm::applyTranslationSpacing()
{
    // Taken from the switch and not from the course. The two agree by the time a unit is loaded,
    // because the switch has already changed when its handler tells the course.
    const std::uint16_t after = swTranslations->IsChecked() ? 6 : 0;
    for (const int index : {1, 10}) {
        if (editor::TParagraphItem* para = Doc->GetParaFormat(index)) {
            // Format() is copied, changed in one field and handed back, so the paragraph's other
            // settings survive.
            editor::TParaFormat f = para->Format();
            f.ptAfter = after;
            para->SetFormat(f);
        }
    }
    Doc->Refresh();
}

void TLMGrammarFrm::showView(TView view)
{
    FView = view;
    layoutDoc->SetVisible(view == TView::Document);
    layoutExers->SetVisible(view == TView::Exercises);
    layoutFind->SetVisible(view == TView::Find);
    // The find view has its own bar, so the unit's title and the find button give way to it.
    lbUnitTitle->SetVisible(view != TView::Find);
    cmdFind->SetVisible(view != TView::Find);
    if (view != TView::Exercises)
        for (TDexButton* b : {cmdDone, cmdAnswers, cmdHint, cmdRedo})
            b->SetVisible(false);
}

// ---------------------------------------------------------------- words of the document

void TLMGrammarFrm::DocTextClick()
{
    // Nothing is looked up for an empty selection, for one longer than kLookUpLength, or in the
    // formats that lookUpFormat() rules out.
    const QString text = Doc->SelText();
    if (text.isEmpty() || text.size() > kLookUpLength || !lookUpFormat(Doc->SelFormatID()))
        return;
    LookUpWord(text);
}

void TLMGrammarFrm::DocMouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    if (IsSpeakPress(button, shift) && SpeakAt)
            SpeakAt(QPointF(x, y));
}

void TLMGrammarFrm::DocLongPressed()
{
    // The event brings no coordinates, so the point is the one the view remembers from the press.
    if (SpeakAt)
        SpeakAt(Doc->LastPressedPos());
}

// ---------------------------------------------------------------- moving between units

void TLMGrammarFrm::DocHyperLink(const QString& text)
{
    // The result is not needed: a link that leads nowhere leaves the unit and the history as they
    // were, and setting the button from the history is right in both cases.
    FCourse->FollowLink(text);
    cmdBack->SetEnabled(FCourse->CanGoBack());
}

void TLMGrammarFrm::cmdBackClick()
{
    FCourse->GoBack();
    cmdBack->SetEnabled(FCourse->CanGoBack());
}

void TLMGrammarFrm::swTranslationsChanged()
{
    // The course reloads the current record through ShowUnit(), and the unit counts as a move, so
    // GO BACK may become available by flipping this switch alone.
    FCourse->SetHideTranslations(swTranslations->IsChecked());
    cmdBack->SetEnabled(FCourse->CanGoBack());
}

void TLMGrammarFrm::mainMenuHottrack(const QString& id)
{
    const std::uint32_t r = FCourse->SubmenuRecord(id);
    // A record other than 0 means that the menu table is open, so ODF() is not null here. When the
    // submenu cannot be loaded, the main menu stays in view.
    if (r == 0 || !UnitsMenu->LoadFromODAMemo(FCourse->odfMenu()->ODF(), kMenuField, r))
        return;
    mainMenu->SetVisible(false);
    UnitsMenu->SetVisible(true);
    cmdListBack->SetVisible(true);
}

void TLMGrammarFrm::UnitsMenuHottrack(const QString& id)
{
    // The list goes away only when a unit was shown; an item without one leaves it open for
    // another choice.
    if (FCourse->OpenMenuUnit(id)) {
        cmdBack->SetEnabled(FCourse->CanGoBack());
        HideList();
    }
}

void TLMGrammarFrm::cmdListBackClick()
{
    // Goes up one level: from a submenu to the main menu, and from the main menu to no list at
    // all.
    if (UnitsMenu->Visible()) {
        UnitsMenu->SetVisible(false);
        mainMenu->SetVisible(true);
        cmdListBack->SetVisible(false);
    } else {
        HideList();
    }
}

// ---------------------------------------------------------------- the article index

void TLMGrammarFrm::fillListFind()
{
    // The selection is kept by position. If 20 was selected and 12 rows remain, row 11 is
    // selected; with no rows the minimum gives -1, no selection. Updates are held back while the
    // list is emptied and refilled.
    const int top = ListFind->ItemIndex();
    ListFind->SetEnableUpdate(false);
    ListFind->Clear();
    for (const TArticleRow& row : FIndex->Rows()) {
        // The unit code travels as an int; ListFindDrawItem() casts it back to unsigned before
        // decoding it.
        controls::TQRTListItem* item = ListFind->AddItemData(row.Text, int(row.Data));
        item->Indent = row.Indent;
    }
    ListFind->SetEnableUpdate(true);
    ListFind->SetItemIndex(std::min(top, ListFind->Count() - 1));
}

// The width the row's text wraps into: from its indent to 45 short of the column's right edge,
// never narrower than a character so that wrapping always ends.
float TLMGrammarFrm::rowTextWidth(const controls::TQRTListItem& p) const
{
    // In a column of 300, a row indented by 40 wraps at 300 - 40 - 45 = 215. The 45 is room for
    // the unit code at the right edge.
    const float column = ListFind->ColumnWidth() > 0 ? float(ListFind->ColumnWidth()) : ListFind->Width();
    return std::max(float(kMinWrapWidth), column - float(p.Indent) - 45);
}

void TLMGrammarFrm::ListFindMeasureItem(int, controls::TQRTListItem& p, int& h)
{
    // Measured with the same width that ListFindDrawItem() wraps into; if the two differed, rows
    // would be cut off or leave gaps. dtoCalculate measures without drawing, and 8 is added as
    // space around the text, which is drawn 2 below the row's top.
    QRectF r(0, 0, rowTextWidth(p), 0);
    base::TDibCanvas& canvas = ListFind->Model().DibCanvas();
    canvas.DrawFormatText(r, p.Content, {base::dtoLeft, base::dtoWordBreak, base::dtoCalculate});
    h = int(std::ceil(r.height())) + 8;
}

void TLMGrammarFrm::ListFindDrawItem(base::TDibCanvas& canvas, int index, controls::TQRTListItem& p, bool selected)
{
    const auto& rows = FIndex->Rows();
    // An index with no row behind it is drawn as a first-level heading instead of reading past the
    // rows.
    const int level = index >= 0 && index < int(rows.size()) ? rows[std::size_t(index)].Level : 1;
    controls::TQRTListModel& list = ListFind->Model();
    const float left = float(p.x) + float(p.Indent);
    const float width = rowTextWidth(p);
    // Adds back the 45 that rowTextWidth() took off: a row at x 0 with indent 40 and width 215
    // ends at 300, the column's edge.
    const float right = left + width + 45;
    const float top = float(p.y);
    const float bottom = top + float(p.Height);

    // The open/close sign (headings) or the entry mark, its width plus 4 left of the text.
    const int frame = level == 4 ? 2 : level - 1;
    // Levels 1, 2, 3 and 4 use frames 0, 1, 2 and 2, so both kinds of entry carry the same mark.
    const float signX = left - float(dexFind->Width()) - 4;
    if (selected)
        canvas.FillRect(QRectF(float(p.x), top, right - float(p.x), float(p.Height)), list.HighlightBarColor, 1);
    // Draws on the canvas underneath, so the origin is added by hand here; the calls on the canvas
    // itself are given positions without it.
    dexFind->Draw(canvas.Canvas(), signX + float(canvas.OriginX()), top + 6 + float(canvas.OriginY()), frame, 1,
                  canvas.ScaleFactor());

    canvas.SetTextColor(selected ? list.HighTextColor() : list.TextColor);
    if (selected)
        controls::TExerciseModel::SetSpecialTextColor(canvas, list.SpecialNHighColor, list.SpecialMHighColor);
    else
        controls::TExerciseModel::SetSpecialTextColor(canvas, list.SpecialNColor, list.SpecialMColor);
    QRectF r(left, top + 2, width, float(p.Height));
    // Starts at the text's left edge, so the leader has a sensible start even if the drawing does
    // not set it.
    int lastLineEnd = int(left);
    const float textHeight = canvas.DrawFormatText(r, p.Content, {base::dtoLeft, base::dtoWordBreak}, &lastLineEnd);
    // Taken now, while the text's font is still selected; the code below is drawn in another font
    // with its own line height.
    const float textLineHeight = canvas.LineHeight();

    if (level >= 3) {
        // The tree: a branch into the mark, and the stem down to the next entry (the last
        // entry's stem ends at its branch).
        const float stem = signX - 8;
        const float branch = top + 12;
        canvas.Line(stem, branch, signX + 4, branch, 0x808080, 0.5f, 1);
        canvas.Line(stem, top, stem, level == 3 ? bottom : branch, 0x808080, 0.5f, 1);
        // An entry whose data is 0 has no unit code, so it gets neither a number nor a leader.
        if (p.Data != 0) {
            // The unit code at the right edge: the number, the article's letter when there is
            // one, joined to the text's last line by a dotted leader.
            const std::optional<TUnitPlace> place = PlaceOfUnitCode(std::uint32_t(p.Data));
            QString code = place ? QString::number(place->Unit) : QString();
            if (place && place->Article >= 0)
                code += ArticleObjectText(place->Article);
            // The trailing space keeps the code off the right edge, because the text is aligned by
            // its end: unit 12 without an article is drawn as "12 ".
            code += u' ';
            const base::TCanvasFont textFont = canvas.Font();
            base::TCanvasFont codeFont = textFont;
            codeFont.Family = QStringLiteral("MyriadProCond");
            codeFont.Style = {};
            canvas.SetFont(codeFont);
            canvas.SetTextColor(selected ? 0xFFFFFF : list.NumberColor());
            const float codeWidth = canvas.TextWidth(code);
            const float lineHeight = canvas.LineHeight();
            // With three lines of 18, the text is 54 high and its last line begins 36 below the
            // first. The maximum keeps the code on the first line when the text has no height.
            const float lastLineTop = std::max(top + 2, top + 2 + textHeight - textLineHeight);
            canvas.DrawText(QRectF(right - codeWidth, lastLineTop, codeWidth, lineHeight), code, {base::dtoRight});
            canvas.SetFont(textFont);
            base::TStrokeBrush dots;
            dots.Color = 0xFFC0C0C0u;
            dots.Thickness = 2;
            dots.Dash = base::TStrokeDash::Dot;
            // Three quarters down the line, near the foot of the letters. The leader is left out
            // when the text ends less than 4 from the code.
            const float leaderY = lastLineTop + textLineHeight * 0.75f;
            if (float(lastLineEnd) + 4 < right - codeWidth)
                canvas.Line(float(lastLineEnd) + 4, leaderY, right - codeWidth, leaderY, 0.8f, dots);
        }
    }
    // Headings are parted by a line above them, except for the first row and for a selected one,
    // whose bar would be crossed by it.
    if (level <= 2 && index > 0 && !selected)
        canvas.Line(signX, top, right, top, list.LineColor(), 1, 1);
}

void TLMGrammarFrm::cmdFindClick()
{
    showView(TView::Find);
    // The list's columns follow its width, known once the view is laid out.
    ListFind->UpdateModelRegion();
    ListFind->SetColumnWidth(ListFind->Width() > 450 ? 300 : 0);
    // Filled on the first visit only, so headings opened earlier are still open on the next one.
    // If Fill() fails, the index stays empty and the next visit tries again.
    if (FIndex->Empty() && FIndex->Fill())
        fillListFind();
}

void TLMGrammarFrm::cmdFindBackClick()
{
    showView(TView::Document);
}

void TLMGrammarFrm::edArticleChange()
{
    const QString text = edArticle->Text();
    cmdGoTo->SetEnabled(!text.trimmed().isEmpty());
    // The "~B" mark is put before the typed text for the search, so "abo" is sought as "~Babo". A
    // negative result leaves the selection where it was.
    const int i = ListFind->Model().SeekNear(QStringLiteral("~B") + text);
    if (i >= 0)
        ListFind->SetItemIndex(i);
}

void TLMGrammarFrm::cmdGoToClick()
{
    // Opens the selected row and does not read the edit box; typing has an effect here because
    // edArticleChange() moves the selection.
    if (ListFind->ItemIndex() >= 0)
        ChooseArticleRow(ListFind->ItemIndex());
}

void TLMGrammarFrm::ChooseArticleRow(int i)
{
    const auto& rows = FIndex->Rows();
    if (i < 0 || i >= int(rows.size()))
        return;
    // Copied before Choose(), which may change the rows that this reference looks at.
    const std::uint32_t code = rows[std::size_t(i)].Data;
    switch (FIndex->Choose(i)) {
    case TArticleChoice::Opened:
    case TArticleChoice::Closed:
        // Opening or closing a heading changes the set of rows, so the list is rebuilt and the
        // chosen row selected again.
        fillListFind();
        ListFind->SetItemIndex(i);
        break;
    case TArticleChoice::OpenUnit:
        // The document view comes back even when the code leads to no unit; the unit shown before
        // is then still there.
        showView(TView::Document);
        FCourse->OpenUnitCode(code);
        cmdBack->SetEnabled(FCourse->CanGoBack());
        Doc->SetFocus();
        break;
    case TArticleChoice::None:
        break;
    }
}

// ---------------------------------------------------------------- exercises

int TLMGrammarFrm::VisibleExercises() const
{
    return int(std::count_if(QAButtons.begin(), QAButtons.end(), [](TDexButton* b) { return b->Visible(); }));
}

void TLMGrammarFrm::resetExercises()
{
    // LoadExercises() compares this count with the one it started with, and a score in flight
    // carries it too, so both can tell that the unit has changed.
    ++FUnitLoads;
    for (int i = 0; i < kMaxUnitExercises; ++i) {
        QAButtons[std::size_t(i)]->SetVisible(false);
        FResults[std::size_t(i)]->SetVisible(false);
        FResults[std::size_t(i)]->Reset();
    }
    QAExers->Clear();
    // Makes the next click on EXERCISES load again. The index of -1 below keeps ShowMark() from
    // using a mark until an exercise is opened.
    FExerciseLoaded = false;
    FExerStartAt = 0;
    CurrentExerIndex = -1;
    lbMark->SetVisible(false);
}

void TLMGrammarFrm::cmdExercisesClick()
{
    showView(TView::Exercises);
    // Loaded once for each showing of a unit: going to the document and back keeps the exercises
    // and what has been answered in them.
    if (!FExerciseLoaded)
        LoadExercises(FCourse->UnitRecord());
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->ShowHelpIndex(11);
}

void TLMGrammarFrm::cmdBackViewClick()
{
    showView(TView::Document);
}

void TLMGrammarFrm::LoadExercises(std::uint32_t record)
{
    // The unit's number from its record.
    int unit = 0;
    {
        database::TODFObj* grammar = FCourse->odfGrammar();
        grammar->SetActive(true);
        if (database::TODFFile* t = database::MemoTableAt(grammar, record))
            unit = t->fb(kUnitNumField);
        // Must be read before the table is closed, as an inactive table would look like one that
        // failed to open. The table is closed on both paths.
        const bool opened = grammar->Active();
        grammar->SetActive(false);
        if (!opened) {
            ReportGrammarTableError();
            return;
        }
    }
    services::TLMDataObj* dm = services::LMDataObj();
    database::TODFObj exer;
    exer.SetOpenMode(database::TODFOpenMode::omRead);
    exer.SetAlias(dm ? dm->AppAlias : nullptr);
    exer.SetFilename(QString::fromLatin1(kGrammarExerciseTable));
    exer.SetActive(true);
    // FExerciseLoaded is still false on this return, so the next click on EXERCISES tries again.
    if (!exer.Active()) {
        ReportGrammarTableError();
        return;
    }
    // The exercises of a unit are consecutive records: First 40 and Count 3 mean records 40, 41
    // and 42.
    const TExerciseSeries series = FindUnitExercises(*exer.ODF(), unit);
    FExerStartAt = series.First;

    // While they load the frame takes no input; a unit changed under the pumps ends the loop.
    const ui::TWeakRef<TLMGrammarFrm> self(this);
    // Remembered before the first pump; ShowUnit() may run inside PumpEvents() and raise the
    // count.
    const std::uint64_t load = FUnitLoads;
    layoutBusy->SetVisible(true);
    layoutBusy->BringToFront();
    AniIndicator1->SetEnabled(true);
    for (int k = 0; k < series.Count; ++k) {
        exer.ODF()->Go(series.First + std::uint32_t(k));
        std::optional<QByteArray> stored = exer.ODF()->ReadFromMemo(kContentField);
        if (stored && !stored->isEmpty()) {
            QByteArray data = *stored;
            if (QAExers->AddExerciseEx(data, QString())) {
                // Counts what was added and not the records read: if the second of three records
                // is empty, the third record gets the second button and mark, with no gap. Both
                // arrays hold kMaxUnitExercises entries, which a series must not exceed.
                const int i = QAExers->ExerciseCount() - 1;
                QAButtons[std::size_t(i)]->SetVisible(true);
                FResults[std::size_t(i)]->SetVisible(true);
            }
        }
        if (PumpEvents)
            PumpEvents();
        // The frame may have been destroyed by an event during the pump. No member may be touched
        // after that, not even to hide the busy layer.
        if (!self)
            return;
        // resetExercises() has already cleared the holder for the new unit. FExerciseLoaded stays
        // false, so that unit's exercises are loaded when they are asked for.
        if (FUnitLoads != load) {
            layoutBusy->SetVisible(false);
            AniIndicator1->SetEnabled(false);
            return;
        }
    }
    layoutBusy->SetVisible(false);
    AniIndicator1->SetEnabled(false);
    FExerciseLoaded = true;
    // Only now is the number of visible buttons final, and the row is centred by that number.
    placeExerciseButtons();
    if (QAExers->ExerciseCount() > 0)
        QAButtonClick(0);
    else
        placeActionButtons();
}

void TLMGrammarFrm::placeExerciseButtons()
{
    const float W = layoutExers->Width();
    const int c = VisibleExercises();
    // Centres the visible buttons as a group; hidden ones take no step.
    float x = (W - kExerButtonStep * float(c)) / 2;
    for (TDexButton* b : QAButtons) {
        if (!b->Visible())
            continue;
        b->SetPosition(x, float(cmdBackView->Position().y()));
        x += kExerButtonStep;
    }
    // Leaves 104 on each side, so that the action buttons, 96 wide and 4 off the panel, fit at the
    // right. A width of 900 gives a panel of 692; 1200 would give 992 and is held to 760.
    const float qaWidth = std::min(W - 2 * (kActionButtonWidth + 8), 760.0f);
    const float qaHeight = layoutExers->Height() - panExerTitle->Height() - panResults->Height() - 16;
    // The sizes are kept from going negative in a view that is smaller than its bars.
    panQA->SetBounds((W - qaWidth) / 2, panExerTitle->Height() + 8, std::max(0.0f, qaWidth), std::max(0.0f, qaHeight));
    // The result title at the left of the exercise panel, then six slots centred in the rest;
    // the first marks take the first slots.
    picResultTitle->SetPosition(float(panQA->Position().x()),
                                std::max(0.0f, (panResults->Height() - picResultTitle->Height()) / 2));
    const float slot = FResults[0]->Width() + 4;
    const float rest = float(panQA->Position().x()) + picResultTitle->Width() + 4;
    float mx = rest + (qaWidth - picResultTitle->Width() - 4 - slot * kMaxUnitExercises) / 2;
    for (TExerResultItem* mark : FResults) {
        mark->SetPosition(mx, 10);
        mx += slot;
    }
}

void TLMGrammarFrm::QAButtonClick(int index)
{
    if (index < 0 || index >= QAExers->ExerciseCount())
        return;
    // The open exercise's button is disabled, which sets it apart and keeps it from being opened
    // again.
    for (int i = 0; i < kMaxUnitExercises; ++i)
        QAButtons[std::size_t(i)]->SetEnabled(i != index);
    QAExers->ShowExerise(index);
    CurrentExerIndex = index;
    UpdateButtons();
    HideList();
}

void TLMGrammarFrm::UpdateButtons()
{
    controls::TExerciseControl* e = QAExers->Exercise();
    // Without an open exercise the state does not matter, since each test below also asks for e.
    // Answers can be shown only once the exercise is done; redoing is possible after that and
    // after the answers were shown.
    const controls::TExerciseState state = e ? e->Status() : controls::TExerciseState::esDoing;
    cmdDone->SetEnabled(e && e->CanDone());
    cmdAnswers->SetEnabled(e && state == controls::TExerciseState::esDone);
    cmdHint->SetEnabled(e && e->CanHint());
    cmdRedo->SetEnabled(e && (state == controls::TExerciseState::esAnswered || state == controls::TExerciseState::esDone));
    // Comes last because the placement shows exactly the buttons enabled above.
    placeActionButtons();
}

void TLMGrammarFrm::placeActionButtons()
{
    // Enabled buttons only, stacked upwards from the foot of the exercise panel with no gaps.
    float bottom = float(panQA->Position().y()) + panQA->Height() - FKeyboardHeight;
    const float x = float(panQA->Position().x()) + panQA->Width() + 4;
    // From the foot upwards: Redo, Hint, Answers, Done. With the foot at 500 and buttons 36 high,
    // the first one shown stands at 464 and the next at 424; a disabled button takes no place.
    for (TDexButton* b : {cmdRedo, cmdHint, cmdAnswers, cmdDone}) {
        const bool shown = FView == TView::Exercises && QAExers->Exercise() && b->Enabled();
        b->SetVisible(shown);
        if (!shown)
            continue;
        b->SetPosition(x, bottom - b->Height());
        bottom -= b->Height() + 4;
    }
}

void TLMGrammarFrm::cmdDoneClick()
{
    controls::TExerciseControl* e = QAExers->Exercise();
    if (!e)
        return;
    // Asked before Done(), which may change the exercise's state and with it the answer.
    const bool answers = e->CanDone();
    const float fraction = e->Done();
    UpdateButtons();
    // An exercise with nothing to answer has no score to show.
    if (answers)
        ShowMark(ExerciseMark(fraction));
}

void TLMGrammarFrm::cmdAnswersClick()
{
    if (controls::TExerciseControl* e = QAExers->Exercise()) {
        e->Answer();
        UpdateButtons();
    }
}

void TLMGrammarFrm::cmdRedoClick()
{
    if (controls::TExerciseControl* e = QAExers->Exercise()) {
        // The mark on the results bar is not reset here: the earlier score stays until the next
        // one lands or another unit is shown.
        e->ReDo();
        UpdateButtons();
    }
}

void TLMGrammarFrm::cmdHintClick()
{
    if (controls::TExerciseControl* e = QAExers->Exercise()) {
        e->Hint();
        UpdateButtons();
    }
}

void TLMGrammarFrm::ShowMark(float score)
{
    if (CurrentExerIndex < 0)
        return;
    lbMark->SetText(QString::number(double(score), 'f', 2));
    lbMark->SetVisible(true);
    lbMark->BringToFront();
    // The flight starts at the middle of the exercise panel's top edge.
    FMarkFrom = QPointF(panQA->Position().x() + panQA->Width() / 2, panQA->Position().y());
    TExerResultItem* mark = FResults[std::size_t(CurrentExerIndex)];
    // The mark's position is relative to panResults while the label moves in layoutExers, so the
    // panel's own top is added. Nothing is added across, as the panel spans the full width.
    FMarkTo = QPointF(mark->Position().x() + mark->Width() / 2, panResults->Position().y() + mark->Position().y() +
                                                                      mark->Height() / 2);
    // The index, the load count and the score are stored with the flight, because the open
    // exercise or the unit may change before it ends.
    FFlight.Start(CurrentExerIndex, FUnitLoads, score);
    PathAnimation1->Start();
}

void TLMGrammarFrm::PathAnimation1Finish()
{
    lbMark->SetVisible(false);
    // Land() is given the current load count and may return no index; the score is then dropped
    // and no mark is changed.
    if (const std::optional<int> i = FFlight.Land(FUnitLoads))
        FResults[std::size_t(*i)]->SetResult(FFlight.Score());
}

// ---------------------------------------------------------------- keyboard, tips, help

void TLMGrammarFrm::GetTips(QStringList& list)
{
    list << QStringLiteral("89") << QStringLiteral("90") << QStringLiteral("91") << QStringLiteral("92")
         << QStringLiteral("93");
}

bool TLMGrammarFrm::KeyboardShown(const QRectF& vkBounds, float& needScrollHeight)
{
    // The caller is asked for no scrolling; the exercise holder is told about the keyboard
    // instead.
    needScrollHeight = 0;
    if (FView == TView::Exercises) {
        QAExers->KeyboardShown(vkBounds.toRect());
        // A keyboard lower than the two bars leaves the buttons where they are.
        FKeyboardHeight = std::max(0.0f, float(vkBounds.height()) - kBarHeight - panResults->Height() + 16);
        // The results bar is 76 high, so a keyboard of 300 gives 300 - 48 - 76 + 16 = 192, by
        // which the stack of buttons is raised. A keyboard of 100 would give -8 and counts as 0.
        placeActionButtons();
    }
    return true;
}

void TLMGrammarFrm::KeyboardHidden()
{
    QAExers->KeyboardHidden();
    FKeyboardHeight = 0;
    // Harmless in the other views, where placeActionButtons() hides the buttons instead of placing
    // them.
    placeActionButtons();
}

void TLMGrammarFrm::cmdHelpClick()
{
    const bool exers = FView == TView::Exercises;
    CalloutHelp->SetVisible(!exers);
    CalloutHelpExers->SetVisible(exers);
    ui::TCalloutPanel* c = exers ? CalloutHelpExers : CalloutHelp;
    c->ApplyStyleLookup();
    ltPopups->SetBounds(0, 0, Width(), Height());
    ltPopups->SetVisible(true);
    ltPopups->BringToFront();
    // Right edge under the help button's, the pointer at the button's middle.
    const QPointF origin = LocalToAbsolute(QPointF(0, 0));
    // Taking off the frame's own absolute origin turns the button's lower right corner into frame
    // coordinates, which ltPopups shares because it covers the frame from 0, 0.
    const QPointF help = cmdHelp->LocalToAbsolute(QPointF(cmdHelp->Width(), cmdHelp->Height())) - origin;
    const float x = std::max(0.0f, float(help.x()) - c->Width());
    c->SetPosition(x, float(help.y()));
    // The offset counts from the callout's middle. With the button's right edge at 1000, its width
    // 40 and a callout of 440, x is 560, the pointer 420 and the offset 200. With the edge at 300,
    // x is held at 0, the pointer is 280 and the offset 60.
    const float pointer = float(help.x()) - cmdHelp->Width() / 2 - x;
    c->SetCalloutOffset(pointer - c->Width() / 2);
}

void TLMGrammarFrm::QAExersCreateFont(editor::TCharFormatHelper& f)
{
    f.ftFaceName = QStringLiteral("Segoe UI");
    f.ftHeight = 16;
    // Only a format with colour 0 gets the page's text colour; one that brings its own colour
    // keeps it.
    if (f.ftColor == 0)
        f.ftColor = 0x3E5426;
}

void TLMGrammarFrm::ltPopupsClick()
{
    ltPopups->SetVisible(false);
}

} // namespace lumora::lessons
