/*
 * Runs a quiz on dictionary examples: each turn shows an example with its word blanked and a few
 * answers, and the right answer flies into a list of learned words. NextTurn draws a turn,
 * cmdWord1Click judges the answer and starts the flight, and the end of the flight adds the row
 * and speaks the word. The end of that sound, or the lack of one, brings NextTurn again. Score and
 * rows outlast the page in a static state that the destructor writes and Setup reads. Setup must
 * follow construction, as it loads the template the entries are read with and arms the first turn.
 */
#include "lessons/vocabulary/example_page.h"

#include "lessons/common/page_controls.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/dex_image.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "dictionaries/core/dict_table.h"
#include "dictionaries/module/dict_manager.h"
#include "editor/document_view.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "services/data_module.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"

#include <algorithm>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

constexpr base::TAlphaColor kPageColour = 0xFF263546u;
constexpr base::TAlphaColor kBoardColour = 0xFFF7F3E8u;
constexpr base::TAlphaColor kListColour = 0xFFEEF1F4u;
// The byte order differs from the panel colours above: 0x463526 here is the same colour as
// kPageColour, 0xFF263546.
constexpr base::TColor kExampleColour = 0x463526;   // dark slate (BGR)
constexpr base::TColor kMeaningColour = 0x7A5A3C;
constexpr base::TColor kResultColour = 0x0060C0;
// The width an answer's text is measured against in NextTurn.
constexpr float kBoxTextWidth = 242;
constexpr float kBoardMargin = 32;
// Entries of the interface pack: the template the entries are read with, and the buzz.
constexpr int kEntryExampleTemplate = 320;
constexpr int kEntryBuzzSound = 352;
constexpr int kEntryChoiceBoxes = 90;
constexpr int kEntryBackground = 87;
constexpr int kEntryBoard = 88;
// The nine-patches' corners in pixels: the board's are twice the background's.
constexpr int kBackgroundInsetPixels = 24;
constexpr int kBoardInsetPixels = 2 * kBackgroundInsetPixels;
constexpr float kPictureScale = 2;
const QString kAnswerGroup = QStringLiteral("ex_answers");

// Over the panel's own colour, which shows while the picture is missing.
void paintNinePatch(const base::TDibObject* dib, ui::TControl* panel, QPainter& canvas)
{
    if (dib && !dib->IsEmpty())
        dib->Draw9Patches(canvas, panel->LocalRect(), kPictureScale, panel->AbsoluteOpacity());
}

// Takes off one leading mark in either case and leaves later ones: "~Bhouse" gives "house", and
// "house" stays as it is.
QString stripBold(QString text)
{
    if (text.startsWith(QStringLiteral("~B"), Qt::CaseInsensitive))
        text.remove(0, 2);
    return text;
}

} // namespace

// Built on the first call and shared by every page until the program ends. Each page reads it in
// Setup and writes it when destroyed, so of two pages alive together the one destroyed last
// decides what is kept.
TExamplePageState& TLMVocExampleFrm::KeptState()
{
    static TExamplePageState state;
    return state;
}

