#pragma once
// The interface of a renderer that draws text in a platform font described by font
// settings. No renderer of the program implements it yet; SetFont's rule of when a font
// counts as changed is shared by every one that will.

#include "base/markup/canvas_markup.h"
#include "base/core/general_types.h"

#include <QString>

namespace lumora::base {

class TCanvas;

struct TTextRenderSettings {
    QString Family = QStringLiteral("Arial");
    TFontStyles Style = 0;
    float Size = 12;
    float Scale = 1;
};

class TQRTTextRender {
public:
    // Stores the default settings without applying them.
    TQRTTextRender() = default;
    // A base destructor cannot reach a derived ReleaseFont: renderers release their font in
    // their own destructor.
    virtual ~TQRTTextRender() = default;
    TQRTTextRender(const TQRTTextRender&) = delete;
    TQRTTextRender& operator=(const TQRTTextRender&) = delete;

    const TTextRenderSettings& CurrentSettings() const { return FCurrentSettings; }
    float TextBaseline() const { return FTextBaseline; }

    // Nothing changes when the family and style are equal, the sizes differ by at most 0.01
    // and the scales by at most 0.0001; otherwise ReleaseFont, store, ApplyFont.
    void SetFont(const QString& family, float size, TFontStyles style, float scale);

    virtual void ApplyFont() = 0;
    virtual void ReleaseFont() = 0;
    virtual float CharWidth(QChar ch) = 0;
    virtual float TextWidth(const QString& text) = 0;
    virtual float TextHeight() = 0;
    virtual float DrawText(TCanvas* canvas, float x, float y, const QString& text, TColor color) = 0;

protected:
    TTextRenderSettings FCurrentSettings;
    float FTextBaseline = 0;
    float FTextHeight = 0;
};

} // namespace lumora::base
