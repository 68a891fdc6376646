#include "scene/core/property_names.h"

#include "base/core/string_list.h"

#include <array>
#include <cstdint>

namespace lumora::scene {

namespace {

// Code n is kNames[n - 1]. Generated from the fixed name table; edit only by appending.
constexpr std::array<const char16_t*, kPropertyCount> kNames = {
    u"Info", u"Level", u"Collision", u"Active", u"XPos", u"YPos", // 1
    u"Width", u"Height", u"Visible", u"OriginX", u"OriginY", u"FlipX", // 7
    u"FlipY", u"Opacity", u"CanFloat", u"Sensitive", u"FromX", u"FromY", // 13
    u"DX", u"DY", u"RegionLeft", u"RegionTop", u"RegionRight", u"RegionBottom", // 19
    u"Flip", u"EnableFlipX", u"EnableFlipY", u"Return", u"Random", u"Speed", // 25
    u"AngleIncrease", u"LineIncreasement", u"MaxPoint", u"DAngle", u"OriginScaleX", u"OriginScaleY", // 31
    u"MaxScaleX", u"MaxScaleY", u"DScaleX", u"DScaleY", u"ToX", u"ToY", // 37
    u"MaxFrames", u"PlayFrom", u"PlayTo", u"Increasement", u"MoveReturn", u"LoopCount", // 43
    u"AutoDie", u"ScaleFrom", u"ScaleTo", u"Scale", u"Rebirth", u"MinIndex", // 49
    u"MaxIndex", u"CurrentIndex", u"MinScale", u"MaxScale", u"CurrentScale", u"Reverse", // 55
    u"MinMerge", u"MaxMerge", u"Frames", u"UpDownStyle", u"Downed", u"GroupID", // 61
    u"NormalStart", u"NormalEnd", u"HotStart", u"HotEnd", u"PressedStart", u"PressedEnd", // 67
    u"Recycled", u"LinkWith", u"SyncNormal", u"SyncHot", u"SyncPressed", u"@Value1", // 73
    u"@Value2", u"@Value3", u"@EventValue1", u"Tag", u"Pose", u"Boundary", // 79
    u"@Object", u"ForcePlay", u"PoseIndex", u"Fast", u"@EventValue2", u"Maximum", // 85
    u"Interval", u"FontName", u"Bold", u"Italic", u"Underline", u"Size", // 91
    u"Value", u"UseDibFont", u"UseValue", u"MousePressed", u"MouseIn", u"Position", // 97
    u"Max", u"EnableIdle", u"EnableGoing", u"EnableGuide", u"IdleInterval", u"GuideInterval", // 103
    u"LeftBound", u"RightBound", u"RepeatTime", u"Speaking", u"Equal", u"Char", // 109
    u"Data", u"EnableClickEvent", u"EnableCollideEvent", u"EnableEndEvent", u"FX", u"FY", // 115
    u"DibID", u"Clickable", u"Identifier", u"Event", u"Angle", u"@Hour", // 121
    u"@Minute", u"@Second", u"@Milisecond", u"Frame", u"Text", u"Container", // 127
    u"HotData", u"Parent", u"Name", u"Color", u"FontColor", u"OutlineColor", // 133
    u"ShadowColor", u"BorderColor", u"BorderSize", u"Alignment", u"OneChar", u"UpperCase", // 139
    u"CaseSensitive", u"IgnoreSigns", u"English", u"@EventString", u"@ODFField", u"Recno", // 145
    u"Reccount", u"ODFPath", u"Filename", u"IndexPath", u"IndexFilename", u"@DataPath", // 151
    u"Store1", u"Store2", u"@PositionX", u"@PositionY", u"OnGround", u"@CharPath", // 157
    u"@ScenePath", u"NewItem", u"ItemIndex", u"@CurrentX", u"@CurrentY", u"ItemData", // 163
    u"Count", u"TextWidth", u"TextHeight", u"EnableRegion", u"EnableEnterKey", u"ReadOnly", // 169
    u"ShowHighlight", u"Pausing", u"Sounding", u"@Result", u"Shadow", u"Outline", // 175
    u"Path", u"@ThisIsSubScene", u"IsInView", u"Repeat", u"Deleted", u"@ViewWidth", // 181
    u"@ViewHeight", u"@EnableSizeX", u"@EnableSizeY", u"AddPose", u"RelativePos", u"CenterPos", // 187
    u"Turbulence", u"Min", u"Row", u"Column", u"Fill", u"ShowHottrack", // 193
    u"HotCursor", u"Style", u"ShowCurrent", u"SelData", u"HottrackColor", u"ValidChars", // 199
    u"NumberInput", u"DecimalSepChar", u"BlinkColor", u"Gravity", u"TopIndex", u"IgnoreClick", // 205
    u"EnableTracking", u"Locked", u"Orientation", u"MinAngle", u"MaxAngle", u"ScaleX", // 211
    u"ScaleY", u"Rocking", u"PathMoving", u"ColCount", u"RowCount", u"@DecimalChar", // 217
    u"EnableRotate", u"Tracking", u"Length", u"HorizonAlign", u"VerticalAlign", u"Thickness", // 223
    u"HasShading", u"Located", u"NotReturn", u"Guides", u"LifeTime", u"Faded", // 229
    u"LineBlink", u"UpButtonID", u"DownButtonID", u"BoxButtonID", u"AffectObject", u"Scrollbar", // 235
    u"SelFontColor", u"HighlightColor", u"Indent", u"ShowNumber", u"NumberColor", u"ShowLines", // 241
    u"Special", u"AutoHeight", u"ItemHeight", u"Kerning", u"Step", u"GoLeftPose", // 247
    u"GoRightPose", u"SpeakingPose", u"BoxColor", u"SmallStyle", u"EnableUpdate", u"MinimumHeight", // 253
    u"ColWidth", u"ColSpacing", u"ColLines", u"HighNumColor", u"LineColor", u"AutoNumber", // 259
    u"HideScrollbar", u"FrameRegion", u"DataText", u"ViewMode", u"UseTemplate", u"TemplateFile", // 265
    u"Skew", u"SkewDistance", u"ODF", u"Fieldname", u"PageCount", u"PageIndex", // 271
    u"SelectionColor", u"HighlightStart", u"HighlightEnd", u"NormalColor", u"AnswerColor", u"WrongColor", // 277
    u"ConnectColor", u"DrawDots", u"DotColor", u"CheckMode", u"AutoShuffle", u"ExerciseStyle", // 283
    u"LabelColor", u"TitleColor", u"ExplainColor", u"StartNumber", u"UseFormatText", u"NumberWidth", // 289
    u"Choosen", u"BoxSize", u"Spacing", u"ThreeStates", u"HeaderFontname", u"HeaderFontSize", // 295
    u"HeaderFontBold", u"HeaderColor", u"HeaderTextColor", u"ShowText", u"ButtonColor", u"ButtonOutline", // 301
    u"ClickedText", u"FixLeft", u"FixRight", u"Document", u"Multiple", u"Status", // 307
    u"Index", u"ResultMark", u"ButtonsNeeded", u"CanAnswer", u"CanHint", u"CanDone", // 313
    u"Doing", u"HelpText", u"SoundPos", u"AutoArrange", u"MinDocHeight", u"MaxDocHeight", // 319
    u"Answer", u"Question", u"Picture", u"HelpTextField", u"AddExercises", u"IsEmpty", // 325
    u"UseImages", u"ImageList", u"Duration", u"Property", u"AutoReverse", u"Inverse", // 331
    u"Loop", u"StartValue", u"StopValue", u"StartFromCurrent", u"AnimationType", u"Interpolation", // 337
    u"URL", u"Success", u"SaveToFile", u"CheckOnline", u"Sparkle", u"FrameDelay", // 343
    u"DragLeft", u"DragTop", u"DragRight", u"DragBottom", u"AutoMoveFront", u"UseAsBitmap", // 349
    u"CenterX", u"CenterY", u"AutoMove", u"AutoRotate", u"StandFrames", u"Frequency", // 355
    u"Amplify", u"PathPointCount", u"PathIndex", u"Moving", u"Proportional", u"FillPassed", // 361
    u"PassedColor", u"VariousOpacity", u"VariousSpeed", u"Perspective", u"NearEnd", u"StartEmpty", // 367
    u"Playing", u"Ready", u"AlphaSensitive", u"AutoSize", u"WrapText", u"TagFloat", // 373
    u"UseSystem", u"AbsX", u"AbsY", u"MColor", u"NColor", u"MSelColor", // 379
    u"NSelColor", u"@BoundLeft", u"@BoundTop", u"@BoundRight", u"@BoundBottom", u"ItemIndent", // 385
    u"DocumentHeight", u"@IsPhone", u"PreloadGestures", u"IconID", u"TrailIconID", u"ItemIcon", // 391
    u"ItemTrailIcon", u"ItemTag", u"@Testing", u"AutoCenter", u"Leading", u"NegCollide", // 397
    u"CollidedObj", u"AbsVisible", u"MergeRequest", u"ScaleParagraph", u"Zoom", u"GetObjX", // 403
    u"GetObjY", u"ItemEnable", u"TransChilds", u"@SceneWidth", u"@SceneHeight", u"Bouncing", // 409
    u"MoveByFrame", u"AutoScale", u"OwnTransform", u"ShadowOffset", u"ShadowOpacity", u"Language", // 415
    u"SourceFrame", u"MarginLeft", u"MarginTop", u"MarginRight", u"MarginBottom", u"AutoDragDrop", // 421
    u"FloatID", u"DragOrgX", u"DragOrgY", u"ContainerName", u"DropName", u"SepChar", // 427
    u"Expression", u"BottomSpace", u"TopSpace", u"UseFraction", u"LineWidth", // 433
};

constexpr char16_t foldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

// Every code has a name. That no two names differ only in letter case (else the look-up
// would depend on the table's order) is checked by the tests: it is too long a loop for
// every compiler's constant evaluation.
constexpr bool everyCodeNamed()
{
    for (const char16_t* name : kNames) {
        if (name == nullptr || name[0] == 0)
            return false;
    }
    return true;
}
static_assert(everyCodeNamed());

// Open addressing over the case-folded FNV-1a hash of the names: a power of two above twice
// the table, so probe runs stay short. Slots hold codes; 0 is empty.
constexpr std::uint32_t kSlotCount = 1024;
static_assert(kSlotCount >= 2 * kPropertyCount && (kSlotCount & (kSlotCount - 1)) == 0);

constexpr std::uint32_t foldedHash(const char16_t* units, qsizetype size)
{
    std::uint32_t h = 2166136261u;
    for (qsizetype i = 0; i < size; ++i) {
        h ^= foldAscii(units[i]);
        h *= 16777619u;
    }
    return h;
}

qsizetype nameLength(const char16_t* s)
{
    qsizetype n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

const std::array<std::uint16_t, kSlotCount>& slotTable()
{
    static const std::array<std::uint16_t, kSlotCount> table = [] {
        std::array<std::uint16_t, kSlotCount> t{};
        for (int code = 1; code <= kPropertyCount; ++code) {
            const char16_t* name = kNames[size_t(code - 1)];
            std::uint32_t at = foldedHash(name, nameLength(name)) & (kSlotCount - 1);
            while (t[at] != 0)
                at = (at + 1) & (kSlotCount - 1);
            t[at] = std::uint16_t(code);
        }
        return t;
    }();
    return table;
}

bool equalsFolded(QStringView name, const char16_t* entry)
{
    qsizetype i = 0;
    for (; entry[i] != 0; ++i) {
        if (i >= name.size() || foldAscii(name[i].unicode()) != foldAscii(entry[i]))
            return false;
    }
    return i == name.size();
}

} // namespace

int FindPropertyCode(QStringView name)
{
    const auto& table = slotTable();
    std::uint32_t at = foldedHash(name.utf16(), name.size()) & (kSlotCount - 1);
    for (; table[at] != 0; at = (at + 1) & (kSlotCount - 1)) {
        if (equalsFolded(name, kNames[size_t(table[at] - 1)]))
            return table[at];
    }
    return 0;
}

QString PropertyName(int code)
{
    if (code < 1 || code > kPropertyCount)
        return {};
    return QString::fromUtf16(kNames[size_t(code - 1)]);
}

void AddPropertyName(base::TDataStringList& list, int code)
{
    if (code < 1 || code > kPropertyCount)
        return;
    list.AddData(PropertyName(code), code);
}

} // namespace lumora::scene
