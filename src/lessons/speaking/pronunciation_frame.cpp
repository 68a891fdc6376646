/*
 * Shows one pronunciation unit at a time, beside a scrolling list of unit tiles that opens units
 * or downloads the ones not ready. Opening runs in stages: OpenUnit arms a timer, WaitingTimer
 * hands the file to a worker, and unitRead fills the page back on the main thread. FJob names the
 * read whose result still counts, and FLife lets late callbacks find out whether the frame still
 * exists. Player1 serves the hot texts of the unit page; Player2 serves those of the exercise and
 * also the sentence-by-sentence run, which FAutoPlaying, FCurSentIndex and the pause timer carry
 * from one sentence to the next.
 */
#include "lessons/speaking/pronunciation_frame.h"

#include "lessons/common/module_config.h"
#include "lessons/common/page_controls.h"
#include "lessons/speaking/page_parts.h"
#include "lessons/speaking/pronunciation_item.h"
#include "lessons/speaking/pronunciation_piece.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/download_manager.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "database/odf_file.h"
#include "database/pictures/memo_pictures.h"
#include "database/table_component.h"
#include "exercises/exercise_holder.h"
#include "exercises/sentence_list.h"
#include "exercises/tracker.h"
#include "platform/core/timer.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointF>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

constexpr float kTileSpacing = 8;
// Distance between the left edges of neighbouring tiles, so the gap of 8 is already counted in it;
// kRowStep does the same for rows.
constexpr float kTileStep = TPronuncItem::kWidth + kTileSpacing;
constexpr float kRowStep = TPronuncItem::kHeight + kTileSpacing;
constexpr float kSplitWidth = 2;
constexpr float kTitleBarHeight = 40;
constexpr float kToolsHeight = 52;
constexpr float kBarHeight = 44;
// Pictures of the pack are shown at half their pixel size: 800 pixels take 400 layout units.
constexpr float kPictureScale = 2;
constexpr float kFreeMBytes = 2;
constexpr base::TAlphaColor kTitleRed = 0xFFC62828u;
constexpr base::TAlphaColor kListColour = 0xFF1F2A36u;
constexpr base::TAlphaColor kBarColour = 0xFF2B3A4Au;
const QString kListFile = QStringLiteral("Pronuncs.oda");
const QString kThumbnailField = QStringLiteral("Thumbnail");

controls::TFxLabel* makeLabel(ui::TComponent* owner, ui::TControl* parent, const QString& text, float size,
                              base::TColor colour)
{
    controls::TFxLabel* label = MakeLabel(owner, parent, PageFont(size), colour, false, text);
    label->SetVertTextAlign(controls::TTextAlign::Center);
    return label;
}

// Gives a button a height of 36 and the asked width; SetAlign, where a caller uses it afterwards,
// may stretch the button to its bar.
base::TDexButton* makeButton(ui::TComponent* owner, ui::TControl* parent, const QString& text, float width,
                             std::function<void()> click)
{
    base::TDexButton* button = MakeButton(owner, parent, text, PageFont(12, true), 4, std::move(click));
    button->SetSize(width, 36);
    return button;
}

// A unit file is one when it opens as a table with the unit's record.
bool isUnitTable(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    database::TODFFile table(path, database::kOdfReadOnly);
    return table.odfState == 0 && table.Reccount() >= 1;
}

} // namespace

// Places tiles row by row and centres the block of columns. The result has one point for each
// tile, in order, and is empty for a count of 0 or less; the y values ignore scrolling, which
// arrangeTiles subtracts.
std::vector<QPointF> PronTilePositions(int count, float width)
{
    std::vector<QPointF> places;
    if (count <= 0)
        return places;
    // At least one column, even when the width is smaller than a tile. For a width of three steps
    // plus 8 this gives 3 columns, and the left edge below becomes (3 steps + 8 - 3 steps) / 2 =
    // 4.
    const int columns = std::max(1, int((std::lround(width) - kTileSpacing) / kTileStep));
    const float left = std::max(0.0f, (width - float(columns) * kTileStep) / 2);
    float x = left;
    float y = kTileSpacing;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            x += kTileStep;
            // The wrap tests the right edge of the tile, not the column count. With the width of
            // three steps plus 8, the fourth tile would end past the edge, so it starts the next
            // row at the left margin.
            if (x + TPronuncItem::kWidth >= width) {
                x = left;
                y += kRowStep;
            }
        }
        places.emplace_back(x, y);
    }
    return places;
}

// Worker half of the loading: reads the file to its end and throws the bytes away, so its one
// result is Readable. Parsing is left to ReadPronUnit, which unitRead calls on the main thread.
void ReadPronUnitFile(TPronUnitJob& job)
{
    QFile f(job.File);
    job.Readable = f.open(QIODevice::ReadOnly);
    // Chunks of 1,048,576 bytes keep the memory use flat whatever the file size. A read that
    // yields nothing before the end clears Readable and ends the loop; an empty file skips the
    // loop and stays readable, to be turned down later by ReadPronUnit.
    constexpr qint64 kChunk = 1 << 20;
    while (job.Readable && !f.atEnd())
        job.Readable = f.read(kChunk).size() > 0;
}

