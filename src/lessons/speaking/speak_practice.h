#pragma once
// TLMSpeakPracticeFrm: the dialogue practice page. It shows one dialogue of the conversation
// modules: its title, a board with the pictures and names of up to three characters and a
// scene picture, the script with a link on every line's speaker caption, and play, stop and
// repeat. From it the learner plays the whole dialogue or one line, looks words of the script
// up and hears them, and practises the dialogue as a role play: choose a role, test the
// microphone, speak that role's lines while the page plays the others, then hear the dialogue
// again with the own voice in that role. The sound work is the dialogue sound set `Dialog`,
// which the page owns.
//
// Hosts (the server dialogues page, the dialogue units page) load it from a downloaded
// dialogue file (LoadDataFromStream) or a record of a dialogue table (LoadFromDatabase), and
// hear about its list button through OnShowList.
//
// What a dialogue holds comes from a content server or a table written elsewhere: a file that
// declares more than it holds is refused with the dialogue shown before kept; a line whose
// caption or text range does not lie inside the script gets no link and shows no text; names
// belong to roles by their role number, as the pictures and the role buttons do.
//
// Main thread only; the players and the recorder report on the main thread.

#include "lessons/speaking/role_play_view.h"
#include "platform/ui/frame.h"

#include <QIODevice>
#include <QPointF>
#include <QString>

#include <functional>

namespace lumora::base {
class TAdvPanel;
class TDEXImage;
class TDexButton;
class TDexPicture;
}
namespace lumora::controls {
class TDFCheckbox;
class TFxLabel;
class TQRTImageViewControl;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::services {
class TBassSoundPlayer;
}
namespace lumora::ui {
class TLayout;
class TRectangle;
class TSwitch;
}

namespace lumora::lessons {

class TDialogSounds;
class TDialogSoundItem;

class TLMSpeakPracticeFrm : public ui::TFrame {
public:
    static constexpr float kPageWidth = 1000;
    static constexpr float kPageHeight = 700;

    explicit TLMSpeakPracticeFrm(ui::TComponent* owner = nullptr);
    ~TLMSpeakPracticeFrm() override;

    // The board's buttons keep to its right edge and the scene picture takes the room between
    // them and the characters, so the page reads at any host width.
    void Resize() override;

    // Loads a dialogue file from the stream's position. True when it was read; false when it is
    // no dialogue file or is damaged, and then the dialogue shown before stays.
    bool LoadDataFromStream(QIODevice* stream);
    // Loads record n (from 1) of a dialogue table ("Title", "Dialog", "Illus", "Sounds",
    // "Chars"). False (nothing changed) when the table is not open or n is not one of its
    // records.
    bool LoadFromDatabase(database::TODFObj* table, int n);
    // Ends any level test and practice and shows the script again.
    void ClosePractice();

    // "Dialogue <n>: <title>" after LoadFromDatabase; empty otherwise.
    const QString& Title() const { return FTitle; }

    // The list button was pressed.
    ui::TNotifyEvent OnShowList;

    // The dialogue's sound set, owned by the page (freed with it).
    TDialogSounds* Dialog = nullptr;

    // ---- what the learner does (the controls call these; tests may too) ----
    void cmdPlayClick();
    void cmdStopClick();
    void cmdPracticeClick();
    // A role button: t is the role number it stands for.
    void PersonClick(int t);
    void cmdBack1Click();
    void cmdStartPracticeClick();
    void cmdStopPracticeClick();
    void cmdReplayClick();
    void cmdStopReplayClick();
    void cmdRedoClick();
    void cmdBack2Click();
    // A click on a line link of the script carrying data d.
    void DocHyperLink(int d);
    // A click on the script's text: looks the selection up.
    void DocTextClick();
    // Speaks the word at a point of the script.
    void SpeakWordAt(QPointF point);
    // The repeat signal ended: the dialogue plays again.
    void RepeatSignalEnded();

    // ---- state ----
    enum class TArea { Text, Chooser, Practice };
    TArea Area() const;
    // Whether line i's caption range got a link (it lies inside the script).
    bool LineHasLink(int i) const;
    // The script text of line i's spoken range; empty when the range is not inside the script.
    QString LineText(const TDialogSoundItem& item) const;
    // The name of role number id (the board's place id and role button id show that role).
    QString RoleNameOf(int id) const;
    float MeterValue() const;

