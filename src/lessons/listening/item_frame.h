#pragma once
// TLMLisInterface: the frame of a listening course's unit player, dressed in the course's own
// pictures. SetInfo takes the course's unit-player settings (TListeningItemInfo of
// "Listen.dat"), loads the pictures of the course's pack "Listen.rsf" by the picture numbers
// of its control records, places and anchors the buttons, and sizes the central layout; the
// unit player derives from it and adds the content.
//
//   layoutMain   the central layout. Its design ("standard") size is the pixel size of the
//                background picture (control record 0), the unit of every position in the
//                settings. It fills the frame's height, is centred, and is as wide as the
//                frame but never narrower than the standard width nor wider than 1.3 times
//                it. It paints the background as a nine-patch at its pixel scale, then the
//                unit's title, the level's and the task's name pictures at half their size.
//   the buttons  picture buttons (four glyph frames, glyph scale 2) at their control
//                records' positions; a button right of half the standard width follows the
//                layout's right edge, cmdScript and cmdMain below liRegion1 its bottom edge.
//   MediaBar     the sound position, at liMediaBar.
//   the sides    the frame left and right of the layout, filled with the side pictures in
//                one of the six tile modes of liTileMode (PlanLisSides; other values leave
//                them unpainted).
//
// The pictures come from a downloaded pack, so what they are is not trusted: a background
// of no width or height counts as none (the layout is then not built, and nothing divides by
// its size later); a side, edge or shadow picture of no size counts as absent and is never
// tiled (a copy of no size would never advance a tiling loop); and nine-patch insets, the
// picture's own or liRegion1/liRegion3 given to a side picture without its own, are brought
// inside the picture (left + right no more than its width, top + bottom no more than its
// height) so that no part of a patch reads outside the picture.
//
// Main thread only.

#include "lessons/listening/course_file.h"

#include "platform/ui/frame.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace lumora::ui {
class TLayout;
class TTrackBar;
}
namespace lumora::base {
class TDexButton;
class TDibObject;
class TQRTResourceFile;
}

namespace lumora::lessons {

// The control records of the settings that the frame reads.
enum TLisControlRecord : int {
    lcrBackground = 0,
    lcrLeft = 1,
    lcrRight = 2,
    lcrBack = 4,
    lcrDone = 5,
    lcrKey = 7,
    lcrRedo = 8,
    lcrPlay = 9,
    lcrStop = 11,
    lcrVoc = 12,
    lcrScript = 13,
    lcrMain = 19,
    lcrHelp = 20,
    lcrExLeft = 22,
    lcrExRight = 23,
    lcrAutoRepeat = 25,
    lcrHighlight = 26,
    lcrLeftShadow = 36,
    lcrRightShadow = 37,
    lcrPrevTask = 39,
    lcrNextTask = 40,
};

// The layout is at most this many times as wide as its standard width.
inline constexpr float kLisMaxLayoutStretch = 1.3f;

// The layout's width in a frame of frameWidth: the frame's, limited to standard..1.3 x
// standard.
float LisLayoutWidth(float frameWidth, float standardWidth);
// Where a picture placed at x in standard units is drawn in a layout of layoutWidth: a point
// right of half the standard width keeps its distance from the right edge.
float LisRightKeepingX(int x, float standardWidth, float layoutWidth);

// Nine-patch insets brought inside a picture of width x height (negative insets become 0,
// left + right <= width, top + bottom <= height; the left and top one keep what fits first).
base::TRect FitNinePatchInsets(const base::TRect& insets, int width, int height);

// ---- the sides ----

enum class TLisSidePicture { Left, Right, ExLeft, ExRight, LeftShadow, RightShadow };

// How a draw of a side lays its picture over Dst: as a nine-patch; its Src part stretched
// onto Dst; or copies at the picture's own size repeated over Dst from its top-left corner
// (Dst is then a whole number of copies wide and high).
enum class TLisSideFill { NinePatch, Stretch, Tile };

struct TLisSideDraw {
    TLisSidePicture Picture = TLisSidePicture::Left;
    TLisSideFill Fill = TLisSideFill::Stretch;
    QRectF Src;
    QRectF Dst;
    bool operator==(const TLisSideDraw&) const = default;
};

// The pixel sizes of the side pictures; an empty size is a picture that is absent.
struct TLisSidePictures {
    QSize Left, Right, ExLeft, ExRight, LeftShadow, RightShadow;
};

// What fills the left and right sides (frame coordinates) in tile mode `mode`, in drawing
// order. region1 / region3 are the heights of the top and bottom bands of mode 2. A side of
// no width, and a picture of no size, give no draw; copies of a repeated picture stop where
// they would no longer show on their side. The grids and shadow strips of modes 3 and 5 are
// one Tile draw each, so that a tiny picture costs one fill rather than a draw per copy.
std::vector<TLisSideDraw> PlanLisSides(int mode, const QRectF& left, const QRectF& right,
                                       const TLisSidePictures& pictures, int region1, int region3);

class TLMLisInterface : public ui::TFrame {
public:
    explicit TLMLisInterface(ui::TComponent* owner = nullptr);
    ~TLMLisInterface() override;

