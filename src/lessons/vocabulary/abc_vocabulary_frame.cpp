/*
 * Shows the words of one lesson as a scrolling grid of cards beside the lesson's notes, and swaps
 * that view for a scene player when a game is chosen. SetupWith reads the lesson record and
 * rebuilds the cards, and the text made from the same word list is kept for the games. Choosing a
 * game only shows the loading panel and arms a timer; the timer's tick does the loading and ends
 * either in the running game or back at the cards. A running game asks back for word sounds by
 * card index. Layout runs downwards from the frame to the list area, the grid and the scroll
 * position.
 */
#include "lessons/vocabulary/abc_vocabulary_frame.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/game_view.h"
#include "lessons/common/page_controls.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/input/gesture.h"
#include "controls/fx_label.h"
#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/records.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"
#include "scene/viewer/viewer.h"

#include <QObject>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

const QString kVocListField = QStringLiteral("VocList");
const QString kVocabularyField = QStringLiteral("Vocabulary");
const QString kSoundField = QStringLiteral("Sound");
// Indexed by game number less one, so the order must agree with the numbers the game buttons pass:
// game 2 takes element 1, Matching.gmf.
const char* const kGameFiles[] = {"Learning.gmf", "Matching.gmf", "Retyping.gmf"};
// Narrower than this, the notes give the cards the whole width.
constexpr float kNotesFrameWidth = 550;
// Upper limit for the card area; in a wider room it is centred, so a room of 1200 leaves 120 free
// on either side.
constexpr float kMaxListWidth = 960;

// Looks at the record the table is on, so the caller must have moved to the lesson with Go first.
bool memoHolds(database::TODFObj* table, const QString& field)
{
    return table->ODF()->fm(field).mfSize != 0;
}

// The margins of 10 above and below leave a button 36 of the bar's height of 56.
base::TDexButton* barButton(ui::TComponent* owner, ui::TControl* parent, const QString& text, std::function<void()> click)
{
    base::TDexButton* b = MakeButton(owner, parent, text, PageFont(13, true), 4, std::move(click));
    b->SetAlign(TAlignLayout::Right);
    b->SetWidth(120);
    b->SetMargins(ui::TBounds(4, 10, 4, 10));
    return b;
}

} // namespace

