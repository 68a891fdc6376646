/*
 * Shows a chapter as a list of items beside the chosen item's document, and plays the sentences
 * the document's sound objects name. LoadChapter turns the chapter's item text into record numbers
 * and fills the list; a selection then loads that record into the document view. A click on a
 * sound object carries a record number of the sound pack, which goes to the one shared player. The
 * pack's table stays open between plays, and whether it opens decides which of the two bar buttons
 * shows. Before the pack is replaced or deleted, the player and the table must let go of it.
 */
#include "lessons/speaking/key_sentences_page.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/download_job.h"
#include "lessons/common/pack_entry.h"
#include "lessons/common/page_controls.h"
#include "lessons/common/word_clicks.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"

#include "base/core/general_types.h"
#include "base/core/path_alias.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/image_view.h"
#include "controls/list_control.h"
#include "controls/list_model.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/busy_indicator.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/editor_info.h"
#include "editor/model/objects.h"
#include "platform/ui/layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

const QString kTitleField = QStringLiteral("Title");
const QString kContentField = QStringLiteral("Content");
const QString kPictureField = QStringLiteral("Picture");
const QString kItemsField = QStringLiteral("Items");
const QString kSoundField = QStringLiteral("Sound");
// The unpacked entry waits under this name until it opens as a table.
constexpr float kBarHeight = 48;
constexpr float kHeaderHeight = 40;

// Hit testing is off, so a label laid over a panel does not take the pointer for itself.
controls::TFxLabel* newLabel(ui::TComponent* owner, ui::TControl* parent, const QString& face, float size)
{
    auto* label = new controls::TFxLabel(owner);
    label->SetParent(parent);
    base::TCanvasFont font;
    font.Family = face;
    font.Size = size;
    label->SetFont(font);
    label->SetWordWrap(false);
    label->SetHitTest(false);
    label->SetVertTextAlign(controls::TTextAlign::Center);
    return label;
}

base::TDexButton* newBarButton(ui::TComponent* owner, ui::TControl* parent, const QString& text)
{
    auto* button = new base::TDexButton(owner);
    button->SetParent(parent);
    button->SetText(text);
    // Both bar buttons get these same bounds, so they lie on top of each other and at most one may
    // be visible. In the bar of 48, the height of 36 at top 6 leaves 6 below.
    button->SetBounds(8, 6, 180, 36);
    button->SetXRadius(4);
    button->SetYRadius(4);
    base::TCanvasFont font;
    font.Size = 13;
    font.Style = base::fsBold;
    button->SetFont(font);
    return button;
}

// A table of the program data or of the Data folder.
std::unique_ptr<database::TODFObj> newTable(base::TPathAlias* alias, const char* name)
{
    // The table is only set up here; opens() activates it when it is needed.
    auto table = std::make_unique<database::TODFObj>();
    table->SetAlias(alias);
    table->SetFilename(QString::fromLatin1(name));
    return table;
}

// Not a mere test: on success the table is left open. The item table is closed again by its
// callers after reading, while the sound pack is meant to stay open.
bool opens(database::TODFObj* table)
{
    if (!table->Alias())
        return false;
    table->SetActive(true);
    return table->Active() && table->ODF();
}

} // namespace

// Keeps the order of the text and any duplicates. With 10 records, "3, 7,,x" followed by a line
// "12" gives 3 and 7: the empty entry and "x" are no numbers, and 12 is past the last record.
std::vector<std::uint32_t> ChapterItemRecords(const QString& items, std::uint32_t recordCount)
{
    static const QRegularExpression separators(QStringLiteral("[,\\r\\n]"));
    std::vector<std::uint32_t> records;
    for (const QString& entry : items.split(separators)) {
        bool ok = false;
        const qint64 n = entry.trimmed().toLongLong(&ok);
        // An empty entry (a trailing comma, a blank line) or a stale number would leave the
        // table on the previous record and list its item twice.
        if (ok && n >= 1 && n <= qint64(recordCount))
            records.push_back(std::uint32_t(n));
    }
    return records;
}

