#pragma once
// The grammar course's back history: each entry is a unit that was left for another one and
// the first visible line of its document at that moment, so "GO BACK" returns to the same
// place. The list has no size limit: a few integers a step.
//
// The document view is the screen's: an entry takes and gives the first visible line as a
// number, and the screen reads it from and scrolls its view to it.
//
// Main thread only; nothing throws.

#include <vector>

namespace lumora::lessons {

class TLastUnitInfo {
public:
    // Stores the document's first visible line.
    void InfoFromDoc(int firstVisibleLine) { FTopIndex = firstVisibleLine; }
    // The line the document is scrolled to so that it is the first visible one again.
    int RestoreInDoc() const { return FTopIndex; }

    int FUnitNum = 0;
    int FTopIndex = 0;
};

class TUnitHistory {
public:
    bool Empty() const { return FItems.empty(); }
    int Count() const { return int(FItems.size()); }
    void Append(int unitNum, int firstVisibleLine);
    // The entry a back step goes to; only while not Empty.
    const TLastUnitInfo& Last() const { return FItems.back(); }
    void RemoveLast();
    void Clear() { FItems.clear(); }

private:
    std::vector<TLastUnitInfo> FItems;
};

} // namespace lumora::lessons
