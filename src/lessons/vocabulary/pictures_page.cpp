/*
 * Shows a catalogue of subjects as a grid of tiles and, for the chosen one, a picture with hot
 * regions above a list of its words with sound. Setup builds the tiles from odfPictures and tries
 * to reopen the last subject. A tile's buttons lead to a load started by a timer, to an internet
 * check and download, or to a confirmed removal. The opened pack stays active in odfContent for
 * the hover, click and sound code: record 1 holds the picture, and record r from 2 up holds the
 * word at list row r - 2. CurrentIndex counts from 1, with 0 for no subject.
 */
#include "lessons/vocabulary/pictures_page.h"

#include "lessons/common/download_job.h"
#include "lessons/common/module_config.h"
#include "lessons/common/page_controls.h"
#include "lessons/common/plain_name.h"
#include "lessons/common/word_clicks.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/download_manager.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "exercises/tracker.h"
#include "platform/core/timer.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

constexpr float kGap = 8;
// Distance between the left edges of neighbouring tiles, gap included; kRowStep is the same
// downwards. SubjectTilePositions and ArrangeSubjects both build on these, so the tile size and
// the gap must change here together.
constexpr float kStep = TSubjPicIcon::kWidth + kGap;
constexpr float kRowStep = TSubjPicIcon::kHeight + kGap;
constexpr float kButtonSize = 44;
constexpr float kPictureScale = 2;
constexpr base::TAlphaColor kGridColour = 0xFF26323Bu;
constexpr base::TAlphaColor kBarColour = 0xFF1F6F8Bu;
// 25836 is 0x0064EC. With red in the low byte that gives red 236, green 100, blue 0.
constexpr base::TColor kHotColour = 25836; // a dark orange frame round the pointed object
// The three pack fields the page reads. "Data" holds the picture in record 1 and a word's sound in
// the records after it.
const QString kWordField = QStringLiteral("Word");
const QString kMeaningField = QStringLiteral("Meanings");
const QString kDataField = QStringLiteral("Data");

// The picture's scroll position of the last subject, kept for the program's run.
QPointF& rememberedOrigin()
{
    // A function static outlives the page object, so a page created later in the same run finds
    // the value its predecessor's destructor stored. It starts at (0, 0).
    static QPointF origin;
    return origin;
}

// colour: the caption's and the face's, red in the low byte.
base::TDexButton* tileButton(ui::TComponent* owner, ui::TControl* parent, const QString& text, base::TColor colour,
                             std::function<void()> click)
{
    // Because red sits in the low byte, a colour reads back to front against the usual web order:
    // 0x5053EF is red 239, green 83, blue 80, so the remove button is red, not blue.
    base::TDexButton* button = MakeButton(owner, parent, text, PageFont(11, true), 6, std::move(click));
    button->SetSize(kButtonSize, kButtonSize);
    button->Colors().SetBackColor(colour);
    button->Colors().SetTextNormal(colour);
    return button;
}

// The pack's full path in the Data folder; empty for a name that is not plain.
QString dataPath(const QString& name)
{
    // A missing data module also gives an empty path. The callers test for empty before they touch
    // the disk, so both cases end up as "no such file".
    services::TLMDataObj* dm = services::LMDataObj();
    if (!dm || !IsPlainName(name))
        return {};
    return dm->DataAlias->GetFullPath(name);
}

} // namespace

// Builds the marked-up line for the word list and the preview. For the word "run" with the meaning
// "(v) to move" the result is "~Mrun~m: ~C682680~I(v)~i~C202020 to move": a leading bracket gets
// its own colour, and the text after it returns to 202020, the colour lbPreview is created with.
QString FormatWordLine(const QString& word, const QString& meaning)
{
    QString s = meaning;
    if (s.startsWith(u'(')) {
        const qsizetype close = s.indexOf(u')');
        // A lone "(" has no mark to set apart: the whole meaning stays the text.
        if (close > 0)
            s = QStringLiteral("~C682680") + s.left(close + 1) + QStringLiteral("~C202020") + s.mid(close + 1);
    }
    // The bracket marks go in after the colour step, which needs the text to start with "(" itself
    // and takes its cut position from the unmarked string. These two lines reach later brackets in
    // the meaning as well.
    s.replace(u'(', QStringLiteral("~I("));
    s.replace(u')', QStringLiteral(")~i"));
    return QStringLiteral("~M") + word + QStringLiteral("~m: ") + s;
}