TLMVocExampleFrm::TLMVocExampleFrm(ui::TComponent* AOwner) : TLMVocChildFrm(AOwner)
{
    lbTitle->SetText(QStringLiteral("LEARNING BY ~BEXAMPLES"));

    panBackground = MakePanel(this, this, TAlignLayout::Client, kPageColour);

    panLeft = MakePanel(this, panBackground, TAlignLayout::Left, kListColour);
    panLeft->SetWidth(300);
    lbListTitle = MakeLabel(this, panLeft, PageFont(13, true), base::TColor(kExampleColour), false,
                            QStringLiteral("LIST OF WORDS "));
    lbListTitle->SetAlign(TAlignLayout::Top);
    lbListTitle->SetHeight(32);
    lbListTitle->SetMargins(ui::TBounds(12, 4, 12, 0));
    ListWords = new controls::TQRTListControl(this);
    ListWords->SetParent(panLeft);
    ListWords->SetAlign(TAlignLayout::Client);
    ListWords->SetMargins(ui::TBounds(8, 0, 8, 8));
    ListWords->SetFont(PageFont(13));
    ListWords->Model().UseFormatText = true;
    ListWords->Model().AutoNumbering = false;
    ListWords->Model().SetShowNumber(false);
    ListWords->Model().SetEnableUpdated(true);
    // The index goes on unchecked; ListWordsMouseClicked does the range test.
    ListWords->OnClick = [this](ui::TObject*) { ListWordsMouseClicked(ListWords->ItemIndex()); };

    panBoard = MakePanel(this, panBackground, TAlignLayout::Client, kBoardColour);
    panBoard->SetMargins(ui::TBounds(16, 16, 16, 16));
    panBackground->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        paintNinePatch(FBkDib.get(), panBackground, canvas);
    };
    panBoard->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        paintNinePatch(FBoardDib.get(), panBoard, canvas);
    };
    // The labels' heights depend on the board's width, so a resize places everything on it again.
    panBoard->OnResize = [this](ui::TObject*) { placeTurn(); };
    // After the page's own realignment, so that the list's new width moves the board.
    OnResize = [this](ui::TObject* sender) { FrameResize(sender); };

    lbNote = MakeLabel(this, panBoard, PageFont(12), base::TColor(kMeaningColour), true, kExamplesNote);
    lbResult = MakeLabel(this, panBoard, PageFont(16, true), base::TColor(kResultColour), false);
    lbExample = MakeLabel(this, panBoard, PageFont(22), base::TColor(kExampleColour), true);
    lbMeaning = MakeLabel(this, panBoard, PageFont(17), base::TColor(kMeaningColour), true);
    dexBoxes = new base::TDEXImage(this);
    dexBoxes->SetScale(kPictureScale);
    dexBoxes->SetCount(2);
    // The boxes are made once, hidden, and used again by each turn. Tag counts from 1, while
    // cmdWords counts from 0.
    for (int i = 0; i < kExampleChoices; ++i) {
        auto* box = new controls::TDFCheckbox(this);
        box->SetImages(dexBoxes);
        box->SetSpacing(8);
        box->SetParent(panBoard);
        box->Tag = i + 1;
        box->SetGroupName(kAnswerGroup);
        box->SetFont(PageFont(18));
        box->SetVisible(false);
        box->OnClick = [this](ui::TObject* sender) { cmdWord1Click(sender); };
        cmdWords[std::size_t(i)] = box;
    }
    // A child of the page, not of the board, because it flies from the board across to the list.
    lbWordAni = MakeLabel(this, this, PageFont(18, true), base::TColor(kResultColour), false);
    lbWordAni->SetVisible(false);

    // Entries are read here and never shown.
    Doc = new editor::TDocumentView(this);
    Doc->SetParent(this);
    Doc->SetVisible(false);

    Speaker = new services::TBassSoundPlayer(this);
    // The end of the spoken word is what brings the next turn.
    Speaker->OnStop = [this](ui::TObject* sender) { SpeakerStop(sender); };
    // A player of its own without an OnStop handler, so the end of a buzz does not move the quiz
    // on.
    BuzzSound = new services::TBassSoundPlayer(this);

    StartWait = new ui::TTimer(this);
    StartWait->SetEnabled(false);
    StartWait->SetInterval(kStartWaitMs);
    StartWait->OnTimer = [this](ui::TObject* sender) { StartWaitTimer(sender); };

    // Two animations move one label, one for each axis, and each setter keeps the other
    // coordinate. Only this one has OnFinish, so a flight carries the turn on once.
    FloatAnimation1 = new ui::TFloatAnimation(lbWordAni);
    FloatAnimation1->SetDuration(1);
    FloatAnimation1->SetInterpolation(ui::TInterpolationType::Bounce);
    FloatAnimation1->Setter = [this](float v) { lbWordAni->SetPosition(v, lbWordAni->Position().y()); };
    FloatAnimation1->OnFinish = [this](ui::TObject* sender) { FloatAnimation1Finish(sender); };
    // Needs the same duration and interpolation as the x animation, so that both axes arrive
    // together.
    aniWordY = new ui::TFloatAnimation(lbWordAni);
    aniWordY->SetDuration(1);
    aniWordY->SetInterpolation(ui::TInterpolationType::Bounce);
    aniWordY->Setter = [this](float v) { lbWordAni->SetPosition(lbWordAni->Position().x(), v); };
    aniResult = new ui::TFloatAnimation(lbResult);
    aniResult->SetDuration(0.5f);
    // With auto-reverse the result line swells to 1.2 times its width and shrinks back; the setter
    // leaves the height at 1.
    aniResult->SetAutoReverse(true);
    aniResult->SetInterpolation(ui::TInterpolationType::Bounce);
    aniResult->SetStartValue(1);
    aniResult->SetStopValue(1.2f);
    aniResult->Setter = [this](float v) { lbResult->SetScale(QPointF(v, 1)); };

    // Held as a replaceable function that speakAnswer calls. An empty array means there is no
    // sound.
    SoundOf = [](dictionaries::TDictTable& table, int record) -> QByteArray {
        dictionaries::TDictManager* dm = dictionaries::DictManager();
        // The pack is the one of the record's own sound number; the sound is read by record.
        if (!dm || !table.Go(record) || !dm->SoundReady(table.Number(dictionaries::kFieldSoundPos)))
            return {};
        // GetSound is given only a record number, so the manager is first put on the dictionary
        // that number belongs to.
        dm->SetDicDatabase(dm->EVDic());
        return dm->GetSound(record);
    };
}

