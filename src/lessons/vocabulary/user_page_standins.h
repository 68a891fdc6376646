#pragma once
// Temporary: the smallest form of the page base, used only while it is not in the tree yet;
// it goes as soon as its header is.

#if __has_include("lessons/vocabulary/voc_child_frame.h")
#include "lessons/vocabulary/voc_child_frame.h"
#else
#include "controls/fx_label.h"
#include "platform/ui/frame.h"
#include "platform/ui/rectangle.h"

namespace lumora::lessons {
class TLMVocChildFrm : public ui::TFrame {
public:
    explicit TLMVocChildFrm(ui::TComponent* AOwner) : ui::TFrame(AOwner)
    {
        auto* title = new ui::TRectangle(this);
        title->SetParent(this);
        title->SetAlign(ui::TAlignLayout::Top);
        title->SetHeight(56);
        title->SetStroke(Qt::transparent);
        panTitle = title;
        lbTitle = new controls::TFxLabel(this);
        lbTitle->SetParent(panTitle);
        lbTitle->SetAlign(ui::TAlignLayout::Left);
        lbTitle->SetWidth(300);
        lbTitle->SetMargins(ui::TBounds(12, 0, 0, 0));
        auto* line = new ui::TRectangle(this);
        line->SetParent(panTitle);
        line->SetAlign(ui::TAlignLayout::Bottom);
        line->SetHeight(1);
        line->SetFill(QColor(0xD0, 0xD0, 0xD0));
        line->SetStroke(Qt::transparent);
        lineTitle = line;
    }
    ui::TControl* panTitle = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    ui::TControl* lineTitle = nullptr;
    virtual void Setup() {}
    virtual void ActiveChanged(bool) {}
};
} // namespace lumora::lessons
#endif