// Gives the top left corner of count tiles, row by row, with the block centred in width. Say a
// tile is 120 wide, so kStep is 128, and width is 800: columns = (800 - 8) / 128 = 6, left = (800
// - 768) / 2 = 16, and the sixth tile starts at 656. The next x would be 784, and 784 + 120 passes
// 800, so the row wraps.
std::vector<QPointF> SubjectTilePositions(int count, float width)
{
    std::vector<QPointF> places;
    if (count <= 0)
        return places;
    const long columns = (std::lround(width) - long(kGap)) / long(kStep);
    const float left = std::max(0.0f, (width - kStep * float(columns)) / 2);
    float x = left;
    float y = kGap;
    for (int i = 0; i < count; ++i) {
        places.emplace_back(x, y);
        x += kStep;
        // The wrap test runs after a tile is placed, so a row gets at least one tile however
        // narrow the area is, and the loop yields exactly count places. ArrangeSubjects indexes
        // the result by tile and depends on that.
        if (x + TSubjPicIcon::kWidth >= width) {
            y += kRowStep;
            x = left;
        }
    }
    return places;
}

// Tells whether a file opens as a pack with a non-empty "Data" memo in record 1, the picture's
// record. The cheap checks come first, and the fields are looked up before the memo is read. The
// table is local, so it is gone again when the function returns.
bool IsSubjectPack(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    database::TODFFile table(path, database::kOdfReadOnly);
    if (table.odfState != 0 || table.Reccount() < 1 || !table.FieldExists(kDataField) || !table.FieldExists(kWordField))
        return false;
    table.Go(1);
    const auto data = table.ReadFromMemo(kDataField);
    return data && !data->isEmpty();
}

// ---------------------------------------------------------------- the tile

TSubjPicIcon::TSubjPicIcon(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetSize(kWidth, kHeight);
    picThumbnail = new base::TDexPicture(this);
    picThumbnail->SetParent(this);
    picThumbnail->SetAlign(TAlignLayout::Contents);
    picThumbnail->SetStretch(true);
    // The background and the other decorative children take no hits, so they do not intercept the
    // pointer over the tile.
    picThumbnail->SetHitTest(false);
    imgIcon = new ui::TControl(this);
    imgIcon->SetParent(this);
    imgIcon->SetBounds(0, 0, kWidth, kWidth);
    imgIcon->SetHitTest(false);
    imgIcon->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FIcon.isNull())
            return;
        canvas.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture's well, above the title band of the frame.
        canvas.drawImage(QRectF(15, 6, 90, 90), FIcon);
    };
    lbTitle = MakeLabel(this, this, PageFont(11, true), 0xFFFFFF, false);
    lbTitle->SetBounds(2, 98, kWidth - 4, 22);
    lbTitle->SetTextAlign(controls::TTextAlign::Center);
    lbTitle->SetHitTest(false);
    const float top = kHeight - kButtonSize - 2;
    // The three handlers look at their callback when the click happens, not now, so the owner can
    // assign them after construction, as LoadSubjects does.
    cmdRemove = tileButton(this, this, QStringLiteral("Xóa"), 0x5053EF, [this] {
        if (OnDeleteClick)
            OnDeleteClick(this);
    });
    cmdRemove->SetPosition(4, top);
    cmdDownload = tileButton(this, this, QStringLiteral("Tải"), 0x6ABB66, [this] {
        if (OnDownloadClick)
            OnDownloadClick(this);
    });
    // Download and Open share one place in the right corner. UpdateState shows exactly one of
    // them, so they never cover each other once it has run.
    cmdDownload->SetPosition(kWidth - kButtonSize - 4, top);
    cmdOpen = tileButton(this, this, QStringLiteral("Mở"), 0xF5A542, [this] {
        if (OnOpenClick)
            OnOpenClick(this);
    });
    cmdOpen->SetPosition(kWidth - kButtonSize - 4, top);
}

void TSubjPicIcon::SetThumbnail(base::TDEXImage* image)
{
    picThumbnail->SetPicture(image);
}

// Fills the tile from one catalogue record, counted from 1. FSubjectIndex is set even when the
// record is out of range or the table is not open; the file name, title and icon then keep their
// former values. Reading moves the catalogue table's current record.
void TSubjPicIcon::LoadFrom(database::TODFObj* catalogue, int record)
{
    FSubjectIndex = record;
    database::TODFFile* table = catalogue ? catalogue->ODF() : nullptr;
    if (table && record >= 1 && std::uint32_t(record) <= table->Reccount()) {
        table->Go(std::uint32_t(record));
        FIcon = QImage::fromData(table->ReadFromMemo(QStringLiteral("Icon")).value_or(QByteArray()));
        // The catalogue stores the name without its extension: "animals" becomes "animals.oda",
        // the name used for the file in the Data folder and for the download.
        FSubjectFilename = table->StringValue(QStringLiteral("Filename")).trimmed() + QStringLiteral(".oda");
        FSubjectTitle = table->StringValue(QStringLiteral("Title")).trimmed();
    }
    lbTitle->SetText(FSubjectTitle);
    imgIcon->Repaint();
    UpdateState();
}

