#pragma once
// TDGObjDocument, object kind 46 of a scene: a formatted document shown inside the scene. It
// holds a read-only document view (editor/document_view.h) that lays the document out and
// paints it into an image of the object's size, and draws that image turned by Angle about
// its centre and optionally skewed. The document comes from a memo field of a record of a
// database object (kind 38, by name) or from a data block a script hands over (Data); a
// template file can supply its formats. ViewMode 0 shows one scrolling column, 1 pages, 2
// columns of fixed width that scroll sideways. Presses, moves, wheel turns, double clicks and
// swipes reach the view, so the learner selects, follows links and scrolls; a linked scroll
// bar (kind 33, by name) follows the view's scroll state and scrolls it back.
//
// The stored record is the base's; the kind adds property-text lines after the base's, each
// ended by CR: "Scrollbar:", "UseDibFont:", "UseTemplate:", "TemplateFile:", "ViewMode:",
// "ColWidth:", "ShowLines:", "LineColor:", "ColSpacing:", "Angle:", "Skew:", "Orient:",
// "SkewDis:", "ODF:", "ODFField:", "RecNo:", "SelColor:", "HighColor:". Values read there are
// kept as written (a script's ColWidth is at least 200, its ColSpacing 0..50, its
// SkewDistance -89..89; the stored ones are not clamped).
//
// The view is made before play, with or without a player showing the scene (a scene made in
// code still lays its documents out and draws them); the viewer, when there is one, only
// takes no part. Until the view exists PageCount, PageIndex, DocumentHeight and Text read 0
// or empty and PageIndex is not set.
//
// No macro runs inside the view's layout or painting. The view raises its events from there:
// OnCreateFont runs at once (the font needs its answer), and what its macro asks that would
// replace the document the view is laying out (another record, a data block, a view mode, a
// template, hiding the object) is applied once the view has returned; OnPageCountChanged,
// OnPageChanged and OnHyperlink run from the scene's queue right after the current step, and
// the image is painted again at the next draw. Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/object_ref.h"
#include "scene/core/scene_object.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::base {
class TDibObject;
}
namespace lumora::editor {
class TDocumentView;
struct TCharFormatHelper;
} // namespace lumora::editor

namespace lumora::scene {

class TDGObjScrollbar;
class TDGObjODF;

inline constexpr int kDocumentKindCode = 46;

class TDGObjDocument : public TDGObjBase {
public:
    // The custom events.
    enum : int { kOnPageCountChanged = 1, kOnPageChanged = 2, kOnCreateFont = 3, kOnHyperlink = 4 };
    // View modes.
    enum : std::uint8_t { vmScroll = 0, vmPages = 1, vmColumns = 2 };

    TDGObjDocument();
    ~TDGObjDocument() override;

    void SizeChanged() override;
    void UpdateLocalRect() override;
    void SetEnabled(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void VScroll(int delta) override;
    void HScroll(int delta) override;
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    QRect SolidBounds() const override;
    bool HasPlainMask() const override { return false; }
    bool MouseMove(float x, float y) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;
    bool MouseWheel(int delta, float x, float y) override;
    bool DoubleClick(float x, float y) override;
    void ClearMacros() override;
    int GetCustomMacroCount() const override { return 4; }
    TMacroList* GetCustomMacroIndex(int number) const override;
    QString GetCustomMacroName(int number) const override;
    QString GetCustomMacroPrototype(int number) const override;
    bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro) override;
    QPointF GetCenterPos() const override { return QPointF(0.5, 0.5); }
    float GetAngle() const override { return FAngle; }

    // ---- setters (each does nothing for an unchanged value) ----
    void SetUseDibFont(bool value);
    void SetUseTemplate(bool value);
    void SetTemplateFile(const QString& value);
    void SetViewMode(int value);
    void SetColumnWidth(int value);
    void SetShowLines(bool value);
    void SetLineColor(base::TColor value);
    void SetColSpacing(int value);
    void SetSkewDistance(float value);
    void SetScrollbarName(const QString& value);
    void SetDatabaseName(const QString& value);
    void SetRecNo(int value);
    void SetSelectionColor(base::TColor value);
    void SetHighlightColor(base::TColor value);
    void SetHighlightEnd(std::uint32_t value);
    // Loads the data block the scene's object manager holds under handle h.
    void LoadDataHandle(int h);
    // Moves the linked database object to RecNo and loads the memo field into the view.
    void LoadFromDatabase();

    // The view (null before play).
    editor::TDocumentView* Document() const { return FDoc.get(); }
    TDGObjBase* LinkedScrollbar() const { return FScrollbar.Get(); }
    TDGObjBase* LinkedDatabase() const { return FODF.Get(); }
    const base::TDibObject* DocumentImage() const { return FDocDib.get(); }
    bool Swiping() const { return FSwiping; }
    // Paints the view into the image now, when it asked for a repaint since the last one.
    void RenderIfNeeded();

    bool FUseDibFont = false;
    bool FUseTemplate = false;
    QString FTemplateFile;
    std::uint8_t FViewMode = vmScroll;
    std::int32_t FFixColWidth = 200;
    std::int32_t FColSpacing = 10;
    bool FShowLines = true;
    base::TColor FLineColor = 0;
    float FAngle = 0;
    bool FSkew = false;
    std::uint8_t FSkewOrient = 0;
    float FSkewDistance = 0;
    QString FDatabaseName;
    QString FFieldname;
    std::int32_t FRecNo = 0;
    base::TColor FSelectColor = 0xA05000;
    base::TColor FHighlightColor = 255;
    std::uint32_t FHighStart = 0;
    std::uint32_t FHighEnd = 0;
    float FScalePara = 1.0f;
    QString FScrollbarName;
    std::int32_t FMaxScroll = 0;
    double FSwipeDistance = 0;
    std::int32_t FSwipeDirection = 0;
    bool FSwiping = false;

private:
    // Counts the calls into the view in progress; when the outermost returns, what the
    // view's events asked for meanwhile is applied.
    class ViewCall;
    friend class ViewCall;
    // Runs fn now, or once the view has returned when a call into it is in progress.
    void AfterView(std::function<void()> fn);

    void CreateDocumentView();
    void ApplySettings();
    void ApplyViewMode();
    void LoadTemplateFile();
    void OfferFonts();
    void CreateDocDib();
    void DrawPlaceholder();
    void RenderDocument();
    void DoUpdateScrollbar(int maximum, int position);
    void DoCreateFont(editor::TCharFormatHelper& format);
    // Runs a custom event from the scene's queue after the current step.
    void QueueEvent(int number, QString text = {}, double data = 0);
    void RunEvent(int number, const QString& text, double data);
    void StartSwipe(double vx, double vy);
    void SwipeStep();
    void LinkScrollbar();
    void LinkDatabase();
    bool Playing() const;
    ObjectSkew SkewInfo() const { return ObjectSkew{FSkew, FSkewOrient != 0, FSkewDistance}; }
    // A scene point in the document's unturned, unskewed frame.
    QPointF SceneToDocument(float x, float y) const;
    bool InsideDocument(float x, float y) const;

    std::unique_ptr<editor::TDocumentView> FDoc;
    std::unique_ptr<base::TDibObject> FDocDib;
    ObjRef FODF;
    ObjRef FScrollbar;
    std::shared_ptr<TMacroList> macroPageCountChange, macroPageChange, macroCreateFont, macroHyperlink;
    int FViewDepth = 0;
    bool FNeedRender = false;
    std::vector<std::function<void()>> FAfterView;
};

// The registry entry of kind 46.
KindInfo DocumentKindInfo();

} // namespace lumora::scene
