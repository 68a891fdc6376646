/*
 * Builds the frame around a listening unit's player: a centred layout whose size comes from the
 * background picture, its buttons and sound bar, and the pictures filling the frame on both sides
 * of it. SetInfo drives the set-up: it stores the course settings, loads the pictures and glyphs
 * from the resource file, then places and anchors the controls at the standard size before
 * AdjustWidth fits the layout to the frame. Later resizes go through AdjustWidth alone. Painting
 * is split: Paint covers the sides from a plan that PlanLisSides computes from sizes only, and
 * layoutMainPainting draws the background and title pictures inside the layout. Both paint nothing
 * of their own while there is no background picture.
 */
#include "lessons/listening/item_frame.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "platform/ui/layout.h"
#include "platform/ui/track_bar.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumora::lessons {

using base::TDexButton;
using base::TDibObject;

// The layout follows the frame between its standard width and kLisMaxLayoutStretch times that.
// std::clamp needs its lower bound not above its upper one, so standardWidth must not be negative;
// AdjustWidth checks for a positive one before calling.
float LisLayoutWidth(float frameWidth, float standardWidth)
{
    return std::clamp(frameWidth, standardWidth, standardWidth * kLisMaxLayoutStretch);
}

// Gives a painted picture the movement that right-anchored buttons have. An x in the right half
// keeps its distance from the right edge: with a standard width of 1000 and a layout of 1200, x
// 900 becomes 1200 - (1000 - 900) = 1100.
float LisRightKeepingX(int x, float standardWidth, float layoutWidth)
{
    if (x > standardWidth / 2)
        return float(std::nearbyint(double(layoutWidth) - (double(standardWidth) - x)));
    // The exact middle counts as left: x 500 of 1000 stays 500, matching the strict comparison
    // with half in buildLayout.
    return float(x);
}

// Cuts the insets so that opposite ones never add up to more than the picture. Left and Top are
// served first and Right and Bottom get what remains: at width 100, Left 80 and Right 50 become 80
// and 20. Negative insets and sizes count as 0.
base::TRect FitNinePatchInsets(const base::TRect& insets, int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    base::TRect r;
    r.Left = std::clamp(insets.Left, 0, width);
    r.Right = std::clamp(insets.Right, 0, width - r.Left);
    r.Top = std::clamp(insets.Top, 0, height);
    r.Bottom = std::clamp(insets.Bottom, 0, height - r.Top);
    return r;
}

// ---------------------------------------------------------------- the sides

namespace {

// A default QSize is -1 x -1, so a missing picture fails here and drops out of the plan.
bool hasSize(QSize s)
{
    return s.width() > 0 && s.height() > 0;
}

// Also false for a rectangle whose right edge lies before its left, which is how a side looks when
// the layout is wider than the frame.
bool hasArea(const QRectF& r)
{
    return r.width() > 0 && r.height() > 0;
}

// Every loop below steps by a picture's width or height, which hasSize has made positive,
// and stops at the side's far edge, so each ends after at most side / picture copies.
class SidePlanner {
public:
    // The pictures are held by reference and must outlive the planner. Negative bands count as 0.
    SidePlanner(const TLisSidePictures& pictures, int region1, int region3)
        : m_pictures(pictures), m_region1(std::max(0, region1)), m_region3(std::max(0, region3))
    {
    }

    // Kept in painting order: a later draw covers an earlier one where they overlap.
    std::vector<TLisSideDraw> Draws;

    void ninePatch(TLisSidePicture p, const QRectF& dst)
    {
        const QSize s = size(p);
        if (hasSize(s) && hasArea(dst))
            add(p, TLisSideFill::NinePatch, QRectF(QPointF(0, 0), s), dst);
    }

    // Mode 1: copies stretched to the side's width at their own height, downwards.
    void stretchedRows(TLisSidePicture p, const QRectF& side)
    {
        const QSize s = size(p);
        if (!hasSize(s) || !hasArea(side))
            return;
        // The last copy is not cut: a side 250 high with a picture 100 high gets rows at 0, 100
        // and 200, the last one ending at 300.
        for (double y = side.top(); y < side.bottom(); y += s.height())
            add(p, TLisSideFill::Stretch, QRectF(QPointF(0, 0), s), QRectF(side.left(), y, side.width(), s.height()));
    }