// Sets the buttons by looking at the disk: a present file offers Open and Remove, an absent one
// Download. Nothing watches the folder, so it has to be called after whatever adds or deletes the
// file, as DownloadFinished and RemoveClick do.
void TSubjPicIcon::UpdateState()
{
    const QString path = dataPath(FSubjectFilename);
    const bool present = !path.isEmpty() && QFileInfo(path).isFile();
    cmdDownload->SetVisible(!present);
    cmdOpen->SetVisible(present);
    cmdRemove->SetVisible(present);
}

// The selection has no field of its own: frame 1 of the background picture means selected, frame 0
// not. The tiles share one image, but the frame index belongs to each tile's own picture control.
bool TSubjPicIcon::Selected() const
{
    return picThumbnail->FrameIndex() == 1;
}

void TSubjPicIcon::SetSelected(bool value)
{
    picThumbnail->SetFrameIndex(value ? 1 : 0);
}

// ---------------------------------------------------------------- the page

TLMVocPicturesFrm::TLMVocPicturesFrm(ui::TComponent* owner)
    : TLMVocChildFrm(owner), FCheckContext(std::make_unique<QObject>())
{
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };
    lbTitle->SetText(QStringLiteral("LEARNING BY ~BPICTURES~b"));
    cmdShowList = MakeButton(this, panTitle, QString(), PageFont(12, true), 4, [this] { cmdShowListClick(); });
    cmdShowList->SetAlign(TAlignLayout::Right);
    cmdShowList->SetWidth(44);
    cmdShowList->SetMargins(ui::TBounds(4, 4, 8, 4));

    dexTitle = new base::TDEXImage(this);
    dexTitle->SetScale(kPictureScale);
    dexThumbnail = new base::TDEXImage(this);
    dexThumbnail->SetScale(kPictureScale);
    dexShowList = new base::TDEXImage(this);
    dexShowList->SetScale(kPictureScale);

    layoutMain = MakePanel(this, this, TAlignLayout::Client, 0xFFFFFFFFu);
    layoutMain->SetVisible(false);
    // The picture's height and side margins depend on the panel's size, so they are worked out
    // again whenever it changes.
    layoutMain->OnResize = [this](ui::TObject*) { placeContent(); };
    Content = new exercises::TTrackerControl(this);
    Content->SetParent(layoutMain);
    Content->SetAlign(TAlignLayout::Top);
    Content->SetHeight(kContentHeight);
    Content->AutoScale = true;
    Content->EnableStretch = true;
    Content->Tracker().ShowHotRegion = true;
    Content->Tracker().HotColor = kHotColour;
    Content->Tracker().HotLineWidth = 1;
    Content->OnHottrack = [this](ui::TObject*, const QRect&, const QString& id) { ContentHottrack(id); };
    panWords = MakePanel(this, layoutMain, TAlignLayout::Client, 0xFFFFFFFFu);
    lbPreview = MakeLabel(this, panWords, PageFont(16, false, QStringLiteral("Merriweather")), 0x202020, false);
    lbPreview->SetAlign(TAlignLayout::Top);
    lbPreview->SetHeight(34);
    lbPreview->SetMargins(ui::TBounds(12, 4, 12, 0));
    lbPreview->SetVertTextAlign(controls::TTextAlign::Center);
    listWords = new controls::TQRTListControl(this);
    listWords->SetParent(panWords);
    listWords->SetAlign(TAlignLayout::Client);
    listWords->SetMargins(ui::TBounds(8, 4, 8, 4));
    listWords->SetFont(PageFont(14, false, QStringLiteral("Merriweather")));
    // The rows carry the marks that FormatWordLine writes, so the list has to read its text as
    // formatted.
    listWords->Model().UseFormatText = true;
    listWords->Model().AutoNumbering = false;
    listWords->Model().SetShowNumber(false);
    listWords->Model().SetIndent(4);
    listWords->SetColumnWidth(200);
    listWords->Model().SetColumnSpacing(12);
    listWords->OnClick = [this](ui::TObject*) { listWordsClick(listWords->ItemIndex()); };
    listWords->OnDblClick = [this](ui::TObject*) { listWordsDblClick(listWords->ItemIndex()); };

    // ---- the subject grid ----
    panList = MakePanel(this, this, TAlignLayout::None, kGridColour);
    // The grid panel has no alignment; layoutPage sizes it to the page. Clipping here and on
    // Subjects matters because scrolled tiles get negative y positions and would otherwise be
    // drawn over the bar.
    panList->SetClipChildren(true);
    auto* listBar = MakePanel(this, panList, TAlignLayout::Top, kBarColour);
    listBar->SetHeight(56);
    picListTitle = MakePicture(this, listBar, dexTitle);
    picListTitle->SetAlign(TAlignLayout::Left);
    picListTitle->SetWidth(320);
    picListTitle->SetMargins(ui::TBounds(8, 4, 0, 4));
    cmdListBack = MakeButton(this, listBar, QStringLiteral("Back"), PageFont(12, true), 4, [this] { HideSubjectList(); });
    cmdListBack->SetAlign(TAlignLayout::Right);
    cmdListBack->SetWidth(90);
    cmdListBack->SetMargins(ui::TBounds(4, 10, 8, 10));
    cmdListBack->SetVisible(false);
    Subjects = MakeLayout(this, panList, TAlignLayout::Client);
    Subjects->SetClipChildren(true);
    Subjects->SetHitTest(true);
    Subjects->OnResize = [this](ui::TObject*) { ArrangeSubjects(); };
    Subjects->OnMouseWheel = [this](ui::TObject*, ui::TShiftState, int delta, bool& handled) {
        // A wheel delta of 120 moves the grid by 60, towards the top when positive. The lower
        // limit of 0 is kept here; the upper one depends on the tile rows and is applied in
        // ArrangeSubjects.
        FScroll = std::max(0.0f, FScroll - float(delta) / 2);
        ArrangeSubjects();
        handled = true;
    };
    panList->SetVisible(false);

    // ---- loading and download ----
    panLoading = MakePanel(this, this, TAlignLayout::Center, 0xE0202020u);
    panLoading->SetSize(220, 60);
    auto* loading = MakeLabel(this, panLoading, PageFont(16), 0xFFFFFF, false, QStringLiteral("Loading . . ."));
    loading->SetAlign(TAlignLayout::Client);
    loading->SetTextAlign(controls::TTextAlign::Center);
    loading->SetVertTextAlign(controls::TTextAlign::Center);
    panLoading->SetVisible(false);

    panDownload = MakePanel(this, this, TAlignLayout::Contents, 0xC0101418u);
    ltDownload = MakePanel(this, panDownload, TAlignLayout::Center, kGridColour);
    ltDownload->SetSize(480, 60);
    FDownloader = new services::TDownloadManager(this);
    FDownloader->SetParent(ltDownload);
    FDownloader->SetAlign(TAlignLayout::Client);
    FDownloader->SetEnableCancel(true);
    FDownloader->SetTextColor(Qt::white);
    if (services::TLMDataObj* dm = services::LMDataObj())
        FDownloader->SetPathAlias(dm->DataAlias);
    // What a server hands over counts only when it opens as a subject pack.
    FDownloader->PackCheck = [](const QString& path) { return IsSubjectPack(path); };
    // Finish and error both end in DownloadFinished. A finish alone does not mean success, so the
    // downloader's own result is passed on.
    FDownloader->OnDownloadFinish = [this](ui::TObject*) { DownloadFinished(FDownloader->Success()); };
    FDownloader->OnDownloadError = [this](ui::TObject*, const QString&) { DownloadFinished(false); };
    panDownload->SetVisible(false);

    Waiting = new ui::TTimer(this);
    Waiting->SetEnabled(false);
    // The 100 ms pause between OpenClick and the load leaves the event loop time to paint the
    // "Loading" panel before OpenSubject occupies the thread.
    Waiting->SetInterval(100);
    Waiting->OnTimer = [this](ui::TObject*) { WaitingTimer(); };

    FPictures = std::make_unique<database::TODFObj>();
    FContent = std::make_unique<database::TODFObj>();
    // odfPictures and odfContent are plain pointers to objects that FPictures and FContent own.
    // The catalogue is looked up under AppAlias, the packs under DataAlias, where dataPath also
    // looks.
    odfPictures = FPictures.get();
    odfContent = FContent.get();
    if (services::TLMDataObj* dm = services::LMDataObj()) {
        odfPictures->SetAlias(dm->AppAlias);
        odfContent->SetAlias(dm->DataAlias);
    }
    odfPictures->SetFilename(kPicsCatalogue);
    Player = new services::TBassSoundPlayer(this);

    OnResize = [this](ui::TObject*) { layoutPage(); };
}

