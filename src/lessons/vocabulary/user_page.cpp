// The word-list page: its components, their places and the set-up. The handlers of the words,
// days and lists are in user_page_words.cpp.
#include "lessons/vocabulary/user_page.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/keyboard_service.h"
#include "controls/list_control.h"
#include "controls/multi_line_edit.h"
#include "controls/single_line_edit.h"
#include "database/table_component.h"
#include "platform/core/keys.h"
#include "platform/os/os.h"
#include "platform/ui/animation.h"
#include "platform/ui/calendar.h"
#include "platform/ui/layout.h"
#include "platform/ui/multi_view.h"
#include "platform/ui/rectangle.h"
#include "platform/ui/switch.h"
#include "services/data_module.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"
#include "scene/viewer/viewer.h"

#include <QPainter>

#include <cmath>

namespace lumora::lessons {

using base::TCanvasFont;
using base::TDexButton;
using base::TDEXImage;
using controls::TFxLabel;
using controls::TQRTListControl;
using ui::TAlignLayout;
using ui::TBounds;
using ui::TControl;
using ui::TLayout;
using ui::TObject;
using ui::TRectangle;

namespace {

// The interface pack's pictures are stored at two pixels a unit.
constexpr float kPictureScale = 2;

// The family name is converted as Latin-1, so only names within that character set survive. With
// the default style of 0 no style flag is set.
TCanvasFont font(const char* family, float size, base::TFontStyles style = 0)
{
    TCanvasFont f;
    f.Family = QString::fromLatin1(family);
    f.Size = size;
    f.Style = style;
    return f;
}

// The label belongs to owner but is shown inside parent, so the two can differ. No place is set
// here; each caller must give bounds or an alignment afterwards.
TFxLabel* makeLabel(ui::TComponent* owner, TControl* parent, const QString& text, const TCanvasFont& f,
                    base::TColor color = 0x333333)
{
    auto* label = new TFxLabel(owner);
    label->SetParent(parent);
    label->SetFont(f);
    label->SetFontColor(color);
    label->SetText(text);
    return label;
}

// A glyph button: the picture alone (a missing picture shows nothing), or a caption when given.
TDexButton* makeButton(ui::TComponent* owner, TControl* parent, TDEXImage* glyph, float w, float h,
                       const QString& caption = QString())
{
    // The caller still has to place the button. The glyph may be an image that is still empty,
    // because the button keeps working with the same image object when loadPictures fills it
    // later.
    auto* b = new TDexButton(owner);
    b->SetParent(parent);
    b->SetSize(w, h);
    b->SetCursor(ui::TCursor::HandPoint);
    if (glyph)
        b->SetImage(glyph);
    // The caption decides the look: without one, outline and fill go off so that only the glyph is
    // visible; with one, the button becomes a filled box with corners of radius 6.
    if (caption.isEmpty()) {
        b->SetOutline(false);
        b->SetFill(false);
    } else {
        b->SetText(caption);
        b->SetFill(true);
        b->SetXRadius(6);
        b->SetYRadius(6);
        b->SetFont(font("DejaVu Sans", 13));
    }
    return b;
}

// Callers pass 100 for a dimension that the alignment is going to decide, so such a value is only
// a placeholder; for example the left column fixes its width at 429 and leaves its height to the
// docking.
TLayout* makeLayout(ui::TComponent* owner, TControl* parent, TAlignLayout align, float w, float h)
{
    auto* l = new TLayout(owner);
    l->SetParent(parent);
    l->SetSize(w, h);
    l->SetAlign(align);
    return l;
}

// The target rectangle is worked out from the stored pixels, so a picture of 224 by 360 pixels
// covers 112 by 180 units. A null picture draws nothing, which lets a painter call this before its
// picture has been set.
void drawHalfSize(QPainter& canvas, const QImage& picture)
{
    if (picture.isNull())
        return;
    canvas.drawImage(QRectF(0, 0, picture.width() / kPictureScale, picture.height() / kPictureScale), picture);
}

} // namespace

// Builds the controls only; pictures, the word file and the remembered day come in Setup. The
// images and the player are made before the build steps because the buttons and the board take
// their pointers there.
TLMVocUserFrm::TLMVocUserFrm(ui::TComponent* AOwner) : TLMVocChildFrm(AOwner)
{
    SetSize(1024, 700);
    FVoc = std::make_unique<database::TODFObj>();
    odfVoc = FVoc.get();
    odfVoc->SetOpenMode(database::TODFOpenMode::omReadWrite);
    // Makes an empty image owned by the page, with its scale and frame count fixed. loadPictures
    // later fills the same object, so pointers handed out in between stay good.
    auto image = [this](int frames) {
        auto* i = new TDEXImage(this);
        i->SetScale(kPictureScale);
        i->SetCount(frames);
        return i;
    };
    dexIcons = image(3);
    dexStickyboard = image(1);
    dexPapers = image(3);
    dexBoard = image(1);
    // The map keys are entry numbers of the resource pack: 93 to 97, 103 to 111 and 113 to 116.
    // The skipped numbers are no button glyphs; loadPictures reads 98 to 102 and 112 into other
    // members.
    for (int entry = 93; entry <= 116; ++entry) {
        if (entry >= 98 && entry <= 102)
            continue;
        if (entry == 112)
            continue;
        FGlyphs[entry] = image(4);
    }
    // Must exist before buildInput, which gives this pointer to the sticker board and sets its
    // OnStop.
    Speaker = new services::TBassSoundPlayer(this);

    // The order matters: buildInput makes layoutBackground, which is the parent used by
    // buildPaper, and the board whose timer the switch in buildSettings drives.
    buildTitle();
    buildInput();
    buildPaper();
    buildSettings();
    buildPopups();
    buildGames();
}

TLMVocUserFrm::~TLMVocUserFrm()
{
    // What the next page of this run starts from; the board goes with the page.
    TVocUserMemory& memory = VocUserMemory();
    // The day is kept as a count from 30 December 1899, so 1 January 2000 (Julian day 2451545) is
    // stored as 36526. An invalid date is stored as 0, which Setup reads as "use today".
    memory.Day = FCurrentDate.isValid() ? double(FCurrentDate.toJulianDay() - 2415019) : 0;
    memory.Month = FMonth;
    // The text has to be taken here, while the board and its stickers still exist; as a component
    // of the page the board is freed only after this body has run.
    if (Board)
        memory.BoardText = Board->BoardText();
    *FLife = 1;
    // The scene goes before the words and the handlers it calls.
    if (Player)
        Player->Close();
    // The handler calls into Board. Clearing it keeps a stop of the sound during teardown from
    // reaching a board that is already being destroyed.
    if (Speaker)
        Speaker->OnStop = nullptr;
    // odfVoc only points at the object held by FVoc, so the table is closed here, before that
    // member is destroyed.
    odfVoc->SetActive(false);
}

// Looks up without inserting, so an entry that has no glyph, such as 112, gives null and leaves
// the map unchanged. makeButton accepts that null and sets no image.
TDEXImage* TLMVocUserFrm::glyph(int entry) const
{
    const auto it = FGlyphs.find(entry);
    return it == FGlyphs.end() ? nullptr : it->second;
}

// ---- building ----

void TLMVocUserFrm::buildTitle()
{
    lbTitle->SetText(QStringLiteral("YOUR ~BVOCABULARY"));
    // Every title button has the same size and margins and docks to the right, so the order of the
    // calls below decides the order on screen.
    auto titleButton = [this](int entry) {
        TDexButton* b = makeButton(this, panTitle, glyph(entry), 134, 44);
        b->SetAlign(TAlignLayout::Right);
        b->SetMargins(TBounds(2, 2, 2, 2));
        return b;
    };
    // Made before the other title buttons so that it takes the outermost place at the right edge.
    cmdSettings = makeButton(this, panTitle, glyph(97), 40, 40);
    cmdSettings->SetAlign(TAlignLayout::Right);
    cmdSettings->SetMargins(TBounds(8, 4, 12, 4));
    cmdSettings->OnClick = [this](TObject*) { ShowSettings(); };
    // Placed from the right edge in child order: INPUT ends up leftmost.
    cmdRetype = titleButton(116);
    cmdMatch = titleButton(115);
    cmdLearn = titleButton(114);
    cmdInput = titleButton(113);
    // The page opens with the input view shown, so the button that leads to it starts disabled.
    cmdInput->SetEnabled(false);
}

void TLMVocUserFrm::buildInput()
{
    // This panel carries both views, layoutInput and layoutLearning, which fill the same area with
    // one of them hidden at the start. The torn paper is a child of it as well.
    auto* background = new TControl(this);
    background->SetParent(this);
    background->SetAlign(TAlignLayout::Client);
    background->SetHitTest(false);
    // Clipping keeps the torn paper, which turns and moves inside this panel, from being painted
    // outside it.
    background->SetClipChildren(true);
    background->OnPaint = [this](TObject* sender, QPainter& canvas, const QRectF&) {
        const QRectF r = static_cast<TControl*>(sender)->LocalRect();
        // A loaded picture is used as a texture brush and repeats over the whole area, so it need
        // not match the page's size.
        if (FBackground.isNull())
            canvas.fillRect(r, QColor(0xF3, 0xEE, 0xE4));
        else
            canvas.fillRect(r, QBrush(FBackground));
    };
    layoutBackground = background;

    layoutInput = makeLayout(this, background, TAlignLayout::Client, 100, 100);
    layoutInput->SetPadding(TBounds(8));
    layoutLearning = makeLayout(this, background, TAlignLayout::Client, 100, 100);
    layoutLearning->SetVisible(false);

    // The width is the sum of what stands in the top row: the calendar (112), a gap (8) and the
    // word board (309), together 429. A change of one of these also affects the row's own width
    // below and the board's left edge at 120.
    layoutLeft = makeLayout(this, layoutInput, TAlignLayout::Left, 112 + 8 + 309, 100);
    TLayout* top = makeLayout(this, layoutLeft, TAlignLayout::Top, 429, 187);

    auto* calendar = new TControl(this);
    calendar->SetParent(top);
    calendar->SetBounds(0, 0, 112, 180);
    calendar->SetCursor(ui::TCursor::HandPoint);
    calendar->OnPaint = [this](TObject* sender, QPainter& canvas, const QRectF&) {
        // The picture is tested at each paint, so the calendar changes from the drawn leaf to the
        // picture once loadPictures has set it.
        if (!FCalendarDib.isNull()) {
            drawHalfSize(canvas, FCalendarDib);
            return;
        }
        // Without the picture: a white leaf with the red month strip.
        const QRectF r = static_cast<TControl*>(sender)->LocalRect();
        canvas.fillRect(r, Qt::white);
        canvas.fillRect(QRectF(0, 8, r.width(), 32), QColor(0xD3, 0x2F, 0x2F));
        canvas.setPen(QColor(0xC0, 0xC0, 0xC0));
        canvas.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    };
    calendar->OnClick = [this](TObject*) { ShowDatePicker(); };
    Calendar = calendar;
    // The month label covers y 8 to 40, the same band that the painter above fills with red, hence
    // its white text. Moving one means moving the other.
    lbMonth = makeLabel(this, calendar, QString(), font("MyriadProCond", 16), 0xFFFFFF);
    lbMonth->SetBounds(0, 8, 112, 32);
    lbMonth->SetTextAlign(controls::TTextAlign::Center);
    lbDay = makeLabel(this, calendar, QString(), font("Arial", 48), 0x333333);
    lbDay->SetBounds(0, 48, 112, 80);
    lbDay->SetTextAlign(controls::TTextAlign::Center);
    lbDOW = makeLabel(this, calendar, QString(), font("Arial", 10), 0x555555);
    lbDOW->SetBounds(0, 130, 112, 24);
    lbDOW->SetTextAlign(controls::TTextAlign::Center);

    auto* board = new TControl(this);
    board->SetParent(top);
    board->SetBounds(120, 0, 309, 187);
    board->SetHitTest(false);
    board->OnPaint = [this](TObject* sender, QPainter& canvas, const QRectF&) {
        if (!FWordBoardDib.isNull()) {
            drawHalfSize(canvas, FWordBoardDib);
            return;
        }
        const QRectF r = static_cast<TControl*>(sender)->LocalRect();
        canvas.setRenderHint(QPainter::Antialiasing);
        // A pen 3 wide is centred on its path, so half of it lies outside the rectangle. The inset
        // of 1.5 below keeps the whole border within the control.
        canvas.setPen(QPen(QColor(0x8D, 0x5B, 0x2E), 3));
        canvas.setBrush(QColor(0xD9, 0xB3, 0x82));
        canvas.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
        // These two light slips lie behind the word and meaning fields, whose own fill and stroke
        // are transparent. Their corners at (8, 24) and (8, 80) must match the bounds given in
        // buildWordBoard.
        canvas.fillRect(QRectF(8, 24, 250, 32), QColor(0xFF, 0xFD, 0xF5));
        canvas.fillRect(QRectF(8, 80, 250, 90), QColor(0xFF, 0xFD, 0xF5));
    };
    WordBoard = board;
    buildWordBoard(board);

    auto* words = new TRectangle(this);
    words->SetParent(layoutLeft);
    words->SetAlign(TAlignLayout::Client);
    words->SetMargins(TBounds(0, 8, 0, 0));
    words->SetFill(Qt::white);
    words->SetStroke(QColor(0xD6, 0xCF, 0xC2));
    words->SetRadius(6, 6);
    panWords = words;
    buildWordList(words);

    // The hooks set below capture the page and read its members when the board calls them, so the
    // board sees the current words and mode without being told of each change.
    Board = new TLMStickerBoard(this, layoutInput);
    Board->StickerBoard->SetAlign(TAlignLayout::Client);
    Board->StickerBoard->SetMargins(TBounds(8, 0, 0, 0));
    // The count comes from the rows of the list, while WordAt reads FWordList. WordAt therefore
    // checks its own range and gives null outside it, for example for index 5 when there are 5
    // words.
    Board->WordCount = [this] { return ListVocs->Count(); };
    Board->WordAt = [this](int index) -> TLMVocWord* {
        return index >= 0 && index < int(FWordList.size()) ? FWordList[std::size_t(index)].get() : nullptr;
    };
    // The row's place is worked out at the moment of the call, from list coordinates to form
    // coordinates, because the flight starts in one control and ends in another.
    Board->RowCentreAbsolute = [this](int index) {
        return ListVocs->LocalToAbsolute(ListVocs->GetItemRect(index).center());
    };
    Board->InputMode = [this] { return FInputMode; };
    // swAuto is created later, in buildSettings. Until then the null test makes the board see auto
    // reading as off.
    Board->AutoRead = [this] { return swAuto && swAuto->IsChecked(); };
    Board->Speaker = Speaker;
    // This copies a pointer: setting the page's Random to another source afterwards does not by
    // itself change the one the board uses.
    Board->Random = Random;
    // When a word has finished sounding, the board decides anew whether its idle timer may run.
    // The destructor takes this handler away again.
    Speaker->OnStop = [this](TObject*) { Board->UpdateIdleTimer(); };
}

// Places the fields and tool buttons in the board's fixed coordinates. The edit handlers refer to
// buttons created further down, which works because they look the members up when an event
// arrives, so no text may be set in between.
void TLMVocUserFrm::buildWordBoard(TControl* board)
{
    lbBoardTitle = makeLabel(this, board, QStringLiteral("~BNew word"), font("DejaVu Sans", 12), 0x2E5B8D);
    lbBoardTitle->SetBounds(10, 2, 200, 22);

    edWord = new controls::TDibEdit(this);
    edWord->SetParent(board);
    edWord->SetBounds(8, 24, 206, 32);
    edWord->SetFont(font("Seravek", 13));
    edWord->SetPromptText(QStringLiteral("input word here"));
    edWord->SetCharCase(controls::TEditCharCase::Lower);
    edWord->SetMaxLength(kWordLength);
    edWord->SetFill(Qt::transparent);
    edWord->SetStroke(Qt::transparent);
    edWord->OnChange = [this](TObject*) { wordChanged(); };
    // Enter works only when the line holds more than blanks; otherwise the key is left untouched
    // for normal handling.
    edWord->OnKeyDown = [this](TObject*, std::uint16_t& key, QChar&, ui::TShiftState shift) {
        if (key != ui::vkReturn || edWord->Text().trimmed().isEmpty())
            return;
        // Setting the key to 0 marks it as used.
        key = 0;
        // With Ctrl or Command, Enter looks the word up and returns the focus to this line; plain
        // Enter moves on to the meanings.
        if (shift & (ui::ssCtrl | ui::ssCommand)) {
            SearchWord();
            edWord->SetFocus();
        } else {
            edMeanings->SetFocus();
        }
    };

    edMeanings = new controls::TMultilineDibEdit(this);
    edMeanings->SetParent(board);
    edMeanings->SetBounds(8, 80, 250, 90);
    edMeanings->SetFont(font("Merriweather", 13));
    edMeanings->SetPromptText(QStringLiteral("(nhập nghĩa vào đây)"));
    // Enter is not a line break in this field; the key handler below uses it to add or save the
    // word.
    edMeanings->SetEnableEnterKey(false);
    edMeanings->SetFill(Qt::transparent);
    edMeanings->SetStroke(Qt::transparent);
    edMeanings->OnChange = [this](TObject*) { updateAddEnabled(); };
    // Vietnamese typing is on only while the meanings have the focus. Entering and leaving must
    // stay a pair, or the mode would remain on in the word line.
    edMeanings->OnEnter = [this](TObject*) {
        updateAddEnabled();
        controls::EnableVietKeys(true);
    };
    edMeanings->OnExit = [this](TObject*) {
        updateAddEnabled();
        controls::EnableVietKeys(false);
    };
    // Enter does what the visible button would do: add in the one mode, modify in the other. When
    // neither button is both visible and enabled the key is still used up and nothing happens.
    edMeanings->OnKeyDown = [this](TObject*, std::uint16_t& key, QChar&, ui::TShiftState) {
        if (key != ui::vkReturn)
            return;
        key = 0;
        if (cmdAdd->Visible() && cmdAdd->Enabled())
            AddClicked();
        else if (cmdModify->Visible() && cmdModify->Enabled())
            ModifyWord();
    };

    // The tool column at the board's right, the look-up beside the word line.
    cmdSearch = makeButton(this, board, glyph(109), 40, 40);
    cmdSearch->SetPosition(216, 20);
    cmdSearch->SetHint(QStringLiteral("Tra từ"));
    cmdSearch->OnClick = [this](TObject*) { SearchWord(); };
    cmdFilter = makeButton(this, board, glyph(107), 40, 40);
    cmdFilter->SetPosition(264, 2);
    cmdFilter->OnClick = [this](TObject*) { ShowFilters(); };
    cmdAuto = makeButton(this, board, glyph(108), 40, 40);
    cmdAuto->SetPosition(264, 44);
    cmdAuto->OnClick = [this](TObject*) { AutoWord(); };
    // Starts hidden, as does cmdModify: the page opens ready to add a word, and these two belong
    // to changing an existing one.
    cmdNew = makeButton(this, board, glyph(106), 40, 40);
    cmdNew->SetPosition(264, 92);
    cmdNew->SetVisible(false);
    cmdNew->OnClick = [this](TObject*) { NewWordMode(); };
    cmdAdd = makeButton(this, board, glyph(104), 40, 40);
    cmdAdd->SetPosition(264, 140);
    cmdAdd->OnClick = [this](TObject*) { AddClicked(); };
    // Lies exactly on top of cmdAdd, so only one of the two may be visible at a time.
    cmdModify = makeButton(this, board, glyph(105), 40, 40);
    cmdModify->SetPosition(264, 140);
    cmdModify->SetVisible(false);
    cmdModify->OnClick = [this](TObject*) { ModifyWord(); };
}

void TLMVocUserFrm::buildWordList(TControl* panel)
{
    // The title docks at the top and the strip with the totals at the bottom; the list then fills
    // what is left between them.
    lbDateTitle = makeLabel(this, panel, QString(), font("DejaVu Sans", 14), 0x2E5B8D);
    lbDateTitle->SetAlign(TAlignLayout::Top);
    lbDateTitle->SetHeight(30);
    lbDateTitle->SetMargins(TBounds(10, 4, 10, 0));

    TLayout* bottom = makeLayout(this, panel, TAlignLayout::Bottom, 100, 44);
    bottom->SetMargins(TBounds(10, 0, 6, 2));
    lbTotal = makeLabel(this, bottom, QStringLiteral("~BTotal words:"), font("DejaVu Sans", 12));
    lbTotal->SetAlign(TAlignLayout::Left);
    lbTotal->SetWidth(116);
    lbTotal->SetWordWrap(false);
    lbCount = makeLabel(this, bottom, QStringLiteral("~B0"), font("DejaVu Sans", 12), 0x2E5B8D);
    lbCount->SetAlign(TAlignLayout::Left);
    lbCount->SetWidth(50);
    // Docked right before cmdMonth, so it stands at the edge and cmdMonth to its left.
    cmdStickAll = makeButton(this, bottom, glyph(110), 40, 40);
    cmdStickAll->SetAlign(TAlignLayout::Right);
    cmdStickAll->SetMargins(TBounds(4, 2, 0, 2));
    cmdStickAll->SetEnabled(false);
    cmdStickAll->OnClick = [this](TObject*) { Board->StickAllWords(); };
    cmdMonth = makeButton(this, bottom, glyph(111), 40, 40);
    cmdMonth->SetAlign(TAlignLayout::Right);
    cmdMonth->SetMargins(TBounds(4, 2, 0, 2));
    cmdMonth->SetHint(QStringLiteral("Words of month"));
    cmdMonth->OnClick = [this](TObject*) { ShowMonthWords(); };

    ListVocs = new TQRTListControl(this);
    ListVocs->SetParent(panel);
    ListVocs->SetAlign(TAlignLayout::Client);
    ListVocs->SetMargins(TBounds(4, 0, 4, 0));
    ListVocs->SetFont(font("Merriweather", 14));
    ListVocs->Model().UseFormatText = true;
    ListVocs->Model().AutoNumbering = false;
    ListVocs->Model().SetShowNumber(true);
    ListVocs->Model().SetIndent(40);
    ListVocs->Model().SetIcons(dexIcons);
    // cmdStick and cmdDelWord float over the list beside a row. They have to be placed again both
    // when the list changes and when it scrolls, or they would stand next to the wrong word.
    ListVocs->SetOnChanged([this](TObject*) { placeWordButtons(); });
    ListVocs->OnOriginChanged = [this](TObject*) { placeWordButtons(); };
    // Remembers that the coming OnClick stems from a press. OnClick clears the flag again, so that
    // a later Enter is not mistaken for a click.
    ListVocs->OnMouseDown = [this](TObject*, ui::TMouseButton, ui::TShiftState, float, float) {
        FListPressed = true;
    };
    // A click arrives here too; Enter on a row arrives alone and starts the editing.
    ListVocs->OnClick = [this](TObject*) {
        if (FListPressed)
            FListPressed = false;
        else
            EditSelectedWord();
    };
    ListVocs->OnDblClick = [this](TObject*) { EditSelectedWord(); };
    ListVocs->OnKeyDown = [this](TObject*, std::uint16_t& key, QChar&, ui::TShiftState) {
        if (key == ui::vkDelete) {
            key = 0;
            DeleteCurrentWord();
        }
    };
    // A click in the number column reads the word aloud. With the indent of 40, x from 0 to 40
    // counts and 41 does not. The index is tested too, since no row may be selected or the row may
    // have no word.
    ListVocs->OnMouseClicked = [this](TObject*, float x, float, ui::TShiftState) {
        const int i = ListVocs->ItemIndex();
        if (x >= 0 && x <= float(ListVocs->Model().Indent()) && i >= 0 && i < int(FWordList.size()))
            SpeakWord(i);
    };
    // Only a sideways swipe faster than 44 sticks a word, in either direction; exactly 44 is
    // ignored, so slow drags do nothing.
    ListVocs->OnSwiping = [this](TObject*, float x, float y, bool swipeX, float velocityX, bool, float) {
        if (!swipeX || std::fabs(velocityX) <= 44)
            return;
        // The word is the one under the finger, not the selected one; a negative row means the
        // swipe was not on any row.
        const int row = ListVocs->GetItemAt(x, y);
        if (row >= 0)
            Board->StickWordOnBoard(row, true);
    };

    // Made after the list, like cmdDelWord, so that both lie above the rows. They stay hidden
    // until placeWordButtons has a row for them.
    cmdStick = makeButton(this, panel, glyph(103), 40, 40);
    cmdStick->SetVisible(false);
    cmdStick->OnClick = [this](TObject*) {
        // Goes through StickSelectedWord, which warns when the board is full, while the swipe
        // above calls StickWordOnBoard directly.
        if (ListVocs->ItemIndex() >= 0)
            Board->StickSelectedWord(ListVocs->ItemIndex());
    };
    cmdDelWord = makeButton(this, panel, glyph(96), 40, 40);
    cmdDelWord->SetVisible(false);
    cmdDelWord->OnClick = [this](TObject*) { DeleteCurrentWord(); };
}

void TLMVocUserFrm::buildPaper()
{
    auto* paper = new TControl(this);
    paper->SetParent(layoutBackground);
    paper->SetSize(kPaperWidth, kPaperHeight);
    // The paper passes over other controls and must not catch presses meant for them.
    paper->SetHitTest(false);
    paper->SetVisible(false);
    paper->OnPaint = [this](TObject*, QPainter& canvas, const QRectF&) { drawHalfSize(canvas, FPaperContent); };
    panPaper = paper;
    // Both animations are owned by the paper and go with it, so the paper pointer captured by
    // their setters stays valid as long as they can run.
    tornAni = new ui::TFloatAnimation(paper);
    tornAni->SetDuration(0.2f);
    tornAni->SetStartValue(0);
    tornAni->SetStopValue(-10);
    tornAni->SetInterpolation(ui::TInterpolationType::Exponential);
    tornAni->Setter = [paper](float v) { paper->SetRotationAngle(v); };
    moveAni = new ui::TFloatAnimation(paper);
    moveAni->SetDuration(0.2f);
    // The animation runs over y alone; x is derived from its normalized time. Going from x 100 to
    // x 300, a time of 0.25 gives x 150.
    moveAni->Setter = [this, paper](float v) {
        const double t = moveAni->NormalizedValue();
        paper->SetPosition(float(FTornOrigin.x() + (FTornTo.x() - FTornOrigin.x()) * t), v);
    };
    // Hiding the paper is the way to cancel a flight: the move is then not started, and the same
    // test below keeps a cancelled move from being reported as landed.
    tornAni->OnFinish = [this](TObject*) {
        if (!panPaper->Visible())
            return;
        // The end points are read here, for each flight, because FTornTo is not known when the
        // animation is built.
        moveAni->SetStartValue(float(FTornOrigin.y()));
        moveAni->SetStopValue(float(FTornTo.y()));
        moveAni->Start();
    };
    moveAni->OnFinish = [this](TObject*) {
        if (panPaper->Visible())
            paperFlightDone();
    };
}

// The drawer stacks the title and the file block from the top and auto reading at the bottom, with
// the dates filling the space between. The file block is either panWorkingFile or panNewFile,
// never both.
void TLMVocUserFrm::buildSettings()
{
    popupSettings = new ui::TMultiView(this);
    popupSettings->SetParent(this);
    ui::TRectangle* pane = popupSettings->Pane();
    pane->SetPadding(TBounds(10, 4, 10, 8));
    TFxLabel* title = makeLabel(this, pane, QStringLiteral("~BSETTINGS"), font("DejaVu Sans", 16), 0x2E5B8D);
    title->SetAlign(TAlignLayout::Top);
    title->SetHeight(40);

    // Working file (collapsible), and the creation block in its place while a list is made.
    panWorkingFile = makeLayout(this, pane, TAlignLayout::Top, 240, kWorkingCollapsed);
    // Collapsing only lowers the height of this block. Its lower controls keep their places and
    // visibility, so clipping is what hides them.
    panWorkingFile->SetClipChildren(true);
    TFxLabel* head = makeLabel(this, panWorkingFile, QStringLiteral("~BWorking file:"), font("DejaVu Sans", 13));
    head->SetBounds(0, 0, 200, 24);
    lbFilename = makeLabel(this, panWorkingFile, QString(), font("DejaVu Sans", 13), 0x2E5B8D);
    lbFilename->SetBounds(0, 22, 190, 24);
    // Shares its place with cmdDown; SetWorkingBlockExpanded shows exactly one of the two.
    cmdUp = makeButton(this, panWorkingFile, glyph(93), 24, 24);
    cmdUp->SetPosition(214, 10);
    cmdUp->OnClick = [this](TObject*) { SetWorkingBlockExpanded(false); };
    cmdDown = makeButton(this, panWorkingFile, glyph(94), 24, 24);
    cmdDown->SetPosition(214, 10);
    cmdDown->OnClick = [this](TObject*) { SetWorkingBlockExpanded(true); };
    TFxLabel* note = makeLabel(this, panWorkingFile,
                               QStringLiteral("~B Working file~b là file bạn đang dùng để chứa từ vựng của bạn."),
                               font("DejaVu Sans", 11), 0x666666);
    note->SetBounds(0, 50, 240, 34);
    cmdNewFile = makeButton(this, panWorkingFile, nullptr, 150, 32, QStringLiteral("Create New File"));
    cmdNewFile->SetPosition(0, 88);
    cmdNewFile->OnClick = [this](TObject*) { ShowNewFileBlock(true); };
    TFxLabel* stored = makeLabel(this, panWorkingFile, QStringLiteral("~BFiles you have stored words:"),
                                 font("DejaVu Sans", 11));
    stored->SetBounds(0, 126, 240, 22);
    stored->SetWordWrap(false);
    ListFiles = new TQRTListControl(this);
    ListFiles->SetParent(panWorkingFile);
    ListFiles->SetBounds(0, 150, 240, 106);
    ListFiles->SetFont(font("DejaVu Sans", 13));
    ListFiles->Model().UseFormatText = true;
    ListFiles->Model().AutoNumbering = false;
    ListFiles->Model().SetShowNumber(true);
    ListFiles->Model().SetIndent(30);
    ListFiles->Model().SetIcons(dexIcons);
    // As with the word list, the row buttons must follow both a change in the list and its
    // scrolling.
    ListFiles->SetOnChanged([this](TObject*) { placeFileButtons(); });
    ListFiles->OnOriginChanged = [this](TObject*) { placeFileButtons(); };
    cmdDelFile = makeButton(this, panWorkingFile, glyph(96), 32, 32);
    cmdDelFile->SetVisible(false);
    cmdDelFile->OnClick = [this](TObject*) { DeleteFileRow(); };
    cmdSelFile = makeButton(this, panWorkingFile, glyph(95), 32, 32);
    cmdSelFile->SetVisible(false);
    cmdSelFile->OnClick = [this](TObject*) { SelectFileRow(); };

    panNewFile = makeLayout(this, pane, TAlignLayout::Top, 240, 190);
    // Hidden until ShowNewFileBlock swaps it with panWorkingFile.
    panNewFile->SetVisible(false);
    makeLabel(this, panNewFile, QStringLiteral("~BCreate a new file:"), font("DejaVu Sans", 13))
        ->SetBounds(0, 0, 240, 24);
    makeLabel(this, panNewFile, QStringLiteral("Filename:"), font("DejaVu Sans", 12))->SetBounds(0, 30, 240, 20);
    edFile = new controls::TDibEdit(this);
    edFile->SetParent(panNewFile);
    edFile->SetBounds(0, 52, 240, 32);
    edFile->SetFont(font("DejaVu Sans", 13));
    edFile->SetStroke(QColor(0xB4, 0xB4, 0xB4));
    // Any change of the name drops the message about the previous attempt, and a name of blanks
    // alone keeps Create disabled. The handler uses two controls made below, so the text must not
    // be set before they exist.
    edFile->OnChange = [this](TObject*) {
        cmdNewOK->SetEnabled(!edFile->Text().trimmed().isEmpty());
        lbFileProblem->SetText(QString());
    };
    // Enter follows the same condition as the Create button; while that is disabled, the key is
    // passed on unused.
    edFile->OnKeyDown = [this](TObject*, std::uint16_t& key, QChar&, ui::TShiftState) {
        if (key == ui::vkReturn && cmdNewOK->Enabled()) {
            key = 0;
            CreateNewFile();
        }
    };
    lbFileProblem = makeLabel(this, panNewFile, QString(), font("DejaVu Sans", 11), 0x2020C0);
    lbFileProblem->SetBounds(0, 88, 240, 44);
    cmdNewOK = makeButton(this, panNewFile, nullptr, 110, 34, QStringLiteral("Create"));
    cmdNewOK->SetPosition(0, 140);
    cmdNewOK->SetEnabled(false);
    cmdNewOK->OnClick = [this](TObject*) { CreateNewFile(); };
    cmdNewCancel = makeButton(this, panNewFile, nullptr, 110, 34, QStringLiteral("Cancel"));
    cmdNewCancel->SetPosition(126, 140);
    cmdNewCancel->OnClick = [this](TObject*) { ShowNewFileBlock(false); };

    // Auto reading at the foot, the dates between.
    panAutoRead = makeLayout(this, pane, TAlignLayout::Bottom, 240, 120);
    makeLabel(this, panAutoRead, QStringLiteral("~BAuto read stickers:"), font("DejaVu Sans", 13))
        ->SetBounds(0, 0, 240, 24);
    makeLabel(this, panAutoRead, QStringLiteral("Enable auto read stickers "), font("DejaVu Sans", 12))
        ->SetBounds(0, 30, 160, 30);
    swAuto = new ui::TSwitch(this);
    swAuto->SetParent(panAutoRead);
    swAuto->SetBounds(170, 28, 60, 32);
    // The switch is set before its handler is attached, so giving it its starting state cannot
    // call the board.
    swAuto->SetIsChecked(true);
    swAuto->OnSwitch = [this](TObject*) { Board->UpdateIdleTimer(); };
    makeLabel(this, panAutoRead,
              QStringLiteral("Nếu bạn bật mục này, các từ trong Sticky Board sẽ tự động đọc. "),
              font("DejaVu Sans", 11), 0x666666)
        ->SetBounds(0, 66, 240, 50);

    panDates = makeLayout(this, pane, TAlignLayout::Client, 240, 100);
    panDates->SetMargins(TBounds(0, 4, 0, 4));
    TFxLabel* dates = makeLabel(this, panDates, QStringLiteral("~BDates in file:"), font("DejaVu Sans", 13));
    dates->SetAlign(TAlignLayout::Top);
    dates->SetHeight(24);
    TFxLabel* datesNote =
        makeLabel(this, panDates, QStringLiteral("Danh sách các ngày bạn đã lưu từ vựng trong file đang chọn."),
                  font("DejaVu Sans", 11), 0x666666);
    datesNote->SetAlign(TAlignLayout::Top);
    datesNote->SetHeight(34);
    ListReview = new TQRTListControl(this);
    ListReview->SetParent(panDates);
    ListReview->SetAlign(TAlignLayout::Client);
    ListReview->SetFont(font("DejaVu Sans", 13));
    ListReview->Model().AutoNumbering = false;
    ListReview->Model().SetShowNumber(true);
    ListReview->Model().SetIndent(30);
    ListReview->Model().SetIcons(dexIcons);
    ListReview->SetOnChanged([this](TObject*) { placeDateButton(); });
    ListReview->OnOriginChanged = [this](TObject*) { placeDateButton(); };
    cmdSelDate = makeButton(this, panDates, glyph(95), 32, 32);
    cmdSelDate->SetVisible(false);
    cmdSelDate->OnClick = [this](TObject*) { SelectDateRow(); };
}

// Both pop-ups live on one layer that covers the page. Showing one means hiding the other and then
// showing the layer; hiding the layer closes whichever was open.
void TLMVocUserFrm::buildPopups()
{
    ltPopups = makeLayout(this, this, TAlignLayout::Contents, 100, 100);
    // The layer has to receive presses, because a press outside the open panel is what closes it.
    ltPopups->SetHitTest(true);
    ltPopups->SetVisible(false);
    // The panels take their own presses: whatever reaches the layer is outside them.
    ltPopups->OnMouseDown = [this](TObject*, ui::TMouseButton, ui::TShiftState, float, float) { HidePopups(); };
    TheDate = new ui::TCalendar(this);
    TheDate->SetParent(ltPopups);
    TheDate->OnDateSelected = [this](TObject*) { DatePicked(TheDate->Date()); };

    panFilters = new TRectangle(this);
    panFilters->SetParent(ltPopups);
    panFilters->SetSize(240, 420);
    panFilters->SetStroke(QColor(0xB4, 0xB4, 0xB4));
    panFilters->SetPadding(TBounds(6));
    TFxLabel* caption = makeLabel(this, panFilters, QStringLiteral("When auto get words, gets word of kind:"),
                                  font("DejaVu Sans", 12));
    caption->SetAlign(TAlignLayout::Top);
    caption->SetHeight(40);
    ListFilter = new TQRTListControl(this);
    ListFilter->SetParent(panFilters);
    ListFilter->SetAlign(TAlignLayout::Client);
    ListFilter->SetFont(font("DejaVu Sans", 13));
    ListFilter->Model().AutoLineHeight = false;
    ListFilter->Model().SetShowNumber(false);
    ListFilter->Model().AutoNumbering = false;
    // Rows get 28 where scroll bars show themselves only while scrolling; elsewhere the line
    // height is rounded up, so 17.2 gives 18 and the text is not cut.
    ListFilter->SetOnMeasureItem([this](TObject*, int, controls::TQRTListItem&, int& h) {
        // Separators are 8 high (the list's own rule for "---"); other rows 32 where the
        // platform shows scroll bars only while scrolling, else the list's normal height.
        h = os::ScrollBarsAutoShowing() ? 28 : int(std::ceil(ListFilter->Model().DibCanvas().LineHeight()));
    });
    // Row numbers are used directly as indexes into kVocWordKinds, so the list must be filled in
    // that same order. Rows with a negative mask are not choices and leave the current filter as
    // it was.
    ListFilter->SetOnChanged([this](TObject*) {
        const int i = ListFilter->ItemIndex();
        if (i < 0 || i >= int(std::size(kVocWordKinds)) || kVocWordKinds[i].Mask < 0)
            return;
        FCurrentFilter = kVocWordKinds[i].Mask;
        // Setup selects the first row while the layer is hidden, so the pop-ups are closed only
        // when they are open.
        if (ltPopups->Visible())
            HidePopups();
    });
}

// Fills the image objects that the constructor made and handed out. Without a pack it returns at
// once, and the painters use their drawn substitutes.
void TLMVocUserFrm::loadPictures(const base::TQRTResourceFile* pack)
{
    if (!pack)
        return;
    auto picture = [pack](int entry) {
        QImage image = pack->GetBitmap(entry);
        // A null picture is left alone so that the painters' isNull tests still work. The ratio
        // does not shrink the picture twice in drawHalfSize, which sets its target size from the
        // pixels.
        if (!image.isNull())
            image.setDevicePixelRatio(kPictureScale);
        return image;
    };
    FBackground = picture(91);
    FWordBoardDib = picture(98);
    FCalendarDib = picture(99);
    FTornPaper = picture(112);
    dexIcons->DEXBitmap()->LoadFromResource(pack, 92);
    dexBoard->DEXBitmap()->LoadFromResource(pack, 100);
    dexStickyboard->DEXBitmap()->LoadFromResource(pack, 101);
    dexPapers->DEXBitmap()->LoadFromResource(pack, 102);
    // The map's key doubles as the entry number in the pack, so a new glyph needs only its number
    // in the constructor's loop.
    for (auto& [entry, image] : FGlyphs)
        image->DEXBitmap()->LoadFromResource(pack, entry);
    Board->SetImages(dexBoard, dexStickyboard, dexPapers);
}

// ---- set-up ----

void TLMVocUserFrm::Setup()
{
    // The order is binding: pictures first, then the file, the date, the words of that date or
    // month, and last the stickers, since each step uses what the one before has set.
    BeginUpdate();
    // Without a data object the page is still set up, only without pictures; BeginUpdate and
    // EndUpdate stay paired in both cases.
    if (services::TLMDataObj* dm = services::LMDataObj()) {
        const auto pack = dm->OpenResourceFile();
        loadPictures(pack.get());
    }
    EndUpdate();

    // The paper is a child of layoutBackground while WordBoard sits deeper in the layouts, so the
    // board's corner is converted through form coordinates into the background's.
    FTornOrigin = layoutBackground->AbsoluteToLocal(WordBoard->LocalToAbsolute(QPointF(0, 0)));
    // The centre is given as a fraction of the paper's size, which makes the paper turn about the
    // point 288 units from its left and 6 from its top.
    panPaper->SetRotationCenter(QPointF(288.0 / kPaperWidth, 6.0 / kPaperHeight));
    panPaper->SetPosition(FTornOrigin);
    panPaper->SetVisible(false);

    // The name comes first because the steps after it deal with the working file, and the file
    // must be open before any words are shown from it.
    FFilename = GetVocabularyFilename();
    FillFileList();
    OpenWorkingFile();

    const TVocUserMemory& memory = VocUserMemory();
    // Reverses the destructor's sum: 36526 plus 2415019 is Julian day 2451545, 1 January 2000. A
    // remembered 0 means no day and gives today.
    FCurrentDate = memory.Day != 0 ? QDate::fromJulianDay(std::int64_t(memory.Day) + 2415019) : QDate::currentDate();
    if (!FCurrentDate.isValid())
        FCurrentDate = QDate::currentDate();
    TheDate->SetDate(FCurrentDate);
    UpdateDateLabels();

    // The last page may have shown a whole month. Its stickers can only come back if the same
    // words are listed again, so this is restored before the board.
    FMonth = memory.Month;
    if (FMonth)
        ShowMonthWords();
    else
        ShowDateWords();

    // The word line is empty at this point, so there is nothing to add or look up yet, and the
    // automatic word is offered instead.
    cmdAdd->SetEnabled(false);
    cmdSearch->SetVisible(false);
    cmdAuto->SetVisible(true);
    FCurrentFilter = 0;
    // Updates are held back while the rows are replaced. One row is added for every entry of
    // kVocWordKinds, separators too, to keep row numbers equal to array indexes.
    ListFilter->SetEnableUpdate(false);
    ListFilter->Clear();
    for (const TVocWordKind& kind : kVocWordKinds) {
        controls::TQRTListItem* item = ListFilter->AddItem(QString::fromLatin1(kind.Caption), false);
        item->Enabled = kind.Mask >= 0;
    }
    ListFilter->SetEnableUpdate(true);
    ListFilter->SetItemIndex(0);
    SetWorkingBlockExpanded(false);
    // Needs the words listed above, because a sticker returns only when its word is among them.
    Board->RestoreStickers(VocUserMemory().BoardText);
    // The text is used once; the destructor writes a new one when this page closes.
    VocUserMemory().BoardText.clear();

    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->ShowReferences(false);
    popupSettings->SetVisible(false);
}

// In a learning mode the player is paused and resumed; in input mode the board's idle timer is
// handled instead. FInputMode may be false only while Player exists, since Player is used here
// without a test.
void TLMVocUserFrm::ActiveChanged(bool OnOff)
{
    if (!FInputMode) {
        if (OnOff) {
            Player->Resume();
            Player->SetFocus();
        } else {
            Player->Pause();
        }
        return;
    }
    // Coming back does not simply start the timer: UpdateIdleTimer checks its conditions again, as
    // they may no longer hold.
    if (OnOff)
        Board->UpdateIdleTimer();
    else
        Board->StopIdleTimer();
}

void TLMVocUserFrm::Resize()
{
    TLMVocChildFrm::Resize();
    // SetSize in the constructor can bring a resize before buildPopups has run, hence the null
    // test. Open pop-ups are closed because they were placed for the old size.
    if (ltPopups)
        HidePopups();
}

// ---- the drawer's blocks and the pop-ups ----

void TLMVocUserFrm::SetWorkingBlockExpanded(bool expanded)
{
    panWorkingFile->SetHeight(expanded ? kWorkingExpanded : kWorkingCollapsed);
    cmdUp->SetVisible(expanded);
    cmdDown->SetVisible(!expanded);
}

void TLMVocUserFrm::ShowSettings()
{
    HidePopups();
    popupSettings->Show();
    // The lists were laid out while the drawer was hidden: they take their size now.
    ListFiles->UpdateModelRegion();
    ListReview->UpdateModelRegion();
}

void TLMVocUserFrm::ShowNewFileBlock(bool show)
{
    panNewFile->SetVisible(show);
    panWorkingFile->SetVisible(!show);
    if (!show) {
        // The list could not follow changes of its size while its block was hidden, so it is
        // measured again on return.
        ListFiles->UpdateModelRegion();
        return;
    }
    // Each opening starts from an empty name. Create is also disabled explicitly, so this does not
    // depend on whether setting the text raises OnChange.
    edFile->SetText(QString());
    lbFileProblem->SetText(QString());
    cmdNewOK->SetEnabled(false);
    edFile->SetFocus();
}

void TLMVocUserFrm::ShowDatePicker()
{
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->KillFocus();
    TheDate->SetDate(FCurrentDate);
    // The calendar's lower left corner is turned into page coordinates. They also fit the layer,
    // the real parent of TheDate, because the layer covers the page from its corner.
    TheDate->SetPosition(AbsoluteToLocal(Calendar->LocalToAbsolute(QPointF(0, Calendar->Height()))));
    TheDate->SetVisible(true);
    panFilters->SetVisible(false);
    ltPopups->SetVisible(true);
    // Brought to the front each time, so that the layer lies above the controls it has to cover.
    ltPopups->BringToFront();
}

void TLMVocUserFrm::ShowFilters()
{
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->KillFocus();
    panFilters->SetPosition(AbsoluteToLocal(cmdFilter->LocalToAbsolute(QPointF(0, cmdFilter->Height()))));
    TheDate->SetVisible(false);
    panFilters->SetVisible(true);
    ltPopups->SetVisible(true);
    ltPopups->BringToFront();
    // Called last, when the panel is visible, because the list may have been filled while it was
    // hidden.
    ListFilter->UpdateModelRegion();
}

// Only the layer is hidden; TheDate and panFilters keep their own visibility, which is why each
// Show method sets both of them.
void TLMVocUserFrm::HidePopups() { ltPopups->SetVisible(false); }

} // namespace lumora::lessons
