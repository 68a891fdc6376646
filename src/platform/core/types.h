#pragma once
// Basic types shared by every part of the control tree: the root object, event signatures,
// shift states, mouse buttons, alignment kinds, margins, cursors and virtual key codes.
//
// Conventions used throughout lumora::ui:
// - Properties whose change has effects (geometry, repaint, realignment) are a getter named
//   after the property and a setter "Set...": Width() / SetWidth(w).
// - Plain data without side effects (Tag, TagFloat, TagObject, TagString) and every event are
//   public members. Events are std::function members named On...; an empty one is skipped.
// - Geometry is float, in logical pixels, y growing downwards; angles are degrees, positive
//   turning clockwise on the screen.
// - Everything runs on the main (GUI) thread; see thread.h for handing work back to it.

#include <QChar>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace lumora::ui {

// Root of every object the tree hands to events as "sender".
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// Modifier keys and buttons held during an input event (bit set).
enum TShiftStateFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,  // the mouse-down of a double click
    ssTouch = 1u << 7,   // the mouse event was made from a touch point
    ssPen = 1u << 8,
    ssCommand = 1u << 9, // set together with ssCtrl: the Ctrl key stands for Command here
};
using TShiftState = unsigned;

enum class TMouseButton { Left, Right, Middle };

// How a control is placed inside its parent's client area (the parent's local rectangle
// less its Padding) when the parent realigns. Aligned controls keep their Margins free
// around them. Within one kind, controls are placed in child order.
//
// Order of placement: MostTop, MostBottom, MostLeft, MostRight (spanning the whole client
// area), then Top, Bottom, Left, Right (in what the "most" ones left), then the kinds below
// in the area that is left after all of those.
enum class TAlignLayout {
    None,       // Position and size are the control's own (Anchors apply)
    Top,        // full width of the remaining area, own height, stacked downwards
    Left,       // full height of the remaining area, own width, stacked rightwards
    Right,      // like Left, from the right edge
    Bottom,     // like Top, from the bottom edge
    MostTop,    // like Top, placed before every Left/Right/Top/Bottom control
    MostBottom,
    MostLeft,
    MostRight,
    Client,     // fills the remaining area
    Contents,   // fills the parent's whole local rectangle, ignoring Padding and siblings
    Center,     // own size, centred in the remaining area
    VertCenter, // own height, centred vertically, stretched to the remaining width
    HorzCenter, // own width, centred horizontally, stretched to the remaining height
    Horizontal, // stretched to the remaining width; y and height kept
    Vertical,   // stretched to the remaining height; x and width kept
    Fit,        // largest size of the control's aspect ratio inside the remaining area, centred
    FitLeft,    // like Fit, at the left (top) of the area
    FitRight,   // like Fit, at the right (bottom) of the area
};

// Edges of a non-aligned control that keep their distance to the parent's edges when the
// parent is resized. Left and right together stretch the control; neither centres it.
enum TAnchorKind : unsigned { akLeft = 1u << 0, akTop = 1u << 1, akRight = 1u << 2, akBottom = 1u << 3 };
using TAnchors = unsigned;
inline constexpr TAnchors kDefaultAnchors = akLeft | akTop;

// Four distances, used for Margins (outside a control) and Padding (inside it).
struct TBounds {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    constexpr TBounds() = default;
    constexpr TBounds(float all) : Left(all), Top(all), Right(all), Bottom(all) {}
    constexpr TBounds(float left, float top, float right, float bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom) {}
    friend bool operator==(const TBounds&, const TBounds&) = default;
};

// Mouse pointer shapes. Default means "the parent's cursor" (the form's is the arrow).
enum class TCursor { Default, Arrow, HandPoint, IBeam, Cross, SizeAll, SizeWE, SizeNS, Wait, No, Hidden };

enum class TTouchAction { Down, Move, Up, Cancel };

// One touch point, in the receiving control's local coordinates.
struct TTouch {
    int Id = 0;
    QPointF Location;
};

// Text input of the platform's input method (composed Vietnamese text): Preedit is the text
// being composed (shown, not yet part of the content), Commit the finished text to insert,
// after replacing ReplacementLength characters at ReplacementStart (relative to the cursor).
struct TInputMethodEvent {
    QString Preedit;
    QString Commit;
    int ReplacementStart = 0;
    int ReplacementLength = 0;
    int PreeditCursor = 0;
};

class TControl;

// Event signatures. The sender is the object whose event fires.
using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, float x, float y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, float x, float y)>;
// wheelDelta: 120 per notch, positive when the wheel turns away from the user.
using TMouseWheelEvent = std::function<void(TObject* sender, TShiftState shift, int wheelDelta, bool& handled)>;
// key: virtual key code (vk... below, 0 when the key has none); keyChar: the printable
// character the key types (0 when none). A handler sets both to 0 to consume the key.
using TKeyEvent = std::function<void(TObject* sender, std::uint16_t& key, QChar& keyChar, TShiftState shift)>;
// canvas is in the control's local coordinates; rect is its LocalRect.
using TPaintEvent = std::function<void(TObject* sender, QPainter& canvas, const QRectF& rect)>;
using TTouchEvent = std::function<void(TObject* sender, const std::vector<TTouch>& touches, TTouchAction action, bool& handled)>;

} // namespace lumora::ui
