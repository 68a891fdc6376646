#pragma once
// The screen side of a dialogue role play, shared by the pages that offer one: the role
// chooser (up to three role buttons and "Show text?"), the practice area (the microphone test,
// the speech bubble with the learner's line, the speaker, the recording state, the level meter)
// and the replay buttons, driven by the events of a dialogue sound set (TDialogSounds). The
// host page adds its own bar (title, back button) and says what happens around the play
// (OnChosen, OnBackToChooser).
//
// What a dialogue holds comes from a table or a content server, so the view trusts none of it:
// a line's text is taken from the script only when its range lies inside the script; names go
// with roles by their role number, as the pictures and the role buttons do; a dialogue with
// more than three roles offers its first three (in role-list order) and the set plays the
// lines of the others.
//
// Main thread only; the set reports on the main thread.

#include "platform/ui/control.h"
#include "platform/ui/layout.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace lumora::base {
class TDexButton;
class TDexPicture;
class TDEXImage;
class TDibObject;
class TQRTResourceFile;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::ui {
class TSwitch;
}

namespace lumora::lessons {

class TDialogSounds;
class TDialogSoundItem;

// The interface pack entries of the role play.
inline constexpr int kEntryStartPractice = 136;
inline constexpr int kEntryCallout = 139;
inline constexpr int kEntryRecState = 140;
inline constexpr int kEntryMeterEmpty = 141;
inline constexpr int kEntryMeterColor = 142;
inline constexpr int kEntryReplay = 143;
inline constexpr int kEntryStopReplay = 144;
inline constexpr int kEntryRedo = 145;

// What the bubble shows for a learner's line while "Show text?" is off.
inline const QString kHiddenLineText = QStringLiteral("••••••••");
inline const QString kSilentWarning = QStringLiteral("(I don't hear anything from you!)");

// One role button of the chooser: which button (0, 1, 2), the role number it is tagged with
// and the role's name.
struct TRoleButtonSlot {
    int Button = 0;
    int RoleNumber = 0;
    QString Name;
};

// The chooser's buttons for the set's roles: the first three in role-list order, role i on
// button i.
std::vector<TRoleButtonSlot> RoleButtonSlots(const TDialogSounds& dialog);

// The speaker caption during the role play: "~BYou" for the learner's role, "~B" + the name of
// the role with that number, a single space when no role has it.
QString SpeakerCaption(const TDialogSounds& dialog, int id);

// The script's text from start for len characters; empty when the range does not lie inside
// the document's text (or is empty).
QString ScriptRangeText(editor::TDocumentView& doc, int start, int len);
bool ScriptRangeInside(editor::TDocumentView& doc, int start, int len);

// A selection longer than this is no word to look up.
inline constexpr int kLookUpMaxLength = 30;

// Looks the script's selection up in the references panel when it holds 1 to kLookUpMaxLength
// characters.
void LookUpScriptSelection(editor::TDocumentView& doc);
// Speaks the word of the script under the point.
void SpeakScriptWordAt(editor::TDocumentView& doc, QPointF point);

// Words of a dialogue script: a click on a selection looks it up (LookUpScriptSelection, when
// lookUp allows the selection, e.g. bold words only); a long press, a right-button press or a
// press with Ctrl or Command speaks the word under the point (by speakAt when given, else by
// SpeakScriptWordAt).
void ConnectScriptWords(editor::TDocumentView& doc, std::function<bool(editor::TDocumentView&)> lookUp = {},
                        std::function<void(QPointF)> speakAt = {});

// A role button: the role's character picture (frame Tag - 1 of the character list) centred
// 5 points from the top, shifted 2 points right and down while pressed, over a rounded
// rectangle (radius 6) in the highlight colour while pressed and the back colour while the
// pointer is over it; the role's name below.
class TRoleButton : public ui::TControl {
public:
    explicit TRoleButton(ui::TComponent* owner = nullptr);

    void SetChars(base::TDEXImage* chars);
    void SetRole(int roleNumber, const QString& name);
    int RoleNumber() const { return int(Tag); }
    QString Text() const;

    QColor BackColor = QColor(0xE3, 0xF2, 0xFD);
    QColor HighlightColor = QColor(0xBB, 0xDE, 0xFB);

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void DoMouseEnter() override;
    void DoMouseLeave() override;

