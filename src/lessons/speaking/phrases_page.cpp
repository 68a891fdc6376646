/*
 * Lists the phrase lessons and shows the chosen one as a drawing on a scrollable paper. Setup
 * loads the pictures, fills the list and selects a row; the list's change handler then passes the
 * row to LoadLesson, which reads the record and has drawLesson measure and paint the lines into
 * FDibCanvas. The paper's paint handler only copies that bitmap, so scrolling redraws no text.
 * Speaker buttons are real controls laid over the bitmap, and they are replaced with each lesson.
 * List rows and table records run in step: row i is record i + 1.
 */
#include "lessons/speaking/phrases_page.h"

#include "lessons/common/module_config.h"
#include "lessons/common/sliding_list.h"
#include "lessons/speaking/phrase_lines.h"

#include "services/data_module.h"
#include "services/sound_player.h"

#include "base/canvas/dib_canvas.h"
#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "database/vietnamese.h"
#include "platform/ui/layout.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

constexpr base::TAlphaColor kPageFill = 0xFFC0CFDBu;
constexpr base::TColor kRuleColour = 13290101;
constexpr base::TColor kNumberColour = 0x7100;
constexpr base::TColor kSpeakerHighlight = 16764279;
// The speaker picture is light: it stands on a blue disc on the paper.
constexpr base::TColor kSpeakerDisc = 0xB07A3C;
constexpr base::TColor kPlainPaper = 0xF4FAFC;
constexpr std::uint16_t kTextOpacity = 85;
constexpr float kTextSize = 16;
constexpr float kTitleTop = 20;
// Added to the measured title height, so it is also the gap between the title and the first entry.
constexpr float kTitlePadding = 16;
constexpr float kListButtonSize = 36;
constexpr int kBulletIndent = 44;
// The paper's corners when the picture brings no insets: 24 units at 2 pixels a unit.
constexpr int kPaperInsetPixels = 48;
const QString kTextFont = QStringLiteral("Merriweather");
const QString kSoundField = QStringLiteral("Sound");
const QString kSpeakingTag = QStringLiteral("Speaking");

base::TCanvasFont textFont()
{
    base::TCanvasFont font;
    font.Family = kTextFont;
    font.Size = kTextSize;
    return font;
}

// The canvas markup ends a line at a carriage return.
QString markupText(const QString& text)
{
    QString out = text;
    out.replace(u'\n', QLatin1String("\r\n"));
    return out;
}

// Reads from the record t stands on, so the caller must call Go first. The bytes are decoded
// before the escapes, because an escape may stand for a character the 8-bit code page cannot hold.
QString fieldText(database::TODFFile& t, const QString& field)
{
    return database::UnescapeCodes(base::DecodeAnsi(t.fs(field)));
}

// The paper: the nine-patch with the lesson drawn on it while nothing loads.
class TPhrasePaper : public ui::TControl {
public:
    explicit TPhrasePaper(ui::TComponent* owner) : ui::TControl(owner) {}
    ~TPhrasePaper() override { BeforeDestruction(); }

    std::function<void(QPainter&)> PaintContent;

    void Paint(QPainter& canvas) override
    {
        ui::TControl::Paint(canvas);
        if (PaintContent)
            PaintContent(canvas);
    }
};

} // namespace