// Takes the four memos of a unit out of record 1. Opened is cleared first and set last, so an
// early return for a missing file, a table that does not open or one without records reports
// failure.
void ReadPronUnit(TPronUnitJob& job)
{
    job.Opened = false;
    if (!QFileInfo(job.File).isFile())
        return;
    database::TODFFile table(job.File, database::kOdfReadOnly);
    if (table.odfState != 0 || table.Reccount() < 1)
        return;
    table.Go(1);
    // A field the table lacks, or a memo that cannot be read, gives empty bytes instead of failing
    // the unit; unitRead then leaves that part of the page empty.
    const auto memo = [&table](const char* field) {
        const QString name = QString::fromLatin1(field);
        return table.FieldExists(name) ? table.ReadFromMemo(name).value_or(QByteArray()) : QByteArray();
    };
    job.MainSound = memo("MainSound");
    job.Sound = memo("Sound");
    job.UnitData = memo("Unit");
    job.Exercise = memo("Exercise");
    job.Opened = true;
}

// ---------------------------------------------------------------- construction

TLMPronunciationFrm::TLMPronunciationFrm(ui::TComponent* owner)
    : TLMChildFrm(owner), FLife(std::make_shared<TLMPronunciationFrm*>(this)), FCheckContext(std::make_unique<QObject>())
{
    Title = QStringLiteral("Pronunciations");
    StartWorker = [](std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); };
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };

    // ---- the unit view ----
    panMain = new ui::TLayout(this);
    panMain->SetParent(this);
    panMain->SetAlign(TAlignLayout::Client);
    panMain->SetClipChildren(true);
    panMain->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        const QRectF area = panMain->LocalRect();
        // FBackground stays null when loadImages finds no pack, and the plain fill stands in for
        // the picture.
        if (FBackground.isNull())
            canvas.fillRect(area, QColor(0x3A, 0x4B, 0x5C));
        else
            canvas.drawImage(area, FBackground);
    };
    // The column, its two edge bars and the instructions are placed by explicit bounds, not by
    // alignment, so a resize has to recompute them.
    panMain->OnResize = [this](ui::TObject*) { layoutContent(); };

    panContent = new ui::TLayout(this);
    panContent->SetParent(panMain);
    panContent->OnPaint = [](ui::TObject* sender, QPainter& canvas, const QRectF&) {
        canvas.fillRect(static_cast<ui::TControl*>(sender)->LocalRect(), Qt::white);
    };

    panTitle = MakePanel(this, panContent, TAlignLayout::Top, kTitleRed);
    panTitle->SetHeight(kTitleBarHeight);
    cmdShowList = makeButton(this, panTitle, QStringLiteral("Units"), 90, [this] { ShowList(); });
    cmdShowList->SetAlign(TAlignLayout::Left);
    cmdShowList->SetMargins(ui::TBounds(4, 2, 4, 2));
    lbCurrentUnit = makeLabel(this, panTitle, QString(), 15, 0xFFFFFF);
    lbCurrentUnit->SetAlign(TAlignLayout::Client);
    lbCurrentUnit->SetMargins(ui::TBounds(8, 0, 8, 0));

    UnitContent = new exercises::TTrackerControl(this);
    UnitContent->SetParent(panContent);
    // Top alignment fixes the width; the height is set in layoutContent in proportion to it. The
    // tools keep the bottom and the exercise gets what is left between them.
    UnitContent->SetAlign(TAlignLayout::Top);
    UnitContent->AutoScale = true;
    UnitContent->EnableStretch = true;
    UnitContent->OnHottrack = [this](ui::TObject*, const QRect&, const QString& id) { UnitHotText(id); };

    panTools = new ui::TLayout(this);
    panTools->SetParent(panContent);
    panTools->SetAlign(TAlignLayout::Bottom);
    panTools->SetHeight(kToolsHeight);
    cmdPlay = makeButton(this, panTools, QStringLiteral(" PLAY"), 110, [this] { cmdPlayClick(); });
    cmdPlay->SetPosition(8, 8);
    cmdStop = makeButton(this, panTools, QStringLiteral(" STOP"), 110, [this] { cmdStopClick(); });
    cmdStop->SetPosition(126, 8);
    cmdStop->SetEnabled(false);
    ltDone = new ui::TLayout(this);
    ltDone->SetParent(panTools);
    ltDone->SetAlign(TAlignLayout::Right);
    ltDone->SetWidth(130);
    cmdDone = makeButton(this, ltDone, QStringLiteral(" DONE"), 110, [this] { cmdDoneClick(); });
    cmdDone->SetPosition(12, 8);
    // Hidden until unitRead finds an exercise that needs buttons, and hidden again once the
    // exercise has been marked.
    ltDone->SetVisible(false);

    Exercise = new exercises::TExerciseHolder(this);
    Exercise->SetParent(panContent);
    Exercise->SetAlign(TAlignLayout::Client);
    Exercise->OnHottrack = [this](ui::TObject*, const QRect&, const QString& id) { ExerciseHotText(id); };
    Exercise->SetVisible(false);
    dexQuestions = new base::TDEXImage(this);
    Exercise->BitmapQA = dexQuestions;

    panSplit1 = MakePanel(this, panMain, TAlignLayout::None, 0xFF8A1C1Cu);
    panSplit2 = MakePanel(this, panMain, TAlignLayout::None, 0xFF8A1C1Cu);

    panInstructions = MakePanel(this, panMain, TAlignLayout::None, 0xFFFFFFFFu);
    panInstructions->SetClipChildren(true);
    panInstructsTitle = MakePanel(this, panInstructions, TAlignLayout::Top, kTitleRed);
    panInstructsTitle->SetHeight(kTitleBandHeight);
    auto* instructsCaption = makeLabel(this, panInstructsTitle, QStringLiteral("~BInstructions"), 28, 0xFFFFFF);
    instructsCaption->SetAlign(TAlignLayout::Client);
    instructsCaption->SetTextAlign(controls::TTextAlign::Center);
    panInstructsBar = MakePanel(this, panInstructions, TAlignLayout::Top, kBarColour);
    panInstructsBar->SetHeight(kBarHeight);
    cmdShowList2 = makeButton(this, panInstructsBar, QStringLiteral("Units"), 90, [this] { ShowList(); });
    cmdShowList2->SetAlign(TAlignLayout::Right);
    cmdShowList2->SetMargins(ui::TBounds(4, 4, 8, 4));
    auto* chooseCaption = makeLabel(this, panInstructsBar, QStringLiteral("Choose a unit..."), 14, 0xFFFFFF);
    chooseCaption->SetAlign(TAlignLayout::Client);
    chooseCaption->SetMargins(ui::TBounds(12, 0, 0, 0));
    ContentBox = new ui::TLayout(this);
    ContentBox->SetParent(panInstructions);
    ContentBox->SetAlign(TAlignLayout::Client);
    ContentBox->SetClipChildren(true);
    picContent = new ui::TImage(this);
    picContent->SetParent(ContentBox);
    // With hit testing off for the picture, the mouse wheel over it reaches ContentBox, whose
    // handler does the scrolling.
    picContent->SetHitTest(false);
    ContentBox->SetHitTest(true);
    ContentBox->OnResize = [this](ui::TObject*) { placeInstructions(); };
    ContentBox->OnMouseWheel = [this](ui::TObject*, ui::TShiftState, int delta, bool& handled) {
        // A wheel delta of 120 moves the picture by 60 units. The sum may leave the valid range
        // here; placeInstructions clamps it before use.
        FInstructsScroll -= float(delta) / 2;
        placeInstructions();
        handled = true;
    };
    panInstructions->SetVisible(false);
    panInstructions->OnResize = [this](ui::TObject*) { layoutInstructions(); };

    // ---- the list ----
    panList = MakePanel(this, this, TAlignLayout::Client, kListColour);
    auto* listTitleBar = MakePanel(this, panList, TAlignLayout::Top, kTitleRed);
    listTitleBar->SetHeight(kTitleBarHeight);
    lbListTitle = makeLabel(this, listTitleBar, QStringLiteral("Choose a unit . . ."), 16, 0xFFFFFF);
    lbListTitle->SetAlign(TAlignLayout::Client);
    lbListTitle->SetMargins(ui::TBounds(12, 0, 0, 0));
    lbListTitle->SetVisible(false);
    auto* listBottom = MakePanel(this, panList, TAlignLayout::Bottom, kBarColour);
    listBottom->SetHeight(kBarHeight + 4);
    cmdListBack = makeButton(this, listBottom, QStringLiteral("Back"), 90, [this] { HideList(); });
    cmdListBack->SetAlign(TAlignLayout::Right);
    cmdListBack->SetMargins(ui::TBounds(4, 6, 8, 6));
    // There is nothing to go back to before a unit is opened; ShowList decides on this button anew
    // whenever it runs.
    cmdListBack->SetVisible(false);
    UnitsBrowser = new ui::TLayout(this);
    UnitsBrowser->SetParent(panList);
    UnitsBrowser->SetAlign(TAlignLayout::Client);
    UnitsBrowser->SetClipChildren(true);
    UnitsBrowser->SetHitTest(true);
    // Shown by BuildList once the tiles exist; until then the loading label fills the same space.
    UnitsBrowser->SetVisible(false);
    UnitsBrowser->OnResize = [this](ui::TObject*) { arrangeTiles(); };
    UnitsBrowser->OnMouseWheel = [this](ui::TObject*, ui::TShiftState, int delta, bool& handled) {
        // Holds the lower limit only; the upper one depends on the height of the tiles and is
        // applied in arrangeTiles.
        FScroll = std::max(0.0f, FScroll - float(delta) / 2);
        arrangeTiles();
        handled = true;
    };
    lbListLoading = makeLabel(this, panList, QStringLiteral("Loading . . ."), 16, 0xFFFFFF);
    lbListLoading->SetAlign(TAlignLayout::Client);
    lbListLoading->SetTextAlign(controls::TTextAlign::Center);

    // ---- download and loading ----
    panDownload = MakePanel(this, this, TAlignLayout::Center, kBarColour);
    panDownload->SetSize(480, 60);
    FDownloader = new services::TDownloadManager(this);
    FDownloader->SetParent(panDownload);
    FDownloader->SetAlign(TAlignLayout::Client);
    FDownloader->SetEnableCancel(false);
    FDownloader->SetTextColor(Qt::white);
    if (services::TLMDataObj* dm = services::LMDataObj())
        FDownloader->SetPathAlias(dm->DataAlias);
    // What a server hands over counts only when it opens as a table.
    FDownloader->PackCheck = isUnitTable;
    FDownloader->OnDownloadFinish = [this](ui::TObject*) { downloadFinished(); };
    FDownloader->OnDownloadError = [this](ui::TObject*, const QString& message) { downloadFailed(message); };
    panDownload->SetVisible(false);

    panLoading = MakePanel(this, this, TAlignLayout::Center, 0xE0202020u);
    panLoading->SetSize(220, 60);
    auto* loadingCaption = makeLabel(this, panLoading, QStringLiteral("Loading . . ."), 16, 0xFFFFFF);
    loadingCaption->SetAlign(TAlignLayout::Client);
    loadingCaption->SetTextAlign(controls::TTextAlign::Center);
    panLoading->SetVisible(false);

    // ---- sounds and timers ----
    Player1 = new services::TBassSoundPlayer(this);
    // Player1 marks nothing in the exercise, so its stop just clears the selected text of the unit
    // page.
    Player1->OnStop = [this](ui::TObject*) { UnitContent->SetSelText(QString()); };
    Player2 = new services::TBassSoundPlayer(this);
    Player2->OnStop = [this](ui::TObject*) { player2Stopped(); };
    soundSuccess = new services::TBassSoundPlayer(this);
    soundWrong = new services::TBassSoundPlayer(this);
    // The handlers of these three timers switch their own timer off first, so they act as
    // one-shots: the pause between sentences, the start of a read, and the filling of the list.
    timePause = MakePageTimer(this, kPauseMs, [this] { timePauseTimer(); });
    Waiting = MakePageTimer(this, 100, [this] { WaitingTimer(); });
    timeWaitLoadList = MakePageTimer(this, 10, [this] { BuildList(); });

    loadImages();
    // BuildList runs from the event loop about 10 ms later, after the constructor has returned, so
    // reading the thumbnails does not hold up the creation of the page.
    timeWaitLoadList->SetEnabled(true);
}

