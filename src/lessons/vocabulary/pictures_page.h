#pragma once
// TLMVocPicturesFrm: "LEARNING BY PICTURES", the page of the vocabulary module that teaches
// words by subjects shown as large pictures. The subject catalogue "SubjVocs.oda" (program
// data: "Icon", "Filename", "Title") gives one tile (TSubjPicIcon) per subject in a grid; a
// subject's pack "<Filename>.oda" lives in the Data folder and is downloaded from the content
// server's "PicSubjects/" when it is not there. Record 1 of a pack holds the picture with its
// hot regions (tracker block, memo "Data"); every further record is one word ("Word", also the
// region's identifier, "Meanings", and its sound in "Data"). Pointing at an object speaks its
// word and shows its line; the subject's words are listed under the picture.
//
// A download arrives under a temporary name and takes the pack's name only when it opens as a
// table with its picture record, so a server's error page never shows as a subject. Removing
// the open subject stops its sound before the pack is closed and deleted. The last subject
// (configuration "VocabularyPictures") and the picture's scroll position are remembered.
//
// Main thread only.

#include "lessons/vocabulary/voc_child_frame.h"

#include "platform/core/types.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace lumora::ui {
class TLayout;
class TTimer;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
class TDexPicture;
class TDEXImage;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::exercises {
class TTrackerControl;
}
namespace lumora::services {
class TBassSoundPlayer;
class TDownloadManager;
}

namespace lumora::lessons {

// The interface pack entries of the page: the grid's title, the glyph of the button that
// shows the grid and the tiles' frame (frame 0 normal, frame 1 the open subject).
inline constexpr int kEntryPicsTitle = 65;
inline constexpr int kEntryPicsShowList = 33;
inline constexpr int kEntryPicsThumbnail = 351;

inline const QString kPicsCatalogue = QStringLiteral("SubjVocs.oda");
inline const QString kPicsServerFolder = QStringLiteral("PicSubjects/");
inline const QString kPicsNoInternet = QStringLiteral("Bạn đang không kết nối internet!");
inline const QString kPicsDownloading = QStringLiteral("Đang tải. Vui lòng chờ...");
inline const QString kPicsDownloadFailed = QStringLiteral("Có lỗi trong quá trình tải. Vui lòng download lại!");
inline const QString kPicsBadFile = QStringLiteral(
    "There are errors in the data file. Please remove and redownload it.\r\n"
    "(Có lỗi khi nạp file dữ liệu. Vui lòng xóa rồi tải lại.)");
// %1: the subject's title in upper case.
inline const QString kPicsConfirmRemove = QStringLiteral("Bạn thật sự muốn xóa chủ đề này: ~B%1~b?");

// A subject's word line: "~M" word "~m: " and the meaning, a leading bracketed mark such as
// "(n)" set in grey and every bracket in italics.
QString FormatWordLine(const QString& word, const QString& meaning);

// The tiles' places in a grid of the given width: 120 x 169 cells 8 apart, as many columns as
// the width holds, the rows centred, the first 8 from the top.
std::vector<QPointF> SubjectTilePositions(int count, float width);

// True when path opens as a subject pack: a table whose record 1 exists with the field "Data".
bool IsSubjectPack(const QString& path);

class TSubjPicIcon : public ui::TFrame {
public:
    static constexpr float kWidth = 120;
    static constexpr float kHeight = 169;

    explicit TSubjPicIcon(ui::TComponent* owner);

    void SetThumbnail(base::TDEXImage* image);
    // Fills the tile from record `record` of the open catalogue.
    void LoadFrom(database::TODFObj* catalogue, int record);
    // The buttons that fit the pack's presence in the Data folder.
    void UpdateState();

    int SubjectIndex() const { return FSubjectIndex; }
    const QString& SubjectFilename() const { return FSubjectFilename; }
    const QString& SubjectTitle() const { return FSubjectTitle; }
    bool Selected() const;
    void SetSelected(bool value);

    ui::TNotifyEvent OnDownloadClick;
    ui::TNotifyEvent OnOpenClick;
    ui::TNotifyEvent OnDeleteClick;