// Builds the controls but reads no lesson; that waits for Setup. The sliding list is made after
// the panel, the scroll area and the button it is given, and FrameResize runs last because it uses
// both the panel and the sliding list.
TLMSpeakPhraseFrm::TLMSpeakPhraseFrm(ui::TComponent* AOwner)
    : TLMVocChildFrm(AOwner), FDibCanvas(std::make_unique<base::TDibCanvas>()),
      odfContent(std::make_unique<database::TODFObj>())
{
    panTitle->SetVisible(false);
    SetClipChildren(true);
    OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        canvas.fillRect(LocalRect(), QColor::fromRgba(kPageFill));
    };
    // LoadLesson calls this so that the loading label can be painted before the reading starts. It
    // is a member so that it can be replaced.
    PumpEvents = [] { QCoreApplication::processEvents(); };

    services::TLMDataObj* dm = services::LMDataObj();
    odfContent->SetOpenMode(database::TODFOpenMode::omRead);
    odfContent->SetAlias(dm ? dm->AppAlias : nullptr);
    odfContent->SetFilename(QString::fromLatin1(kPhraseContentTable));

    // The scroll area and its paper.
    sbContent = new ui::TLayout(this);
    sbContent->SetParent(this);
    sbContent->SetClipChildren(true);
    sbContent->SetHitTest(true);
    sbContent->OnResize = [this](ui::TObject*) { sbContentResize(); };
    // A press on the paper is a press in the scroll area: it slides a floating list away and
    // drags the paper along Y.
    sbContent->OnMouseDown = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float, float y) {
        FList->SlideAway();
        FDragY = y;
        FDragging = true;
    };
    sbContent->OnMouseMove = [this](ui::TObject*, ui::TShiftState, float, float y) {
        if (!FDragging)
            return;
        // The distance is taken from the last move, not from the press. Moving the pointer from y
        // 200 to 190 gives +10, which raises FScrollY by 10 and lifts the paper with the pointer.
        ScrollBy(FDragY - y);
        FDragY = y;
    };
    sbContent->OnMouseUp = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float, float) { FDragging = false; };
    sbContent->OnMouseWheel = [this](ui::TObject*, ui::TShiftState, int delta, bool& handled) {
        // A positive delta scrolls towards the top: 120 lowers FScrollY by 60 units, and
        // centrePaper stops it at 0.
        ScrollBy(-float(delta) / 2);
        handled = true;
    };
    auto* paper = new TPhrasePaper(this);
    paper->SetParent(sbContent);
    // Lets presses fall through to sbContent, where the drag handlers are.
    paper->SetHitTest(false);
    paper->SetSize(kPaperWidth, kMinPaperHeight);
    // The handler reads panPaper, which is assigned only after this block, so it must not run
    // before then.
    paper->PaintContent = [this](QPainter& canvas) {
        const QRectF r = panPaper->LocalRect();
        if (FPaperDib && !FPaperDib->IsEmpty())
            FPaperDib->Draw9Patches(canvas, r, kCanvasScale, panPaper->AbsoluteOpacity());
        else
            canvas.fillRect(r, QColor::fromRgba(base::ColorToAlpha(kPlainPaper)));
        const QImage* drawing = FDibCanvas->Bitmap();
        // While a lesson loads, the bitmap still holds the previous one, so it is held back. Empty
        // FEntryHeights means the lesson has no lines and there is nothing to copy.
        if (FLoading || !drawing || drawing->isNull() || FEntryHeights.empty())
            return;
        canvas.drawImage(QRectF(FContentOnPaperPos, QSizeF(FDibCanvas->Width(), FDibCanvas->Height())), *drawing);
    };
    panPaper = paper;

    lbLessonTitle = new controls::TFxLabel(this);
    lbLessonTitle->SetParent(panPaper);
    base::TCanvasFont titleFont;
    titleFont.Family = QStringLiteral("MyriadProCond");
    titleFont.Size = 22;
    titleFont.Style = base::fsBold;
    lbLessonTitle->SetFont(titleFont);
    lbLessonTitle->SetFontColor(0x6B4A2A);
    lbLessonTitle->SetWordWrap(true);
    lbLessonTitle->SetHitTest(false);
    // The width leaves room for the list button and a gap of 8 units, so a long title wraps
    // instead of running under the button.
    lbLessonTitle->SetBounds(kPaperMargin, kTitleTop, kPaperWidth - 2 * kPaperMargin - kListButtonSize - 8, 30);

    cmdList = new base::TDexButton(this);
    cmdList->SetParent(panPaper);
    cmdList->SetBounds(kPaperWidth - kPaperMargin - kListButtonSize, kTitleTop, kListButtonSize, kListButtonSize);
    cmdList->SetOutline(false);
    cmdList->SetFill(false);
    cmdList->SetHint(QStringLiteral("Danh sách bài"));
    cmdList->OnClick = [this](ui::TObject*) { cmdShowListClick(); };

    lbLoading = new controls::TFxLabel(this);
    lbLoading->SetParent(sbContent);
    lbLoading->SetSize(200, 30);
    lbLoading->SetTextAlign(controls::TTextAlign::Center);
    lbLoading->SetFontColor(0x6B4A2A);
    lbLoading->SetText(QStringLiteral("Loading . . ."));
    lbLoading->SetHitTest(false);
    lbLoading->SetVisible(false);

    // The list.
    auto* list = new base::TAdvPanel(this);
    list->SetParent(this);
    list->SetWidth(kListWidth);
    base::TPanelFill listFill;
    listFill.Color = 0xFFFFFFFFu;
    list->SetFill(listFill);
    base::TPanelStroke none;
    none.Kind = base::TPanelBrushKind::None;
    list->SetStroke(none);
    panList = list;
    lstLessons = new controls::TQRTListControl(this);
    lstLessons->SetParent(panList);
    lstLessons->SetAlign(TAlignLayout::Client);
    lstLessons->SetMargins(ui::TBounds(0, 8, 0, 8));
    controls::TQRTListModel& model = lstLessons->Model();
    // Automatic numbers are off because fillList gives each item its own number, the record's
    // level.
    model.AutoNumbering = false;
    model.SetShowNumber(true);
    model.SetIndent(kBulletIndent);
    model.SetMinimumHeight(40);
    base::TCanvasFont listFont;
    listFont.Size = 14;
    model.SetFont(listFont);
    lstLessons->SetOnChanged([this](ui::TObject*) { lstLessonsChange(); });

    FList = new TSlidingList(this, panList);
    FList->SetMainPanel(sbContent);
    FList->SetShowButton(cmdList);

    dexSpeaker = new base::TDEXImage(this);
    dexBullets = new base::TDEXImage(this);
    Player = new services::TBassSoundPlayer(this);
    Player->OnStop = [this](ui::TObject*) { PlayerStop(); };

    OnResize = [this](ui::TObject*) { FrameResize(); };
    // The handler was set only now, so the first arrangement has to be asked for.
    FrameResize();
}

