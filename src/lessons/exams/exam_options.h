#pragma once
// TQAOptionsFrm: the first page of the exam tests. The learner chooses where the questions
// come from (a level bank of the program data, an own Q&A library, a designed exam, or an
// exam from the content server), how many sentences and how much time, and starts either the
// normal runner or the game-style one (OnStartNormal, OnStartFunny; GetOptions gives the
// record the runner plays).
//
// The server's exams: the list "QAs/LMQAList.list" is fetched into memory once per page
// (again only through Retry after a failure); each row of ServerList keeps the index of its
// exam in ServerExams(), so lines the list does not show (no "\", a name that is no plain
// file name) never shift a row onto another exam. DOWNLOAD fetches the exam's zip into
// "QADownloaded.zip" of the User folder through a ".part" file (download_job.h) and writes
// its first entry as "QADownloaded.qaf" only when that reads whole as an exam design: the
// entry's own name never becomes a path, and a pack that holds no design leaves the exam
// downloaded before as it was.
//
// Everything the page starts belongs to it: freeing the page stops the list fetch and the
// download, and no result reaches a freed page. Main thread only.

#include "lessons/exams/qa_options.h"

#include "platform/ui/frame.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace lumora::ui {
class TLayout;
class TRectangle;
class TSwitch;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
class TDEXImage;
class TDibObject;
}
namespace lumora::controls {
class TDFCheckbox;
class TDibEdit;
class TFxLabel;
class TQRTListControl;
}
namespace lumora::editor {
class TAniIndicator;
}

namespace lumora::lessons {

class TDownloadJob;
struct TDownloadJobResult;

inline const QString kQANotLibraryFile = QStringLiteral("File %1 không phải là file thư viện trắc nghiệm!");
inline const QString kQAChooseLibrary = QStringLiteral("Bạn hãy xác định file thư viện trắc nghiệm!");
inline const QString kQAChooseDesign = QStringLiteral("Bạn hãy chọn file đề thi trắc nghiệm!");
inline const QString kQACannotCreateDownload = QStringLiteral("Không thể tạo file để download!");
inline const QString kQADownloadedOk = QStringLiteral("Downloaded successfully!");
inline const QString kQADownloadedError = QStringLiteral("Downloaded error!");
inline const QString kQAListError = QStringLiteral("Cannot get the list from server!");
// The server's list of exams, below the server's base address.
inline const QString kQAServerList = QStringLiteral("QAs/LMQAList.list");

// The interface pack's pictures of the page.
inline constexpr int kEntryQAOptionsBackground = 222;
inline constexpr int kEntryQAOptionsChecks = 223;

// One exam of the server's list: "title\zip" on a line of its own.
struct TQAServerExam {
    QString Title;
    QString Zip; // the zip's file name below "QAs/" (a plain name)
};

// The exams of a list text, in list order: the lines holding a "\" whose zip name (the text
// after the first "\") is a plain file name; other lines are not exams.
std::vector<TQAServerExam> ParseQAServerList(const QString& text);

// What the page asks its file chooser for.
enum class TQAOptionsFileKind { Library, Design };

class TQAOptionsFrm : public ui::TFrame {
public:
    explicit TQAOptionsFrm(ui::TComponent* owner);
    ~TQAOptionsFrm() override;

    // The record for a runner, read from the controls.
    TQAOptions GetOptions() const;
    // Whether the choices can start a run; shows why not.
    bool ValidateOptions();
    // Chooses source n (1-4); nothing when it is the current one.
    void SetOption(int n);
    int CurrentOption() const { return FCurrentOption; }

    // The file dialogs: the chosen file, empty when cancelled (Qt's dialogs by default; tests
    // answer without a window).
    std::function<QString(TQAOptionsFileKind kind)> FileChooser;
    // Before a fetch starts (tests shorten it).
    int StallTimeoutMs = 30000;

    // Raised with the page as sender once a start was validated (the page is then hidden).
    std::function<void(ui::TObject* sender)> OnStartNormal;
    std::function<void(ui::TObject* sender)> OnStartFunny;

