#pragma once
// TDFCheckbox: the system's check box. Its box is a two-frame picture of an image list
// (frame 0 unchecked, frame 1 checked) and its caption text with the "~" markup, both
// rendered into the box's own drawing canvas. Boxes sharing a GroupName on one form are
// mutually exclusive: checking one unchecks the others through a TDFCheckBoxGroupMessage;
// unchecking sends nothing, so a group may be left with no box checked. Group names match
// ignoring the case of the letters a-z only.
//
// Focusable, hit-tested, default size 120 x 20. A click toggles the box (OnChanged comes
// before OnClick); the box adds no keys of its own. Main thread only.

#include "base/canvas/dib_canvas.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "platform/ui/control.h"
#include "platform/core/messages.h"

#include <QSizeF>

namespace lumora::controls {

// Sent with the box that became checked as sender.
class TDFCheckBoxGroupMessage : public ui::TMessageBase {
public:
    explicit TDFCheckBoxGroupMessage(QString groupName) : FGroupName(std::move(groupName)) {}
    const QString& GroupName() const { return FGroupName; }

private:
    QString FGroupName;
};

class TDFCheckbox : public TMarkupCaptionControl {
public:
    explicit TDFCheckbox(ui::TComponent* owner = nullptr);
    ~TDFCheckbox() override;

    bool IsChecked() const { return FChecked; }
    void SetIsChecked(bool checked);
    base::TDEXImage* Images() const { return FCheckDibs.Get(); }
    void SetImages(base::TDEXImage* images);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int spacing);
    void SetFont(const base::TCanvasFont& font);
    QString GroupName() const { return FGroupName; }
    // Trimmed blanks; an empty or integer name is stored trimmed, any other as given.
    void SetGroupName(const QString& name);

    // The size a caption takes at a width, box included (screens size boxes with it).
    QSizeF CalcTextSize(const QString& text, float width);

    ui::TNotifyEvent OnChanged;

    void Click() override;
    void Paint(QPainter& canvas) override;
    void Resize() override;

private:
    void CaptionChanged() override { Refresh(); }
    void Refresh();
    void Render();
    void GroupMessage(ui::TObject* sender, const TDFCheckBoxGroupMessage& message);

    bool FChecked = false;
    bool FRenderedEnabled = true; // the enabled look the face was rendered with
    ui::TWeakRef<base::TDEXImage> FCheckDibs;
    int FSpacing = 4;
    QString FGroupName;
    base::TDibCanvas FDibCanvas{base::TCanvasQuality::HighQuality};
    ui::TSubscriptionId FGroupSubscription = 0;
    ui::TSubscriptionId FImageSubscription = 0;
};

// Whether two group names are equal ignoring the case of a-z (and of no other letter).
bool SameGroupName(const QString& a, const QString& b);

} // namespace lumora::controls
