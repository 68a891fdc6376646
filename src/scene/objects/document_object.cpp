/*
 * Shows an editor::TDocumentView as an object in a scene: the view paints into an image this
 * object owns, and Draw puts that image on the canvas, turned and perhaps skewed. Settings arrive
 * as property text or script codes and are kept in fields, so they can be set before a view
 * exists; BeforePlay makes the links and the view and hands it those fields. ViewCall brackets
 * calls into the view, and work that must not run inside one goes through AfterView and runs when
 * the outermost bracket closes. The view answers through handlers: a repaint flag, a scroll bar
 * update, or macros queued on the scene. The font macro alone runs while the view waits.
 */
#include "scene/objects/document_object.h"

#include "base/core/string_list.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/core/script_objects.h"
#include "scene/core/value_text.h"
#include "scene/core/variable_list.h"
#include "scene/objects/database_object.h"
#include "scene/objects/record_kind.h"
#include "scene/objects/scroll_bar_object.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/script_host_impl.h"

#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
// The largest image side made for a document; a larger object shows nothing.
constexpr int kMaxImageSide = 8192;

// Script numbers are doubles, so the int32 limits are applied before the cast; casting a double
// that does not fit is undefined.
std::int32_t RoundInt(double number) { return static_cast<std::int32_t>(RoundToRange(number, kIntMin, kIntMax)); }
// NaN compares unequal to 0, so without the second test it would count as true. Other nonzero
// numbers, such as -1 or 0.5, are true.
bool Flag(double number) { return number != 0 && !std::isnan(number); }
// The slots hold macros by shared pointer, so a macro that is running stays alive when its own
// slot is cleared or replaced; DoCreateFont and RunEvent hold a copy for that.
std::shared_ptr<TMacroList> Shared(std::unique_ptr<TMacroList> macro) { return std::shared_ptr<TMacroList>(std::move(macro)); }

} // namespace

// Scope guard that counts how deeply this object is inside calls into its view. Guards may nest:
// ApplySettings opens one and ApplyViewMode another, so the depth goes 1, 2, 1, 0, and the
// deferred steps run only at the final 0.
class TDGObjDocument::ViewCall {
public:
    explicit ViewCall(TDGObjDocument& owner) : FOwner(owner) { ++FOwner.FViewDepth; }
    ~ViewCall()
    {
        if (--FOwner.FViewDepth > 0)
            return;
        // A finished call is taken to have changed the picture, even when the view raised no
        // repaint event.
        FOwner.FNeedRender = true;
        // Each deferred step may call the view again and defer more; those run in turn.
        while (!FOwner.FAfterView.empty()) {
            // The queue is moved out before it runs, because a step may push to FAfterView and
            // that would upset a loop over it. The clear gives the moved-from container a known
            // empty state. The depth is already 0 here, so a step that calls AfterView directly
            // runs its work at once.
            auto pending = std::move(FOwner.FAfterView);
            FOwner.FAfterView.clear();
            for (auto& fn : pending)
                fn();
        }
    }
    // A copy would lower the depth a second time without having raised it.
    ViewCall(const ViewCall&) = delete;
    ViewCall& operator=(const ViewCall&) = delete;

private:
    TDGObjDocument& FOwner;
};

TDGObjDocument::TDGObjDocument()
{
    FStyle = kDocumentKindCode;
    // The default size lies above the 100 by 50 limit that SizeChanged and CreateDocumentView test
    // before they give the view bounds.
    FWidth = 250;
    FHeight = 300;
}

TDGObjDocument::~TDGObjDocument()
{
    // Waiting steps capture this, so they are dropped before anything they use is taken down.
    FAfterView.clear();
    if (FDoc) {
        // The view's last events would reach an object that is going away.
        FDoc->OnDocRepaint = nullptr;
        FDoc->OnUpdateScrollbar = nullptr;
        FDoc->FOnCreateFont = nullptr;
        FDoc->OnPageCountChanged = nullptr;
        FDoc->OnPageChanged = nullptr;
        FDoc->OnHyperLink = nullptr;
    }
    FDoc.reset();
    // FDib only points at the image that FDocDib owns, so it is cleared before the owner lets go.
    FDib = nullptr;
    FDocDib.reset();
}

// Runs fn at once when no view call is open, otherwise when the outermost one ends. A caller must
// therefore not count on the work being done on return. The steps do not test FDoc again unless
// they call a method that does: the view is released only in the destructor, which empties the
// queue first.
void TDGObjDocument::AfterView(std::function<void()> fn)
{
    if (FViewDepth > 0)
        FAfterView.push_back(std::move(fn));
    else
        fn();
}

// An object without a scene counts as not playing, so it shows the placeholder and its link names
// are only stored.
bool TDGObjDocument::Playing() const { return FParent && !FParent->Designing(); }

// ---- property text ----

QString TDGObjDocument::GetPropsText() const
{
    // The base writes its lines first, then each property here adds key, colon, value and a
    // carriage return. The keys must stay the same as those SetPropText compares, which come
    // without the colon.
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    line(QLatin1StringView("Scrollbar:"), FScrollbarName);
    line(QLatin1StringView("UseDibFont:"), DGBoolToStr(FUseDibFont));
    line(QLatin1StringView("UseTemplate:"), DGBoolToStr(FUseTemplate));
    line(QLatin1StringView("TemplateFile:"), FTemplateFile);
    line(QLatin1StringView("ViewMode:"), QString::number(FViewMode));
    line(QLatin1StringView("ColWidth:"), QString::number(FFixColWidth));
    line(QLatin1StringView("ShowLines:"), DGBoolToStr(FShowLines));
    line(QLatin1StringView("LineColor:"), DGColorToStr(FLineColor));
    line(QLatin1StringView("ColSpacing:"), QString::number(FColSpacing));
    line(QLatin1StringView("Angle:"), DGFloatToStr(FAngle));
    line(QLatin1StringView("Skew:"), DGBoolToStr(FSkew));
    line(QLatin1StringView("Orient:"), QString::number(FSkewOrient));
    line(QLatin1StringView("SkewDis:"), DGFloatToStr(FSkewDistance));
    line(QLatin1StringView("ODF:"), FDatabaseName);
    line(QLatin1StringView("ODFField:"), FFieldname);
    line(QLatin1StringView("RecNo:"), QString::number(FRecNo));
    line(QLatin1StringView("SelColor:"), DGColorToStr(FSelectColor));
    line(QLatin1StringView("HighColor:"), DGColorToStr(FHighlightColor));
    return text;
}

