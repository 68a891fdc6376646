#pragma once
// TDibCharacter plays a character file (character_file.h): one current gesture, the rest
// gesture "RestPose" when nothing else plays, a queue of gesture names, playing a gesture back
// to the rest pose before the next one when the file allows it, previous and next gestures,
// the displacements of the frames up to a boundary line, a set of gestures kept in memory,
// drawing of the frame on screen and a hit test on its alpha.
//
// It is driven from outside: DoAction once per scene tick, the draws when the scene draws.
// A step is one DoAction; durations in the file count steps.
//
// Handlers. OnNotify (1: a gesture ended while not played back; 2: every step with a current
// gesture, before its frame is counted; 3: a displacement would have crossed the boundary)
// and OnCharAction (a new frame came on screen, with its number from 1) are called in the
// middle of a step, and may play, queue or force gestures, replace the kept set, load another
// file or destroy the player. The step holds every gesture alive until it returns (gestures
// let go meanwhile are freed after the step), reads the current gesture again after each
// handler, and touches nothing once the player has been destroyed.
//
// A chain of previous gestures is followed for at most as many names as the directory holds;
// a longer chain (a cycle) counts as a name not in the directory. Replacing the kept set while
// the current gesture belongs to it keeps that gesture until it stops being current.
//
// Main thread only. Nothing throws.

#include "scene/objects/character_file.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::base {
class TDGDibContext;
}

namespace lumora::scene {

inline constexpr int kCharNotifyEnded = 1;
inline constexpr int kCharNotifyStep = 2;
inline constexpr int kCharNotifyBoundary = 3;

class TDibCharacter {
public:
    using TCharacterAction = std::function<void(TDibCharacter& sender, int frameNumber)>;
    using TCharacterNotify = std::function<void(TDibCharacter& sender, int notifyCode)>;

    TDibCharacter();
    ~TDibCharacter();
    TDibCharacter(const TDibCharacter&) = delete;
    TDibCharacter& operator=(const TDibCharacter&) = delete;

    // Empties the player, opens the file, builds the rest gesture, takes one step and becomes
    // active. A file that cannot be opened or is refused leaves the player inactive and
    // holding no file. The bytes form is the same over a file already in memory.
    void LoadFromFile(const QString& fileName);
    void LoadFromBytes(const QByteArray& bytes);
    // Lets go of the file: the gestures in memory play on, none is read any more (a name
    // to start is then not found).
    void Close();

    void DoAction();
    void Play(const QString& name, bool queue);
    void ForcePlay(const QString& name);
    void Return();
    // Names separated by commas; each named gesture, its previous and its next one are kept.
    void CreatePermanetGestures(const QString& names);

    void Draw(base::TDGDibContext& context, float x, float y) const;
    void DrawOn(base::TDGDibContext& context) const;
    // Part (c, d, size e x f) of a version 1/2 frame at (a, b), or the version 3 frame at
    // (a, b) moved by its offset; factors (g, h), opacity i.
    void DrawExOn(base::TDGDibContext& context, int a, int b, int c, int d, int e, int f, int g, int h,
                  int i) const;
    // Alpha (0..255) of the frame on screen at a point relative to the top-left at scale 1.
    int AlphaAt(int x, int y) const;

    bool IsRepeating() const { return m_current && m_current->IsRepeating(); }
    QString GetGestureName(int index) const;
    const TGestureItem* GetGestureInfo(int index) const;
    int GetGestureStyle(int index) const { return m_file.GestureStyle(index); }

    void WalkTo(int x, int y, float stepX, float stepY);
    void StopWalking() { m_stepX = m_stepY = 0; }
    void MoveTo() {}

