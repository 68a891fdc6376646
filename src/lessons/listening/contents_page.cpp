/*
 * Shows the contents of one installed listening course and lets the user open, download or remove
 * its units. SetSettings reads the course folder and lays out the controls, after which SetCurrent
 * or a level button fills the list through SetLevel and selects a row through SetUnit. A selection
 * ends in UnitListChanged, which sets the unit's file, title, description, buttons and sound. List
 * rows hold record numbers of the shared unit table odfBook, whose current record moves with each
 * Go, so code must position it before reading fields.
 */
#include "lessons/listening/contents_page.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/download_job.h"
#include "lessons/common/page_controls.h"
#include "lessons/common/plain_name.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/list_model.h"
#include "database/odf_file.h"
#include "database/pictures/memo_pictures.h"
#include "database/table_component.h"
#include "editor/busy_indicator.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "platform/os/os.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPainter>

#include <algorithm>

namespace lumora::lessons {

using base::TDexButton;

namespace {

// Buttons, descriptions and the help picture hold two pixels per page unit: a frame 112 pixels
// wide gives a button 56 wide.
constexpr float kPicScale = 2.0f;
const QString kLevelField = QStringLiteral("Level");
const QString kUnitField = QStringLiteral("Unit");
const QString kTitleField = QStringLiteral("Title");
const QString kUnitFileField = QStringLiteral("UnitFile");
const QString kDescField = QStringLiteral("Desc");
const QString kSoundField = QStringLiteral("Sound");
// A record whose Unit field is exactly this text is a heading between units and cannot be
// selected.
const QString kHeadingLabel = QStringLiteral(">>");
const QString kUnitExtension = QStringLiteral(".lis");

// Buttons start hidden; SetSettings and updateButtons decide later which of them appear.
TDexButton* makeButton(ui::TComponent* owner, ui::TControl* parent)
{
    auto* button = new TDexButton(owner);
    button->SetParent(parent);
    button->SetGlyphLayout(base::TPicButtonLayout::blTwoPic);
    button->SetCursor(ui::TCursor::HandPoint);
    button->SetVisible(false);
    return button;
}

// The button's picture from the pack; a course without it gets a caption, so the button can
// still be seen and used.
void loadGlyph(TDexButton* button, base::TQRTResourceFile& pack, int picture, const QString& fallback)
{
    // Picture number 0 means the course has none. The caption also covers a number whose picture
    // turns out empty, since the test below looks at the loaded glyph.
    if (picture != 0)
        button->Glyph()->LoadFromResource(&pack, picture);
    button->SetGlyphScale(kPicScale);
    if (button->Glyph()->Empty()) {
        button->SetText(fallback);
        button->SetGlyphLayout(base::TPicButtonLayout::blLeft);
        button->SetSize(56, 28);
    } else {
        button->SetSize(float(button->Glyph()->FrameWidth()) / kPicScale,
                        float(button->Glyph()->FrameHeight()) / kPicScale);
    }
}

void setRect(ui::TControl* control, const base::TRect& r)
{
    // Reversed edges in the settings give a size of 0 instead of a negative one: Left 100 with
    // Right 90 has width 0.
    control->SetBounds(float(r.Left), float(r.Top), float(std::max(0, r.Right - r.Left)),
                       float(std::max(0, r.Bottom - r.Top)));
}

base::TCanvasFont courseFont(const QString& name, std::int32_t size)
{
    base::TCanvasFont font;
    font.Family = LisFontName(name);
    font.Size = float(size);
    return font;
}

} // namespace

// Whole names are compared without regard to case, so a name that merely begins like one of the
// three is returned unchanged.
QString LisFontName(const QString& name)
{
    static const char* const condensed[] = {"Swiss Condense", "Swis721 Cn BT", "Myriad Condense"};
    for (const char* c : condensed)
        if (name.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return QStringLiteral("MyriadProCond");
    return name;
}

// Label "3" with title "At home" gives "~M3:~m At home", and an empty label puts the whole title
// in the ~M colour. A heading uses ~N instead, which SetSettings maps to a colour of its own. The
// heading pointer may be null.
QString LisUnitRowText(const QString& label, const QString& title, bool* heading)
{
    if (heading)
        *heading = label == kHeadingLabel;
    if (label.isEmpty())
        return QStringLiteral("~M") + title + QStringLiteral("~m");
    if (label == kHeadingLabel)
        return QStringLiteral("~N") + title + QStringLiteral("~m");
    return QStringLiteral("~M") + label + QStringLiteral(":~m ") + title;
}

// Label "3" with title "At home" gives "~M3:~m~B At home~b". Headings need no case here because
// SetLevel disables their rows and SetUnit passes over them.
QString LisUnitTitleText(const QString& label, const QString& title)
{
    if (label.isEmpty())
        return QStringLiteral("~M") + title + QStringLiteral("~m");
    return QStringLiteral("~M") + label + QStringLiteral(":~m~B ") + title + QStringLiteral("~b");
}

TLMLisContentFrm::TLMLisContentFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    PathAlias1 = new base::TPathAlias(this);
    odfBook = new database::TODFObj();
    odfBook->SetAlias(PathAlias1);
    Player = new services::TBassSoundPlayer(this);
    dexStates = new base::TDEXImage(this);

    UnitList = new controls::TQRTListControl(this);
    UnitList->SetParent(this);
    UnitList->Model().SetShowLines(false);
    UnitList->Model().SetShowNumber(false);
    UnitList->Model().AutoNumbering = false;
    UnitList->Model().SetIndent(4);
    // The row texts carry the ~M and ~N marks built by LisUnitRowText, so the list has to
    // interpret them.
    UnitList->Model().UseFormatText = true;
    UnitList->Model().SetTrailIcons(dexStates);
    if (!os::ScrollBarsAutoShowing())
        UnitList->Model().SetMinimumHeight(32);
    UnitList->SetOnChanged([this](ui::TObject*) { UnitListChanged(); });

    Descriptions = new ui::TLayout(this);
    Descriptions->SetParent(this);
    // The picture panel inside takes the picture's own size, which may exceed the region the
    // course gives to descriptions.
    Descriptions->SetClipChildren(true);
    Descriptions->SetVisible(false);
    panDesc = new ui::TLayout(this);
    panDesc->SetParent(Descriptions);
    // Reads FDescDib at paint time, so showDescription can swap or drop the picture without
    // touching this handler.
    panDesc->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FDescDib)
            FDescDib->Draw(canvas, QPointF(0, 0), kPicScale, 1);
    };
    docDesc = new editor::TDocumentView(this);
    docDesc->SetParent(this);
    docDesc->SetVisible(false);
    docDesc->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
        services::SubstituteDocFont(f.ftFaceName, f.ftHeight, f.ftEmSize);
    };
    docDesc->OnRecolor = [this](ui::TObject*) { ScaleViewFormats(*docDesc); };
    lbNoDescs = new controls::TFxLabel(this);
    lbNoDescs->SetParent(this);
    lbNoDescs->SetText(kLisNoDescriptions);
    lbNoDescs->SetTextAlign(controls::TTextAlign::Center);
    lbNoDescs->SetVertTextAlign(controls::TTextAlign::Center);
    lbNoDescs->SetVisible(false);

    cmdOpen = makeButton(this, this);
    cmdOpen->OnClick = [this](ui::TObject*) { cmdOpenClick(); };
    cmdDownload = makeButton(this, this);
    cmdDownload->OnClick = [this](ui::TObject*) { cmdDownloadClick(); };
    cmdRemove = makeButton(this, this);
    cmdRemove->OnClick = [this](ui::TObject*) { cmdRemoveClick(); };
    cmdHelp = makeButton(this, this);
    cmdHelp->OnClick = [this](ui::TObject*) { cmdHelpClick(); };

    lbUnitTitle = new controls::TFxLabel(this);
    lbUnitTitle->SetParent(this);
    lbUnitTitle->SetHitTest(true);
    lbUnitTitle->SetCursor(ui::TCursor::HandPoint);
    lbUnitTitle->OnClick = [this](ui::TObject*) {
        // Stopping first makes a click during playback start the unit's sound from the beginning.
        if (FCurrentUnit >= 0) {
            Player->Stop();
            Player->Play();
        }
    };

    aniDownloading = new editor::TAniIndicator(this);
    aniDownloading->SetParent(this);
    aniDownloading->SetSize(32, 32);
    aniDownloading->SetVisible(false);
    pbDownloading = new ui::TLayout(this);
    pbDownloading->SetParent(this);
    pbDownloading->SetHeight(8);
    pbDownloading->SetVisible(false);
    pbDownloading->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF& r) {
        PaintProgressBar(canvas, r, FProgress, QColor(0x2E, 0x7D, 0x32));
    };
    lbDownloading = new controls::TFxLabel(this);
    lbDownloading->SetParent(this);
    lbDownloading->SetText(kLisDownloading);
    lbDownloading->SetVisible(false);

    ltPopups = new ui::TLayout(this);
    ltPopups->SetParent(this);
    ltPopups->SetHitTest(true);
    ltPopups->SetVisible(false);
    // The layer is sized over the whole page when help opens, so a click outside the help picture
    // closes it too.
    ltPopups->OnClick = [this](ui::TObject*) { ltPopups->SetVisible(false); };
    panHelp = new ui::TLayout(this);
    panHelp->SetParent(ltPopups);
    panHelp->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FHelpContent)
            FHelpContent->Draw(canvas, QPointF(0, 0), kPicScale, 1);
    };

    FCheckContext = std::make_unique<QObject>();
    // Held in a replaceable function. The context object belongs to the page, so it goes when the
    // page goes.
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };

    // The row state icons come from the program's own resources, not from the course. Without the
    // data module or its pack the page still works, but no state icons are loaded.
    if (services::TLMDataObj* dm = services::LMDataObj()) {
        if (const auto pack = dm->OpenResourceFile())
            dexStates->DEXBitmap()->LoadFromResource(pack.get(), kEntryListeningStates);
    }
}

