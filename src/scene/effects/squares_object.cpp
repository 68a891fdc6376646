/*
 * Builds, moves and draws a field of squares held in FSquares, each square knowing its own corner,
 * side, colour and opacity. RebuildSquares brings the count into range and fills the list; Rebirth
 * gives one square a new random place and side. On a tick Action calls Move for each square, and
 * Move falls back on Rebirth when the side leaves the range 1..FWidth. Draw only reads the list,
 * so all change happens in ticks, setters and rebuilds. The property text merely stores values,
 * which a later RebuildSquares, through Changed or BeforePlay, turns into squares.
 */
#include "scene/effects/squares_object.h"

#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/effects/effect_random.h"
#include "scene/effects/effect_values.h"
#include "scene/objects/record_kind.h"

#include <algorithm>
#include <cmath>

namespace lumora::scene {

namespace {

constexpr int kMinSquares = 4;
constexpr int kMaxSquares = 100;

using effects::Clamp16;
using effects::Flag;
using effects::Round16;

} // namespace

// ---- one square ----

void TDGObjSquareItem::Rebirth(const TDGObjSquares& parent)
{
    // Growing squares start at no more than about half the width, which leaves them room to grow;
    // shrinking or standing ones may take the whole width. The + 1 turns a draw of 0 into a side
    // of 1, as Move treats a side of 0 as vanished.
    const int width = parent.FWidth;
    Fx = EffectRandom(width);
    Fy = EffectRandom(parent.FHeight);
    FSize = EffectRandom(parent.FSpeed <= 0 ? width : width / 2) + 1;
    if (parent.FRandomColor) {
        const int red = EffectRandom(256);
        const int green = EffectRandom(256);
        const int blue = EffectRandom(256);
        // Red sits in the low byte and blue in bits 16 to 23: red 255, green 128, blue 0 gives
        // 0x0080FF.
        FColor = base::TColor(red) | base::TColor(green) << 8 | base::TColor(blue) << 16;
    }
    // Move goes on from this value by 2 a tick, so a growing square is fully opaque 40 ticks after
    // birth (20 to 100).
    if (parent.FMerge)
        FOpacity = parent.FSpeed <= 0 ? 100 : 20;
}

void TDGObjSquareItem::Move(const TDGObjSquares& parent)
{
    if (parent.FMerge) {
        const int opacity = FOpacity + (parent.FSpeed <= 0 ? -2 : 2);
        // The fade stops at 5 on the way down: 6 - 2 = 4 becomes 5, and so does every later step.
        // On the way up it stops at 100.
        FOpacity = static_cast<std::int16_t>(opacity <= 4 ? 5 : std::min(opacity, 100));
    } else {
        // Set on each tick, so switching Merge off shows half-faded squares in full from the next
        // tick.
        FOpacity = 100;
    }
    FSize += parent.FSpeed;
    // A side equal to the width is still kept. With width 100 and Speed 3, a side of 99 becomes
    // 102 and the square is reborn.
    if (FSize <= 0 || FSize > parent.FWidth)
        Rebirth(parent);
}

// ---- the field ----

TDGObjSquares::TDGObjSquares()
{
    FStyle = kSquaresKindCode;
    FID = -1;
    RebuildSquares();
}

void TDGObjSquares::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kSquaresKindCode;
    // A source of another kind supplies just the base part, and this object keeps its own square
    // settings. The squares themselves are not copied; the rebuild below scatters new ones.
    if (const auto* squares = dynamic_cast<const TDGObjSquares*>(&source)) {
        FRandomColor = squares->FRandomColor;
        FMerge = squares->FMerge;
        FColor = squares->FColor;
        FThick = squares->FThick;
        FNumSquare = squares->FNumSquare;
        FSpeed = squares->FSpeed;
    }
    RebuildSquares();
}

QString TDGObjSquares::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    line(QLatin1StringView("NumSquare:"), QString::number(FNumSquare));
    line(QLatin1StringView("Color:"), DGColorToStr(FColor));
    line(QLatin1StringView("Speed:"), QString::number(FSpeed));
    line(QLatin1StringView("Random:"), DGBoolToStr(FRandomColor));
    line(QLatin1StringView("Merge:"), DGBoolToStr(FMerge));
    line(QLatin1StringView("Thick:"), QString::number(FThick));
    return text;
}