TLMVocPicturesFrm::~TLMVocPicturesFrm()
{
    // Expiring the life token comes first, so that an answer still pending, such as the removal
    // dialog's, finds it gone and leaves the page alone.
    FLife.reset();
    Stop();
    Waiting->SetEnabled(false);
    // The player lets go of its sound before odfContent, from which the sound was loaded, is
    // closed further down.
    Player->Stop();
    Player->Close();
    // With no subject open the origin means nothing, so the earlier one is kept. The index is
    // written in either case; a 0 makes the next page start with the grid.
    if (CurrentIndex > 0)
        rememberedOrigin() = Content->Origin();
    WriteModuleInt(QString::fromLatin1(kKeyVocabularyPictures), CurrentIndex);
    FIcons.clear();
    FWordList.clear();
    odfContent->SetActive(false);
    odfPictures->SetActive(false);
}

void TLMVocPicturesFrm::Stop()
{
    FDownloader->StopDownload();
}

// Turns a catalogue record number into its tile: 1 is the first entry of FIcons. Zero, negative
// and too large numbers give null, which lets callers pass a stored index without checking it
// first.
TSubjPicIcon* TLMVocPicturesFrm::Icon(int index) const
{
    return index >= 1 && std::size_t(index) <= FIcons.size() ? FIcons[std::size_t(index) - 1] : nullptr;
}

void TLMVocPicturesFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    dexTitle->DEXBitmap()->LoadFromResource(pack.get(), kEntryPicsTitle);
    dexThumbnail->DEXBitmap()->LoadFromResource(pack.get(), kEntryPicsThumbnail);
    dexShowList->DEXBitmap()->LoadFromResource(pack.get(), kEntryPicsShowList);
    cmdShowList->SetImage(dexShowList);
}

// Call it once for a page, since LoadSubjects appends to FIcons. The tiles must exist before
// OpenLastSubject, which limits the stored index by their number and finds the file name through
// them. That call also stays outside the update block, as it realigns the layout.
void TLMVocPicturesFrm::Setup()
{
    BeginUpdate();
    loadImages();
    lbPreview->SetText(QString());
    LoadSubjects();
    layoutMain->SendToBack();
    EndUpdate();
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->ShowReferences(false);
    OpenLastSubject();
}

// Sizes the picture, leaving 200 units of height for the word list until kMaxContentHeight takes
// over. For a panel 1000 by 700 and data of 800 by 600, if the maximum allows 500: fit = 500 * 800
// / 600 = 667, so the side margins are about 166 each. With no picture loaded the margins are 0.
void TLMVocPicturesFrm::placeContent()
{
    const float height = std::max(0.0f, std::min(layoutMain->Height() - 200, kMaxContentHeight));
    Content->SetHeight(height);
    // The whole picture in sight: as wide as its shape allows at that height, centred.
    const exercises::TTrackerModel& picture = Content->Tracker();
    const float width = layoutMain->Width();
    float side = 0;
    if (picture.DataWidth() > 0 && picture.DataHeight() > 0) {
        const float fit = height * float(picture.DataWidth()) / float(picture.DataHeight());
        side = std::max(0.0f, (width - fit) / 2);
    }
    Content->SetMargins(ui::TBounds(side, 0, side, 0));
}

void TLMVocPicturesFrm::layoutPage()
{
    panList->SetBounds(0, 0, Width(), Height());
}

// Creates one tile for each catalogue record, in order, so that FIcons[i - 1] belongs to record i.
// If the catalogue does not open there are no tiles, and OpenLastSubject falls back to an empty
// grid.
void TLMVocPicturesFrm::LoadSubjects()
{
    odfPictures->SetActive(true);
    database::TODFFile* table = odfPictures->ODF();
    if (!table)
        return;
    Subjects->BeginUpdate();
    const int count = int(table->Reccount());
    for (int i = 1; i <= count; ++i) {
        auto* tile = new TSubjPicIcon(this);
        // Pads the number to three digits, so record 7 is named "subjicon_007".
        tile->SetName(QStringLiteral("subjicon_%1").arg(i, 3, 10, QLatin1Char('0')));
        tile->SetParent(Subjects);
        tile->SetThumbnail(dexThumbnail);
        tile->LoadFrom(odfPictures, i);
        tile->OnDownloadClick = [this, tile](ui::TObject*) { DownloadClick(tile); };
        tile->OnOpenClick = [this, tile](ui::TObject*) { OpenClick(tile); };
        tile->OnDeleteClick = [this, tile](ui::TObject*) { RemoveClick(tile); };
        FIcons.push_back(tile);
    }
    Subjects->EndUpdate();
    ArrangeSubjects();
}

// Places the tiles for the current width and scroll position. It runs on resize, on the wheel and
// when the grid is shown.
void TLMVocPicturesFrm::ArrangeSubjects()
{
    const float width = Subjects->Width();
    const std::vector<QPointF> places = SubjectTilePositions(int(FIcons.size()), width);
    const float bottom = places.empty() ? 0 : float(places.back().y()) + kRowStep;
    // Keeps the last row from scrolling past the bottom: tiles ending at 900 in a view of 600
    // allow at most 300. When everything fits the limit is 0, so enlarging the page pulls the grid
    // back to the top.
    FScroll = std::min(FScroll, std::max(0.0f, bottom - Subjects->Height()));
    Subjects->BeginUpdate();
    for (std::size_t i = 0; i < FIcons.size(); ++i)
        FIcons[i]->SetBounds(float(places[i].x()), float(places[i].y()) - FScroll, TSubjPicIcon::kWidth,
                             TSubjPicIcon::kHeight);
    Subjects->EndUpdate();
}

