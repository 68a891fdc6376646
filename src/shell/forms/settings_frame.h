#pragma once
// TSettingsFrm: the narrow settings panel (256 x 636) the main form shows beside its module
// frame: the default dictionary, automatic pronunciation, the on-screen keyboard switches,
// and the downloads of the six word-sound packs and the picture pack with their deletion.
// A download first checks the free space (TLMDataObj::CheckAvailableSpaces, which shows its
// own message) and the internet connection (on a worker; the frame waits on the event loop),
// then runs in the embedded download strip placed over the pack's row; a downloaded pack is
// opened with the table reader before it takes its real name. Only one pack downloads at a
// time: every download button is disabled meanwhile.
//
// Pages: 0 dictionary, 1 sounds, 2 pictures, 3 browser (hidden, its button does nothing).
// Main thread only.

#include "platform/ui/frame.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

class QObject;

namespace lumora::ui {
class TLabel;
class TLayout;
class TRectangle;
}
namespace lumora::base {
class TDexButton;
}
namespace lumora::controls {
class TDFCheckbox;
}
namespace lumora::services {
class TDictPacks;
class TDownloadManager;
}

namespace lumora::shell {

inline constexpr const char* kSoundDeleteConfirm = "Bạn có thật sự muốn xóa phần âm thanh này không?";
inline constexpr const char* kPicDeleteConfirm = "Bạn có thật sự muốn xóa thư viện hình minh họa?";
inline constexpr const char* kNoInternet = "Vui lòng kết nối internet để tải.";
inline constexpr const char* kStyleOrganize = "organizetoolbutton";
inline constexpr const char* kStyleTrash = "trashtoolbutton";

class TSettingsFrm : public lumora::ui::TFrame {
public:
    // packs: the dictionary packs (not owned); LMDataObj() gives the Data folder.
    TSettingsFrm(lumora::ui::TComponent* owner, services::TDictPacks* packs);
    ~TSettingsFrm() override;

    void CheckData();
    void ShowPart(int id);
    // The page shown (its tab pressed).
    int ActivePart() const { return FPage; }
    lumora::ui::TNotifyEvent OnGoBack;

    // Row n (1 ... 6) or the picture pack (0): ask to delete when present, else download.
    void DownloadSoundPart(int n);
    void DownloadPictures();

    // Space each pack needs, in MB (pack 0 the pictures).
    static float RequiredMB(int n);
    static QString SizeLabel(int n);

    // Controls (tests and the main form read them).
    lumora::ui::TLayout* Page(int id) const { return FPages[size_t(id)]; }
    lumora::base::TDexButton* Tab(int id) const { return FTabs[size_t(id)]; }
    lumora::base::TDexButton* cmdBack() const { return FcmdBack; }
    lumora::base::TDexButton* cmdDownload(int n) const { return FcmdDownload[size_t(n - 1)]; }
    lumora::base::TDexButton* cmdPicDownload() const { return FcmdPicDownload; }
    lumora::base::TDexButton* cmdDownloadBrowser() const { return FcmdDownloadBrowser; }
    lumora::ui::TLayout* Row(int n) const { return FRows[size_t(n - 1)]; }
    lumora::ui::TLabel* lbPart(int n) const { return FlbPart[size_t(n - 1)]; }
    lumora::ui::TLabel* lbSize(int n) const { return FlbSize[size_t(n - 1)]; }
    lumora::ui::TLabel* lbPicDownloaded() const { return FlbPicDownloaded; }
    lumora::ui::TRectangle* ltPicInfo() const { return FltPicInfo; }
    lumora::ui::TLayout* ltKeyboard() const { return FltKeyboard; }
    lumora::controls::TDFCheckbox* opEVDic() const { return FopEVDic; }
    lumora::controls::TDFCheckbox* opEEDic() const { return FopEEDic; }
    lumora::controls::TDFCheckbox* swAutoSpeak() const { return FswAutoSpeak; }
    lumora::controls::TDFCheckbox* swShowKeyboard() const { return FswShowKeyboard; }
    lumora::controls::TDFCheckbox* swDisableKeyboard() const { return FswDisableKeyboard; }
    services::TDownloadManager* Downloader() const { return FDownloader; }
    // The style a pack button shows: kStyleTrash when its pack is present, else kStyleOrganize.
    QString ButtonStyle(int n) const { return FStyles[size_t(n)]; }

    void Resize() override;

private:
    void enableDownloads(bool enable);
    void downloadFinished();
    void pictureFinished();
    void startWhenOnline(const std::function<void()>& start);

    services::TDictPacks* FPacks;
    std::unique_ptr<QObject> FContext;
    int FPage = 0;
    services::TDownloadManager* FDownloader = nullptr;
    int FDownloadID = 0;
    lumora::ui::TLayout* FltTabs = nullptr;
    std::array<lumora::ui::TLayout*, 4> FPages{};
    std::array<lumora::base::TDexButton*, 4> FTabs{};
    lumora::base::TDexButton* FcmdBack = nullptr;
    std::array<lumora::base::TDexButton*, 6> FcmdDownload{};
    std::array<lumora::ui::TLayout*, 6> FRows{};
    std::array<lumora::ui::TLabel*, 6> FlbPart{};
    std::array<lumora::ui::TLabel*, 6> FlbSize{};
    std::array<QString, 7> FStyles;
    lumora::base::TDexButton* FcmdPicDownload = nullptr;
    lumora::base::TDexButton* FcmdDownloadBrowser = nullptr;
    lumora::ui::TLabel* FlbPicDownloaded = nullptr;
    lumora::ui::TRectangle* FltPicInfo = nullptr;
    lumora::ui::TLayout* FltKeyboard = nullptr;
    lumora::controls::TDFCheckbox* FopEVDic = nullptr;
    lumora::controls::TDFCheckbox* FopEEDic = nullptr;
    lumora::controls::TDFCheckbox* FswAutoSpeak = nullptr;
    lumora::controls::TDFCheckbox* FswShowKeyboard = nullptr;
    lumora::controls::TDFCheckbox* FswDisableKeyboard = nullptr;
};

} // namespace lumora::shell