TLMVocExampleFrm::~TLMVocExampleFrm()
{
    TExamplePageState& kept = KeptState();
    kept.MarkResult = MarkResult;
    kept.TotalExamples = TotalExamples;
    QStringList rows;
    for (int i = 0; i < ListWords->Count(); ++i)
        rows << ListWords->GetItem(i);
    // Setup splits the rows at the same line break, so a row must not contain that character
    // itself.
    kept.Rows = rows.join(QLatin1Char('\n'));
}

void TLMVocExampleFrm::Setup()
{
    BeginUpdate();
    if (services::TLMDataObj* dm = services::LMDataObj()) {
        // Without a data module or a pack the page still starts, with plain colours and no buzz.
        if (const auto pack = dm->OpenResourceFile()) {
            // The entries keep the template's formats (they carry none of their own).
            Doc->SetDocumentType(editor::TEditorDocumentType::dtUseTemplate);
            // NextTurn reads entries through Doc, so the template has to be in before StartWait
            // fires.
            Doc->LoadTemplateFromResource(*pack, kEntryExampleTemplate);
            dexBoxes->DEXBitmap()->LoadFromResource(pack.get(), kEntryChoiceBoxes);
            FBkDib = pack->GetDibObject(kEntryBackground);
            if (FBkDib)
                FBkDib->DefaultCapInsets(kBackgroundInsetPixels);
            FBoardDib = pack->GetDibObject(kEntryBoard);
            if (FBoardDib) {
                FBoardDib->DefaultCapInsets(kBoardInsetPixels);
                // The card's rounded corners and shadow replace the plain colour.
                base::TPanelFill none;
                none.Kind = base::TPanelBrushKind::None;
                panBoard->SetFill(none);
            }
            // If this does not load, cmdWord1Click finds the player not ready and a wrong answer
            // stays silent.
            BuzzSound->LoadFromResource(pack.get(), kEntryBuzzSound);
        }
    }
    const TExamplePageState& kept = KeptState();
    MarkResult = kept.MarkResult;
    TotalExamples = kept.TotalExamples;
    showResult();
    // Splitting an empty string would give one empty row, so an empty state is passed over.
    if (!kept.Rows.isEmpty())
        for (const QString& row : kept.Rows.split(QLatin1Char('\n')))
            ListWords->AddItem(row, true);
    EndUpdate();
    if (services::ILumMainFrm* form = services::LumMainFrm())
        form->ShowReferences(false);
    FrameResize(this);
    // The first turn comes by timer, after Setup has returned and the page has had a chance to
    // show.
    StartWait->SetEnabled(true);
}

void TLMVocExampleFrm::StartWaitTimer(ui::TObject*)
{
    // One shot; later turns follow from the answers.
    StartWait->SetEnabled(false);
    NextTurn();
}