TLMSpeakPhraseFrm::~TLMSpeakPhraseFrm()
{
    // A stop arriving during teardown must not reach PlayerStop, which walks FButtons.
    Player->OnStop = nullptr;
    // This button was handed in from outside and may outlive the page, while its handler holds a
    // pointer to the page. The reference yields null when the button has gone first.
    if (base::TDexButton* button = FShowListButton.Get())
        button->OnClick = nullptr;
}

// Opens the stored lesson, or a neighbour when the stored row is a heading. With rows heading,
// lesson, lesson and a stored 0, PhraseLessonRow passes over row 0 and gives 1. An empty list
// gives -1 and nothing is opened.
void TLMSpeakPhraseFrm::Setup()
{
    loadImages();
    fillList();
    std::vector<bool> lessons;
    for (int i = 0; i < lstLessons->Count(); ++i)
        lessons.push_back(lstLessons->GetListItem(i)->Enabled);
    const int row = PhraseLessonRow(lessons, ReadModuleInt(QString::fromLatin1(kKeySpeakPhraseIndex), 1));
    if (row >= 0)
        lstLessons->SetItemIndex(row);
}

void TLMSpeakPhraseFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    // Without the resource file the page still works: FPaperDib stays as it is, and the paper is
    // painted in a plain colour when there is no picture.
    if (!pack)
        return;
    dexSpeaker->DEXBitmap()->LoadFromResource(pack.get(), kEntryPhraseSpeaker);
    dexSpeaker->SetScale(kCanvasScale);
    dexBullets->DEXBitmap()->LoadFromResource(pack.get(), kEntryPhraseBullets);
    dexBullets->SetScale(kCanvasScale);
    lstLessons->Model().SetIcons(dexBullets);
    cmdList->Glyph()->LoadFromResource(pack.get(), kEntrySpeakShowList);
    cmdList->SetGlyphCount(4);
    cmdList->SetGlyphScale(kCanvasScale);
    FPaperDib = pack->GetDibObject(kEntryPhrasePaper);
    if (FPaperDib)
        FPaperDib->DefaultCapInsets(kPaperInsetPixels);
}

