#pragma once
// More stub kinds for the scene core's tests, under their real kind codes: the background
// (records the pen calls made on it), the sprite (frame ranges kept to its frames), the
// dialog (numbered items; records when a sound end deactivates it) and the list box.

#include "scene/core/support/stub_kinds.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace lumora::scene::test {

inline constexpr int kBackgroundKind = 0;
inline constexpr int kSpriteKind = 12;
inline constexpr int kDialogKind = 35;
inline constexpr int kListBoxKind = 39;

// The object base with its kind code kept on copy.
template <int Code>
class TCodedStub : public TDGObjBase {
public:
    TCodedStub() { FStyle = Code; }
    void CopyFrom(const TDGObjBase& source) override
    {
        TDGObjBase::CopyFrom(source);
        FStyle = Code;
    }
};

class TBackgroundStub : public TCodedStub<kBackgroundKind> {
public:
    void MoveTo(float x, float y) { Pen << QStringLiteral("MoveTo %1 %2").arg(x).arg(y); }
    void LineTo(float x, float y) { Pen << QStringLiteral("LineTo %1 %2").arg(x).arg(y); }
    void Clear() { Pen << QStringLiteral("Clear"); }
    QStringList Pen;
};

class TSpriteStub : public TCodedStub<kSpriteKind> {
public:
    // The range is kept within 0 .. FrameCount - 1, its ends in order.
    void PlayFrames(int from, int to)
    {
        const int last = std::max(FrameCount - 1, 0);
        First = std::clamp(from, 0, last);
        Last = std::clamp(to, First, last);
    }
    int FrameCount = 4;
    int First = 0, Last = 0;
};

// Numbered items; outside them empty text and 0.
template <int Code>
class TItemsStub : public TCodedStub<Code>, public TItemsKind {
public:
    TItemsKind* AsItems() override { return this; }
    int ItemCount() const override { return static_cast<int>(Items.size()); }
    QString GetItemText(int index) const override { return Inside(index) ? Items[std::size_t(index)] : QString(); }
    double GetItemData(int index) const override { return Inside(index) ? index + 1 : 0; }
    std::vector<QString> Items;

private:
    bool Inside(int index) const { return index >= 0 && index < ItemCount(); }
};

class TDialogStub : public TItemsStub<kDialogKind> {
public:
    void SetActive(bool value) override
    {
        if (FActive && !value)
            ++Deactivations;
        TDGObjBase::SetActive(value);
    }
    int Deactivations = 0;
};

using TListBoxStub = TItemsStub<kListBoxKind>;

template <typename Kind>
KindInfo StubKind(int code)
{
    KindInfo info;
    info.readFactory = ReadKind<Kind>;
    info.copyFactory = CopyKind<Kind>;
    info.receivesImage = KindRegistry::ReceivesImage(code);
    info.drawingKind = KindRegistry::IsDrawingKind(code);
    info.groupKind = KindRegistry::IsGroupKind(code);
    return info;
}

// Registers every stub kind (the picture and the two groups included) in a cleared registry.
inline bool RegisterStubKinds()
{
    Kinds().clear();
    const bool ok = Kinds().add(kPictureKind, PictureStubKind()) == KindRegistry::AddResult::Added &&
                    Kinds().add(kGroupKind, GroupStubKind(kGroupKind)) == KindRegistry::AddResult::Added &&
                    Kinds().add(kScrollBoxKind, GroupStubKind(kScrollBoxKind)) == KindRegistry::AddResult::Added;
    return ok && Kinds().add(kBackgroundKind, StubKind<TBackgroundStub>(kBackgroundKind)) == KindRegistry::AddResult::Added &&
           Kinds().add(kSpriteKind, StubKind<TSpriteStub>(kSpriteKind)) == KindRegistry::AddResult::Added &&
           Kinds().add(kDialogKind, StubKind<TDialogStub>(kDialogKind)) == KindRegistry::AddResult::Added &&
           Kinds().add(kListBoxKind, StubKind<TListBoxStub>(kListBoxKind)) == KindRegistry::AddResult::Added;
}

} // namespace lumora::scene::test
