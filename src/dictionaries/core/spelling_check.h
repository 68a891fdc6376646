#pragma once
// TSpellingCheck: marks the words of a document that the dictionary does not know. It runs as
// a stepper: Begin() clears the marks and fixes the range (the selection, else the whole
// text), and each Step() checks a batch of words, so the host runs it from a timer tick and
// the learner keeps typing meanwhile; nothing runs a nested event loop. Every step advances at
// least one character and the run ends when the position reaches the range end, so a
// character that is neither a word nor a separator cannot stall it. A change of the text (or
// a second Begin) starts the range again.
//
// The document is reached through TSpellDocument (the editor's document view implements it);
// the checker holds it only between Begin and the end of the run, and the host frees the
// checker with its editor.
//
// Main thread only. Nothing here throws.

#include "dictionaries/core/dict_search.h"

#include <QString>

#include <functional>

namespace lumora::dictionaries {

class TSpellDocument {
public:
    virtual ~TSpellDocument() = default;
    // The characters of the document (without its terminator).
    virtual QString Text() const = 0;
    virtual int SelStart() const = 0;
    virtual int SelLength() const = 0;
    virtual void ClearWordMarks() = 0;
    virtual void MarkWord(int start, int length) = 0;
    virtual void Repaint() {}
    // The word around position pos: [start, end), start == end when pos is in no word. The
    // default takes letters, digits and apostrophes, and "-" between two letters.
    virtual void WordAt(int pos, int& start, int& end) const;
};

// The characters the check skips between words.
bool IsSpellSeparator(QChar c);

class TSpellingCheck {
public:
    explicit TSpellingCheck(TDictSearch& search) : m_search(search) {}

    void Begin(TSpellDocument& doc);
    // Checks up to maxWords words; false when the run has ended.
    bool Step(int maxWords = 50);
    // Runs the rest at once (for a host that needs the marks now).
    void RunToEnd();
    // The document's text changed: the range is checked again from its start.
    void TextChanged();
    bool Running() const { return m_doc != nullptr; }
    int Progress() const { return m_progress; }
    int ProgressMax() const { return m_rangeEnd - m_rangeStart; }
    // Called after each step with Progress() and ProgressMax().
    std::function<void(int, int)> OnProgress;

private:
    void finish();

    TDictSearch& m_search;
    TSpellDocument* m_doc = nullptr;
    QString m_text;
    int m_rangeStart = 0;
    int m_rangeEnd = 0;
    int m_pos = 0;
    int m_progress = 0;
};

} // namespace lumora::dictionaries
