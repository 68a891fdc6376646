#pragma once
// TDGObjCharacter, object kind 29 of a scene: an animated figure played from a character file
// by the player it owns (character_player.h). On top of the player it keeps a pose scripts set
// by name, idle gestures picked at random, random walks between two x bounds, spoken guides
// (random sound entries of the scene shown with a speaking pose), hot regions (rectangles of
// the figure that run a macro text when clicked) and the move against the scene's solid
// pictures with gravity (character_movement.h).
//
// The stored record is the base's; everything of the kind travels in its property text, after
// the base's lines, each ended by CR: "Angle:", "ScaleX:", "ScaleY:", "Proportional:",
// "CenterX:", "CenterY:", "Path:", "Pose:", "Boundary:", "Fast:", "Gravity:", "NotReturn:",
// "CanIdle:", "CanGoing:", "CanGuide:", "IdelList:" (so spelt in stored scenes), "IdleInterval:",
// "LeftBound:", "RightBound:", "GoLeft:", "GoRight:", "Speaking:", "RepeatTime:", "Guides:",
// "GuideInterval:", "UseHotRegion:", "PreloadGestures:", the four margins, then one "Region:"
// line per hot region ("l,t,r,b" TAB macro, the macro's CR LF as character 27). Integers read
// from the text are kept as written (within 16 bits); the script codes apply their limits.
//
// The character file is looked up beside the scene, then in the scene's character folder,
// then as stored, every candidate through the scene's path policy; a name the policy refuses
// or that names no file gives no player (the object draws nothing and is never hit).
//
// Random choices come from the script language's seedable random source. Main thread only.
// Nothing throws.

#include "base/core/geometry.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"
#include "scene/objects/character_player.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumora::scene {

inline constexpr int kCharacterKindCode = 29;

struct THotRegionInfo {
    base::TRect hriRect; // figure pixels at scale 1 from the object's top-left; right and bottom excluded
    QString hriMacro;

    // "Region:" + rectangle + TAB + macro (CR LF as character 27) + CR.
    QString ToString() const;
};

class TDGObjCharacter : public TDGObjBase {
public:
    TDGObjCharacter();
    ~TDGObjCharacter() override;

    void CopyFrom(const TDGObjBase& source) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void PositionChanged(float oldX, float oldY, float newX, float newY) override;
    void UpdateLocalRect() override;
    void Action() override;
    void BeforePlay() override;
    void Draw(base::TDGDibContext& context) override;
    QPointF GetCenterPos() const override { return FCenterPos; }
    QPointF GetScale() const override { return QPointF(FScaleX, FScaleY); }
    float GetAngle() const override { return FAngle; }
    QRectF ObjRect() const override;
    QRectF CollidedRect() const override { return ObjRect(); }
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    void CollideAction(TDGObjBase* other, int edges) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    void DoSoundEnd(int soundId) override;

    // Loads the file of FPath (see above); true when a file was found, also when it turned out
    // not to be a character file (the player then stays inactive).
    bool LoadCharacter();
    void SetPose(const QString& name);
    void SetPath(const QString& path);
    // The player's DrawExOn; nothing without a player.
    void DrawEx(base::TDGDibContext& context, int a, int b, int c, int d, int e, int f, int g, int h, int i) const;

    // One tick's parts (Action runs them in this order while visible and active).
    void IdleStep();
    bool TryWalk();
    void GuideStep();
    void ParseGuides();
    void UpdateCollideRegion();
    // The solid rectangles of the visible, collidable pictures and backgrounds on this
    // object's level, groups searched through.
    std::vector<QRectF> CollectSolidRects() const;

    TDibCharacter* DibChar() const { return FDibChar.get(); }
    int HotRegionCount() const { return int(FHotRegions.size()); }
    const THotRegionInfo* GetHotRegion(int index) const;
    int GuideMax() const { return FGuideMax; }
    int GuideAt(int index) const { return FGuideList[std::size_t(index & 0xFF)]; }
    bool IsSpeaking() const { return FSpeakingNow; }
    bool OnGround() const { return FOnGround; }

    QString FPath;
    QString FPose = QString::fromLatin1(kRestPoseName);
    QString FDefPose;
    std::int16_t FBoundary = 640;
    bool FForcePlay = true;
    bool FFast = false;
    std::int16_t FGravity = 0;
    bool FNotReturn = false; // stored and exchanged; the figure's behaviour does not read it
    bool FEnableIdle = false;
    bool FEnableGoing = false;
    bool FEnableGuide = false;
    QStringList FIdleList;
    std::int16_t FIdleInterval = 40;
    std::int16_t FTimeCount = 0;
    QString FGuides;
    std::int16_t FGuideInterval = 800;
    std::int16_t FGuideCount = 0;
    std::int16_t FLeftBound = 20;
    std::int16_t FRightBound = 440;
    QString FGoLeft = QStringLiteral("GoLeft");
    QString FGoRight = QStringLiteral("GoRight");
    QString FSpeaking = QStringLiteral("Speaking");
    std::int16_t FRepeatTime = 3;
    std::int16_t FPlayingTime = 0;
    float FAngle = 0;
    float FScaleX = 1;
    float FScaleY = 1;
    QPointF FCenterPos{0.5, 0.5};
    bool FProportional = true;
    std::vector<THotRegionInfo> FHotRegions;
    bool FEnableHotRegions = false;
    // Collision box: x offset, y offset, width, height from the object's top-left corner.
    std::array<std::int32_t, 4> FCollideRegion{};
    std::int32_t FMarginLeft = 0, FMarginTop = 0, FMarginRight = 0, FMarginBottom = 0;
    bool FOnGround = false;
    QString FPermanentGestures;

private:
    void CharacterNotify(int code);
    void Movement(QPointF old);
    int CheckCollide(float dx, ObjRef& hit);
    int CollideWithObjects(const std::vector<TDGObjBase*>& list, float dx, int depth, ObjRef& hit);
    void CollectSolidRects(const std::vector<TDGObjBase*>& list, int depth, std::vector<QRectF>& out) const;
    std::optional<QPointF> AbsolutePoint(float x, float y) const;
    bool HitFigure(QPointF local) const;
    void SetScale(float& field, float& other, double value);
    void RunEventMacro(int code);

    std::unique_ptr<TDibCharacter> FDibChar;
    std::array<std::uint8_t, 256> FGuideList{};
    int FGuideMax = 0;
    bool FSpeakingNow = false;
};

// The registry entry of kind 29.
KindInfo CharacterKindInfo();
// Installs "CHARDRAW" into the formula language's function table.
void RegisterCharacterFunctions();

} // namespace lumora::scene