// Writes straight to the fields, past the setters: no view is called and limits such as the least
// column width of 200 are not applied. The values reach the view later through ApplySettings. Keys
// not known here go to the base.
void TDGObjDocument::SetPropText(const QString& key, const QString& value)
{
    // The one-byte fields keep what fits in them; the rest are stored as read.
    auto byte = [&](std::int32_t v) { return static_cast<std::uint8_t>(std::clamp<std::int32_t>(v, 0, 255)); };
    // Infinity and NaN become 0, and the limit of 1e9 lies well inside what a float can hold.
    auto real = [&](double v) { return std::isfinite(v) ? float(std::clamp(v, -1e9, 1e9)) : 0.0f; };
    if (key == QLatin1StringView("Scrollbar"))
        FScrollbarName = value;
    else if (key == QLatin1StringView("UseDibFont"))
        FUseDibFont = DGStrToBool(value);
    else if (key == QLatin1StringView("UseTemplate"))
        FUseTemplate = DGStrToBool(value);
    else if (key == QLatin1StringView("TemplateFile"))
        FTemplateFile = value;
    else if (key == QLatin1StringView("ViewMode"))
        FViewMode = byte(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("ColWidth"))
        FFixColWidth = DGStrToIntDef(value, 200);
    else if (key == QLatin1StringView("ShowLines"))
        FShowLines = DGStrToBool(value);
    else if (key == QLatin1StringView("LineColor"))
        FLineColor = DGStrToColor(value);
    else if (key == QLatin1StringView("ColSpacing"))
        FColSpacing = DGStrToIntDef(value, 2);
    else if (key == QLatin1StringView("Angle"))
        FAngle = real(DGStrToFloatDef(value, 0));
    else if (key == QLatin1StringView("Skew"))
        FSkew = DGStrToBool(value);
    else if (key == QLatin1StringView("Orient"))
        FSkewOrient = byte(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("SkewDis"))
        FSkewDistance = real(DGStrToFloatDef(value, 0));
    else if (key == QLatin1StringView("ODF"))
        FDatabaseName = value;
    else if (key == QLatin1StringView("ODFField"))
        FFieldname = value;
    else if (key == QLatin1StringView("RecNo"))
        FRecNo = DGStrToIntDef(value, 0);
    else if (key == QLatin1StringView("SelColor"))
        FSelectColor = DGStrToColor(value);
    else if (key == QLatin1StringView("HighColor"))
        FHighlightColor = DGStrToColor(value);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjDocument::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // The source may be of another kind, so the kind code is set again after the base has copied
    // its fields. FDib is cleared because it must not point at an image the source owns.
    FStyle = kDocumentKindCode;
    FDib = nullptr;
    if (const auto* doc = dynamic_cast<const TDGObjDocument*>(&source)) {
        FUseDibFont = doc->FUseDibFont;
        FUseTemplate = doc->FUseTemplate;
        FTemplateFile = doc->FTemplateFile;
        FViewMode = doc->FViewMode;
        FFixColWidth = doc->FFixColWidth;
        FColSpacing = doc->FColSpacing;
        FShowLines = doc->FShowLines;
        FLineColor = doc->FLineColor;
        FAngle = doc->FAngle;
        FSkew = doc->FSkew;
        FSkewOrient = doc->FSkewOrient;
        FSkewDistance = doc->FSkewDistance;
        FDatabaseName = doc->FDatabaseName;
        FFieldname = doc->FFieldname;
        FRecNo = doc->FRecNo;
        FSelectColor = doc->FSelectColor;
        FHighlightColor = doc->FHighlightColor;
        FScalePara = doc->FScalePara;
    }
    // The range marks text in the document shown by the source's view, and the copy does not take
    // over that document.
    FHighStart = FHighEnd = 0;
}

bool TDGObjDocument::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    // The size is known only once the base has read its part, so the image, the placeholder and
    // the outline are made afterwards.
    SizeChanged();
    return true;
}

// ---- property codes ----

