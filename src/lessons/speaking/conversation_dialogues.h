#pragma once
// TLMConvDialogFrm: the dialogues page of the advanced conversations. For the module's chapter
// it shows the chapter's request, one small button per dialogue of the chapter and, for the
// chosen dialogue, the characters on a sheet of paper, the dialogue's script (its links play
// single lines), the "What do you think?" document and an optional explanation. The dialogue's
// sound set plays the whole dialogue or one line with the speaker lit, and is handed to the
// role practice (TLMConvPracticeFrm, created on first use by CreatePracticer).
//
// The dialogues come in a pack the learner downloads: "CNSDlgs.zip" from the content server,
// whose first entry lands in the Data folder as "CNSDlgs.oda" (never under the entry's own
// name, and only once it opens as a table: an older table stays until then). The page opens
// the table from the Data folder, where the download puts it, or else a copy shipped with the
// program data. A chapter chosen while the pack is missing is loaded once it has come.
//
// Record numbers in the chapter's "Dialogs" text and the line ranges of a sound block come
// from data: a number outside the dialogue table gives no button, a "Code" shorter than three
// characters an empty caption, and a line whose caption range does not lie in the script is
// not highlighted.
//
// The download belongs to the page: freeing the page cancels it and drops its end. Main
// thread only.

#include "lessons/speaking/conversation_frame.h"
#include "platform/ui/frame.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace lumora::base {
class TDexButton;
class TDexPicture;
class TDEXImage;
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
namespace lumora::ui {
class TLayout;
class TRectangle;
}

namespace lumora::lessons {

class TDialogSounds;
class TDownloadJob;
class TLMConvPracticeFrm;
struct TDialogSoundInfo;

inline constexpr const char* kConvDialogTable = "CNSDlgs.oda";
inline constexpr const char* kConvDialogPack = "CNSDlgs.zip";

inline constexpr int kEntryPaperTop = 155;
inline constexpr int kEntryPaperMiddle = 156;
inline constexpr int kEntryPaperBottom = 157;
inline constexpr int kEntryConvChars = 158;
inline constexpr int kEntryWDYT = 159;
inline constexpr int kEntryNotes = 160;
inline constexpr int kEntryDialogButton = 161;
inline constexpr int kEntryConvPlay = 162;
inline constexpr int kEntryConvStop = 163;
inline constexpr int kEntryScriptTemplate = 325;

inline const QString kConvNeedDownload =
    QStringLiteral("Bạn cần tải dữ liệu về máy trước khi sử dụng. (Dung lượng khoảng hơn 7MB)");
inline const QString kConvDownloading = QStringLiteral("Đang download. Vui lòng chờ cho đến khi download xong . . .");
// The download's messages are those of the key sentences page (key_sentences_page.h).

// The record numbers of a chapter's "Dialogs" text (numbers separated by commas or line
// breaks) that lie in 1..recordCount, in order; anything else is skipped.
std::vector<int> ChapterDialogRecords(const QString& text, int recordCount);
// The caption of a dialogue's button: the third character of its "Code", empty when shorter.
QString DialogButtonCaption(const QString& code);
// Where the first of count 44-point buttons, 50 apart, starts in a selector of that width.
float FirstDialogButtonX(float selectorWidth, int count);
// The height of the explanation area: the explanation's document height and its heading, but
// at most half of avail when the "What do you think?" document would not fit beside it.
float ExplainAreaHeight(float avail, float explainHeight, float headingHeight, float wdytHeight);

class TLMConvDialogFrm;

// The dialogues page as the module frame sees it (its factory's default).
TConvDialogsPage MakeConvDialogsPage(ui::TComponent* owner);

class TLMConvDialogFrm : public ui::TFrame {
public:
    explicit TLMConvDialogFrm(ui::TComponent* owner = nullptr);
    ~TLMConvDialogFrm() override;

    // The module's chapter table, open and on chapter n.
    void LoadDialogs(database::TODFObj* chapters, int n);
    // Takes the set's OnPlay and OnStop back, stops it and hides the page.
    void HideDialog();
    // A practice page owned by this page, over its set and script; its close shows this page.
    TLMConvPracticeFrm* CreatePracticer();