// Winds the page down while its child controls still exist. FCurrentUnit is stored for the next
// BuildList, which opens that unit again if it is ready.
TLMPronunciationFrm::~TLMPronunciationFrm()
{
    cancelJob();
    // From here on the weak pointers held by a running read, an internet check or an open delete
    // question no longer lock, so their callbacks return without touching the frame.
    FLife.reset();
    FDownloader->StopDownload();
    WriteModuleInt(QString::fromLatin1(kKeyPronunciations), FCurrentUnit);
    // The players go before the controls whose handlers their last stop would call.
    Player1->OnStop = nullptr;
    Player2->OnStop = nullptr;
    FSents.reset();
}

// Agrees to every close, but first stops the download and disowns a pending read, so that its
// result cannot fill a page that is going away.
bool TLMPronunciationFrm::QueryClose()
{
    FDownloader->StopDownload();
    cancelJob();
    return true;
}

// Loads the pictures and the two answer sounds. Without a data module or a pack it returns early:
// the buttons keep their captions and the backgrounds fall back to plain colours.
void TLMPronunciationFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    FBackground = pack->GetBitmap(kEntryPronBackground);
    FInstructsIcon = pack->GetBitmap(kEntryPronInstructsTile);
    const std::pair<base::TDexButton*, int> glyphs[] = {
        {cmdPlay, kEntryPronPlay}, {cmdStop, kEntryPronStop}, {cmdDone, kEntryPronDone}};
    for (const auto& [button, entry] : glyphs) {
        button->Glyph()->LoadFromResource(pack.get(), entry);
        button->SetGlyphScale(kPictureScale);
    }
    dexQuestions->DEXBitmap()->LoadFromResource(pack.get(), kEntryPronQuestions);
    dexQuestions->SetScale(kPictureScale);
    const QImage instructions = pack->GetBitmap(kEntryPronInstructions);
    picContent->SetBitmap(instructions);
    // The height is fixed here from the picture, 0 if there is none, because layoutInstructions
    // and placeInstructions compute the title band and the scroll range from it.
    picContent->SetHeight(instructions.isNull() ? 0 : float(instructions.height()) / kPictureScale);
    soundSuccess->LoadFromResource(pack.get(), kEntryPronSuccess);
    soundWrong->LoadFromResource(pack.get(), kEntryPronWrong);
}