void TLMSpeakPhraseFrm::fillList()
{
    lstLessons->Clear();
    odfContent->SetActive(true);
    // A table that does not open leaves the list empty, so Setup finds no row to select.
    if (!odfContent->Active())
        return;
    database::TODFFile& t = *odfContent->ODF();
    controls::TQRTListModel& model = lstLessons->Model();
    model.SetEnableUpdated(false);
    // Every record must add exactly one item, headings included. Leaving one out would shift the
    // rows after it, and LoadLesson would read the wrong records.
    for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
        t.Go(r);
        const QString title = fieldText(t, QStringLiteral("Title"));
        const int level = t.fb(QStringLiteral("Level"));
        // Level 0 marks a heading. Disabling its item is what makes PhraseLessonRow pass over it
        // and LoadLesson refuse it.
        if (level == 0) {
            controls::TQRTListItem* item = lstLessons->AddItem(QStringLiteral("  ") + title.toUpper(), false);
            item->Enabled = false;
            item->Indent = 0;
            item->Number = 0;
            item->Color = model.LineColor();
        } else {
            controls::TQRTListItem* item = lstLessons->AddItem(title, false);
            item->Number = level;
        }
    }
    model.SetEnableUpdated(true);
    odfContent->SetActive(false);
}

void TLMSpeakPhraseFrm::SetShowListButton(base::TDexButton* button)
{
    FShowListButton = button;
    if (!button)
        return;
    button->OnClick = [this](ui::TObject*) { cmdShowListClick(); };
    // A pinned list is already in view, so the button is shown only when the list is not pinned.
    button->SetVisible(!FList->Pinned());
}

bool TLMSpeakPhraseFrm::ShowListVisible() const
{
    return FList->Pinned();
}

void TLMSpeakPhraseFrm::FrameResize()
{
    panList->SetHeight(Height());
    // The list may dock only when it, the paper and the gap fit side by side with width to spare;
    // at exactly the sum it still floats.
    FList->Arrange(Width() > kListWidth + kPaperWidth + kDockGap);
}

void TLMSpeakPhraseFrm::sbContentResize()
{
    centrePaper();
}

// The one place that positions the paper; resizing, scrolling and a new lesson all end here.
// FScrollY is clamped first, since the heights may have changed. In an area 600 high, a paper of
// 1000 scrolls from 0 to 400 and sits at y 0 to -400, while a paper of 400 cannot scroll and is
// centred at y 100.
void TLMSpeakPhraseFrm::centrePaper()
{
    const float W = sbContent->Width();
    const float H = sbContent->Height();
    const float h = panPaper->Height();
    FScrollY = std::clamp(FScrollY, 0.0f, std::max(0.0f, h - H));
    panPaper->SetPosition(std::max(0.0f, (W - kPaperWidth) / 2), std::max(0.0f, (H - h) / 2) - FScrollY);
    // Half of the smaller height keeps the label in view on a long paper: with a paper of 3000 in
    // an area of 600 it stands at 300, not 1500.
    lbLoading->SetPosition((W - lbLoading->Width()) / 2, std::min(H, h) / 2);
    Repaint();
}

void TLMSpeakPhraseFrm::ScrollBy(float dy)
{
    FScrollY += dy;
    centrePaper();
}

void TLMSpeakPhraseFrm::cmdShowListClick()
{
    FList->Toggle();
}

