/*
 * Turns clicks on a document into dictionary actions: a short selection goes to the main form for
 * look-up and the word under the pointer goes to the dictionary manager for speech, each doing
 * nothing when its service is absent.
 */
#include "lessons/common/word_clicks.h"

#include "dictionaries/module/dict_manager.h"
#include "editor/document_view.h"
#include "services/shell_routines.h"

namespace lumora::lessons {

QString LookUpText(const editor::TDocumentView& view)
{
    // Trimming comes before the length test, so 30 letters with a space on each side still pass.
    const QString text = view.SelText().trimmed();
    return text.size() <= kLookUpLength ? text : QString();
}

void LookUpWord(const QString& word)
{
    if (word.isEmpty())
        return;
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->SearchEDic(word, 0, true, true, true);
}

void SpeakWordAt(editor::TDocumentView& view, QPointF point, bool anyone)
{
    if (dictionaries::TDictManager* dictionary = dictionaries::DictManager())
        dictionary->ClickSpeakWord(view, point, anyone);
}

bool IsSpeakPress(ui::TMouseButton button, ui::TShiftState shift)
{
    return button == ui::TMouseButton::Right || (shift & (ui::ssCtrl | ui::ssCommand)) != 0;
}

} // namespace lumora::lessons