    // ---- properties ----
    const TCharFileHeader& Header() const { return m_file.Header(); }
    bool Active() const { return m_active; }
    bool Returnable() const { return m_returnable; }
    void SetReturnable(bool on) { m_returnable = on; }
    bool Playing() const { return m_current != nullptr; }
    int GestureCount() const { return m_file.IsOpen() ? m_file.Header().cfhGesCount : 0; }
    QString CurrentCommand() const { return m_current ? m_curCommand : QString(); }
    int CurrentCommandIdx() const { return m_curCommandIdx; }
    const QStringList& Commands() const { return m_commands; }
    float XPos() const { return float(m_pos.x()); }
    float YPos() const { return float(m_pos.y()); }
    void SetPos(QPointF pos) { m_pos = pos; }
    int Width() const;
    int Height() const;
    QPointF CenterPos() const { return m_pose.Center; }
    void SetCenterPos(QPointF center) { m_pose.Center = center; }
    float Angle() const { return m_pose.Angle; }
    void SetAngle(float angle) { m_pose.Angle = angle; }
    float ScaleX() const { return float(m_pose.Scale.x()); }
    float ScaleY() const { return float(m_pose.Scale.y()); }
    void SetScaleX(float v);
    void SetScaleY(float v);
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool on);
    int FlipX() const { return m_pose.Flip.x() < 0 ? -1 : 1; }
    int FlipY() const { return m_pose.Flip.y() < 0 ? -1 : 1; }
    void SetFlipX(double v) { m_pose.Flip.setX(v < 0 ? -1 : 1); }
    void SetFlipY(double v) { m_pose.Flip.setY(v < 0 ? -1 : 1); }
    int Boundary() const { return m_boundary; }
    void SetBoundary(int x) { m_boundary = x; }
    bool MinimumSpeed() const { return m_minimumSpeed; }
    void SetMinimumSpeed(bool on) { m_minimumSpeed = on; }
    bool JustAction() const { return m_justAction; }
    int Opacity() const { return m_pose.Opacity; }
    void SetOpacity(int percent) { m_pose.Opacity = std::uint16_t(percent < 0 ? 0 : percent > 100 ? 100 : percent); }
    // The current gesture, else the rest gesture (null without either).
    const TGesture* CurrentGesture() const { return m_current ? m_current : m_rest.get(); }
    const TGesture* RestGesture() const { return m_rest.get(); }
    int PermanentGestureCount() const { return int(m_permanent.size()); }
    void SetOnCharAction(TCharacterAction handler) { m_onCharAction = std::move(handler); }
    void SetOnNotify(TCharacterNotify handler) { m_onNotify = std::move(handler); }

private:
    struct Made {
        TGesture* gesture = nullptr;
        std::unique_ptr<TGesture> owned; // set for a gesture loaded for this start only
    };

    void afterLoad(bool opened);
    void clearAll();
    // Each returns false when the player was destroyed by a handler (touch nothing then).
    bool runStep();
    bool step(bool& result);
    bool reposition(float dx, float dy, bool& boundary);
    bool notify(int code);
    bool charAction(int frameNumber);
    void playNextCommand();
    bool startGesture(const QString& name);
    Made makeGesture(int index);
    void setCurrent(Made made);
    void returnGesture();
    void returnTo(const QString& name);
    void freeCurrentGesture();
    void createRestGesture();
    void loadPermanentGesture(int index);
    TGesture* findPermanentGesture(const QString& name) const;
    void retire(std::unique_ptr<TGesture> gesture);
    void releaseRetired();
    TGestureStepParams stepParams() const;

    TCharacterFile m_file;
    std::vector<std::unique_ptr<TGesture>> m_permanent;
    std::unique_ptr<TGesture> m_rest;
    TGesture* m_current = nullptr;
    std::unique_ptr<TGesture> m_ownedCurrent; // the current gesture when the player owns it alone
    std::vector<std::unique_ptr<TGesture>> m_retired; // let go during a step, freed after it
    int m_stepDepth = 0;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);

    QStringList m_commands;
    bool m_active = false;
    QString m_curCommand;
    int m_curCommandIdx = 0;
    bool m_returnable = true;
    QString m_nextGesture;
    QPointF m_pos{0, 0};
    TCharacterPose m_pose;
    float m_stepX = 0;
    float m_stepY = 0;
    int m_boundary = 0;
    int m_walkToX = 0;
    int m_walkToY = 0;
    bool m_minimumSpeed = false;
    bool m_justAction = false;
    bool m_proportional = true;
    TCharacterAction m_onCharAction;
    TCharacterNotify m_onNotify;
};

} // namespace lumora::scene
