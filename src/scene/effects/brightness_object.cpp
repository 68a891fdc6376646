/*
 * Holds the limits, step and level of a brightness cycle together with a set of 256 colour flags,
 * and shows an image taken from the parent. The base record is read and written first and the
 * flags follow it, while property text and script codes carry the numeric settings and the return
 * flag. Action finds the image and moves the object along its path; Draw depends on that image
 * being there.
 */
#include "scene/effects/brightness_object.h"

#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/record_kind.h"

#include <algorithm>
#include <cmath>

namespace lumora::scene {

namespace {

std::int16_t Round16(double number) { return static_cast<std::int16_t>(RoundToRange(number, INT16_MIN, INT16_MAX)); }

// Stops at the 16-bit limits instead of wrapping, so 40000 is stored as 32767.
std::int16_t Clamp16(std::int32_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
}

} // namespace

TDGObjBright::TDGObjBright()
{
    FStyle = kBrightnessKindCode;
    // A new object starts with all colour flags on.
    Colors.set();
}

void TDGObjBright::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kBrightnessKindCode;
    if (const auto* bright = dynamic_cast<const TDGObjBright*>(&source)) {
        Min = bright->Min;
        Max = bright->Max;
        Return = bright->Return;
        Increasement = bright->Increasement;
        Current = bright->Current;
        Colors = bright->Colors;
    }
}

// ---- the stored record ----

bool TDGObjBright::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    // The set has no length of its own: a record cut inside it is no record at all, or
    // every later object would be read from the wrong place.
    QByteArrayView bytes;
    if (!reader.bytes(kBrightnessColorBytes, bytes))
        return false;
    // Flags are packed eight to a byte, lowest bit first. Colour 10 is bit 2 of byte 1, mask 4.
    // The loop reaches byte 31, so the block has to hold 32 bytes.
    for (std::size_t i = 0; i < 256; ++i)
        Colors[i] = (static_cast<std::uint8_t>(bytes[qsizetype(i / 8)]) >> (i % 8)) & 1;
    return true;
}

bool TDGObjBright::Write(QByteArray& out) const
{
    if (!TDGObjBase::Write(out))
        return false;
    char bytes[kBrightnessColorBytes] = {};
    // Uses the same bit order as ReadFromStream; the two must change together or stored sets would
    // be read as other colours.
    for (std::size_t i = 0; i < 256; ++i)
        if (Colors[i])
            bytes[i / 8] = static_cast<char>(static_cast<std::uint8_t>(bytes[i / 8]) | (1u << (i % 8)));
    out.append(bytes, qsizetype(kBrightnessColorBytes));
    return true;
}

// ---- property text and codes ----

QString TDGObjBright::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    // The colour flags have no line among these; they travel in the binary record and through
    // CopyFrom.
    line(QLatin1StringView("Min:"), QString::number(Min));
    line(QLatin1StringView("Max:"), QString::number(Max));
    line(QLatin1StringView("Current:"), QString::number(Current));
    line(QLatin1StringView("Increasement:"), QString::number(Increasement));
    line(QLatin1StringView("Return:"), DGBoolToStr(Return));
    return text;
}

void TDGObjBright::SetPropText(const QString& key, const QString& value)
{
    // Each value is limited to 16 bits on its own. Min is not compared with Max here, nor is
    // Current held between them, so the keys may come in any order.
    if (key == QLatin1StringView("Min"))
        Min = Clamp16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Max"))
        Max = Clamp16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Current"))
        Current = Clamp16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Increasement"))
        Increasement = Clamp16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Return"))
        Return = DGStrToBool(value);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjBright::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    // NaN is unequal to 0 and needs its own test to count as off.
    case pcReturn: Return = number != 0 && !std::isnan(number); break;
    case pcIncreasement: Increasement = Round16(number); break;
    case pcMinIndex: Min = Round16(number); break;
    case pcMaxIndex: Max = Round16(number); break;
    case pcCurrentIndex: Current = Round16(number); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjBright::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcReturn: number = Return ? 1 : 0; break;
    case pcIncreasement: number = Increasement; break;
    case pcMinIndex: number = Min; break;
    case pcMaxIndex: number = Max; break;
    case pcCurrentIndex: number = Current; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    // Only numeric results reach this point, so the text and object outputs are emptied for the
    // caller.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjBright::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcMinIndex, pcMaxIndex, pcCurrentIndex, pcIncreasement, pcReturn})
        AddPropertyName(list, code);
}

// ---- per tick and drawing ----

void TDGObjBright::Action()
{
    if (!FEnabled)
        return;
    // The image is looked up by FID and kept. While none is found, each tick tries again, and
    // until then the object does not move along its path either.
    if (!FDib && FParent)
        FDib = FParent->ImageOfID(FID);
    if (!FDib)
        return;
    // The cycle's level is kept as stored: nothing steps it.
    if (FActive) {
        if (FPathMoving)
            PathMovingStep();
        // The mark is cleared without skipping the path step, which has already run above.
        FParentSetPos = false;
    }
}

void TDGObjBright::Draw(base::TDGDibContext& context)
{
    // Without the image normally fetched by Action there is nothing to show, so an object drawn
    // before that stays invisible.
    if (!FEnabled || !FDib)
        return;
    DrawImage(context);
}

KindInfo BrightnessKindInfo() { return RecordKindInfo<TDGObjBright>(kBrightnessKindCode); }

} // namespace lumora::scene
