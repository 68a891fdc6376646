#pragma once
// IDibCanvasControl: a self-drawn control whose face and text another control may use. The
// exercise answer fields draw an embedded edit from its last rendered bitmap and read and
// set its text through it.

#include <QImage>
#include <QString>

namespace lumora::controls {

class IDibCanvasControl {
public:
    virtual ~IDibCanvasControl() = default;
    // The bitmap the control rendered last (null before the first render).
    virtual const QImage* GetBitmap() const = 0;
    virtual QString GetText() const = 0;
    virtual void SetText(const QString& text) = 0;
};

} // namespace lumora::controls