// ---------------------------------------------------------------- the list

TPronuncItem* TLMPronunciationFrm::Item(int n) const
{
    // Looks a tile up by its number, not by its place in the vector; a number without a tile gives
    // null, which callers must expect.
    const auto it = std::find_if(FItems.begin(), FItems.end(), [n](TPronuncItem* t) { return t->ItemIndex() == n; });
    return it == FItems.end() ? nullptr : *it;
}

// Fills the list from the table, one tile for each record after the instructions tile, then opens
// the unit of the last session or shows the list. Tiles are built once: a second call finds FItems
// filled and returns.
void TLMPronunciationFrm::BuildList()
{
    timeWaitLoadList->SetEnabled(false);
    if (!FItems.empty())
        return;
    services::TLMDataObj* dm = services::LMDataObj();
    database::TODFObj table;
    if (dm)
        table.SetAlias(dm->AppAlias);
    table.SetFilename(kListFile);
    table.SetActive(true);
    // Without the list the learner sees "Loading . . ." and nothing to act on.
    if (!dm || !table.Active())
        return;
    const auto addTile = [this](int n, const QImage& picture) {
        auto* tile = new TPronuncItem(this);
        // The number is padded to two digits: 7 gives "unititem_07", 120 gives "unititem_120".
        tile->SetName(QStringLiteral("unititem_%1").arg(n, 2, 10, QLatin1Char('0')));
        tile->SetParent(UnitsBrowser);
        tile->SetItemIndex(n);
        tile->SetImage(picture);
        tile->OnTap = [this](ui::TObject* sender) { TileTapped(static_cast<TPronuncItem*>(sender)); };
        // Tile 0 is the instructions and has no file, so it gets no delete handler.
        if (n > 0)
            tile->OnDelete = [this](ui::TObject* sender) { DeleteUnit(static_cast<TPronuncItem*>(sender)); };
        FItems.push_back(tile);
    };
    // The instructions go in first as number 0, so record i becomes tile i and FItems is not empty
    // when its last element is read below.
    addTile(0, FInstructsIcon);
    const int count = int(std::min<std::uint32_t>(table.ODF()->Reccount(), 999));
    for (int i = 1; i <= count; ++i)
        addTile(i, database::ReadMemoBitmap(&table, std::uint32_t(i), kThumbnailField));
    table.SetActive(false);
    arrangeTiles();
    UnitsBrowser->SetVisible(true);
    lbListTitle->SetVisible(true);
    lbListLoading->SetVisible(false);

    const int last = ReadModuleInt(QString::fromLatin1(kKeyPronunciations), 0);
    const int n = std::max(0, last);
    // The stored number is checked against the list before Item is used, since the list may be
    // shorter now: a stored 12 with 10 units shows the list. Stored values of 0 and -1 end there
    // too.
    if (n >= 1 && n <= FItems.back()->ItemIndex() && Item(n)->IsReady())
        OpenUnit(n);
    else
        ShowList();
}