TLMLisContentFrm::~TLMLisContentFrm()
{
    // The job is a child component and goes with the page; it cancels its transfer and drops
    // an end still queued. The table is no component of the page's tree.
    delete odfBook;
}

// FDownload is set after a transfer has started and cleared in downloadEnded, so the pointer
// itself is the state.
bool TLMLisContentFrm::Downloading() const
{
    return FDownload != nullptr;
}

// Returns false when the course file cannot be read; by then the alias already points to the new
// folder, but the layout is untouched. On success the list is set up but not filled: a call of
// SetCurrent has to follow.
bool TLMLisContentFrm::SetSettings(const QString& folder)
{
    // The path comes first because the course file, the unit table and the resource pack below are
    // all found through this alias.
    PathAlias1->SetPath(folder);
    const auto course = ReadListeningCourse(PathAlias1->GetFullPath(QLatin1String(kListeningCourseFile)));
    if (!course)
        return false;
    FLevels = course->Levels;
    FGUIInfo = course->ItemInfo;
    FGUIContent = course->ContentGUI;

    BeginUpdate();
    odfBook->SetFilename(QLatin1String(kListeningUnitTable));
    odfBook->SetActive(true);
    FHelpPicIndex = FGUIInfo.liPictures[std::size_t(lcrHelpPicture)].PictureIndex;
    FFoldername = FGUIContent.lcFolder;

    base::TQRTResourceFile pack(PathAlias1->GetFullPath(QLatin1String(kListeningResourceFile)));
    const auto picture = [&](int record) { return int(FGUIInfo.liPictures[std::size_t(record)].PictureIndex); };
    FDibBk = picture(lcrContentBackground) ? pack.GetDibObject(picture(lcrContentBackground)) : nullptr;
    // An empty picture is treated like a missing one, so later code needs just a null test.
    if (FDibBk && FDibBk->IsEmpty())
        FDibBk.reset();
    // The background's pixel size is the page's design size, the unit of every position in
    // the settings (as for the unit player's layout); the other pictures are drawn at half
    // their size.
    if (FDibBk)
        SetSize(float(FDibBk->Width()), float(FDibBk->Height()));
    loadGlyph(cmdOpen, pack, picture(lcrOpen), QStringLiteral("Mở bài"));
    loadGlyph(cmdDownload, pack, picture(lcrDownload), QStringLiteral("Tải về"));
    loadGlyph(cmdRemove, pack, picture(lcrRemove), QStringLiteral("Xóa"));
    FHasHelp = FGUIContent.lcHasHelp != 0;
    if (FHasHelp) {
        loadGlyph(cmdHelp, pack, picture(lcrHelpButton), QStringLiteral("?"));
        cmdHelp->SetPosition(float(FGUIContent.lcHelpButton.X), float(FGUIContent.lcHelpButton.Y));
        anchor(cmdHelp);
    }
    cmdHelp->SetVisible(FHasHelp);

    cmdOpen->SetPosition(float(FGUIContent.lcOpenButton.X), float(FGUIContent.lcOpenButton.Y));
    // Download takes the place of Open. They do not overlap, because updateButtons shows Open when
    // the unit's file exists and Download when it does not.
    cmdDownload->SetPosition(float(FGUIContent.lcOpenButton.X), float(FGUIContent.lcOpenButton.Y));
    cmdRemove->SetPosition(float(FGUIContent.lcRemoveButton.X), float(FGUIContent.lcRemoveButton.Y));
    for (ui::TControl* c : {static_cast<ui::TControl*>(cmdOpen), static_cast<ui::TControl*>(cmdDownload),
                            static_cast<ui::TControl*>(cmdRemove)})
        anchor(c);

    FHasDescription = FGUIContent.lcHasDescriptions != 0;
    Descriptions->SetVisible(false);
    docDesc->SetVisible(false);
    if (FGUIContent.lcStyle != 0) {
        Descriptions->SetAnchors(ui::akLeft | ui::akTop);
        docDesc->SetAnchors(ui::akLeft | ui::akTop);
    }

    // A title size below 9 is how a course asks for no title: 8 hides the label, 9 shows it.
    if (FGUIContent.lcTitleFontSize < 9) {
        lbUnitTitle->SetVisible(false);
    } else {
        lbUnitTitle->SetVisible(true);
        lbUnitTitle->SetMColor(FGUIContent.lcTitleLabelColor);
        lbUnitTitle->SetFontColor(FGUIContent.lcTitleFontColor);
        lbUnitTitle->SetFont(courseFont(FGUIContent.lcTitleFontname, FGUIContent.lcTitleFontSize));
    }
    setRect(UnitList, FGUIContent.lcListRegion);
    setRect(lbUnitTitle, FGUIContent.lcTitleRegion);
    anchor(lbUnitTitle);
    aniDownloading->SetPosition(float(FGUIContent.lcIndicator.Left), float(FGUIContent.lcIndicator.Top));
    pbDownloading->SetPosition(float(FGUIContent.lcProgress.Left), float(FGUIContent.lcProgress.Top));
    // The caption sits 24 above the bar and is at least 120 wide, so its text has room even over a
    // bar 80 wide.
    lbDownloading->SetBounds(float(FGUIContent.lcProgress.Left), float(FGUIContent.lcProgress.Top) - 24,
                             float(std::max(120, FGUIContent.lcProgress.Right - FGUIContent.lcProgress.Left)), 22);
    anchor(aniDownloading);
    anchor(pbDownloading);
    anchor(lbDownloading);
    if (FHasDescription) {
        // The picture and the text view share one region; showDescription makes at most one of
        // them visible.
        setRect(Descriptions, FGUIContent.lcDescRegion);
        setRect(docDesc, FGUIContent.lcDescRegion);
    }
    EndUpdate();

    UnitList->BeginUpdate();
    UnitList->Model().SetShowLines(FGUIContent.lcShowLine != 0);
    UnitList->Model().SetLineColor(FGUIContent.lcLineColor);
    UnitList->Model().SpecialMColor = FGUIContent.lcListLabelColor;
    UnitList->SetFont(courseFont(FGUIContent.lcListFontname, FGUIContent.lcListFontSize));
    UnitList->SetTextColor(FGUIContent.lcListFontColor);
    // Colours the ~N mark, which LisUnitRowText puts on headings.
    UnitList->Model().SpecialNColor = FGUIInfo.liIntervalColor;
    if (FGUIContent.lcStyle != 0)
        UnitList->SetAnchors(ui::akLeft | ui::akTop);
    UnitList->EndUpdate();

    // Buttons of an earlier call are freed first, so loading settings again does not leave a
    // second row of them. A course with a single level gets none.
    for (TDexButton* b : FLevelButtons)
        b->Free();
    FLevelButtons.clear();
    if (FLevels.size() > 1) {
        for (std::size_t i = 0; i < FLevels.size(); ++i) {
            auto* button = makeButton(this, this);
            // Levels count from 1 while FLevels counts from 0. SetLevel compares this tag with the
            // current level to disable that level's button.
            button->Tag = std::intptr_t(i + 1);
            button->Glyph()->LoadFromResource(&pack, FLevels[i].lvButton);
            // The glyph is a strip of four frames, and the button takes the size of one frame.
            button->SetGlyphCount(4);
            button->SetGlyphScale(kPicScale);
            button->SetSize(float(button->Glyph()->FrameWidth()) / kPicScale,
                            float(button->Glyph()->FrameHeight()) / kPicScale);
            button->SetPosition(float(FLevels[i].lvButtonPos.X), float(FLevels[i].lvButtonPos.Y));
            if (FGUIContent.lcLevelButtonAlign != 0)
                button->SetAnchors(ui::akLeft | ui::akBottom);
            button->SetVisible(true);
            button->OnClick = [this, button](ui::TObject*) {
                // SetLevel resets the current unit to -1, so SetUnit(0) does not stop at its
                // "already selected" test and picks the first unit of the new level.
                SetLevel(int(button->Tag));
                SetUnit(0);
            };
            FLevelButtons.push_back(button);
        }
    }
    return true;
}