    // Mode 2: columns of three bands, leftwards from the right edge or rightwards from the
    // left edge.
    void bands(TLisSidePicture p, const QRectF& side, bool leftwards)
    {
        const QSize s = size(p);
        if (!hasSize(s) || !hasArea(side))
            return;
        const int w = s.width(), h = s.height();
        // The top band is served first and the bottom band gets at most what is left of the
        // picture, so the source bands never overlap. A picture 100 high with bands 30 and 20 has
        // a middle of 50; on a side 400 high that middle is stretched to 350.
        const int top = std::min(m_region1, h);
        const int bottom = std::min(m_region3, h - top);
        const int srcMiddle = h - top - bottom;
        // Negative when the side is lower than both bands together; the middle is then left out
        // and the two bands overlap.
        const double dstMiddle = side.height() - top - bottom;
        const auto column = [&](double x) {
            if (top > 0)
                add(p, TLisSideFill::Stretch, QRectF(0, 0, w, top), QRectF(x, side.top(), w, top));
            if (bottom > 0)
                add(p, TLisSideFill::Stretch, QRectF(0, h - bottom, w, bottom), QRectF(x, side.bottom() - bottom, w, bottom));
            if (srcMiddle > 0 && dstMiddle > 0)
                add(p, TLisSideFill::Stretch, QRectF(0, top, w, srcMiddle), QRectF(x, side.top() + top, w, dstMiddle));
        };
        if (leftwards)
            for (double x = side.right() - w; x + w > side.left(); x -= w)
                column(x);
        else
            for (double x = side.left(); x < side.right(); x += w)
                column(x);
    }

    // Mode 3 (and the rest of mode 5): copies at their own size; rows downwards, columns
    // leftwards from one pixel inside the right edge, or rightwards from the left edge.
    void grid(TLisSidePicture p, const QRectF& side, bool leftwards)
    {
        const QSize s = size(p);
        if (!hasSize(s) || !hasArea(side))
            return;
        const int w = s.width();
        int columns = 0;
        // The extra pixel makes the rightmost copy reach one past the side's right edge, so it
        // overlaps the layout's edge.
        double x = leftwards ? side.right() - w + 1 : side.left();
        if (leftwards)
            for (; x + w > side.left(); x -= w)
                ++columns;
        else
            for (; x < side.right(); x += w)
                ++columns;
        // The counting loop ends one step beyond the last column, so x + w is the leftmost one.
        // For a side from 0 to 250 and a picture 100 wide, x runs 151, 51, -49 and stops at -149:
        // three columns from -49 to 251.
        const double first = leftwards ? x + w : side.left();
        // The height is passed as 0 because tile works it out from the rows.
        tile(p, QRectF(first, side.top(), double(columns) * w, 0), side);
    }

    // A column of copies at their own size at x, from the side's top downwards.
    void column(TLisSidePicture p, double x, const QRectF& side)
    {
        const QSize s = size(p);
        if (hasSize(s) && hasArea(side))
            tile(p, QRectF(x, side.top(), s.width(), 0), side);
    }