TLMConvIntroFrm::TLMConvIntroFrm(ui::TComponent* owner) : TFrame(owner)
{
    services::TLMDataObj* dm = services::LMDataObj();
    // Without the data module the alias is null; opens() then answers false and the tables stay
    // closed, instead of the page failing here.
    FItemsTable = newTable(dm ? dm->AppAlias : nullptr, kKeySentenceItemTable);
    FSentsTable = newTable(dm ? dm->DataAlias : nullptr, kSentencePackTable);
    // Borrowed pointers: the unique_ptr members own the tables, so these must not be deleted.
    odfItems = FItemsTable.get();
    odfSents = FSentsTable.get();
    Player = new services::TBassSoundPlayer(this);
    Player->OnStop = [this](ui::TObject*) { PlayerStop(); };
    FCheckContext = std::make_unique<QObject>();
    // Held as a function object that is read at the moment of the download click, so a replacement
    // set after construction takes effect.
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };

    // The left column: the chapter's picture over its items.
    Layout1 = new ui::TLayout(this);
    Layout1->SetParent(this);
    Layout1->SetAlign(TAlignLayout::Left);
    Layout1->SetWidth(kLeftColumnWidth);
    Picture = new controls::TQRTImageViewControl(this);
    Picture->SetParent(Layout1);
    Picture->SetAlign(TAlignLayout::Top);
    // Three quarters of the width gives the picture a 4:3 box.
    Picture->SetHeight(kLeftColumnWidth * 3 / 4);
    Picture->SetScaleMode(controls::TQRTImageViewScaleMode::imageViewFillScale);
    ListItems = new controls::TQRTListControl(this);
    ListItems->SetParent(Layout1);
    ListItems->SetAlign(TAlignLayout::Client);
    base::TCanvasFont listFont;
    listFont.Family = QStringLiteral("MyriadProCond");
    listFont.Size = 16;
    ListItems->SetFont(listFont);
    ListItems->Model().SetShowNumber(false);
    ListItems->Model().AutoNumbering = false;
    ListItems->Model().UseFormatText = true;
    ListItems->SetOnChanged([this](ui::TObject*) { ListItemsChanged(); });

    // The content column: the header, the bottom bar and the document between them.
    auto* content = new ui::TLayout(this);
    content->SetParent(this);
    content->SetAlign(TAlignLayout::Client);
    content->SetMargins(ui::TBounds(8, 8, 8, 0));
    panHeader = new base::TAdvPanel(this);
    panHeader->SetParent(content);
    panHeader->SetAlign(TAlignLayout::Top);
    panHeader->SetHeight(kHeaderHeight);
    base::TPanelFill white;
    white.Color = 0xFFFFFFFFu;
    panHeader->SetFill(white);
    base::TPanelStroke red;
    red.Color = 0xFFC62828u;
    red.Thickness = 2;
    panHeader->SetStroke(red);
    lbIndex = newLabel(this, panHeader, QStringLiteral("Arial"), 14);
    lbIndex->SetAlign(TAlignLayout::Left);
    lbIndex->SetWidth(36);
    lbIndex->SetTextAlign(controls::TTextAlign::Center);
    // The bytes of the stroke's C62828 in reverse order. A change of this red has to be made in
    // both notations, and again in the colour of the progress bar.
    lbIndex->SetFontColor(0x2828C6);
    lbIndex->SetText(QStringLiteral("~BA~b"));
    lbTitle = newLabel(this, panHeader, QStringLiteral("Arial"), 16);
    lbTitle->SetAlign(TAlignLayout::Client);
    lbTitle->SetOpacity(0.85f);

    auto* bar = new ui::TLayout(this);
    bar->SetParent(content);
    bar->SetAlign(TAlignLayout::Bottom);
    bar->SetHeight(kBarHeight);
    cmdDownload = newBarButton(this, bar, QStringLiteral("DOWNLOAD SOUNDS"));
    cmdDownload->OnClick = [this](ui::TObject*) { cmdDownloadClick(); };
    cmdRemoveSounds = newBarButton(this, bar, QStringLiteral("REMOVE SOUNDS"));
    cmdRemoveSounds->OnClick = [this](ui::TObject*) { cmdRemoveSoundsClick(); };
    ltDownload = new ui::TLayout(this);
    ltDownload->SetParent(bar);
    ltDownload->SetAlign(TAlignLayout::Client);
    // Shares the bar with the two buttons, so it stays hidden until a download has started and has
    // hidden them.
    ltDownload->SetVisible(false);
    aniDownload = new editor::TAniIndicator(this);
    aniDownload->SetParent(ltDownload);
    aniDownload->SetBounds(8, 8, 32, 32);
    lbDownloading = newLabel(this, ltDownload, QStringLiteral("Segoe UI"), 13);
    lbDownloading->SetBounds(48, 4, 160, 20);
    lbDownloading->SetText(QStringLiteral("Downloading . . ."));
    pbDownload = new ui::TLayout(this);
    pbDownload->SetParent(ltDownload);
    pbDownload->SetBounds(48, 28, 200, 8);
    pbDownload->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF& r) {
        PaintProgressBar(canvas, r, FProgress, QColor(0xC6, 0x28, 0x28));
    };

    Doc = MakeLessonDocView(this, content);
    Doc->OnObjClick = [this](ui::TControl*, void*, editor::TObjectInfo* info) { DocObjClick(info); };
    Doc->OnTextClick = [this](ui::TObject*) { DocTextClick(); };
    Doc->OnLongPressed = [this](ui::TObject*) { DocLongPressed(); };
    Doc->OnMouseDown = [this](ui::TObject*, ui::TMouseButton b, ui::TShiftState s, float x, float y) {
        DocMouseDown(b, s, x, y);
    };
    Doc->OnResize = [this](ui::TObject*) { DocResize(); };
    SpeakAt = [this](QPointF point) { SpeakWordAt(*Doc, point); };
    if (dm) {
        if (const auto pack = dm->OpenResourceFile())
            Doc->LoadTemplateFromResource(*pack, 320);
    }

    // Comes last because it needs both buttons and the pack's table; it also opens the pack for
    // the first time.
    updateSoundButtons();
}

