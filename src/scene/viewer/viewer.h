#pragma once
// TDGViewer puts a scene player on a form: it makes the player on first need, loads and
// starts scene files, paints the main scene's canvas stretched over itself (shifted up
// while the on-screen keyboard covers the focused scene object), turns mouse, touch and
// keys into player input and key slots, drives the optional navigation buttons and the
// on-screen keyboard, and re-publishes the player's events.
//
// Key slots the viewer sets down (by a key, an edge press with AutoNavigate or a navigation
// button) are released by the matching release, and also when the release can no longer
// come: on focus loss, window deactivation, hiding and capture loss (a move without a button
// while a press is held) every slot still held is set up once (its up macro runs once).
//
// The navigation buttons are not owned. Play hooks their mouse-down and mouse-up through a
// weak link to the viewer; Close, the destructor and a button's removal unhook them, so a
// button outliving the viewer calls nothing.
//
// Main thread only.

#include "scene/viewer/player.h"

#include "platform/core/component.h"
#include "platform/ui/control.h"

#include <QDateTime>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>


namespace lumora::base {
class TDexButton;
class TDEXImage;
class TPathAlias;
} // namespace lumora::base

namespace lumora::scene {

class TDGToucManager;
class TDGTouchItem;

// The key codes the viewer maps to the scene key slots (1 left ... 10 Alt); 0 for a code
// without a slot.
int SceneKeySlot(std::uint16_t key);
inline constexpr std::uint16_t kHardwareBackKey = 137;
inline constexpr std::uint16_t kVolumeDownKey = 174;
inline constexpr std::uint16_t kVolumeUpKey = 175;
// Presses closer than this to the left or right edge navigate with AutoNavigate.
inline constexpr float kNavigateEdge = 88;

// The snapshot file for a name at a time: the name's file part without its extension, the
// seventeen digits of the local time and ".jpg", in folder.
QString SnapshotFileName(const QString& folder, const QString& name, const QDateTime& at);

class TDGViewer : public ui::TControl, public TDGPlayerHost {
public:
    // The nine navigation buttons.
    enum TNavButton {
        nbSpace, nbLeft, nbRight, nbUp, nbDown, nbCtrl, nbShift, nbJumpLeft, nbJumpRight, nbCount
    };

    explicit TDGViewer(ui::TComponent* owner = nullptr);
    ~TDGViewer() override;

    // ---- player ----
    void CreatePlayer();
    TDGPlayer* Player() const { return FPlayer.get(); }
    bool LoadFromFile(const QString& fileName);
    bool OpenFile();
    // The host calls this once the viewer's properties are set: with AutoPlay, opens the
    // start scene and plays it.
    void Loaded();
    void Play();
    void Stop();
    void Pause();
    void Resume();
    void Clean();
    void Close();
    bool Playing() const { return FPlayer && FPlayer->Active(); }
    bool Pausing() const { return FPlayer && FPlayer->Pausing(); }
    int ViewWidth() const { return FPlayer ? FPlayer->MainScene().ViewWidth() : 0; }
    int ViewHeight() const { return FPlayer ? FPlayer->MainScene().ViewHeight() : 0; }
    bool AutoCheckFileSecurity() const { return FPlayer && FPlayer->AutoCheckFileSecurity(); }
    void SetAutoCheckFileSecurity(bool value);

    void SetAppData(int a, int b);
    int SetAppDataEx(int a, int b);
    void SetAppString(int a, const QString& text);
    void SetSubAppData(int a, int b);
    void SetSubAppString(int a, const QString& text);
    void SetCharacterPath(const QString& path);
    void SetScenePath(const QString& path);
    void SetDataPath(const QString& path);
    void GoBack();
    bool CanGoBack() const;
    void CheckResize();
    void KillFocus();

    // ---- on-screen keyboard ----
    // The keyboard stands at bounds (form coordinates): the drawing moves up by the height
    // of the focused scene object that it covers.
    void KeyboardShown(const QRect& bounds);
    void KeyboardHidden();
    QSizeF VKScroll() const { return FVKScroll; }

    // ---- touch ----
    // Touch points in form coordinates; only while MultiTouchEnabled and playing.
    void HandleMultiTouch(const std::vector<QPointF>& touches, ui::TTouchAction action);
    bool MultiTouchEnabled() const { return FMultiTouchEnabled; }
    void SetMultiTouchEnabled(bool value);

    // Writes the main canvas as JPEG (quality 90) into the user's pictures folder (made when
    // missing) under SnapshotFileName, through a temporary file renamed into place. Answers
    // the file written, empty when nothing was.
    QString Snapshot(const QString& name);
    // Where Snapshot takes the time from; tests give a fixed one.
    void SetSnapshotClock(std::function<QDateTime()> clock) { FSnapshotClock = std::move(clock); }

