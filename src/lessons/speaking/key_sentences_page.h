#pragma once
// TLMConvIntroFrm: the key sentences of a chapter of the advanced conversations, the module's
// first page (conversation_frame.h). The left column shows the chapter's picture and the list
// of its key-sentence items ("CNSItems.oda": "Title", "Content"); the right column the
// document of the item chosen, headed by its letter (A, B, ...) and title, in which the
// sound objects (style 3) carrying a sentence number play that sentence.
//
// The sentences' sounds are no program data: they come in a pack the learner downloads
// ("CNSSents.zip" from the content server, holding the table "CNSSents.oda": the memo "Sound"
// of record n is sentence n) and may remove again. The bottom bar offers "DOWNLOAD SOUNDS"
// while the pack is missing and "REMOVE SOUNDS" while it opens; the page keeps the pack open
// while it exists.
//
// A chapter's "Items" text lists record numbers of the item table; entries that are no record
// of it are passed over (a trailing comma or a stale number adds no item). A sentence number
// that is no record of the pack plays nothing.
//
// The download goes to "CNSSents.zip.part" in the Data folder and is renamed when whole; its
// first entry is unpacked under a temporary name, opened with the table reader and only then
// renamed to "CNSSents.oda", so a damaged or foreign pack never replaces a good one and never
// lands under a name of its own. The zip is removed afterwards either way. Freeing the page
// during a download cancels it; no end reaches a freed page. Removing the pack stops and
// closes the sentence being played first.
//
// Words of the document: a click on a bold selection of 1 to 30 characters looks it up in the
// references panel; a long press speaks the word at the press, a right click or a click with
// Ctrl or Command the word under the pointer.
//
// Main thread only.

#include "platform/ui/frame.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace lumora::ui {
class TLayout;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
}
namespace lumora::controls {
class TFxLabel;
class TQRTImageViewControl;
class TQRTListControl;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::editor {
class TAniIndicator;
class TDocumentView;
struct TObjectInfo;
}
namespace lumora::services {
class TBassSoundPlayer;
}

namespace lumora::lessons {

class TDownloadJob;

inline constexpr const char* kKeySentenceItemTable = "CNSItems.oda";
inline constexpr const char* kSentencePackTable = "CNSSents.oda";
inline constexpr const char* kSentencePackZip = "CNSSents.zip";

inline const QString kConvNeedSounds = QStringLiteral("Bạn cần tải dữ liệu âm thanh về máy để nghe đọc.");
inline const QString kConvNoInternet = QStringLiteral("Bạn đang không kết nối internet!");
inline const QString kConvCannotCreate = QStringLiteral("Không thể tạo file để download!");
inline const QString kConvDownloadFailed = QStringLiteral("Có lỗi trong quá trình tải. Vui lòng download lại!");
inline const QString kConvConfirmRemove = QStringLiteral("Bạn thật sự muốn xóa phần âm thanh đọc các câu ví dụ?");

// The record numbers an "Items" text names, in order: entries separated by commas or line
// breaks, each trimmed and read as a number; those outside 1..recordCount are left out.
std::vector<std::uint32_t> ChapterItemRecords(const QString& items, std::uint32_t recordCount);

class TLMConvIntroFrm : public ui::TFrame {
public:
    static constexpr float kLeftColumnWidth = 220;
    static constexpr int kColumnWidth = 500;
    // The free space the pack needs, in MB.
    static constexpr float kPackMB = 6;

    explicit TLMConvIntroFrm(ui::TComponent* owner);
    ~TLMConvIntroFrm() override;

    // The chapter's picture and items; chapters is open on the chapter's record.
    void LoadChapter(database::TODFObj* chapters, int n);

    // Handlers (the controls call them; tests may too).
    void ListItemsChanged();
    void DocResize();
    void DocObjClick(editor::TObjectInfo* info);
    void DocTextClick();
    void DocMouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y);
    void DocLongPressed();
    void PlayerStop();
    void cmdDownloadClick();
    void cmdRemoveSoundsClick();

    // The list index shown, -1 before the first.
    int ItemIndex() const { return FItemIndex; }
    bool Downloading() const { return FDownload != nullptr; }
    // The sentence whose sound was loaded last, 0 when none.
    int SentencePlaying() const { return FSentence; }

    // Whether the content server can be reached (tests replace it); the default asks the
    // internet check.
    std::function<void(std::function<void(bool available)> done)> InternetCheck;
    // The word spoken at a point of the document (tests replace it); the default asks the
    // dictionaries to speak the word under the point.
    std::function<void(QPointF point)> SpeakAt;
    // Before a download (tests shorten it).
    int StallTimeoutMs = 30000;

    ui::TLayout* Layout1 = nullptr;
    controls::TQRTImageViewControl* Picture = nullptr;
    controls::TQRTListControl* ListItems = nullptr;
    base::TAdvPanel* panHeader = nullptr;
    controls::TFxLabel* lbIndex = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    editor::TDocumentView* Doc = nullptr;
    base::TDexButton* cmdDownload = nullptr;
    base::TDexButton* cmdRemoveSounds = nullptr;
    ui::TLayout* ltDownload = nullptr;
    editor::TAniIndicator* aniDownload = nullptr;
    controls::TFxLabel* lbDownloading = nullptr;
    ui::TLayout* pbDownload = nullptr;
    services::TBassSoundPlayer* Player = nullptr;
    database::TODFObj* odfItems = nullptr;
    database::TODFObj* odfSents = nullptr;

private:
    // Opens the pack when it is there and shows the button that fits.
    void updateSoundButtons();
    void playSentence(int sentence);
    void startDownload();
    void downloadEnded(bool success);
    // The pack's first entry in place as "CNSSents.oda"; false when it is no table.
    bool unpackPack(const QString& zipFile);
    void closePack();
    // The Data folder, where the pack and its download lie.
    QString dataFolder() const;

    int FItemIndex = -1;
    int FSentence = 0;
    float FProgress = 0;
    bool FChecking = false;
    TDownloadJob* FDownload = nullptr;
    std::unique_ptr<database::TODFObj> FItemsTable;
    std::unique_ptr<database::TODFObj> FSentsTable;
    std::unique_ptr<QObject> FCheckContext;
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};

} // namespace lumora::lessons