    // Modes 4 and 5: the edge picture in a strip of its own width next to the layout, the
    // rest of the side with the side picture; without the edge picture the whole side as a
    // nine-patch.
    void withEdge(int mode, const QRectF& side, bool leftSide)
    {
        // The plan is mirrored: on the left side the edge picture lies at the right end, on the
        // right side at the left end, next to the layout in both cases.
        const TLisSidePicture sidePic = leftSide ? TLisSidePicture::Left : TLisSidePicture::Right;
        const TLisSidePicture edge = leftSide ? TLisSidePicture::ExLeft : TLisSidePicture::ExRight;
        const QSize e = size(edge);
        if (!hasArea(side))
            return;
        if (!hasSize(e)) {
            ninePatch(sidePic, side);
            return;
        }
        const int ew = e.width();
        QRectF rest;
        if (leftSide) {
            ninePatch(edge, QRectF(side.right() - ew + 1, side.top(), ew, side.height()));
            rest = QRectF(QPointF(side.left(), side.top()), QPointF(side.right() - ew, side.bottom()));
        } else {
            ninePatch(edge, QRectF(side.left(), side.top(), ew, side.height()));
            rest = QRectF(QPointF(side.left() + ew, side.top()), QPointF(side.right(), side.bottom()));
        }
        // A side no wider than the edge picture has nothing left to fill, so the strip is its only
        // draw.
        if (!hasArea(rest))
            return;
        if (mode == 4) {
            ninePatch(sidePic, rest);
            return;
        }
        // On the left side the grid runs one pixel past rest and so meets the strip: with the side
        // ending at 200 and an edge 30 wide, rest ends at 170 and both the grid's end and the
        // strip's start are at 171.
        grid(sidePic, rest, leftSide);
        const TLisSidePicture shadow = leftSide ? TLisSidePicture::LeftShadow : TLisSidePicture::RightShadow;
        const QSize sh = size(shadow);
        // Added after the grid so that it lies over it, against the edge strip.
        if (hasSize(sh))
            column(shadow, leftSide ? rest.right() - sh.width() + 1 : rest.left(), rest);
    }

private:
    QSize size(TLisSidePicture p) const
    {
        switch (p) {
        case TLisSidePicture::Left: return m_pictures.Left;
        case TLisSidePicture::Right: return m_pictures.Right;
        case TLisSidePicture::ExLeft: return m_pictures.ExLeft;
        case TLisSidePicture::ExRight: return m_pictures.ExRight;
        case TLisSidePicture::LeftShadow: return m_pictures.LeftShadow;
        case TLisSidePicture::RightShadow: return m_pictures.RightShadow;
        }
        return {};
    }

    void add(TLisSidePicture p, TLisSideFill fill, const QRectF& src, const QRectF& dst)
    {
        Draws.push_back(TLisSideDraw{p, fill, src, dst});
    }

    // Copies over `across` (its left and width), rows from its top until one would start
    // below the side's bottom.
    void tile(TLisSidePicture p, QRectF across, const QRectF& side)
    {
        // The whole area becomes one draw with a repeated picture, not one draw for each copy. The
        // height is rounded up to full rows, so the last one may reach below the side.
        const QSize s = size(p);
        int rows = 0;
        for (double y = side.top(); y < side.bottom(); y += s.height())
            ++rows;
        across.setHeight(double(rows) * s.height());
        if (hasArea(across))
            add(p, TLisSideFill::Tile, QRectF(QPointF(0, 0), s), across);
    }

    const TLisSidePictures& m_pictures;
    int m_region1;
    int m_region3;
};

} // namespace

// Works on sizes alone and needs no pictures or canvas. The left side is planned before the right,
// and an empty side or a picture without a size adds nothing.
std::vector<TLisSideDraw> PlanLisSides(int mode, const QRectF& left, const QRectF& right,
                                       const TLisSidePictures& pictures, int region1, int region3)
{
    SidePlanner plan(pictures, region1, region3);
    switch (mode) {
    case 0:
        plan.ninePatch(TLisSidePicture::Left, left);
        plan.ninePatch(TLisSidePicture::Right, right);
        break;
    case 1:
        plan.stretchedRows(TLisSidePicture::Left, left);
        plan.stretchedRows(TLisSidePicture::Right, right);
        break;
    case 2:
        plan.bands(TLisSidePicture::Left, left, true);
        plan.bands(TLisSidePicture::Right, right, false);
        break;
    case 3:
        plan.grid(TLisSidePicture::Left, left, true);
        plan.grid(TLisSidePicture::Right, right, false);
        break;
    case 4:
    case 5:
        plan.withEdge(mode, left, true);
        plan.withEdge(mode, right, false);
        break;
    default:
        break; // an unknown mode leaves the sides unpainted
    }
    // Draws is a member of a local object, which a plain return would copy; the move hands the
    // list over instead.
    return std::move(plan.Draws);
}

// ---------------------------------------------------------------- the frame

