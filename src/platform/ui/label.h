#pragma once
// TLabel: a text in a platform font. Font sizes are pixels (a size of 12 draws a 12-pixel
// em on every device). Not hit by the mouse by default.

#include "platform/ui/control.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace lumora::ui {

enum class TTextAlign { Leading, Center, Trailing };
enum class TTextTrimming { None, Character, Word }; // ellipsis at a character / word end

enum TFontStyleFlag : unsigned { fsBold = 1u << 0, fsItalic = 1u << 1, fsUnderline = 1u << 2, fsStrikeOut = 1u << 3 };
using TFontStyles = unsigned;

// A font description in pixels; Font(dpi) gives the QFont for a device of that resolution.
struct TFontSpec {
    QString Family = QStringLiteral("DejaVu Sans");
    float Size = 12; // pixels
    TFontStyles Style = 0;
    QFont Font(double dpi = 96) const;
    friend bool operator==(const TFontSpec&, const TFontSpec&) = default;
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner = nullptr);

    QString Text() const { return text_; }
    void SetText(const QString& text);
    const TFontSpec& Font() const { return font_; }
    void SetFont(const TFontSpec& font);
    QColor FontColor() const { return color_; }
    void SetFontColor(const QColor& color);
    TTextAlign TextAlign() const { return hAlign_; }
    void SetTextAlign(TTextAlign align);
    TTextAlign VertTextAlign() const { return vAlign_; }
    void SetVertTextAlign(TTextAlign align);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wrap);
    TTextTrimming Trimming() const { return trimming_; }
    void SetTrimming(TTextTrimming trimming);
    // Sizes the label to its text: the height to the wrapped text with WordWrap, else both
    // width and height.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    // Size the text takes (wrapped at `width` when WordWrap; width < 0: the label's width).
    QSizeF TextSize(float width = -1) const;

    void Paint(QPainter& canvas) override;
    void Resize() override;

private:
    int Flags() const;
    void ApplyAutoSize();

    QString text_;
    TFontSpec font_;
    QColor color_ = Qt::black;
    TTextAlign hAlign_ = TTextAlign::Leading;
    TTextAlign vAlign_ = TTextAlign::Center;
    bool wordWrap_ = true;
    TTextTrimming trimming_ = TTextTrimming::None;
    bool autoSize_ = false;
    bool autoSizing_ = false;
};

} // namespace lumora::ui
