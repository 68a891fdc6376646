/*
 * Builds the start screen: a scrolling board of task panels, a box of listening courses, an
 * instructions document and a pop-up tip. TLMStartFrm creates its controls once, and Arrange then
 * places them for a tall or a wide window. A one-shot timer asks TListeningBox for the course
 * list; the catalogue answers through callbacks that build one tile a course and switch the box
 * between its tiles and its download and error layers. Tiles, courses and covers are matched by
 * index, so their order must agree. Task buttons and opened courses both end in ViewTask of the
 * main frame.
 */
#include "shell/main/start_frame.h"

#include "lessons/listening/catalogue.h"
#include "lessons/listening/contents_page.h"
#include "lessons/listening/listening_manager.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "editor/busy_indicator.h"
#include "editor/document_view.h"
#include "platform/core/folders.h"
#include "platform/ui/animation.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "platform/core/timer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::shell {

using lumora::base::TDexButton;
using lumora::controls::TFxLabel;
using lumora::controls::TTextAlign;
using lumora::lessons::kCatalogueTileGap;
using lumora::lessons::kCatalogueTileHeight;
using lumora::lessons::kCatalogueTileWidth;
using lumora::lessons::ListeningManager;
using lumora::lessons::TCatalogueCourse;
using lumora::lessons::TCourseDownloadEnd;
using lumora::lessons::TListeningCatalogue;
using lumora::ui::TLayout;
using lumora::ui::TObject;
using lumora::ui::TRectangle;

namespace {

// Rows and columns are computed from these values alone. A 200 wide button in a 240 wide panel
// leaves 20 on either side, which is where centreButtons puts it.
constexpr float kColumn = 240;
constexpr float kGap = 8;
constexpr float kCaption = 34;
constexpr float kButtonWidth = 200;
constexpr float kButtonHeight = 52;
// The pictures of the pack are stored at two pixels a unit.
constexpr int kPictureScale = 2;
// Upper limits of the content: a tall window wider than 700 or a wide window higher than 632 (600
// plus two margins of 16) centres the board's panels instead of stretching them further.
constexpr float kTallWidth = 700;
constexpr float kWideHeight = 600;

// The instructions document, built from content/documents/start_instructions.txt.
QString instructionsPath()
{
    // The path is built at run time from the program data folder; LoadInstructions shows it to the
    // user when the document cannot be read.
    return lumora::os::programDataFolder() + QStringLiteral("/Documents/start_instructions.etf");
}

// The size and colour are set before the text, and word wrap is on, so the label's text height
// depends on its width. Callers that need the height must set the width first and then call
// stackDescription. The colour has six hex digits and no alpha, unlike the values given to argb.
TFxLabel* makeText(lumora::ui::TComponent* owner, lumora::ui::TControl* parent, float size, unsigned color,
                   bool bold, const QString& text)
{
    auto* label = new TFxLabel(owner);
    label->SetParent(parent);
    lumora::base::TCanvasFont font;
    font.Size = size;
    if (bold)
        font.Style = lumora::base::fsBold;
    label->SetFont(font);
    label->SetFontColor(color);
    label->SetWordWrap(true);
    label->SetText(text);
    return label;
}

// Gives a description label the height of its text at its width; answers that height.
float stackDescription(TFxLabel* label)
{
    // Rounded up, so a text of 27.2 gets a label of 28 and its last line is not cut.
    const float height = std::ceil(float(label->GetTextSize().height()));
    label->SetHeight(height);
    return height;
}

// The top byte is the alpha: 0xC0000000 is a black that lets a quarter of the background through.
// A six-digit value such as 0xFFFFFF would have alpha 0 and paint nothing.
QColor argb(unsigned value)
{
    return QColor::fromRgba(value);
}

} // namespace

// ---------------------------------------------------------------- listening box

namespace {

TDexButton* makeBoxButton(lumora::ui::TComponent* owner, lumora::ui::TControl* parent, const QString& text,
                          unsigned back)
{
    auto* button = new TDexButton(owner);
    button->SetParent(parent);
    button->SetText(text);
    button->SetFill(true);
    button->SetOutline(false);
    button->SetXRadius(4);
    button->SetYRadius(4);
    button->Colors().SetBackColor(back);
    button->Colors().SetTextNormal(0xFFFFFF);
    button->Colors().SetTextHot(0xFFFFFF);
    return button;
}

// Layers start hidden because they cover the same area as the course list; the box's methods show
// one when the list has to give way.
TLayout* makeLayer(lumora::ui::TComponent* owner, lumora::ui::TControl* parent)
{
    auto* layer = new TLayout(owner);
    layer->SetParent(parent);
    layer->SetVisible(false);
    return layer;
}

} // namespace

// The course argument is the index of the course in the catalogue, kept for StartDownload. It is
// not the registry index, which arrives later through UpdateState.
TListeningIconFrm::TListeningIconFrm(lumora::ui::TComponent* owner, int course, const TCatalogueCourse& info)
    : TFrame(owner), FCourse(course), FListeningName(info.Name)
{
    SetSize(float(kCatalogueTileWidth), float(kCatalogueTileHeight));
    SetHitTest(true);
    imgIcon = new lumora::ui::TImage(this);
    imgIcon->SetParent(this);
    imgIcon->SetBounds(6, 13, 139, 182);
    imgIcon->SetWrapMode(lumora::ui::TImageWrapMode::Stretch);
    // The picture and the name take no part in hit testing, so a click on them counts as a click
    // on the tile, whose OnClick opens the task strip.
    imgIcon->SetHitTest(false);
    lbName = makeText(this, this, 16, 0xFFFFFF, true, info.Name);
    lbName->SetBounds(8, 120, 134, 80);
    lbName->SetTextAlign(TTextAlign::Center);
    lbName->SetVertTextAlign(TTextAlign::Trailing);
    lbName->SetHitTest(false);
    // The task strip lies along the lower 44 units of the tile and stays hidden until ShowTask.
    panTask = new TRectangle(this);
    panTask->SetParent(this);
    panTask->SetBounds(0, kCatalogueTileHeight - 44, kCatalogueTileWidth, 44);
    panTask->SetFill(argb(0xC0000000));
    panTask->SetStroke(Qt::transparent);
    panTask->SetVisible(false);
    cmdDelete = makeBoxButton(this, panTask, QStringLiteral("XÓA"), 0x913636);
    cmdDelete->SetBounds(6, 6, 52, 32);
    cmdDelete->SetOpacity(0.5f);
    cmdOpen = makeBoxButton(this, panTask, QStringLiteral("OPEN"), 0x2F7A55);
    cmdOpen->SetBounds(64, 6, 80, 32);
    cmdDownload = makeBoxButton(this, panTask, QStringLiteral("DOWNLOAD"), 0x3975AF);
    // Covers the same stretch as the other two buttons together (6 to 144), so the two sets must
    // not be visible at once; UpdateState shows either this button or the pair.
    cmdDownload->SetBounds(6, 6, 138, 32);
    cmdDownload->SetVisible(false);
    // The handler members are read at the time of the click, so the box can assign them after the
    // tile is built, and an unset one is simply passed over.
    cmdDelete->OnClick = [this](TObject*) {
        if (FOnDeleteClick)
            FOnDeleteClick(this);
    };
    cmdOpen->OnClick = [this](TObject*) {
        if (FOnOpenClick)
            FOnOpenClick(this);
    };
    cmdDownload->OnClick = [this](TObject*) {
        if (FOnDownloadClick)
            FOnDownloadClick(this);
    };
    // A new tile counts as not installed until the box gives it a registry index.
    UpdateState(-1);
}

// Zero is a valid index, so the test is for a negative value: -1 shows the download button, 0 or
// more shows open and delete. The repaint is needed because Paint takes the card's colour and mark
// from FListeningID.
void TListeningIconFrm::UpdateState(int registryIndex)
{
    FListeningID = registryIndex;
    const bool installed = registryIndex >= 0;
    cmdDownload->SetVisible(!installed);
    cmdOpen->SetVisible(installed);
    cmdDelete->SetVisible(installed);
    Repaint();
}