// Must follow the placing of the control, as it reads the position. A non-zero style pins the
// control to the top left. Otherwise the background's top inset decides: with an inset of 120, a
// control at y 50 sticks to the top and one at y 70 to the bottom. Without top and bottom insets
// the anchors stay as they were.
void TLMLisContentFrm::anchor(ui::TControl* control) const
{
    if (FGUIContent.lcStyle != 0) {
        control->SetAnchors(ui::akLeft | ui::akTop);
        return;
    }
    if (!FDibBk || FDibBk->CapInsets.Top < 1 || FDibBk->CapInsets.Bottom < 1)
        return;
    const bool high = control->Position().y() < float(FDibBk->CapInsets.Top) / 2;
    control->SetAnchors(ui::akLeft | (high ? ui::akTop : ui::akBottom));
}

// The level goes first: a row number counts within the list of one level, and changing the level
// drops the selection.
void TLMLisContentFrm::SetCurrent(int level, int row)
{
    SetLevel(level);
    SetUnit(row);
}

void TLMLisContentFrm::SetLevel(int level)
{
    // Brought in range first: a stored level 0 on a fresh page (level 0 too) still builds
    // the list of level 1.
    if (level < 1 || level > LevelButtonCount())
        level = 1;
    // Choosing the current level again keeps the list and the selected unit.
    if (level == FCurrentLevel)
        return;
    FCurrentLevel = level;
    if (database::TODFFile* t = odfBook->ODF()) {
        UnitList->SetEnableUpdate(false);
        UnitList->Clear();
        for (std::uint32_t r = 1; r <= t->Reccount(); ++r) {
            t->Go(r);
            if (int(t->fb(kLevelField)) != level)
                continue;
            bool heading = false;
            const QString text = LisUnitRowText(t->StringValue(kUnitField), t->StringValue(kTitleField), &heading);
            // The row keeps its record number because a level's records need not be adjacent:
            // records 5, 6 and 9 become rows 0, 1 and 2. Records count from 1.
            controls::TQRTListItem* item = UnitList->AddItemData(text, int(r));
            if (heading)
                item->Enabled = false;
        }
        // Done once the rows are in place, since updateRowIcon finds a unit's file through its
        // row.
        for (int row = 0; row < UnitList->Count(); ++row)
            updateRowIcon(row);
        UnitList->SetEnableUpdate(true);
    }
    // The old row number means nothing in the new list. Both callers follow with SetUnit to select
    // a row again.
    FCurrentUnit = -1;
    for (TDexButton* b : FLevelButtons)
        b->SetEnabled(int(b->Tag) != FCurrentLevel);
}