namespace {

// The button gets the frame in its constructor but the layout as its parent, so its position
// counts from the layout's corner and it moves with the layout.
TDexButton* makeButton(TLMLisInterface* frame, ui::TControl* parent)
{
    auto* button = new TDexButton(frame);
    button->SetParent(parent);
    button->SetGlyphLayout(base::TPicButtonLayout::blTwoPic);
    button->SetCursor(ui::TCursor::HandPoint);
    return button;
}

QSize pictureSize(const TDibObject* dib)
{
    return dib ? QSize(dib->Width(), dib->Height()) : QSize();
}

} // namespace

// Creates the controls without pictures or positions; those come with SetInfo, since both depend
// on the course.
TLMLisInterface::TLMLisInterface(ui::TComponent* owner) : ui::TFrame(owner)
{
    layoutMain = new ui::TLayout(this);
    layoutMain->SetParent(this);
    layoutMain->OnPainting = [this](ui::TObject*, QPainter& canvas, const QRectF&) { layoutMainPainting(canvas); };
    cmdBack = makeButton(this, layoutMain);
    cmdDone = makeButton(this, layoutMain);
    cmdKey = makeButton(this, layoutMain);
    cmdRedo = makeButton(this, layoutMain);
    cmdPlay = makeButton(this, layoutMain);
    cmdStop = makeButton(this, layoutMain);
    MediaBar = new ui::TTrackBar(this);
    MediaBar->SetParent(layoutMain);
    cmdScript = makeButton(this, layoutMain);
    cmdVoc = makeButton(this, layoutMain);
    cmdMain = makeButton(this, layoutMain);
    cmdFilling = makeButton(this, layoutMain);
    cmdAutoRepeat = makeButton(this, layoutMain);
    // Repeat and highlight are toggles, so they stay down after a click, unlike the other buttons.
    cmdAutoRepeat->SetStaysPressed(true);
    cmdHighlight = makeButton(this, layoutMain);
    cmdHighlight->SetStaysPressed(true);
    cmdPrevTask = makeButton(this, layoutMain);
    cmdNextTask = makeButton(this, layoutMain);
    cmdHelp = makeButton(this, layoutMain);
}

TLMLisInterface::~TLMLisInterface() = default;

// Plain joining works because SetInfo ends a non-empty folder with a slash. An empty folder gives
// the bare file name.
QString TLMLisInterface::ResourcePath() const
{
    return FPathname + QLatin1String(kListeningResourceFile);
}

// The frame keeps ownership, and the pointer is good only until the next SetInfo replaces the
// pictures. Null means either that the course has no such picture or that the record is not one of
// the seven kept here.
const TDibObject* TLMLisInterface::Picture(int record) const
{
    switch (record) {
    case lcrBackground: return FDibBk.get();
    case lcrLeft: return FDibLeft.get();
    case lcrRight: return FDibRight.get();
    case lcrExLeft: return FDibExLeft.get();
    case lcrExRight: return FDibExRight.get();
    case lcrLeftShadow: return FDibLeftShadow.get();
    case lcrRightShadow: return FDibRightShadow.get();
    default: return nullptr;
    }
}

const TDibObject* TLMLisInterface::sidePicture(TLisSidePicture which) const
{
    // In the order of TLisSidePicture.
    static constexpr int kRecords[] = {lcrLeft, lcrRight, lcrExLeft, lcrExRight, lcrLeftShadow, lcrRightShadow};
    // The enum value indexes the table directly and unchecked, so a new or moved TLisSidePicture
    // value needs the same change in kRecords.
    return Picture(kRecords[std::size_t(which)]);
}

// Can be called again for another course. The settings are copied, but only the pointer to the
// levels is kept, so the caller's vector must outlive its use here.
void TLMLisInterface::SetInfo(const QString& path, const TListeningItemInfo& info,
                              const std::vector<TListeningLevelItem>* levels)
{
    FGUIInfo = info;
    FLevels = levels;
    FPathname = path;
    if (!FPathname.isEmpty() && !FPathname.endsWith(u'/'))
        FPathname += u'/';
    // The order matters: loading needs the path and the settings stored above, and buildLayout
    // needs the background's size and the buttons with their glyphs.
    loadPictures();
    buildLayout();
    FReady = true;
}

// Called from loadPictures after the frame's own pictures and before the button glyphs, with the
// resource file still open.
void TLMLisInterface::LoadMorePictures(base::TQRTResourceFile&) {}