    // The button caption of the chosen dialogue.
    QString DialogName;
    ui::TNotifyEvent OnPractice;
    ui::TNotifyEvent OnDataChanged;

    // Whether the dialogue table opened when the data was last checked.
    bool DataAvailable() const { return FDataAvailable; }
    int CurrentChapter() const { return FCurrentChapter; }
    int DialogButtonCount() const { return int(DialogButtons.size()); }
    base::TDexButton* DialogButton(int i) const { return DialogButtons.at(std::size_t(i)); }
    bool Downloading() const { return FDownload != nullptr; }

    // The handlers (public so that the module and tests drive them).
    void ChooseDialog(base::TDexButton* button);
    void cmdPlayClick();
    void cmdStopClick();
    void cmdPracticeClick();
    void cmdDownloadClick();
    // A link of the script with data d (line d, from 1).
    void docDialogHyperLink(int data);
    void layoutDocsResize();

    // The internet check before a download: check(done) answers done(available), at once or
    // later on the main thread (services::CheckInternetAvailable unless replaced).
    std::function<void(std::function<void(bool)> done)> InternetCheck;
    // Before a download's start (tests shorten it).
    int StallTimeoutMs = 30000;

    editor::TDocumentView* docRequest = nullptr;
    ui::TLayout* layoutContent = nullptr;
    ui::TLayout* layoutPaper = nullptr;
    ui::TLayout* layoutSelector = nullptr;
    base::TDexPicture* CharPic[3] = {};
    editor::TDocumentView* docDialog = nullptr;
    ui::TLayout* layoutButtons = nullptr;
    base::TDexButton* cmdPlay = nullptr;
    base::TDexButton* cmdStop = nullptr;
    base::TDexButton* cmdPractice = nullptr;
    ui::TLayout* layoutDocs = nullptr;
    ui::TLayout* layoutWDYT = nullptr;
    base::TDexPicture* picWDYT = nullptr;
    editor::TDocumentView* docWDYT = nullptr;
    ui::TLayout* layoutExplain = nullptr;
    base::TDexPicture* picNotes = nullptr;
    editor::TDocumentView* docExplain = nullptr;
    ui::TLayout* ltDownload = nullptr;
    controls::TFxLabel* lbNeedDownload = nullptr;
    base::TDexButton* cmdDownload = nullptr;
    ui::TLayout* ltDownloading = nullptr;
    editor::TAniIndicator* aniDownload = nullptr;
    controls::TFxLabel* lbDownloading = nullptr;
    ui::TRectangle* pbDownload = nullptr;
    ui::TRectangle* pbDownloadBar = nullptr;
    database::TODFObj* odfDialogs = nullptr;
    base::TDEXImage* dexChars = nullptr;
    base::TDEXImage* dexWDYT = nullptr;
    base::TDEXImage* dexNotes = nullptr;
    base::TDEXImage* dexButtons = nullptr;
    TDialogSounds* SampleDialog = nullptr;

private:
    bool openDialogs();
    bool checkData();
    void loadDialog(int record);
    void takeBackSound();
    void soundPlaying();
    void soundStopped();
    void lineStarted(const TDialogSoundInfo& info);
    void freeButtons();
    void arrange();
    void paintPaper(QPainter& canvas);
    void startDownload();
    void downloadEnded(bool success);

    bool FDataAvailable = false;
    QPointer<database::TODFObj> FMainData;
    int FCurrentChapter = 0;
    bool FHasExplain = false;
    std::unique_ptr<base::TDibObject> FPaperTop, FPaperMiddle, FPaperBottom;
    std::vector<base::TDexButton*> DialogButtons;
    // The practice page is a control of the module's page area as well: whichever of the
    // two goes first, the other must not reach it.
    ui::TWeakRef<TLMConvPracticeFrm> FPracticer;
    TDownloadJob* FDownload = nullptr;
    bool FChecking = false;
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
    std::unique_ptr<QObject> FCheckContext;
};

} // namespace lumora::lessons
