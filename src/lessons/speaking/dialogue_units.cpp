#include "lessons/speaking/dialogue_units.h"

#include "lessons/common/module_config.h"
#include "lessons/common/plain_name.h"
#include "lessons/common/sliding_list.h"
#include "lessons/speaking/page_parts.h"
#include "lessons/speaking/speak_practice.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/download_manager.h"
#include "services/shell_routines.h"
#include "services/zip_unpack.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/table_component.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumora::lessons {

using ui::TAlignLayout;
using ui::TObject;

namespace {

constexpr const char* kTitleField = "Title";
const QColor kDataBack(0x2F, 0x3E, 0x4E);

QString dataFolder()
{
    services::TLMDataObj* dm = services::LMDataObj();
    return dm ? dm->DataAlias->Folder() : QString();
}

QString programFolder()
{
    services::TLMDataObj* dm = services::LMDataObj();
    return dm ? dm->AppAlias->Folder() : QString();
}

// The table file in folder when it opens whole; empty otherwise.
QString usableTable(const QString& folder)
{
    const QString file = JoinPlainName(folder, QLatin1String(kDialogueTableName));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    return services::ProgramTableProblem(file).isEmpty() ? file : QString();
}

} // namespace

bool ExtractDialogueTable(const QString& zipFile, const QString& folder)
{
    const QString target = JoinPlainName(folder, QLatin1String(kDialogueTableName));
    if (target.isEmpty())
        return false;
    services::TLMDataObj* dm = services::LMDataObj();
    const auto freeSpace = dm && dm->FreeSpace ? dm->FreeSpace
                                               : std::function<std::int64_t(const QString&)>(services::GetFreeDiskSpace);
    const auto opensWhole = [](const QString& file) { return services::ProgramTableProblem(file).isEmpty(); };
    return services::UnpackNamedEntry(zipFile, QLatin1String(kDialogueTableName), target, freeSpace, opensWhole).Success;
}

TLMSpeakDialogFrm::TLMSpeakDialogFrm(ui::TComponent* AOwner) : TFrame(AOwner)
{
    FCheckContext = std::make_unique<QObject>();
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };
    FTableAlias = new base::TPathAlias(this);
    FTable = new database::TODFObj();
    FTable->SetAlias(FTableAlias);

    Content = MakePageLayout(this, this, false);
    Content->SetClipChildren(true);
    Content->OnResize = [this](TObject*) {
        if (FPracticer)
            FPracticer->SetBounds(0, 0, Content->Width(), Content->Height());
    };
    FPracticer = new TLMSpeakPracticeFrm(this);
    FPracticer->SetParent(Content);
    FPracticer->SetVisible(false);

    panData = new ui::TRectangle(this);
    panData->SetParent(this);
    panData->SetAlign(TAlignLayout::Client);
    panData->SetFill(kDataBack);
    panData->SetStroke(Qt::transparent);
    panData->SetVisible(false);
    panData->OnResize = [this](TObject*) { placeLayouts(); };
    ltNeedDownload = MakePageLayout(this, panData, false);
    ltNeedDownload->SetSize(420, 120);
    auto* need = MakePageLabel(this, ltNeedDownload, 15, false, 0xFFFFFF,
                               QStringLiteral("Bạn cần download dữ liệu về máy trước khi sử dụng."));
    need->SetBounds(0, 0, 420, 44);
    need->SetTextAlign(controls::TTextAlign::Center);
    cmdDownload = MakePageButton(this, ltNeedDownload, QStringLiteral("DOWNLOAD"));
    cmdDownload->SetBounds(140, 60, 140, 40);
    cmdDownload->OnClick = [this](TObject*) { downloadClick(); };
    ltDownloading = MakePageLayout(this, panData, false);
    ltDownloading->SetSize(420, 44);
    ltRemove = MakePageLayout(this, panData, false);
    ltRemove->SetSize(440, 200);
    auto* ask = MakePageLabel(this, ltRemove, 15, true, 0xFFFFFF,
                              QStringLiteral("Do you really want to remove these dialogues? (After removing, you can "
                                             "still download again when needed)"));
    ask->SetBounds(0, 0, 440, 48);
    ask->SetTextAlign(controls::TTextAlign::Center);
    auto* askVi = MakePageLabel(this, ltRemove, 14, false, 0xE0E0E0,
                                QStringLiteral("Bạn thật sự muốn xóa các bài hội thoại này? (Sau khi xóa bạn vẫn có "
                                               "thể tải lại khi cần)"));
    askVi->SetBounds(0, 56, 440, 48);
    askVi->SetTextAlign(controls::TTextAlign::Center);
    cmdRemoveNow = MakePageButton(this, ltRemove, QStringLiteral("REMOVE"));
    cmdRemoveNow->SetBounds(80, 130, 130, 40);
    cmdRemoveNow->Colors().SetBackColor(0x2F2FB0);
    cmdRemoveNow->OnClick = [this](TObject*) { removeNow(); };
    cmdRemoveCancel = MakePageButton(this, ltRemove, QStringLiteral("CANCEL"));
    cmdRemoveCancel->SetBounds(230, 130, 130, 40);
    cmdRemoveCancel->OnClick = [this](TObject*) {
        panData->SetVisible(false);
        Content->SetVisible(true);
        Resize();
    };

    panList = new ui::TRectangle(this);
    panList->SetParent(this);
    panList->SetWidth(kListWidth);
    panList->SetFill(QColor(0xF4, 0xF1, 0xEA));
    panList->SetStroke(Qt::transparent);
    auto* header = MakePageLayout(this, panList, true);
    header->SetAlign(TAlignLayout::Top);
    header->SetHeight(44);
    lbListTitle = MakePageLabel(this, header, 18, true, 0x4A3A2A, QStringLiteral("DIALOGUES"));
    lbListTitle->SetBounds(12, 6, 200, 32);
    lbListTitle->SetVertTextAlign(controls::TTextAlign::Center);
    cmdRemove = MakePageButton(this, header, QStringLiteral("REMOVE"));
    cmdRemove->SetBounds(kListWidth - 96, 8, 88, 28);
    cmdRemove->OnClick = [this](TObject*) {
        FSlider->SlideAway();
        showData(ltRemove);
        Content->SetVisible(false);
    };
    listUnits = new controls::TQRTListControl(this);
    listUnits->SetParent(panList);
    listUnits->SetAlign(TAlignLayout::Client);
    listUnits->Model().SetShowNumber(true);
    listUnits->SetOnChanged([this](TObject*) {
        if (listUnits->ItemIndex() >= 0 && !FChecking)
            ChooseUnit(listUnits->ItemIndex());
    });

    panLoading = new ui::TRectangle(this);
    panLoading->SetParent(this);
    panLoading->SetAlign(TAlignLayout::Client);
    panLoading->SetFill(QColor(0xFF, 0xFF, 0xFF, 0xC0));
    panLoading->SetStroke(Qt::transparent);
    panLoading->SetVisible(false);
    auto* loading = MakePageLabel(this, panLoading, 16, false, 0x4A3A2A, QStringLiteral("Loading . . ."));
    loading->SetAlign(TAlignLayout::Center);
    loading->SetSize(200, 30);
    loading->SetTextAlign(controls::TTextAlign::Center);

    Waiting = MakePageTimer(this, kWaitingMs, [this] { WaitingTimer(); });

    FSlider = new TSlidingList(this, panList);
    FSlider->SetMainPanel(Content);

    if (CheckData()) {
        const int records = int(FTable->ODF()->Reccount());
        const int n = ReadModuleIntInRange(QLatin1String(kKeySpeakDialogIndex), 1, 1, records);
        FChecking = true;
        listUnits->SetItemIndex(n - 1);
        FChecking = false;
        LoadUnit(n);
    }
}

