#pragma once
// TTextService: the platform's text-input service as a self-drawn edit sees it. The edit
// mirrors its text and caret into the service; the platform input method (ibus, fcitx, ...)
// reaches the edit through the form as TInputMethodEvent (preedit and commit strings), and
// the service turns each event into the part of the text it replaces and the committed
// string, and keeps the text being composed (the marked text) that the edit shows at its
// caret without making it part of its text.
//
// Composition therefore never rewrites the whole text: a commit replaces only the range the
// input method names (relative to the caret) and inserts its string there; line breaks and
// everything else in the text stay as they are. Nothing here throws; every range taken from
// an event is limited to the mirrored text. Main thread only.

#include "platform/core/types.h"

#include <QString>

namespace lumora::ui {

class TTextService {
public:
    // What one input-method event does to the text: remove ReplaceLength characters at
    // ReplaceFrom (both within the mirrored text), then insert Commit there.
    struct TEdit {
        int ReplaceFrom = 0;
        int ReplaceLength = 0;
        QString Commit;
        bool Changes() const { return ReplaceLength > 0 || !Commit.isEmpty(); }
    };

    QString Text() const { return text_; }
    void SetText(const QString& text);
    // 0..Length of the text.
    int CaretPosition() const { return caret_; }
    void SetCaretPosition(int caret);

    // The text being composed (shown at the caret, not yet part of the text).
    QString MarkedText() const { return marked_; }
    // The cursor inside the marked text (0..its length).
    int MarkedCursor() const { return markedCursor_; }
    bool Composing() const { return !marked_.isEmpty(); }
    // The text with the marked text in place at the caret.
    QString CombinedText() const;
    // Drops the marked text (the input method is reset or the edit loses the focus).
    void DropMarkedText();

    // Takes an event from the input method: the marked text becomes its preedit, and the
    // returned edit is what the commit does to the text (a range that would cut a surrogate
    // pair takes the whole character). The service's own text and caret
    // are not changed: the edit applies the commit through its filters and mirrors back.
    TEdit Apply(const TInputMethodEvent& event);

    // Selection bracketing as the edits announce it (the platform uses it to show its
    // selection menus; here it only records the state).
    void BeginSelection() { selecting_ = true; }
    void EndSelection() { selecting_ = false; }
    bool Selecting() const { return selecting_; }

private:
    QString text_;
    int caret_ = 0;
    QString marked_;
    int markedCursor_ = 0;
    bool selecting_ = false;
};

} // namespace lumora::ui