// Called once the glyphs and the visibility of cmdMain and cmdFilling are set, the last use of the
// resource file before it goes out of scope.
void TLMLisInterface::PicturesLoaded(base::TQRTResourceFile&) {}

// Called from buildLayout while the layout still has its standard size, so positions set at this
// point can use the stored course coordinates unchanged.
void TLMLisInterface::ArrangeContent() {}

// Null stands for picture number 0, a number the file cannot supply and an empty picture alike, so
// callers test for null only. The record must lie within liPictures; it is not checked.
std::unique_ptr<TDibObject> TLMLisInterface::loadPicture(base::TQRTResourceFile& pack, int record) const
{
    const int id = FGUIInfo.liPictures[std::size_t(record)].PictureIndex;
    if (id == 0)
        return nullptr;
    std::unique_ptr<TDibObject> dib = pack.GetDibObject(id);
    // A picture that decodes to nothing is no picture: tiling and the layout's size both
    // need a real one.
    if (!dib || dib->IsEmpty())
        return nullptr;
    return dib;
}

void TLMLisInterface::loadPictures()
{
    BeginUpdate();
    base::TQRTResourceFile pack(ResourcePath());
    // Each member is assigned even when the result is null, so no picture of an earlier course
    // stays behind.
    FDibBk = loadPicture(pack, lcrBackground);
    FDibLeft = loadPicture(pack, lcrLeft);
    FDibRight = loadPicture(pack, lcrRight);
    FDibExLeft = loadPicture(pack, lcrExLeft);
    FDibExRight = loadPicture(pack, lcrExRight);
    FDibLeftShadow = loadPicture(pack, lcrLeftShadow);
    FDibRightShadow = loadPicture(pack, lcrRightShadow);
    if (FDibBk)
        FDibBk->CapInsets = FitNinePatchInsets(FDibBk->CapInsets, FDibBk->Width(), FDibBk->Height());
    // The pictures drawn as nine-patches over a side take the course's bands when they
    // bring no insets of their own.
    for (TDibObject* dib : {FDibLeft.get(), FDibRight.get(), FDibExLeft.get(), FDibExRight.get()}) {
        if (!dib)
            continue;
        // A TRect lists left, top, right, bottom: liRegion1 becomes the top inset and liRegion3
        // the bottom one, with none at the sides. The shadows are not in this loop because they
        // are only tiled.
        if (dib->CapInsets == base::TRect{})
            dib->CapInsets = base::TRect{0, FGUIInfo.liRegion1, 0, FGUIInfo.liRegion3};
        // Fitted after the bands are filled in, since those may exceed the picture: bands of 40
        // and 30 on a picture 60 high become 40 and 20.
        dib->CapInsets = FitNinePatchInsets(dib->CapInsets, dib->Width(), dib->Height());
    }

    LoadMorePictures(pack);

    const std::pair<TDexButton*, int> glyphs[] = {
        {cmdBack, lcrBack},       {cmdDone, lcrDone},           {cmdKey, lcrKey},
        {cmdRedo, lcrRedo},       {cmdPlay, lcrPlay},           {cmdStop, lcrStop},
        {cmdVoc, lcrVoc},         {cmdAutoRepeat, lcrAutoRepeat}, {cmdHighlight, lcrHighlight},
        {cmdPrevTask, lcrPrevTask}, {cmdNextTask, lcrNextTask}, {cmdHelp, lcrHelp},
        {cmdScript, lcrScript},   {cmdMain, lcrMain}};
    for (const auto& [button, record] : glyphs) {
        // Outside content style 1 this button is hidden below and gets no position in buildLayout,
        // so its glyph is not loaded.
        if (button == cmdMain && FGUIInfo.liContentStyle != 1)
            continue;
        button->Glyph()->LoadFromResource(&pack, FGUIInfo.liPictures[std::size_t(record)].PictureIndex);
        button->SetGlyphCount(4);
        // The same scale as for the title pictures in layoutMainPainting, so buttons and pictures
        // keep their proportions.
        button->SetGlyphScale(FPicScale);
    }
    cmdMain->SetVisible(FGUIInfo.liContentStyle == 1);
    cmdFilling->SetVisible(false);

    PicturesLoaded(pack);
    EndUpdate();
}

