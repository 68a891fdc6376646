#pragma once
// TLMABCGramFrm: the grammar course for beginners, task 14 of the main window ("Grammar for
// Beginners"). One lesson of "ABCGrams.oda" (lesson n at record n; "Title", "Lesson",
// "Content", "VocList", "Vocabulary") shows at a time as a read-only document; the lesson
// menu (a picture tracker whose item identifiers are record numbers) chooses another; the
// record shown is kept under "ABCGrammar" (1..60).
//
// Sentence links of a lesson carry the record number of their recording in "ABCSents.oda", a
// pack the learner downloads ("ABCSents.zip" from the content server) and may remove again.
// Without the pack the first tap on a link in the frame's life reminds the learner to download.
// The download goes to "ABCSents.zip.part" and is renamed when whole; its first entry is
// unpacked under a temporary name, opened as a table and only then renamed to "ABCSents.oda",
// so a damaged pack never replaces a good one. Leaving the task cancels a running download;
// no end reaches a freed frame. Removing the pack stops the recording being played first.
//
// A click on a bold selection of 1 to 19 characters looks it up in the references panel.
// VOCABULARY opens the lesson's words (abc_vocabulary_frame.h) in place of the lesson.
//
// Main thread only.

#include "services/module_frame.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace lumora::base {
class TAdvPanel;
class TDEXImage;
class TDexButton;
class TDexPicture;
class TDibObject;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::editor {
class TAniIndicator;
class TDocumentView;
}
namespace lumora::exercises {
class TTrackerControl;
}
namespace lumora::services {
class TBassSoundPlayer;
}
namespace lumora::ui {
class TLayout;
class TTimer;
}

namespace lumora::lessons {

class TDownloadJob;
class TLMABCVocFrm;
class TSlidingList;

inline constexpr const char* kABCLessonTable = "ABCGrams.oda";
inline constexpr const char* kABCSentenceTable = "ABCSents.oda";
inline constexpr const char* kABCSentencePack = "ABCSents.zip";
inline const QString kABCGrammarKey = QStringLiteral("ABCGrammar");
inline constexpr int kABCLessonCount = 60;

// The interface pack entries of the frame; the lesson menu's tracker data is entry 366.
inline constexpr int kEntryABCGramBackground = 52;
inline constexpr int kEntryABCGramDeco = 53;
inline constexpr int kEntryABCGramShowList = 33;
inline constexpr int kEntryABCGramVocabulary = 122;
inline constexpr int kEntryABCGramMenu = 366;

inline const QString kABCRemindSounds = QStringLiteral("Bạn hãy DOWNLOAD SOUNDS để nghe đọc từ hoặc câu này.");
inline const QString kABCNoInternet = QStringLiteral("Bạn đang không kết nối internet!");
inline const QString kABCCannotCreate = QStringLiteral("Không thể tạo file để download!");
inline const QString kABCDownloadFailed = QStringLiteral("Có lỗi trong quá trình tải. Vui lòng download lại!");
inline const QString kABCConfirmRemove = QStringLiteral("Bạn thật sự muốn xóa phần âm thanh đọc các câu ví dụ?");

// The title line of a lesson: the lesson word and number in colour and bold, then the title
// with its bold marks dropped and its "~M" and "~N" marks made bold (any letter case), the
// visible text in upper case and the marks as they are.
QString ABCLessonTitle(int lesson, const QString& title);
// The longest selection, in characters, a click looks up.
inline constexpr int kABCLookUpLength = 19;

class TLMABCGramFrm : public services::TLMChildFrm {
public:
    static constexpr float kListWidth = 300;
    static constexpr float kPackMB = 8;

    explicit TLMABCGramFrm(ui::TComponent* AOwner);
    ~TLMABCGramFrm() override;

    bool QueryClose() override;
    void ActiveChanged(bool OnOff) override;

    void LoadLesson(int record);
    // Handlers (the controls call them; tests may too).
    void FrameResize();
    void panMainResize();
    void cmdShowListClick();
    void UnitsHottrack(const QString& id);
    void DocHyperLink(int n);
    void DocTextClick();
    void cmdVocClick();
    void WaitingTimer();
    void cmdDownloadClick();
    void cmdRemoveSoundsClick();

    int CurrentUnit() const { return FCurrentUnit; }
    int CurrentRecord() const { return FCurrentRecord; }
    const QString& UnitTitle() const { return FUnitTitle; }
    TLMABCVocFrm* VocForm() const { return FVocForm; }
    bool Downloading() const { return FDownload != nullptr; }
    bool HasRemindSound() const { return FHasRemindSound; }
    TSlidingList* List() const { return FList; }

    // Whether the content server can be reached (tests replace it).
    std::function<void(std::function<void(bool available)> done)> InternetCheck;
    int StallTimeoutMs = 30000;

    base::TAdvPanel* panMain = nullptr;
    base::TDexButton* cmdShowList = nullptr;
    controls::TFxLabel* lbLesTitle = nullptr;
    editor::TDocumentView* Doc = nullptr;
    base::TDexButton* cmdVoc = nullptr;
    base::TDexButton* cmdDownload = nullptr;
    base::TDexButton* cmdRemoveSounds = nullptr;
    ui::TLayout* ltDownload = nullptr;
    editor::TAniIndicator* aniDownload = nullptr;
    ui::TLayout* pbDownload = nullptr;
    base::TAdvPanel* panList = nullptr;
    exercises::TTrackerControl* Units = nullptr;
    base::TDEXImage* dexDeco = nullptr;
    base::TDexPicture* picDeco = nullptr;
    ui::TLayout* panLoading = nullptr;
    ui::TTimer* Waiting = nullptr;
    services::TBassSoundPlayer* Player = nullptr;
    database::TODFObj* odfLessons = nullptr;
    database::TODFObj* odfSents = nullptr;

private:
    void loadImages();
    void updateSoundButtons();
    void startDownload();
    void downloadEnded(bool success);
    bool unpackPack(const QString& zipFile);
    void closePack();
    void closeVocabulary();
    QString dataFolder() const;

    std::unique_ptr<base::TDibObject> FBkObj;
    std::unique_ptr<database::TODFObj> FLessonsTable;
    std::unique_ptr<database::TODFObj> FSentsTable;
    TSlidingList* FList = nullptr;
    TLMABCVocFrm* FVocForm = nullptr;
    QString FUnitTitle;
    int FCurrentUnit = 0;
    int FCurrentRecord = 0;
    bool FHasRemindSound = false;
    bool FChecking = false;
    bool FLeaving = false;
    float FProgress = 0;
    TDownloadJob* FDownload = nullptr;
    std::unique_ptr<QObject> FCheckContext;
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};

} // namespace lumora::lessons