void TDGObjDocument::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // Script numbers are rounded and limited here, then go to a setter or straight into a field.
    // Codes without a case of their own go on to the base.
    switch (code) {
    case pcUseDibFont: SetUseDibFont(Flag(number)); break;
    case pcData: LoadDataHandle(RoundInt(number)); break;
    case pcAngle:
        // A NaN or infinite angle would spoil the matrix built in Draw, so such a number leaves
        // the old angle in place.
        if (std::isfinite(number))
            FAngle = float(number);
        break;
    case pcRecno: SetRecNo(RoundInt(number)); break;
    case pcOrientation: FSkewOrient = static_cast<std::uint8_t>(RoundToRange(number, 0, 255)); break;
    case pcScrollbar: SetScrollbarName(text); break;
    case pcHighlightColor: SetHighlightColor(base::TColor(RoundToRange(number, kIntMin, kIntMax))); break;
    case pcShowLines: SetShowLines(Flag(number)); break;
    case pcColWidth: SetColumnWidth(RoundInt(number)); break;
    case pcColSpacing: SetColSpacing(RoundInt(number)); break;
    case pcLineColor: SetLineColor(base::TColor(RoundToRange(number, kIntMin, kIntMax))); break;
    case pcViewMode: SetViewMode(RoundInt(number)); break;
    case pcUseTemplate: SetUseTemplate(Flag(number)); break;
    case pcTemplateFile: SetTemplateFile(text); break;
    case pcSkew: FSkew = Flag(number); break;
    case pcSkewDistance:
        // The test comes before the limit because std::clamp hands NaN through unchanged.
        if (std::isfinite(number))
            SetSkewDistance(float(std::clamp(number, -89.0, 89.0)));
        break;
    case pcODF: SetDatabaseName(text); break;
    case pcFieldname: FFieldname = text; break;
    case pcPageIndex:
        // The page index lives in the view, not in a field, so without a view the number is
        // dropped. For the same reason the step carries the page by value.
        if (FDoc) {
            const int page = RoundInt(number);
            AfterView([this, page] {
                ViewCall call(*this);
                FDoc->SetPageIndex(page);
            });
        }
        break;
    case pcSelectionColor: SetSelectionColor(base::TColor(RoundToRange(number, kIntMin, kIntMax))); break;
    // Only stored: the start reaches the view together with the next change of the end. A script
    // has to set the start first and then the end.
    case pcHighlightStart: FHighStart = static_cast<std::uint32_t>(RoundToRange(number, 0, 0xFFFFFFFFll)); break;
    case pcHighlightEnd: SetHighlightEnd(static_cast<std::uint32_t>(RoundToRange(number, 0, 0xFFFFFFFFll))); break;
    case pcScaleParagraph:
        // The factor is kept from 1 to 1000: 0.5 becomes 1, infinity becomes 1000, and NaN is
        // ignored. It takes effect the next time LoadFromDatabase loads a record.
        if (!std::isnan(number))
            FScalePara = number < 1 ? 1.0f : float(std::min(number, 1000.0));
        break;
    // These are read from the view in GetValue and have no setter here.
    case pcText: case pcPageCount: case pcDocumentHeight:
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

// The return value tells which output counts. Text cases return at once with object cleared;
// number cases break to the shared end, which clears text and object. Answers that come from the
// view are 0 or empty while there is none.
int TDGObjDocument::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcScrollbar: text = FScrollbarName; object = nullptr; return kValueText;
    case pcTemplateFile: text = FTemplateFile; object = nullptr; return kValueText;
    case pcODF: text = FDatabaseName; object = nullptr; return kValueText;
    case pcFieldname: text = FFieldname; object = nullptr; return kValueText;
    // This is the selected text, not the text of the whole document.
    case pcText: text = FDoc ? FDoc->SelText() : QString(); object = nullptr; return kValueText;
    case pcUseDibFont: number = FUseDibFont ? 1 : 0; break;
    case pcAngle: number = FAngle; break;
    case pcRecno: number = FRecNo; break;
    case pcOrientation: number = FSkewOrient; break;
    case pcHighlightColor: number = FHighlightColor; break;
    case pcShowLines: number = FShowLines ? 1 : 0; break;
    case pcColWidth: number = FFixColWidth; break;
    case pcColSpacing: number = FColSpacing; break;
    case pcLineColor: number = FLineColor; break;
    case pcViewMode: number = FViewMode; break;
    case pcUseTemplate: number = FUseTemplate ? 1 : 0; break;
    case pcSkew: number = FSkew ? 1 : 0; break;
    case pcSkewDistance: number = FSkewDistance; break;
    case pcPageCount: number = FDoc ? FDoc->PageCount() : 0; break;
    case pcPageIndex: number = FDoc ? FDoc->PageIndex() : 0; break;
    case pcSelectionColor: number = FSelectColor; break;
    case pcHighlightStart: number = FHighStart; break;
    case pcHighlightEnd: number = FHighEnd; break;
    case pcDocumentHeight: number = FDoc ? FDoc->DocumentHeight() : 0; break;
    case pcScaleParagraph: number = FScalePara; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjDocument::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcUseDibFont, pcColWidth, pcViewMode, pcUseTemplate, pcTemplateFile, pcShowLines, pcLineColor,
                     pcColSpacing, pcAngle, pcSkew, pcSkewDistance, pcOrientation, pcODF, pcFieldname, pcRecno, pcText,
                     pcPageCount, pcPageIndex, pcHighlightColor, pcSelectionColor, pcHighlightStart, pcHighlightEnd,
                     pcData, pcDocumentHeight, pcScaleParagraph})
        AddPropertyName(list, code);
}

// ---- setters ----

void TDGObjDocument::SetUseDibFont(bool value)
{
    // The setters that follow share a pattern: an equal value is dropped, a new one is stored, and
    // a view that exists is told. Steps handed to AfterView read the field when they run, so if
    // two changes wait, both apply the later value. Without a view the field waits for
    // ApplySettings.
    if (value == FUseDibFont)
        return;
    FUseDibFont = value;
    if (FDoc)
        AfterView([this] {
            ViewCall call(*this);
            FDoc->SetUseDibFont(FUseDibFont);
        });
}

void TDGObjDocument::SetUseTemplate(bool value)
{
    if (value == FUseTemplate)
        return;
    FUseTemplate = value;
    if (FDoc)
        AfterView([this] {
            ViewCall call(*this);
            FDoc->SetDocumentType(FUseTemplate ? editor::TEditorDocumentType::dtUseTemplate
                                               : editor::TEditorDocumentType::dtNormal);
        });
}

void TDGObjDocument::SetTemplateFile(const QString& value)
{
    if (value == FTemplateFile)
        return;
    FTemplateFile = value;
    // No view test is needed here, because LoadTemplateFile itself checks for the view, the
    // template flag and an empty name.
    AfterView([this] { LoadTemplateFile(); });
}

void TDGObjDocument::SetViewMode(int value)
{
    // Limiting before the cast keeps 256 from wrapping round to 0; it becomes 255. A number that
    // ApplyViewMode has no case for is stored but leaves the view as it is.
    const auto mode = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    if (mode == FViewMode)
        return;
    FViewMode = mode;
    if (FDoc)
        AfterView([this] { ApplyViewMode(); });
}

void TDGObjDocument::SetColumnWidth(int value)
{
    // The limit comes before the comparison, so asking for 100 while the width is already 200
    // counts as no change.
    value = std::max(value, 200);
    if (value == FFixColWidth)
        return;
    FFixColWidth = value;
    // The width matters to the view only in column mode. In other modes it is just stored, and
    // ApplyViewMode passes it on when columns are chosen.
    if (FDoc && FViewMode == vmColumns)
        AfterView([this] {
            ViewCall call(*this);
            FDoc->SetFixColumnWidth(FFixColWidth);
        });
}

void TDGObjDocument::SetShowLines(bool value)
{
    if (value == FShowLines)
        return;
    FShowLines = value;
    if (FDoc)
        AfterView([this] {
            ViewCall call(*this);
            FDoc->SetLineBetween(FShowLines);
        });
}

void TDGObjDocument::SetLineColor(base::TColor value)
{
    if (value == FLineColor)
        return;
    FLineColor = value;
    if (FDoc)
        AfterView([this] {
            ViewCall call(*this);
            FDoc->SetLineBetweenColor(base::ColorToAlpha(FLineColor));
        });
}

void TDGObjDocument::SetColSpacing(int value)
{
    value = std::clamp(value, 0, 50);
    if (value == FColSpacing)
        return;
    FColSpacing = value;
    if (FDoc)
        AfterView([this] {
            ViewCall call(*this);
            FDoc->SetSpacing(static_cast<std::uint16_t>(std::clamp(FColSpacing, 0, 0xFFFF)));
        });
}

void TDGObjDocument::SetSkewDistance(float value)
{
    value = std::clamp(value, -89.0f, 89.0f);
    if (value == FSkewDistance)
        return;
    FSkewDistance = value;
    // Skew is applied when the image is drawn, not when the document is painted, so the outline is
    // worked out again but nothing is rendered.
    UpdateLocalRect();
}