TLMABCVocFrm::TLMABCVocFrm(ui::TComponent* AOwner) : TFrame(AOwner)
{
    // Cards get this object when they fetch a sound in the background, so its lifetime bounds
    // those fetches.
    FFetchContext = std::make_unique<QObject>();
    Background = new ui::TLayout(this);
    Background->SetParent(this);
    Background->SetAlign(TAlignLayout::Contents);
    Background->SetHitTest(false);
    // The picture is tested at each paint, so a missing pack costs only the texture and a plain
    // colour stands in.
    Background->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF& r) {
        if (FBackDib && !FBackDib->IsEmpty())
            canvas.fillRect(r, QBrush(FBackDib->Image()));
        else
            canvas.fillRect(r, QColor(0xF6, 0xF1, 0xE3));
    };

    Layout1 = new ui::TLayout(this);
    Layout1->SetParent(this);
    Layout1->SetAlign(TAlignLayout::Top);
    Layout1->SetHeight(kBarHeight);
    picTitle = new ui::TLayout(this);
    picTitle->SetParent(Layout1);
    picTitle->SetAlign(TAlignLayout::Left);
    picTitle->SetWidth(220);
    picTitle->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FTitleDib && !FTitleDib->IsEmpty())
            FTitleDib->Draw(canvas, QPointF(0, 0), 2, 1);
    };
    cmdBack = MakeButton(this, picTitle, QString(), PageFont(13, true), 0, [this] { cmdBackClick(); });
    cmdBack->SetBounds(8, 8, 40, 40);
    cmdBack->SetCircleShape(true);
    base::TCanvasFont titleFont = PageFont(18);
    titleFont.Family = QStringLiteral("MyriadProCond");
    lbLesTitle = MakeLabel(this, picTitle, titleFont, std::nullopt, false);
    lbLesTitle->SetBounds(56, 8, 160, 40);
    lbLesTitle->SetVertTextAlign(controls::TTextAlign::Center);
    cmdWordList = barButton(this, Layout1, QStringLiteral(" WORD LIST"), [this] { cmdWordListClick(); });
    cmdRetype = barButton(this, Layout1, QStringLiteral(" RETYPING"), [this] { cmdRetypeClick(); });
    cmdMatch = barButton(this, Layout1, QStringLiteral(" MATCHING"), [this] { cmdMatchClick(); });
    cmdLearn = barButton(this, Layout1, QStringLiteral(" LEARNING"), [this] { cmdLearnClick(); });
    // The cards are the first view, so their button starts disabled, as enableGameButtons would
    // leave it.
    cmdWordList->SetEnabled(false);

    layoutList = new ui::TLayout(this);
    layoutList->SetParent(this);
    layoutList->OnResize = [this](ui::TObject*) { layoutListResized(); };
    panNotes = new ui::TLayout(this);
    panNotes->SetParent(layoutList);
    panNotes->SetAlign(TAlignLayout::Left);
    panNotes->SetWidth(kNotesWidth);
    panNotes->SetMargins(ui::TBounds(8, 8, 8, 8));
    panNotes->SetPadding(ui::TBounds(12, 12, 12, 12));
    panNotes->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF& r) {
        if (FPanelDib && !FPanelDib->IsEmpty())
            FPanelDib->Draw9Patches(canvas, r, 0.5f, 1);
        else {
            canvas.setPen(QColor(0xC8, 0xB8, 0x90));
            canvas.setBrush(Qt::white);
            canvas.drawRoundedRect(r.adjusted(1, 1, -1, -1), 10, 10);
        }
    };
    docVoc = new editor::TDocumentView(this);
    docVoc->SetParent(panNotes);
    docVoc->SetAlign(TAlignLayout::Client);
    docVoc->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
        services::SubstituteDocFont(f.ftFaceName, f.ftHeight, f.ftEmSize);
    };
    docVoc->OnRecolor = [this](ui::TObject*) { ScaleViewFormats(*docVoc); };
    docVoc->OnHyperLink = [this](ui::TControl*, const editor::THyperTextInfo* info) {
        if (info)
            docVocHyperLink(info->ikData);
    };
    WordList = new ui::TLayout(this);
    WordList->SetParent(layoutList);
    WordList->SetClipChildren(true);
    // Presses are handled for the strip as a whole; WordListMouseUp works out from the position
    // which card was meant.
    WordList->SetHitTest(true);
    WordList->OnResize = [this](ui::TObject*) { WordListResize(); };
    WordList->OnMouseDown = [this](ui::TObject*, ui::TMouseButton b, ui::TShiftState, float x, float y) {
        if (b == ui::TMouseButton::Left)
            WordListMouseDown(x, y);
    };
    WordList->OnMouseMove = [this](ui::TObject*, ui::TShiftState, float x, float y) { WordListMouseMove(x, y); };
    WordList->OnMouseUp = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float x, float y) {
        WordListMouseUp(x, y);
    };
    // Holds the cards and may be taller than WordList. Scrolling moves it up inside WordList,
    // which clips what sticks out.
    FGrid = new ui::TLayout(this);
    FGrid->SetParent(WordList);
    FGrid->SetHitTest(false);

    layoutLearning = new ui::TLayout(this);
    layoutLearning->SetParent(this);
    layoutLearning->SetVisible(false);
    layoutLearning->SetClipChildren(true);
    layoutLearning->OnResize = [this](ui::TObject*) { layoutLearningResize(); };
    Player = new scene::TDGViewer(this);
    Player->SetParent(layoutLearning);
    // Set before the player is made: the viewer hands them to it.
    Player->OnUserEvent = [this](scene::TDGScene&, scene::TDGObjBase*, int n, int) { PlayerUserEvent(n); };
    // The scene sends both numbers as text. A request in which either does not parse is refused
    // before it reaches PlayerRequireBuffer.
    Player->OnRequireBuffer = [this](scene::TDGScene&, const QString& id, const QString& data, QByteArray& buffer) {
        bool okId = false;
        bool okIndex = false;
        const int dataId = id.toInt(&okId);
        const int index = data.toInt(&okIndex);
        return okId && okIndex && PlayerRequireBuffer(dataId, index, buffer);
    };

    panLoading = MakeLoadingLayout(this, this);
    // Runs from startGame to its first tick. The gap gives the loading panel a chance to be
    // painted before the file is loaded on the same thread.
    Waiting = new ui::TTimer(this);
    Waiting->SetEnabled(false);
    Waiting->SetInterval(100);
    Waiting->OnTimer = [this](ui::TObject*) { WaitingTimer(); };
    Speaker = new services::TBassSoundPlayer(this);

    loadImages();
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->ShowReferences(false);
    // Assigned after the controls exist, because FrameResize uses them without checking for null.
    OnResize = [this](ui::TObject*) { FrameResize(); };
}