void TListeningIconFrm::SetCover(const QImage& cover)
{
    imgIcon->SetBitmap(cover);
    lbName->SetVisible(false);
}

void TListeningIconFrm::ShowTask()
{
    panTask->SetVisible(true);
    panTask->BringToFront();
}

void TListeningIconFrm::HideTask()
{
    panTask->SetVisible(false);
}

// Draws the card behind the child controls. The mark is a circle of 16 placed 22 from the right
// edge, which leaves 6 beside it and 4 above.
void TListeningIconFrm::Paint(QPainter& canvas)
{
    // The card of an installed course is greener and carries a gold mark.
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(argb(FListeningID >= 0 ? 0xFF2C6B4A : 0xFF3C5A4A));
    canvas.drawRoundedRect(QRectF(0, 0, Width(), Height()), 6, 6);
    if (FListeningID >= 0) {
        canvas.setBrush(argb(0xFFF2C94C));
        canvas.drawEllipse(QRectF(Width() - 22, 4, 16, 16));
    }
}

// Creates the list, its layers, the timer and then the catalogue. The catalogue comes last because
// its callbacks touch the controls made before it.
TListeningBox::TListeningBox(lumora::ui::TComponent* owner) : TFrame(owner)
{
    FCheckContext = std::make_unique<QObject>();
    // DownloadClick goes through this function object rather than calling the service directly.
    // The context object is owned by the box and so is destroyed with it.
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };
    lbLisTitle = makeText(this, this, 15, 0xFFFFFF, true, QStringLiteral("LISTENING COURSES"));
    lbLisTitle->SetAlign(lumora::ui::TAlignLayout::Top);
    lbLisTitle->SetHeight(kCaption);
    lbLisTitle->SetTextAlign(TTextAlign::Center);
    lbLisTitle->SetVertTextAlign(TTextAlign::Center);
    lbLisIntro = makeText(this, this, 12, 0xF0F0F0, false,
                          QStringLiteral("~BListening Courses~b là công cụ giúp bạn học tốt (nhất là luyện nghe) theo "
                                         "các giáo trình phổ biến."));
    lbLisIntro->SetBounds(8, kCaption, 320, 40);
    cmdRefresh = new TDexButton(this);
    cmdRefresh->SetParent(this);
    cmdRefresh->SetText(QStringLiteral("↻"));
    cmdRefresh->Colors().SetTextNormal(0xFFFFFF);
    cmdRefresh->SetVisible(false);
    cmdRefresh->OnClick = [this](TObject*) { Refresh(); };

    panLisList = new TRectangle(this);
    panLisList->SetParent(this);
    panLisList->SetFill(argb(0xFF3A6B51));
    panLisList->SetStroke(Qt::transparent);
    panLisList->SetRadius(4, 4);
    listListenings = new TLayout(this);
    listListenings->SetParent(panLisList);
    listListenings->SetAlign(lumora::ui::TAlignLayout::Client);
    listListenings->SetClipChildren(true);
    listListenings->SetHitTest(true);
    // The number of tiles that fit depends on the width of the list, so a new size means new tile
    // positions.
    listListenings->OnResize = [this](TObject*) { ArrangeTiles(); };
    // With ArrangeOrient set the tiles form a single row and the wheel moves it sideways;
    // otherwise it moves the tiles up and down. The new position may be out of range here, as
    // scrollListTo limits it.
    listListenings->OnMouseWheel = [this](TObject*, lumora::ui::TShiftState, int delta, bool& handled) {
        const bool row = ArrangeOrient != 0;
        scrollListTo(listContent->Position() + (row ? QPointF(delta, 0) : QPointF(0, delta)));
        handled = true;
    };
    listContent = new TLayout(this);
    listContent->SetParent(listListenings);
    aniLoadList = new lumora::editor::TAniIndicator(this);
    aniLoadList->SetParent(panLisList);
    aniLoadList->SetSize(40, 40);
    aniLoadList->SetEnabled(true);

    ltLisServerError = makeLayer(this, panLisList);
    ltLisServerError->SetAlign(lumora::ui::TAlignLayout::Client);
    lbLisServerError = makeText(this, ltLisServerError, 13, 0xFFFFFF, false,
                                QStringLiteral("~BCannot access information from server.~b Please check your internet "
                                               "connection."));
    lbLisServerError->SetTextAlign(TTextAlign::Center);
    DexButton1 = makeBoxButton(this, ltLisServerError, QStringLiteral("Retry"), 0x2A2A2A);
    // Retry does what the refresh button does.
    DexButton1->OnClick = [this](TObject*) { Refresh(); };

    ltLisDownload = makeLayer(this, panLisList);
    ltLisDownload->SetAlign(lumora::ui::TAlignLayout::Client);
    lbLisDownloading = makeText(this, ltLisDownload, 13, 0xFFFFFF, true, QStringLiteral("Downloading"));
    lbLisDownloading->SetTextAlign(TTextAlign::Center);
    lbLisDownload = makeText(this, ltLisDownload, 13, 0xFFFFFF, false, QString());
    lbLisDownload->SetTextAlign(TTextAlign::Center);
    pbLisDownload = new TRectangle(this);
    pbLisDownload->SetParent(ltLisDownload);
    pbLisDownload->SetFill(argb(0xFF24412F));
    pbLisDownload->SetStroke(Qt::white);
    pbLisDownloadBar = new TRectangle(this);
    pbLisDownloadBar->SetParent(pbLisDownload);
    pbLisDownloadBar->SetFill(argb(0xFF9FE0B8));
    pbLisDownloadBar->SetStroke(Qt::transparent);
    cmdCancelLisDownload = makeBoxButton(this, ltLisDownload, QStringLiteral("CANCEL"), 0x913636);
    // Only asks the catalogue to stop. The layer is taken down later in downloadEnded, when the
    // catalogue reports the end as Cancelled.
    cmdCancelLisDownload->OnClick = [this](TObject*) { FCatalogue->CancelDownload(); };

    ltLisError = makeLayer(this, panLisList);
    ltLisError->SetAlign(lumora::ui::TAlignLayout::Client);
    lbLisError = makeText(this, ltLisError, 13, 0xFFFFFF, false, QStringLiteral("~BError!"));
    lbLisError->SetTextAlign(TTextAlign::Center);
    cmdLisErrorOK = makeBoxButton(this, ltLisError, QStringLiteral("OK"), 0x2A2A2A);
    // The error layer goes first, then showTiles decides whether there are tiles to return to.
    cmdLisErrorOK->OnClick = [this](TObject*) {
        ltLisError->SetVisible(false);
        showTiles();
    };

    timeLisTasks = new lumora::ui::TTimer(this);
    timeLisTasks->SetEnabled(false);
    timeLisTasks->SetInterval(5000);
    // Switches itself off before hiding the strips, so it fires once for a click on a tile and
    // then waits for the next click.
    timeLisTasks->OnTimer = [this](TObject*) {
        timeLisTasks->SetEnabled(false);
        hideTasks();
    };

    FCatalogue = new TListeningCatalogue(this, ListeningManager(), services::ServerBaseURL());
    FCatalogue->OnList = [this](bool fresh) { showCourses(fresh); };
    // The index of the cover is also the index of the tile, because buildTiles adds tiles in
    // catalogue order. The size test drops a cover for which no tile exists.
    FCatalogue->OnCover = [this](int course, const QImage& cover) {
        if (course < int(FLisItems.size()))
            FLisItems[course]->SetCover(cover);
    };
    // The total may be unknown, in which case the bar stays empty and the division by zero is
    // avoided. With 250 of 1000 received, a frame 300 wide gets a bar of 75. The clamp keeps the
    // bar inside its frame if more arrives than was announced.
    FCatalogue->OnProgress = [this](std::int64_t received, std::int64_t announced) {
        const double part = announced > 0 ? std::clamp(double(received) / double(announced), 0.0, 1.0) : 0.0;
        pbLisDownloadBar->SetBounds(0, 0, float(pbLisDownload->Width() * part), pbLisDownload->Height());
    };
    FCatalogue->OnDownloadEnd = [this](int, TCourseDownloadEnd end) { downloadEnded(end); };
    layoutPanels();
}