TLMConvIntroFrm::~TLMConvIntroFrm()
{
    // The job goes with the page as its child: it cancels the transfer and drops its end.
    FLife.reset();
    // The handler goes first, so that a stop raised by closing the player cannot call into a page
    // that is being destroyed.
    Player->OnStop = nullptr;
    Player->Close();
}

// ---------------------------------------------------------------- the chapter and its items

void TLMConvIntroFrm::LoadChapter(database::TODFObj* chapters, int)
{
    QString items;
    // Reads the record the chapters table stands on. With no open table the item text stays empty,
    // and the list ends up empty too.
    if (chapters && chapters->Active()) {
        Picture->LoadFromMemo(chapters, kPictureField, chapters->ODF()->RecNo());
        items = chapters->ODF()->StringValue(kItemsField);
        // The item list may be held as a memo instead of a plain string; the memo is tried only
        // when the string is empty.
        if (items.isEmpty())
            if (const auto memo = chapters->ODF()->ReadFromMemo(kItemsField))
                items = base::DecodeAnsi(*memo);
    }
    if (!opens(odfItems))
        return;
    ListItems->SetEnableUpdate(false);
    ListItems->Clear();
    database::TODFFile& t = *odfItems->ODF();
    for (const std::uint32_t record : ChapterItemRecords(items, t.Reccount())) {
        t.Go(record);
        // The row carries its record number, because the row's position says nothing about the
        // record. ListItemsChanged uses it to find the document.
        ListItems->AddItemData(t.StringValue(kTitleField), int(record));
    }
    ListItems->SetEnableUpdate(true);
    // Closed before a row is selected, since ListItemsChanged opens and closes the table itself.
    odfItems->SetActive(false);
    // Marks that no item is loaded. ListItemsChanged sets the index to 0 once it has loaded the
    // first row, which is how the code below can tell whether a call is still needed.
    FItemIndex = -1;
    if (ListItems->Count() > 0) {
        ListItems->SetItemIndex(0);
        // Setting the index of an unchanged selection raises nothing.
        if (FItemIndex != 0)
            ListItemsChanged();
    } else {
        Doc->Clear();
        lbTitle->SetText(QString());
        lbIndex->SetText(QString());
    }
}

void TLMConvIntroFrm::ListItemsChanged()
{
    const int i = ListItems->ItemIndex();
    // An index outside the list leaves the document, the title and the player as they are.
    if (i < 0 || i >= ListItems->Count())
        return;
    if (!opens(odfItems)) {
        services::AppMessageDialog(services::kCannotOpenDatabase, services::TMsgDlgType::mtError, services::mbOK);
        return;
    }
    // Stopped before the new document is loaded, since a stop reaches PlayerStop, which resets the
    // current object of the document view.
    Player->Stop();
    editor::LoadDocumentFromMemo(odfItems, std::uint32_t(ListItems->GetListItem(i)->Data), Doc, kContentField);
    odfItems->SetActive(false);
    // Set only after the load, so a table that does not open leaves the index of the item still
    // shown.
    FItemIndex = i;
    lbTitle->SetText(ListItems->GetItem(i));
    // Past the 26th item the letters run on into the signs after "Z"; no chapter has so many.
    lbIndex->SetText(QStringLiteral("~B") + QChar(char16_t(u'A' + i)) + QStringLiteral("~b"));
    Doc->SetFocus();
}

