// TDGObjBase: the property codes of scripts and the property text of scene files.

#include "scene/core/scene_object.h"

#include "base/core/string_list.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace lumora::scene {

namespace {

// NaN compares unequal to 0, so without the second test it would switch a flag on. Any other
// nonzero number does, 0.5 and -1 included.
bool Truth(double number) { return number != 0 && !std::isnan(number); }

// Must be asked before a double is narrowed to float: a finite number above FLT_MAX, such as 1e39,
// has no defined float value in C++.
bool FiniteFloat(double number) { return std::isfinite(number) && std::fabs(number) <= FLT_MAX; }

int RoundInt(double number)
{
    return static_cast<int>(RoundToRange(number, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max()));
}

std::int16_t RoundInt16(double number) { return static_cast<std::int16_t>(RoundToRange(number, INT16_MIN, INT16_MAX)); }

// Out-of-range numbers stop at the nearest limit instead of wrapping: 40000 becomes 32767, where a
// bare cast would give -25536.
std::int16_t Clamp16(std::int32_t value) { return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX)); }

// Stored names and texts are one line each: a line break inside one would be read back as
// further property lines.
QString OneLine(QString text)
{
    // Each break turns into one blank, so a CR LF pair leaves two. Both characters have to go
    // because ReadPropText ends a line at either.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Strips every code from 0 to 32 at both ends, control characters included, but leaves other
// Unicode blanks such as U+00A0, which QString::trimmed would remove.
QString Trimmed32(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from].unicode() <= 32)
        ++from;
    while (to > from && text[to - 1].unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

// Moves one edge and leaves the opposite one in place, so the width or height changes with it. A
// number that is not finite or does not fit a float changes nothing. The default case serves
// pcDragBottom.
void SetEdge(QRectF& rect, int code, double number)
{
    if (!FiniteFloat(number))
        return;
    switch (code) {
    case pcDragLeft: rect.setLeft(number); break;
    case pcDragTop: rect.setTop(number); break;
    case pcDragRight: rect.setRight(number); break;
    default: rect.setBottom(number); break;
    }
}

double Edge(const QRectF& rect, int code)
{
    switch (code) {
    case pcDragLeft: return rect.left();
    case pcDragTop: return rect.top();
    case pcDragRight: return rect.right();
    default: return rect.bottom();
    }
}

// The codes whose names GetPropsToList offers, in this order. It is not the full set: pcLocked,
// pcAutoMoveFront and pcOwnTransform work in SetValue and GetValue but are not listed.
constexpr int kListedCodes[] = {
    pcStyle, pcDibID, pcName, pcParent, pcInfo, pcLevel, pcCollision, pcNegCollide,
    pcCollidedObj, pcActive, pcHotCursor, pcXPos, pcYPos, pcFX, pcFY, pcAbsX, pcAbsY,
    pcWidth, pcHeight, pcVisible, pcAbsVisible, pcOriginX, pcOriginY, pcFlipX, pcFlipY,
    pcOpacity, pcCanFloat, pcSensitive, pcTag, pcTagFloat, pcMousePressed, pcContainer,
    pcStore1, pcStore2, pcEnableClickEvent, pcEnableCollideEvent, pcEnableEndEvent,
    pcSounding, pcIsInView, pcMouseIn, pcShowHottrack, pcHottrackColor, pcIgnoreClick,
    pcPathMoving, pcPathPointCount, pcPathIndex, pcDragLeft, pcDragTop, pcDragRight,
    pcDragBottom, pcAutoDragDrop, pcFloatID, pcDragOrgX, pcDragOrgY, pcContainerName,
    pcDropName,
};

// The keys of the property text the base reads, found through a small hash table rather
// than a chain of text comparisons (the look-up runs for every line of every record read).
enum class StoredKey : std::uint8_t {
    None, Name, Text, Parent, X, Y, OX, OY, Width, Height, FlipX, FlipY, Opacity, Visible,
    Level, Collided, NegCollide, CollideObj, Active, Floated, Sensitive, Locked, Container,
    Tag, TagFloat, HotCursor, IgnoreClick, HotColor, ShowHottrack, DragRgn, AutoFront,
    OwnTransform, AutoDragDrop, FloatID, Animation,
};

struct StoredKeyName {
    QString text;
    StoredKey key;
};

// A power of two; the slot of a key (from its length and its first and last character)
// differs for every key below, so a look-up compares one key, and a key added later that
// meets a taken slot goes to the next free one.
constexpr std::size_t kKeySlots = 64;

// The key must not be empty, since its first and last characters are read. Masking with kKeySlots
// - 1 is a remainder only for a power of two. For "Name" the sum is 4 + 78 * 25 + 101 * 15 = 3469,
// and 3469 & 63 gives slot 13.
std::size_t KeySlot(QStringView key)
{
    const std::size_t size = std::size_t(key.size());
    return (size + std::size_t(key.front().unicode()) * 25 + std::size_t(key.back().unicode()) * 15) & (kKeySlots - 1);
}

struct StoredKeyTable {
    // The size has to match the list in StoredKeys: too small does not compile, too large leaves
    // an entry with an empty text, which KeySlot cannot take.
    std::array<StoredKeyName, 34> names;
    std::array<std::uint8_t, kKeySlots> entries{}; // index + 1 into names, 0 for a free slot
};

const StoredKeyTable& StoredKeys()
{
    // Not const: a kind may ask a key it was handed for its NUL-ended characters, and Qt then
    // gives that string a buffer of its own (the key is then found by its characters).
    static StoredKeyTable table = [] {
        StoredKeyTable t{{{
            {QStringLiteral("Name"), StoredKey::Name}, {QStringLiteral("Text"), StoredKey::Text},
            {QStringLiteral("Parent"), StoredKey::Parent}, {QStringLiteral("X"), StoredKey::X},
            {QStringLiteral("Y"), StoredKey::Y}, {QStringLiteral("OX"), StoredKey::OX},
            {QStringLiteral("OY"), StoredKey::OY}, {QStringLiteral("Width"), StoredKey::Width},
            {QStringLiteral("Height"), StoredKey::Height}, {QStringLiteral("FlipX"), StoredKey::FlipX},
            {QStringLiteral("FlipY"), StoredKey::FlipY}, {QStringLiteral("Opacity"), StoredKey::Opacity},
            {QStringLiteral("Visible"), StoredKey::Visible}, {QStringLiteral("Level"), StoredKey::Level},
            {QStringLiteral("Collided"), StoredKey::Collided}, {QStringLiteral("NegCollide"), StoredKey::NegCollide},
            {QStringLiteral("CollideObj"), StoredKey::CollideObj}, {QStringLiteral("Active"), StoredKey::Active},
            {QStringLiteral("Floated"), StoredKey::Floated}, {QStringLiteral("Sensitive"), StoredKey::Sensitive},
            {QStringLiteral("Locked"), StoredKey::Locked}, {QStringLiteral("Container"), StoredKey::Container},
            {QStringLiteral("Tag"), StoredKey::Tag}, {QStringLiteral("TagFloat"), StoredKey::TagFloat},
            {QStringLiteral("HotCursor"), StoredKey::HotCursor}, {QStringLiteral("IgnoreClick"), StoredKey::IgnoreClick},
            {QStringLiteral("HotColor"), StoredKey::HotColor}, {QStringLiteral("ShowHottrack"), StoredKey::ShowHottrack},
            {QStringLiteral("DragRgn"), StoredKey::DragRgn}, {QStringLiteral("AutoFront"), StoredKey::AutoFront},
            {QStringLiteral("OwnTransform"), StoredKey::OwnTransform},
            {QStringLiteral("AutoDragDrop"), StoredKey::AutoDragDrop},
            {QStringLiteral("FloatID"), StoredKey::FloatID}, {QStringLiteral("Animation"), StoredKey::Animation},
        }}};
        // Fills the slots by the same walk FindStoredKey makes later, so every key is found where
        // it was put. The index goes in plus one to keep 0 for a free slot: "Name", index 0, is
        // stored as 1 in slot 13.
        for (std::size_t i = 0; i < t.names.size(); ++i) {
            std::size_t slot = KeySlot(t.names[i].text);
            while (t.entries[slot] != 0)
                slot = (slot + 1) & (kKeySlots - 1);
            t.entries[slot] = std::uint8_t(i + 1);
        }
        return t;
    }();
    return table;
}

// The high bit of the lowest of the four 16-bit units of word that is c (higher bits may be
// set wrongly above a match, never below one); 0 when none is.
std::uint64_t Holds(std::uint64_t word, char16_t c)
{
    static_assert(std::endian::native == std::endian::little, "the first character is the lowest unit");
    constexpr std::uint64_t kOnes = 0x0001000100010001u;
    // XOR turns a unit equal to c into 0, and taking 1 from 0 sets that unit's high bit; ~x drops
    // units whose high bit was set before the subtraction. With ':' as c the text "ab:c" sets bit
    // 47, which lies in unit 2.
    const std::uint64_t x = word ^ (kOnes * c);
    // The subtraction borrows from the next unit, which is how a false mark arises: in ":;" the
    // ';' differs from ':' by 1, loses 1 and the borrow, and is marked too. Callers must therefore
    // use only the lowest bit set.
    return (x - kOnes) & ~x & (kOnes << 15);
}

// The entry of key, or null. A key that is the entry's own string (as the record reader
// hands them on) is known by its characters' address alone.
const StoredKeyName* FindStoredKey(QStringView key)
{
    if (key.isEmpty())
        return nullptr;
    const StoredKeyTable& table = StoredKeys();
    // Ends only at a match or a free slot, so the table must never be full; 34 of its 64 slots are
    // in use.
    for (std::size_t slot = KeySlot(key);; slot = (slot + 1) & (kKeySlots - 1)) {
        const std::uint8_t entry = table.entries[slot];
        if (entry == 0)
            return nullptr;
        const StoredKeyName& name = table.names[entry - 1];
        if (name.text.constData() == key.data() || QStringView(name.text) == key)
            return &name;
    }
}

} // namespace