void TDGObjSquares::SetPropText(const QString& key, const QString& value)
{
    // Values are stored without touching the live squares. The count may lie outside 4..100 until
    // RebuildSquares clamps it.
    if (key == QLatin1StringView("NumSquare"))
        FNumSquare = Clamp16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Color"))
        FColor = DGStrToColor(value);
    else if (key == QLatin1StringView("Speed"))
        FSpeed = Clamp16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Random"))
        FRandomColor = DGStrToBool(value);
    else if (key == QLatin1StringView("Merge"))
        FMerge = DGStrToBool(value);
    else if (key == QLatin1StringView("Thick"))
        FThick = Clamp16(DGStrToIntDef(value, 0));
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjSquares::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcRandom: FRandomColor = Flag(number); break;
    case pcSpeed: FSpeed = Round16(number); break;
    // Count and colour go through setters because live squares depend on them; the other values
    // are read afresh by Move, Rebirth or Draw.
    case pcMaximum: SetNumSquare(Round16(number)); break;
    case pcColor: SetSquaresColor(static_cast<base::TColor>(RoundToRange(number, 0, 0xFFFFFFFF))); break;
    case pcThickness: FThick = Round16(number); break;
    case pcHasShading: FMerge = Flag(number); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjSquares::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcRandom: number = FRandomColor ? 1 : 0; break;
    case pcSpeed: number = FSpeed; break;
    case pcMaximum: number = FNumSquare; break;
    case pcColor: number = FColor; break;
    case pcThickness: number = FThick; break;
    case pcHasShading: number = FMerge ? 1 : 0; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjSquares::GetPropsToList(base::TDataStringList& list) const
{
    // Scripts see the base's list; the kind's codes are reached by name.
    TDGObjBase::GetPropsToList(list);
}

void TDGObjSquares::SetNumSquare(int count)
{
    if (count == FNumSquare)
        return;
    FNumSquare = Clamp16(count);
    RebuildSquares();
}

void TDGObjSquares::SetSquaresColor(base::TColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    // Random squares keep the colours they drew; the new one is stored for a later rebuild.
    if (!FRandomColor)
        for (TDGObjSquareItem& square : FSquares)
            square.FColor = color;
}

void TDGObjSquares::RebuildSquares()
{
    FNumSquare = static_cast<std::int16_t>(std::clamp<int>(FNumSquare, kMinSquares, kMaxSquares));
    // Clearing before the resize makes every item a default one, so without Merge the opacity
    // starts at 100 and nothing of the old field survives.
    FSquares.clear();
    if (FWidth <= 0 || FHeight <= 0)
        return;
    FSquares.resize(static_cast<std::size_t>(FNumSquare));
    for (TDGObjSquareItem& square : FSquares) {
        // Rebirth leaves the colour alone unless Random is on, so it has to be given here.
        if (!FRandomColor)
            square.FColor = FColor;
        square.Rebirth(*this);
    }
}

void TDGObjSquares::Action()
{
    if (!FEnabled || !FActive)
        return;
    if (FWidth > 0 && FHeight > 0)
        for (TDGObjSquareItem& square : FSquares)
            square.Move(*this);
    FParentSetPos = false;
}

void TDGObjSquares::Draw(base::TDGDibContext& context)
{
    if (FWidth > 0 && FHeight > 0 && FThick > 0) {
        for (const TDGObjSquareItem& square : FSquares) {
            // The stored corner is the lower right one, so a square reaches left and up from it,
            // possibly past the object's edge: corner 10 with side 50 begins 40 pixels before it.
            const float right = std::round(Fx) + float(square.Fx);
            const float bottom = std::round(Fy) + float(square.Fy);
            const float size = float(square.FSize);
            // Frames past the middle of the square would only paint it again.
            const int frames = std::min<int>(FThick, (square.FSize + 1) / 2);
            context.Rectangle(right - size, bottom - size, right, bottom, frames, square.FColor,
                              static_cast<std::uint16_t>(std::clamp<int>(square.FOpacity, 0, 100)));
        }
    }
    // The designer's outline does not depend on the squares and appears even when Thick is 0.
    if (FParent && FParent->Designing())
        context.Rectangle(std::round(Fx), std::round(Fy), std::round(Fx) + float(FWidth), std::round(Fy) + float(FHeight),
                          1, 0xFFFFFF, 100);
}

void TDGObjSquares::BeforePlay()
{
    TDGObjBase::BeforePlay();
    RebuildSquares();
}

void TDGObjSquares::Changed()
{
    if (FThick <= 0)
        FThick = 1;
    RebuildSquares();
}

KindInfo SquaresKindInfo() { return RecordKindInfo<TDGObjSquares>(kSquaresKindCode); }

} // namespace lumora::scene