void TDGObjDocument::SetScrollbarName(const QString& value)
{
    if (value == FScrollbarName)
        return;
    FScrollbarName = value;
    // The old link goes at once, so the former bar gets no more updates even if the new name is
    // not found. Outside play only the name is kept, and BeforePlay looks it up.
    FScrollbar.Reset();
    if (Playing())
        LinkScrollbar();
}

void TDGObjDocument::SetDatabaseName(const QString& value)
{
    if (value == FDatabaseName)
        return;
    FDatabaseName = value;
    // Linking loads nothing by itself; a record comes in with BeforePlay or with the next change
    // of the record number.
    FODF.Reset();
    if (Playing())
        LinkDatabase();
}

void TDGObjDocument::SetRecNo(int value)
{
    if (value == FRecNo)
        return;
    FRecNo = value;
    AfterView([this] { LoadFromDatabase(); });
}

void TDGObjDocument::SetSelectionColor(base::TColor value)
{
    if (value == FSelectColor)
        return;
    FSelectColor = value;
    if (FDoc)
        FDoc->SetSelectionColor(base::ColorToAlpha(FSelectColor));
}

void TDGObjDocument::SetHighlightColor(base::TColor value)
{
    if (value == FHighlightColor)
        return;
    FHighlightColor = value;
    if (FDoc)
        AfterView([this] {
            ViewCall call(*this);
            FDoc->SetHighlightColor(FHighlightColor);
        });
}

void TDGObjDocument::SetHighlightEnd(std::uint32_t value)
{
    if (value == FHighEnd)
        return;
    FHighEnd = value;
    if (!FDoc)
        return;
    AfterView([this] {
        ViewCall call(*this);
        // An empty or reversed range is sent as 0, 0. With start 5 and end 10 the view gets 5, 10;
        // with start 10 and end 5 it gets 0, 0. Both ends are read when the step runs, so a start
        // set meanwhile is used.
        if (FHighStart >= FHighEnd)
            FDoc->SetHighlight(0, 0, true);
        else
            FDoc->SetHighlight(FHighStart, FHighEnd, true);
    });
}

void TDGObjDocument::LoadDataHandle(int h)
{
    if (!FParent || !FDoc)
        return;
    const TDGData* data = FParent->ObjectManager().GetData(h);
    // A handle with no data, or with empty data, leaves the current document in place.
    if (!data || data->Bytes().isEmpty())
        return;
    // The view takes a copy: a macro may free the handle before the view has returned.
    AfterView([this, bytes = data->Bytes()] {
        ViewCall call(*this);
        FDoc->SetData(bytes);
        // The fonts come in with the data, so they can be offered only after SetData.
        OfferFonts();
    });
}

void TDGObjDocument::LoadFromDatabase()
{
    // Record numbers start at 1; 0 or less means that no record is chosen.
    if (!FDoc || FRecNo <= 0 || FFieldname.isEmpty())
        return;
    auto* db = dynamic_cast<TDGObjODF*>(FODF.Get());
    if (!db)
        return;
    // The table is asked for only after the database object has been activated, and the pointers
    // are tested after that.
    db->SetActive(true);
    database::TODFObj* table = db->ODF();
    // The cast to unsigned relies on the test for FRecNo above 0. In a table of 10 records, 10 is
    // loaded and 11 leaves the document unchanged.
    if (!FDoc || !table || !table->ODF() || std::uint32_t(FRecNo) > table->ODF()->Reccount())
        return;
    ViewCall call(*this);
    editor::LoadDocumentFromMemo(table, std::uint32_t(FRecNo), FDoc.get(), FFieldname);
    OfferFonts();
    // Scaling works on the paragraphs now in the document, so it has to follow the load and be
    // repeated for each one. A factor of 1 would change nothing and is skipped.
    if (FScalePara != 1.0f)
        FDoc->ScaleParagraphs(FScalePara);
}

void TDGObjDocument::OfferFonts()
{
    // The view takes a document's fonts as stored, without offering them to its creation
    // event: with a macro for that event they are made again through it.
    if (FDoc && macroCreateFont) {
        ViewCall call(*this);
        FDoc->RecreateFonts();
    }
}

void TDGObjDocument::LoadTemplateFile()
{
    if (!FDoc || !FUseTemplate || FTemplateFile.isEmpty())
        return;
    const ScriptPathRoots roots = FParent ? FParent->PathRoots() : ScriptPathRoots{};
    QString name = FTemplateFile;
    // QFileInfo takes a backslash as a separator only on Windows. With the change, "forms\letter"
    // is tried as "forms/letter" and then as "letter" on every platform.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // As named (a relative name in the scene's folder), else its file name in the scene's
    // folder; a template that is not there, or lies outside the allowed folders, is ignored.
    for (const QString& candidate : {name, QFileInfo(name).fileName()}) {
        const QString path = PolicyPath(roots, candidate, false);
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            ViewCall call(*this);
            FDoc->LoadTemplate(path);
            return;
        }
    }
}

// ---- links ----

void TDGObjDocument::LinkScrollbar()
{
    // Clearing first means that a failed lookup leaves no link, instead of the bar from an earlier
    // name.
    FScrollbar.Reset();
    if (!FParent || FScrollbarName.isEmpty())
        return;
    auto* bar = dynamic_cast<TDGObjScrollbar*>(FParent->GetObjectName(FScrollbarName));
    if (!bar || bar->FStyle != kScrollbarKindCode)
        return;
    FScrollbar = bar->Ref();
    // The bar finds its related object by name, so its own preparation keeps the link.
    bar->FRelObjName = FName;
    bar->LoadImages();
}

void TDGObjDocument::LinkDatabase()
{
    FODF.Reset();
    if (!FParent || FDatabaseName.isEmpty())
        return;
    TDGObjBase* object = FParent->GetObjectName(FDatabaseName);
    // Kept as a reference that is asked again at each use, so LoadFromDatabase repeats the cast
    // and copes with an object that is no longer there.
    if (object && object->FStyle == kDatabaseKindCode && dynamic_cast<TDGObjODF*>(object))
        FODF = object->Ref();
}

// ---- the view ----

void TDGObjDocument::BeforePlay()
{
    // The order matters. The links come before the view, whose events may already want the scroll
    // bar. Settings come before the record, so the document is loaded with its fonts, type and
    // mode in place. SizeChanged needs the view in order to give it bounds, and the record comes
    // last because it needs both view and database link.
    TDGObjBase::BeforePlay();
    LinkScrollbar();
    LinkDatabase();
    CreateDocumentView();
    ApplySettings();
    SizeChanged();
    LoadFromDatabase();
}