// Serves both stores; any code but pcStore1 means the second. The object reference is replaced on
// each call, so storing a plain number drops an object kept earlier, even when the number itself
// is refused and the old one stays.
void TDGObjBase::SetStore(int code, double number, TDGObjBase* object)
{
    float& store = code == pcStore1 ? FStore1 : FStore2;
    ObjRef& objectStore = code == pcStore1 ? FObjStore1 : FObjStore2;
    objectStore = ObjRef(object);
    // An object is stored with its handle as the number, so the script reads the object back
    // only while the number is still the one it put there.
    if (object)
        store = static_cast<float>(object->Handle());
    else if (FiniteFloat(number))
        store = static_cast<float>(number);
}

// Writes one property for a script. The code decides which argument counts: text for names, number
// for most others, number and object together for the tag and the two stores. Some codes go
// through a setter and others straight to the field, which skips whatever the setter does besides.
void TDGObjBase::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    const bool on = Truth(number);
    switch (code) {
    case pcInfo: SetTextID(text); break;
    case pcLevel: FLevel = RoundInt16(number); break;
    case pcCollision: FCollide = on; FHasCollided = false; break;
    case pcActive: SetActive(on); break;
    // An unfit number is ignored and the old position stays, whereas SetPropText turns one from a
    // file into 0.
    case pcXPos: if (FiniteFloat(number)) SetXPos(static_cast<float>(number)); break;
    case pcYPos: if (FiniteFloat(number)) SetYPos(static_cast<float>(number)); break;
    case pcWidth: SetWidth(RoundInt(number)); break;
    case pcHeight: SetHeight(RoundInt(number)); break;
    case pcVisible: SetEnabled(on); break;
    case pcOriginX: SetOriginX(RoundInt(number)); break;
    case pcOriginY: SetOriginY(RoundInt(number)); break;
    case pcFlipX: SetFlipX(RoundInt(number)); break;
    case pcFlipY: SetFlipY(RoundInt(number)); break;
    case pcOpacity: SetTrans(RoundInt(number)); break;
    // Floating on a click rules out ignoring clicks and being a container, so switching it on
    // clears both. Switching it off does not bring them back. pcContainer clears FFloatWhenClick
    // in turn, so of these two the one switched on last wins.
    case pcCanFloat:
        FFloatWhenClick = on;
        if (on) {
            FIgnoreClick = false;
            FContainer = false;
        }
        if (FParent && !FParent->Designing())
            FParent->ResetCursor();
        break;
    case pcSensitive: SetSensitive(on); break;
    // Number and object are both kept. GetValue returns the object as long as the reference finds
    // it and the number otherwise; a call without an object clears the reference, so the number
    // shows again.
    case pcTag: FTag = RoundInt(number); FObjTag = ObjRef(object); break;
    case pcEnableClickEvent: EnableClickEvent = on; if (on) FIgnoreClick = false; break;
    case pcEnableCollideEvent: EnableCollideEvent = on; break;
    case pcEnableEndEvent: EnableEndEvent = on; break;
    case pcFX: if (FiniteFloat(number)) Fx = static_cast<float>(number); break;
    case pcFY: if (FiniteFloat(number)) Fy = static_cast<float>(number); break;
    case pcContainer: FContainer = on; if (on) FFloatWhenClick = false; break;
    case pcParent: SetParentName(text); break;
    case pcName: FName = text; break;
    case pcStore1:
    case pcStore2: SetStore(code, number, object); break;
    case pcShowHottrack: FShowHotrack = on; break;
    case pcHotCursor: FHotCursor = RoundInt16(number); break;
    // The limits span both readings of 32 bits, so -1 and 4294967295 each lie inside them; the
    // second is outside those of RoundInt.
    case pcHottrackColor:
        FHottrackColor = static_cast<base::TColor>(RoundToRange(number, std::numeric_limits<std::int32_t>::min(),
                                                                std::numeric_limits<std::uint32_t>::max()));
        break;
    case pcIgnoreClick: FIgnoreClick = on; break;
    case pcLocked: FLocked = on; break;
    case pcPathMoving: FPathMoving = on; break;
    case pcDragLeft:
    case pcDragTop:
    case pcDragRight:
    case pcDragBottom: SetEdge(FDragRegion, code, number); break;
    case pcAutoMoveFront: FAutoToFront = on; break;
    case pcPathIndex: SetPathIndex(RoundInt(number)); break;
    case pcTagFloat: if (std::isfinite(number)) FTagFloat = number; break;
    case pcNegCollide: FNegCollide = on; break;
    // The object is looked up only when the name changes and the scene is running. Writing the
    // same name again keeps FWillCollideObj as it is, and while designing only the name is stored.
    case pcCollidedObj:
        if (text != FWillCollideObjName) {
            FWillCollideObjName = text;
            if (FParent && !FParent->Designing())
                FWillCollideObj = ObjRef(FParent->ObjectOfName(text));
        }
        break;
    case pcOwnTransform: FOwnTransform = on; break;
    case pcAutoDragDrop: FAutoDragDrop = on; break;
    case pcFloatID: FFloatID = RoundInt(number); break;
    case pcDragOrgX: if (FiniteFloat(number)) FOrgPos.setX(number); break;
    case pcDragOrgY: if (FiniteFloat(number)) FOrgPos.setY(number); break;
    case pcContainerName: SetDropLink(text); break;
    case pcDropName: ReceiveDrop(text); break;
    // Codes that can only be read, such as pcDibID, pcStyle, pcAbsX or pcPathPointCount, end here
    // and are ignored without a sign to the caller.
    default: break;
    }
}