// Selects the nearest usable row, looking forward first. With rows heading, A, B, heading, a
// request for 0 selects 1, and a request for 3 runs past the end and comes back to 2. An empty
// list, or one of headings alone, ends at -1.
void TLMLisContentFrm::SetUnit(int row)
{
    if (row == FCurrentUnit)
        return;
    const int count = UnitList->Count();
    row = std::max(row, 0);
    while (row < count && !UnitList->GetListItem(row)->Enabled)
        ++row;
    if (row >= count) {
        // Past the end (or only headings after it): the last row that can be selected.
        row = count - 1;
        while (row >= 0 && !UnitList->GetListItem(row)->Enabled)
            --row;
    }
    // Tested again because the search may land on the row already selected; going on would start
    // its sound anew.
    if (row == FCurrentUnit)
        return;
    UnitList->SetItemIndex(row);
    if (row < 0) {
        FCurrentUnit = -1;
        FUnitFilename.clear();
        updateButtons();
        return;
    }
    UnitListChanged();
}

// Gives 0 for no record, which is free because records count from 1. The stored number is checked
// against the table's present size before use.
std::uint32_t TLMLisContentFrm::recordOf(int row) const
{
    database::TODFFile* t = odfBook->ODF();
    if (!t || row < 0 || row >= UnitList->Count())
        return 0;
    const int record = UnitList->GetListItem(row)->Data;
    return record >= 1 && std::uint32_t(record) <= t->Reccount() ? std::uint32_t(record) : 0;
}