void TLMConvIntroFrm::DocResize()
{
    // Half the width, cut to a whole number, must hold kColumnWidth: a width of 801 gives 400.
    // When it does, half the spacing is added to the column; when it does not, 0 is passed in
    // place of a column width.
    const int half = int(Doc->Width() / 2);
    Doc->SetFixColumnWidth(half >= kColumnWidth ? kColumnWidth + Doc->Spacing() / 2 : 0);
}

// ---------------------------------------------------------------- sentences

void TLMConvIntroFrm::DocObjClick(editor::TObjectInfo* info)
{
    if (!info || info->oiStyle != editor::osSound)
        return;
    // Action 1 asks for playback; any other action on a sound object stops the player.
    if (info->oiAction != 1) {
        Player->Stop();
        return;
    }
    bool ok = false;
    // The object's ID text is the sentence's record number: " 12 " gives 12. Text that is no
    // number becomes 0, which playSentence refuses.
    const int sentence = base::DecodeAnsi(info->oiIDText).trimmed().toInt(&ok);
    playSentence(ok ? sentence : 0);
}

void TLMConvIntroFrm::playSentence(int sentence)
{
    // Another sentence may be playing: it ends here, whatever this one does.
    Player->Close();
    FSentence = 0;
    // Tries to open the pack again, so the test below and the visible button both reflect the
    // present state of the file.
    updateSoundButtons();
    if (!odfSents->Active()) {
        services::AppMessageDialog(kConvNeedSounds, services::TMsgDlgType::mtWarning, services::mbOK);
        Doc->ResetCurrentObject();
        return;
    }
    // The player refuses a number that is no record of the pack (rather than playing the
    // record the table is on).
    if (sentence < 1 || !Player->LoadFromODAMemo(odfSents, std::uint32_t(sentence), kSoundField)) {
        // Nothing will play, so no stop will come to reset the clicked object; it has to be done
        // here.
        Doc->ResetCurrentObject();
        return;
    }
    // Set only once the sound has loaded; 0 stands for no sentence.
    FSentence = sentence;
    Player->Play();
}

// Reached through the player's OnStop. FSentence is left alone, so afterwards it still names the
// last sentence that loaded.
void TLMConvIntroFrm::PlayerStop()
{
    Doc->ResetCurrentObject();
}

// ---------------------------------------------------------------- words

void TLMConvIntroFrm::DocTextClick()
{
    // A tap selects the word with the space after it.
    const QString text = LookUpText(*Doc);
    if (text.isEmpty())
        return;
    // Only the key words, set in bold, are looked up.
    if ((Doc->GetFontFormat(Doc->SelFormatID()).ftAttr & 1) == 0)
        return;
    LookUpWord(text);
}

void TLMConvIntroFrm::DocMouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    // An empty std::function throws when called, hence the test of SpeakAt.
    if (IsSpeakPress(button, shift) && SpeakAt)
            SpeakAt(QPointF(x, y));
}

void TLMConvIntroFrm::DocLongPressed()
{
    // A long press arrives without coordinates, so the position the view remembered is used.
    if (SpeakAt)
        SpeakAt(Doc->LastPressedPos());
}

// ---------------------------------------------------------------- the sound pack

void TLMConvIntroFrm::updateSoundButtons()
{
    // Opens the pack if it can. An open pack shows the remove button, a pack that does not open
    // shows the download button, and a running download hides both.
    const bool there = opens(odfSents);
    cmdRemoveSounds->SetVisible(there && !FDownload);
    cmdDownload->SetVisible(!there && !FDownload);
}

// Must run before the pack's file is deleted or replaced, as some platforms, Windows among them,
// can refuse that while the file is open. The player goes before the table it may be reading from.
void TLMConvIntroFrm::closePack()
{
    // The sentence playing may be read from the pack's file where it lies.
    Player->Close();
    FSentence = 0;
    Doc->ResetCurrentObject();
    odfSents->SetActive(false);
}