// Reads one property and tells by its result which output holds it: kValueText, kValueObject or
// kValueNumber. The three outputs are reset first, so nothing of an earlier call is left, and an
// unknown code reads as the number 0. Flags come out as 0 or 1.
int TDGObjBase::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    number = 0;
    text.clear();
    object = nullptr;
    auto asText = [&](const QString& value) {
        text = value;
        return kValueText;
    };
    switch (code) {
    case pcInfo: return asText(FTextID);
    case pcLevel: number = FLevel; break;
    case pcCollision: number = FCollide; break;
    case pcActive: number = FActive; break;
    case pcXPos:
    case pcFX: number = Fx; break;
    case pcYPos:
    case pcFY: number = Fy; break;
    case pcWidth: number = FWidth; break;
    case pcHeight: number = FHeight; break;
    case pcVisible: number = FEnabled; break;
    case pcOriginX: number = FOriginX; break;
    case pcOriginY: number = FOriginY; break;
    case pcFlipX: number = FFlipX; break;
    case pcFlipY: number = FFlipY; break;
    case pcOpacity: number = FTrans; break;
    case pcCanFloat: number = FFloatWhenClick; break;
    case pcSensitive: number = FSensitive; break;
    case pcTag:
        if ((object = FObjTag.Get()))
            return kValueObject;
        number = FTag;
        break;
    case pcMousePressed: number = FLeftDown; break;
    case pcMouseIn: number = FMouseIn; break;
    case pcEnableClickEvent: number = EnableClickEvent; break;
    case pcEnableCollideEvent: number = EnableCollideEvent; break;
    case pcEnableEndEvent: number = EnableEndEvent; break;
    case pcDibID: number = FID; break;
    case pcContainer: number = FContainer; break;
    case pcParent: return asText(FParentName);
    case pcName: return asText(FName);
    case pcStore1:
    case pcStore2: {
        const float store = code == pcStore1 ? FStore1 : FStore2;
        object = (code == pcStore1 ? FObjStore1 : FObjStore2).Get();
        number = store;
        // Both sides are narrowed to float alike. A handle of 16777217 is stored as 16777216, and
        // comparing it unnarrowed would lose the object. When a live object does not match, object
        // stays set although kValueNumber is returned, so callers must go by the result.
        if (object && store == static_cast<float>(object->Handle()))
            return kValueObject;
        break;
    }
    case pcSounding: number = FSounding; break;
    case pcIsInView: number = FParent && ObjRect().intersects(FParent->VisibleBounds()); break;
    case pcShowHottrack: number = FShowHotrack; break;
    case pcHotCursor: number = FHotCursor; break;
    case pcStyle: number = FStyle; break;
    case pcHottrackColor: number = FHottrackColor; break;
    case pcIgnoreClick: number = FIgnoreClick; break;
    case pcLocked: number = FLocked; break;
    case pcPathMoving: number = FPathMoving; break;
    case pcDragLeft:
    case pcDragTop:
    case pcDragRight:
    case pcDragBottom: number = Edge(FDragRegion, code); break;
    case pcAutoMoveFront: number = FAutoToFront; break;
    case pcPathPointCount: number = FPathObj.Count(); break;
    case pcPathIndex: number = FPathObj.Index(); break;
    case pcTagFloat: number = FTagFloat; break;
    case pcAbsX: number = FLocalRect.left(); break;
    case pcAbsY: number = FLocalRect.top(); break;
    case pcNegCollide: number = FNegCollide; break;
    case pcCollidedObj: return asText(FWillCollideObjName);
    case pcAbsVisible: number = GetObjectVisible(); break;
    case pcOwnTransform: number = FOwnTransform; break;
    case pcAutoDragDrop: number = FAutoDragDrop; break;
    case pcFloatID: number = FFloatID; break;
    case pcDragOrgX: number = FOrgPos.x(); break;
    case pcDragOrgY: number = FOrgPos.y(); break;
    // One field serves two codes, and FContainer decides which of them sees it. With FDragDropName
    // "Box" an object that is no container gives "Box" for pcContainerName and an empty text for
    // pcDropName; a container gives the reverse.
    case pcContainerName: return asText(FContainer ? QString() : FDragDropName);
    case pcDropName: return asText(FContainer ? FDragDropName : QString());
    default: break;
    }
    return kValueNumber;
}

