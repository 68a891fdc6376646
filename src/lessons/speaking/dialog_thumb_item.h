#pragma once
// TDialogThumbItem: one tile of the server dialogues page's grid, 150 x 150: the board
// picture (frame 0: the dialogue is not downloaded, frame 1: it is), the thumbnail, the list
// number, the title and the style icon.
//
// The tile is filled from one line of the server list (SetInfoFromText, dialog_list.h):
// only a line of exactly three fields gives it a style, a title and a file; every line gives
// its number. Setting Filename looks for the file in the Dialogs folder and sets the board:
// a tile is ready (IsReady) when its dialogue is there.
//
// The thumbnail is loaded once, when the page asks (it asks for the visible tiles only): from
// the thumbnail file in the Dialogs folder when that exists and decodes, else from the server
// ("Speaking/" + the thumbnail name). A fetched thumbnail is kept only when its bytes decode
// as a picture and arrived whole (as long as the server announced), written through a
// temporary name, so an error page or a cut picture never becomes the tile's thumbnail on
// later visits. OnThumbnailDone follows every load that was not stopped: shown, not fetched,
// or there already. StopDownloading drops a fetch under way without an event.
//
// The tile's fetch belongs to the tile: freeing the tile stops it, and nothing reaches a freed
// tile. Main thread only.

#include "platform/ui/frame.h"

#include <QString>

namespace lumora::ui {
class TImage;
}
namespace lumora::base {
class TDEXImage;
class TDexPicture;
}
namespace lumora::controls {
class TFxLabel;
}

namespace lumora::lessons {

class TDownloadJob;
struct TDialogListLine;

// A thumbnail larger than this is no thumbnail.
inline constexpr qsizetype kMaxDialogThumbnailBytes = 4 * 1024 * 1024;

class TDialogThumbItem : public ui::TFrame {
public:
    // folder: the Dialogs folder; board and styles: the page's image lists (weak references).
    TDialogThumbItem(ui::TComponent* owner, const QString& folder, base::TDEXImage* board, base::TDEXImage* styles);
    ~TDialogThumbItem() override;

    // Fills the tile from a list line and its number (see above).
    void SetInfoFromText(const QString& line, int number);
    void SetInfo(const TDialogListLine& line);

    const QString& Filename() const { return FFilename; }
    void SetFilename(const QString& filename);
    // The dialogue file in the Dialogs folder; empty without a file name.
    QString FullFilename() const;
    QString ThumbnailFilename() const;
    const QString& Title() const { return FTitle; }
    // The number shown, 0 when none.
    int ItemIndex() const { return FNumber; }
    int StyleFrame() const;

    // Sets the board from the Dialogs folder.
    void CheckExisted();
    bool IsReady() const;

    // Loads the thumbnail when the tile has none (online: whether it may be fetched).
    void LoadThumbnail(bool online);
    void StopDownloading();
    bool Downloading() const { return FDownload != nullptr; }
    bool HasThumbnail() const;
    ui::TNotifyEvent OnThumbnailDone;

    // Before a fetch starts (tests shorten it).
    int StallTimeoutMs = 30000;

    base::TDexPicture* picBoard = nullptr;
    ui::TImage* imgThumbnail = nullptr;
    controls::TFxLabel* lbIndex = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    base::TDexPicture* picStyle = nullptr;

private:
    void thumbnailDone();

    QString FFolder;
    QString FFilename;
    QString FThumbnailName;
    QString FTitle;
    int FNumber = 0;
    TDownloadJob* FDownload = nullptr;
};

} // namespace lumora::lessons