TLMABCVocFrm::~TLMABCVocFrm()
{
    // A sound fetch still queued goes with its context.
    FFetchContext.reset();
    // The viewer's handlers call into this frame, so it is closed while the cards and the other
    // members still exist.
    Player->Close();
    Speaker->Close();
}

void TLMABCVocFrm::loadImages()
{
    // Without a data module or a pack no picture is set: the background and the notes panel paint
    // plain fills, and the buttons keep their text captions.
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    BeginUpdate();
    FBackDib = pack->GetDibObject(kEntryABCVocBackground);
    FCardDib = pack->GetDibObject(kEntryABCVocCard);
    FPanelDib = pack->GetDibObject(kEntryABCVocPanel);
    // The insets mark the corners that Draw9Patches keeps unstretched when panNotes is painted.
    if (FPanelDib)
        FPanelDib->DefaultCapInsets(32);
    FTitleDib = pack->GetDibObject(kEntryABCVocTitle);
    const std::pair<base::TDexButton*, int> glyphs[] = {{cmdBack, kEntryABCVocBack},
                                                        {cmdWordList, kEntryABCVocWordList},
                                                        {cmdLearn, kEntryABCVocLearn},
                                                        {cmdMatch, kEntryABCVocMatch},
                                                        {cmdRetype, kEntryABCVocRetype}};
    for (const auto& [button, entry] : glyphs) {
        button->Glyph()->LoadFromResource(pack.get(), entry);
        button->SetGlyphScale(2);
    }
    // The game buttons' pictures carry their captions.
    for (base::TDexButton* b : {cmdLearn, cmdMatch, cmdRetype}) {
        // The width follows from the glyph scale of 2: a frame 200 pixels wide makes a button of
        // 200 / 2 + 8 = 108. A picture that did not load has no frame width, and its button keeps
        // its caption and its width of 120.
        if (b->Glyph()->FrameWidth() > 0) {
            b->SetText(QString());
            b->SetWidth(float(b->Glyph()->FrameWidth()) / 2 + 8);
        }
    }
    EndUpdate();
}

// ---------------------------------------------------------------- the lesson

void TLMABCVocFrm::SetupWith(database::TODFObj* odf, database::TODFObj* sents, int lesIdx)
{
    // Both tables are kept as plain pointers and never deleted here. The sentence table is used
    // again when a link of the notes is clicked, so it must live as long as the frame can be
    // clicked. Without a lesson table, or with a number out of range, the word list stays empty
    // and there are no notes.
    BeginUpdate();
    FLessonIndex = lesIdx;
    lbLesTitle->SetText(QStringLiteral("~BLESSON ") + QString::number(lesIdx));
    odfLessons = odf;
    odfSents = sents;
    QString list;
    QString notesField;
    // Cleared first, so that the notes of an earlier lesson do not stay on show when this one has
    // none.
    FNotesAvailable = false;
    if (odfLessons) {
        // The table is opened for this read only and closed at the end of the block, whether or
        // not the record was found.
        odfLessons->SetActive(true);
        database::TODFFile* t = odfLessons->Active() ? odfLessons->ODF() : nullptr;
        // Only a lesson of the table: another number would read the record the table is on.
        if (t && lesIdx >= 1 && std::uint32_t(lesIdx) <= t->Reccount()) {
            t->Go(std::uint32_t(lesIdx));
            if (memoHolds(odfLessons, kVocListField))
                list = database::ReadMemoText(odfLessons, std::uint32_t(lesIdx), kVocListField);
            if (memoHolds(odfLessons, kVocabularyField)) {
                // Only a document that really loaded makes the notes available. With an empty memo
                // or a failed load the panel stays hidden, so what docVoc still holds is not seen.
                FNotesAvailable = editor::LoadDocumentFromMemo(odfLessons, std::uint32_t(lesIdx), docVoc,
                                                               kVocabularyField) == editor::TDocumentLoad::Loaded;
            }
        }
        odfLessons->SetActive(false);
    }
    // A list of nothing but white space goes on as an empty one; any other goes on untrimmed, as
    // stored.
    buildCards(list.trimmed().isEmpty() ? QString() : list);
    panNotes->SetVisible(FNotesAvailable);
    showCards();
    EndUpdate();
    // Has the last word on the notes: in a frame that is too narrow it hides them again although
    // the lesson has some.
    FrameResize();
}

