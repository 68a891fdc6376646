#pragma once
// Interface pictures: TDEXBitmap holds one picture object (a sheet of frames), TDEXImage is
// the image-list component that presents that sheet as numbered frames, and every change of
// an image list is broadcast as a TDexImageMessage so that the controls drawing from it
// (buttons, check boxes, lists) redraw.
//
// Two frame models share one sheet:
//   - with a frame table (the picture's frame count is above 0), frame i is table entry i:
//     its trimmed pixels at Position in the sheet, drawn at Offset inside the frame's
//     untrimmed box of OriginSize;
//   - without one, the sheet is a row of Count equal frames: frame width = logical sheet
//     width div Count, frame height = the sheet's height.
// Scale is the sheet's pixel density (image pixels per logical unit); X, Y and rectangles
// handed to the drawing operations are in the target canvas's coordinates (pixels under
// its matrix), and a `scale` argument is the target's device scale.
//
// Error model: nothing throws. Missing pictures, packs or frames make an operation load or
// draw nothing; file loaders and savers return false when the file cannot be used.
// Main thread only (the change message is sent on the message manager of the main thread).

#include "base/image/dib_object.h"
#include "base/draw/canvas_painter.h"
#include "platform/core/component.h"
#include "platform/core/messages.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace lumora::base {

class TQRTResourceFile;
class TDGDibContext;

// Sent through the default message manager with the changed image list as sender.
class TDexImageMessage : public ui::TMessageBase {};

class TDEXBitmap {
public:
    TDEXBitmap();
    ~TDEXBitmap();
    TDEXBitmap(const TDEXBitmap&) = delete;
    TDEXBitmap& operator=(const TDEXBitmap&) = delete;

    // The picture; null when empty. SetDEX takes ownership and raises the change.
    TDibObject* DEX() const { return FDib.get(); }
    void SetDEX(std::unique_ptr<TDibObject> dib);
    // The frame table's count after every change; without a table 0 unless set here.
    int FrameCount() const { return FFrameCount; }
    void SetFrameCount(int count);
    float Scale() const { return FScale; }
    void SetScale(float scale) { FScale = scale; }
    // Logical size: Round(pixels / Scale); 0 when empty.
    int Width() const;
    int Height() const;
    // The picture's frame size in pixels (the sheet's size without a table); 0 when empty.
    int FrameWidth() const;
    int FrameHeight() const;

    std::function<void(TDEXBitmap* sender)> OnChanged;

    // Frees the picture; raises nothing.
    void Clear();
    // True when there is no picture object (one without pixels counts as present).
    bool Empty() const { return !FDib; }

    // Every loader empties the holder first and raises the change at its end.
    // One DEX record from the stream's position. False when it does not decode.
    bool LoadFromStream(QIODevice* stream);
    // The loss-free DEX record (quality 100); nothing when empty. No change raised.
    bool SaveToStream(QIODevice* stream) const;
    bool LoadFromFile(const QString& fileName);
    bool SaveToFile(const QString& fileName) const;
    // DEX kinds by their extension, any other picture through the decoder.
    bool LoadFromAnyFile(const QString& fileName);
    // Opens the pack, takes picture entry id, closes the pack.
    bool LoadFromLib(const QString& packFile, int id);
    // Picture entry id of an open pack; with no pack the holder stays empty (the change
    // is raised all the same).
    void LoadFromResource(const TQRTResourceFile* pack, int id);
    // A DEX record held in memory (the form of memo fields).
    bool LoadFromBuffer(QByteArrayView bytes);
    // A picture whose frames are the listed files.
    void MakeFromFiles(const QStringList& files);
    // Copies another holder's picture (an empty source empties this one).
    void Assign(const TDEXBitmap* source);
    // Empties; copies value when it is given and not empty.
    void AssignDib(const TDibObject* value);
    // Appends a picture at the right of the sheet (the whole picture; a sheet that does not
    // exist yet becomes a copy of it). Nothing when dib is missing or empty.
    void Add(const TDibObject* dib);
    // Cuts width pixels off the right side when the sheet is at least that wide.
    void Reduce(int width);

    // The form property "Data": the picture as a DEX record, stored only when there is one.
    bool HasData() const { return FDib != nullptr; }
    QByteArray WriteData() const;
    bool ReadData(QByteArrayView data) { return LoadFromBuffer(data); }