TLMSpeakDialogFrm::~TLMSpeakDialogFrm()
{
    FLife.reset();
    FCheckContext.reset();
    // The host's button outlives the page: it must not call into it any more.
    if (ui::TControl* button = FShowListButton.Get())
        button->OnClick = nullptr;
    FShowListButton = nullptr;
    // The practice page may still hold the table's record: it goes first, then the table.
    delete FPracticer;
    FPracticer = nullptr;
    delete FTable;
}

void TLMSpeakDialogFrm::SetShowListButton(ui::TControl* button)
{
    FShowListButton = button;
    FSlider->SetShowButton(button);
    if (button) {
        button->OnClick = [this](TObject*) { FSlider->Toggle(); };
        button->SetVisible(!ListDocked());
    }
}

bool TLMSpeakDialogFrm::ListDocked() const
{
    return FSlider->Pinned();
}

bool TLMSpeakDialogFrm::CheckData()
{
    FTable->SetActive(false);
    // The downloaded copy first (where the download and the removal work), then a shipped one.
    FTableFile = usableTable(dataFolder());
    if (FTableFile.isEmpty())
        FTableFile = usableTable(programFolder());
    if (!FTableFile.isEmpty()) {
        FTableAlias->SetPath(QFileInfo(FTableFile).absolutePath());
        FTable->SetFilename(QLatin1String(kDialogueTableName));
        FTable->SetActive(true);
    }
    database::TODFFile* t = FTable->ODF();
    if (!t) {
        FTableFile.clear();
        Content->SetVisible(false);
        showData(ltNeedDownload);
        FAvailable = false;
        Resize();
        return false;
    }
    panData->SetVisible(false);
    Content->SetVisible(true);
    FChecking = true;
    listUnits->Clear();
    for (std::uint32_t r = 1; r <= t->Reccount(); ++r) {
        t->Go(r);
        listUnits->AddItem(t->StringValue(QLatin1String(kTitleField)), true);
    }
    FChecking = false;
    FAvailable = true;
    Resize();
    return true;
}