void TDGObjDocument::CreateDocumentView()
{
    // The view is made once; a further call keeps it together with its document.
    if (FDoc || !FParent)
        return;
    // A plain layout-and-paint object: nothing shows it but this object's image, so it
    // needs no place among the viewer's controls (and works in a scene without one).
    FDoc = std::make_unique<editor::TDocumentView>(nullptr);
    ViewCall call(*this);
    if (FWidth > 100 && FHeight > 50)
        FDoc->SetBounds(int(std::lround(Fx)), int(std::lround(Fy)), FWidth, FHeight);
    FDoc->SetOptions(editor::TEditorOptions{});
    FDoc->SetScaleFactor(1.0f);
    // The handlers are set after the setup calls above, so those calls do not reach them. They
    // capture this, which is why the destructor clears them before the view goes.
    FDoc->OnDocRepaint = [this](ui::TControl*) { FNeedRender = true; };
    FDoc->OnUpdateScrollbar = [this](ui::TControl*, int maximum, int position, bool) {
        DoUpdateScrollbar(maximum, position);
    };
    FDoc->FOnCreateFont = [this](ui::TControl*, editor::TCharFormatHelper& format) { DoCreateFont(format); };
    // Page and link events arrive in the middle of a view call, so their macros are queued on the
    // scene and not run here.
    FDoc->OnPageCountChanged = [this](ui::TControl*) { QueueEvent(kOnPageCountChanged); };
    FDoc->OnPageChanged = [this](ui::TControl*) { QueueEvent(kOnPageChanged); };
    // The link's text and number are taken out now, because the info belongs to the view and the
    // macro runs later.
    FDoc->OnHyperLink = [this](ui::TControl*, const editor::THyperTextInfo* info) {
        if (info)
            QueueEvent(kOnHyperlink, info->LinkText(), info->ikData);
    };
}

void TDGObjDocument::ApplySettings()
{
    if (!FDoc)
        return;
    {
        // This guard closes before the template is loaded, so whatever the view's events deferred
        // has run by then. The document type is set first, so the template meets a view already in
        // template mode.
        ViewCall call(*this);
        FDoc->SetUseDibFont(FUseDibFont);
        FDoc->SetDocumentType(FUseTemplate ? editor::TEditorDocumentType::dtUseTemplate
                                           : editor::TEditorDocumentType::dtNormal);
    }
    if (FUseTemplate && !FTemplateFile.isEmpty())
        LoadTemplateFile();
    ViewCall call(*this);
    FDoc->SetLineBetween(FShowLines);
    FDoc->SetLineBetweenColor(base::ColorToAlpha(FLineColor));
    // Property text can store any spacing, so it is limited to what 16 bits hold: 70000 becomes
    // 65535, where a bare cast would give 4464.
    FDoc->SetSpacing(static_cast<std::uint16_t>(std::clamp(FColSpacing, 0, 0xFFFF)));
    FDoc->SetSelectionColor(base::ColorToAlpha(FSelectColor));
    FDoc->SetHighlightColor(FHighlightColor);
    ApplyViewMode();
}

void TDGObjDocument::ApplyViewMode()
{
    if (!FDoc)
        return;
    ViewCall call(*this);
    switch (FViewMode) {
    case vmScroll:
    case vmPages:
        // A fixed width of 0 takes the view out of column mode, which it may still be in from an
        // earlier setting.
        FDoc->SetFixColumnWidth(0);
        FDoc->SetViewByPage(FViewMode == vmPages);
        break;
    case vmColumns:
        FDoc->SetFixColumnWidth(FFixColWidth);
        // The view may not take up columns. The field is then set back to the mode the view is
        // really in, so scripts read the mode that is shown.
        if (!FDoc->UsingFixColumnWidth())
            FViewMode = FDoc->ViewByPage() ? vmPages : vmScroll;
        break;
    default: break;
    }
}

void TDGObjDocument::DoUpdateScrollbar(int maximum, int position)
{
    // Stored at once, not deferred, because HScroll uses it to tell whether there is anything to
    // scroll.
    FMaxScroll = maximum;
    // The bar's show and hide events are macros: they run once the view has returned.
    AfterView([this, maximum, position] {
        if (auto* bar = dynamic_cast<TDGObjScrollbar*>(FScrollbar.Get())) {
            // The maximum goes first, so that the position is set against the new range. A maximum
            // of 0 means there is nothing to scroll, and the bar is disabled.
            bar->SetMax(maximum);
            bar->SetPosition(double(position));
            bar->SetEnabled(maximum > 0);
        }
    });
}

void TDGObjDocument::DoCreateFont(editor::TCharFormatHelper& format)
{
    // Runs the font macro at once, unlike the queued events, because the view goes on with the
    // format as soon as this handler returns. Without a usable macro the format stays as it came.
    if (!macroCreateFont || !FParent)
        return;
    TDGScene& scene = *FParent;
    if (scene.Designing() || scene.FreeingObjects() || scene.Ending())
        return;
    // The copy keeps the macro alive if it replaces or clears itself while it runs.
    const std::shared_ptr<TMacroList> held = macroCreateFont;
    auto* list = dynamic_cast<TMacroItemList*>(held->Compiled());
    if (!list)
        return;
    TVariableList variables;
    // These names are the ones shown by GetCustomMacroPrototype, and the results are read back
    // under them, so the three places must agree.
    variables.AddVar(QStringLiteral("$Name"), vkText, format.ftFaceName, 0, 0);
    variables.AddVar(QStringLiteral("$Size"), vkNumber, QString(), 0, format.ftHeight);
    variables.AddVar(QStringLiteral("$Color"), vkNumber, QString(), 0, format.ftColor);
    // What the macro asks of this object meanwhile waits for the view (see AfterView).
    ViewCall call(*this);
    // The host's limits on a run are used when it is of this class; with another host, or none,
    // default limits apply.
    const auto* host = dynamic_cast<const TScriptHostImpl*>(CurrentScriptHost());
    ExecuteCustom(scene, this, *list, variables, host ? host->Limits : TRunLimits{});
    // A result is taken only if the variable still exists and still has its type. A macro that
    // puts text in $Size leaves the height as it was.
    if (const TVariableItem* name = variables.GetVar(u"$Name"); name && name->VarType == vkText)
        format.ftFaceName = name->StValue;
    if (const TVariableItem* size = variables.GetVar(u"$Size"); size && size->VarType == vkNumber)
        format.ftHeight = static_cast<std::int16_t>(RoundToRange(size->Value, INT16_MIN, INT16_MAX));
    if (const TVariableItem* color = variables.GetVar(u"$Color"); color && color->VarType == vkNumber)
        format.ftColor = static_cast<std::uint32_t>(RoundToRange(color->Value, 0, 0xFFFFFFFFll));
}