    base::TDexPicture* Picture = nullptr;
    controls::TFxLabel* Label = nullptr;

private:
    void placePicture();
};

// The level meter: the empty meter at half its pixel size, the lower part of the full-colour
// meter over it, PeakLevel times its height, so the colour rises from the bottom.
class TLevelMeter : public ui::TControl {
public:
    explicit TLevelMeter(ui::TComponent* owner = nullptr);
    void SetImages(QImage empty, QImage full);
    // Half the empty meter's pixel size.
    QSizeF MeterSize() const;
    void Paint(QPainter& canvas) override;

    // 0..1; nothing coloured while unset.
    std::function<float()> PeakLevel;

private:
    QImage FEmpty, FFull;
};

// A speech bubble: a nine-patch picture stretched over the control at that inset scale.
class TSpeechBubble : public ui::TControl {
public:
    explicit TSpeechBubble(ui::TComponent* owner = nullptr);
    ~TSpeechBubble() override;
    base::TDibObject& Picture() { return *FPicture; }
    float InsetScale = 2;
    void Paint(QPainter& canvas) override;

private:
    std::unique_ptr<base::TDibObject> FPicture;
};

class TRolePlayView : public ui::TLayout {
public:
    explicit TRolePlayView(ui::TComponent* owner = nullptr);
    ~TRolePlayView() override;

    // The pictures of the interface pack (a missing pack leaves them empty).
    void LoadImages(const base::TQRTResourceFile* pack);
    // The character pictures (frame k: role number k + 1), not owned.
    void SetChars(base::TDEXImage* chars);

    // The set whose role play the view shows and the script its ranges point into (neither
    // owned); binds the set's role-play events to the view.
    void Attach(TDialogSounds* dialog, editor::TDocumentView* script);
    TDialogSounds* Dialog() const { return FDialog; }

    // The role chooser with the set's roles.
    void ShowChooser();
    // Ends a test and the practice; hides both areas.
    void Stop();

    // The controls' clicks (public so that hosts and tests drive them).
    void ChooseRole(TRoleButton* button);
    void StartPractice();
    void StopPracticeClick();
    void ReplayClick();
    void StopReplayClick();
    void RedoClick();

    // A role was chosen (the host says so in its bar); the name of the role.
    std::function<void(const QString& name)> OnChosen;
    // The view went back to the chooser.
    std::function<void()> OnBackToChooser;

    ui::TLayout* layoutChooser = nullptr;
    controls::TFxLabel* lbChoose = nullptr;
    TRoleButton* Person[3] = {};
    controls::TFxLabel* lbShowText = nullptr;
    ui::TSwitch* ckShowText = nullptr;
    ui::TLayout* layoutPerform = nullptr;
    ui::TLayout* layoutStarting = nullptr;
    base::TDexButton* cmdStartPractice = nullptr;
    controls::TFxLabel* lbHint1 = nullptr;
    controls::TFxLabel* lbHint2 = nullptr;
    ui::TLayout* layoutRecording = nullptr;
    TSpeechBubble* panCallout = nullptr;
    controls::TFxLabel* lbText = nullptr;
    base::TDexPicture* picState = nullptr;
    controls::TFxLabel* lbSilent = nullptr;
    base::TDexPicture* picCurrentChar = nullptr;
    controls::TFxLabel* lbCurrentChar = nullptr;
    base::TDexButton* cmdStopPractice = nullptr;
    ui::TLayout* layoutReplay = nullptr;
    base::TDexButton* cmdReplay = nullptr;
    base::TDexButton* cmdStopReplay = nullptr;
    base::TDexButton* cmdRedo = nullptr;
    TLevelMeter* panMeter = nullptr;
    base::TDEXImage* dexRecState = nullptr;

private:
    void backToChooser();
    void showLine(TDialogSoundItem* item);
    void showRange(int start, int len);
    void showCharacter(int id);
    void showRecording(bool recording);
    void silentWarning(bool show);
    void finished();
    void replayButtons(bool playing);
    void setText(const QString& text, bool leading);
    void arrange();

    TDialogSounds* FDialog = nullptr;
    editor::TDocumentView* FScript = nullptr;
};

} // namespace lumora::lessons
