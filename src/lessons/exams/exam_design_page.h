#pragma once
// TLMQADesignFrm: task 8, "Design Q&A Exams". The learner (mostly a teacher) builds an exam
// from the entries of a Q&A library: one of the three level banks of the program data or an
// own library file. Entries are added by hand (the list's selection), at random or in
// sequence until a number of questions is reached; the exam has a title, a time and a request
// document; the chosen questions are shown with their correct answers; the result is saved as
// an exam design file (".qaf", qa_formats.h) and can be loaded back and changed.
//
// The design on the page is the learner's work: loading another design replaces it only once
// that file has been read whole, a design that cannot be written is reported (the old file
// stays), and a request too large for the file is refused before anything is written.
// The random choice walks the entries in a random order, taking each one that still fits
// into the questions missing, so it always ends, also when no entry fits any more.
//
// The page wears the interface pack's pictures: a linen texture right of the library list, the
// main area on a sheet of paper (a nine-patch), picture faces for the bank and choice buttons,
// glyphs for Load, Save, Clear All and the row's delete button, the answer marks of the
// question view and an icon per chosen entry (a passage or none). Without the pack (or an
// entry of it) the page keeps plain colours and captioned buttons.
//
// Main thread only.

#include "lessons/exams/qa_formats.h"

#include "services/module_frame.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace lumora::ui {
class TLayout;
class TRectangle;
}
namespace lumora::base {
class TDEXImage;
class TDexButton;
class TDibObject;
}
namespace lumora::controls {
class TAdvSpinBox;
class TDibEdit;
class TFxLabel;
class TQRTListControl;
}
namespace lumora::database {
class TODFList;
class TODFObj;
}
namespace lumora::editor {
class TFormatEditor;
}
namespace lumora::exercises {
class TQAExerciseControl;
}

namespace lumora::lessons {

class TLessonRandom;

inline const QString kQADesignTitle = QStringLiteral("Design Q&A Exams");
inline const QString kQADesignDefaultTitle = QStringLiteral("ĐỀ THI TRẮC NGHIỆM TIẾNG ANH");
inline const QString kQADesignHelp = QStringLiteral(
    "Chọn các câu trắc nghiệm trong danh sách bên trái để đưa vào đề thi. Giữ tay phím Shift rồi bấm để chọn "
    "một lúc nhiều câu.");
inline const QString kQADesignNotLibrary =
    QStringLiteral("File %1 không phải là một thư viện trắc nghiệm!\r\nVui lòng chọn file khác!");
inline const QString kQADesignConfirmRandom =
    QStringLiteral("Chương trình sắp sửa lấy ngẫu nhiên %1 câu trắc nghiệm\r\nđể đưa vào đề thi. Bạn đồng ý không?");
inline const QString kQADesignConfirmSequence = QStringLiteral(
    "Chương trình sắp sửa lấy %1 câu trắc nghiệm\r\ntừ câu đang chọn để đưa vào đề thi. Bạn đồng ý không?");
inline const QString kQADesignEmpty = QStringLiteral("Bạn chưa tạo nội dung nào cho đề thi.");
inline const QString kQADesignNotSaved = QStringLiteral("Không lưu được file đề thi!");

// The interface pack entries of the page.
inline constexpr int kEntryQADesignBack = 276;
inline constexpr int kEntryQADesignPaper = 277;
inline constexpr int kEntryQADesignBankA = 278; // B 279, C 280
inline constexpr int kEntryQADesignLibrary = 281;
inline constexpr int kEntryQADesignRandom = 282;
inline constexpr int kEntryQADesignSequence = 283;
inline constexpr int kEntryQADesignAdd = 284;
inline constexpr int kEntryQADesignSave = 285;
inline constexpr int kEntryQADesignLoad = 286;
inline constexpr int kEntryQADesignIcons = 287;
inline constexpr int kEntryQADesignChecks = 46;
inline constexpr int kEntryQADesignClearAll = 48;
inline constexpr int kEntryQADesignDelete = 274;
// The icon numbers of ItemList's rows.
inline constexpr int kQADesignIconQuestions = 1;
inline constexpr int kQADesignIconPassage = 2;

// What the page asks its file chooser for.
enum class TQADesignFileKind { Library, OpenDesign, SaveDesign };

class TLMQADesignFrm : public services::TLMChildFrm {
public:
    explicit TLMQADesignFrm(ui::TComponent* owner = nullptr);
    ~TLMQADesignFrm() override;