void TDGObjDocument::QueueEvent(int number, QString text, double data)
{
    // Nothing is queued for an event without a macro. The macro itself is not stored in the queue:
    // RunEvent looks it up again, so one that was replaced meanwhile runs in its new form.
    if (!FParent || !GetCustomMacroIndex(number))
        return;
    // The queue may outlive this object, so the step holds a reference and does nothing if the
    // object is gone by then.
    const ObjRef self = Ref();
    FParent->RunLater([self, number, text = std::move(text), data] {
        if (auto* doc = dynamic_cast<TDGObjDocument*>(self.Get()))
            doc->RunEvent(number, text, data);
    });
}

void TDGObjDocument::RunEvent(int number, const QString& text, double data)
{
    // The font event is not among these, because DoCreateFont runs it directly.
    std::shared_ptr<TMacroList> held = number == kOnPageCountChanged ? macroPageCountChange
                                       : number == kOnPageChanged    ? macroPageChange
                                       : number == kOnHyperlink      ? macroHyperlink
                                                                     : nullptr;
    if (!held || !FParent)
        return;
    TDGScene& scene = *FParent;
    // Time has passed since the event was queued, so the scene's state is judged now and not when
    // the view raised it.
    if (scene.Designing() || scene.FreeingObjects() || scene.Ending())
        return;
    auto* list = dynamic_cast<TMacroItemList*>(held->Compiled());
    if (!list)
        return;
    TVariableList variables;
    if (number == kOnHyperlink) {
        variables.AddVar(QStringLiteral("$Data"), vkNumber, QString(), 0, data);
        variables.AddVar(QStringLiteral("$Text"), vkText, text, 0, 0);
    }
    const auto* host = dynamic_cast<const TScriptHostImpl*>(CurrentScriptHost());
    ExecuteCustom(scene, this, *list, variables, host ? host->Limits : TRunLimits{});
}

// ---- size, image and drawing ----

void TDGObjDocument::CreateDocDib()
{
    // Throws the old image away and makes an empty one of the current size. A side of 8192 is
    // accepted and 8193 is not; in that case no image exists and Draw shows nothing. The flag asks
    // for a new painting because the old picture is lost.
    FDib = nullptr;
    FDocDib.reset();
    if (FWidth > 0 && FHeight > 0 && FWidth <= kMaxImageSide && FHeight <= kMaxImageSide) {
        FDocDib = std::make_unique<base::TDibObject>(true);
        FDocDib->SetSize(FWidth, FHeight);
        FDib = FDocDib.get();
    }
    FNeedRender = true;
}

void TDGObjDocument::SizeChanged()
{
    CreateDocDib();
    if (!Playing()) {
        DrawPlaceholder();
    } else if (FDoc && FWidth > 100 && FHeight > 50) {
        ViewCall call(*this);
        FDoc->SetBounds(int(std::lround(Fx)), int(std::lround(Fy)), FWidth, FHeight);
    }
    UpdateLocalRect();
}

// The outline includes the object's position in the scene, so it must be worked out again after a
// change of size or skew. SolidBounds takes the position off again.
void TDGObjDocument::UpdateLocalRect() { FLocalRect = SkewedBoundsCentered(Frame(), SkewInfo(), FAngle); }

void TDGObjDocument::DrawPlaceholder()
{
    if (!FDocDib)
        return;
    FDocDib->Image().fill(Qt::transparent);
    auto context = base::TDGDibContext::CreateFrom(&FDocDib->Image());
    const QRectF rect(0, 0, FWidth, FHeight);
    context->FillRect(rect, 0xFFFFFF, 20);
    // Moving the edges in by half a pixel puts the middle of the one-pixel line on pixel centres,
    // inside the image.
    context->Rectangle(rect.adjusted(0.5, 0.5, -0.5, -0.5), 1, 0, 75);
    // Bars 5 high stand for lines of text, one every 15, with a margin of 20. At the default
    // height of 300 they start at 20 and end with the one at 275, 18 in all.
    for (int y = 20; y < FHeight - 20; y += 15)
        context->FillRect(QRectF(20, y, FWidth - 40, 5), 0, 50);
    FNeedRender = false;
}

void TDGObjDocument::RenderDocument()
{
    if (!FDoc)
        return;
    // SetEnabled frees the image when the object is disabled, so it may have to be made again
    // here. It can still be missing after that if the size is out of range.
    if (!FDocDib)
        CreateDocDib();
    if (!FDocDib)
        return;
    FNeedRender = false;
    FDib = FDocDib.get();
    QImage& image = FDocDib->Image();
    image.fill(Qt::transparent);
    ViewCall call(*this);
    QPainter painter(&image);
    // The clip leaves a border one pixel wide that stays transparent.
    painter.setClipRect(QRect(1, 1, FWidth - 2, FHeight - 2));
    // The view's own state chooses the way to paint, not FViewMode, since the field may hold a
    // number that ApplyViewMode did not act on.
    if (FDoc->UsingFixColumnWidth())
        FDoc->PaintColumns(painter);
    else if (FDoc->ViewByPage())
        FDoc->PaintScroll(painter);
    else
        FDoc->PaintNormal(painter);
    // Selection and highlighting come after the text, so they are laid over it.
    FDoc->PaintSelection(painter);
    FDoc->PaintHighlighting(painter);
    // The painter must be finished before the image is used elsewhere, as Draw does next.
    painter.end();
    // Painting finished: the guard's end is not a change of the document.
    FNeedRender = false;
}

void TDGObjDocument::RenderIfNeeded()
{
    // While a view call is open the view may be half way through a change, so the picture waits;
    // Draw then uses the last image.
    if (FNeedRender && FDoc && FViewDepth == 0 && FEnabled) {
        RenderDocument();
        // The guard inside RenderDocument closes after that method's last statement and sets the
        // flag once more. Without this line the document would be painted again at each Draw.
        FNeedRender = false;
    }
}