// Moves the table to the row's record, so a caller reading fields afterwards must call Go again. A
// UnitFile of "U03" names "U03.lis" in the course folder; an empty result means the row has no
// file.
QString TLMLisContentFrm::unitFileOf(int row) const
{
    const std::uint32_t record = recordOf(row);
    if (record == 0)
        return {};
    database::TODFFile* t = odfBook->ODF();
    t->Go(record);
    const QString name = t->StringValue(kUnitFileField).trimmed();
    if (name.isEmpty())
        return {};
    return JoinPlainName(PathAlias1->Path(), name + kUnitExtension);
}

bool TLMLisContentFrm::unitFileExists(int row) const
{
    // A folder that happens to have the unit's name does not count as the unit.
    const QString file = unitFileOf(row);
    return !file.isEmpty() && QFileInfo(file).isFile();
}

// The state is worked out from the row's own file, so a row number kept from before a level change
// still leaves a correct icon. Rows out of range and headings are ignored. Icon 0 marks a file
// that is present, -1 shows none.
void TLMLisContentFrm::updateRowIcon(int row)
{
    controls::TQRTListItem* item = row >= 0 && row < UnitList->Count() ? UnitList->GetListItem(row) : nullptr;
    if (!item || !item->Enabled)
        return;
    item->TrailIconIndex = unitFileExists(row) ? 0 : -1;
    UnitList->Repaint();
}