    // ---- the form ----
    base::TAdvPanel* panTitle = nullptr;
    base::TDexButton* cmdShowList = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    base::TAdvPanel* panDark = nullptr;
    base::TDexPicture* Char1 = nullptr;
    base::TDexPicture* Char2 = nullptr;
    base::TDexPicture* Char3 = nullptr;
    controls::TFxLabel* lbChar1 = nullptr;
    controls::TFxLabel* lbChar2 = nullptr;
    controls::TFxLabel* lbChar3 = nullptr;
    base::TAdvPanel* panPic = nullptr;
    controls::TQRTImageViewControl* Picture = nullptr;
    base::TDexButton* cmdPlay = nullptr;
    base::TDexButton* cmdStop = nullptr;
    controls::TDFCheckbox* ckRepeat = nullptr;

    ui::TLayout* layoutText = nullptr;
    editor::TDocumentView* Doc = nullptr;
    base::TDexButton* cmdPractice = nullptr;
    controls::TFxLabel* lbSoundNormal = nullptr;
    controls::TFxLabel* lbNoRecord = nullptr;

    ui::TLayout* layoutChooser = nullptr;
    base::TDexButton* cmdBack1 = nullptr;
    base::TDexButton* Person1 = nullptr;
    base::TDexButton* Person2 = nullptr;
    base::TDexButton* Person3 = nullptr;
    controls::TFxLabel* lbPerson1 = nullptr;
    controls::TFxLabel* lbPerson2 = nullptr;
    controls::TFxLabel* lbPerson3 = nullptr;
    ui::TSwitch* ckShowText = nullptr;

    ui::TLayout* layoutPerform = nullptr;
    base::TDexButton* cmdBack2 = nullptr;
    TLevelMeter* panMeter = nullptr;
    ui::TLayout* layoutStarting = nullptr;
    base::TDexButton* cmdStartPractice = nullptr;
    ui::TLayout* layoutRecording = nullptr;
    base::TDexPicture* picCurrentChar = nullptr;
    controls::TFxLabel* lbCurrentChar = nullptr;
    TSpeechBubble* panCallout = nullptr;
    controls::TFxLabel* lbText = nullptr;
    base::TDexPicture* picState = nullptr;
    controls::TFxLabel* lbSilent = nullptr;
    ui::TLayout* ltNormalize = nullptr;
    ui::TRectangle* pbNormalize = nullptr;
    ui::TRectangle* pbNormalizeFill = nullptr;
    base::TDexButton* cmdStopPractice = nullptr;
    ui::TLayout* layoutReplay = nullptr;
    base::TDexButton* cmdReplay = nullptr;
    base::TDexButton* cmdStopReplay = nullptr;
    base::TDexButton* cmdRedo = nullptr;

    base::TDEXImage* dexChars = nullptr;
    base::TDEXImage* dexRecState = nullptr;
    base::TDEXImage* dexRepeat = nullptr;
    services::TBassSoundPlayer* NotifyRepeat = nullptr;

    // The normalising progress shown (maximum and value).
    float NormalizeMax() const { return FNormalizeMax; }
    float NormalizeValue() const { return FNormalizeValue; }

private:
    void makeTop();
    void makeText();
    void makeChooser();
    void makePerform();
    void loadImages();
    void connectDialog();
    void stopPlaying();
    void addLineLinks();
    void showCharacters();
    void clearPictures();
    void setCharOpacity(float opacity);
    void setNameOpacity(float opacity);
    void showArea(TArea area);
    void showSpeaker(int id);
    void showLineText(const QString& text, bool left);
    void setNormalizeProgress(float pos, float max);
    void updatePracticeButtons();
    void dialogPlay();
    void dialogNotify(int id, int titleStart, int titleLen);
    void dialogStop();
    bool rangeInScript(int start, int len) const;

    QString FTitle;
    bool FForceStop = false;
    bool FNoRecordingDevice = false;
    float FNormalizeMax = 0;
    float FNormalizeValue = 0;
};

} // namespace lumora::lessons