    // The file dialogs: the chosen file, empty when cancelled (Qt's dialogs by default; tests
    // answer without a window).
    std::function<QString(TQADesignFileKind kind)> FileChooser;
    // The generator of the random choice (the program's when not set; not owned).
    void SetRandom(TLessonRandom* random) { FRandom = random; }

    // Opens the library at path on odfQA and shows its entries (record 1 current); false,
    // with the message, when it does not open.
    bool OpenLibrary(const QString& path);
    // The level banks A (0), B (1) and C (2) of the program data.
    void cmdLevelClick(int level);
    void cmdLibClick();
    void cmdAddClick();
    void cmdRandomClick();
    void cmdSequenceClick();
    void cmdDeleteClick();
    void cmdClearAllClick();
    void cmdSaveClick();
    void cmdLoadClick();
    // The choices after the learner agreed.
    void RandomChoice();
    void SequentialChoice();
    // Writes the page's design to fileName; false (reported) when nothing was saved.
    bool SaveDesign(const QString& fileName);
    // Reads the design at fileName into the page; false (reported, the page unchanged) when
    // the file is no design.
    bool LoadDesign(const QString& fileName);
    // The selected row of ItemList changed.
    void ItemListChange();

    const TQADesignItems& Items() const { return FItems; }
    database::TODFObj* Library() const { return odfQA.get(); }
    // The whole part of edCount (the questions a choice aims at).
    int TargetCount() const;

    void Resize() override;

    // The pictures as loaded (null or empty without the pack).
    const QImage& FillTile() const { return FFill; }
    const base::TDibObject* Paper() const { return FPaper.get(); }

    ui::TRectangle* panLeft = nullptr;
    ui::TLayout* panLevels = nullptr;
    base::TDexButton* cmdA = nullptr;
    base::TDexButton* cmdB = nullptr;
    base::TDexButton* cmdC = nullptr;
    base::TDexButton* cmdLib = nullptr;
    database::TODFList* List = nullptr;
    ui::TLayout* Layout6 = nullptr;
    base::TDexButton* cmdAdd = nullptr;
    base::TDexButton* cmdRandom = nullptr;
    base::TDexButton* cmdSequence = nullptr;
    ui::TRectangle* ltMain = nullptr;
    controls::TDibEdit* edTitle = nullptr;
    controls::TAdvSpinBox* edCount = nullptr;
    controls::TAdvSpinBox* edTime = nullptr;
    editor::TFormatEditor* docReq = nullptr;
    base::TDexButton* cmdLoad = nullptr;
    base::TDexButton* cmdSave = nullptr;
    base::TDexButton* cmdClearAll = nullptr;
    controls::TQRTListControl* ItemList = nullptr;
    base::TDexButton* cmdDelete = nullptr;
    exercises::TQAExerciseControl* QAExercises = nullptr;
    controls::TFxLabel* lbHelp = nullptr;
    base::TDEXImage* dexChecks = nullptr;
    base::TDEXImage* dexIcons = nullptr;

private:
    void loadImages();
    QString chooseFile(TQADesignFileKind kind);
    TLessonRandom& random();
    // Appends the item of record recNo (and its row); false when the record cannot be read.
    bool addRecord(std::uint32_t recNo);
    void addRow(const TQADesignItem& item);
    // Loads record recNo's request into docReq while docReq is empty.
    void showRequest(std::uint32_t recNo);
    void clearItems();
    void refreshView();
    void placeDelete();
    void setLevelButtons(int level);

    std::unique_ptr<database::TODFObj> odfQA;
    QImage FFill;                          // the background tile
    std::unique_ptr<base::TDibObject> FPaper; // the main area's nine-patch
    TQADesignItems FItems;
    TLessonRandom* FRandom = nullptr; // not owned
};

} // namespace lumora::lessons