void TLMSpeakDialogFrm::showData(ui::TLayout* layout)
{
    for (ui::TLayout* l : {ltNeedDownload, ltDownloading, ltRemove})
        l->SetVisible(l == layout);
    panData->SetVisible(true);
    panData->BringToFront();
    placeLayouts();
}

void TLMSpeakDialogFrm::placeLayouts()
{
    for (ui::TLayout* l : {ltNeedDownload, ltDownloading, ltRemove})
        l->SetPosition((panData->Width() - l->Width()) / 2, (panData->Height() - l->Height()) / 2);
}

void TLMSpeakDialogFrm::Resize()
{
    TFrame::Resize();
    if (!FSlider)
        return;
    FSlider->Arrange(FAvailable && Width() > kListWidth + kDockedContentWidth);
    if (!FAvailable) {
        // Without data there is no list to show, docked or floating.
        panList->SetVisible(false);
        if (ui::TControl* button = FShowListButton.Get())
            button->SetVisible(false);
    }
    placeLayouts();
}

void TLMSpeakDialogFrm::ChooseUnit(int row)
{
    if (!FAvailable || row < 0 || row >= listUnits->Count())
        return;
    WriteModuleInt(QLatin1String(kKeySpeakDialogIndex), row + 1);
    FSlider->SlideAway();
    LoadUnit(row + 1);
}

void TLMSpeakDialogFrm::setBusy(bool busy)
{
    listUnits->SetEnabled(!busy);
    Content->SetEnabled(!busy);
    if (ui::TControl* button = FShowListButton.Get())
        button->SetEnabled(!busy);
}

void TLMSpeakDialogFrm::LoadUnit(int n)
{
    panLoading->SetVisible(true);
    panLoading->BringToFront();
    setBusy(true);
    FWaitingUnit = n;
    Waiting->SetEnabled(true);
}

void TLMSpeakDialogFrm::WaitingTimer()
{
    Waiting->SetEnabled(false);
    const int n = FWaitingUnit;
    FWaitingUnit = 0;
    if (n > 0 && FAvailable)
        FPracticer->LoadFromDatabase(FTable, n);
    panLoading->SetVisible(false);
    setBusy(false);
    FPracticer->SetBounds(0, 0, Content->Width(), Content->Height());
    FPracticer->SetVisible(FAvailable);
}

void TLMSpeakDialogFrm::downloadClick()
{
    if (FDownloader && FDownloader->Downloading())
        return;
    std::weak_ptr<int> life = FLife;
    InternetCheck([this, life](bool available) {
        if (life.expired())
            return;
        if (!available) {
            services::AppShowMessage(kUnitsNoInternet);
            return;
        }
        showData(ltDownloading);
        if (!FDownloader) {
            services::TLMDataObj* dm = services::LMDataObj();
            FDownloader = new services::TDownloadManager(this);
            FDownloader->SetParent(ltDownloading);
            FDownloader->SetAlign(TAlignLayout::Client);
            FDownloader->SetTextColor(Qt::white);
            FDownloader->SetEnableCancel(true);
            if (dm)
                FDownloader->SetPathAlias(dm->DataAlias);
            // The archive is opened and its table unpacked and checked before the download
            // counts as done; any other entry of it is never written.
            FDownloader->PackCheck = [](const QString& zip) {
                return ExtractDialogueTable(zip, QFileInfo(zip).absolutePath());
            };
            FDownloader->OnDownloadFinish = [this](TObject*) { downloadFinished(); };
            if (OnCreateDownloader)
                OnCreateDownloader(*FDownloader);
        }
        FDownloader->DownloadUnzipFile(services::ServerURL(QLatin1String(kDialogueArchiveName)),
                                       QLatin1String(kDialogueArchiveName), QStringLiteral(". . . Please wait . . ."));
    });
}

void TLMSpeakDialogFrm::downloadFinished()
{
    // The archive has given up its table; it is not kept.
    const QString zip = JoinPlainName(dataFolder(), QLatin1String(kDialogueArchiveName));
    if (!zip.isEmpty())
        QFile::remove(zip);
    if (!FDownloader->Success()) {
        showData(ltNeedDownload);
        return;
    }
    if (CheckData()) {
        FChecking = true;
        listUnits->SetItemIndex(0);
        FChecking = false;
        LoadUnit(1);
    }
}

void TLMSpeakDialogFrm::removeNow()
{
    FPracticer->ClosePractice();
    FPracticer->SetVisible(false);
    FTable->SetActive(false);
    // Only the downloaded copy goes: a copy shipped with the program is not the learner's to remove.
    const QString file = JoinPlainName(dataFolder(), QLatin1String(kDialogueTableName));
    if (!file.isEmpty() && QFileInfo::exists(file))
        QFile::remove(file);
    panList->SetVisible(false);
    CheckData();
    if (FAvailable)
        LoadUnit(1);
}

} // namespace lumora::lessons
