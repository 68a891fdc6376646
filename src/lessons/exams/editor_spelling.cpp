/*
 * Marks the words a dictionary doesn't know in a format editor, either one word at a break or a
 * whole range in timed batches. Start wraps the editor in a TDocument and hands it to a
 * TSpellingCheck; the timer then calls Step until the check stops, and finish turns the timer off,
 * repaints and reports through OnEnd. The editor is held as a raw pointer, so it must outlive the
 * run.
 */
#include "lessons/exams/editor_spelling.h"

#include "dictionaries/core/spelling_check.h"
#include "dictionaries/module/dict_manager.h"
#include "editor/document_facades.h"
#include "editor/format_editor.h"
#include "platform/core/timer.h"

#include <algorithm>

namespace lumora::lessons {

namespace {

constexpr int kSpellingInterval = 20; // ms between the check's batches

} // namespace

dictionaries::TDictSearch* QASpellingSearch(dictionaries::TDictSearch* set)
{
    if (set)
        return set;
    if (dictionaries::TDictManager* dict = dictionaries::DictManager())
        return &dict->Search();
    return nullptr;
}

void CheckWordAtBreak(editor::TFormatEditor* editor, dictionaries::TDictSearch* search, std::uint32_t index)
{
    search = QASpellingSearch(search);
    if (!editor || !search)
        return;
    const QString text = editor->PlainText();
    // An index just past the end is pulled back to the text's length. In "it isn't ok" index 5
    // scans left to 3 and right to 8, so the word looked up is "isn't", apostrophe included.
    int start = std::min(int(index), int(text.size()));
    int end = start;
    const auto inWord = [](QChar c) { return c.isLetterOrNumber() || c == u'\'' || c == u'-' || c == u'\u2019'; };
    while (start > 0 && inWord(text[start - 1]))
        --start;
    while (end < text.size() && inWord(text[end]))
        ++end;
    // A break with no word character on either side touches no word, so nothing is looked up or
    // repainted.
    if (end <= start)
        return;
    if (search->WordExist(text.mid(start, end - start)))
        editor->Characters().UnMarkWordAt(start);
    else
        editor->Characters().MarkWordAt(start);
    editor->RefreshContent();
}

// The editor's text as the spelling check reads and marks it.
class TEditorSpellingRun::TDocument final : public dictionaries::TSpellDocument {
public:
    explicit TDocument(editor::TFormatEditor* editor) : FEditor(editor) {}
    QString Text() const override { return FEditor->PlainText(); }
    int SelStart() const override { return int(FEditor->Characters().SelStart()); }
    int SelLength() const override { return int(FEditor->Characters().SelLength()); }
    void ClearWordMarks() override { FEditor->Characters().ClearMarks(); }
    void MarkWord(int start, int length) override
    {
        // Mark takes the last position itself, not the one after it: start 4 and length 3 mark 4
        // to 6. The sum is made in 64 bits so that it can't overflow an int.
        if (length > 0)
            FEditor->Characters().Mark(start, std::int64_t(start) + length - 1);
    }
    void Repaint() override { FEditor->RefreshContent(); }

private:
    editor::TFormatEditor* FEditor;
};

TEditorSpellingRun::TEditorSpellingRun(ui::TComponent* owner, editor::TFormatEditor* editor) : FEditor(editor)
{
    FTimer = new ui::TTimer(owner);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(kSpellingInterval);
    FTimer->OnTimer = [this](ui::TObject*) { Step(); };
}

TEditorSpellingRun::~TEditorSpellingRun()
{
    // The timer lives on with its owner until the owner goes: it must not tick into us.
    FTimer->SetEnabled(false);
    FTimer->OnTimer = nullptr;
    // The check was begun on the document, so it is freed before the document.
    FCheck.reset();
    FDoc.reset();
}

bool TEditorSpellingRun::Start(dictionaries::TDictSearch* search)
{
    search = QASpellingSearch(search);
    if (!search || Running())
        return false;
    FDoc = std::make_unique<TDocument>(FEditor);
    FCheck = std::make_unique<dictionaries::TSpellingCheck>(*search);
    FCheck->OnProgress = [this](int done, int total) {
        if (OnProgress)
            OnProgress(done, total);
    };
    if (OnProgress)
        OnProgress(0, 1);
    FCheck->Begin(*FDoc);
    if (!FCheck->Running())
        finish();
    else
        FTimer->SetEnabled(true);
    return true;
}

bool TEditorSpellingRun::Step()
{
    if (!Running())
        return false;
    if (!FCheck->Step()) {
        finish();
        return false;
    }
    return true;
}

bool TEditorSpellingRun::Running() const
{
    return FCheck && FCheck->Running();
}

void TEditorSpellingRun::TextChanged()
{
    if (Running())
        FCheck->TextChanged();
}

void TEditorSpellingRun::finish()
{
    // The timer stops before OnEnd runs, so a handler that starts a new run doesn't have its timer
    // switched off afterwards.
    FTimer->SetEnabled(false);
    FEditor->RefreshContent();
    if (OnEnd)
        OnEnd();
}

} // namespace lumora::lessons