    // Copies the settings, keeps the level list (not owned; it belongs to the module frame)
    // and the course folder, loads the pictures from the folder's "Listen.rsf", builds the
    // layout and sets the frame ready.
    void SetInfo(const QString& path, const TListeningItemInfo& info, const std::vector<TListeningLevelItem>* levels);

    bool Ready() const { return FReady; }
    // The course folder, ending with "/".
    const QString& Pathname() const { return FPathname; }
    // "Listen.rsf" of the course folder.
    QString ResourcePath() const;
    QSizeF StandardSize() const { return FStandardSize; }
    const TListeningItemInfo& GUIInfo() const { return FGUIInfo; }
    const std::vector<TListeningLevelItem>* Levels() const { return FLevels; }
    float PicScale() const { return FPicScale; }
    const base::TDibObject* Picture(int record) const;

    // Width (and height) of the layout for the frame's current size.
    void AdjustWidth();
    // The left and right sides of the frame beside the layout (frame coordinates).
    QRectF LeftSide() const;
    QRectF RightSide() const;
    // The draws of both sides for the current size and settings.
    std::vector<TLisSideDraw> SideDraws() const;

    void Paint(QPainter& canvas) override;
    void Resize() override;

    ui::TLayout* layoutMain = nullptr;
    base::TDexButton* cmdBack = nullptr;
    base::TDexButton* cmdDone = nullptr;
    base::TDexButton* cmdKey = nullptr;
    base::TDexButton* cmdRedo = nullptr;
    base::TDexButton* cmdPlay = nullptr;
    base::TDexButton* cmdStop = nullptr;
    ui::TTrackBar* MediaBar = nullptr;
    base::TDexButton* cmdScript = nullptr;
    base::TDexButton* cmdVoc = nullptr;
    base::TDexButton* cmdMain = nullptr;
    base::TDexButton* cmdFilling = nullptr;
    base::TDexButton* cmdAutoRepeat = nullptr;
    base::TDexButton* cmdHighlight = nullptr;
    base::TDexButton* cmdPrevTask = nullptr;
    base::TDexButton* cmdNextTask = nullptr;
    base::TDexButton* cmdHelp = nullptr;

protected:
    // Called while the pictures load, before the button pictures, with the open pack.
    virtual void LoadMorePictures(base::TQRTResourceFile& pack);
    // Called after the button pictures, with the open pack.
    virtual void PicturesLoaded(base::TQRTResourceFile& pack);
    // Called at the end of the layout, before the layout is placed in the frame.
    virtual void ArrangeContent();

    void layoutMainPainting(QPainter& canvas);

    bool FReady = false;
    std::unique_ptr<base::TDibObject> FDibBk;
    std::unique_ptr<base::TDibObject> FDibLeft;
    std::unique_ptr<base::TDibObject> FDibRight;
    std::unique_ptr<base::TDibObject> FDibExLeft;
    std::unique_ptr<base::TDibObject> FDibExRight;
    std::unique_ptr<base::TDibObject> FDibLeftShadow;
    std::unique_ptr<base::TDibObject> FDibRightShadow;
    float FPicScale = 2.0f;
    QString FPathname;
    QSizeF FStandardSize;
    TListeningItemInfo FGUIInfo;
    const std::vector<TListeningLevelItem>* FLevels = nullptr;
    std::unique_ptr<base::TDibObject> FDibBookname; // the current level's picture
    const base::TDibObject* FDibUnit = nullptr;     // the current unit's title picture (not owned)
    std::unique_ptr<base::TDibObject> FDibPartName; // the current task's name picture

private:
    void loadPictures();
    void buildLayout();
    // The picture of a control record; null when its number is 0 or it decodes to nothing.
    std::unique_ptr<base::TDibObject> loadPicture(base::TQRTResourceFile& pack, int record) const;
    const base::TDibObject* sidePicture(TLisSidePicture which) const;
};

} // namespace lumora::lessons
