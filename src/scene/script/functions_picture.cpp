/*
 * The functions here let a formula make, measure and draw pictures and text through the scene. A
 * script never sees a picture itself, only a handle: pictureOf turns a handle into the picture,
 * and picture stores a newly made one and gives its handle back. Each function checks its
 * arguments from left to right and answers 0 at the first that does not fit, before anything is
 * made or drawn. RegisterPictureFunctions enters them in the formula function table.
 */
#include "scene/script/functions_picture.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/script/formula.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <memory>

namespace lumora::scene {

namespace {

int number(TFormulaValue& value, double result)
{
    value.Number = result;
    return fkNumber;
}

// A picture result: the handle of the new picture in the scene's object manager, which
// holds it until the script frees it or the scene is emptied; 0 for none.
int picture(const TFormulaContext& context, TFormulaValue& value, std::unique_ptr<base::TDibObject> made)
{
    // A failed creation arrives here as null and becomes 0, so callers can pass on what they were
    // given without testing it. Without a scene there is nothing to hold the picture, and it is
    // destroyed on return.
    if (!made || !context.Scene)
        return number(value, 0);
    return number(value, context.Scene->ObjectManager().AddDib(std::shared_ptr<base::TDibObject>(std::move(made))));
}

// The result is written only on success. Rounding comes before the range test, and 2147483648 is
// refused because it is one above the largest int.
bool wholeOf(double given, int& out)
{
    std::int64_t whole = 0;
    if (!ScriptRound(given, whole) || whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return false;
    out = int(whole);
    return true;
}

bool wholeArgument(const TToken& call, int index, const TFormulaContext& context, int& out)
{
    TFormulaValue v;
    return EvaluateArgument(call, index, context, v) == fkNumber && wholeOf(v.Number, out);
}

// The picture a handle names; none for a value of another kind or a handle of no picture.
std::shared_ptr<base::TDibObject> pictureOf(int kind, const TFormulaValue& v, const TFormulaContext& context)
{
    // The returned pointer shares ownership, so the picture stays valid while the caller works
    // with it, even if its handle is freed in the meantime.
    int h = 0;
    if (kind != fkNumber || !context.Scene || !wholeOf(v.Number, h))
        return nullptr;
    return context.Scene->ObjectManager().GetDib(h);
}

std::shared_ptr<base::TDibObject> pictureArgument(const TToken& call, int index, const TFormulaContext& context)
{
    TFormulaValue v;
    // The evaluation is kept apart from pictureOf because the result kind decides whether the
    // number may be read as a handle at all.
    const int kind = EvaluateArgument(call, index, context, v);
    return pictureOf(kind, v, context);
}

// Sides of a picture a script asks for: above the cap no picture is made at all.
bool pictureSides(int width, int height)
{
    return width >= 1 && height >= 1 && width <= TDGScene::kMaxTextImageSide && height <= TDGScene::kMaxTextImageSide;
}

int fnScaleDib(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int width = 0, height = 0;
    if (ArgumentCount(call) < 3)
        return number(value, 0);
    const std::shared_ptr<base::TDibObject> source = pictureArgument(call, 0, context);
    // The order matters: pictureSides must come last, since width and height are still 0 until the
    // two calls before it have filled them. The sides are not evaluated at all when the first
    // argument names no picture.
    if (!source || !wholeArgument(call, 1, context, width) || !wholeArgument(call, 2, context, height) ||
        !pictureSides(width, height))
        return number(value, 0);
    return picture(context, value, source->CreateScale(width, height));
}

int fnScaleDibId(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int index = 0, width = 0, height = 0;
    // The first argument is the index of one of the scene's image entries, not a handle, so the
    // lookup goes to the scene and not to its object manager.
    if (ArgumentCount(call) < 3 || !context.Scene || !wholeArgument(call, 0, context, index) || index == 0)
        return number(value, 0);
    // Stored scripts count the entries from 1 here, so entry 0 cannot be named.
    base::TDibObject* source = context.Scene->GetDib(index);
    if (!source || !wholeArgument(call, 1, context, width) || !wholeArgument(call, 2, context, height) ||
        !pictureSides(width, height))
        return number(value, 0);
    // The source entry stays with the scene and is not changed; the scaled copy is a new picture
    // with a handle of its own.
    return picture(context, value, source->CreateScale(width, height));
}

// One body serves GETDIBWIDTH and GETDIBHEIGHT, with the side chosen by the template parameter.
template <bool Width>
int fnDibSide(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    const int kind = EvaluateWholeArgumentList(call, context, value);
    // The argument was evaluated into the result value, so the picture has to be looked up before
    // that value is cleared on the next line; the other way round the handle would be lost.
    const std::shared_ptr<base::TDibObject> p = ArgumentCount(call) < 1 ? nullptr : pictureOf(kind, value, context);
    value.Clear();
    return number(value, !p ? 0 : Width ? p->Width() : p->Height());
}

int fnDibAlpha(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int x = 0, y = 0;
    if (ArgumentCount(call) < 3)
        return number(value, 0);
    const std::shared_ptr<base::TDibObject> p = pictureArgument(call, 0, context);
    if (!p || !wholeArgument(call, 1, context, x) || !wholeArgument(call, 2, context, y))
        return number(value, 0);
    // The coordinates are those of the picture itself, without the position and mirroring that
    // ALPHAAT takes into account for an object in the scene.
    return number(value, p->AlphaAt(x, y));
}

int fnDibFromLib(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TFormulaValue name;
    int entry = 0;
    if (ArgumentCount(call) < 2 || !context.Scene || EvaluateArgument(call, 0, context, name) != fkText ||
        !wholeArgument(call, 1, context, entry))
        return number(value, 0);
    // A pack outside the scene's folders, or one that cannot be read, gives no picture: a
    // function never ends the script.
    const QString path = PolicyPath(context.Scene->PathRoots(), QString(name.Text).replace(u'\\', u'/'), false);
    if (path.isEmpty()) {
        context.Scene->Log(QStringLiteral("File access refused: %1").arg(name.Text));
        return number(value, 0);
    }
    const base::TQRTResourceFile pack(path);
    if (!pack.Opened()) {
        // A refused name is logged at any time, but a pack that does not open only while
        // debugging. Both messages show the name as the script wrote it, not the resolved path.
        if (context.Scene->Debugging)
            context.Scene->Log(QStringLiteral("Cannot open: %1").arg(name.Text));
        return number(value, 0);
    }
    return picture(context, value, pack.GetDibObject(entry));
}

// DIBFROMJPGLIB and DIBTEXTWIDTH are registered with this function, so scripts that call them
// still find the name and get 0. Their arguments are not evaluated.
int fnNoPicture(const TToken&, const TFormulaContext&, TFormulaValue& value) { return number(value, 0); }

// The object a font argument names; false for a value that is no object.
bool fontArgument(const TToken& call, const TFormulaContext& context, TDGObjBase*& font)
{
    TFormulaValue v;
    if (EvaluateArgument(call, 0, context, v) != fkObject)
        return false;
    // True means only that the argument was of the object kind; the pointer itself may still be
    // null, and each caller decides what to do then.
    font = v.Object.Get();
    return true;
}

int fnCreateDibFromText(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TDGObjBase* font = nullptr;
    TFormulaValue text;
    int color = 0;
    // A null font is refused here, whereas TEXTOUT and the measuring functions hand it on to the
    // scene.
    if (ArgumentCount(call) < 3 || !context.Scene || !fontArgument(call, context, font) || !font ||
        EvaluateArgument(call, 1, context, text) != fkText || !wholeArgument(call, 2, context, color))
        return number(value, 0);
    // The colour must fit a signed int and keeps its bit pattern in the conversion, so -1 becomes
    // 0xFFFFFFFF.
    return picture(context, value, context.Scene->CreateDibFromText(font, text.Text, base::TColor(std::uint32_t(color))));
}

int fnTextOut(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TDGObjBase* font = nullptr;
    int x = 0, y = 0;
    TFormulaValue text;
    if (ArgumentCount(call) < 4 || !context.Scene || !fontArgument(call, context, font) ||
        !wholeArgument(call, 1, context, x) || !wholeArgument(call, 2, context, y) ||
        EvaluateArgument(call, 3, context, text) != fkText)
        return number(value, 0);
    context.Scene->DATextOut(font, x, y, text.Text);
    // The answer is 0 after drawing too, so a script cannot tell from it whether the text was
    // drawn.
    return number(value, 0);
}

template <bool Width>
int fnTextMeasure(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TDGObjBase* font = nullptr;
    TFormulaValue text;
    if (ArgumentCount(call) < 2 || !context.Scene || !fontArgument(call, context, font) ||
        EvaluateArgument(call, 1, context, text) != fkText)
        return number(value, 0);
    // The template parameter selects the measure, so TEXTWIDTH and TEXTHEIGHT share the same
    // checks and both give 0 when an argument does not fit.
    return number(value, Width ? context.Scene->DATextWidth(font, text.Text) : context.Scene->DATextHeight(font, text.Text));
}

} // namespace

void RegisterPictureFunctions()
{
    // The width and height variants are separate instances of one template, so a change to either
    // body affects two names in this table.
    const struct {
        const char16_t* name;
        TFormulaFunction fn;
    } functions[] = {
        {u"SCALEDIB", fnScaleDib}, {u"SCALEDIBID", fnScaleDibId}, {u"GETDIBWIDTH", fnDibSide<true>},
        {u"GETDIBHEIGHT", fnDibSide<false>}, {u"GETDIBALPHA", fnDibAlpha}, {u"DIBFROMLIB", fnDibFromLib},
        {u"DIBFROMJPGLIB", fnNoPicture}, {u"DIBTEXTWIDTH", fnNoPicture},
        {u"CREATEDIBFROMTEXT", fnCreateDibFromText}, {u"TEXTOUT", fnTextOut},
        {u"TEXTWIDTH", fnTextMeasure<true>}, {u"TEXTHEIGHT", fnTextMeasure<false>},
    };
    for (const auto& f : functions)
        RegisterFormulaFunction(f.name, f.fn);
}

} // namespace lumora::scene