TListeningBox::~TListeningBox() = default;

// Replaces the arrow character on the refresh button with a picture. Without a pack, or with an
// empty picture, the character stays, so the button is never left blank.
void TListeningBox::LoadResources(const lumora::base::TQRTResourceFile* pack)
{
    if (!pack)
        return;
    FRefreshGlyph = new lumora::base::TDEXImage(this);
    FRefreshGlyph->SetScale(kPictureScale);
    FRefreshGlyph->DEXBitmap()->LoadFromResource(pack, 376);
    if (!FRefreshGlyph->IsEmpty()) {
        cmdRefresh->SetImage(FRefreshGlyph);
        cmdRefresh->SetText(QString());
    }
}

// Starts the request whose answer comes to showCourses through OnList. The indicator is switched
// on before GetList, because showCourses switches it off and must have the last word even if the
// answer comes during the call.
void TListeningBox::GetListeningsOnServer()
{
    aniLoadList->SetVisible(true);
    aniLoadList->SetEnabled(true);
    FCatalogue->SetBaseUrl(services::ServerBaseURL());
    // The force flag is handed over and cleared at once, so it holds for a single request; the
    // next one is ordinary unless Refresh sets it again.
    FCatalogue->ForceDownload = ForceDownloadListeningList;
    ForceDownloadListeningList = false;
    FCatalogue->GetList();
    // Asked after GetList, so the tiles are hidden only while a request is really running.
    if (FCatalogue->Fetching())
        listListenings->SetVisible(false);
}

// Used by both the refresh and the retry button. It sets the force flag that GetListeningsOnServer
// consumes, and removes the button and error layer that belong to the previous answer.
void TListeningBox::Refresh()
{
    // The download panel covers the tiles until its course is in: no new list under it.
    if (FCatalogue->Downloading())
        return;
    ForceDownloadListeningList = true;
    cmdRefresh->SetVisible(false);
    ltLisServerError->SetVisible(false);
    GetListeningsOnServer();
}

// Receives the catalogue's answer. An empty list leaves the tiles unbuilt and shows the server
// error layer instead; the refresh button appears when the list is not fresh.
void TListeningBox::showCourses(bool fresh)
{
    const bool any = !FCatalogue->Courses().empty();
    if (any)
        buildTiles();
    listListenings->SetVisible(any);
    ltLisServerError->SetVisible(!any);
    cmdRefresh->SetVisible(!fresh);
    // The title gives up 32 on the right while the refresh button, which is 32 wide, stands there.
    lbLisTitle->SetMargins(lumora::ui::TBounds(0, 0, cmdRefresh->Visible() ? 32 : 0, 0));
    aniLoadList->SetEnabled(false);
    aniLoadList->SetVisible(false);
    layoutPanels();
    // Must follow buildTiles, since OnCover puts pictures into tiles by index.
    if (any)
        FCatalogue->LoadCovers();
}

// Throws away the old tiles and makes new ones in catalogue order, so tile i belongs to course i.
// Pointers to old tiles are dead afterwards, which is why DownloadClick keeps a weak reference
// while it waits.
void TListeningBox::buildTiles()
{
    for (TListeningIconFrm* tile : FLisItems)
        delete tile;
    FLisItems.clear();
    const auto& courses = FCatalogue->Courses();
    for (int i = 0; i < int(courses.size()); ++i) {
        auto* tile = new TListeningIconFrm(this, i, courses[std::size_t(i)]);
        tile->SetParent(listContent);
        // The number is padded to two digits, so a course whose Line is 7 gives ListeningIcon_07.
        tile->SetName(QStringLiteral("ListeningIcon_%1").arg(courses[std::size_t(i)].Line, 2, 10, QLatin1Char('0')));
        tile->UpdateState(FCatalogue->RegistryIndex(i));
        // The handlers capture the raw tile pointer. They are stored in that same tile, so they do
        // not outlive it.
        tile->FOnDownloadClick = [this, tile](TObject*) { DownloadClick(tile); };
        tile->FOnOpenClick = [this, tile](TObject*) { OpenClick(tile); };
        tile->FOnDeleteClick = [this, tile](TObject*) { DeleteClick(tile); };
        // Just one tile shows its strip at a time, hence hideTasks before ShowTask. Switching the
        // timer off and on again starts its interval from zero, so a second click gives the strip
        // its full time.
        tile->OnClick = [this, tile](TObject*) {
            hideTasks();
            tile->ShowTask();
            timeLisTasks->SetEnabled(false);
            timeLisTasks->SetEnabled(true);
        };
        FLisItems.push_back(tile);
    }
    ArrangeTiles();
}

// Places the tiles, sizes the content around them and brings the scroll position back into range.
// The list exists before its content layer does, and its OnResize leads here, so a missing content
// layer ends the call.
void TListeningBox::ArrangeTiles()
{
    if (!listContent)
        return;
    const bool row = ArrangeOrient != 0;
    const auto at = lumora::lessons::CatalogueTilePositions(int(FLisItems.size()), listListenings->Width(), row);
    double right = 0;
    double bottom = 0;
    for (std::size_t i = 0; i < FLisItems.size(); ++i) {
        FLisItems[i]->SetPosition(float(at[i].x()), float(at[i].y()));
        // The content reaches to the furthest tile edge plus one gap, so the last tile can be
        // scrolled clear of the border.
        right = std::max(right, at[i].x() + kCatalogueTileWidth + kCatalogueTileGap);
        bottom = std::max(bottom, at[i].y() + kCatalogueTileHeight + kCatalogueTileGap);
    }
    // The content is never smaller than the visible list; with few tiles or none both sizes agree
    // and there is nothing to scroll.
    listContent->SetSize(float(std::max<double>(right, listListenings->Width())),
                         float(std::max<double>(bottom, listListenings->Height())));
    scrollListTo(listContent->Position());
}

// Positions run from 0 down to a negative limit. In a list 300 wide with content 500 wide, x stays
// between -200 and 0, so -250 becomes -200. The inner minimum with 0 keeps the lower bound from
// passing the upper one, which std::clamp requires.
void TListeningBox::scrollListTo(QPointF p)
{
    listContent->SetPosition(
        std::clamp<double>(p.x(), std::min(0.0f, listListenings->Width() - listContent->Width()), 0),
        std::clamp<double>(p.y(), std::min(0.0f, listListenings->Height() - listContent->Height()), 0));
}

void TListeningBox::hideTasks()
{
    for (TListeningIconFrm* tile : FLisItems)
        tile->HideTask();
}

// Goes back to the list after a download or an error; with no tiles at all the server error layer
// with its retry button is shown instead.
void TListeningBox::showTiles()
{
    listListenings->SetVisible(!FLisItems.empty());
    ltLisServerError->SetVisible(FLisItems.empty());
}

// The layer stays until its OK button is pressed, which leads back through showTiles. The text is
// put after a bold heading on a line of its own.
void TListeningBox::showError(const QString& text)
{
    listListenings->SetVisible(false);
    lbLisError->SetText(QStringLiteral("~BError!~b\r\n") + text);
    ltLisError->SetVisible(true);
}

// Starts a download in two steps: the internet check here, then startDownload from its answer. A
// click is ignored while a download runs or an earlier check is still open, so the two flags
// together allow one attempt at a time.
void TListeningBox::DownloadClick(TListeningIconFrm* tile)
{
    if (FCatalogue->Downloading() || FChecking)
        return;
    // Without a data object the disk space test is skipped and the download goes on.
    if (services::TLMDataObj* dm = services::LMDataObj(); dm && !dm->CheckAvailableSpaces(2))
        return;
    // Set before the check is started, so that an answer arriving during the call still finds the
    // flag set and clears it.
    FChecking = true;
    std::weak_ptr<bool> alive = FAlive;
    const lumora::ui::TWeakRef<lumora::ui::TComponent> tileRef(tile);
    InternetCheck([this, alive, tileRef, tile](bool available) {
        // The box may have been destroyed while the check ran. This test has to come before the
        // first use of a member, FChecking included.
        if (alive.expired())
            return;
        // Cleared before either outcome is handled, so the user can try again after a failed
        // check.
        FChecking = false;
        if (!available) {
            services::AppMessageDialog(lumora::lessons::kLisNoInternet, services::TMsgDlgType::mtError,
                                       services::mbOK);
            return;
        }
        // A refresh during the check may have rebuilt the tiles. The raw pointer is used only when
        // the weak reference shows that the tile still exists; otherwise the click is dropped.
        if (tileRef.Get())
            startDownload(tile);
    });
}