    base::TDexPicture* picThumbnail = nullptr;
    ui::TControl* imgIcon = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    base::TDexButton* cmdRemove = nullptr;
    base::TDexButton* cmdDownload = nullptr;
    base::TDexButton* cmdOpen = nullptr;

private:
    int FSubjectIndex = 0;
    QString FSubjectFilename;
    QString FSubjectTitle;
    QImage FIcon;
};

class TLMVocPicturesFrm : public TLMVocChildFrm {
public:
    // The page's index in the module (its button cmdLearnByPics).
    static constexpr int kPageIndex = 1;
    static constexpr float kContentHeight = 460;
    static constexpr float kMaxContentHeight = 600;
    static constexpr float kFreeMBytes = 3;

    explicit TLMVocPicturesFrm(ui::TComponent* owner);
    // Stops a running download and the sound, remembers the subject and the scroll position.
    ~TLMVocPicturesFrm() override;

    void Setup() override;
    // Stops a running download.
    void Stop();

    void LoadSubjects();
    void OpenLastSubject();
    bool OpenSubject(int index);
    bool LoadSubjectFile(const QString& name);
    void FillWordList();
    void ShowSubjectList();
    void HideSubjectList();
    void ArrangeSubjects();
    void MarkCurrentSubject();
    void PlayWordSound(const QString& word);
    void ClearWordList();
    void DownloadClick(TSubjPicIcon* tile);
    void OpenClick(TSubjPicIcon* tile);
    void RemoveClick(TSubjPicIcon* tile);
    void DownloadFinished(bool success);

    // The handlers of the controls (tests call them too).
    void ContentHottrack(const QString& id);
    void listWordsClick(int row);
    void listWordsDblClick(int row);
    void cmdShowListClick();
    void WaitingTimer();

    // The record of a word in the open pack: 2.. the record count, 0 when it has none.
    int FindWordRecord(const QString& word) const;

    const std::vector<TSubjPicIcon*>& Icons() const { return FIcons; }
    TSubjPicIcon* Icon(int index) const; // 1-based; null outside
    const QStringList& WordList() const { return FWordList; }
    int CurrentIndex = 0;
    int DownloadSubjIndex() const { return FDownloadSubjIndex; }
    const QString& LastWord() const { return FLastWord; }

    // How the page checks the connection; tests answer it at once.
    std::function<void(std::function<void(bool available)> done)> InternetCheck;

    base::TDexButton* cmdShowList = nullptr;
    base::TAdvPanel* layoutMain = nullptr;
    exercises::TTrackerControl* Content = nullptr;
    base::TAdvPanel* panWords = nullptr;
    controls::TFxLabel* lbPreview = nullptr;
    controls::TQRTListControl* listWords = nullptr;
    base::TAdvPanel* panList = nullptr;
    base::TDexPicture* picListTitle = nullptr;
    base::TDexButton* cmdListBack = nullptr;
    ui::TLayout* Subjects = nullptr;
    base::TAdvPanel* panLoading = nullptr;
    base::TAdvPanel* panDownload = nullptr;
    base::TAdvPanel* ltDownload = nullptr;
    services::TDownloadManager* FDownloader = nullptr;
    ui::TTimer* Waiting = nullptr;
    database::TODFObj* odfPictures = nullptr;
    database::TODFObj* odfContent = nullptr;
    base::TDEXImage* dexTitle = nullptr;
    base::TDEXImage* dexThumbnail = nullptr;
    base::TDEXImage* dexShowList = nullptr;
    services::TBassSoundPlayer* Player = nullptr;

private:
    void loadImages();
    void layoutPage();
    // The picture's height for the page (at most kMaxContentHeight, 200 left for the words)
    // and its width for its shape, centred.
    void placeContent();
    void startDownload(TSubjPicIcon* tile);
    void closeContent();

    std::vector<TSubjPicIcon*> FIcons;
    QStringList FWordList;
    QString FFilenameToDownload;
    int FDownloadSubjIndex = 0;
    QString FLastWord;
    float FScroll = 0;
    bool FChecking = false;
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
    std::unique_ptr<QObject> FCheckContext;
    std::unique_ptr<database::TODFObj> FPictures;
    std::unique_ptr<database::TODFObj> FContent;
};

} // namespace lumora::lessons