// Lays the tiles out for the present width and scroll offset; it must run after a change to
// either. The bottom includes a gap of 8 below the last row.
void TLMPronunciationFrm::arrangeTiles()
{
    const std::vector<QPointF> places = PronTilePositions(int(FItems.size()), UnitsBrowser->Width());
    const float bottom = places.empty() ? 0 : float(places.back().y()) + TPronuncItem::kHeight + kTileSpacing;
    // Tiles 900 high in a browser 600 high allow offsets from 0 to 300. When the browser grows, an
    // offset that has become too large is pulled back; when everything fits, it is 0.
    FScroll = std::clamp(FScroll, 0.0f, std::max(0.0f, bottom - UnitsBrowser->Height()));
    for (std::size_t i = 0; i < FItems.size(); ++i)
        FItems[i]->SetPosition(float(places[i].x()), float(places[i].y()) - FScroll);
}

// The list and the unit view fill the same area, so one is hidden while the other shows. Back
// appears for any open unit, the instructions (0) included, and not for -1.
void TLMPronunciationFrm::ShowList()
{
    panList->SetVisible(true);
    panList->BringToFront();
    panMain->SetVisible(false);
    cmdListBack->SetVisible(FCurrentUnit >= 0);
}

void TLMPronunciationFrm::HideList()
{
    panList->SetVisible(false);
    panMain->SetVisible(true);
}

// Opens a ready unit and sends any other to the download. Taps are ignored while a read is
// pending.
void TLMPronunciationFrm::TileTapped(TPronuncItem* tile)
{
    if (!tile || FJob)
        return;
    // The status is refreshed first, because the unit's file may have come or gone since the tile
    // last looked.
    tile->CheckStatus();
    if (tile->IsReady())
        OpenUnit(tile->ItemIndex());
    else
        DownloadUnit(tile->ItemIndex());
}

// ---------------------------------------------------------------- opening a unit

void TLMPronunciationFrm::OpenUnit(int n)
{
    // A unit already shown is brought back into view as it stands, without reading its file again.
    if (n == FCurrentUnit && !FJob) {
        HideList();
        return;
    }
    // The former read and any sentence run are ended before FCurrentUnit changes, so neither
    // carries on into the new unit.
    cancelJob();
    endPlayback();
    Player1->Stop();
    Player2->Stop();
    FCurrentUnit = n;
    // The instructions come from the pack and need no file, so they show at once without a job.
    if (n == 0) {
        HideList();
        panContent->SetVisible(false);
        panInstructions->SetVisible(true);
        layoutContent();
        return;
    }
    HideList();
    // Has to come after cancelJob, which switches the loading state off.
    setLoading(true);
    panInstructions->SetVisible(false);
    // The timer picks this number up 100 ms later; returning to the event loop first lets the
    // loading panel be painted.
    FWaitingUnit = n;
    Waiting->SetEnabled(true);
}

