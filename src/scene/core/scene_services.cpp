// The scene's drawing and text services for scripts: the pen, text through font objects,
// frames, table fields, items, macros and list commands.
#include "scene/core/scene.h"

#include "base/canvas/dib_canvas.h"
#include "base/draw/dib_context.h"
#include "base/font/dib_font.h"
#include "base/image/dib_object.h"
#include "scene/core/kind_caps.h"
#include "scene/core/kind_services.h"
#include "scene/core/procedures.h"
#include "scene/core/scene_object.h"
#include "scene/core/value_text.h"

#include <QImage>

#include <algorithm>
#include <limits>

namespace lumora::scene {

namespace {

// Held in 64 bits so that PlayFramesOf can compare them with sums that no longer fit an int.
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

int RoundToInt(double value) { return static_cast<int>(RoundToRange(value, kIntMin, kIntMax)); }

// SetGraphOpacity stores whatever it is given, so the limit is applied here; without it -1 would
// wrap to 65535 in the cast.
std::uint16_t CanvasOpacity(int opacity) { return static_cast<std::uint16_t>(std::clamp(opacity, 0, 100)); }

TFontSourceKind* FontSourceOf(TDGObjBase* object) { return object ? object->AsFontSource() : nullptr; }

// The bitmap font a text is measured with: the font object's own (activated first), or a
// label's or text field's when it uses one (asked to take it when it has none yet). Null for
// a system font or none.
base::TDibFont* MeasuringFont(TDGObjBase& object, TFontSourceKind& source)
{
    if (source.IsFontObject()) {
        object.SetActive(true);
        return source.Font();
    }
    if (!source.UseDibFont())
        return nullptr;
    // The object may still have no font after this, so the result can be null even though
    // UseDibFont is true.
    if (!source.Font())
        object.DibFontChanged();
    return source.Font();
}

// The system font of a label or text field on canvas; measuring never underlines.
void ApplySystemFont(base::TDibCanvas& canvas, const TTextFontSettings& settings, bool underline)
{
    base::TCanvasFont font;
    font.Family = settings.Name;
    font.Size = static_cast<float>(settings.Size);
    font.Style = static_cast<base::TFontStyles>((settings.Bold ? base::fsBold : 0) |
                                                (settings.Italic ? base::fsItalic : 0) |
                                                (underline && settings.Underline ? base::fsUnderline : 0));
    canvas.SetFont(font);
}

// Frame numbers count from 1 within a range that begins at source: with source 11, frame 1 is 11
// and frame 3 is 13. The sum is taken in 64 bits, since a large frame would overflow an int.
std::int64_t Shifted(int frame, int source) { return std::int64_t(frame) + source - 1; }

// Plays first to last, counted from the source frame when fromSource is set: 2 to 5 with source
// frame 11 plays 12 to 15. A target that has no frames is left alone, and one that does not count
// frames gets both numbers unchanged.
void PlayFramesOf(TDGObjBase* target, int first, int last, bool fromSource)
{
    TFramesKind* frames = target ? target->AsFrames() : nullptr;
    if (!frames)
        return;
    if (!frames->CountsFrames()) {
        frames->PlayFrames(first, last);
        return;
    }
    const int source = fromSource ? frames->SourceFrame() : 0;
    std::int64_t start = first;
    // The end is raised to 1 before the shift, so a last of 0 with source frame 11 gives 11, not
    // 10.
    std::int64_t end = std::max(last, 1);
    if (source > 0) {
        start = Shifted(first, source);
        end = Shifted(static_cast<int>(end), source);
    }
    // Zero or less means going on from the current frame. This comes after the shift because
    // CurrentFrame is used as it stands.
    if (first <= 0)
        start = frames->CurrentFrame();
    frames->PlayFrames(static_cast<int>(std::clamp(start, kIntMin, kIntMax)),
                       static_cast<int>(std::clamp(end, kIntMin, kIntMax)));
}

// Clears the event macros of object and its members at any depth.
void ClearMacroTree(TDGObjBase& object, int depth)
{
    object.ClearMacros();
    // The depth falls by 1 at each level, which ends the recursion; at 0 the object itself has
    // been cleared, but its members are not visited.
    if (depth > 0)
        for (TDGObjBase* member : object.GetSubObjects())
            if (member)
                ClearMacroTree(*member, depth - 1);
}

// Deeper than any group a file or a script can build.
constexpr int kMaxClearDepth = 64;

} // namespace

// Made on first use and then shared by the pen, image and text calls. The font one call sets is
// still there for the next, so every path that uses a system font calls ApplySystemFont before it
// measures or writes.
base::TDibCanvas& TDGScene::Canvas()
{
    if (!FCanvas) {
        FCanvas = std::make_unique<base::TDibCanvas>();
        // Scene pixels whatever the screen's scale.
        FCanvas->SetScaleFactor(1);
    }
    return *FCanvas;
}

// ---- pen and shapes ----

void TDGScene::MoveTo(TDGObjBase* target, float x, float y)
{
    if (TPenTargetKind* pen = target ? target->AsPenTarget() : nullptr)
        pen->MoveTo(x, y);
    else if (TMoverKind* mover = target ? target->AsMover() : nullptr)
        mover->MoveTo(x, y);
    // The scene's own position moves even without a target; LineTo and BarTo start from it and
    // DrawDibItem draws at it.
    GraphX = x;
    GraphY = y;
}

void TDGScene::PathTo(TDGObjBase* target, float x, float y)
{
    if (TMoverKind* mover = target ? target->AsMover() : nullptr)
        mover->PathTo(x, y);
    GraphX = x;
    GraphY = y;
}

void TDGScene::LineTo(TDGObjBase* target, float x, float y)
{
    if (TPenTargetKind* pen = target ? target->AsPenTarget() : nullptr)
        pen->LineTo(x, y);
    else if (base::TDGDibContext* context = Canvas().Context())
        context->Line(GraphX, GraphY, x, y, static_cast<float>(GraphWidth), GraphColor, CanvasOpacity(GraphOpacity));
    // Has to follow the drawing, which starts from the old position. The new one is kept even if
    // nothing was drawn, so a chain of calls goes on from here.
    GraphX = x;
    GraphY = y;
}

void TDGScene::BarTo(TDGObjBase* target, float x, float y)
{
    if (TPenTargetKind* pen = target ? target->AsPenTarget() : nullptr)
        pen->BarTo(x, y);
    else if (base::TDGDibContext* context = Canvas().Context())
        context->FillRect(QRectF(QPointF(GraphX, GraphY), QPointF(x, y)), GraphColor, CanvasOpacity(GraphOpacity));
    GraphX = x;
    GraphY = y;
}

void TDGScene::EllipseTo(TDGObjBase* target, float x, float y)
{
    if (TPenTargetKind* pen = target ? target->AsPenTarget() : nullptr)
        pen->EllipseTo(x, y);
    GraphX = x;
    GraphY = y;
}

void TDGScene::SetGraphAttr(TDGObjBase* target, base::TColor color, int width)
{
    GraphColor = color;
    // A width of 0 or less becomes 1 and 40000 becomes 32767. The pen target below is given this
    // corrected width, and the scene keeps it for lines drawn without a pen target.
    GraphWidth = width <= 0 ? 1 : std::min(width, int(std::numeric_limits<std::int16_t>::max()));
    if (TPenTargetKind* pen = target ? target->AsPenTarget() : nullptr)
        pen->SetGraphAttr(color, GraphWidth);
}

void TDGScene::SetGraphOpacity(TDGObjBase*, int opacity) { GraphOpacity = opacity; }

void TDGScene::DrawObjectOn(TDGObjBase* target, TDGObjBase* object, bool flag)
{
    if (TPenTargetKind* pen = target && object ? target->AsPenTarget() : nullptr)
        pen->DrawObject(*object, flag);
}

// Draws at the current position and does not move it, so two items in a row land on the same
// point. An index for which GetDib gives null draws nothing and does not create the canvas.
void TDGScene::DrawDibItem(int index)
{
    base::TDibObject* image = GetDib(index);
    if (base::TDGDibContext* context = image ? Canvas().Context() : nullptr)
        context->DrawDib(image, GraphX, GraphY, 100);
}

// ---- text ----

int TDGScene::DATextOut(TDGObjBase* object, int x, int y, const QString& text)
{
    TFontSourceKind* source = FontSourceOf(object);
    if (!source)
        return 0;
    base::TDibCanvas& canvas = Canvas();
    if (source->IsFontObject()) {
        object->SetActive(true);
        base::TDibFont* font = source->Font();
        if (!font)
            return 0;
        // The layers are set anew for each write because the font keeps what it was last given:
        // CreateDibFromText puts its own colour in and switches outline and shadow off.
        const TFontLayers layers = source->Layers();
        font->SetFontColor(layers.FontColor);
        font->Outline = layers.Outline;
        font->SetOutlineColor(layers.OutlineColor);
        font->Shadow = layers.Shadow;
        font->SetShadowColor(layers.ShadowColor);
        font->WriteText(text, canvas.Canvas(), static_cast<float>(x), static_cast<float>(y));
        return 0;
    }
    // Labels and text fields write with their system font even when they measure with a
    // bitmap font.
    const TTextFontSettings settings = source->SystemFont();
    ApplySystemFont(canvas, settings, true);
    canvas.SetTextColor(settings.Color);
    canvas.TextOut(static_cast<float>(x), static_cast<float>(y), text);
    return 0;
}

int TDGScene::DATextWidth(TDGObjBase* object, const QString& text)
{
    TFontSourceKind* source = FontSourceOf(object);
    if (!source)
        return 0;
    if (base::TDibFont* font = MeasuringFont(*object, *source))
        return RoundToInt(font->TextWidth(text));
    // Reached when there is no bitmap font at hand. An object that should measure with one gives 0
    // here; only labels and text fields that use a system font go on to the canvas.
    if (source->IsFontObject() || source->UseDibFont())
        return 0;
    base::TDibCanvas& canvas = Canvas();
    ApplySystemFont(canvas, source->SystemFont(), false);
    return RoundToInt(canvas.TextWidth(text));
}

// The text is not used: the height depends on the font alone, so an empty text is as high as any
// other.
int TDGScene::DATextHeight(TDGObjBase* object, const QString&)
{
    TFontSourceKind* source = FontSourceOf(object);
    if (!source)
        return 0;
    if (base::TDibFont* font = MeasuringFont(*object, *source))
        return font->TextHeight();
    if (source->IsFontObject() || source->UseDibFont())
        return 0;
    base::TDibCanvas& canvas = Canvas();
    ApplySystemFont(canvas, source->SystemFont(), false);
    return RoundToInt(canvas.TextHeight());
}

// Null comes back for a null object, a text image beyond kMaxTextImageSide and a bitmap that could
// not be allocated. An object without a font source, or a text measured as 0 wide or high, still
// yields an image, made from a null QImage.
std::unique_ptr<base::TDibObject> TDGScene::CreateDibFromText(TDGObjBase* object, const QString& text,
                                                                base::TColor color)
{
    if (!object)
        return nullptr;
    const QString padded = QLatin1Char(' ') + text + QLatin1Char(' ');
    const int w = std::max(DATextWidth(object, padded), 0);
    const int h = std::max(DATextHeight(object, padded), 0);
    // A long text read from a file must not ask for a surface of any size.
    if (w > kMaxTextImageSide || h > kMaxTextImageSide)
        return nullptr;
    QImage bitmap;
    TFontSourceKind* source = FontSourceOf(object);
    if (source && w > 0 && h > 0) {
        bitmap = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        if (bitmap.isNull())
            return nullptr;
        // A new QImage holds undefined pixels, so it has to be cleared before the text is drawn
        // onto it.
        bitmap.fill(Qt::transparent);
        // The painter is done with the bitmap when the context goes.
        const std::unique_ptr<base::TDGDibContext> context =
            base::TDGDibContext::CreateFrom(&bitmap, base::TCanvasQuality::HighQuality);
        if (source->IsFontObject()) {
            object->SetActive(true);
            if (base::TDibFont* font = source->Font()) {
                font->SetFontColor(0xFFFFFF);
                font->SetFontColor(color);
                // These stay switched off after the call; DATextOut sets them again from Layers.
                font->Outline = false;
                font->Shadow = false;
                font->WriteText(padded, context->Canvas(), 0, 0);
            }
        } else {
            // The scene canvas writes onto the image with the font it has just measured in
            // (and keeps the fonts it met), then gets back its colour and measuring font.
            base::TDibCanvas& canvas = Canvas();
            const TTextFontSettings settings = source->SystemFont();
            const base::TColor kept = canvas.TextColor();
            ApplySystemFont(canvas, settings, true);
            canvas.SetTextColor(color);
            canvas.TextOut(0, 0, context->Canvas(), padded);
            canvas.SetTextColor(kept);
            ApplySystemFont(canvas, settings, false);
        }
    }
    auto image = std::make_unique<base::TDibObject>(true);
    image->AssignBitmap(bitmap);
    return image;
}

void TDGScene::DibFontChanged()
{
    // While the whole content goes the list is being torn down; a queued deletion frees only
    // objects already taken out of it, so the rest are told.
    if (FFreeingContent)
        return;
    for (const ObjRef& ref : AllObjects()) {
        TDGObjBase* object = ref.Get();
        TFontSourceKind* source = FontSourceOf(object);
        // Font objects are left out, being the source of the font and not its users. The object
        // has to be tested too, since for a null one source is null as well and the second half
        // would let it pass.
        if (object && !(source && source->IsFontObject()))
            object->DibFontChanged();
    }
}

// ---- frames ----

void TDGScene::PlayFrames(TDGObjBase* target, int first, int last) { PlayFramesOf(target, first, last, false); }

void TDGScene::PlayFramesEx(TDGObjBase* target, int first, int last) { PlayFramesOf(target, first, last, true); }

// ---- table fields and items ----

bool TDGScene::GetODFFieldInfo(TDGObjBase* object, const QString& field, double& number, QString& text)
{
    TFieldsKind* fields = object ? object->AsFields() : nullptr;
    const std::optional<QString> value = fields ? fields->GetField(field) : std::nullopt;
    if (!value)
        return false;
    text = *value;
    // A text that is no number gives 0 while the result is still true.
    number = DGStrToFloatDef(text, 0);
    return true;
}

bool TDGScene::SetODFFieldInfo(TDGObjBase* object, const QString& field, int number, const QString& text)
{
    TFieldsKind* fields = object ? object->AsFields() : nullptr;
    // An empty text means the number is written: 7 with an empty text stores "7". A field
    // therefore cannot be emptied through this call.
    return fields && fields->SetField(field, text.isEmpty() ? QString::number(number) : text);
}

QString TDGScene::GetItemText(TDGObjBase* object, int index)
{
    TItemsKind* items = object ? object->AsItems() : nullptr;
    return items ? items->GetItemText(index) : QString();
}

int TDGScene::GetItemData(TDGObjBase* object, int index)
{
    TItemsKind* items = object ? object->AsItems() : nullptr;
    return items ? RoundToInt(items->GetItemData(index)) : 0;
}

int TDGScene::GetItemIcon(TDGObjBase* object, int index)
{
    TItemIconsKind* icons = object ? object->AsItemIcons() : nullptr;
    return icons ? icons->GetItemIcon(index) : -1;
}

int TDGScene::GetItemTrailIcon(TDGObjBase* object, int index)
{
    TItemIconsKind* icons = object ? object->AsItemIcons() : nullptr;
    return icons ? icons->GetItemTrailIcon(index) : -1;
}

// ---- macros ----

void TDGScene::ClearAllMacros()
{
    // The host may ask from one of the scene's events, that is from inside a running macro,
    // whose statement and procedure must outlive the run.
    if (FRunDepth > 0) {
        // Only noted here; the macros stay until a call comes at run depth 0.
        FClearMacrosDue = true;
        return;
    }
    FClearMacrosDue = false;
    for (const auto& object : FObjList)
        ClearMacroTree(*object, kMaxClearDepth);
    for (const TObjAddInfo& info : AddedObjects)
        if (info.newObject)
            ClearMacroTree(*info.newObject, kMaxClearDepth);
    FreeMacros();
}

// Hands every macro of the scene to RetireMacro instead of destroying it on the spot. It does not
// look at FRunDepth itself; ClearAllMacros does that first.
void TDGScene::FreeMacros()
{
    for (auto* keyMacros : {&macroUpKeys, &macroDownKeys})
        for (auto& macro : *keyMacros)
            RetireMacro(std::move(macro));
    for (auto& macro : FSceneMacros)
        RetireMacro(std::move(macro));
    for (const auto& procedure : FProcList->List)
        if (procedure)
            RetireMacro(std::move(procedure->piMacro));
    // Comes last, because the loop above needs the procedures to reach their macros.
    FProcList->FreeAll();
}

// ---- list commands ----

namespace {
TListCommandsKind* ListOf(TDGObjBase* target) { return target ? target->AsListCommands() : nullptr; }
TTableCommandsKind* TableOf(TDGObjBase* target) { return target ? target->AsTableCommands() : nullptr; }
} // namespace

void TDGScene::executeClear(TDGObjBase* target)
{
    // When the list's Clear answers false the request goes on, and a target that is also a pen
    // target is then cleared as one.
    if (TListCommandsKind* list = ListOf(target); list && list->Clear())
        return;
    if (TPenTargetKind* pen = target ? target->AsPenTarget() : nullptr)
        pen->Clear();
}

void TDGScene::executeDeleteItem(TDGObjBase* target, int index)
{
    if (TListCommandsKind* list = ListOf(target))
        list->DeleteItem(index);
}

void TDGScene::executeAddItem(TDGObjBase* target, const QString& text, int data)
{
    if (TListCommandsKind* list = ListOf(target))
        list->AddItem(text, data);
}

void TDGScene::executeAppendBlank(TDGObjBase* target)
{
    // TableOf gives null for a null target, so FActive is read only from a real one.
    if (TTableCommandsKind* table = TableOf(target); table && target->FActive)
        table->AppendBlank();
}

void TDGScene::executeInsertBlank(TDGObjBase* target)
{
    if (TTableCommandsKind* table = TableOf(target); table && target->FActive)
        table->InsertBlank();
}

void TDGScene::executeFlush(TDGObjBase* target)
{
    // Asks TableOpen rather than FActive, so an inactive object whose table is open is still
    // flushed.
    if (TTableCommandsKind* table = TableOf(target); table && table->TableOpen())
        table->Flush();
}

void TDGScene::executeSort(TDGObjBase* target)
{
    if (TListCommandsKind* list = ListOf(target))
        list->Sort();
}

void TDGScene::executeEnableItem(TDGObjBase* target, const QString& text, bool enabled)
{
    if (TListCommandsKind* list = ListOf(target))
        list->EnableItem(text, enabled);
}

} // namespace lumora::scene
