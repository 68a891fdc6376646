#include "lessons/exams/qa_editors.h"

namespace lumora::lessons {

TQAMarkedText QAMarkupToText(QStringView) { return {}; }
QString QATextToMarkup(QStringView, QByteArrayView) { return {}; }
bool IsQAAnswerSeparator(QChar) { return false; }
QString QAWordEndingAt(QStringView, int) { return {}; }
QString QAUnknownWordMessage(const QString&) { return {}; }
QChar QATypographicQuote(QStringView, int, QChar typed) { return typed; }

TQAGUIAnsControl::TQAGUIAnsControl(ui::TComponent* owner) : ui::TFrame(owner) {}
TQAGUIAnsControl::~TQAGUIAnsControl() = default;
void TQAGUIAnsControl::SetImage(base::TDEXImage*, base::TDEXImage*) {}
void TQAGUIAnsControl::SetGroupIndex(int) {}
QString TQAGUIAnsControl::GetAnswerText() const { return {}; }
void TQAGUIAnsControl::SetAnswerText(const QString&) {}
void TQAGUIAnsControl::SetAnswerNumber(int number) { FNumber = number; }
bool TQAGUIAnsControl::GetCorrect() const { return false; }
void TQAGUIAnsControl::SetCorrect(bool) {}
void TQAGUIAnsControl::ContentKeyPressed(QChar&) {}
void TQAGUIAnsControl::ContentExit() {}
void TQAGUIAnsControl::ContentDblClick() {}
void TQAGUIAnsControl::Resize() { ui::TFrame::Resize(); }
void TQAGUIAnsControl::checkWordEndingAt(int) {}
void TQAGUIAnsControl::contentResized() {}

TQAGUIQuesControl::TQAGUIQuesControl(ui::TComponent* owner) : ui::TFrame(owner) {}
TQAGUIQuesControl::~TQAGUIQuesControl() = default;
void TQAGUIQuesControl::SetImages(base::TDEXImage*, base::TDEXImage*, base::TDEXImage*, base::TDEXImage*,
                                  base::TDEXImage*, base::TDEXImage*)
{
}
void TQAGUIQuesControl::NewQuestion() {}
void TQAGUIQuesControl::SetDataText(const QString&, const QString&, int) {}
QString TQAGUIQuesControl::GetDataText() const { return {}; }
TQAGUIQuesControl::TQAQuestionData TQAGUIQuesControl::GetData() const { return {}; }
void TQAGUIQuesControl::ImportFromText(const QString&) {}
int TQAGUIQuesControl::GetCorrectAnswer() const { return 0; }
bool TQAGUIQuesControl::IsValidQuestion() const { return false; }
bool TQAGUIQuesControl::IsValidAnswers() const { return true; }
void TQAGUIQuesControl::Rearrange() {}
void TQAGUIQuesControl::SetQuesIndex(int index) { FQuesIndex = index; }
void TQAGUIQuesControl::SetCanRemove(bool on) { FCanRemove = on; }
void TQAGUIQuesControl::SetSpellingSearch(dictionaries::TDictSearch* search) { FSearch = search; }
void TQAGUIQuesControl::cmdBoldClick() {}
void TQAGUIQuesControl::cmdItalicClick() {}
void TQAGUIQuesControl::cmdUnderlineClick() {}
void TQAGUIQuesControl::AddMoreClick() {}
void TQAGUIQuesControl::RemoveAnswer(TQAGUIAnsControl*) {}
void TQAGUIQuesControl::QuestionDblClick() {}
void TQAGUIQuesControl::Resize() { ui::TFrame::Resize(); }
TQAGUIAnsControl* TQAGUIQuesControl::addAnswer(const QString&) { return nullptr; }
void TQAGUIQuesControl::arrangeAnswers() {}
void TQAGUIQuesControl::loadMarkup(const QString&) {}
void TQAGUIQuesControl::sizeQuestionArea() {}
void TQAGUIQuesControl::toggleOneStyle(int) {}
void TQAGUIQuesControl::updateStyleButtons() {}
void TQAGUIQuesControl::contentHeightChanged() {}
void TQAGUIQuesControl::changed() {}

} // namespace lumora::lessons
