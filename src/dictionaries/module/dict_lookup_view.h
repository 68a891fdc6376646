#pragma once
// What the references panel asks of its two dictionary views (English-Vietnamese and
// English-English) when a module looks a word up. Main thread only.

#include <QString>

namespace lumora::dictionaries {

// What the panel asks of the two dictionary views.
class TDictLookupView {
public:
    virtual ~TDictLookupView() = default;
    // Looks the word up (homonym id, 0 any) and shows it; true when an entry is shown.
    virtual bool LookUp(const QString& word, int id) = 0;
    // The head word of the entry shown.
    virtual QString HeadWord() const = 0;
    virtual void ShowWordNotFound(const QString& word) = 0;
    virtual void SpeakShownWord() = 0;
};

} // namespace lumora::dictionaries