void TDGObjBase::GetPropsToList(base::TDataStringList& list) const
{
    for (int code : kListedCodes)
        AddPropertyName(list, code);
}

// Builds one line per property, ended by a carriage return, so a width of 40 becomes "Width:40"
// and CR. Keys must be spelled as in StoredKeys, or the base skips the line on reading. A new
// stored property needs a line here, a StoredKey with its table entry and a case in SetPropText.
// The two stores and the event flags are not written.
QString TDGObjBase::GetPropsText() const
{
    QString text;
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += QLatin1Char(':');
        text += value;
        text += QLatin1Char('\r');
    };
    auto number = [](std::int64_t value) { return QString::number(value); };
    line(QLatin1StringView("Name"), OneLine(FName));
    line(QLatin1StringView("Text"), OneLine(FTextID));
    line(QLatin1StringView("Parent"), OneLine(FParentName));
    line(QLatin1StringView("X"), DGFloatToStr(Fx));
    line(QLatin1StringView("Y"), DGFloatToStr(Fy));
    line(QLatin1StringView("OX"), number(FOriginX));
    line(QLatin1StringView("OY"), number(FOriginY));
    line(QLatin1StringView("Width"), number(FWidth));
    line(QLatin1StringView("Height"), number(FHeight));
    line(QLatin1StringView("FlipX"), number(FFlipX));
    line(QLatin1StringView("FlipY"), number(FFlipY));
    line(QLatin1StringView("Opacity"), number(FTrans));
    line(QLatin1StringView("Visible"), DGBoolToStr(FEnabled));
    line(QLatin1StringView("Level"), number(FLevel));
    line(QLatin1StringView("Collided"), DGBoolToStr(FCollide));
    line(QLatin1StringView("NegCollide"), DGBoolToStr(FNegCollide));
    line(QLatin1StringView("CollideObj"), OneLine(FWillCollideObjName));
    line(QLatin1StringView("Active"), DGBoolToStr(FActive));
    line(QLatin1StringView("Floated"), DGBoolToStr(FFloatWhenClick));
    line(QLatin1StringView("Sensitive"), DGBoolToStr(FSensitive));
    line(QLatin1StringView("Locked"), DGBoolToStr(FLocked));
    line(QLatin1StringView("Container"), DGBoolToStr(FContainer));
    line(QLatin1StringView("Tag"), number(FTag));
    line(QLatin1StringView("TagFloat"), DGFloatToStr(FTagFloat));
    line(QLatin1StringView("HotCursor"), number(FHotCursor));
    line(QLatin1StringView("IgnoreClick"), DGBoolToStr(FIgnoreClick));
    line(QLatin1StringView("HotColor"), DGColorToStr(FHottrackColor));
    line(QLatin1StringView("ShowHottrack"), DGBoolToStr(FShowHotrack));
    line(QLatin1StringView("DragRgn"), DGRectFToStr(FDragRegion));
    line(QLatin1StringView("AutoFront"), DGBoolToStr(FAutoToFront));
    line(QLatin1StringView("OwnTransform"), DGBoolToStr(FOwnTransform));
    line(QLatin1StringView("AutoDragDrop"), DGBoolToStr(FAutoDragDrop));
    line(QLatin1StringView("FloatID"), number(FFloatID));
    // The key repeats, one line for each animator in the order of FAnimations, and SetPropText
    // adds one animation per line. Empty places are skipped. The data string is written without
    // OneLine and has to be free of line breaks itself.
    for (std::size_t i = 0; i < FAnimations.Count(); ++i)
        if (const TDGAnimator* animator = FAnimations.At(i))
            line(QLatin1StringView("Animation"), animator->GetDataString());
    return text;
}