// Nothing on the screen changes unless the catalogue accepts the course. After that the download
// layer replaces the list until downloadEnded, and the bar is emptied because it may still show
// the previous download.
void TListeningBox::startDownload(TListeningIconFrm* tile)
{
    if (!FCatalogue->StartDownload(tile->Course()))
        return;
    hideTasks();
    listListenings->SetVisible(false);
    lbLisDownload->SetText(tile->ListeningName());
    pbLisDownloadBar->SetBounds(0, 0, 0, pbLisDownload->Height());
    ltLisDownload->SetVisible(true);
}

// A tile holds a copy of its registry index, so the copies are read again after a course has been
// installed or removed.
void TListeningBox::updateStates()
{
    for (int i = 0; i < int(FLisItems.size()); ++i)
        FLisItems[std::size_t(i)]->UpdateState(FCatalogue->RegistryIndex(i));
}

// The common end of a download. The download layer is removed first in every case; success and
// cancelling return to the tiles, while the two failures show the error layer.
void TListeningBox::downloadEnded(TCourseDownloadEnd end)
{
    ltLisDownload->SetVisible(false);
    switch (end) {
    case TCourseDownloadEnd::Installed:
        // The tiles get their new indexes before the main frame is told, so OpenClick already has
        // valid numbers if the notice leads back here.
        updateStates();
        if (services::ILumMainFrm* main = services::LumMainFrm())
            main->ListeningsChanged();
        showTiles();
        break;
    case TCourseDownloadEnd::InstallFailed:
        showError(QStringLiteral("Cannot install the listening course."));
        break;
    case TCourseDownloadEnd::DownloadFailed:
        showError(QStringLiteral("There are some errors in downloading."));
        break;
    case TCourseDownloadEnd::Cancelled:
        showTiles();
        break;
    }
}

// Turns a registry index into a task number: index 3 gives kTaskListeningBase + 3. The number is
// stored before the event is raised, because the start frame's handler reads it from
// SelectedListeningID.
void TListeningBox::OpenClick(TListeningIconFrm* tile)
{
    if (tile->ListeningID() < 0)
        return;
    SelectedListeningID = services::kTaskListeningBase + tile->ListeningID();
    if (OnOpenEvent)
        OnOpenEvent(this);
}

void TListeningBox::DeleteClick(TListeningIconFrm* tile)
{
    const QString name = tile->ListeningName();
    const QString text = QStringLiteral("Do you really want to remove the listening course %1?\r\n"
                                        "(Bạn thực sự muốn xóa giáo trình luyện nghe này?)")
                             .arg(name);
    // The tile may be gone (a new list) by the time the learner answers: only the name is kept.
    std::weak_ptr<bool> alive = FAlive;
    // The answer comes through a callback, possibly after the box is gone, so the alive test
    // stands before the result and before updateStates. The course is removed by name, then the
    // tiles and the main frame are brought up to date.
    services::AppMessageDialogProc(text, services::TMsgDlgType::mtConfirmation, services::mbYes | services::mbNo,
                                   [this, alive, name](services::TModalResult result) {
                                       if (alive.expired() || result != services::mrYes)
                                           return;
                                       ListeningManager().RemoveListening(name);
                                       updateStates();
                                       if (services::ILumMainFrm* main = services::LumMainFrm())
                                           main->ListeningsChanged();
                                   });
}

void TListeningBox::Resize()
{
    TFrame::Resize();
    layoutPanels();
}

// Positions what is not aligned automatically, from top to bottom, since the height of the wrapped
// intro decides where the list panel begins. In a box of 348 by 300 with an intro 30 high, top is
// 34 + 30 + 4 = 68 and the panel is 332 by 224.
void TListeningBox::layoutPanels()
{
    if (!panLisList)
        return;
    const float w = Width();
    cmdRefresh->SetBounds(w - 32, 1, 32, 32);
    // The width comes first because the height on the next line is measured from the text wrapped
    // at that width.
    lbLisIntro->SetWidth(std::max(16.0f, w - 16));
    lbLisIntro->SetHeight(std::ceil(float(lbLisIntro->GetTextSize().height())));
    const float top = lbLisIntro->Position().y() + lbLisIntro->Height() + 4;
    panLisList->SetBounds(8, top, std::max(0.0f, w - 16), std::max(0.0f, Height() - top - 8));
    const float pw = panLisList->Width();
    const float ph = panLisList->Height();
    aniLoadList->SetPosition((pw - 40) / 2, (ph - 40) / 2);
    // The message ends at the middle of the panel and its button begins 8 below it; the error
    // layer further down uses the same places. Widths are held at 0 or more for a very narrow box.
    lbLisServerError->SetBounds(12, ph / 2 - 60, std::max(0.0f, pw - 24), 60);
    DexButton1->SetBounds((pw - 100) / 2, ph / 2 + 8, 100, 32);
    lbLisDownloading->SetBounds(12, 40, std::max(0.0f, pw - 24), 24);
    lbLisDownload->SetBounds(12, 66, std::max(0.0f, pw - 24), 40);
    pbLisDownload->SetBounds(24, 112, std::max(0.0f, pw - 48), 12);
    cmdCancelLisDownload->SetBounds((pw - 100) / 2, 136, 100, 32);
    lbLisError->SetBounds(12, ph / 2 - 60, std::max(0.0f, pw - 24), 60);
    cmdLisErrorOK->SetBounds((pw - 100) / 2, ph / 2 + 8, 100, 32);
    // The arrangement may have changed without a new size.
    ArrangeTiles();
}

// ---------------------------------------------------------------- start frame

