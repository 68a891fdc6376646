#pragma once
// TDGObjPathMover, object kind 42 of a scene: an invisible driver that moves other, named
// objects along one shared path of points. Each source names an object and how it follows:
// along the points one by one (PathStyle 0), or keeping its own X (1) or Y (2) and taking the
// other coordinate from the path point under it. The mover steps every Speed frames; at an
// end of the path an object starts again from the second point, or turns back with Return.
// After every step of every object the mover's user macro runs ("OnMoveObject", event 22)
// with $Object and $ItemIndex.
//
// The stored record is the base's (scene_object.h); the kind adds these property-text lines
// after the base's, each ended by CR: "Return:", "Speed:", "EnableRotate:", "Path:" (X:Y:Angle,
// per point), "SourcePath:" (kept as written), "Step:" (kept as written), "Turbulent:",
// "Freq:", "Amplify:" and one "Source:" line per source (name,PosStyle,PathStyle,HAlign,VAlign;
// a line of four parts or fewer is ignored).
//
// The driven objects are bound by name at BeforePlay (or a copy): an object is driven by the
// first mover that binds it, through its deletion handler. They are held weakly, and the
// mover takes its handlers back when it is freed first. A step along the points that finds no
// point (a path of fewer than two points, or a current index outside the path) leaves the
// object where it is; its user event still runs. The look-ups by X and Y compare coordinates
// as numbers. Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/core/motion_path.h"
#include "scene/core/scene_object.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace lumora::scene {

inline constexpr int kPathMoverKindCode = 42;

class TPathObjectSource {
public:
    QString ToString() const;
    void Assign(const TPathObjectSource& source) { *this = source; }

    QString ObjName;
    std::uint8_t PosStyle = 0;
    std::uint8_t PathStyle = 0;
    std::uint8_t HAlign = 0;
    std::uint8_t VAlign = 0;
};

class TPathObjectInfo {
public:
    ObjRef Obj;
    std::int32_t OrgX = 0, OrgY = 0;
    std::int32_t Current = 0;
    QPointF currentPos;
    std::int32_t Delta = 0;
    std::uint8_t PosStyle = 0, PathStyle = 0, HAlign = 0, VAlign = 0;
};

class TDGObjPathMover : public TDGObjBase, public TMoverKind, public TListCommandsKind {
public:
    TDGObjPathMover();
    ~TDGObjPathMover() override;

    void SetActive(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void BeforePlay() override;
    // The mover's X and Y edit the current point (and keep the mover's own position).
    void SetXPos(float x) override;
    void SetYPos(float y) override;

    TMoverKind* AsMover() override { return this; }
    TListCommandsKind* AsListCommands() override { return this; }

    // ---- TMoverKind ----
    bool MoveTo(float, float) override { return false; }
    // Appends a segment from the mover's position to (x, y): straight, or a sine wave with
    // Turbulence; every point gets the segment's direction as its angle. The path keeps at
    // most kMaxPathPoints points; the rest of a segment beyond them is dropped.
    void PathTo(float x, float y) override;
    const TPathItemList* MoverPoints() const override { return &FPath; }

    // ---- TListCommandsKind ----
    bool Clear() override;

    int PointCount() const { return FPath.Count(); }
    void SetStep(std::int64_t value);
    void SetFreq(double value);
    void SetAmplify(double value);
    void SetCurrent(std::int32_t value);
    // Binds the objects the sources name (see the header comment).
    void SetupObjects();
    // The deletion handler of a driven object: its infos forget it and the sources empty.
    void ObjectDeleted(TDGObjBase& object);
    void ClearSources() { FObjNames.clear(); }
    void ClearObjects();
    void CopySources(const TDGObjPathMover& source);
    void BuildSortX() { BuildSort(FSortX, true); }
    void BuildSortY() { BuildSort(FSortY, false); }
    QString GetSourcesText() const;
    void ReadSource(const QString& text);
    // The point whose rounded X (Y) is x, or the one with the greatest below it; -1 for none.
    int FindPointByX(float x) const { return FindPoint(FSortX, x); }
    int FindPointByY(float y) const { return FindPoint(FSortY, y); }

    const std::vector<std::unique_ptr<TPathObjectSource>>& Sources() const { return FObjNames; }
    const std::vector<std::unique_ptr<TPathObjectInfo>>& Infos() const { return FObjs; }

    std::int32_t FSpeedCount = 0;
    std::int32_t FCurrent = 0;
    QPointF FOrg;
    std::int32_t FStep = 3;
    bool FTurbulent = false;
    float FAmplifier = 5.0F;
    float FFreq = 3.0F;
    TPathItemList FPath;
    std::int16_t FSpeed = 1;
    bool FReturn = false;
    bool FEnableRotate = false;
    QString FOriginCurveData;

private:
    // A point index with its rounded coordinate, in coordinate order.
    using TSortList = std::vector<std::pair<std::int32_t, int>>;
    void BuildSort(TSortList& list, bool byX) const;
    static int FindPoint(const TSortList& list, float value);
    bool ValidCurrent() const { return FCurrent >= 0 && FCurrent < PointCount() - 1; }
    int AlignOffsetX(const TDGObjBase& object, std::uint8_t align) const;
    int AlignOffsetY(const TDGObjBase& object, std::uint8_t align) const;
    void MoveObject(TPathObjectInfo& info);
    void MoveAlongPath(TPathObjectInfo& info, TDGObjBase& object);
    // Takes back the deletion handlers this mover installed on objects that still live.
    void ReleaseObjects();

    std::vector<std::unique_ptr<TPathObjectSource>> FObjNames;
    std::vector<std::unique_ptr<TPathObjectInfo>> FObjs;
    TSortList FSortX, FSortY;
};

// The registry entry of kind 42.
KindInfo PathMoverKindInfo();

} // namespace lumora::scene
