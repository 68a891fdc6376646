#pragma once
// The picture matcher: the learner drags labelled buttons (pictures or coloured text tiles)
// onto the target regions of a background picture. Targets are the composite model's
// inert regions (diSpace) that carry a text; a button is right when it lies on a target
// whose text equals its own.
//
// Data block (little-endian):
//   0   5  signature "RTQPM" (version 3, written); "HJVPM" (1) and "QRTPM" (2) are read
//   5   1  zero          6  4  total size         10 4  picture data size
//   14  2  regions       16 2  buttons            18 2  picture form (0: one DEX record)
//   20  2  picture scale (0 reads as 1)
//   22  .. picture data, region records (as the composite block), button records:
//          16-byte info (u16 text size, u32 picture size, u16 frames, i32 x, i32 y), the
//          UTF-16 text with its zero, the DEX picture (owned pictures only) and, version 3
//          only, text colour, colour and outline colour (u32 each).
// Reading is bounded as the composite block is (whole or nothing; a refused block leaves the
// model empty); a frame count of 0 reads as 1. Main thread only; nothing throws.
#include "exercises/complex_model.h"

#include <QImage>
#include <QPoint>

namespace lumora::exercises {

class TExerPicMatchModel;

class TExerPicMatchButton {
public:
    explicit TExerPicMatchButton(TExerComplexModel* parent) : FParent(parent) {}

    QPoint OrgPos;     // the start position
    QPoint Pos;        // top-left in exercise coordinates
    QString Text;
    QImage Picture;    // null for a text tile
    int Frames = 1;
    bool OwnPic = false;
    base::TColor TextColor = 0;
    base::TColor Color = 0x6CCB;
    base::TColor OutlineColor = 0xFFFFFF;
    bool Pressed = false;
    bool Wrong = false;
    TExerComplexItem* BelongTo = nullptr;
    // Frame 0 is the wrong mark; none: a small red square.
    const base::TDEXImage* WrongBitmap = nullptr;

    int Width() const;
    int Height() const;
    QRect Rect() const { return QRect(Pos, QSize(Width(), Height())); }
    // Inside the rectangle and, with a picture, on one of its opaque pixels.
    bool PtInButton(float x, float y) const;
    bool IsRight() const { return BelongTo && BelongTo->Text() == Text; }
    // Where it shows with the view scrolled to originY.
    QRectF ViewRect(float originY) const { return QRectF(Pos.x(), Pos.y() - originY, Width(), Height()); }
    // Its picture (frame 1 while pressed, when it has two); false for a text tile.
    bool DrawPicture(base::TDibCanvas& canvas, float originY, float opacity) const;
    // The wrong mark at its top-left, after checking.
    void DrawWrongMark(base::TDibCanvas& canvas, float originY) const;

private:
    TExerComplexModel* FParent; // measures text tiles; null: 25 by 25
};

using TPicButtonList = std::vector<std::unique_ptr<TExerPicMatchButton>>;
// The topmost (last added) button holding the point, else null.
TExerPicMatchButton* TopmostButtonAt(const TPicButtonList& buttons, float x, float y);

class TExerPicMatchModel : public TExerComplexModel {
public:
    explicit TExerPicMatchModel(const QRectF& region);

    // Setting a colour gives it to every button; ShowText draws the texts of picture buttons.
    base::TColor ButtonColor() const { return FButtonColor; }
    void SetButtonColor(base::TColor value);
    base::TColor ButtonOutline() const { return FButtonOutline; }
    void SetButtonOutline(base::TColor value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool value);
    // The wrong mark the buttons of a block take when it is read (and buttons added later).
    const base::TDEXImage* WrongBitmap = nullptr;
    std::function<void(TExerPicMatchModel*, const QString& text)> OnClick;
    std::function<void(TExerPicMatchModel*)> OnAttached;
    bool OldVersion() const { return FOldVersion; }

    // A button at (x, y) showing the picture without storing it.
    TExerPicMatchButton* AddButton(const QImage& picture, int x, int y, const QString& text);
    TExerPicMatchButton* GetButton(int index) const;
    int ButtonCount() const { return int(FButtons.size()); }
    void DeleteButton(int index);
    // The topmost button holding the point (exercise coordinates).
    TExerPicMatchButton* FindButtonAt(float x, float y) const;
    int TargetCount() const;

    // Pointer input in view coordinates. MoveTo answers the cursor kind: 4 over (or while
    // dragging) a button, else the composite model's.
    bool PressAt(float x, float y);
    int MoveTo(float x, float y);
    void ReleaseAt(float x, float y);

    float Done() override;
    void Answer() override;
    void ReDo() override;

    // One button record (see the block layout); colours only in version 3 records.
    static bool ReadButton(base::ByteReader& in, bool colours, TExerPicMatchButton& button);
    static bool WriteButton(QByteArray& out, const TExerPicMatchButton& button);

    QByteArray GetPicMatchBuffer(int quality = 100) const;
    bool SetPicMatchBuffer(QByteArrayView block);

protected:
    bool DrawOverItems(base::TDibCanvas& canvas) override;

private:
    void Attach(TExerPicMatchButton& button, TExerComplexItem* target);

    TPicButtonList FButtons;
    TExerPicMatchButton* FSelected = nullptr;
    TExerPicMatchButton* FPressed = nullptr;
    float FDX = 0, FDY = 0;
    bool FOldVersion = false;
    base::TColor FButtonColor = 0x6CCB;
    base::TColor FButtonOutline = 0xFFFFFF;
    bool FShowText = false;
};

} // namespace lumora::exercises