TLMStartFrm::TLMStartFrm(lumora::ui::TComponent* owner) : services::TLMChildFrm(owner)
{
    Title = QStringLiteral("Start");
    // Setting the size can already call Resize, and through it Arrange, before the board exists.
    // Arrange returns early in that case.
    SetSize(1148, 552);
    BeginUpdate();

    panBackground = new TRectangle(this);
    panBackground->SetParent(this);
    panBackground->SetAlign(lumora::ui::TAlignLayout::Client);
    panBackground->SetFill(argb(0xFF30485F));
    panBackground->SetStroke(Qt::transparent);
    // The tile picture has two pixels a unit, so the brush is scaled by one half: a picture 64
    // pixels wide repeats every 32 units. Without a picture the plain fill remains.
    panBackground->OnPaint = [this](TObject*, QPainter& canvas, const QRectF& rect) {
        if (FBackgroundTile.isNull())
            return;
        QBrush tile(FBackgroundTile);
        tile.setTransform(QTransform::fromScale(1.0 / kPictureScale, 1.0 / kPictureScale));
        canvas.fillRect(rect, tile);
    };
    panBackground->OnMouseWheel = [this](TObject*, lumora::ui::TShiftState shift, int delta, bool& handled) {
        // A board that scrolls sideways only turns the wheel into sideways scrolling.
        const bool vertical = FScrollVertical && !(shift & lumora::ui::ssShift);
        scrollBoardTo(Board->Position() + (vertical ? QPointF(0, delta) : QPointF(delta, 0)));
        handled = true;
    };
    // The container clips and stays put, while the board inside it is moved by scrollBoardTo and
    // carries the panels.
    Container = new TLayout(this);
    Container->SetParent(panBackground);
    Container->SetAlign(lumora::ui::TAlignLayout::Client);
    Container->SetClipChildren(true);
    Board = new TLayout(this);
    Board->SetParent(Container);

    panInstructions = makePanel(QStringLiteral("INSTRUCTIONS"), 0xFFD5D7AF, 0);
    docInstructions = new lumora::editor::TDocumentView(this);
    docInstructions->SetParent(panInstructions);
    docInstructions->SetOpacity(0.8f);
    docInstructions->SetOptions({});
    // Called once here; a failed load leaves a message in the view, so the panel is not empty.
    LoadInstructions();
    cmdQuickTips = new TDexButton(this);
    cmdQuickTips->SetParent(panInstructions);
    cmdQuickTips->SetText(QStringLiteral("Mẹo"));
    cmdQuickTips->SetFill(true);
    cmdQuickTips->Colors().SetBackColor(0x97B2B0);
    // Stays hidden until the first tip has been closed; HideQuickTips makes it visible.
    cmdQuickTips->SetVisible(false);
    cmdQuickTips->OnClick = [this](TObject*) { ShowQuickTips(); };

    panGrammar = makePanel(QStringLiteral("GRAMMAR"), 0xFF3975AF, 315);
    makeButton(panGrammar, services::kTaskBeginnerGrammar, 244,
               QStringLiteral("Văn phạm cho người mới bắt đầu học tiếng Anh. Hãy học theo thứ tự từng bài để "
                              "nắm những yếu tố văn phạm căn bản nhất."), 0, 0);
    makeButton(panGrammar, services::kTaskGrammar, 245,
               QStringLiteral("Văn phạm nâng cao. Nếu bạn đã có vốn văn phạm căn bản, khi cần tìm hiểu kỹ phần "
                              "văn phạm nào, hãy tra cứu trong này, làm bài tập để nắm cho nhuần nhuyễn."), 0, 0);
    panVocabulary = makePanel(QStringLiteral("VOCABULARY STUDY"), 0xFF904646, 158);
    // The picture is looked up when the panel is painted, so it may be loaded after this handler
    // is set, as LoadStartResources does.
    panVocabulary->OnPaint = [this](TObject*, QPainter& canvas, const QRectF&) {
        paintDecoration(panVocabulary, FDecoVoc, canvas);
    };
    makeButton(panVocabulary, services::kTaskVocabulary, 246,
               QStringLiteral("~BVocabulary Study~b cung cấp cho bạn nhiều công cụ để bạn nâng cao vốn từ vựng "
                              "tiếng Anh của mình."), 0, 0);
    // No caption here, as the listening box fills the panel and brings its own title.
    panListenings = makePanel(QString(), 0xFF478061, 0);
    FListenings = new TListeningBox(this);
    FListenings->SetParent(panListenings);
    FListenings->SetAlign(lumora::ui::TAlignLayout::Client);
    FListenings->OnOpenEvent = [this](TObject*) {
        if (services::ILumMainFrm* main = services::LumMainFrm())
            main->ViewTask(FListenings->SelectedListeningID);
    };
    panSpeaking = makePanel(QStringLiteral("SPEAKING"), 0xFFA5571F, 312);
    makeButton(panSpeaking, services::kTaskPronunciations, 247, QStringLiteral("Luyện phát âm."), 0, 0);
    makeButton(panSpeaking, services::kTaskBasicConversations, 248,
               QStringLiteral("Luyện nghe và thực tập đàm thoại với máy dựa trên những bài đàm thoại căn bản."), 0, 0);
    makeButton(panSpeaking, services::kTaskAdvancedConversations, 249,
               QStringLiteral("Tìm hiểu chuyên sâu về các tình huống đàm thoại."), 0, 0);
    panReading = makePanel(QStringLiteral("READING"), 0xFF363F91, 185);
    panReading->OnPaint = [this](TObject*, QPainter& canvas, const QRectF&) {
        paintDecoration(panReading, FDecoRead, canvas);
    };
    makeButton(panReading, services::kTaskReading, 250,
               QStringLiteral("Luyện đọc sách giúp bạn nâng cao vốn từ. ~BReading~b cung cấp cho bạn thư viện sách "
                              "phong phú mà bạn có thể download về từ server của Lumora, trong đó có cả audio "
                              "book."), 0, 0);
    panWriting = makePanel(QStringLiteral("WRITING ASSISTANT"), 0xFF91368B, 205);
    // The quill stands faintly behind the panel's button and text.
    picWrite = new lumora::ui::TImage(this);
    // Joins the panel before makeButton adds the button and its description.
    picWrite->SetParent(panWriting);
    picWrite->SetOpacity(0.2f);
    picWrite->SetHitTest(false);
    picWrite->SetWrapMode(lumora::ui::TImageWrapMode::Fit);
    makeButton(panWriting, services::kTaskWriting, 251,
               QStringLiteral("Hỗ trợ viết tiếng Anh. ~BWriting Assistant~b cung cấp cho bạn các thông tin để viết "
                              "đúng và tốt tiếng Anh. Nó còn cung cấp tài liệu tra cứu các lỗi thường mắc phải "
                              "cùng với hơn 1000 bài luận văn mẫu."), 0, 0);
    panTestYourself = makePanel(QStringLiteral("TEST YOURSELF"), 0xFF913636, 240);
    panTestYourself->OnPaint = [this](TObject*, QPainter& canvas, const QRectF&) {
        paintDecoration(panTestYourself, FDecoQA, canvas);
    };
    makeButton(panTestYourself, services::kTaskExamTest, 252, QStringLiteral("Làm bài tập trắc nghiệm."), 0, 0);
    makeButton(panTestYourself, services::kTaskCrossword, 333, QStringLiteral("Trò chơi ô chữ tiếng Anh."), 0, 0);
    panTools = makePanel(QStringLiteral("TOOLS & UTILITIES"), 0xFF526E24, 0);
    ltTools1 = new TLayout(this);
    ltTools1->SetParent(panTools);
    ltTools1->SetBounds(10, kCaption, 220, 210);
    makeButton(panTools, services::kTaskQALibrary, 253, QStringLiteral("Công cụ tạo thư viện bài tập trắc nghiệm."), 0, 0);
    makeButton(panTools, services::kTaskExamDesign, 254,
               QStringLiteral("Thiết kế đề thi trắc nghiệm. Các đề thi này có thể dùng trong ~BExam Tests~b."), 0, 0);
    ltSpace = new TLayout(this);
    ltSpace->SetParent(Board);
    ltSpace->SetSize(16, 16);

    cmdAbout = new TDexButton(this);
    // A child of the background and not of the board, so it keeps its corner while the board
    // scrolls.
    cmdAbout->SetParent(panBackground);
    cmdAbout->SetText(QStringLiteral("i"));
    cmdAbout->SetCircleShape(true);
    cmdAbout->SetFill(true);
    cmdAbout->Colors().SetBackColor(0x5F4830);
    cmdAbout->Colors().SetTextNormal(0xFFFFFF);
    cmdAbout->OnClick = [](TObject*) {
        if (services::ILumMainFrm* main = services::LumMainFrm())
            main->ShowAbout();
    };

    // Quick tips: a half-dark veil over the frame holding the tip panel.
    QuickTips = new TRectangle(this);
    QuickTips->SetParent(this);
    QuickTips->SetFill(argb(0x80000000));
    QuickTips->SetStroke(Qt::transparent);
    QuickTips->SetVisible(false);
    panTip = new TRectangle(this);
    panTip->SetParent(QuickTips);
    panTip->SetFill(argb(0xFFFCFFDE));
    panTip->SetStroke(Qt::white);
    panTip->SetSize(420, 200);
    auto* tipTop = new TRectangle(this);
    tipTop->SetParent(panTip);
    tipTop->SetAlign(lumora::ui::TAlignLayout::Top);
    tipTop->SetHeight(40);
    tipTop->SetFill(argb(0xFE015C86));
    tipTop->SetStroke(Qt::transparent);
    auto* tipTitle = makeText(this, tipTop, 15, 0xFFFFFF, true, QStringLiteral("MẸO NHỎ"));
    tipTitle->SetBounds(12, 0, 200, 40);
    tipTitle->SetVertTextAlign(TTextAlign::Center);
    cmdTipNext = new TDexButton(this);
    cmdTipNext->SetParent(tipTop);
    cmdTipNext->SetBounds(420 - 40, 2, 36, 36);
    cmdTipNext->SetText(QStringLiteral(">"));
    cmdTipNext->Colors().SetTextNormal(0xFFFFFF);
    // A new tip can change the height of the panel, so it is centred again: a panel of 200 in a
    // frame of 552 goes to y = 176.
    cmdTipNext->OnClick = [this](TObject*) {
        NextTip();
        placeTip((Height() - panTip->Height()) / 2);
    };
    auto* tipBottom = new TRectangle(this);
    tipBottom->SetParent(panTip);
    tipBottom->SetAlign(lumora::ui::TAlignLayout::Bottom);
    tipBottom->SetHeight(44);
    tipBottom->SetFill(argb(0xFF015C86));
    tipBottom->SetStroke(Qt::transparent);
    cmdTipClose = new TDexButton(this);
    cmdTipClose->SetParent(tipBottom);
    cmdTipClose->SetBounds((420 - 100) / 2, 6, 100, 32);
    cmdTipClose->SetText(QStringLiteral("CLOSE"));
    cmdTipClose->Colors().SetTextNormal(0xFFFFFF);
    cmdTipClose->OnClick = [this](TObject*) { HideQuickTips(); };
    lbTips = makeText(this, panTip, 14, 0x202020, false, QString());
    lbTips->SetBounds(16, 56, 420 - 32, 100);
    aniShowTip = new lumora::ui::TFloatAnimation(panTip);
    aniShowTip->SetDuration(0.5f);
    aniShowTip->SetInterpolation(lumora::ui::TInterpolationType::Back);
    aniShowTip->SetAnimationType(lumora::ui::TAnimationType::Out);
    // Moves the panel in y only; its x was set by placeTip and is kept.
    aniShowTip->Setter = [this](float y) { panTip->SetPosition(panTip->Position().x(), y); };

    // Puts the first course request off until after construction. WaitingTick switches the timer
    // off, so it fires once.
    Waiting = new lumora::ui::TTimer(this);
    Waiting->SetEnabled(false);
    Waiting->SetInterval(500);
    Waiting->OnTimer = [this](TObject*) { WaitingTick(); };
    timeQuickTips = new lumora::ui::TTimer(this);
    timeQuickTips->SetEnabled(false);
    timeQuickTips->SetInterval(1000);
    timeQuickTips->OnTimer = [this](TObject*) { QuickTipsTick(); };

    // Needs the finished list of buttons, because it gives each one its picture.
    LoadStartResources();
    FArrangeOrient = 0;
    EndUpdate();
    // The first complete layout, made after the update block has ended and the pictures are in
    // place.
    Arrange();
    Waiting->SetEnabled(true);
}