void TLMLisContentFrm::UnitListChanged()
{
    const int row = UnitList->ItemIndex();
    if (row < 0)
        return;
    // The row and the file name are stored before updateButtons runs, because it decides from
    // these two.
    FCurrentUnit = row;
    const std::uint32_t record = recordOf(row);
    FUnitFilename = unitFileOf(row);
    database::TODFFile* t = odfBook->ODF();
    if (record != 0) {
        t->Go(record);
        lbUnitTitle->SetText(LisUnitTitleText(t->StringValue(kUnitField), t->StringValue(kTitleField)));
    }
    if (FHasDescription)
        showDescription(record);
    updateButtons();
    if (record != 0) {
        // Positioned once more, as loading the description works on the same table and the sound
        // must come from this record.
        t->Go(record);
        if (Player->LoadFromODFMemo(odfBook, kSoundField))
            Player->Play();
    }
}

// Expects the table to stand on the given record, because the memo kind is read from the current
// one. Record 0 or a field without a memo gives kind 0, which shows the "no descriptions" label.
void TLMLisContentFrm::showDescription(std::uint32_t record)
{
    FDescDib.reset();
    lbNoDescs->SetVisible(false);
    database::TODFFile* t = odfBook->ODF();
    const std::uint8_t kind = record != 0 && t && t->fm(kDescField).holdsMemo() ? t->fm(kDescField).mfStyle : 0;
    if (kind == database::mkDex) {
        FDescDib = database::ReadMemoDibObject(odfBook, record, kDescField);
        if (FDescDib && !FDescDib->IsEmpty()) {
            panDesc->SetBounds(0, 0, float(FDescDib->Width()) / kPicScale, float(FDescDib->Height()) / kPicScale);
            Descriptions->SetVisible(true);
        } else {
            // A picture that cannot be used is dropped, so the paint handler has nothing to draw;
            // the area then stays blank, without the label.
            FDescDib.reset();
            Descriptions->SetVisible(false);
        }
        docDesc->SetVisible(false);
    } else if (kind == database::mkCFText) {
        Descriptions->SetVisible(false);
        docDesc->SetVisible(true);
        editor::LoadDocumentFromMemo(odfBook, record, docDesc, kDescField);
    } else {
        Descriptions->SetVisible(false);
        docDesc->SetVisible(false);
        // The label borrows the text view's bounds, which SetSettings took from the course's
        // description region.
        lbNoDescs->SetBounds(docDesc->Position().x(), docDesc->Position().y(), docDesc->Width(), docDesc->Height());
        lbNoDescs->SetVisible(true);
    }
}