void TLMVocPicturesFrm::OpenLastSubject()
{
    // A stored number beyond the catalogue is cut to the last tile: 12 with 9 tiles opens subject
    // 9. Zero, or a pack that is no longer on disk, leads to the grid without a message.
    const int n = std::min(ReadModuleInt(QString::fromLatin1(kKeyVocabularyPictures), 0), int(FIcons.size()));
    if (n > 0 && OpenSubject(n)) {
        // The picture takes its place first, so that the origin is kept within its real range.
        layoutMain->Realign();
        Content->UpdateModelRegion();
        Content->SetOrigin(rememberedOrigin());
        Content->Repaint();
    } else {
        ShowSubjectList();
    }
    MarkCurrentSubject();
}

// Clearing FLastWord keeps PlayWordSound from taking its replay path for an equal word in the next
// pack.
void TLMVocPicturesFrm::closeContent()
{
    // The sound was loaded from the pack: it goes before the table does.
    Player->Stop();
    Player->Close();
    FLastWord.clear();
    odfContent->SetActive(false);
}

// Opens the pack behind a tile and returns true once its picture and words are loaded. An index of
// 0 or less just clears the picture. A missing file returns false silently, while a file that
// fails to load brings a message and the grid. CurrentIndex changes only on success, and the
// preview text is emptied in every case.
bool TLMVocPicturesFrm::OpenSubject(int index)
{
    bool result = false;
    if (index <= 0) {
        Content->Clear();
    } else if (TSubjPicIcon* tile = Icon(index)) {
        Player->Stop();
        Player->Close();
        const QString path = dataPath(tile->SubjectFilename());
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            panDownload->SetVisible(false);
            layoutMain->SetVisible(true);
            Content->SetVisible(true);
            if (LoadSubjectFile(tile->SubjectFilename())) {
                CurrentIndex = index;
                MarkCurrentSubject();
                result = true;
            } else {
                layoutMain->SetVisible(false);
                services::AppMessageDialog(kPicsBadFile, services::TMsgDlgType::mtInformation, services::mbOK);
                ShowSubjectList();
            }
        }
    }
    lbPreview->SetText(QString());
    FLastWord.clear();
    return result;
}

// Replaces the open pack. The old pack, words and picture go first, so a refusal leaves the word
// list empty and odfContent inactive instead of showing the previous subject.
bool TLMVocPicturesFrm::LoadSubjectFile(const QString& name)
{
    closeContent();
    ClearWordList();
    Content->Clear();
    if (!IsPlainName(name))
        return false;
    odfContent->SetFilename(name);
    odfContent->SetActive(true);
    database::TODFFile* table = odfContent->ODF();
    if (!table || table->Reccount() < 1 || !table->FieldExists(kWordField) || !table->FieldExists(kMeaningField)
        || !Content->LoadFromODFMemo(table, kDataField, 1)) {
        odfContent->SetActive(false);
        return false;
    }
    FillWordList();
    // Has to follow the load, because the side margins come from the new picture's data size.
    placeContent();
    return true;
}

// Starts at record 2, since record 1 is the picture. A pack of 5 records gives 4 lines, with
// record 2 at row 0 and record 5 at row 3. FWordList and the visible list are filled in the same
// order; the click and hover code count on that offset of 2.
void TLMVocPicturesFrm::FillWordList()
{
    FWordList.clear();
    database::TODFFile* table = odfContent->ODF();
    if (table) {
        const std::uint32_t count = table->Reccount();
        for (std::uint32_t r = 2; r <= count; ++r) {
            table->Go(r);
            FWordList << FormatWordLine(table->StringValue(kWordField).trimmed(), table->StringValue(kMeaningField).trimmed());
        }
    }
    listWords->BeginUpdate();
    listWords->Clear();
    for (const QString& line : FWordList)
        listWords->AddItem(line, false);
    listWords->EndUpdate();
    listWords->Model().UpdateControl();
    listWords->Repaint();
}

void TLMVocPicturesFrm::ClearWordList()
{
    FWordList.clear();
    listWords->Clear();
}

void TLMVocPicturesFrm::MarkCurrentSubject()
{
    for (std::size_t i = 0; i < FIcons.size(); ++i)
        FIcons[i]->SetSelected(int(i) + 1 == CurrentIndex);
}

