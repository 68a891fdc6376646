#pragma once
// TLMChildFrm: the base of every module frame the main form hosts (the start screen,
// vocabulary, grammar, listening, ...). The main form holds one such frame at a time and
// talks to it only through these virtual operations, each with a neutral default, so a
// module overrides only what it needs. QueryClose is the only veto: a frame answering false
// stays current, the requested task does not open and a window close is refused.
//
// Main thread only.

#include "platform/ui/frame.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace lumora::services {

// The one Vietnamese line said when a part of the program is not at hand in this version.
QString UnavailableModuleText();

enum class TScreenOrientation { Portrait, Landscape, InvertedPortrait, InvertedLandscape };

class TLMChildFrm : public lumora::ui::TFrame {
public:
    // Design size 768 x 600, clipping its children, aligned to fill its parent. Module frames
    // set Title while they are constructed: the main form reads it once, right after.
    explicit TLMChildFrm(lumora::ui::TComponent* owner = nullptr);

    QString Title = QStringLiteral("(Unknown)");

    TScreenOrientation Orientation() const { return FOrientation; }
    std::int32_t HelpContext() const { return FHelpContext; }

    virtual void FontChanged(std::int32_t size);
    // Adds the module's help tips (the default adds none).
    virtual void GetTips(QStringList& list);
    virtual bool QueryClose();
    virtual void ShortcutKey(std::uint16_t key, lumora::ui::TShiftState shift, bool& handled);
    // The on-screen keyboard came up over vkBounds: the default asks for no scrolling
    // (needScrollHeight 0) and answers false.
    virtual bool KeyboardShown(const QRectF& vkBounds, float& needScrollHeight);
    // Not sent to a frame under destruction.
    virtual void KeyboardHidden();
    virtual void SetOrientation(TScreenOrientation value);
    virtual void ActiveChanged(bool onOff);

protected:
    std::int32_t FHelpContext = 0;
    TScreenOrientation FOrientation = TScreenOrientation::Landscape;
};

} // namespace lumora::services