// Looks at the disk on each call, so it has to run again after a download or a removal. With no
// unit selected, or a unit without a file name, Open, Remove and Download are all hidden.
void TLMLisContentFrm::updateButtons()
{
    const bool exists = FCurrentUnit >= 0 && !FUnitFilename.isEmpty() && QFileInfo(FUnitFilename).isFile();
    cmdOpen->SetVisible(exists);
    cmdRemove->SetVisible(exists);
    // While a download runs no second one is offered: its progress shows instead.
    cmdDownload->SetVisible(FCurrentUnit >= 0 && !exists && !FUnitFilename.isEmpty() && !FDownload);
}

void TLMLisContentFrm::cmdOpenClick()
{
    if (FOnChoosen && FCurrentUnit >= 0 && !FUnitFilename.isEmpty())
        FOnChoosen(this, FCurrentLevel, FCurrentUnit, FUnitFilename);
}

void TLMLisContentFrm::cmdDownloadClick()
{
    // FChecking keeps a second click from starting another check while the first one is still
    // waiting for its answer.
    if (FDownload || FChecking || FCurrentUnit < 0 || FUnitFilename.isEmpty())
        return;
    CheckInternetThen(InternetCheck, FChecking, FLife, kLisNoInternet, [this] { startDownload(); });
}

void TLMLisContentFrm::startDownload()
{
    // Tested again because the answer of the internet check may come later, when the selection has
    // changed. The unit selected at that moment is the one fetched.
    if (FDownload || FCurrentUnit < 0 || FUnitFilename.isEmpty())
        return;
    services::TLMDataObj* dm = services::LMDataObj();
    if (dm && !dm->CheckAvailableSpaces(5))
        return;
    const int row = FCurrentUnit;
    const QString name = QFileInfo(FUnitFilename).fileName();
    QString base = services::ServerBaseURL();
    // Trailing slashes are cut so that exactly one stands before "Listenings", whether the base
    // ends in none, one or several.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString url = base + QStringLiteral("/Listenings/") + PercentEncodedName(FFoldername.trimmed())
                        + QLatin1Char('/') + PercentEncodedName(name);
    auto* job = new TDownloadJob(this);
    job->SetStallTimeoutMs(StallTimeoutMs);
    job->OnProgress = [this](std::int64_t received, std::int64_t announced) {
        // An announced size of 0 or less leaves the bar empty; 50 bytes of 200 give 0.25.
        FProgress = announced > 0 ? float(double(received) / double(announced)) : 0.0f;
        pbDownloading->Repaint();
    };
    // The row is kept by value because the user may select another unit while the transfer runs.
    job->OnEnd = [this, row](const TDownloadJobResult& result) { downloadEnded(result.Success, row); };
    // The folder name is checked before StartFile is reached, so a bad one starts no transfer.
    // FDownload is still null here, so a failed start leaves the page's state as it was.
    if (!IsPlainName(FFoldername) || !job->StartFile(url, PathAlias1->Path(), name)) {
        job->Free();
        services::AppShowMessage(kLisCannotCreate);
        return;
    }
    FDownload = job;
    FProgress = 0;
    cmdDownload->SetVisible(false);
    // Help stays hidden for the length of the transfer; downloadEnded brings it back if the course
    // has it.
    cmdHelp->SetVisible(false);
    pbDownloading->SetWidth(float(std::max(0, FGUIContent.lcProgress.Right - FGUIContent.lcProgress.Left)));
    pbDownloading->SetVisible(true);
    lbDownloading->SetVisible(true);
    aniDownloading->SetVisible(true);
    aniDownloading->SetEnabled(true);
}

