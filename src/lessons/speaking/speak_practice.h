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

#include "platform/ui/frame.h"

#include <QIODevice>
#include <QString>

namespace lumora::database {
class TODFObj;
}

namespace lumora::lessons {

class TDialogSounds;

class TLMSpeakPracticeFrm : public ui::TFrame {
public:
    explicit TLMSpeakPracticeFrm(ui::TComponent* owner = nullptr);
    ~TLMSpeakPracticeFrm() override;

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

private:
    QString FTitle;
};

} // namespace lumora::lessons
