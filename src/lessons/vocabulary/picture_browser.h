#pragma once
// TLMVocPicBrowseFrm: "BROWSING ILLUSTRATIONS", the page of the vocabulary module that shows
// the dictionaries' picture pack "Illustrations.oda" as a grid of thumbnails in word order
// (through "Illustrations.idx"), filtered by picture category and searchable by first letter,
// with a strip of random pictures drifting along its top. Choosing a picture, in the grid or
// in the strip, shows it large with its word and meaning, and speaks the word.
//
// The pack is the one the dictionary manager uses (downloaded into Data, else the one built
// with the program); the page opens it twice: odfPictures through the word-order index for
// the grid, odfRandom in record order for the strip. The index is kept in the Data folder as
// a copy of the program data's (EnsurePictureIndex); without either copy the grid is in
// record order and the letter list is hidden.
//
// The strip (TRandomStrip) holds only the pictures in view and at most about 200 pixels more
// to the right; its draws always end: a pack without records gives no picture, and a run of
// unreadable pictures stops the filling until the next tick.
//
// The grid's chosen cell, its scroll position and the picture last chosen from the strip are
// kept for the rest of the run (PicBrowseMemory) and shown again, silently, on the next visit.
//
// Main thread only.

#include "lessons/vocabulary/voc_child_frame.h"

#include "lessons/common/random_source.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace lumora::base {
class TAdvPanel;
class TDexButton;
class TDEXImage;
} // namespace lumora::base
namespace lumora::controls {
class TFxLabel;
class TQRTImageODFBrowser;
class TQRTImageViewControl;
class TQRTListControl;
} // namespace lumora::controls
namespace lumora::database {
class TODFFile;
class TODFFilter;
class TODFObj;
} // namespace lumora::database
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::ui {
class TLayout;
class TTimer;
} // namespace lumora::ui

namespace lumora::lessons {

// The interface pack entries of the page: the category icons and the speaker glyph.
inline constexpr int kEntryPicCategories = 78;
inline constexpr int kEntryPicSpeaker = 77;
inline const QString kPictureIndexName = QStringLiteral("Illustrations.idx");

// One row of the category list: caption, icon (frame of entry 78), "Attr" mask, and whether
// it is a sub-category of "Animals" (drawn further right).
struct TPictureCategory {
    const char* Caption;
    int Icon;
    std::int32_t Mask;
    bool Indented;
};
inline constexpr std::int32_t kAllPictures = 0xFFFFFF;
inline constexpr std::array<TPictureCategory, 19> kPictureCategories = {{
    {"All", 1, kAllPictures, false},
    {"Human Body", 8, 64, false},
    {"Animals", 2, 101894, false},
    {"Birds", 3, 2, true},
    {"Fish", 4, 4, true},
    {"Mammals", 12, 1024, true},
    {"Amphibians", 13, 2048, true},
    {"Rodents", 17, 32768, true},
    {"Insects", 11, 512, true},
    {"Prehistorical Animals", 18, 65536, true},
    {"Plants", 14, 4096, false},
    {"Flowers", 6, 16, false},
    {"Fruit", 5, 8, false},
    {"Food", 15, 8192, false},
    {"Nature", 7, 32, false},
    {"Music", 10, 256, false},
    {"Transportation", 16, 16384, false},
    {"Things", 9, 128, false},
    {"Miscellaneous", 19, 0, false},
}};

// The positions (1 .. Reccount, in the table's order without a filter) of the pictures of
// a category: "Attr" 0 for the mask 0, any common bit otherwise. Null for kAllPictures (no
// filter) and for a closed table.
std::unique_ptr<database::TODFFilter> MakeCategoryFilter(database::TODFFile& table, std::int32_t mask);

// Makes dataIndex a whole copy of programIndex when it is missing, differs in size from it,
// or is older than the pack (a newer pack came): copied under a temporary name and renamed
// over only when complete. True when dataIndex is usable afterwards (a copy failed but an
// old file stays: false, the page then does without an index).
bool EnsurePictureIndex(const QString& programIndex, const QString& dataIndex, const QString& packPath);

// One picture of the strip: its place (74 high) in strip coordinates, its record in the
// pack, and the picture fitted to 74 high on white with a thin rule at its right edge (none
// when the picture could not be read: the item is then 0 wide).
class TRandomImageItem {
public:
    static constexpr float kHeight = 74;
    static constexpr std::uint32_t kRuleColour = 0xFF6E7A84;

    TRandomImageItem(float x, int index, const QImage& picture);
    // A random record of the pack (none for an empty pack) at x.
    static std::unique_ptr<TRandomImageItem> Create(float x, database::TODFObj* pictures, TLessonRandom& random);