// Page size and scroll limits are brought up to date here, so the grid is right even if the page
// changed while it was hidden. Back appears only when there is a subject to return to.
void TLMVocPicturesFrm::ShowSubjectList()
{
    layoutPage();
    panList->SetVisible(true);
    panList->BringToFront();
    cmdListBack->SetVisible(CurrentIndex > 0);
    ArrangeSubjects();
}

void TLMVocPicturesFrm::HideSubjectList()
{
    panList->SetVisible(false);
}

void TLMVocPicturesFrm::cmdShowListClick()
{
    // A panel pushed more than 2 units off to the left counts as hidden too; ShowSubjectList
    // brings it back to x = 0 through layoutPage.
    if (!panList->Visible() || panList->Position().x() < -2)
        ShowSubjectList();
    else
        HideSubjectList();
}

// Searches the words in order, ignoring case, and returns the record number or 0. With duplicate
// words the first record wins. Although const, it moves the table's current record, so callers
// must not rely on the position they had before.
int TLMVocPicturesFrm::FindWordRecord(const QString& word) const
{
    database::TODFFile* table = odfContent->ODF();
    if (!table || word.isEmpty())
        return 0;
    // Words only: record 1 is the picture, whatever its "Word" holds.
    const std::uint32_t count = table->Reccount();
    for (std::uint32_t r = 2; r <= count; ++r) {
        table->Go(r);
        if (table->StringValue(kWordField).trimmed().compare(word, Qt::CaseInsensitive) == 0)
            return int(r);
    }
    return 0;
}

// The region's id is looked up as a word. Record 5, for instance, takes its line from
// FWordList[3]. An empty or unknown id changes neither the sound nor the preview, so the last word
// stays readable.
void TLMVocPicturesFrm::ContentHottrack(const QString& id)
{
    PlayWordSound(id);
    const int r = FindWordRecord(id);
    if (r >= 2 && r - 2 < FWordList.size())
        lbPreview->SetText(FWordList[r - 2]);
}

void TLMVocPicturesFrm::PlayWordSound(const QString& word)
{
    if (word.isEmpty())
        return;
    // Pointing at the same word again restarts the sound already in the player, without a search
    // or another read from the pack.
    if (FLastWord.compare(word, Qt::CaseInsensitive) == 0 && Player->Ready()) {
        Player->Stop();
        Player->Play();
        return;
    }
    const int r = FindWordRecord(word);
    if (r < 2)
        return;
    Player->Stop();
    if (Player->LoadFromODAMemo(odfContent, std::uint32_t(r), kDataField)) {
        Player->Play();
        FLastWord = word;
    }
}

void TLMVocPicturesFrm::listWordsClick(int row)
{
    database::TODFFile* table = odfContent->ODF();
    // Row -1, meaning no row, is refused, and so is a row past the words: with 5 records, row 3 is
    // record 5 and row 4 would be record 6.
    if (!table || row < 0 || std::uint32_t(row) + 2 > table->Reccount())
        return;
    Player->Stop();
    if (Player->LoadFromODAMemo(odfContent, std::uint32_t(row) + 2, kDataField)) {
        // Positions the table itself, so the word read next does not depend on where loading the
        // sound left it. Storing it in FLastWord lets a hover over the same word replay this
        // sound.
        table->Go(std::uint32_t(row) + 2);
        FLastWord = table->StringValue(kWordField).trimmed();
        Player->Play();
    }
}

void TLMVocPicturesFrm::listWordsDblClick(int row)
{
    database::TODFFile* table = odfContent->ODF();
    if (!table || row < 0 || std::uint32_t(row) + 2 > table->Reccount())
        return;
    table->Go(std::uint32_t(row) + 2);
    LookUpWord(table->StringValue(kWordField).trimmed());
}

void TLMVocPicturesFrm::OpenClick(TSubjPicIcon* tile)
{
    if (!tile)
        return;
    // The subject is already loaded, so uncovering it is enough, and its scroll position stays as
    // it was.
    if (tile->SubjectIndex() == CurrentIndex) {
        HideSubjectList();
        return;
    }
    layoutMain->SetVisible(false);
    panLoading->SetVisible(true);
    panLoading->BringToFront();
    // The list button stays disabled until WaitingTimer has run, so the grid cannot come back and
    // start a second choice while one is pending in Tag.
    cmdShowList->SetEnabled(false);
    HideSubjectList();
    Waiting->Tag = tile->SubjectIndex();
    Waiting->SetEnabled(true);
}

void TLMVocPicturesFrm::WaitingTimer()
{
    // Switched off first, so one OpenClick leads to one load and not to another on the next tick.
    Waiting->SetEnabled(false);
    OpenSubject(int(Waiting->Tag));
    panLoading->SetVisible(false);
    cmdShowList->SetEnabled(true);
}