// Places everything in the course's coordinates first and lets the anchors do the stretching
// afterwards. Without a background there is no standard size to count from, so nothing is placed.
void TLMLisInterface::buildLayout()
{
    if (!FDibBk)
        return;
    FStandardSize = QSizeF(FDibBk->Width(), FDibBk->Height());
    BeginUpdate();
    // The layout at its design size first, so the anchors below count from it.
    layoutMain->SetBounds(float(layoutMain->Position().x()), float(layoutMain->Position().y()),
                          float(FStandardSize.width()), float(FStandardSize.height()));

    // The previous and next buttons are absent because their places come from the task strip, not
    // from their control records.
    std::vector<std::pair<TDexButton*, int>> placed = {
        {cmdBack, lcrBack}, {cmdDone, lcrDone},     {cmdKey, lcrKey},     {cmdRedo, lcrRedo},
        {cmdPlay, lcrPlay}, {cmdStop, lcrStop},     {cmdVoc, lcrVoc},     {cmdScript, lcrScript},
        {cmdAutoRepeat, lcrAutoRepeat}, {cmdHighlight, lcrHighlight}, {cmdHelp, lcrHelp}};
    if (FGUIInfo.liContentStyle == 1)
        placed.emplace_back(cmdMain, lcrMain);
    for (const auto& [button, record] : placed) {
        const base::TPoint& p = FGUIInfo.liPictures[std::size_t(record)].Position;
        button->SetPosition(float(p.X), float(p.Y));
    }
    const base::TRect& strip = FGUIInfo.liTaskButtonRegion;
    // The two buttons take opposite ends of the strip: top and bottom when it is vertical, left
    // and right otherwise. With a strip from 100 to 700 and a next button 40 wide, that button
    // stands at 660.
    cmdPrevTask->SetPosition(float(strip.Left), float(strip.Top));
    if (FGUIInfo.liSubButtonOrient != 0)
        cmdNextTask->SetPosition(float(strip.Left), float(strip.Bottom) - cmdNextTask->Height());
    else
        cmdNextTask->SetPosition(float(strip.Right) - cmdNextTask->Width(), float(strip.Top));

    // Starts afresh on each call. The steps below only change the anchors they find, so a button
    // once anchored right would otherwise stay so for a course that places it on the left.
    for (ui::TControl* c : layoutMain->Controls())
        c->SetAnchors(ui::kDefaultAnchors);
    for (TDexButton* button : {cmdScript, cmdMain}) {
        // The layout takes the frame's height, so a button inside the top band stays at the top
        // and a lower one keeps its distance from the bottom.
        const bool high = button->Position().y() < FGUIInfo.liRegion1;
        button->SetAnchors(ui::akLeft | (high ? ui::akTop : ui::akBottom));
    }
    const float half = float(FStandardSize.width()) / 2;
    // cmdBack and cmdPrevTask are not in this list and keep their left anchor wherever the course
    // puts them.
    for (TDexButton* button : {cmdNextTask, cmdDone, cmdKey, cmdRedo, cmdPlay, cmdStop, cmdVoc, cmdScript,
                               cmdAutoRepeat, cmdHighlight, cmdHelp, cmdMain}) {
        // Only the horizontal anchors are exchanged; the top or bottom anchor chosen above stays.
        if (button->Position().x() > half)
            button->SetAnchors((button->Anchors() & ~ui::akLeft) | ui::akRight);
    }

    const base::TRect& bar = FGUIInfo.liMediaBar;
    MediaBar->SetBounds(float(bar.Left), float(bar.Top), float(bar.Width()), float(bar.Height()));

    ArrangeContent();
    EndUpdate();
    // Comes last, when positions and anchors are complete: this is the step that takes the layout
    // from its standard size to the frame's.
    AdjustWidth();
}

