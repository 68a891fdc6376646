/*
 * Builds the settings page in code: a tab bar over four pages, of which one is visible at a time,
 * for dictionary options, sound packs, pictures and a browser part. Option changes are applied at
 * once to shared service settings. The pack buttons act as toggles: they delete a pack that is
 * present after a confirmation, and otherwise check space and connection and start a download. One
 * downloader serves both kinds of pack; it covers the row it works for, and its finish handler
 * rescans the packs and brings the row back. CheckData turns the state of FPacks into button
 * symbols and colours, so it has to follow each rescan.
 */
#include "shell/forms/settings_frame.h"

#include "services/common_routines.h"
#include "services/configuration.h"
#include "services/data_module.h"
#include "services/dict_packs.h"
#include "services/download_manager.h"
#include "services/shell_routines.h"
#include "services/text_button.h"

#include "base/core/general_types.h"
#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/df_checkbox.h"
#include "controls/general_resources.h"
#include "controls/keyboard_service.h"
#include "database/table_component.h"
#include "editor/model/public_resources.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "platform/os/os.h"

#include <QFile>
#include <QObject>

namespace lumora::shell {

using lumora::base::TDexButton;
using lumora::controls::TDFCheckbox;
using lumora::ui::TAlignLayout;
using lumora::ui::TBounds;
using lumora::ui::TLabel;
using lumora::ui::TLayout;
using lumora::ui::TRectangle;

namespace {

constexpr lumora::base::TColor kWhite = 0xFFFFFF;
// Also the back colour of every button made by makeButton; ShowPart switches the tabs between this
// and kPressedTab.
constexpr lumora::base::TColor kTab = 0x4E380F;
constexpr lumora::base::TColor kPressedTab = 0xAD7A20;
const QColor kPresentColor = QColor::fromRgba(0xFF69FF84);

// The same size twice: as the text shown beside a pack, and as the number compared with the free
// space. Both must be changed together. The page texts quote them too: the six sound packs add up
// to 59 + 62 + 69.5 + 79 + 72 + 22 = 363.5, given there as 364MB.
struct TPackInfo {
    const char* size;
    float mb;
};
// Pack 0 is the picture pack.
constexpr TPackInfo kPacks[] = {{"45MB", 45},  {"59MB", 59}, {"62MB", 62}, {"69.5MB", 69.5f},
                                {"79MB", 79},  {"72MB", 72}, {"22MB", 22}};

// Labels stack from the top of their parent. The height is fixed by the caller and does not follow
// the text, so a longer wrapped text needs a larger height passed in.
TLabel* makeLabel(lumora::ui::TComponent* owner, lumora::ui::TControl* parent, const QString& text, float height,
                  float size = 12, bool bold = false)
{
    auto* l = new TLabel(owner);
    l->SetParent(parent);
    l->SetAlign(TAlignLayout::Top);
    l->SetHeight(height);
    l->SetMargins(TBounds(8, 4, 8, 0));
    l->SetWordWrap(true);
    l->SetFont(lumora::ui::TFontSpec{QStringLiteral("DejaVu Sans"), size, bold ? unsigned(lumora::ui::fsBold) : 0u});
    l->SetFontColor(Qt::white);
    // "~B" opens bold in the original markup; these labels draw the plain text.
    l->SetText(services::RemoveMarkup(text));
    return l;
}

TDexButton* makeButton(lumora::ui::TComponent* owner, lumora::ui::TControl* parent, const QString& text, float w,
                       float h)
{
    return services::MakeTextButton(owner, parent, text, w, h, 12, kTab);
}

// A choice of the page: a radio button (one of a group) or an on/off switch. The box comes
// from the shared pictures, so that the learner sees the state of every choice.
enum class TChoiceLook { Radio, Switch };

// The look only selects the pictures. What makes two boxes exclude each other is set up
// separately, by the group name and the change handlers.
TDFCheckbox* makeCheck(lumora::ui::TComponent* owner, lumora::ui::TControl* parent, const QString& text,
                       TChoiceLook look)
{
    auto* c = new TDFCheckbox(owner);
    c->SetParent(parent);
    c->SetAlign(TAlignLayout::Top);
    c->SetHeight(26);
    c->SetMargins(TBounds(8, 4, 8, 0));
    c->SetSpacing(8);
    c->SetVertTextAlign(lumora::controls::TTextAlign::Center);
    c->SetImages(look == TChoiceLook::Radio ? lumora::controls::GeneralResources()->dexRadio
                                            : &lumora::editor::PublicResources().dexSwitch);
    c->SetText(text);
    c->SetFontColor(kWhite);
    return c;
}

} // namespace

// Valid numbers run from 0 to kSoundPackCount inclusive, so kPacks must have one entry more than
// there are sound packs. Another number gives 0, which asks for no space.
float TSettingsFrm::RequiredMB(int n)
{
    return n >= 0 && n <= services::kSoundPackCount ? kPacks[n].mb : 0;
}

// Uses the same range as RequiredMB; a number outside it gives a null string, which shows as an
// empty label.
QString TSettingsFrm::SizeLabel(int n)
{
    return n >= 0 && n <= services::kSoundPackCount ? QString::fromLatin1(kPacks[n].size) : QString();
}

// FPacks may be null: the page is then built with everything shown as not downloaded, and the pack
// buttons do nothing. FContext is an object whose life matches the frame's, for answers that
// arrive later.
TSettingsFrm::TSettingsFrm(lumora::ui::TComponent* owner, services::TDictPacks* packs)
    : TFrame(owner), FPacks(packs), FContext(std::make_unique<QObject>())
{
    auto* background = new TRectangle(this);
    background->SetParent(this);
    background->SetAlign(TAlignLayout::Client);
    background->SetFill(QColor::fromRgba(0xFF207AAD));
    background->SetStroke(Qt::transparent);

    auto* top = new TRectangle(this);
    top->SetParent(background);
    top->SetAlign(TAlignLayout::Top);
    top->SetHeight(44);
    top->SetFill(QColor::fromRgba(0xFF0F384E));
    top->SetStroke(Qt::transparent);
    FcmdBack = makeButton(this, top, QStringLiteral("<"), 44, 44);
    FcmdBack->SetAlign(TAlignLayout::Left);
    FcmdBack->OnClick = [this](lumora::ui::TObject*) {
        if (OnGoBack)
            OnGoBack(this);
    };
    auto* caption = new TLabel(this);
    caption->SetParent(top);
    caption->SetAlign(TAlignLayout::Client);
    caption->SetText(QStringLiteral("SETTINGS"));
    caption->SetFontColor(Qt::white);
    caption->SetTextAlign(lumora::ui::TTextAlign::Center);
    caption->SetFont(lumora::ui::TFontSpec{QStringLiteral("DejaVu Sans"), 16, lumora::ui::fsBold});

    FltTabs = new TLayout(this);
    FltTabs->SetParent(background);
    FltTabs->SetAlign(TAlignLayout::Top);
    FltTabs->SetHeight(50);
    const char* tabNames[] = {"Dictionary", "Sound", "Illustrations", "Browser"};
    // Tab i and page i belong together, and ShowPart uses the same index. The handler captures i
    // by value because it runs long after the loop has ended.
    for (int i = 0; i < 4; ++i) {
        FTabs[size_t(i)] = makeButton(this, FltTabs, QString::fromLatin1(tabNames[i]), 80, 34);
        // This position lasts only for the first tab: Resize places the second and third relative
        // to it, and the fourth is hidden.
        FTabs[size_t(i)]->SetPosition(4, 8);
        FTabs[size_t(i)]->OnClick = [this, i](lumora::ui::TObject*) { ShowPart(i); };
        FPages[size_t(i)] = new TLayout(this);
        FPages[size_t(i)]->SetParent(background);
        FPages[size_t(i)]->SetAlign(TAlignLayout::Client);
        FPages[size_t(i)]->SetVisible(i == 0);
    }
    // With its tab hidden, the browser page can be reached only by calling ShowPart(3).
    FTabs[3]->SetVisible(false);

    // Dictionary page.
    TLayout* dict = FPages[0];
    makeLabel(this, dict, QStringLiteral("Default dictionary:"), 20, 12, true);
    FopEVDic = makeCheck(this, dict, QStringLiteral("English-Vietnamese"), TChoiceLook::Radio);
    FopEEDic = makeCheck(this, dict, QStringLiteral("English-English"), TChoiceLook::Radio);
    FopEVDic->SetGroupName(QStringLiteral("grDefault"));
    FopEEDic->SetGroupName(QStringLiteral("grDefault"));
    // The boxes get their state before OnChanged is attached, so building the page does not count
    // as a choice by the user. 0 means English-Vietnamese; any other value checks English-English.
    FopEVDic->SetIsChecked(services::DefaultDictionary == 0);
    FopEEDic->SetIsChecked(services::DefaultDictionary != 0);
    // The box just checked names the dictionary and unchecks the other one (also when the
    // frame is on no form, where the group messages do not reach).
    FopEVDic->OnChanged = [this](lumora::ui::TObject*) {
        // The IsChecked test stops the two handlers from undoing each other. Checking
        // English-English sets 1 and unchecks this box; this handler then runs, finds its box
        // unchecked and leaves the 1 in place.
        if (FopEVDic->IsChecked()) {
            services::DefaultDictionary = 0;
            FopEEDic->SetIsChecked(false);
        }
    };
    FopEEDic->OnChanged = [this](lumora::ui::TObject*) {
        if (FopEEDic->IsChecked()) {
            services::DefaultDictionary = 1;
            FopEVDic->SetIsChecked(false);
        }
    };
    makeLabel(this, dict, QStringLiteral("Auto speak:"), 20, 12, true);
    FswAutoSpeak = makeCheck(this, dict, QStringLiteral("Auto speak"), TChoiceLook::Switch);
    FswAutoSpeak->SetIsChecked(services::AutoSpeakEnabled);
    FswAutoSpeak->OnChanged = [this](lumora::ui::TObject*) {
        // The shared flag changes at once and is stored in the configuration as 1 or 0. Without a
        // data module there is no file to write to, and the change lasts only as long as the
        // program runs.
        services::AutoSpeakEnabled = FswAutoSpeak->IsChecked();
        if (services::TLMDataObj* data = services::LMDataObj())
            services::StoreSettingInt(data->ConfigFilename, QStringLiteral("AutoSpeak"),
                                      services::AutoSpeakEnabled ? 1 : 0);
    };
    makeLabel(this, dict, QStringLiteral("Nếu bật, mỗi khi tra một từ trong từ điển, từ tự động được đọc."), 34);
    makeLabel(this, dict,
              QStringLiteral("* Điều này có thể làm ngắt quãng chương trình nếu phần phát âm từ điển không download "
                             "sẵn về máy và đường truyền internet yếu."),
              50, 10);
    FltKeyboard = new TLayout(this);
    FltKeyboard->SetParent(dict);
    FltKeyboard->SetAlign(TAlignLayout::Bottom);
    FltKeyboard->SetHeight(100);
    makeLabel(this, FltKeyboard, QStringLiteral("~BVirtual keyboard:"), 20, 12, true);
    FswShowKeyboard = makeCheck(this, FltKeyboard, QStringLiteral("Always show keyboard"), TChoiceLook::Switch);
    FswDisableKeyboard = makeCheck(this, FltKeyboard, QStringLiteral("Disable virtual keyboard"), TChoiceLook::Switch);
    // As with the dictionary boxes, the current values are read in before the handlers are
    // attached, so they are not written straight back.
    FswShowKeyboard->SetIsChecked(lumora::controls::AlwaysShowVirtualKeyboard());
    FswDisableKeyboard->SetIsChecked(lumora::controls::DisableVirtualKeyboard());
    FswShowKeyboard->OnChanged = [this](lumora::ui::TObject*) { lumora::controls::SetAlwaysShowVirtualKeyboard(FswShowKeyboard->IsChecked()); };
    FswDisableKeyboard->OnChanged = [this](lumora::ui::TObject*) { lumora::controls::SetDisableVirtualKeyboard(FswDisableKeyboard->IsChecked()); };
    // A desktop platform: the keyboard options are always offered; touch tracking decides which.
    FltKeyboard->SetVisible(true);
    // Exactly one of the two switches is visible: with touch tracking the user can turn the
    // keyboard off, without it the user can have it always shown.
    const bool touch = lumora::os::ScrollTouchTracking();
    FswShowKeyboard->SetVisible(!touch);
    FswDisableKeyboard->SetVisible(touch);

    // Sounds page.
    TLayout* sounds = FPages[1];
    makeLabel(this, sounds,
              QStringLiteral("Bạn nên download phần phát âm từ về máy để các chức năng học từ vựng làm việc được nhanh "
                             "và tốt hơn. Tổng dung lượng: 364MB."),
              64);
    // n is the pack number, counted from 1, while the row arrays count from 0: pack 3 is in
    // FRows[2]. FStyles is the exception and is indexed by n, as its place 0 belongs to the
    // pictures.
    for (int n = 1; n <= services::kSoundPackCount; ++n) {
        auto* row = new TLayout(this);
        row->SetParent(sounds);
        row->SetAlign(TAlignLayout::Top);
        row->SetSize(242, 44);
        row->SetMargins(TBounds(7, 4, 7, 0));
        FRows[size_t(n - 1)] = row;
        // Made without a text; CheckData at the end of the constructor puts in the symbol that
        // fits the pack's state.
        auto* b = makeButton(this, row, QString(), 44, 44);
        b->SetAlign(TAlignLayout::Left);
        b->OnClick = [this, n](lumora::ui::TObject*) { DownloadSoundPart(n); };
        FcmdDownload[size_t(n - 1)] = b;
        auto* part = new TLabel(this);
        part->SetParent(row);
        part->SetAlign(TAlignLayout::Client);
        part->SetMargins(TBounds(8, 0, 0, 0));
        part->SetText(QStringLiteral("Part %1").arg(n));
        part->SetFontColor(Qt::white);
        FlbPart[size_t(n - 1)] = part;
        auto* size = new TLabel(this);
        size->SetParent(row);
        size->SetAlign(TAlignLayout::Right);
        size->SetWidth(70);
        size->SetText(SizeLabel(n));
        size->SetFontColor(Qt::white);
        FlbSize[size_t(n - 1)] = size;
    }
    makeLabel(this, sounds,
              QStringLiteral("~BPart 1~b gồm phần phát âm của những từ phổ biến nhất, ~BPart 2~b là phần phát âm của "
                             "những từ ít phổ biến hơn, và cứ thế đến ~BPart 6~b là các từ ít phổ biến nhất."),
              80, 10);

    // Pictures page.
    TLayout* pictures = FPages[2];
    makeLabel(this, pictures, QStringLiteral("Thư viện hình minh họa từ điển. Tổng dung lượng: 45MB."), 40);
    FltPicInfo = new TRectangle(this);
    FltPicInfo->SetParent(pictures);
    FltPicInfo->SetAlign(TAlignLayout::Top);
    FltPicInfo->SetHeight(44);
    FltPicInfo->SetMargins(TBounds(7, 4, 7, 0));
    FltPicInfo->SetFill(QColor::fromRgba(0xFF19577A));
    FltPicInfo->SetStroke(Qt::transparent);
    FcmdPicDownload = makeButton(this, FltPicInfo, QString(), 44, 44);
    FcmdPicDownload->SetAlign(TAlignLayout::Left);
    FcmdPicDownload->OnClick = [this](lumora::ui::TObject*) { DownloadPictures(); };
    FlbPicDownloaded = new TLabel(this);
    FlbPicDownloaded->SetParent(FltPicInfo);
    FlbPicDownloaded->SetAlign(TAlignLayout::Client);
    FlbPicDownloaded->SetMargins(TBounds(8, 0, 0, 0));
    FlbPicDownloaded->SetFontColor(Qt::white);
    FlbPicDownloaded->SetVisible(false);

    // Browser page: its tab is hidden and its button does nothing.
    makeLabel(this, FPages[3],
              QStringLiteral("Bạn cần tải và cài đặt thư viện duyệt web trước khi sử dụng tính năng này. Dung lượng "
                             "khoảng 29MB."),
              64);
    FcmdDownloadBrowser = makeButton(this, FPages[3], QString(), 44, 44);

    // A single downloader for the whole frame: each download moves it to the page it belongs to
    // and gives it a new finish handler. It starts hidden and is shown only while it covers a row.
    FDownloader = new services::TDownloadManager(this);
    FDownloader->SetParent(FPages[1]);
    FDownloader->SetEnableCancel(true);
    // The data module's folder alias comes first and the one from the packs is the substitute. The
    // delete code finds its files through FPacks->DataAlias(), so both should lead to the same
    // folder for a downloaded pack to be found again.
    if (services::TLMDataObj* data = services::LMDataObj())
        FDownloader->SetPathAlias(data->DataAlias);
    else if (FPacks)
        FDownloader->SetPathAlias(FPacks->DataAlias());
    FDownloader->SetTextColor(Qt::white);
    FDownloader->SetHideIndicator(true);
    FDownloader->PackCheck = services::IsValidPack;
    FDownloader->SetVisible(false);

    // These three calls need the finished controls: the size lets Resize lay out the tabs,
    // ShowPart colours them and CheckData fills in the symbols. Resize returns early while FltTabs
    // is unset, so a size set before the tab bar existed would leave the tabs unplaced.
    SetSize(256, 636);
    ShowPart(0);
    CheckData();
}

// Defined here, where QObject is a complete type, as unique_ptr needs in order to delete FContext.
TSettingsFrm::~TSettingsFrm() = default;

// A number outside 0 to 3 is ignored and the current page stays. FPage changes only together with
// the visible page.
void TSettingsFrm::ShowPart(int id)
{
    if (id < 0 || id > 3)
        return;
    for (int i = 0; i < 4; ++i) {
        FPages[size_t(i)]->SetVisible(i == id);
        FTabs[size_t(i)]->Colors().SetBackColor(i == id ? kPressedTab : kTab);
    }
    FPage = id;
}

// Only displays what FPacks already knows and does not look at the disk. After a file has come or
// gone, FPacks->CheckDataAvailable() has to run first, or the old state is shown again.
void TSettingsFrm::CheckData()
{
    for (int n = 1; n <= services::kSoundPackCount; ++n) {
        const bool present = FPacks && FPacks->SoundAvailable(n);
        // FStyles keeps in words what the button symbol shows: trash for a pack that can be
        // deleted, organize for one that can be fetched. Place 0 is filled below for the pictures.
        FStyles[size_t(n)] = QString::fromLatin1(present ? kStyleTrash : kStyleOrganize);
        FcmdDownload[size_t(n - 1)]->SetText(present ? QStringLiteral("🗑") : QStringLiteral("⇩"));
        FlbPart[size_t(n - 1)]->SetFontColor(present ? kPresentColor : QColor(Qt::white));
    }
    const bool pictures = FPacks && FPacks->PicturesAvailable();
    FStyles[0] = QString::fromLatin1(pictures ? kStyleTrash : kStyleOrganize);
    FcmdPicDownload->SetText(pictures ? QStringLiteral("🗑") : QStringLiteral("⇩"));
    FlbPicDownloaded->SetText(
        services::RemoveMarkup(pictures ? QStringLiteral("~BĐÃ TẢI") : QStringLiteral("~BCHƯA TẢI")));
    FlbPicDownloaded->SetVisible(true);
}

// Covers the buttons of all pages, not just the one in use: the downloader and FDownloadID exist
// once, so a second download started meanwhile would take them away from the first.
void TSettingsFrm::enableDownloads(bool enable)
{
    for (TDexButton* b : FcmdDownload)
        b->SetEnabled(enable);
    FcmdPicDownload->SetEnabled(enable);
    FcmdDownloadBrowser->SetEnabled(enable);
}

void TSettingsFrm::startWhenOnline(const std::function<void()>& start)
{
    // The answer is dropped when the frame is gone first: it lands on the frame's context.
    services::CheckInternetAvailable(FContext.get(), [start](bool available) {
        if (available)
            start();
        else
            services::AppMessageDialog(QString::fromUtf8(kNoInternet), services::TMsgDlgType::mtError,
                                       services::mbOK);
    });
}

// One button, two actions: a pack that is present is offered for deletion, and one that is absent
// is downloaded. The check for null FPacks here also covers the callbacks below, which use it
// without testing again.
void TSettingsFrm::DownloadSoundPart(int n)
{
    if (!FPacks || n < 1 || n > services::kSoundPackCount)
        return;
    const QString name = services::SoundPackName(n);
    if (FPacks->SoundAvailable(n)) {
        services::AppMessageDialogProc(QString::fromUtf8(kSoundDeleteConfirm),
                                       services::TMsgDlgType::mtConfirmation, services::mbYes | services::mbNo,
                                       [this, n, name](services::TModalResult result) {
                                           if (result != services::mrYes)
                                               return;
                                           // The order matters: the table is made inactive before
                                           // its file is removed, then FPacks looks at the folder
                                           // again, and only then can CheckData show the pack as
                                           // absent.
                                           FPacks->odfSound(n)->SetActive(false);
                                           QFile::remove(FPacks->DataAlias()->GetFullPath(name));
                                           FPacks->CheckDataAvailable();
                                           CheckData();
                                       });
        // The answer arrives in the callback, so nothing may follow here; running on would start a
        // download of the very pack being offered for deletion.
        return;
    }
    services::TLMDataObj* data = services::LMDataObj();
    // Asks for the pack's size from kPacks, for example 69.5 for part 3, before the connection is
    // tried. Without a data module this test is skipped.
    if (data && !data->CheckAvailableSpaces(RequiredMB(n)))
        return;
    startWhenOnline([this, n, name] {
        // The buttons are disabled only once the connection is confirmed; when there is none,
        // start never runs and they stay usable.
        enableDownloads(false);
        TLayout* row = FRows[size_t(n - 1)];
        FDownloader->SetParent(FPages[1]);
        // Alignment is turned off so that the explicit bounds hold. Row and downloader share the
        // page as parent, so the row's position can be used unchanged; it is read before the row
        // is hidden, while the layout still counts it.
        FDownloader->SetAlign(TAlignLayout::None);
        FDownloader->SetBounds(float(row->Position().x()), float(row->Position().y()), row->Width(), row->Height());
        row->SetVisible(false);
        FDownloader->SetVisible(true);
        // Set anew for each download, because a picture download leaves pictureFinished here.
        // Handler and FDownloadID must both be in place before DownloadUnzipFile starts, since the
        // finish step needs them.
        FDownloader->OnDownloadFinish = [this](lumora::ui::TObject*) { downloadFinished(); };
        FDownloadID = n;
        FDownloader->DownloadUnzipFile(services::ServerURL(QStringLiteral("DicSounds/") + name), name,
                                       QStringLiteral("Downloading Part %1").arg(n));
    });
}

// The handler gets no result, so success is read from the folder: CheckDataAvailable looks for the
// packs again and CheckData shows what it found. A pack that did not arrive simply keeps its
// download symbol, and the button can be used again.
void TSettingsFrm::downloadFinished()
{
    FPacks->CheckDataAvailable();
    CheckData();
    enableDownloads(true);
    FDownloader->SetVisible(false);
    // FDownloadID names the row that the downloader covered. The range test protects the array
    // index: 0 would otherwise become FRows[-1] converted to a huge unsigned number.
    if (FDownloadID >= 1 && FDownloadID <= services::kSoundPackCount)
        FRows[size_t(FDownloadID - 1)]->SetVisible(true);
}

// The same toggle as DownloadSoundPart, for the single picture pack, which is number 0 in kPacks
// and needs 45 MB. It has its own finish handler and does not touch FDownloadID.
void TSettingsFrm::DownloadPictures()
{
    if (!FPacks)
        return;
    if (FPacks->PicturesAvailable()) {
        services::AppMessageDialogProc(QString::fromUtf8(kPicDeleteConfirm),
                                       services::TMsgDlgType::mtConfirmation, services::mbYes | services::mbNo,
                                       [this](services::TModalResult result) {
                                           if (result != services::mrYes)
                                               return;
                                           // Inactive first, then the file is removed, as for the
                                           // sounds. Here the file name comes from the table
                                           // object itself, while the download below uses
                                           // kPicturePackName.
                                           FPacks->odfPictures()->SetActive(false);
                                           QFile::remove(FPacks->DataAlias()->GetFullPath(FPacks->odfPictures()->Filename()));
                                           FPacks->CheckDataAvailable();
                                           CheckData();
                                       });
        return;
    }
    services::TLMDataObj* data = services::LMDataObj();
    if (data && !data->CheckAvailableSpaces(RequiredMB(0)))
        return;
    startWhenOnline([this] {
        enableDownloads(false);
        FDownloader->SetParent(FPages[2]);
        FDownloader->SetAlign(TAlignLayout::None);
        // The bounds are copied while FltPicInfo is still visible and laid out; the downloader
        // then stands in its place on the pictures page.
        FDownloader->SetBounds(float(FltPicInfo->Position().x()), float(FltPicInfo->Position().y()), FltPicInfo->Width(),
                               FltPicInfo->Height());
        FDownloader->OnDownloadFinish = [this](lumora::ui::TObject*) { pictureFinished(); };
        FDownloader->SetVisible(true);
        FltPicInfo->SetVisible(false);
        const QString name = QString::fromLatin1(services::kPicturePackName);
        FDownloader->DownloadUnzipFile(services::ServerBaseURL() + QStringLiteral("Illustrations/") + name, name,
                                       QStringLiteral("Downloading..."));
    });
}

// Puts the info bar back in place of the downloader, then rescans before CheckData so that the
// symbol and the downloaded text match the folder. The buttons of all pages are released at the
// end.
void TSettingsFrm::pictureFinished()
{
    FDownloader->SetVisible(false);
    FltPicInfo->SetVisible(true);
    FPacks->CheckDataAvailable();
    CheckData();
    FcmdPicDownload->SetVisible(true);
    enableDownloads(true);
}

void TSettingsFrm::Resize()
{
    TFrame::Resize();
    if (!FltTabs)
        return; // sized while being built
    // Three visible tabs share the bar; their edges overlap by one pixel.
    const float w = (FltTabs->Width() - 8) / 3;
    TDexButton* dictTab = FTabs[0];
    dictTab->SetWidth(w);
    const float x0 = float(dictTab->Position().x());
    // With a bar 256 wide, w is (256 - 8) / 3 = 82.67. From x0 = 4 the second tab starts at 4 +
    // 81.67 = 85.67 and the third at 4 + 163.33 = 167.33, ending at 250. Height and top come from
    // the first tab, so changing that one changes all three.
    FTabs[1]->SetBounds(x0 + w - 1, float(dictTab->Position().y()), w, dictTab->Height());
    FTabs[2]->SetBounds(x0 + 2 * (w - 1), float(dictTab->Position().y()), w, dictTab->Height());
}

} // namespace lumora::shell