// Second stage of opening: turns the waiting number into a job and starts the worker. An empty
// path ends the loading state and returns to the list.
void TLMPronunciationFrm::WaitingTimer()
{
    Waiting->SetEnabled(false);
    const int n = FWaitingUnit;
    FWaitingUnit = -1;
    const QString path = PronUnitPath(n);
    if (path.isEmpty()) {
        setLoading(false);
        ShowList();
        return;
    }
    auto job = std::make_shared<TPronUnitJob>();
    job->File = path;
    job->Unit = n;
    // Makes this the job whose result unitRead accepts; replacing or resetting FJob is all it
    // takes to give a read up.
    FJob = job;
    std::weak_ptr<TLMPronunciationFrm*> life = FLife;
    // The worker gets the job and a weak pointer, not the frame. It is done with the job before
    // the queued call hands it over, so the two threads do not use it at the same time.
    StartWorker([job, life] {
        ReadPronUnitFile(*job);
        // The application object outlives every frame, so the hand-back always has a
        // receiver; whether the frame is still there is asked on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [job, life] {
                if (const auto frame = life.lock())
                    (*frame)->unitRead(job);
            },
            Qt::QueuedConnection);
    });
}

// Last stage of opening, on the main thread: parses the unit and fills players, unit page and
// exercise from the job.
void TLMPronunciationFrm::unitRead(const std::shared_ptr<TPronUnitJob>& job)
{
    // A job the frame gave up on (another opening, a delete, the close) changes nothing.
    if (job != FJob)
        return;
    // The job stays alive through the caller's reference, while the page is free for taps again.
    FJob.reset();
    setLoading(false);
    if (job->Readable)
        ReadPronUnit(*job);
    if (!job->Opened) {
        // Reset before ShowList, which reads it to decide on the Back button: a unit that failed
        // to open is nothing to return to.
        FCurrentUnit = -1;
        ShowList();
        services::AppMessageDialog(kPronCannotOpen, services::TMsgDlgType::mtError, services::mbOK);
        return;
    }
    // Both are closed first, so a unit without one of the sounds does not keep playing that of the
    // unit before.
    Player1->Close();
    Player2->Close();
    if (!job->MainSound.isEmpty())
        Player1->OpenMemory(job->MainSound);
    if (!job->Sound.isEmpty())
        Player2->OpenMemory(job->Sound);
    // Empty data is not even offered to the control; empty or refused data both end in a cleared
    // page.
    if (job->UnitData.isEmpty() || !UnitContent->SetDataBuffer(job->UnitData))
        UnitContent->Clear();
    FSents.reset();
    Exercise->Clear();
    if (!job->Exercise.isEmpty() && Exercise->AddExerciseEx(job->Exercise, QString())) {
        ltDone->SetVisible(Exercise->ButtonsNeeded());
        Exercise->SetVisible(true);
        if (const controls::TSentenceList* list = Exercise->GetSentences()) {
            // The sentence run works from this list of the page's own. It stays null when the
            // exercise has no sentences, and PLAY then does nothing.
            FSents = std::make_unique<controls::TSentenceList>();
            for (int i = 0; i < list->Count(); ++i)
                FSents->Add(*list->Items(i));
        }
    } else {
        Exercise->Clear();
        Exercise->SetVisible(false);
        ltDone->SetVisible(false);
    }
    // Showing the instructions hides this panel, so it has to be turned on again here.
    panContent->SetVisible(true);
    lbCurrentUnit->SetText(QStringLiteral("~BUNIT %1~b").arg(job->Unit));
    layoutContent();
}

// Gives up an opening at either stage, the timer still waiting or the worker already reading. The
// worker is not interrupted; unitRead drops its result because the job is no longer FJob.
void TLMPronunciationFrm::cancelJob()
{
    FJob.reset();
    Waiting->SetEnabled(false);
    FWaitingUnit = -1;
    setLoading(false);
}

// While loading, the unit view is disabled, so its buttons and hot texts cannot start anything on
// the unit being replaced.
void TLMPronunciationFrm::setLoading(bool on)
{
    panLoading->SetVisible(on);
    if (on)
        panLoading->BringToFront();
    panMain->SetEnabled(!on);
}

// ---------------------------------------------------------------- hot texts

void TLMPronunciationFrm::UnitHotText(const QString& text)
{
    // A hot text of the unit page either calls the list or names a piece of Player1's sound; other
    // kinds are ignored.
    const TPronHotText hot = ParsePronHotText(text);
    if (hot.Kind == TPronHotKind::ShowList)
        ShowList();
    else if (hot.Kind == TPronHotKind::Piece)
        playPiece(Player1, text);
}

void TLMPronunciationFrm::ExerciseHotText(const QString& text)
{
    if (ParsePronHotText(text).Kind == TPronHotKind::Piece)
        playPiece(Player2, text);
}