void TLMSpeakPhraseFrm::lstLessonsChange()
{
    const int row = lstLessons->ItemIndex();
    // Passes over an empty selection and the lesson already shown, so choosing the same row again
    // does not reload it or reset the scroll position.
    if (row >= 0 && row != FCurrentRow)
        LoadLesson(row);
}

void TLMSpeakPhraseFrm::freeButtons()
{
    for (base::TDexButton* button : FButtons)
        delete button;
    // The pointers must go along with the buttons, because PlayerStop may walk this list at any
    // later stop, even during the event pump in LoadLesson.
    FButtons.clear();
}

// Clears the old lesson, lets pending events run, then reads, draws and remembers the new one.
// Headings and rows outside the list are refused before anything changes.
void TLMSpeakPhraseFrm::LoadLesson(int row)
{
    const controls::TQRTListItem* item = lstLessons->GetListItem(row);
    if (!item || !item->Enabled)
        return;
    FList->SlideAway();
    FLoading = true;
    lbLoading->SetVisible(true);
    lbLoading->BringToFront();
    freeButtons();
    lbLessonTitle->SetVisible(false);
    Repaint();
    // Pending events may free the page, or choose another lesson, before this one is read.
    const ui::TWeakRef<TLMSpeakPhraseFrm> self(this);
    // Tells nested loads apart. If load 5 pumps events and a click starts load 6, that one
    // finishes inside the pump; load 5 then finds FLoads at 6 and leaves, so it cannot draw over
    // the newer choice.
    const std::uint64_t load = ++FLoads;
    // A copy runs: the pump may free the page and with it this member.
    if (const std::function<void()> pump = PumpEvents)
        pump();
    if (!self || FLoads != load)
        return;

    QString content;
    odfContent->SetActive(true);
    if (odfContent->Active()) {
        database::TODFFile& t = *odfContent->ODF();
        if (std::uint32_t(row) < t.Reccount()) {
            t.Go(std::uint32_t(row) + 1);
            lbLessonTitle->SetText(fieldText(t, QStringLiteral("Title")).toUpper());
            // A missing memo counts as empty text, which splits into no lines and gives a paper
            // with a title only.
            content = PhraseContentText(t.ReadFromMemo(QStringLiteral("Content")).value_or(QByteArray()));
        }
        odfContent->SetActive(false);
    }
    // Measured after the new title is set, as it may wrap. A text height of 52.3 gives 53 + 16 =
    // 69, and the content then starts at y 20 + 69 = 89. This must come before drawLesson, which
    // places the speaker buttons and sizes the paper from FContentOnPaperPos.
    const float titleHeight = float(std::ceil(lbLessonTitle->GetTextSize().height())) + kTitlePadding;
    lbLessonTitle->SetHeight(titleHeight);
    FContentOnPaperPos = QPointF(kPaperMargin, kTitleTop + titleHeight);
    FCurrentRow = row;
    drawLesson(content);
    WriteModuleInt(QString::fromLatin1(kKeySpeakPhraseIndex), row);
    // Cleared before the last Repaint; while it is set, the paper leaves the drawing out.
    FLoading = false;
    lbLoading->SetVisible(false);
    lbLessonTitle->SetVisible(true);
    Repaint();
}

// Gives the height an entry takes, spacing included. FDibCanvas must already have the lesson's
// font and scale, otherwise the wrapping measured here would differ from the wrapping drawn.
float TLMSpeakPhraseFrm::measureLine(const TPhraseLine& line)
{
    // Only a wholly blank line gets the fixed height. A line holding just "|" or a number label is
    // measured like text.
    if (!line.HasNumber && !line.HasSound && !line.FullWidth && line.Text.isEmpty())
        return kEmptyLineHeight;
    const float left = line.FullWidth ? kFullTextLeft : kTextLeft;
    QRectF rect(left, 0, kTextRight - left, 0);
    const float textHeight =
        FDibCanvas->DrawFormatText(rect, markupText(line.Text), {base::dtoWordBreak, base::dtoCalculate});
    const float minimum = line.HasSound ? kSpeakerEntryHeight : 0;
    // Beside a speaker the first text line is centred on the button's height. drawLine subtracts 4
    // more before halving, so the text is drawn 2 units higher than measured and keeps that much
    // room below.
    const float offset = line.HasSound ? (kSpeakerEntryHeight - FDibCanvas->LineHeight()) / 2 : 0;
    return std::max(minimum, offset + textHeight) + kEntrySpacing;
}

