#pragma once
// A game scene's player driven by the test: its clock is the test's own, a frame steps the
// player and the sound clock by one frame interval, and a press taps the middle of a named
// object of the main scene (then steps a frame).

#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/viewer/player.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <gtest/gtest.h>

namespace lumora::test {

class TDrivenGame {
public:
    explicit TDrivenGame(scene::TDGPlayer& player, qint64 start = 1000) : FPlayer(player), FNow(start)
    {
        FPlayer.SetClock([this] { return FNow; });
        FPlayer.SetProcessMessages([] {});
    }
    TDrivenGame(const TDrivenGame&) = delete;
    TDrivenGame& operator=(const TDrivenGame&) = delete;

    scene::TDGPlayer& Player() const { return FPlayer; }
    qint64 Now() const { return FNow; }

    void Frame()
    {
        FNow += scene::TDGPlayer::kFrameInterval;
        FPlayer.Timer()->OnTimer(FPlayer.Timer());
        audio::AdvanceClock(scene::TDGPlayer::kFrameInterval);
    }

    void Press(const char* name)
    {
        scene::TDGObjBase* o = FPlayer.MainScene().GetObjectName(QString::fromLatin1(name));
        ASSERT_NE(o, nullptr) << name;
        const QSizeF scale = FPlayer.SceneScale();
        const QPointF at((o->Fx + o->FWidth / 2) * scale.width(), (o->Fy + o->FHeight / 2) * scale.height());
        FPlayer.GestureDown(at);
        FPlayer.GestureUp(at, scene::TMouseGestureInfo{});
        Frame();
    }

private:
    scene::TDGPlayer& FPlayer;
    qint64 FNow;
};

} // namespace lumora::test