void TLMConvIntroFrm::cmdDownloadClick()
{
    // FDownload covers a running transfer and FChecking a connection check still waiting for its
    // answer, so a second click starts nothing.
    if (FDownload || FChecking)
        return;
    services::TLMDataObj* dm = services::LMDataObj();
    // The space is checked before the connection, so a full disk ends the attempt without asking
    // the network.
    if (!dm || !dm->CheckAvailableSpaces(kPackMB))
        return;
    CheckInternetThen(InternetCheck, FChecking, FLife, kConvNoInternet, [this] { startDownload(); });
}

void TLMConvIntroFrm::startDownload()
{
    services::TLMDataObj* dm = services::LMDataObj();
    // Tested again because the answer to the connection check may come well after the click.
    if (FDownload || !dm)
        return;
    TDownloadJob* job = StartPageDownload(
        this, StallTimeoutMs, services::ServerURL(QLatin1String(kSentencePackZip)), dataFolder(),
        QLatin1String(kSentencePackZip), kConvCannotCreate,
        [this](float part) {
            FProgress = part;
            pbDownload->Repaint();
        },
        [this](bool success) { downloadEnded(success); });
    // Without a job nothing has been changed yet, so the buttons stay as they were.
    if (!job)
        return;
    FDownload = job;
    // Otherwise the bar of a second download would begin at the last part of the first.
    FProgress = 0;
    cmdDownload->SetVisible(false);
    cmdRemoveSounds->SetVisible(false);
    ltDownload->SetVisible(true);
    aniDownload->SetEnabled(true);
}

void TLMConvIntroFrm::downloadEnded(bool success)
{
    // The job is still inside its own end: it goes from the event loop.
    if (FDownload)
        FDownload->Release();
    // Cleared before updateSoundButtons runs below; while it is set, both buttons stay hidden.
    FDownload = nullptr;
    aniDownload->SetEnabled(false);
    ltDownload->SetVisible(false);
    const QString zip = QDir(dataFolder()).filePath(QLatin1String(kSentencePackZip));
    // A failed transfer skips the unpacking altogether.
    const bool unpacked = success && unpackPack(zip);
    // The archive goes in either case, unpacked or not.
    QFile::remove(zip);
    // Unpacking may have closed the pack, so this opens whichever table now has the name, the new
    // one or the older one.
    updateSoundButtons();
    if (!unpacked)
        services::AppMessageDialog(kConvDownloadFailed, services::TMsgDlgType::mtError, services::mbOK);
}

// The data module must exist here; startDownload does not begin a download without it.
bool TLMConvIntroFrm::unpackPack(const QString& zipFile)
{
    // Only a table takes the pack's name: a damaged or foreign entry leaves the older pack, which
    // is let go only just before the new one replaces it.
    return ExtractTableFirstEntry(zipFile, dataFolder(), QLatin1String(kSentencePackTable), [this] { closePack(); },
                                  services::LMDataObj()->FreeSpace)
        .Success;
}

QString TLMConvIntroFrm::dataFolder() const
{
    // Taken from the pack's own path, so the archive is downloaded and unpacked in the folder the
    // table is opened from: ".../Data/x.oda" gives ".../Data".
    return QFileInfo(odfSents->FullPath(QLatin1String(kSentencePackTable))).absolutePath();
}

void TLMConvIntroFrm::cmdRemoveSoundsClick()
{
    // The answer may come after the page is gone. The destructor drops FLife, so the weak pointer
    // has expired by then and the page is not touched.
    std::weak_ptr<int> life = FLife;
    services::AppMessageDialogProc(kConvConfirmRemove, services::TMsgDlgType::mtConfirmation,
                                   services::mbYes | services::mbNo, [this, life](ui::TModalResult r) {
                                       if (life.expired() || r != ui::mrYes)
                                           return;
                                       const QString file = odfSents->FullPath(QLatin1String(kSentencePackTable));
                                       closePack();
                                       QFile::remove(file);
                                       // With the file deleted the pack no longer opens, and the
                                       // download button returns. If the file could not be
                                       // deleted, the pack opens again and the remove button
                                       // stays.
                                       updateSoundButtons();
                                   });
}

} // namespace lumora::lessons