void TLMABCVocFrm::buildCards(const QString& list)
{
    // The old cards are deleted by hand and the vector emptied straight after, because the resize
    // and tap handlers walk FCards and would meet dead pointers.
    for (TLMVocCard* card : FCards)
        delete card;
    FCards.clear();
    const std::vector<TVocLine> lines = ParseVocList(list);
    // The game text and the cards come from the same parsed lines, one card to a line, so index i
    // in a game's sound request means the card of line i.
    FWordText = SceneWordText(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TVocLine& line = lines[i];
        auto* card = new TLMVocCard(this);
        // Gives card_01, card_02 and so on: counted from 1 and padded to two digits, so the
        // hundredth is card_100.
        card->SetName(QStringLiteral("card_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // A picture number without a picture to show gives the meaning instead.
        bool picture = false;
        if (line.Picture > 0) {
            // The card picture stays owned by the frame and is lent as a raw pointer, which is
            // null when no pack was found.
            card->SetPictureParams(line.Word, line.Kind, line.Picture, FCardDib.get());
            picture = card->HasPicture();
        }
        if (!picture)
            card->SetTextParams(line.Word, line.Kind, line.Meaning, FCardDib.get());
        card->SetParent(FGrid);
        FCards.push_back(card);
    }
    // A new list starts at the top. The old offset is dropped before WordListResize applies it
    // through scrollTo.
    FScrollY = 0;
    WordListResize();
}

// ---------------------------------------------------------------- layout

void TLMABCVocFrm::FrameResize()
{
    // The list and the game area take turns on the same rectangle under the bar. A frame lower
    // than the bar gives them a height of 0, not a negative one.
    const float top = Layout1->Height();
    const QRectF below(0, top, Width(), std::max(0.0f, Height() - top));
    layoutList->SetBounds(below.x(), below.y(), below.width(), below.height());
    layoutLearning->SetBounds(below.x(), below.y(), below.width(), below.height());
    // Settled before layoutListResized, which takes the notes' visibility as given. At a width of
    // 549 the notes go; at 550 they come back if the lesson has any.
    if (Width() < kNotesFrameWidth)
        panNotes->SetVisible(false);
    else if (FNotesAvailable)
        panNotes->SetVisible(true);
    layoutListResized();
}

void TLMABCVocFrm::layoutListResized()
{
    float w = layoutList->Width();
    float left = 0;
    // Notes 360 wide take 360 + 24 = 384. A list area of 1600 then leaves 1216, of which the cards
    // get 960, starting at 384 + (1216 - 960) / 2 = 512. An area of 1000 leaves 616; the cards
    // take it all and start at 384.
    if (panNotes->Visible()) {
        w -= panNotes->Width() + 24;
        left = panNotes->Width() + 24;
    }
    // The lower bound keeps the width from going negative when the area is narrower than the
    // notes.
    w = std::clamp(w, 0.0f, kMaxListWidth);
    // The grid's box stands centred in the room beside the notes.
    const float room = layoutList->Width() - left;
    WordList->SetBounds(left + std::max(0.0f, (room - w) / 2), 0, w, layoutList->Height());
    WordListResize();
}

void TLMABCVocFrm::WordListResize()
{
    // With no card there is no front() to take a size from, so the grid just covers the viewport.
    if (FCards.empty()) {
        FGrid->SetBounds(0, 0, WordList->Width(), WordList->Height());
        return;
    }
    // The first card's size stands for all of them in the placing.
    const QSizeF cardSize(FCards.front()->Width(), FCards.front()->Height());
    const std::vector<QPointF> places = CardGrid(QSizeF(WordList->Width(), WordList->Height()), cardSize, int(FCards.size()));
    float bottom = WordList->Height();
    for (std::size_t i = 0; i < FCards.size(); ++i) {
        TLMVocCard* card = FCards[i];
        // Cards beyond the places CardGrid returned are hidden, and WordListMouseUp passes over
        // hidden cards.
        card->SetVisible(i < places.size());
        if (i < places.size()) {
            card->SetPosition(float(places[i].x()), float(places[i].y()));
            // The grid ends 8 below the lowest card but is never shorter than the viewport. A
            // lowest card at 700 that is 150 high gives 858.
            bottom = std::max(bottom, float(places[i].y() + cardSize.height() + 8));
        }
    }
    FGrid->SetSize(WordList->Width(), bottom);
    // Clamps the offset anew, since the grid may now be shorter than the offset allows for.
    scrollTo(FScrollY);
}

void TLMABCVocFrm::scrollTo(float y)
{
    // The largest offset is what the grid has beyond the viewport: 858 in a viewport of 600 allows
    // 0 to 258. A grid that fits stays at 0.
    FScrollY = std::clamp(y, 0.0f, std::max(0.0f, FGrid->Height() - WordList->Height()));
    FGrid->SetPosition(0, -FScrollY);
}

void TLMABCVocFrm::layoutLearningResize()
{
    const QRectF r = GameViewBounds(QSizeF(layoutLearning->Width(), layoutLearning->Height()));
    Player->SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
    // Comes after SetBounds, so that the viewer checks itself against the bounds just given.
    Player->CheckResize();
}

// ---------------------------------------------------------------- cards

void TLMABCVocFrm::WordListMouseDown(float x, float y)
{
    (FGesture ? *FGesture : base::SharedGestureRecognizer()).MouseDown(x, y);
    FDragging = true;
    // Remembers the grabbed point in grid coordinates: a press at 100 with the grid scrolled by 40
    // keeps 140.
    FDragFrom = y + FScrollY;
}

void TLMABCVocFrm::WordListMouseMove(float x, float y)
{
    if (!FDragging)
        return;
    (FGesture ? *FGesture : base::SharedGestureRecognizer()).MouseMove(x, y);
    // Keeps the grabbed point under the pointer: grabbed at 140 and now at 70, the offset becomes
    // 70. FDragFrom does not change at the ends, so after a drag past one the grid moves again
    // only once the pointer has come back.
    scrollTo(FDragFrom - y);
}

void TLMABCVocFrm::WordListMouseUp(float x, float y)
{
    if (!FDragging)
        return;
    FDragging = false;
    base::TGestureRecognizer& g = FGesture ? *FGesture : base::SharedGestureRecognizer();
    // The recogniser must be given the release before it is asked whether the gesture was a tap.
    // Anything else, such as a scroll, speaks no card.
    g.MouseUp(x, y);
    if (!g.JustTapped())
        return;
    // Card bounds are in grid coordinates, so the offset is added: a tap at 50 with the grid
    // scrolled by 200 looks for a card at 250.
    const QPointF at(x, y + FScrollY);
    for (TLMVocCard* card : FCards) {
        if (card->Visible() && card->BoundsRect().contains(at)) {
            card->Speak(Speaker);
            return;
        }
    }
}

void TLMABCVocFrm::docVocHyperLink(int n)
{
    // A link with 0 or less names no record, and a host may give no sentence table.
    if (n <= 0 || !odfSents)
        return;
    odfSents->SetActive(true);
    if (!odfSents->Active() || !odfSents->ODF())
        return;
    // Cards and links share one Speaker, so whatever still plays is silenced first. If the new
    // sound does not load, nothing plays.
    Speaker->Stop();
    if (Speaker->LoadFromODAMemo(odfSents, std::uint32_t(n), kSoundField))
        Speaker->Play();
}

// ---------------------------------------------------------------- games

void TLMABCVocFrm::enableGameButtons(base::TDexButton* chosen)
{
    // Leaves the chosen button disabled and the other three enabled, so a click cannot restart the
    // view already chosen.
    for (base::TDexButton* b : {cmdLearn, cmdMatch, cmdRetype, cmdWordList})
        b->SetEnabled(b != chosen);
}

void TLMABCVocFrm::showCards()
{
    // Only stops the scene. Closing it is left to a failed load, the back button and the
    // destructor.
    Player->Stop();
    layoutLearning->SetVisible(false);
    panLoading->SetVisible(false);
    layoutList->SetVisible(true);
}

void TLMABCVocFrm::cmdWordListClick()
{
    enableGameButtons(cmdWordList);
    showCards();
}

void TLMABCVocFrm::startGame(int n)
{
    enableGameButtons(n == 1 ? cmdLearn : n == 2 ? cmdMatch : cmdRetype);
    BeginUpdate();
    layoutList->SetVisible(false);
    layoutLearning->SetVisible(false);
    panLoading->SetVisible(true);
    EndUpdate();
    // Carries the choice to WaitingTimer. Another game chosen before the tick overwrites it, so
    // the last choice is the one loaded.
    FPendingGame = n;
    Waiting->Tag = n;
    Waiting->SetEnabled(true);
}

void TLMABCVocFrm::WaitingTimer()
{
    // One shot: switched off before the load, so no second tick can come while the load or the
    // message runs.
    Waiting->SetEnabled(false);
    const int n = FPendingGame;
    FPendingGame = 0;
    // Covers a tick with no game pending and keeps the index n - 1 inside kGameFiles.
    if (n < 1 || n > 3)
        return;
    Player->Stop();
    services::TLMDataObj* dm = services::LMDataObj();
    const QString file = dm ? dm->AppAlias->GetFullPath(QLatin1String(kGameFiles[n - 1])) : QString();
    // A missing data module gives an empty path, which counts as a failed load.
    if (file.isEmpty() || !Player->LoadFromFile(file)) {
        // Back to the cards; the games stay on offer.
        Player->Close();
        enableGameButtons(cmdWordList);
        showCards();
        services::AppMessageDialog(kABCGameNotOpened, services::TMsgDlgType::mtError, services::mbOK);
        return;
    }
    Player->Play();
    layoutLearning->SetVisible(true);
    // Sets the viewer's bounds outright, rather than counting on a resize event now that the area
    // shows.
    layoutLearningResize();
    // Sent after Play, the text before the value, so the words are in place when value 1 arrives.
    Player->SetAppString(2, FWordText);
    Player->SetAppData(1, 0);
    panLoading->SetVisible(false);
    Player->SetFocus();
}

bool TLMABCVocFrm::PlayerRequireBuffer(int dataId, int index, QByteArray& buffer)
{
    // The result says whether the request was understood, not whether there is sound: false for
    // another kind of request, true with an empty buffer for a bad index or a sound that is not
    // there yet.
    buffer.clear();
    if (dataId != 1)
        return false;
    if (index < 0 || index >= int(FCards.size()))
        return true;
    TLMVocCard* card = FCards[std::size_t(index)];
    // A sound the pack holds comes at once; one from the content server comes later, and the
    // game's next request for the word gets it: the request never waits on the server.
    if (!card->HasSound())
        card->FetchSoundLater(FFetchContext.get());
    // Asked a second time, because FetchSoundLater may have got the sound from the pack at once.
    if (card->HasSound())
        buffer = card->ReadSound();
    return true;
}

void TLMABCVocFrm::PlayerUserEvent(int eventNumber)
{
    if (eventNumber == 100)
        Player->SetFocus();
}

void TLMABCVocFrm::ActiveChanged(bool OnOff)
{
    // Only a game on show is paused or resumed. While the cards or the loading panel show, nothing
    // happens.
    if (!layoutLearning->Visible() || !Player->Player())
        return;
    if (OnOff)
        Player->Resume();
    else
        Player->Pause();
}

void TLMABCVocFrm::cmdBackClick()
{
    Player->Close();
    Speaker->Stop();
    // Comes last, since the host may take the frame away in this handler; nothing after it may
    // touch the frame.
    if (FOnClose)
        FOnClose(this);
}

} // namespace lumora::lessons