void TLMVocExampleFrm::NextTurn()
{
    // A table given in Table goes before the dictionary manager's own.
    dictionaries::TDictTable* table = Table;
    if (!table) {
        dictionaries::TDictManager* dm = dictionaries::DictManager();
        table = dm ? dm->EVDic() : nullptr;
    }
    TExampleTurn turn;
    const TExampleReader read = [this](dictionaries::TDictTable& t) { return EntryExamples(t, *Doc); };
    // A missing table and a draw that finds nothing end the same way. The null test comes first,
    // so a null table is not dereferenced.
    FNoExample = !table || !DrawExampleTurn(*table, read, *Random, turn);
    // Reset before the outcome is looked at, so that neither the no-example text nor a turn with
    // fewer choices leaves an old answer showing.
    for (controls::TDFCheckbox* box : cmdWords) {
        box->SetIsChecked(false);
        box->SetVisible(false);
    }
    if (FNoExample) {
        // The empty word makes cmdWord1Click ignore clicks. No further turn is started from here,
        // so the chain of turns ends.
        CurrentWord.clear();
        lbExample->SetText(QStringLiteral("~B") + kNoExampleFound);
        lbMeaning->SetText(QString());
        placeTurn();
        return;
    }
    CurrentWord = turn.Word;
    CurrentExample = turn.Example;
    CurrentMeaning = turn.Meaning;
    // Holds the record number, not the sound number; SoundOf finds the sound from it.
    CurrentSound = turn.Record;
    lbExample->SetText(QStringLiteral("~B") + turn.Blanked);
    lbMeaning->SetText(QStringLiteral("~I") + CurrentMeaning);
    const QStringList dealt = DealExampleChoices(turn.Choices, *Random);
    // Fewer answers than boxes leave the rest hidden. There must not be more than kExampleChoices,
    // because cmdWords is indexed directly.
    for (int i = 0; i < int(dealt.size()); ++i) {
        controls::TDFCheckbox* box = cmdWords[std::size_t(i)];
        box->SetText(QStringLiteral("~B") + dealt[i]);
        const QSizeF size = box->CalcTextSize(box->Text(), kBoxTextWidth);
        // The box takes its text's size but at least 40 by 28: a text of 25 by 22 gives 40 by 28,
        // one of 120 by 22 gives 120 by 28.
        box->SetSize(float(std::max<qreal>(size.width(), 40)), float(std::max<qreal>(size.height(), 28)));
        box->SetVisible(true);
    }
    // The turn earns its point until a wrong answer clears this.
    CountResult = true;
    // Comes after the sizes and visibility are set, since placeTurn lays out the boxes by both.
    placeTurn();
}

void TLMVocExampleFrm::cmdWord1Click(ui::TObject* sender)
{
    auto* box = dynamic_cast<controls::TDFCheckbox*>(sender);
    // Clicks are dropped when no turn is open and while the word flies; otherwise one turn could
    // be counted, and its row added, twice.
    if (!box || CurrentWord.isEmpty() || FloatAnimation1->Running())
        return;
    if (!IsExampleAnswer(box->Text(), CurrentWord)) {
        // A wrong answer leaves the turn open and costs only the point. From 3/5, a wrong try
        // followed by the right one gives 3/6, and the right one at once gives 4/6.
        CountResult = false;
        if (BuzzSound->Ready())
            BuzzSound->Play();
        return;
    }
    // The boxes disappear but keep their text and place, which the lines below still read from the
    // clicked one.
    for (controls::TDFCheckbox* b : cmdWords)
        b->SetVisible(false);
    lbWordAni->SetText(stripBold(box->Text()));
    lbWordAni->SetSize(float(std::max<qreal>(lbWordAni->GetTextSize().width() + 8, 40)), float(box->Height()));
    // Starts one label height above the box's top left corner, so the label needs its size first.
    // The point goes from box to page coordinates because the label belongs to the page.
    const QPointF start = AbsoluteToLocal(box->LocalToAbsolute(QPointF(0, -lbWordAni->Height())));
    lbWordAni->SetPosition(start);
    lbWordAni->SetVisible(true);
    lbWordAni->BringToFront();
    // Aims 24 in from the list's left edge at half its height, whichever row the word will get.
    const QPointF target = AbsoluteToLocal(ListWords->LocalToAbsolute(QPointF(24, ListWords->Height() / 2)));
    FloatAnimation1->SetStartValue(float(start.x()));
    FloatAnimation1->SetStopValue(float(target.x()));
    aniWordY->SetStartValue(float(start.y()));
    aniWordY->SetStopValue(float(target.y()));
    // Counted only on the right answer, so the total is of finished turns, not of tries.
    ++TotalExamples;
    if (CountResult)
        ++MarkResult;
    showResult();
    if (CountResult)
        aniResult->Start();
    aniWordY->Start();
    FloatAnimation1->Start();
}

void TLMVocExampleFrm::FloatAnimation1Finish(ui::TObject*)
{
    lbWordAni->SetVisible(false);
    // Must come before speakAnswer, which may call NextTurn at once and replace the current word
    // and example.
    addLearnedRow(CurrentWord, CurrentExample);
    speakAnswer();
}