// Paints one entry into the open scene with its upper edge at top, in units of the drawing. The
// speaker button is no part of the bitmap: it is a child of the paper, so FContentOnPaperPos is
// added to its position.
void TLMSpeakPhraseFrm::drawLine(const TPhraseLine& line, float top, float)
{
    const float offset = line.HasSound ? (kSpeakerEntryHeight - FDibCanvas->LineHeight() - 4) / 2 : 0;
    if (line.HasNumber) {
        FDibCanvas->Line(0, top, kCanvasWidth, top, kRuleColour, 0.5f, 1);
        base::TCanvasFont number;
        number.Family = QStringLiteral("Arial");
        number.Size = kTextSize;
        number.Style = base::fsBold;
        FDibCanvas->SetFont(number);
        FDibCanvas->SetTextColor(kNumberColour);
        FDibCanvas->DrawText(QRectF(0, top + offset, kNumberRight, FDibCanvas->LineHeight()), QString::number(line.Number),
                             {base::dtoRight});
        // Puts the lesson's font and colour back, since the entry's own text is drawn further down
        // with whatever is set.
        FDibCanvas->SetFont(textFont());
        FDibCanvas->SetTextColor(0);
    }
    if (line.HasSound) {
        auto* button = new base::TDexButton(this);
        button->SetParent(panPaper);
        button->SetCircleShape(true);
        button->SetGlyphLayout(base::TPicButtonLayout::blTop);
        button->SetImage(dexSpeaker);
        button->SetGlyphMargin(0);
        button->SetBounds(float(FContentOnPaperPos.x()) + kSpeakerLeft, float(FContentOnPaperPos.y()) + top + 2,
                          kSpeakerSize, kSpeakerSize);
        button->SetOutline(false);
        button->SetFill(true);
        button->Colors().SetBackColor(kSpeakerDisc);
        button->Colors().SetHighlightColor(kSpeakerHighlight);
        button->SetDisabledOpacity(0.6f);
        button->SetHint(QStringLiteral("Nghe câu này"));
        // Holds the number as written in the lesson; SoundRecord checks it at the click, so a
        // number without a record still gets a button.
        button->Tag = line.Sound;
        button->OnClick = [this, button](ui::TObject*) { SpeakerClick(button); };
        // A sentence of the previous lesson may still be playing, as changing lessons does not
        // stop it. The new buttons then start disabled, and PlayerStop enables them.
        button->SetEnabled(!Player->Playing());
        FButtons.push_back(button);
    }
    const float left = line.FullWidth ? kFullTextLeft : kTextLeft;
    QRectF rect(left, top + offset, kTextRight - left, kSpeakerEntryHeight);
    FDibCanvas->DrawFormatText(rect, markupText(line.Text), {base::dtoWordBreak});
}

