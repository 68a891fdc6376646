#pragma once
// TLMLisContentFrm: the contents page of a listening course, dressed from the course settings
// (TListeningContentGUI of "Listen.dat" and the course pack "Listen.rsf"). The learner picks a
// level (one button per level when there is more than one), then a unit of the unit table
// "Listen.oda"; the page shows its title, its description (a picture, a document or "No
// Descriptions"), plays its short sound, and offers Open when the unit's file is in the course
// folder, Download otherwise, and Remove.
//
// Rows of the unit list carry their record number of "Listen.oda"; ">>" in "Unit" makes a
// heading row that cannot be selected (SetUnit moves past it). The unit file named by a record
// is used only when it is a plain name, so that no record can point outside the course folder.
//
// Download: one TDownloadJob at a time, owned by the page (freeing the page cancels it and drops
// its end). The body goes to "<unit>.lis.part" and takes the real name only when whole, so a
// half file never offers Open. While a job runs no row offers Download (the progress area says a
// download is running); its end updates the icon of the row it was started for, whichever row is
// selected by then.
//
// Main thread only.

#include "lessons/listening/course_file.h"

#include "platform/ui/frame.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QPainter;

namespace lumora::ui {
class TLayout;
}
namespace lumora::base {
class TDexButton;
class TDEXImage;
class TDibObject;
class TPathAlias;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::editor {
class TDocumentView;
class TAniIndicator;
}
namespace lumora::services {
class TBassSoundPlayer;
}

namespace lumora::lessons {

class TDownloadJob;

// The control records of the course settings that the page reads.
enum TLisContentRecord : int {
    lcrRemove = 14,
    lcrHelpButton = 27,
    lcrHelpPicture = 28,
    lcrOpen = 29,
    lcrDownload = 30,
    lcrContentBackground = 34,
};

// The interface pack picture of the rows' trailing icons (frame 0: a downloaded unit).
inline constexpr int kEntryListeningStates = 348;

// The texts of the page.
inline const QString kLisNoDescriptions = QStringLiteral("No Descriptions");
inline const QString kLisNoInternet = QStringLiteral("Bạn đang không kết nối internet!");
inline const QString kLisCannotCreate = QStringLiteral("Không thể tạo file để download!");
inline const QString kLisDownloadFailed = QStringLiteral("Gặp lỗi trong quá trình download. Vui lòng download lại!");
inline const QString kLisConfirmRemove = QStringLiteral("Bạn thật sự muốn xóa bài này?");
inline const QString kLisDownloading = QStringLiteral("Đang tải bài về...");

// A course font name as the family the program ships.
QString LisFontName(const QString& name);

// The text of a unit-list row for a record's "Unit" label and "Title"; heading is set for ">>".
QString LisUnitRowText(const QString& label, const QString& title, bool* heading = nullptr);
// The unit title shown above the description.
QString LisUnitTitleText(const QString& label, const QString& title);

class TLMLisContentFrm : public ui::TFrame {
public:
    // (sender, level, row, unit file)
    using TChooseUnitEvent = std::function<void(ui::TObject*, int, int, const QString&)>;

    explicit TLMLisContentFrm(ui::TComponent* owner = nullptr);
    ~TLMLisContentFrm() override;

    // Loads the course's page settings from folder; false when "Listen.dat" does not read.
    bool SetSettings(const QString& folder);
    void SetCurrent(int level, int row);
    void SetLevel(int level);
    void SetUnit(int row);

    int CurrentLevel() const { return FCurrentLevel; }
    int CurrentUnit() const { return FCurrentUnit; }
    const QString& UnitFilename() const { return FUnitFilename; }
    int LevelButtonCount() const { return int(FLevelButtons.size()); }
    base::TDexButton* LevelButton(int i) const { return FLevelButtons.at(std::size_t(i)); }
    bool Downloading() const;

    void cmdOpenClick();
    void cmdDownloadClick();
    void cmdRemoveClick();
    void cmdHelpClick();

    // The internet check before a download: check(done) answers done(available), at once or
    // later on the main thread (services::CheckInternetAvailable unless replaced).
    std::function<void(std::function<void(bool)> done)> InternetCheck;
    // Before a download's start (tests shorten it).
    int StallTimeoutMs = 30000;

    TChooseUnitEvent FOnChoosen;

    void Paint(QPainter& canvas) override;

    controls::TQRTListControl* UnitList = nullptr;
    ui::TLayout* Descriptions = nullptr;
    ui::TLayout* panDesc = nullptr;
    editor::TDocumentView* docDesc = nullptr;
    controls::TFxLabel* lbNoDescs = nullptr;
    base::TDexButton* cmdOpen = nullptr;
    base::TDexButton* cmdDownload = nullptr;
    base::TDexButton* cmdRemove = nullptr;
    base::TDexButton* cmdHelp = nullptr;
    controls::TFxLabel* lbUnitTitle = nullptr;
    editor::TAniIndicator* aniDownloading = nullptr;
    ui::TLayout* pbDownloading = nullptr;
    controls::TFxLabel* lbDownloading = nullptr;
    ui::TLayout* ltPopups = nullptr;
    ui::TLayout* panHelp = nullptr;
    base::TPathAlias* PathAlias1 = nullptr;
    database::TODFObj* odfBook = nullptr;
    services::TBassSoundPlayer* Player = nullptr;
    base::TDEXImage* dexStates = nullptr;

private:
    void UnitListChanged();
    void updateButtons();
    void updateRowIcon(int row);
    bool unitFileExists(int row) const;
    QString unitFileOf(int row) const;
    std::uint32_t recordOf(int row) const;
    void anchor(ui::TControl* control) const;
    void startDownload();
    void downloadEnded(bool success, int row);
    void showDescription(std::uint32_t record);

    QString FFoldername;
    TListeningContentGUI FGUIContent;
    TListeningItemInfo FGUIInfo;
    std::vector<TListeningLevelItem> FLevels;
    std::unique_ptr<base::TDibObject> FDibBk;
    std::unique_ptr<base::TDibObject> FDescDib;
    std::vector<base::TDexButton*> FLevelButtons;
    int FCurrentLevel = 0;
    int FCurrentUnit = -1;
    bool FHasDescription = false;
    bool FHasHelp = false;
    QString FUnitFilename;
    int FHelpPicIndex = 0;
    std::unique_ptr<base::TDibObject> FHelpContent;
    TDownloadJob* FDownload = nullptr;
    float FProgress = 0;
    // Whether an internet check is on its way, so that a second click starts nothing.
    bool FChecking = false;
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
    // The thread the program's internet check answers on; freed with the page.
    std::unique_ptr<QObject> FCheckContext;
};

} // namespace lumora::lessons