void TLMVocExampleFrm::speakAnswer()
{
    dictionaries::TDictTable* table = Table;
    if (!table) {
        dictionaries::TDictManager* dm = dictionaries::DictManager();
        table = dm ? dm->EVDic() : nullptr;
    }
    // A missing table, an unset SoundOf and a record without sound all come out as an empty array.
    const QByteArray sound = table && SoundOf ? SoundOf(*table, CurrentSound) : QByteArray();
    if (!sound.isEmpty() && Speaker->OpenMemory(sound)) {
        Speaker->Play();
        // The next turn comes with the end of the sound.
        if (Speaker->Playing())
            return;
    }
    // No sound, or one that does not play: no end will come.
    NextTurn();
}

// When a sound plays, speakAnswer returns without starting a turn and leaves it to this handler,
// so only one of the two moves on.
void TLMVocExampleFrm::SpeakerStop(ui::TObject*) { NextTurn(); }

void TLMVocExampleFrm::ListWordsMouseClicked(int row)
{
    if (row < 0 || row >= ListWords->Count())
        return;
    // Undoes the layout of addLearnedRow: the part before the first kRowBreak, less its "~M", is
    // the word, so "~Mhouse" gives "house".
    QString word = ListWords->GetItem(row).section(kRowBreak, 0, 0);
    word.replace(QStringLiteral("~M"), QString(), Qt::CaseInsensitive);
    if (services::ILumMainFrm* form = services::LumMainFrm(); form && !word.trimmed().isEmpty())
        form->SearchEDic(word.trimmed(), 0, true, true, true);
}

void TLMVocExampleFrm::FrameResize(ui::TObject*)
{
    // The board is kept 670 and the list gets the rest, up to 300: a page 900 wide gives it 230,
    // one of 1200 gives it 300. At 855 the rest is 185, which is not enough, and the list is
    // hidden.
    const float a = Width() - 670;
    panLeft->SetVisible(a > 185);
    panLeft->SetWidth(std::min(a, 300.0f));
    // Follows the new width, which the list's model has to be laid out for.
    ListWords->UpdateModelRegion();
    placeTurn();
}

void TLMVocExampleFrm::showResult()
{
    lbResult->SetText(QStringLiteral("~BResult %1/%2").arg(MarkResult).arg(TotalExamples));
}

void TLMVocExampleFrm::addLearnedRow(const QString& word, const QString& example)
{
    // ListWordsMouseClicked takes this form apart, so the two must change together. Rows kept from
    // an earlier page already have it and are added back as they are.
    ListWords->AddItem(QStringLiteral("~M") + word + kRowBreak + example, true);
}

void TLMVocExampleFrm::placeTurn()
{
    // A board 600 wide gives 600 - 64 = 536. Below 264 the width stays at 200, however narrow the
    // board gets.
    const float width = std::max(200.0f, float(panBoard->Width()) - 2 * kBoardMargin);
    float y = kBoardMargin;
    lbResult->SetBounds(kBoardMargin, y, width, 28);
    y += 36;
    // The height of 40 is provisional: wrapped text can be measured only once the width is set,
    // and the next line then puts in the real height. The example and the meaning are placed the
    // same way, each pushing down what follows.
    lbNote->SetBounds(kBoardMargin, y, width, 40);
    lbNote->SetHeight(std::max<float>(24, float(lbNote->GetTextSize().height())));
    y += float(lbNote->Height()) + 24;
    lbExample->SetBounds(kBoardMargin, y, width, 40);
    lbExample->SetHeight(std::max<float>(32, float(lbExample->GetTextSize().height())));
    y += float(lbExample->Height()) + 8;
    lbMeaning->SetBounds(kBoardMargin, y, width, 30);
    lbMeaning->SetHeight(std::max<float>(24, float(lbMeaning->GetTextSize().height())));
    y += float(lbMeaning->Height()) + 32;
    // The boxes in rows, as many to a row as fit.
    float x = kBoardMargin;
    float rowHeight = 0;
    for (controls::TDFCheckbox* box : cmdWords) {
        if (!box->Visible())
            continue;
        // With a width of 536 the right limit is 568. Boxes 200 wide stand at 32 and 256; a third
        // would run from 480 to 680 and so starts a new row. The first test keeps a box wider than
        // the board from leaving an empty row before it.
        if (x > kBoardMargin && x + float(box->Width()) > kBoardMargin + width) {
            x = kBoardMargin;
            y += rowHeight + 16;
            rowHeight = 0;
        }
        box->SetPosition(x, y);
        x += float(box->Width()) + 24;
        // The tallest box so far sets how far the next row drops, so boxes with wrapped text do
        // not overlap the row below.
        rowHeight = std::max(rowHeight, float(box->Height()));
    }
}

} // namespace lumora::lessons
