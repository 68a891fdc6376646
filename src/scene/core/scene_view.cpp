/*
 * Values and requests pass here between a scene and its host, and the scene's size, zoom and
 * scroll offset are kept. Data for macros is placed in the shared event fields before the macro
 * runs, so each run overwrites what the last one left. Host callbacks are optional, and without
 * one a neutral answer is given. Scroll, ScrollTo and the position setters lead to
 * MoveScrollOffset, which limits the offset, shifts the objects by the same amount and then runs
 * their scroll handlers.
 */
#include "scene/core/scene.h"

#include "base/image/dib_object.h"
#include "scene/core/kind_caps.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_tables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

// Pictures are kept within this side when a scene is scaled.
constexpr int kMaxScaledSide = 8192;

// Limited to the int range before the cast, because casting a double outside that range is
// undefined.
int Scaled(double value, double factor)
{
    return static_cast<int>(RoundToRange(value * factor, std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max()));
}

// The offset along one axis: 0 or negative, never past the scene's far edge; an axis on
// which the scene is not larger than the view does not scroll.
float LimitedOffset(float value, int viewSize, int sceneSize)
{
    // NaN compares false with everything, so it would pass through the clamp and stay in the
    // scroll position.
    if (std::isnan(value))
        value = 0;
    // A view of 800 on a scene of 2000 allows -1200 to 0, so -1500 becomes -1200. For a scene of
    // 600 the difference is +200, and the minimum with 0 leaves 0 as the only offset.
    const float lowest = std::min(0.0f, static_cast<float>(viewSize) - static_cast<float>(sceneSize));
    return std::clamp(value, lowest, 0.0f);
}

} // namespace

// ---- values from and questions to the host ----

void TDGScene::SetAppData(double a, double b) { SetAppDataEx(a, b); }

// The macro answers through EventValue2; if it leaves that alone, the host gets its own b back as
// an integer. 0 also stands for a scene not ready, no macro or a macro that did not run.
int TDGScene::SetAppDataEx(double a, double b)
{
    TMacroList* macro = SceneMacro(smOnApp);
    if (!FSceneReady || !macro)
        return 0;
    EventValue1 = a;
    EventValue2 = b;
    // Cleared so that the macro does not see the text of an earlier SetAppString; that method
    // zeroes EventValue2 for the same reason.
    EventString.clear();
    if (RunMacro(nullptr, smOnApp, macro) == RunResult::NotRun)
        return 0;
    return static_cast<int>(RoundToRange(EventValue2, std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max()));
}

void TDGScene::SetAppString(double a, const QString& text)
{
    TMacroList* macro = SceneMacro(smOnApp);
    if (!FSceneReady || !macro)
        return;
    EventValue1 = a;
    EventValue2 = 0;
    EventString = text;
    RunMacro(nullptr, smOnApp, macro);
}

float TDGScene::QueryValue(const QString& id)
{
    // Preset, so the caller gets 0 when no callback is set or the callback leaves the value alone.
    float value = 0;
    if (OnQueryValue)
        OnQueryValue(*this, id, value);
    return value;
}

QString TDGScene::QueryString(const QString& id)
{
    QString value;
    if (OnQueryString)
        OnQueryString(*this, id, value);
    return value;
}

bool TDGScene::RequireBuffer(const QString& id, const QString& data, QByteArray& buffer)
{
    // Emptied even without a callback, so old bytes are never taken for an answer.
    buffer.clear();
    return OnRequireBuffer && OnRequireBuffer(*this, id, data, buffer);
}

void TDGScene::GoBack() { RunMacro(nullptr, smOnGoBack, SceneMacro(smOnGoBack)); }

// ---- cursors ----

void TDGScene::OnOffCursor(bool visible)
{
    if (OnCRSShow)
        OnCRSShow(visible);
}

bool TDGScene::CursorVisible() { return OnCRSVisible ? OnCRSVisible() : true; }

int TDGScene::CursorCount() { return OnCRSCount ? OnCRSCount() : 2; }

// Gives -1 when the image is not available or the host takes no cursors. The image is passed on by
// reference, so it has to be tested first.
int TDGScene::AddCursor(int imageIndex, int frameCount, int speed, int hotX, int hotY)
{
    base::TDibObject* image = GetDib(imageIndex);
    if (!image || !OnCRSAdd)
        return -1;
    return OnCRSAdd(*image, frameCount, speed, QPoint(hotX, hotY));
}