TLMStartFrm::~TLMStartFrm() = default;

// Tag holds the panel's natural height, with 0 for panels whose height the arrangements set
// themselves. TagFloat holds the y at which makeButton puts the next row and starts just under the
// caption.
TRectangle* TLMStartFrm::makePanel(const QString& caption, unsigned fill, int naturalHeight)
{
    auto* panel = new TRectangle(this);
    panel->SetParent(Board);
    panel->SetFill(argb(fill));
    panel->SetStroke(Qt::transparent);
    panel->SetRadius(4, 4);
    panel->Tag = naturalHeight;
    panel->TagFloat = kCaption;
    if (!caption.isEmpty()) {
        // The instructions panel has a pale fill and is recognised by that colour; it gets dark
        // caption text. Changing its fill means changing this value too.
        const bool dark = fill == 0xFFD5D7AF;
        auto* label = makeText(this, panel, 15, dark ? 0x3A3A2A : 0xFFFFFF, true, caption);
        label->SetBounds(12, 0, kColumn - 24, kCaption);
        label->SetVertTextAlign(TTextAlign::Center);
        label->SetWordWrap(false);
    }
    return panel;
}

// Adds one row to the panel and moves TagFloat past it. From y = 34 the button reaches to 86 and
// the description starts at 88; if that is 28 high, the next row starts at 88 + 28 + 6 = 122.
TDexButton* TLMStartFrm::makeButton(TRectangle* panel, int taskID, int entry, const QString& text, float, float)
{
    // Rows stack downwards from the caption: the button, then its description.
    const float y = float(panel->TagFloat);
    auto* button = new TDexButton(this);
    button->SetParent(panel);
    button->SetBounds(12, y, kButtonWidth, kButtonHeight);
    button->SetFill(true);
    button->SetOutline(false);
    button->SetXRadius(6);
    button->SetYRadius(6);
    button->Colors().SetBackColor(0x2A2A2A);
    button->Colors().SetHighlightColor(0x3A3A3A);
    button->Colors().SetTextNormal(0xFFFFFF);
    button->Colors().SetTextHot(0xFFFFFF);
    lumora::base::TCanvasFont font;
    font.Size = 14;
    font.Style = lumora::base::fsBold;
    button->SetFont(font);
    // Captions by task number. A task without an entry here would get a button with no text.
    static const std::pair<int, const char*> kNames[] = {
        {services::kTaskBeginnerGrammar, "For Beginners"},
        {services::kTaskGrammar, "For Advancers"},
        {services::kTaskVocabulary, "Vocabulary Study"},
        {services::kTaskPronunciations, "Pronunciations"},
        {services::kTaskBasicConversations, "Basic Conversations"},
        {services::kTaskAdvancedConversations, "Advanced Conversations"},
        {services::kTaskReading, "Reading Books"},
        {services::kTaskWriting, "Writing Assistant"},
        {services::kTaskExamTest, "Exam Test (Q&A)"},
        {services::kTaskCrossword, "Crossword Puzzle"},
        {services::kTaskQALibrary, "Create Q&A Library"},
        {services::kTaskExamDesign, "Design Q&A Exams"},
    };
    for (const auto& [id, name] : kNames)
        if (id == taskID)
            button->SetText(QString::fromLatin1(name));
    button->OnClick = [taskID](TObject*) {
        if (services::ILumMainFrm* main = services::LumMainFrm())
            main->ViewTask(taskID);
    };
    auto* label = makeText(this, panel, 11, 0xF4F4F4, false, text);
    label->SetVertTextAlign(TTextAlign::Leading);
    // The width has to be set before stackDescription measures the text on the next line; the
    // height of 0 is only a placeholder until then.
    label->SetBounds(12, y + kButtonHeight + 2, kColumn - 24, 0);
    panel->TagFloat = y + kButtonHeight + 2 + stackDescription(label) + 6;
    // The order of this list is the order of the rows in a panel: centreButtons and rowsHeight
    // walk through it to stack them.
    FButtons.push_back({button, taskID, entry, label});
    return button;
}

void TLMStartFrm::LoadInstructions()
{
    const QString path = instructionsPath();
    if (docInstructions->LoadDocument(path))
        return;
    // The program goes on without its instructions, saying which file it could not read.
    QString tagged = QStringLiteral("<f0>Không đọc được tài liệu hướng dẫn (instructions): ");
    // Angle brackets delimit tags in this text format, so those in the path are replaced by their
    // escape tags; a path with a<b becomes a</>b.
    for (QChar c : path)
        tagged += c == u'<' ? QStringLiteral("</>") : c == u'>' ? QStringLiteral("<\\>") : QString(c);
    docInstructions->SetFormatText(tagged + QStringLiteral("<e0:0>"));
}

