#pragma once
// TExerciseModel: the drawing and state model under every exercise control and under the
// general list. It owns an off-screen surface the size of the control, the exercise font,
// fill and stroke, the answer fields embedded in the exercise, an optional request picture
// shown above it, the hint counters and the exercise state. It draws nothing itself: each
// exercise kind derives from it, lays its content out (UpdateControl), draws it into the
// surface (DrawControl) and answers Hint, ReDo, Done and Answer.
//
// Coordinates: the region always starts at 0,0 with the control's size in local units;
// content coordinates are the kind's own layout space, of which the part shown starts at
// Origin (the scroll position). The surface works in device pixels (local units times its
// ScaleFactor).
//
// States: esDoing after construction, loading and ReDo; esAnswered after Answer; esDone
// after Done. Only esDoing allows Hint and Done. Only the kinds move the state.
//
// Redraw protocol: whatever changes what is shown ends in DoRefresh; the control answers
// OnRefreshEvent by redrawing the surface (only ValidateRect when Validating is set).
//
// Main thread only; nothing throws.

#include "base/canvas/dib_canvas.h"
#include "base/core/general_types.h"
#include "controls/exercise_types.h"
#include "platform/core/types.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>

namespace lumora::base {
class TDEXImage;
}

namespace lumora::controls {

enum class TExerciseState { esDoing = 0, esAnswered = 1, esDone = 2 };
enum class TBrushKind { None, Solid };

struct TExerciseFill {
    TBrushKind Kind = TBrushKind::None;
    base::TAlphaColor Color = 0xFFFFFFFFu;
    bool operator==(const TExerciseFill&) const = default;
};

struct TExerciseStroke {
    TBrushKind Kind = TBrushKind::None;
    base::TStrokeBrush Brush; // opaque black, 1 unit
    bool operator==(const TExerciseStroke&) const = default;
};

// The sentence time ranges of an exercise's sound track; kinds with one define it.
class TSentenceList;

class TExerciseModel;
using TExerciseScrollbarUpdate = std::function<void(TExerciseModel* sender, int max, int pos, bool visible)>;
using TModelEvent = std::function<void(TExerciseModel* sender)>;

class TExerciseModel {
public:
    // The general list renders through the system's default quality; the kinds draw smooth.
    explicit TExerciseModel(const QRectF& region,
                            base::TCanvasQuality quality = base::TCanvasQuality::HighQuality);
    virtual ~TExerciseModel();
    TExerciseModel(const TExerciseModel&) = delete;
    TExerciseModel& operator=(const TExerciseModel&) = delete;