void TDGObjDocument::Draw(base::TDGDibContext& context)
{
    if (!FEnabled)
        return;
    RenderIfNeeded();
    if (!FDocDib || FDocDib->IsEmpty())
        return;
    base::TCanvas* canvas = context.Canvas();
    if (!canvas)
        return;
    const double w = FWidth;
    const double h = FHeight;
    // The first factor is applied first: the image's centre goes to the origin, is turned there,
    // and then moves to its place. For a 250 by 300 object at (10, 20) with no angle, the shifts
    // (-125, -150) and (135, 170) add up to (10, 20).
    QTransform matrix = QTransform::fromTranslate(-w / 2, -h / 2);
    matrix *= QTransform().rotate(FAngle);
    matrix *= QTransform::fromTranslate(w / 2 + Fx, h / 2 + Fy);
    if (!matrix.isInvertible() || !std::isfinite(matrix.dx()) || !std::isfinite(matrix.dy()))
        return;
    // The canvas is shared with whatever is drawn next, so its matrix is put back at the end.
    const QTransform before = canvas->Matrix();
    canvas->SetMatrix(matrix);
    // Opacity counts from 0 to 100. The skewed way takes it as it is, the plain way as a fraction,
    // so 75 becomes 0.75.
    const auto opacity = static_cast<std::uint16_t>(std::clamp<int>(FTrans, 0, 100));
    if (FSkew) {
        // Orientation 0 shears along x about the middle of the height, any other along y about the
        // middle of the width. SkewInfo feeds the outline and the hit tests, so a change here has
        // to be matched there, or clicks will miss the picture.
        const bool vertical = FSkewOrient != 0;
        const QPointF pivot = vertical ? QPointF(w / 2, 0) : QPointF(0, h / 2);
        const QSizeF shear = vertical ? QSizeF(0, FSkewDistance) : QSizeF(FSkewDistance, 0);
        context.DrawSkewMultiply(&FDocDib->Image(), QPointF(0, 0), pivot, shear, opacity);
    } else {
        context.NormalDrawDib(FDocDib.get(), QPointF(0, 0), QPointF(0, 0), QSizeF(w - 1, h - 1),
                              float(opacity) / 100.0f);
    }
    canvas->SetMatrix(before);
}

void TDGObjDocument::SetEnabled(bool value)
{
    // The base goes first, because the test of FEnabled below needs the new state.
    TDGObjBase::SetEnabled(value);
    // The bar's show and hide macros, and freeing the image the view may be painting into
    // right now, wait for the view.
    AfterView([this, value] {
        if (auto* bar = FScrollbar.Get())
            bar->SetEnabled(value);
    });
    if (!FEnabled)
        AfterView([this] {
            // Tested again because the object may have been enabled while the step waited.
            // Otherwise the image is freed, and the flag makes RenderDocument build it anew once
            // the object is shown.
            if (!FEnabled) {
                FDib = nullptr;
                FDocDib.reset();
                FNeedRender = true;
            }
        });
}

// ---- per tick and input ----

void TDGObjDocument::Action()
{
    // One tick of movement. PositionChanged is called only when the step really moved the object.
    if (FPathMoving) {
        const float oldX = Fx, oldY = Fy;
        PathMovingStep();
        if (Fx != oldX || Fy != oldY)
            PositionChanged(oldX, oldY, Fx, Fy);
    }
    if (FSwiping)
        SwipeStep();
}

QPointF TDGObjDocument::SceneToDocument(float x, float y) const
{
    // Undoes place, turn and skew, giving a point in the image with its origin at the top left.
    // For a plain object at (10, 20), the scene point (15, 30) becomes (5, 10).
    return SceneToLocalSkewedCentered(Frame(), SkewInfo(), QPointF(x, y), FAngle);
}

bool TDGObjDocument::InsideDocument(float x, float y) const
{
    const QPointF p = SceneToDocument(x, y);
    // The left and top edges belong to the document, the right and bottom ones do not: at width
    // 250, x = 249.9 is inside and 250 is outside.
    return p.x() >= 0 && p.y() >= 0 && p.x() < FWidth && p.y() < FHeight;
}

bool TDGObjDocument::PtInObject(float x, float y) const { return InsideDocument(x, y); }

// The point is given relative to the object's position, so the position is added to get back to
// scene coordinates.
bool TDGObjDocument::IsSolidAt(float x, float y) const { return InsideDocument(x + Fx, y + Fy); }

// Relative to the object's position, like the points IsSolidAt takes. toAlignedRect rounds
// outwards, so parts of pixels at the edge are kept.
QRect TDGObjDocument::SolidBounds() const { return FLocalRect.translated(-Fx, -Fy).toAlignedRect(); }

bool TDGObjDocument::MouseDown(TGestureInfo&, float x, float y)
{
    if (!FActive || !FEnabled || !InsideDocument(x, y))
        return false;
    // A press stops a swipe that is still running out.
    FSwiping = false;
    if (FDoc) {
        const QPointF p = SceneToDocument(x, y);
        ViewCall call(*this);
        FDoc->ExternalMouseDown(float(p.x()), float(p.y()));
    }
    if (FParent)
        FParent->SetCapture(this);
    FLeftDown = true;
    // The macro gets the plain offset from the object's position, without undoing turn or skew;
    // only the view gets the point in document coordinates. The view's guard has closed by now, so
    // its deferred work is done before the macro runs.
    if (Macro(ecMouseDown))
        DoMouseDownEvent(x - Fx, y - Fy);
    return true;
}

bool TDGObjDocument::MouseMove(float x, float y)
{
    if (!FActive || !FEnabled)
        return false;
    // During a drag the view gets every move, also from outside the document. Without the capture
    // only the mouse-in state is kept up and the view hears nothing.
    if (FParent && FParent->CaptureObject() == this) {
        if (FDoc) {
            const QPointF p = SceneToDocument(x, y);
            ViewCall call(*this);
            FDoc->ExternalMouseMove(float(p.x()), float(p.y()));
        }
        return true;
    }
    const bool inside = InsideDocument(x, y);
    SetMouseIn(inside);
    return inside;
}

bool TDGObjDocument::MouseUp(TGestureInfo& gesture, float x, float y)
{
    if (!FActive)
        return false;
    FLeftDown = false;
    if (FDoc) {
        const QPointF p = SceneToDocument(x, y);
        // Tap and swipe come from the scene's last gesture and not from the argument, and are read
        // before the view call, whose end may run deferred macros.
        const TMouseGestureInfo info = FParent ? FParent->LastGestureInfo() : TMouseGestureInfo{};
        {
            ViewCall call(*this);
            FDoc->ExternalMouseUp(float(p.x()), float(p.y()));
            if (info.JustTapped)
                FDoc->Deselect();
        }
        // A tap never starts a swipe. A sideways swipe counts only in column mode, where the
        // document scrolls sideways.
        if (!info.JustTapped && ((info.SwipingX && FDoc->UsingFixColumnWidth()) || info.SwipingY))
            StartSwipe(info.VelocityX, info.VelocityY);
    }
    return TDGObjBase::MouseUp(gesture, x, y);
}