    // Frame Index (outside 0..FrameCount-1: frame 0) at logical (X, Y) for a target of
    // device scale `scale`; without a table the whole sheet.
    void DrawFrame(TCanvas* canvas, float X, float Y, int Index, float AOpacity, float scale) const;
    // A table frame at Pt, everything multiplied by AScale / Scale (no clamping).
    void DrawFrameAbsolute(TCanvas* canvas, QPointF Pt, int Index, float AOpacity, float AScale) const;
    void Draw(TCanvas* canvas, float X, float Y) const { DrawMerge(canvas, X, Y, 100); }
    // The whole sheet at its logical size at AMerge percent.
    void DrawMerge(TCanvas* canvas, float X, float Y, int AMerge) const;
    void StretchDraw(TCanvas* canvas, const QRect& Rt) const;

    const TDexFrameItem* GetFrameItem(int index) const;
    // Alpha at (Round(X * Scale), Round(Y * Scale)); 0 when empty.
    std::uint8_t GetAlphaValue(float X, float Y) const;

    void Changed();

private:
    std::unique_ptr<TDibObject> FDib;
    int FFrameCount = 0;
    float FScale = 1.0f;
};

class TDEXImage : public ui::TComponent {
public:
    explicit TDEXImage(ui::TComponent* owner = nullptr);
    ~TDEXImage() override;

    TDEXBitmap* DEXBitmap() const { return FBitmap.get(); }
    // Copies the given holder's picture in.
    void SetDEXBitmap(const TDEXBitmap* value);
    int Count() const { return FNum; }
    // Without a frame table: at least 1, a change raises Changed. With one, Count stays
    // the table's count.
    void SetCount(int value);
    float Scale() const { return FScale; }
    // Stored in the list and its sheet; raises nothing.
    void SetScale(float value);
    // Frame size in logical units.
    int Width() const;
    int Height() const;
    // Frame-table frame size / Scale; 0 when empty.
    float FrameWidth() const;
    float FrameHeight() const;
    bool HasFrameTable() const;

    ui::TNotifyEvent OnChanged;

    // Sends the change message, then OnChanged.
    virtual void Changed();

    // Each draw does nothing for an index outside 0..Count-1, an empty list or a missing
    // table entry.
    void Draw(TCanvas* canvas, float X, float Y, int Index) const { Draw(canvas, X, Y, Index, 1, 1); }
    void Draw(TCanvas* canvas, float X, float Y, int Index, float AOpacity, float scale) const;
    // Frame stretched into Rt (its untrimmed box with a frame table); AOpacity a percentage;
    // a flip argument below 1 mirrors that axis inside Rt.
    void DrawInRect(TCanvas* canvas, const QRectF& Rt, int AOpacity, int Index, int AFlipX, int AFlipY) const;
    void DrawEx(TCanvas* canvas, float X, float Y, int dx, int dy, int Index) const
    {
        DrawMergeEx(canvas, X, Y, 100, dx, dy, Index);
    }
    // At (X, Y), AMerge percent, mirrored about the frame's centre on each axis whose sign is -1.
    void DrawMergeEx(TCanvas* canvas, float X, float Y, int AMerge, int dx, int dy, int Index) const;
    // Frame Index of the equal-frame model through the drawing context.
    void DrawOnContext(TDGDibContext* dib, float X, float Y, int AMerge, int dx, int dy, int Index) const;

    // Appends a picture as the next frame.
    void Add(const TDibObject* dex);
    // Drops the last Num frames from the sheet and from Count (Count stays at least 1).
    void Remove(int Num);
    // A copy of the whole sheet; a null image when the list is empty.
    QImage CreateNewBitmap() const;
    bool IsEmpty() const { return FBitmap->Empty(); }
    void AssignDib(const TDibObject* value);

    // Convenience for forms: loads the sheet from a DEX file of the program data.
    bool LoadFromFile(const QString& fileName) { return FBitmap->LoadFromFile(fileName); }

private:
    void BitmapChanged();
    // The source rectangle of an equal frame in sheet pixels.
    QRectF EqualFrameSource(int Index) const;
    bool Drawable(int Index) const;

    std::unique_ptr<TDEXBitmap> FBitmap;
    int FNum = 1;
    float FScale = 1.0f;
};

} // namespace lumora::base