// Loads the pictures from the data module's resource pack. Without a data module or a pack it
// leaves the screen usable, with text captions, plain panels and the letter on the about button.
void TLMStartFrm::LoadStartResources()
{
    services::TLMDataObj* dm = services::LMDataObj();
    if (!dm)
        return;
    const auto pack = dm->OpenResourceFile();
    if (!pack)
        return;
    for (const TTaskButton& b : FButtons) {
        auto* image = new lumora::base::TDEXImage(this);
        image->SetScale(kPictureScale);
        image->DEXBitmap()->LoadFromResource(pack.get(), b.Entry);
        // Images are kept in the list even when empty; the test below decides whether a button
        // uses its image.
        FImages.push_back(image);
        // The icon stands at the left with the caption wrapped beside it; a pack without
        // the picture keeps the caption alone, centred on the fill.
        if (!image->IsEmpty()) {
            // (A two-picture button takes its glyph's size: the layout comes first.)
            b.Button->SetGlyphLayout(lumora::base::TPicButtonLayout::blWrapLeft);
            b.Button->SetGlyphMargin(8);
            b.Button->SetImage(image);
        }
    }
    auto* about = new lumora::base::TDEXImage(this);
    about->SetScale(kPictureScale);
    about->DEXBitmap()->LoadFromResource(pack.get(), 365);
    FImages.push_back(about);
    // The picture brings its own shape, so the letter, the fill and the outline are removed along
    // with using it.
    if (!about->IsEmpty()) {
        cmdAbout->SetImage(about);
        cmdAbout->SetText(QString());
        cmdAbout->SetFill(false);
        cmdAbout->SetOutline(false);
    }
    // The device pixel ratio of 2 makes Qt treat a picture 400 pixels wide as 200 units. The
    // background tile is fetched without it, because its paint handler does the halving with a
    // brush transform.
    auto picture = [&pack](int entry) {
        QImage image = pack->GetBitmap(entry);
        if (!image.isNull())
            image.setDevicePixelRatio(kPictureScale);
        return image;
    };
    FBackgroundTile = pack->GetBitmap(243);
    FDecoVoc = picture(256);
    FDecoRead = picture(257);
    FDecoQA = picture(258);
    picWrite->SetBitmap(picture(259));
    FListenings->LoadResources(pack.get());
}

// Fits the picture into the panel without distortion, centred across and resting on the lower
// edge. A picture of 480 by 400 in a panel of 240 by 300 gets k = 0.5, so it is drawn 240 by 200
// at y = 100.
void TLMStartFrm::paintDecoration(lumora::ui::TControl* panel, const QImage& decoration, QPainter& canvas)
{
    if (decoration.isNull() || decoration.width() <= 0 || decoration.height() <= 0)
        return;
    const double k = std::min(panel->Width() / decoration.width(), panel->Height() / decoration.height());
    const QSizeF size(decoration.width() * k, decoration.height() * k);
    const QRectF target((panel->Width() - size.width()) / 2, panel->Height() - size.height(), size.width(),
                        size.height());
    canvas.save();
    // Multiplies the current opacity rather than replacing it, so a panel that is itself faded
    // fades its decoration as well. The restore below keeps this from affecting later painting.
    canvas.setOpacity(canvas.opacity() * 0.2);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.drawImage(target, decoration);
    canvas.restore();
}

// An open tip was placed for the old height, and its animation ends at a point computed from it,
// so the veil is hidden instead of being adjusted.
void TLMStartFrm::Resize()
{
    services::TLMChildFrm::Resize();
    if (QuickTips && QuickTips->Visible())
        QuickTips->SetVisible(false);
    Arrange();
}

// The layout runs in a fixed order: the panels are sized first, then centreButtons works from
// those sizes, then the scroll position is limited by the new board size. A square window counts
// as wide. The null tests are for calls that arrive while the constructor is still running.
void TLMStartFrm::Arrange()
{
    if (!Board)
        return;
    BeginUpdate();
    if (Height() > Width())
        arrangeTall(Width());
    else
        arrangeWide(Height());
    centreButtons();
    // A new arrangement keeps the scroll position only as far as the board still reaches.
    scrollBoardTo(Board->Position());
    if (cmdAbout)
        cmdAbout->SetBounds(8, Height() - 64 - 8, 64, 64);
    if (QuickTips)
        QuickTips->SetBounds(0, 0, Width(), Height());
    EndUpdate();
}

// Lays the panels out in stacked bands. A width of 1000 gives content of 700 starting at 150; 600
// gives 568 starting at 16. Below 532 the content stays 500 wide and the board becomes wider than
// the window.
void TLMStartFrm::arrangeTall(float W)
{
    FArrangeOrient = 1;
    FListenings->ArrangeOrient = 1;
    float cw;
    float x0;
    if (W > kTallWidth) {
        cw = kTallWidth;
        x0 = (W - kTallWidth) / 2;
    } else {
        cw = std::max(500.0f, W - 32);
        x0 = 16;
    }
    float y = 16;
    // The left edge of the right-hand column. At a width of 600 it is 16 + 568 - 240 = 344, and
    // the instructions end 8 before it, at 336.
    const float right = x0 + cw - kColumn;
    // A panel is as tall as its natural height, or as its rows when they need more.
    panGrammar->SetBounds(right, y, kColumn, std::max(float(panGrammar->Tag), rowsHeight(panGrammar, kColumn)));
    panVocabulary->SetBounds(right, y + panGrammar->Height() + kGap, kColumn,
                             std::max(float(panVocabulary->Tag), rowsHeight(panVocabulary, kColumn)));
    panInstructions->SetBounds(x0, y, cw - kColumn - kGap, panGrammar->Height() + panVocabulary->Height() + kGap);
    y += panInstructions->Height() + kGap;
    panListenings->SetBounds(x0, y, cw, 300);
    y += 300 + kGap;
    const float half = (cw - kGap) / 2;
    // Both panels of the band share the larger height. The natural height of the reading panel,
    // 185, needs no mention because the speaking panel's 312 already exceeds it; the band below
    // does the same with 205 and 240.
    const float speaking =
        std::max({float(panSpeaking->Tag), rowsHeight(panSpeaking, half), rowsHeight(panReading, half)});
    panSpeaking->SetBounds(x0, y, half, speaking);
    panReading->SetBounds(x0 + half + kGap, y, half, speaking);
    y += speaking + kGap;
    const float testing =
        std::max({float(panTestYourself->Tag), rowsHeight(panWriting, half), rowsHeight(panTestYourself, half)});
    panWriting->SetBounds(x0, y, half, testing);
    panTestYourself->SetBounds(x0 + half + kGap, y, half, testing);
    y += testing + kGap;
    panTools->SetBounds(x0, y, cw, 280);
    ltTools1->SetPosition((cw - 2 * ltTools1->Width() - 40) / 2, kCaption);
    y += 280 + kGap;
    ltSpace->SetPosition(x0, y);
    // The board is at least as wide as the window, and wider when the content minimum requires it,
    // so the rest can be reached by scrolling sideways with Shift and the wheel.
    Board->SetBounds(0, 0, std::max(W, x0 + cw + 16), y + 16);
    FScrollVertical = true;
}

// Lays the panels out in columns from left to right. A height of 552 gives ch = 520 from y = 16;
// 700 gives 600 from y = 50; 400 gives the minimum of 490, and the board is then higher than the
// window.
void TLMStartFrm::arrangeWide(float H)
{
    FArrangeOrient = 0;
    FListenings->ArrangeOrient = 0;
    float ch;
    float y0;
    if (H > 632) {
        ch = kWideHeight;
        y0 = (H - kWideHeight) / 2;
    } else {
        ch = std::max(490.0f, H - 32);
        y0 = 16;
    }
    float x = 16;
    panInstructions->SetBounds(16, y0, 250, ch + kGap);
    x += 258;
    // Stacks two panels and shares spare height equally between them. Grammar and vocabulary need
    // 315 + 158 + 8 = 481, so at ch = 520 each gains 19.5 and the pair fills 520 exactly. In the
    // other branch only positions are set, so the panels must have their sizes already. It also
    // moves x on to the next column.
    auto column = [&](TRectangle* top, TRectangle* bottom, bool always) {
        const float natural = float(top->Tag + bottom->Tag) + kGap;
        if (always || ch > natural) {
            const float spare = std::max(0.0f, (ch - natural) / 2);
            top->SetBounds(x, y0, kColumn, float(top->Tag) + spare);
            bottom->SetBounds(x, y0 + top->Height() + kGap, kColumn, float(bottom->Tag) + spare);
        } else {
            top->SetPosition(x, y0);
            bottom->SetPosition(x, y0 + top->Height() + kGap);
        }
        x += kColumn + kGap;
    };
    column(panGrammar, panVocabulary, true);
    panListenings->SetBounds(x, y0, 348, ch + kGap);
    x += 348 + kGap;
    // Gives the natural sizes first, as column does not size the pair when it lacks room: 312 +
    // 185 + 8 = 505 does not fit into a ch of 490.
    panSpeaking->SetSize(kColumn, float(panSpeaking->Tag));
    panReading->SetSize(kColumn, float(panReading->Tag));
    column(panSpeaking, panReading, false);
    panWriting->SetSize(kColumn, float(panWriting->Tag));
    panTestYourself->SetSize(kColumn, float(panTestYourself->Tag));
    column(panWriting, panTestYourself, false);
    panTools->SetBounds(x, y0, kColumn + kGap, ch + kGap);
    ltTools1->SetPosition(10, kCaption);
    ltSpace->SetPosition(x + 248, y0 + panTools->Height() + kGap);
    // The width does not depend on the window: the columns end at 1622, and the margin makes it
    // 1638.
    Board->SetBounds(0, 0, x + 248 + 16, std::max(H, y0 + ch + kGap + 16));
    FScrollVertical = false;
}