    TExerciseEditList& Children() { return FChildren; }
    base::TDibCanvas& DibCanvas() const { return *FDibCanvas; }
    // Always at 0,0, the control's size in local units.
    const QRectF& Region() const { return FRegion; }
    const base::TCanvasFont& Font() const { return FFont; }
    void SetFont(const base::TCanvasFont& font);
    TExerciseState Status() const { return FState; }
    bool Doing() const { return FState == TExerciseState::esDoing; }
    int ExerciseHeight() const { return GetExerciseHeight(); }
    int ExerciseWidth() const { return GetExerciseWidth(); }
    QPointF Origin() const { return FOrigin; }
    bool UseDibFont() const { return FUseDibFont; }
    // Goes through ApplyFont, so kinds that measure with the font lay out again.
    void SetUseDibFont(bool value);
    base::TColor TextColor = 0;
    bool EnableUpdate() const { return FUpdated; }
    // Switching it on lays the content out.
    void SetEnableUpdate(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    float Width() const { return float(FRegion.width()); }
    float Height() const { return float(FRegion.height()); }
    bool Editable() const { return FEditable; }
    const TExerciseFill& Fill() const { return FFill; }
    void SetFill(const TExerciseFill& fill);
    const TExerciseStroke& Stroke() const { return FStroke; }
    void SetStroke(const TExerciseStroke& stroke);
    bool Validating = false;
    const QRectF& ValidateRect() const { return FValidateRect; }
    int MaxHint() const { return FMaxHint; }
    int HintCount() const { return FHintCount; }

    // The picture drawn above the exercise (its bitmap scale is its devicePixelRatio); the
    // model owns it. Null removes it.
    const QImage* RequestBitmap() const { return FRequestBitmap.get(); }
    void SetRequestBitmap(std::unique_ptr<QImage> bitmap);
    // 0 without a picture; else its height in units rounded, plus 16.
    int RequestHeight() const;

    TModelEvent OnChanged;
    TModelEvent OnRefreshEvent;
    TExerciseScrollbarUpdate OnScrollbarUpdate;
    TModelEvent OnOriginChanged;
    TModelEvent OnStopSwiping;

    // Nothing when both rounded coordinates stay; else stores, DoRefresh, DoOriginChanged.
    // Kinds clamp here; the control's bounce reads what the model kept.
    virtual void SetOrigin(QPointF value);
    virtual void DoOriginChanged();
    virtual void ApplyFont();
    virtual void DoRefresh();
    virtual void DoStopSwiping();
    virtual void FillChanged() { DoRefresh(); }
    virtual void StrokeChanged() { DoRefresh(); }
    // Sizes the surface to the region in device pixels.
    virtual void PrepareContext();
    virtual void UpdateData() {}
    virtual void UpdateScrollbar() {}
    virtual void DrawControl(base::TDibCanvas&) {}
    // A new size lays out at once when shown, else when shown again.
    virtual void Resize(const QRectF& region);
    // Gives the memory of a hidden model back: the surface shrinks to 256 by 256.
    virtual void ClearCaches();
    virtual void VisibleChanged();
    virtual void Changed();
    virtual void RequestChanged() {}
    virtual int GetExerciseHeight() const { return 0; }
    virtual int GetExerciseWidth() const { return 0; }
    virtual void UpdateControl() {}
    virtual void Hint() {}
    virtual void ReDo() {}
    // The score: (items right - hints) / items, 0 without items.
    virtual float Done() { return 0; }
    virtual void Answer() {}
    virtual bool CanHint() const { return FHintCount < FMaxHint && FState == TExerciseState::esDoing; }
    virtual bool CanDone() const { return FState == TExerciseState::esDoing; }
    virtual void Refresh();
    virtual const TSentenceList* GetSentences() const { return nullptr; }

    // ---- drawing helpers for the kinds (on the canvas passed in) ----
    static void SetSpecialTextColor(base::TDibCanvas& canvas, base::TColor nColor, base::TColor mColor);
    // The drawn width.
    static float TextOut(base::TDibCanvas& canvas, float x, float y, const QString& text, base::TFontStyles style,
                         base::TAlphaColor color);
    // With special the "~" markup is drawn; the height used.
    static float DrawText(base::TDibCanvas& canvas, const QRectF& rect, const QString& text, base::TFontStyles style,
                          base::TAlphaColor color, TFieldAlign align, bool special, bool wordWrap);
    static float MeasureText(base::TDibCanvas& canvas, const QRectF& rect, const QString& text,
                             base::TFontStyles style, bool special);
    // Frame index of the picture at x, y (units), opacity a percentage.
    static void DrawDexBitmap(base::TDibCanvas& canvas, float x, float y, const base::TDEXImage& image, int index,
                              int opacity);
    void DoFillBackground(base::TCanvas& canvas, float opacity) const;
    void DoDrawFrame(base::TCanvas& canvas, float opacity) const;
    // The request picture scrolls with the content.
    void DrawRequest(base::TDibCanvas& canvas) const;

protected:
    TExerciseEditList FChildren;
    QRectF FRegion;
    bool FSizeChanged = false;
    QPointF FOrigin;
    std::unique_ptr<base::TDibCanvas> FDibCanvas;
    base::TCanvasFont FFont;
    bool FUseDibFont = false;
    bool FEditable = true;
    TExerciseFill FFill;
    TExerciseStroke FStroke;
    QRectF FValidateRect;
    bool FUpdated = true;
    int FMaxHint = 2;
    int FHintCount = 0;
    TExerciseState FState = TExerciseState::esDoing;

private:
    std::unique_ptr<QImage> FRequestBitmap;
    bool FVisible = true;
};

} // namespace lumora::controls
