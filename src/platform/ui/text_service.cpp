#include "platform/ui/text_service.h"

#include <algorithm>

namespace lumora::ui {

void TTextService::SetText(const QString& text)
{
    text_ = text;
    caret_ = std::clamp(caret_, 0, int(text_.size()));
}

void TTextService::SetCaretPosition(int caret) { caret_ = std::clamp(caret, 0, int(text_.size())); }

QString TTextService::CombinedText() const
{
    if (marked_.isEmpty())
        return text_;
    return text_.left(caret_) + marked_ + text_.mid(caret_);
}

void TTextService::DropMarkedText()
{
    marked_.clear();
    markedCursor_ = 0;
}

TTextService::TEdit TTextService::Apply(const TInputMethodEvent& event)
{
    TEdit edit;
    const int length = int(text_.size());
    // The replacement range is relative to the caret; an input method that names more than
    // the text holds gets the part that exists.
    long long from = std::clamp<long long>(static_cast<long long>(caret_) + event.ReplacementStart, 0, length);
    long long to = std::clamp<long long>(from + std::max(0, event.ReplacementLength), from, length);
    // A range never ends inside a surrogate pair: it takes the whole character.
    const auto inPair = [&](long long i) {
        return i > 0 && i < length && text_[qsizetype(i)].isLowSurrogate() && text_[qsizetype(i - 1)].isHighSurrogate();
    };
    if (inPair(from))
        --from;
    if (inPair(to))
        ++to;
    edit.ReplaceFrom = int(from);
    edit.ReplaceLength = int(to - from);
    edit.Commit = event.Commit;
    marked_ = event.Preedit;
    markedCursor_ = std::clamp(event.PreeditCursor, 0, int(marked_.size()));
    return edit;
}

} // namespace lumora::ui