// Works in two passes, because the bitmap needs its full height before anything can be painted:
// first every line is measured, then each is drawn at the sum of the heights before it. Heights of
// 30, 50 and 20 put the entries at 0, 30 and 80.
void TLMSpeakPhraseFrm::drawLesson(const QString& text)
{
    std::vector<TPhraseLine> lines;
    for (const QString& raw : SplitPhraseContent(text))
        lines.push_back(ParsePhraseLine(raw));
    FDibCanvas->SetScaleFactor(kCanvasScale);
    FDibCanvas->SetFont(textFont());
    FDibCanvas->SetTextColor(0);
    FDibCanvas->SetOpacity(kTextOpacity);
    FEntryHeights.clear();
    float sum = 0;
    for (const TPhraseLine& line : lines) {
        FEntryHeights.push_back(measureLine(line));
        sum += FEntryHeights.back();
    }
    const float drawingHeight = sum + 8;
    // The canvas size is in pixels while the layout is in units. Rounding up keeps the last
    // partial row: 300.3 units at 2 pixels each become 601 pixels.
    FDibCanvas->SetCanvasSize(int(kCanvasWidth * kCanvasScale), int(std::ceil(drawingHeight * kCanvasScale)));
    // The speaker buttons are made inside the scene too, so if it cannot begin there is neither
    // text nor button.
    if (FDibCanvas->BeginScene()) {
        FDibCanvas->Clear();
        FDibCanvas->SetFont(textFont());
        FDibCanvas->SetTextColor(0);
        float y = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            drawLine(lines[i], y, FEntryHeights[i]);
            y += FEntryHeights[i];
        }
        FDibCanvas->EndScene();
    }
    if (lines.empty())
        FEntryHeights.clear();
    const float paperHeight = drawingHeight + kPaperMargin + float(FContentOnPaperPos.y());
    // Content top, drawing and a bottom margin make up the height, but a short lesson keeps the
    // minimum paper.
    panPaper->SetHeight(std::max(kMinPaperHeight, paperHeight));
    // A new lesson starts at its top, whatever the scroll position of the last one.
    FScrollY = 0;
    centrePaper();
}

// Returns the number itself when the phrase table has such a record, otherwise 0, which is no
// record since they count from 1. In a table of 120 records, 120 gives 120, while 121 and 0 both
// give 0.
std::uint32_t TLMSpeakPhraseFrm::SoundRecord(int number)
{
    services::TLMDataObj* dm = services::LMDataObj();
    database::TODFObj* table = dm ? dm->odfPhrases : nullptr;
    if (!table || number <= 0)
        return 0;
    const bool wasOpen = table->Active();
    table->SetActive(true);
    const std::uint32_t count = table->Active() ? table->ODF()->Reccount() : 0;
    // The table belongs to the data module and may be in use elsewhere, so it is closed only if it
    // was opened here.
    if (!wasOpen)
        table->SetActive(false);
    return std::uint32_t(number) <= count ? std::uint32_t(number) : 0;
}

// Plays the sentence of a button. A record other than 0 also shows that the phrase table exists
// and could be opened a moment ago; SoundRecord may have closed it again, so it is opened once
// more for the sound.
void TLMSpeakPhraseFrm::SpeakerClick(base::TDexButton* button)
{
    const std::uint32_t record = SoundRecord(int(button->Tag));
    services::TLMDataObj* dm = services::LMDataObj();
    if (record == 0 || !dm)
        return;
    database::TODFObj* table = dm->odfPhrases;
    const bool wasOpen = table->Active();
    table->SetActive(true);
    table->ODF()->Go(record);
    // Loads from the record just gone to, so this has to happen before the table is closed.
    const bool loaded = Player->LoadFromODFMemo(table, kSoundField);
    if (!wasOpen)
        table->SetActive(false);
    // A record without a recording never plays and never stops: the buttons stay usable.
    if (!loaded)
        return;
    Player->TextID = kSpeakingTag;
    Player->Play();
    // The buttons are disabled only when the sound really plays, because it is the player's stop
    // that enables them again.
    if (Player->Playing())
        setSpeakersEnabled(false);
}

void TLMSpeakPhraseFrm::PlayerStop()
{
    setSpeakersEnabled(true);
}

void TLMSpeakPhraseFrm::setSpeakersEnabled(bool on)
{
    // Reaches only the buttons of the lesson on show; those of earlier lessons have left the list.
    for (base::TDexButton* button : FButtons)
        button->SetEnabled(on);
}

} // namespace lumora::lessons