// Takes one key with its value and writes the field directly. A key unknown to the table changes
// nothing, so a text with extra lines still loads.
void TDGObjBase::SetPropText(const QString& key, const QString& value)
{
    // Stored values go through the fields' own rules (without the setters' hooks): a file
    // must not give a negative size, a flip other than 1 or -1, or an opacity beyond 100.
    auto integer = [&](std::int32_t def) { return DGStrToIntDef(value, def); };
    auto flag = [&] { return DGStrToBool(value); };
    auto floatValue = [&](float& field) {
        const double v = DGStrToFloatDef(value, 0);
        field = FiniteFloat(v) ? static_cast<float>(v) : 0.0f;
    };
    const StoredKeyName* known = FindStoredKey(key);
    switch (known ? known->key : StoredKey::None) {
    case StoredKey::None: break;
    case StoredKey::Name: FName = Trimmed32(value); break;
    case StoredKey::Text: FTextID = value; break;
    case StoredKey::Parent: FParentName = value; break;
    case StoredKey::X: floatValue(Fx); break;
    case StoredKey::Y: floatValue(Fy); break;
    case StoredKey::OX: FOriginX = integer(0); break;
    case StoredKey::OY: FOriginY = integer(0); break;
    case StoredKey::Width: FWidth = std::max(integer(0), 0); break;
    case StoredKey::Height: FHeight = std::max(integer(0), 0); break;
    // Everything from 1 up becomes 1 and everything below becomes -1, so 7 gives 1 and 0 gives -1;
    // FlipY follows the same rule.
    case StoredKey::FlipX: FFlipX = integer(1) < 1 ? -1 : 1; break;
    case StoredKey::FlipY: FFlipY = integer(1) < 1 ? -1 : 1; break;
    case StoredKey::Opacity: FTrans = static_cast<std::int16_t>(std::clamp(integer(100), 0, 100)); break;
    case StoredKey::Visible: FEnabled = flag(); break;
    case StoredKey::Level: FLevel = Clamp16(integer(0)); break;
    case StoredKey::Collided: FCollide = flag(); break;
    case StoredKey::NegCollide: FNegCollide = flag(); break;
    case StoredKey::CollideObj: FWillCollideObjName = value; break;
    case StoredKey::Active: FActive = flag(); break;
    case StoredKey::Floated: FFloatWhenClick = flag(); break;
    case StoredKey::Sensitive: FSensitive = flag(); break;
    case StoredKey::Locked: FLocked = flag(); break;
    case StoredKey::Container: FContainer = flag(); break;
    case StoredKey::Tag: FTag = integer(0); break;
    case StoredKey::TagFloat: FTagFloat = DGStrToFloatDef(value, 0); break;
    case StoredKey::HotCursor: FHotCursor = Clamp16(integer(0)); break;
    case StoredKey::IgnoreClick: FIgnoreClick = flag(); break;
    case StoredKey::HotColor: FHottrackColor = DGStrToColor(value); break;
    case StoredKey::ShowHottrack: FShowHotrack = flag(); break;
    case StoredKey::DragRgn: FDragRegion = DGStrToRectF(value); break;
    case StoredKey::AutoFront: FAutoToFront = flag(); break;
    case StoredKey::OwnTransform: FOwnTransform = flag(); break;
    case StoredKey::AutoDragDrop: FAutoDragDrop = flag(); break;
    case StoredKey::FloatID: FFloatID = integer(0); break;
    case StoredKey::Animation: AddAnimationFromText(value); break;
    }
}