void TLMLisInterface::AdjustWidth()
{
    const float standard = float(FStandardSize.width());
    // True until a background has given a usable width; written as a negation so that a NaN is
    // refused too.
    if (!(standard > 0))
        return;
    const float w = LisLayoutWidth(Width(), standard);
    // Centred, at the frame's full height. A frame narrower than the standard width gives a
    // negative left: 800 against 1000 puts the layout at -100, sticking out equally on both sides.
    layoutMain->SetBounds((Width() - w) / 2, 0, w, Height());
}

void TLMLisInterface::Resize()
{
    ui::TFrame::Resize();
    AdjustWidth();
}

// Ends where the layout begins; when the layout reaches or passes the frame's left edge the width
// is 0 or negative and nothing is planned.
QRectF TLMLisInterface::LeftSide() const
{
    return QRectF(QPointF(0, 0), QPointF(layoutMain->Position().x(), Height()));
}

QRectF TLMLisInterface::RightSide() const
{
    const double right = layoutMain->Position().x() + layoutMain->Width();
    // Starts one pixel inside the layout, so that rounding leaves no gap at the seam. A layout
    // exactly as wide as the frame therefore still has a right side one pixel wide, while its left
    // side is empty.
    return QRectF(QPointF(right - 1, 0), QPointF(Width(), Height()));
}

// Worked out anew for each painting from the current bounds, so a resize needs no stored plan to
// be renewed.
std::vector<TLisSideDraw> TLMLisInterface::SideDraws() const
{
    if (!FDibBk)
        return {};
    // Filled by position, so the order must follow the fields of TLisSidePictures; a missing
    // picture enters as an invalid size.
    const TLisSidePictures pictures{pictureSize(FDibLeft.get()),      pictureSize(FDibRight.get()),
                                    pictureSize(FDibExLeft.get()),    pictureSize(FDibExRight.get()),
                                    pictureSize(FDibLeftShadow.get()), pictureSize(FDibRightShadow.get())};
    return PlanLisSides(FGUIInfo.liTileMode, LeftSide(), RightSide(), pictures, FGUIInfo.liRegion1,
                        FGUIInfo.liRegion3);
}

void TLMLisInterface::Paint(QPainter& canvas)
{
    ui::TFrame::Paint(canvas);
    for (const TLisSideDraw& d : SideDraws()) {
        const TDibObject* dib = sidePicture(d.Picture);
        if (!dib)
            continue;
        switch (d.Fill) {
        case TLisSideFill::NinePatch:
            // The source rectangle of the draw is not used here; the picture's own CapInsets,
            // fitted in loadPictures, divide it.
            dib->Draw9Patches(canvas, d.Dst, 1, 1);
            break;
        case TLisSideFill::Stretch:
            base::DrawImagePart(canvas, d.Dst, dib->Image(), d.Src, 1);
            break;
        case TLisSideFill::Tile:
            canvas.save();
            // A texture brush repeats from the brush origin, not from the filled rectangle. Moving
            // the origin to the corner makes the first copy start there whole, as the plan counted
            // it; save and restore keep the change from later draws.
            canvas.setBrushOrigin(d.Dst.topLeft());
            canvas.fillRect(d.Dst, QBrush(dib->Image()));
            canvas.restore();
            break;
        }
    }
}

void TLMLisInterface::layoutMainPainting(QPainter& canvas)
{
    if (!FDibBk)
        return;
    // Drawn first, since it covers the whole layout and the title pictures lie on it.
    FDibBk->Draw9Patches(canvas, layoutMain->LocalRect(), 1, 1);
    if (FDibUnit)
        FDibUnit->Draw(canvas, QPointF(FGUIInfo.liUnitPos.X, FGUIInfo.liUnitPos.Y), FPicScale, 1);
    if (FDibBookname) {
        // This picture is painted, not a control, so no anchor moves it when the layout widens;
        // its x is computed here. The unit and part name pictures keep their stored x.
        const float x = LisRightKeepingX(FGUIInfo.liBookPos.X, float(FStandardSize.width()), layoutMain->Width());
        FDibBookname->Draw(canvas, QPointF(x, FGUIInfo.liBookPos.Y), FPicScale, 1);
    }
    if (FDibPartName)
        FDibPartName->Draw(canvas, QPointF(FGUIInfo.liPartNamePos.X, FGUIInfo.liPartNamePos.Y), FPicScale, 1);
}

} // namespace lumora::lessons