    // ---- what the learner does ----
    void Option1Click() { SetOption(1); }
    void Option2Click() { SetOption(2); }
    void Option3Click() { SetOption(3); }
    void Option4Click() { SetOption(4); }
    void swCountTimeSwitch();
    void cmdLibFileClick();
    void cmdQAFileClick();
    void cmdRetryClick() { GetServerList(); }
    void ServerListChanged() { UpdateDownloadState(); }
    void ServerListOriginChanged() { UpdateDownloadState(); }
    void cmdDownloadClick();
    void cmdStartNormalClick();
    void cmdStartFunnyClick();

    // ---- state ----
    const std::vector<TQAServerExam>& ServerExams() const { return FServerExams; }
    bool ListFetching() const { return FListJob != nullptr; }
    bool Downloading() const { return FDownload != nullptr; }
    int DownloadedIndex() const { return FDownloadedIndex; }
    bool DownloadSuccess() const { return FDownloadSuccess; }
    // The accepted design file of source 3.
    const QString& DesignFilename() const { return QAFilename; }
    // The background picture, held while the page is visible.
    const base::TDibObject* Background() const { return FBkBitmap.get(); }
    // The User folder, where downloads land.
    static QString UserFolder();

    // ---- the form ----
    std::vector<base::TAdvPanel*> Options;      // Option1 .. Option4
    std::vector<ui::TRectangle*> Lines;         // Line1 .. Line3
    ui::TLayout* ltStandard = nullptr;
    controls::TDFCheckbox* opLevelA = nullptr;
    controls::TDFCheckbox* opLevelB = nullptr;
    controls::TDFCheckbox* opLevelC = nullptr;
    ui::TLayout* ltTotal = nullptr;
    controls::TDFCheckbox* opSent25 = nullptr;
    controls::TDFCheckbox* opSent50 = nullptr;
    controls::TDFCheckbox* opSent75 = nullptr;
    controls::TDFCheckbox* opSent100 = nullptr;
    ui::TLayout* ltTime = nullptr;
    ui::TSwitch* swCountTime = nullptr;
    ui::TLayout* ltMinutes = nullptr;
    controls::TDFCheckbox* opTime30 = nullptr;
    controls::TDFCheckbox* opTime60 = nullptr;
    controls::TDFCheckbox* opTime90 = nullptr;
    ui::TLayout* ltUserLib = nullptr;
    base::TDexButton* cmdLibFile = nullptr;
    controls::TDibEdit* edLibFile = nullptr;
    ui::TLayout* ltLoadFile = nullptr;
    base::TDexButton* cmdQAFile = nullptr;
    controls::TDibEdit* edFile = nullptr;
    ui::TLayout* ltDownload = nullptr;
    controls::TFxLabel* lbListTitle = nullptr;
    ui::TLayout* ltDownloadList = nullptr;
    controls::TFxLabel* lbLoading1 = nullptr;
    editor::TAniIndicator* aniLoading1 = nullptr;
    base::TDexButton* cmdRetry = nullptr;
    controls::TFxLabel* lbListError = nullptr;
    controls::TQRTListControl* ServerList = nullptr;
    base::TDexButton* cmdDownload = nullptr;
    ui::TLayout* ltDownloadFile = nullptr;
    editor::TAniIndicator* aniLoading2 = nullptr;
    controls::TFxLabel* lbLoading2 = nullptr;
    controls::TFxLabel* lbDownloadedStatus = nullptr;
    base::TDexButton* cmdStartNormal = nullptr;
    base::TDexButton* cmdStartFunny = nullptr;
    base::TDEXImage* dexCheck = nullptr;

    void Paint(QPainter& canvas) override;
    void Resize() override;
    void VisibleChanged() override;

private:
    void GetServerList();
    void listFetched(const TDownloadJobResult& result);
    void UpdateDownloadState();
    void placeDownloadButton();
    void downloadEnded(bool success);
    bool UnpackDownloadedExam();
    void ShowDownloadStatus(bool ok);
    void setStartsEnabled(bool on);
    void setChoicesEnabled(bool on);
    QString chooseFile(TQAOptionsFileKind kind);
    void loadBackground();
    void layoutPage();

    int FCurrentOption = 0;
    QString QAFilename;
    std::unique_ptr<base::TDibObject> FBkBitmap;
    std::vector<TQAServerExam> FServerExams;
    int FDownloadedIndex = -1;
    bool FDownloadSuccess = false;
    int FQAFileStyle = -1;
    TDownloadJob* FListJob = nullptr;
    TDownloadJob* FDownload = nullptr;
    ui::TLayout* FContent = nullptr;
};

} // namespace lumora::lessons