// Cuts the text into lines at CR or LF and each line at its first colon, then hands the parts to
// SetPropText. With "Name:A", a CR and "X:5", the first line has start 0, colon 4 and end 6, the
// second start 7, colon 8 and end 10. The last line needs no break, and a line without a colon is
// skipped.
void TDGObjBase::ReadPropText(QStringView text)
{
    // The base's own keys are handed on as the table's strings; other keys and the values
    // through two strings that keep their buffers from line to line (a kind that keeps a
    // value shares it, and the next line then writes into a buffer of its own). An empty
    // part is handed on as an empty string without a buffer, so that a field keeping it
    // holds none.
    QString key;
    QString value;
    const QString empty(QLatin1StringView(""));
    auto part = [&](QString& into, QStringView from) -> const QString& {
        if (from.isEmpty())
            return empty;
        into.setUnicode(from.data(), from.size());
        return into;
    };
    const char16_t* const chars = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype colon = -1;
        qsizetype end = start;
        // Four characters at a time while they hold no line break (and no ":" before the
        // first one); the first character that does is then looked at alone.
        while (end + 4 <= n) {
            std::uint64_t word;
            // Copied with memcpy because chars + end need not lie on an 8-byte boundary. The loop
            // condition keeps the four characters inside the text; a rest of up to three goes
            // through the loop below.
            std::memcpy(&word, chars + end, sizeof word);
            // Once the colon is known, further ones belong to the value and no longer stop the
            // scan: "Text:a:b" yields "a:b".
            const std::uint64_t marks = Holds(word, u'\r') | Holds(word, u'\n') | (colon < 0 ? Holds(word, u':') : 0);
            if (marks == 0) {
                end += 4;
                continue;
            }
            // Each mark is the top bit of its unit, so dividing by 16 gives the character: bit 47
            // leads to 2.
            end += std::countr_zero(marks) / 16;
            if (chars[end] != u':')
                break;
            colon = end++;
        }
        for (; end < n; ++end) {
            const char16_t c = chars[end];
            if (c == u'\r' || c == u'\n')
                break;
            if (c == u':' && colon < 0)
                colon = end;
        }
        if (colon >= 0) {
            const QStringView keyText = text.sliced(start, colon - start);
            const StoredKeyName* known = FindStoredKey(keyText);
            // For a known key the table's own string goes along, so the second look-up inside
            // SetPropText matches by address.
            SetPropText(known ? known->text : part(key, keyText), part(value, text.sliced(colon + 1, end - colon - 1)));
        }
        // Steps over one break character. The LF of a CR LF pair then forms an empty line, which
        // has no colon and is skipped.
        start = end + 1;
    }
}

} // namespace lumora::scene