// Plays the stretch of the player's sound named by the hot text, from Start to End. Nothing
// happens when the player has no sound ready.
void TLMPronunciationFrm::playPiece(services::TBassSoundPlayer* player, const QString& text)
{
    const TPronHotText hot = ParsePronHotText(text);
    if (!player->Ready())
        return;
    // The piece that is playing goes on undisturbed.
    if (player->MediaPlaying() && player->StartPos() == hot.Start && player->EndPos() == hot.End)
        return;
    // A piece chosen by hand ends the sentence run. It has to happen before the stop below, or
    // player2Stopped would take that stop for the end of a sentence and arm the pause.
    if (player == Player2 && FAutoPlaying)
        endPlayback();
    player->Stop();
    player->SetStartPos(hot.Start);
    player->SetEndPos(hot.End);
    player->Play();
}

// ---------------------------------------------------------------- sentence by sentence

void TLMPronunciationFrm::cmdPlayClick()
{
    // PLAY is disabled during a run, so this stop ends a single piece and its handler just clears
    // the marked sentence.
    Player2->Stop();
    if (!FSents || FSents->Count() == 0 || !Player2->Ready())
        return;
    cmdPlay->SetEnabled(false);
    cmdStop->SetEnabled(true);
    FCurSentIndex = 0;
    // Set before the first sentence starts, because player2Stopped relies on it to go on to the
    // next one.
    FAutoPlaying = true;
    Exercise->SetEnableTracking(false);
    playSentence();
}

// Plays the sentence at FCurSentIndex and marks it in the exercise. The end is not awaited here:
// Player2's stop handler arms the pause, and the pause timer moves on.
void TLMPronunciationFrm::playSentence()
{
    const controls::TWaveSentence* sentence = FSents ? FSents->Items(FCurSentIndex) : nullptr;
    if (!sentence) {
        endPlayback();
        return;
    }
    Player2->SetStartPos(sentence->WaveStart);
    Player2->SetEndPos(sentence->WaveEnd);
    Exercise->SetCurrentSentence(sentence->Content);
    Player2->Play();
}

// Tells the two uses of Player2 apart: during a run a stop starts the pause and the sentence stays
// marked through it; otherwise the mark is removed.
void TLMPronunciationFrm::player2Stopped()
{
    if (FAutoPlaying) {
        timePause->SetEnabled(true);
        return;
    }
    Exercise->SetCurrentSentence(QString());
}

void TLMPronunciationFrm::timePauseTimer()
{
    timePause->SetEnabled(false);
    // The run may have been ended while the pause was pending; then there is no next sentence.
    if (!FAutoPlaying)
        return;
    // With three sentences the index goes 0, 1, 2; the step to 3 equals the count and ends the
    // run.
    ++FCurSentIndex;
    if (!FSents || FCurSentIndex >= FSents->Count())
        endPlayback();
    else
        playSentence();
}

// Brings buttons, tracking and mark back to rest. It may be called when nothing is running, as
// OpenUnit and closeUnit do.
void TLMPronunciationFrm::endPlayback()
{
    // Must be cleared before Player2 stops: the stop handler would otherwise arm the pause again
    // and the run would go on.
    FAutoPlaying = false;
    timePause->SetEnabled(false);
    Player2->Stop();
    FCurSentIndex = -1;
    cmdPlay->SetEnabled(true);
    cmdStop->SetEnabled(false);
    Exercise->SetEnableTracking(true);
    Exercise->SetCurrentSentence(QString());
}

void TLMPronunciationFrm::cmdStopClick()
{
    endPlayback();
}

void TLMPronunciationFrm::cmdDoneClick()
{
    if (!Exercise->Exercise())
        return;
    const float mark = Exercise->Done();
    // Full marks alone count as success: 1.0 plays the success sound, 0.9 the other.
    services::TBassSoundPlayer* sound = mark == 1.0f ? soundSuccess : soundWrong;
    sound->Stop();
    sound->Play();
    ltDone->SetVisible(false);
}

// ---------------------------------------------------------------- download and delete

void TLMPronunciationFrm::DownloadUnit(int n)
{
    // One download at a time, and just for a number that has a tile; 0, the instructions, is
    // turned away.
    if (FDownloader->Downloading() || !Item(n) || n < 1)
        return;
    std::weak_ptr<TLMPronunciationFrm*> life = FLife;
    // The answer may arrive after the page has gone, so the callback holds a weak pointer and
    // locks it first.
    InternetCheck([life, n](bool available) {
        const auto frame = life.lock();
        if (!frame)
            return;
        if (!available) {
            services::AppMessageDialog(kPronNoInternet, services::TMsgDlgType::mtError, services::mbOK);
            return;
        }
        (*frame)->startDownload(n);
    });
}

void TLMPronunciationFrm::startDownload(int n)
{
    services::TLMDataObj* dm = services::LMDataObj();
    // Downloading is asked again because the internet check answers later: two taps can both pass
    // the first test before either download begins.
    if (FDownloader->Downloading() || !dm || !dm->CheckAvailableSpaces(kFreeMBytes))
        return;
    const QString name = PronUnitFileName(n);
    // Remembered for downloadFinished, which gets no unit number from the downloader.
    FDownloadingIndex = n;
    panList->SetVisible(false);
    panDownload->SetVisible(true);
    panDownload->BringToFront();
    FDownloader->DownloadUnzipFile(services::ServerURL(QStringLiteral("Pronunciations/") + name), name,
                                   kPronDownloading);
}

