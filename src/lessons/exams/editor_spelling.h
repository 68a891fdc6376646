#pragma once
// Spelling in the Q&A pages' document editors (the question editor, the import frame, the
// library page's request and passage): a word-break typed in an editor marks the unknown word
// before it or unmarks a known one, and a whole check of an editor's text runs as steps of a
// timer with its progress reported, so the learner keeps typing while it runs and nothing
// runs a nested event loop.
//
// Words are looked up in the search given, else in the dictionary module's; without either
// nothing is marked. Main thread only. Nothing here throws.

#include <cstdint>
#include <functional>
#include <memory>

namespace lumora::ui {
class TComponent;
class TTimer;
}
namespace lumora::editor {
class TFormatEditor;
}
namespace lumora::dictionaries {
class TDictSearch;
class TSpellingCheck;
}

namespace lumora::lessons {

// The search the spelling uses: set when given, else the dictionary module's (null without).
dictionaries::TDictSearch* QASpellingSearch(dictionaries::TDictSearch* set);

// A word-break was typed at index of the editor's text: the word that touches it is marked
// when the dictionary does not know it and unmarked when it does.
void CheckWordAtBreak(editor::TFormatEditor* editor, dictionaries::TDictSearch* search, std::uint32_t index);

// One editor's whole spelling check: Start clears the marks and checks the selection (else
// the whole text) a batch of words per timer tick; typing meanwhile starts the range again
// (TextChanged). The timer belongs to the owner given; the run holds the editor only while it
// runs and is freed with its host, before the editor.
class TEditorSpellingRun {
public:
    TEditorSpellingRun(ui::TComponent* owner, editor::TFormatEditor* editor);
    ~TEditorSpellingRun();
    TEditorSpellingRun(const TEditorSpellingRun&) = delete;
    TEditorSpellingRun& operator=(const TEditorSpellingRun&) = delete;

    // False (nothing started) without a search or while a run is going on. A text without
    // words ends at once (OnEnd is called before Start returns).
    bool Start(dictionaries::TDictSearch* search);
    // One batch (the timer's tick); false once the run has ended.
    bool Step();
    bool Running() const;
    void TextChanged();
    ui::TTimer* Timer() const { return FTimer; }

    std::function<void(int done, int total)> OnProgress;
    std::function<void()> OnEnd;

private:
    class TDocument;
    void finish();

    editor::TFormatEditor* FEditor;
    ui::TTimer* FTimer = nullptr;
    std::unique_ptr<TDocument> FDoc;
    std::unique_ptr<dictionaries::TSpellingCheck> FCheck;
};

} // namespace lumora::lessons