void TDGScene::ReplaceCursor(int id, int imageIndex, int frameCount, int speed, int hotX, int hotY)
{
    base::TDibObject* image = GetDib(imageIndex);
    if (image && OnCRSReplace)
        OnCRSReplace(id, *image, frameCount, speed, QPoint(hotX, hotY));
}

void TDGScene::SetCaretPos(int x, int y)
{
    if (FFocused.Get())
        FCaretPos = QPoint(x, y);
}

// ---- view and zoom ----

void TDGScene::SetDibAttr(int width, int height)
{
    FWidth = std::max(width, 0);
    FHeight = std::max(height, 0);
    // The offset is zeroed without shifting any object, unlike in MoveScrollOffset; objects of a
    // scene already scrolled stay where they are.
    FXPos = 0;
    FYPos = 0;
}

void TDGScene::SetViewTo(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size neither repaints nor runs the resize macro. Negative sizes were raised to
    // 0 first, so they compare as 0.
    if (width == FViewWidth && height == FViewHeight)
        return;
    FViewWidth = width;
    FViewHeight = height;
    FVisibleBounds = QRect(0, 0, width, height);
    Invalidate();
    RunMacro(nullptr, smOnResize, SceneMacro(smOnResize));
}

void TDGScene::ResetVisibleBounding(const QRect& bounds)
{
    // The view size stays as it is, and the resize macro runs even when the bounds are the same as
    // before.
    FVisibleBounds = bounds;
    RunMacro(nullptr, smOnResize, SceneMacro(smOnResize));
}

void TDGScene::WorkWith(TDGScene* other)
{
    // Naming the scene itself counts as naming none, so a scene never works with itself. All three
    // fields follow from this one choice and must be set together.
    FWorkWithScene = other == this ? nullptr : other;
    FSetAttr = FWorkWithScene == nullptr;
    FWorkWith = FWorkWithScene ? FWorkWithScene->WorkContext() : nullptr;
}

// NaN needs its own test, since std::max would hand it back. Zoom never goes below 1.
void TDGScene::SetZoom(float value) { FZoom = std::isnan(value) ? 1.0f : std::max(value, 1.0f); }

QRectF TDGScene::CalculateDrawRect()
{
    const QRectF view(0, 0, FViewWidth, FViewHeight);
    if (FZoom <= 1) {
        FZoomOrg = QPointF(0, 0);
        return view;
    }
    // The view scaled about the zoom centre (that point stays where it is on screen), then
    // moved so that it still covers the whole view. Its top-left is where the scene's origin
    // lands: input maps back through it.
    const double w = view.width() * FZoom;
    const double h = view.height() * FZoom;
    // With a view 800 wide, zoom 2 and centre 300, left is -300 and point 300 stays at -300 + 600
    // = 300. A centre of 900 would give -900, which is held at -800 so that the right edge still
    // reaches 800.
    const double left = std::clamp(FZoomCenter.x() * (1 - FZoom), view.width() - w, 0.0);
    const double top = std::clamp(FZoomCenter.y() * (1 - FZoom), view.height() - h, 0.0);
    FZoomOrg = QPointF(left, top);
    return QRectF(left, top, w, h);
}

void TDGScene::ScaleScene(double factor)
{
    if (!std::isfinite(factor) || factor <= 0)
        return;
    // Members are scaled with their group; no macro runs here.
    for (TDGObjBase* object : EveryObject()) {
        object->Fx = static_cast<float>(Scaled(object->Fx, factor));
        object->Fy = static_cast<float>(Scaled(object->Fy, factor));
        object->SetSize(Scaled(object->FWidth, factor), Scaled(object->FHeight, factor));
        object->UpdateLocalRect();
    }
    for (const auto& entry : FDibEntries) {
        const base::TDibObject* image = entry->Dib().get();
        if (!image)
            continue;
        const int side = std::max(image->Width(), image->Height());
        // An image 4096 wide scaled by 3 gets only 2 and ends at 8192. One already wider is shrunk
        // instead: 16384 gets 0.5 even when the factor is above 1.
        const double allowed = side > 0 ? double(kMaxScaledSide) / side : factor;
        entry->Scale(static_cast<float>(std::min(factor, allowed)));
    }
    FWidth = Scaled(FWidth, factor);
    FHeight = Scaled(FHeight, factor);
    FViewWidth = Scaled(FViewWidth, factor);
    FViewHeight = Scaled(FViewHeight, factor);
    Invalidate();
}

// ---- scrolling ----