    QRectF Region;
    int Index = 0;
    QImage image;
    bool HasImage() const { return !image.isNull(); }
    void Draw(QPainter& canvas, float dx, float dy, float opacity) const;
};

// The drifting strip: items side by side from x = 0, moved left each tick, dropped when they
// leave at the left, and new ones added at the right end while it is short of the width
// + kReserve.
class TRandomStrip {
public:
    static constexpr float kReserve = 200;
    // Empty items (unreadable pictures) in a row after which a fill stops until next time.
    static constexpr int kMaxEmptyRun = 50;
    using TItemFactory = std::function<std::unique_ptr<TRandomImageItem>(float x)>;

    explicit TRandomStrip(TItemFactory factory) : FFactory(std::move(factory)) {}

    // Empties the strip and fills it anew for that width; the speed goes back to 1.
    void Fill(float width);
    // One step: every item left by the speed, those gone at the left freed, then filled up.
    void Tick(float width);
    // The speed for the pointer at x over a panel of that width: 4 over its last 50
    // pixels, 3 and 2 over the 50 before each, 1 elsewhere.
    static int SpeedAt(float x, float width);
    int Speed = 1;
    // The item under a strip point; null when none.
    const TRandomImageItem* ItemAt(QPointF p) const;
    const std::vector<std::unique_ptr<TRandomImageItem>>& Items() const { return FItems; }
    // Where the next item goes: the first item's left, rounded, plus every item's width.
    float RightEnd() const;
    void Clear() { FItems.clear(); }

private:
    void fillFrom(float width);

    TItemFactory FFactory;
    std::vector<std::unique_ptr<TRandomImageItem>> FItems;
};

// What the page keeps for the rest of the run.
struct TPicBrowseMemory {
    int SelIndex = -1;
    float ViewportPos = 0;
    int RandomIndex = 0;
};
TPicBrowseMemory& PicBrowseMemory();

class TLMVocPicBrowseFrm : public TLMVocChildFrm {
public:
    static constexpr float kWideLeft = 315;
    static constexpr float kPreviewHeight = 300;
    static constexpr float kLetterRowHeight = 40;
    static constexpr float kStripHeight = TRandomImageItem::kHeight;
    static constexpr int kStripInterval = 30;
    static constexpr float kSubIndent = 30;

    explicit TLMVocPicBrowseFrm(ui::TComponent* AOwner);
    ~TLMVocPicBrowseFrm() override;

    void Setup() override;

    // ---- state ----
    int currentRandomIndex = 0;
    std::int64_t currentSound = 0;
    std::int32_t Category() const { return FCategory; }
    bool FirstTime() const { return FFirstTime; }
    TRandomStrip& Randoms() { return *FRandoms; }
    // The random source of the strip (tests seed it).
    TLessonRandom Random;
    bool HasIndex() const { return FHasIndex; }

    // ---- handlers ----
    void PicBrowserSelChanged();
    // Chooses a category row (what a click on it does).
    void ChooseCategory(int row);
    void cmdCategoriesClick();
    // Seeks the nearest word for a letter row (0 "A" .. 25 "Z") and scrolls the grid there:
    // the cell it goes to, -1 when none (no index, or no word at or after it).
    int ChooseLetter(int row);
    void cmdSoundClick();
    void timeRandomsTimer();
    void panRandomsMouseDown(float x, float y);
    void panRandomsMouseMove(float x, float y);
    void panRandomsMouseLeave();
    void FrameResize();
    // Shows a record of a table: picture, word, meaning and sound (spoken unless during set-up).
    void ShowPicture(database::TODFObj* table, std::uint32_t position);

    // ---- controls ----
    ui::TControl* panRandoms = nullptr;
    ui::TTimer* timeRandoms = nullptr;
    base::TAdvPanel* panLeft = nullptr;
    base::TDexButton* cmdCategories = nullptr;
    controls::TFxLabel* lbCategory = nullptr;
    controls::TQRTImageViewControl* Preview = nullptr;
    ui::TControl* wordBar = nullptr;
    controls::TFxLabel* lbWord = nullptr;
    base::TDexButton* cmdSound = nullptr;
    editor::TDocumentView* docMeaning = nullptr;
    ui::TControl* sepRight = nullptr;
    ui::TControl* sepBottom = nullptr;
    base::TAdvPanel* popupCats = nullptr;
    controls::TQRTListControl* listCats = nullptr;
    controls::TQRTListControl* listAlphabet = nullptr;
    controls::TQRTImageODFBrowser* PicBrowser = nullptr;
    database::TODFObj* odfPictures = nullptr;
    database::TODFObj* odfRandom = nullptr;
    base::TDEXImage* dexCategory = nullptr;
    base::TDEXImage* dexSpeaker = nullptr;

private:
    void buildForm();
    void openTables();
    void fillCategories();
    void refreshGrid();
    void placeMeaning();

    std::array<std::unique_ptr<database::TODFObj>, 2> FTables;
    std::unique_ptr<TRandomStrip> FRandoms;
    std::int32_t FCategory = kAllPictures;
    bool FFirstTime = false;
    bool FHasIndex = false;
};

} // namespace lumora::lessons
