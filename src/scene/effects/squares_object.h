#pragma once
// TDGObjSquares, object kind 24 of a scene: a field of outlined squares scattered over the
// object's rectangle that grow (Speed above 0) or shrink (below 0) by Speed pixels a tick,
// fade in from 20 % or out from 100 % (Merge), and are reborn at a random place and size when
// they outgrow the object or vanish. Speed 0 keeps them standing. It has no image and is
// never hit.
//
// The record is the base's; the kind adds these property-text lines after the base's, each
// ended by CR, stored as read:
//   "NumSquare:"  decimal (no integer reads 0); 4..100 squares are built
//   "Color:"      colour text; the colour of every square unless Random
//   "Speed:"      decimal (no integer reads 0)
//   "Random:"     "1" or "0": every reborn square takes a random colour
//   "Merge:"      "1" or "0": squares fade
//   "Thick:"      decimal (no integer reads 0); an outline of 0 or less draws nothing until
//                 Changed raises it to 1
//
// A square's corner is kept relative to the object, so the field moves with its object. Its
// outline is at most as many nested frames as fill the square, whatever the stored width.
// An object without width or height builds no squares. Random draws go through the script
// language's source. Main thread only. Nothing throws.

#include "base/core/general_types.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <cstdint>
#include <vector>

namespace lumora::scene {

inline constexpr int kSquaresKindCode = 24;

class TDGObjSquares;

// One square: its lower right corner relative to the object, side, colour and opacity.
struct TDGObjSquareItem {
    std::int32_t Fx = 0, Fy = 0;
    std::int32_t FSize = 0;
    base::TColor FColor = 0;
    std::int16_t FOpacity = 100;

    void Rebirth(const TDGObjSquares& parent);
    void Move(const TDGObjSquares& parent);
};

class TDGObjSquares : public TDGObjBase {
public:
    TDGObjSquares();

    void CopyFrom(const TDGObjBase& source) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void Changed() override;

    void SetNumSquare(int count);
    void SetSquaresColor(base::TColor color);
    // A fresh random field of 4..100 squares (none for an object without width or height).
    void RebuildSquares();

    const std::vector<TDGObjSquareItem>& Squares() const { return FSquares; }

    bool FRandomColor = true;
    bool FMerge = true;
    base::TColor FColor = 0xFFFFFF;
    std::int16_t FThick = 2;
    std::int16_t FNumSquare = 10;
    std::int16_t FSpeed = 2;

private:
    std::vector<TDGObjSquareItem> FSquares;
};

// The registry entry of kind 24.
KindInfo SquaresKindInfo();

} // namespace lumora::scene