// Closes the download panel and opens the unit if the download succeeded and the tile, after a
// fresh look at its file, is ready; otherwise the list returns.
void TLMPronunciationFrm::downloadFinished()
{
    panDownload->SetVisible(false);
    TPronuncItem* tile = Item(FDownloadingIndex);
    const int n = FDownloadingIndex;
    // Cleared before OpenUnit or ShowList, so no finished number is left behind for a later
    // download.
    FDownloadingIndex = -1;
    if (tile)
        tile->CheckStatus();
    if (FDownloader->Success() && tile && tile->IsReady())
        OpenUnit(n);
    else
        ShowList();
}

void TLMPronunciationFrm::downloadFailed(const QString& message)
{
    FDownloadingIndex = -1;
    services::AppMessageDialog(message, services::TMsgDlgType::mtError, services::mbOK);
    panDownload->SetVisible(false);
    ShowList();
}

void TLMPronunciationFrm::DeleteUnit(TPronuncItem* tile)
{
    if (!tile || tile->ItemIndex() < 1)
        return;
    std::weak_ptr<TLMPronunciationFrm*> life = FLife;
    // The number is kept, not the tile, and the tile is looked up again after the answer, which
    // may come much later.
    const int n = tile->ItemIndex();
    services::AppMessageDialogProc(kPronConfirmDelete, services::TMsgDlgType::mtConfirmation,
                                   services::mbYes | services::mbNo, [life, n](ui::TModalResult r) {
                                       const auto frame = life.lock();
                                       if (!frame || r != ui::mrYes)
                                           return;
                                       TLMPronunciationFrm* self = *frame;
                                       TPronuncItem* item = self->Item(n);
                                       if (!item)
                                           return;
                                       // An open unit is closed before its file is removed, so the
                                       // page does not go on showing a unit that has been deleted.
                                       if (n == self->FCurrentUnit)
                                           self->closeUnit();
                                       const QString path = PronUnitPath(n);
                                       if (!path.isEmpty())
                                           QFile::remove(path);
                                       // Refreshed after the removal, so the tile shows what is
                                       // really on the disk even if the file could not be removed.
                                       item->CheckStatus();
                                   });
}

void TLMPronunciationFrm::closeUnit()
{
    // A playback left running would play the next sentence on a closed player 2 s later.
    cancelJob();
    endPlayback();
    Player1->Close();
    Player2->Close();
    UnitContent->Clear();
    Exercise->Clear();
    Exercise->SetVisible(false);
    ltDone->SetVisible(false);
    FSents.reset();
    lbCurrentUnit->SetText(QString());
    // With -1 the destructor stores no unit to reopen, and a tap on the same tile goes through a
    // full opening again.
    FCurrentUnit = -1;
    cmdListBack->SetVisible(false);
}

// ---------------------------------------------------------------- layout

void TLMPronunciationFrm::layoutContent()
{
    // The column follows the panel between its two limits and is centred: a panel 200 wider than
    // kMaxColumn leaves 100 at either side. In a panel narrower than kMinColumn, left turns
    // negative and both edges are cut equally.
    const float width = std::clamp(panMain->Width(), kMinColumn, kMaxColumn);
    const float left = (panMain->Width() - width) / 2;
    const float height = panMain->Height();
    panContent->SetBounds(left, 0, width, height);
    // The unit page keeps its proportions: at kDesignWidth it is kUnitPageHeight high, at half
    // that width half as high.
    UnitContent->SetHeight(width / kDesignWidth * kUnitPageHeight);
    panSplit1->SetBounds(left - kSplitWidth, 0, kSplitWidth, height);
    panSplit2->SetBounds(left + width, 0, kSplitWidth, height);
    // Shares the column with panContent; OpenUnit and unitRead see to it that one of them is
    // visible.
    panInstructions->SetBounds(left, 0, width, height);
}

// The title band takes the height left by the bar and the picture, up to kTitleBandHeight. A panel
// 640 high with a picture 600 high leaves 640 - 44 - 600 = -4, so the band shrinks to 0 and the
// picture can scroll by 4.
void TLMPronunciationFrm::layoutInstructions()
{
    const float rest = panInstructions->Height() - kBarHeight - picContent->Height();
    panInstructsTitle->SetHeight(std::clamp(rest, 0.0f, kTitleBandHeight));
    // Called directly as well, since ContentBox reports a resize just when its own size changes.
    placeInstructions();
}

void TLMPronunciationFrm::placeInstructions()
{
    // A panel too short even without the band scrolls the picture instead of cutting it off.
    const float height = picContent->Height();
    FInstructsScroll = std::clamp(FInstructsScroll, 0.0f, std::max(0.0f, height - ContentBox->Height()));
    // The offset becomes a negative top, and ContentBox clips what lies outside it.
    picContent->SetBounds(0, -FInstructsScroll, ContentBox->Width(), height);
}

} // namespace lumora::lessons