void TLMLisContentFrm::downloadEnded(bool success, int row)
{
    // The job is still inside its own end: it goes from the event loop.
    if (FDownload)
        FDownload->Release();
    // Cleared before updateButtons, which hides Download as long as this pointer is set.
    FDownload = nullptr;
    updateRowIcon(row);
    updateButtons();
    cmdHelp->SetVisible(FHasHelp);
    aniDownloading->SetEnabled(false);
    aniDownloading->SetVisible(false);
    pbDownloading->SetVisible(false);
    lbDownloading->SetVisible(false);
    // The message comes last, when the page already shows its normal state again.
    if (!success)
        services::AppShowMessage(kLisDownloadFailed);
}

void TLMLisContentFrm::cmdRemoveClick()
{
    if (FCurrentUnit < 0 || FUnitFilename.isEmpty())
        return;
    // The answer may arrive after the page is gone, so the handler tests this weak pointer before
    // it touches a member. Row and file are copied, so the unit removed is the one that was
    // selected when the question was asked.
    std::weak_ptr<int> life = FLife;
    const int row = FCurrentUnit;
    const QString file = FUnitFilename;
    services::AppMessageDialogProc(kLisConfirmRemove, services::TMsgDlgType::mtConfirmation,
                                   services::mbYes | services::mbNo, [this, life, row, file](ui::TModalResult r) {
                                       if (life.expired() || r != ui::mrYes)
                                           return;
                                       QFile::remove(file);
                                       // The icon belongs to the row asked about, while the
                                       // buttons follow whatever unit is selected now.
                                       updateRowIcon(row);
                                       updateButtons();
                                   });
}

void TLMLisContentFrm::cmdHelpClick()
{
    base::TQRTResourceFile pack(PathAlias1->GetFullPath(QLatin1String(kListeningResourceFile)));
    // Kept in a member because panHelp paints from it after this call returns. Picture number 0 or
    // an empty picture opens nothing.
    FHelpContent = FHelpPicIndex != 0 ? pack.GetDibObject(FHelpPicIndex) : nullptr;
    if (!FHelpContent || FHelpContent->IsEmpty()) {
        FHelpContent.reset();
        return;
    }
    const float w = float(FHelpContent->Width()) / kPicScale;
    const float h = float(FHelpContent->Height()) / kPicScale;
    // Sized at each opening because the page may have been resized since. On a page of 800 by 600
    // a picture of 800 by 400 pixels gives a panel of 400 by 200, placed at 200, 200.
    ltPopups->SetBounds(0, 0, Width(), Height());
    panHelp->SetBounds((Width() - w) / 2, (Height() - h) / 2, w, h);
    ltPopups->SetVisible(true);
    // The level buttons are created after this layer, so it is raised to cover them too.
    ltPopups->BringToFront();
}

void TLMLisContentFrm::Paint(QPainter& canvas)
{
    if (FDibBk)
        FDibBk->Draw9Patches(canvas, LocalRect(), 1, 1);
}

} // namespace lumora::lessons