    // Sets every slot the viewer holds down up again (once each) and forgets the press.
    void ReleaseHeldSlots();
    bool SlotHeld(int slot) const { return slot >= 1 && slot <= kSlots && FHeld[std::size_t(slot - 1)]; }
    int Navigating() const { return FNavigating; }

    // ---- properties ----
    base::TPathAlias* Alias() const;
    void SetAlias(base::TPathAlias* alias);
    QString StartSceneName;
    bool AutoPlay = false;
    bool AutoNavigate = false;
    bool ForceFitTop = true;
    bool AlwaysShowKeyboard = false;   // stored only
    bool UseSmallKeyboard = true;
    bool UseCustomKeyboard = false;
    bool UseDibCursor() const { return FUseDibCursor; }
    void SetUseDibCursor(bool value);
    base::TDexButton* NavButton(TNavButton which) const { return FButtons[which].Get(); }
    void SetNavButton(TNavButton which, base::TDexButton* button);
    base::TDEXImage* BitmapCheck = nullptr;
    base::TDEXImage* BitmapQA = nullptr;
    base::TDEXImage* BitmapConnect = nullptr;
    base::TDEXImage* BitmapWrong = nullptr;
    // Repainted after every paint of the viewer.
    ui::TControl* SubDisplay = nullptr;

    // ---- events (the sender is the viewer unless said) ----
    std::function<void(TDGScene&, const QString&)> OnLog;                 // sender: the scene
    std::function<void(TDGPlayer&, const QString&, bool&)> OnPrepareLoad;  // sender: the player
    std::function<void(TDGViewer&, const QString&)> OnLoaded;
    std::function<void(TDGScene&, TDGObjBase*, int, int)> OnUserEvent;
    std::function<void(TDGScene&, TDGObjBase*, int, const QString&)> OnStringEvent;
    ui::TNotifyEvent OnSceneClosed;
    std::function<void(TDGViewer&, bool finished)> OnLoading;
    std::function<void(TDGViewer&, int maximum, int position)> OnLoadingProgress;
    ui::TNotifyEvent OnFinishInit;
    std::function<bool(TDGScene&, const QString&, const QString&, QByteArray&)> OnRequireBuffer;
    std::function<void(TDGScene&, const QString&, float&)> OnQueryValue;
    std::function<void(TDGScene&, const QString&, QString&)> OnQueryString;
    std::function<void(TDGViewer&, bool isNumber)> OnCustomKeyboardShow;
    ui::TNotifyEvent OnCustomKeyboardHide;
    std::function<void(TDGViewer&, int code, const QString& message)> OnError;

    // ---- player host ----
    void ShowWaiting() override;
    void HideWaiting() override;
    void Repaint() override { ui::TControl::Repaint(); }
    void SetPlayerCursor(TPlayerCursor cursor) override;
    void LoadingProgress(int maximum, int position) override;
    QSizeF ViewerSize() const override { return QSizeF(Width(), Height()); }
    QPointF ViewerPosition() const override { return Position(); }
    QSizeF HostAreaSize() const override;

    // ---- control ----
    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;
    void DblClick() override;
    void DoMouseLeave() override;
    void KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;
    // ---- composed input ----
    // The platform's input method (Vietnamese arrives as a commit string) is on while the
    // scene's focused object takes keys; the commit reaches KeyDown one character at a time.
    bool InputMethodEnabled() const override;
    // ---- end of composed input ----
    void KeyUp(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;
    void Touch(const std::vector<ui::TTouch>& touches, ui::TTouchAction action, bool& handled) override;
    void Resize() override;
    void AbsoluteVisibleChanged() override;

private:
    static constexpr int kSlots = 10;
    class TWindowWatch;

    void SetSlot(int slot, bool down);
    void ButtonDown(TNavButton which);
    void ButtonUp(TNavButton which);
    void HookButtons();
    void UnhookButtons();
    void UpdateButtons();
    void FocusChanged(TDGObjBase* focused);
    bool KeyboardWanted() const;
    void ShowSceneKeyboard(std::uint8_t kind);
    void FitTop();
    void WatchWindow();
    void TouchItem(TDGTouchItem& item, int phase);
    TTouchPoint& TouchPointOf(const TDGTouchItem& item);
    void HandOverEvents();

    std::unique_ptr<TDGPlayer> FPlayer;
    std::unique_ptr<TDGToucManager> FTouchManager;
    std::array<TTouchPoint, 5> FTouchPoints;
    bool FMultiTouchEnabled = false;
    ui::TWeakRef<base::TPathAlias> FAlias;
    std::array<ui::TWeakRef<base::TDexButton>, nbCount> FButtons;
    std::array<bool, nbCount> FHooked{};
    std::array<bool, kSlots> FHeld{};
    std::uint8_t FNavigating = 0;
    bool FLeftDown = false;
    bool FUseDibCursor = false;
    QSizeF FVKScroll{0, 0};
    std::function<QDateTime()> FSnapshotClock;
    std::unique_ptr<TWindowWatch> FWindowWatch;
};

} // namespace lumora::scene