bool TDGObjDocument::MouseWheel(int delta, float x, float y)
{
    if (!FActive)
        return false;
    // This comes before the hit test, so a wheel turn outside the document also stops a running
    // swipe.
    FSwiping = false;
    if (!PtInObject(x, y))
        return false;
    if (FDoc) {
        ViewCall call(*this);
        FDoc->ExternalMouseWheel(delta);
    }
    if (Macro(ecMouseWheel))
        DoMouseWheelEvent(delta, x - Fx, y - Fy);
    return true;
}

bool TDGObjDocument::DoubleClick(float x, float y)
{
    if (!FActive || !InsideDocument(x, y))
        return false;
    const QPointF p = SceneToDocument(x, y);
    if (FDoc) {
        ViewCall call(*this);
        FDoc->ExternalDblClick(float(p.x()), float(p.y()));
    }
    // The view has its double click by now in any case; the result only tells whether a macro took
    // it as well.
    if (!Macro(ecDblClk))
        return false;
    // Unlike the press and wheel macros, this one gets the point in document coordinates, with
    // turn and skew undone.
    DoDoubleClickEvent(float(p.x()), float(p.y()));
    return true;
}

void TDGObjDocument::VScroll(int delta)
{
    if (!FDoc || FDoc->UsingFixColumnWidth())
        return;
    ViewCall call(*this);
    // The sum is made in 64 bits, because position plus delta could overflow an int before the
    // limits are applied.
    FDoc->SetOriginY(int(std::clamp<std::int64_t>(std::int64_t(FDoc->Viewport().y()) + delta, kIntMin, kIntMax)));
}

void TDGObjDocument::HScroll(int delta)
{
    if (!FDoc || FMaxScroll <= 0)
        return;
    ViewCall call(*this);
    FDoc->FixColumnWidthScrollTo(
        int(std::clamp<std::int64_t>(std::abs(std::int64_t(FDoc->Viewport().x()) + delta), 0, kIntMax)));
}

void TDGObjDocument::StartSwipe(double vx, double vy)
{
    if (!FDoc || FDoc->ViewByPage())
        return;
    // Columns scroll sideways and the plain view scrolls down, so only the speed along that
    // direction is used. Page view was turned away above.
    const double v = FDoc->UsingFixColumnWidth() ? vx : vy;
    if (!std::isfinite(v))
        return;
    // A movement to the left or upwards has negative speed and scrolls forward. A speed of -500
    // gives direction 1 and a first step of 5; speeds above 1e6 count as 1e6, for a first step of
    // 10000.
    FSwipeDirection = v < 0 ? 1 : -1;
    FSwipeDistance = std::min(std::abs(v), 1e6) / 100.0;
    FSwiping = FSwipeDistance > 0;
}

void TDGObjDocument::SwipeStep()
{
    if (!FDoc) {
        FSwiping = false;
        return;
    }
    // Each tick moves the document by the current distance, which then shrinks by 0.2. Starting
    // from 5 the steps are 5, 4.8 and so on down to 0.2: 25 ticks and about 65 in all, apart from
    // rounding to whole positions.
    const double step = FSwipeDistance * FSwipeDirection;
    {
        ViewCall call(*this);
        if (FDoc->UsingFixColumnWidth())
            FDoc->FixColumnWidthScrollTo(int(RoundToRange(step + std::abs(double(FDoc->Viewport().x())), 0, kIntMax)));
        else
            FDoc->SetOriginY(int(RoundToRange(step + FDoc->Viewport().y(), kIntMin, kIntMax)));
    }
    FSwipeDistance -= 0.2;
    // Taking off 0.2 again and again leaves small floating-point errors; comparing with 1e-9
    // instead of 0 avoids one more tick for such a remainder.
    if (FSwipeDistance <= 1e-9)
        FSwiping = false;
}

// ---- custom macros ----

void TDGObjDocument::ClearMacros()
{
    TDGObjBase::ClearMacros();
    // A macro that is running at this moment survives, because the code that runs it holds its own
    // shared copy.
    macroPageCountChange.reset();
    macroPageChange.reset();
    macroCreateFont.reset();
    macroHyperlink.reset();
}

// Returns the macro itself, still owned by this object, or null when the slot is empty or the
// number unknown. QueueEvent uses it to see whether an event has a macro.
TMacroList* TDGObjDocument::GetCustomMacroIndex(int number) const
{
    switch (number) {
    case kOnPageCountChanged: return macroPageCountChange.get();
    case kOnPageChanged: return macroPageChange.get();
    case kOnCreateFont: return macroCreateFont.get();
    case kOnHyperlink: return macroHyperlink.get();
    default: return nullptr;
    }
}

QString TDGObjDocument::GetCustomMacroName(int number) const
{
    switch (number) {
    case kOnPageCountChanged: return QStringLiteral("OnPageCountChanged");
    case kOnPageChanged: return QStringLiteral("OnPageChanged");
    case kOnCreateFont: return QStringLiteral("OnCreateFont");
    case kOnHyperlink: return QStringLiteral("OnHyperlink");
    default: return {};
    }
}

QString TDGObjDocument::GetCustomMacroPrototype(int number) const
{
    // The variables listed must match those that DoCreateFont and RunEvent add. Events without
    // variables are shown by name alone.
    switch (number) {
    case kOnCreateFont: return QStringLiteral("OnCreateFont($Name, $Size, $Color)");
    case kOnHyperlink: return QStringLiteral("OnHyperlink($Data, $Text)");
    default: return GetCustomMacroName(number);
    }
}

bool TDGObjDocument::SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro)
{
    // The macro is taken from the caller in every case. With an unknown number it is destroyed and
    // the result is false; otherwise it replaces the one in the slot, and a null macro empties the
    // slot.
    std::shared_ptr<TMacroList>* slot = number == kOnPageCountChanged ? &macroPageCountChange
                                        : number == kOnPageChanged    ? &macroPageChange
                                        : number == kOnCreateFont     ? &macroCreateFont
                                        : number == kOnHyperlink      ? &macroHyperlink
                                                                      : nullptr;
    if (!slot) {
        macro.reset();
        return false;
    }
    *slot = Shared(std::move(macro));
    return true;
}

KindInfo DocumentKindInfo() { return RecordKindInfo<TDGObjDocument>(kDocumentKindCode); }

} // namespace lumora::scene