void TLMVocPicturesFrm::DownloadClick(TSubjPicIcon* tile)
{
    if (!tile || FChecking || FDownloader->Downloading())
        return;
    const int index = tile->SubjectIndex();
    // The callback carries the index, not the tile pointer, and looks the tile up again when the
    // answer arrives.
    CheckInternetThen(InternetCheck, FChecking, FLife, kPicsNoInternet, [this, index] {
        if (TSubjPicIcon* t = Icon(index))
            startDownload(t);
    });
}

void TLMVocPicturesFrm::startDownload(TSubjPicIcon* tile)
{
    services::TLMDataObj* dm = services::LMDataObj();
    // Tested again although DownloadClick did so, because the internet check lies between the two
    // and the state may have changed meanwhile.
    if (FDownloader->Downloading() || !dm)
        return;
    // The name becomes a path in the Data folder and part of the address: only a plain one.
    if (!IsPlainName(tile->SubjectFilename())) {
        services::AppMessageDialog(kPicsDownloadFailed, services::TMsgDlgType::mtError, services::mbOK);
        return;
    }
    // The last of the checks that can refuse. The panels change below it, so a refusal leaves the
    // grid as the learner saw it.
    if (!dm->CheckAvailableSpaces(kFreeMBytes))
        return;
    HideSubjectList();
    layoutMain->SetVisible(false);
    panDownload->SetVisible(true);
    panDownload->BringToFront();
    cmdShowList->SetEnabled(false);
    // Set before the transfer starts, because DownloadFinished finds its tile through this index.
    FDownloadSubjIndex = tile->SubjectIndex();
    FFilenameToDownload = tile->SubjectFilename();
    FDownloader->DownloadUnzipFile(services::ServerURL(kPicsServerFolder + PercentEncodedName(FFilenameToDownload)),
                                   FFilenameToDownload, kPicsDownloading);
}

// Restores the page after a transfer, whatever its outcome. The tile is refreshed from disk before
// anything opens, and a successful download goes straight to its subject.
void TLMVocPicturesFrm::DownloadFinished(bool success)
{
    panDownload->SetVisible(false);
    cmdShowList->SetEnabled(true);
    TSubjPicIcon* tile = Icon(FDownloadSubjIndex);
    if (tile)
        tile->UpdateState();
    if (success && tile) {
        OpenSubject(FDownloadSubjIndex);
        return;
    }
    // The strip keeps a failed transfer's part for its own retry; the page offers none, so
    // the part goes now rather than lying in the Data folder until the page is freed.
    const QString part = FDownloader->TempFile();
    if (!part.isEmpty() && QFile::exists(part))
        QFile::remove(part);
    // A cancel by the learner is no failure to report.
    if (!FDownloader->StoppedByUser())
        services::AppMessageDialog(kPicsDownloadFailed, services::TMsgDlgType::mtError, services::mbOK);
    ShowSubjectList();
}

void TLMVocPicturesFrm::RemoveClick(TSubjPicIcon* tile)
{
    if (!tile)
        return;
    std::weak_ptr<int> life = FLife;
    const int index = tile->SubjectIndex();
    services::AppMessageDialogProc(kPicsConfirmRemove.arg(tile->SubjectTitle().toUpper()),
                                   services::TMsgDlgType::mtConfirmation, services::mbYes | services::mbNo,
                                   [this, life, index](ui::TModalResult r) {
                                       // The answer may come after the page is gone. The token is
                                       // therefore tested before any member is used, and the tile
                                       // is found again by its index.
                                       if (life.expired() || r != ui::mrYes)
                                           return;
                                       TSubjPicIcon* item = Icon(index);
                                       if (!item)
                                           return;
                                       // The pack must be closed before its file is deleted, as a
                                       // system may refuse to delete a file that is held open.
                                       // Comparing names as well covers two catalogue records that
                                       // share one file: removing it through the second also
                                       // closes it when it was opened through the first.
                                       if (CurrentIndex == index
                                           || odfContent->Filename().compare(item->SubjectFilename(),
                                                                             Qt::CaseInsensitive) == 0) {
                                           closeContent();
                                           Content->Clear();
                                           Content->Repaint();
                                           CurrentIndex = 0;
                                           cmdListBack->SetVisible(false);
                                           ClearWordList();
                                           lbPreview->SetText(QString());
                                           MarkCurrentSubject();
                                       }
                                       const QString path = dataPath(item->SubjectFilename());
                                       if (!path.isEmpty())
                                           QFile::remove(path);
                                       // The result of the deletion shows up here: if the file is
                                       // still on disk, the tile goes on offering Open and Remove.
                                       item->UpdateState();
                                   });
}

} // namespace lumora::lessons