QPointF TDGScene::MoveScrollOffset(float x, float y)
{
    // A handler asking for a scroll lands here. Its target is only noted, a later request
    // replacing an earlier one, and the outer call carries it out after the handlers finish; the
    // caller sees no movement.
    if (FScrollHandlersRunning) {
        FPendingScroll = QPointF(x, y);
        return {};
    }
    // Scroll handlers that keep asking for scrolls end after this many.
    constexpr int kMaxChainedScrolls = 16;
    QPointF total;
    for (int round = 0; round < kMaxChainedScrolls; ++round) {
        const float newX = LimitedOffset(x, FViewWidth, FWidth);
        const float newY = LimitedOffset(y, FViewHeight, FHeight);
        const float dx = newX - FXPos;
        const float dy = newY - FYPos;
        FXPos = newX;
        FYPos = newY;
        total += QPointF(dx, dy);
        if (dx == 0 && dy == 0)
            break;
        // Every object moves first (top-level objects; groups pass the shift on to their
        // members); the handlers then run over a snapshot of weak references, so objects
        // their macros delete are skipped.
        struct Moved {
            ObjRef ref;
            float x, y;
        };
        // Filled before any object is shifted, because ScrollMoved is given the position from
        // before the move.
        std::vector<Moved> moved;
        for (const ObjRef& ref : AllObjects())
            if (TDGObjBase* object = ref.Get())
                moved.push_back({ref, object->Fx, object->Fy});
        for (int i = 0; i < ObjectCount(); ++i)
            if (TDGObjBase* object = GetObject(i))
                object->ChangePosition(dx, dy);
        FScrollHandlersRunning = true;
        for (const Moved& m : moved)
            if (TDGObjBase* object = m.ref.Get(); object && !object->FWillDeleted)
                object->ScrollMoved(m.x, m.y);
        FScrollHandlersRunning = false;
        if (!FPendingScroll)
            break;
        // The noted target is an absolute offset and is limited again in the next round. One taken
        // in the last permitted round is dropped.
        x = float(FPendingScroll->x());
        y = float(FPendingScroll->y());
        FPendingScroll.reset();
    }
    FPendingScroll.reset();
    return total;
}

void TDGScene::Scroll(TDGObjBase* object, float dx, float dy)
{
    if (FDesigning)
        return;
    if (TContainerKind* box = object ? object->AsContainer() : nullptr; box && box->IsScrollBox()) {
        box->ScrollContent(static_cast<int>(RoundToRange(dx, -INT32_MAX, INT32_MAX)));
        return;
    }
    // Without this a NaN step would make the target NaN, which LimitedOffset turns into 0, and the
    // scene would jump to its origin.
    if (std::isnan(dx))
        dx = 0;
    if (std::isnan(dy))
        dy = 0;
    // Steps are subtracted: from offset -100 a dx of 30 aims at -130, moving the content left. The
    // macro gets the change that took place, here -30, or less at the scene's edge.
    const QPointF change = MoveScrollOffset(FXPos - dx, FYPos - dy);
    EventValue1 = change.x();
    EventValue2 = change.y();
    RunMacro(nullptr, smOnScroll, SceneMacro(smOnScroll));
    ResetCursor();
    Invalidate();
}

// Scroll subtracts what it is given, so the present offset cancels out: FXPos - (FXPos + 250) is
// -250 from wherever the scene stood.
void TDGScene::ScrollTo(TDGObjBase* object, float x, float y) { Scroll(object, FXPos + x, FYPos + y); }

// Takes the offset itself, 0 or negative, and does not run the scene's scroll macro as Scroll
// does.
void TDGScene::SetPositionX(float value) { MoveScrollOffset(value, FYPos); }

void TDGScene::SetPositionY(float value) { MoveScrollOffset(FXPos, value); }

// ---- names ----

QString TDGScene::GetDuplicateName(const QString& name) const
{
    // Cut at the first underscore, so "Door_03_left" gives the stem "Door" and the tries
    // "Door_01", "Door_02" and so on. Numbers are padded to two digits, and 100 simply takes
    // three.
    const qsizetype cut = name.indexOf(u'_');
    const QString stem = cut >= 0 ? name.left(cut) : name;
    // One of the first ObjectCount() + 1 numbers is always free.
    for (int number = 1;; ++number) {
        QString candidate = stem + u'_' + QString::number(number).rightJustified(2, u'0');
        if (!GetObjectName(candidate))
            return candidate;
    }
}

} // namespace lumora::scene