// Tells how high a panel must be for its rows at the given width. It really sets the width and
// height of the descriptions to measure them. Descriptions of 28 and 42 give 34 + 88 + 102 + 8 =
// 232. The margin of 24 and the row sums must match those in centreButtons, or rows would overrun
// the panel.
float TLMStartFrm::rowsHeight(TRectangle* panel, float width) const
{
    // The caption, then each button over its description as centreButtons stacks them.
    float y = kCaption;
    for (const TTaskButton& b : FButtons) {
        if (b.Button->Parent() != panel)
            continue;
        b.Description->SetWidth(width - 24);
        y += kButtonHeight + 2 + stackDescription(b.Description) + 6;
    }
    return y + kGap;
}

void TLMStartFrm::centreButtons()
{
    // The buttons stand centred in their panel, their descriptions below them.
    for (const TTaskButton& b : FButtons) {
        auto* panel = b.Button->Parent();
        // In a panel 240 wide the button starts at 20, in one 280 wide at 40; it never gets closer
        // than 8 to the left edge.
        const float x = std::max(8.0f, (panel->Width() - kButtonWidth) / 2);
        b.Button->SetPosition(x, b.Button->Position().y());
    }
    for (TRectangle* panel : {panGrammar, panVocabulary, panSpeaking, panReading, panWriting, panTestYourself,
                              panTools, panInstructions}) {
        for (lumora::ui::TControl* c : panel->Controls()) {
            // Captions sit at y = 0 and are left out by the position test, so they keep their
            // width; the descriptions below get a margin of 12 on either side.
            if (auto* label = dynamic_cast<TFxLabel*>(c); label && c->Position().y() >= kCaption)
                label->SetWidth(panel->Width() - 24);
        }
    }
    // The rows of a panel stack again at the new widths: each description as tall as the text
    // it lays out, the next button below it.
    std::vector<std::pair<lumora::ui::TControl*, float>> next;
    for (const TTaskButton& b : FButtons) {
        lumora::ui::TControl* panel = b.Button->Parent();
        auto at = std::find_if(next.begin(), next.end(), [panel](const auto& p) { return p.first == panel; });
        // The iterator returned by insert is taken over, because a growing vector makes the old
        // one invalid.
        if (at == next.end())
            at = next.insert(next.end(), {panel, kCaption});
        b.Button->SetPosition(b.Button->Position().x(), at->second);
        b.Description->SetPosition(b.Description->Position().x(), at->second + kButtonHeight + 2);
        at->second += kButtonHeight + 2 + stackDescription(b.Description) + 6;
    }
    // The quill in the writing panel's lower right corner, behind the text.
    const float quill = std::min(120.0f, std::max(0.0f, panWriting->Height() - kCaption));
    picWrite->SetBounds(panWriting->Width() - quill - 4, panWriting->Height() - quill - 4, quill, quill);
    // The document starts at 40 and ends 54 above the panel's lower edge, which leaves 2 above the
    // tips button, whose top is 52 from that edge.
    docInstructions->SetBounds(14, kCaption + 6, panInstructions->Width() - 28, panInstructions->Height() - kCaption - 60);
    cmdQuickTips->SetBounds(panInstructions->Width() - 52, panInstructions->Height() - 52, 44, 44);
}

// With a container of 1148 and a board of 1638, x may run from -490 to 0. When the board is
// smaller than the container both limits are 0 and it stays in the corner.
void TLMStartFrm::scrollBoardTo(QPointF p)
{
    // The board's top-left corner stays between the container's and the point where the
    // board's far edge meets the container's.
    Board->SetPosition(std::clamp<double>(p.x(), std::min(0.0f, Container->Width() - Board->Width()), 0),
                       std::clamp<double>(p.y(), std::min(0.0f, Container->Height() - Board->Height()), 0));
}

// Showing the frame starts the countdown to the first tip from zero, unless it has already run out
// once; hiding it stops the countdown. So only one unbroken stay on this screen brings the tip up
// by itself.
void TLMStartFrm::Reshow(bool show)
{
    if (show) {
        if (!FHasShowedQuickTips) {
            timeQuickTips->Tag = 0;
            timeQuickTips->SetEnabled(true);
        }
        SetVisible(true);
    } else {
        timeQuickTips->SetEnabled(false);
        SetVisible(false);
    }
}

// The tip opens on the eleventh tick, as the count must exceed 10. The flag is set here, so Reshow
// does not start the countdown again.
void TLMStartFrm::QuickTipsTick()
{
    ++timeQuickTips->Tag;
    if (timeQuickTips->Tag > 10) {
        timeQuickTips->SetEnabled(false);
        FHasShowedQuickTips = true;
        ShowQuickTips();
    }
}

// Fires once. The layout is repeated after the request because the listening box may have changed.
void TLMStartFrm::WaitingTick()
{
    Waiting->SetEnabled(false);
    FListenings->GetListeningsOnServer();
    Arrange();
}

void TLMStartFrm::placeTip(float y)
{
    panTip->SetPosition((Width() - panTip->Width()) / 2, y);
}

// Places the panel just below the visible area before the veil is shown, so it does not flash at
// its old place, and then lets it slide up to the middle.
void TLMStartFrm::ShowQuickTips()
{
    timeQuickTips->SetEnabled(false);
    QuickTips->SetBounds(0, 0, Width(), Height());
    QuickTips->BringToFront();
    placeTip(Height());
    QuickTips->SetVisible(true);
    // Has to come before the stop value is computed, because the new text changes the panel's
    // height.
    NextTip();
    aniShowTip->SetStartValue(Height());
    aniShowTip->SetStopValue((Height() - panTip->Height()) / 2);
    aniShowTip->Start();
}

// Without a data object or a tip the text and height already shown are kept.
void TLMStartFrm::NextTip()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const QString tip = dm ? dm->GetTip() : QString();
    if (tip.isEmpty())
        return;
    // The tips keep their title on a line of its own: the labels break lines at CR, and the
    // stored tips may hold bare line feeds.
    QString text = tip;
    // Pairs are reduced to one line feed first; if single carriage returns were replaced before
    // them, a pair would turn into two line breaks. After the three steps every break is a CR LF
    // pair.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    lbTips->SetText(text);
    // The panel grows to the text the label really lays out at its width.
    const float textHeight = std::ceil(float(lbTips->GetTextSize().height()));
    lbTips->SetHeight(textHeight);
    // The text starts 16 below the 40 high title bar and ends 16 above the 44 high bottom bar. A
    // text of 100 gives a panel of 216.
    panTip->SetHeight(textHeight + 40 + 44 + 32);
}

// The animation is stopped first, so it does not go on moving a hidden panel. From now on the tips
// button in the instructions panel offers the way back.
void TLMStartFrm::HideQuickTips()
{
    aniShowTip->Stop();
    QuickTips->SetVisible(false);
    cmdQuickTips->SetVisible(true);
}

} // namespace lumora::shell
