/*
 * Manages a series of exercises in a scene: one is current, and answering, hinting, marking and
 * redoing are passed on to it or to the whole series. Settings come in as property text or
 * property codes, and BeforePlay turns the stored names into links to a scroll bar, a request
 * document and a database object. SetRecno only empties the series and raises FNeedLoading; the
 * next Action loads the record. The scene owns the exercise objects, while FExers keeps entries
 * that refer to them, so an entry can outlive its exercise. Events of the exercises come back
 * through the holder and run the author's macros.
 */
#include "scene/interactive/exercise_holder_object.h"

#include "base/core/string_list.h"
#include "editor/document_view.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/core/value_text.h"
#include "scene/core/variable_list.h"
#include "scene/interactive/exercise_object.h"
#include "scene/objects/database_object.h"
#include "scene/objects/document_object.h"
#include "scene/objects/record_kind.h"
#include "scene/objects/scroll_bar_object.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/script_host_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

// Turns sole ownership into shared ownership, so that a running macro can hold its list while the
// holder's slot is cleared or given another one.
std::shared_ptr<TMacroList> Shared(std::unique_ptr<TMacroList> macro)
{
    return std::shared_ptr<TMacroList>(std::move(macro));
}

// The event code the user event runs under when an exercise hot-tracks a text.
constexpr int kHotTrackEventCode = 15;

// NaN compares unequal to 0, so it needs its own test to count as false. Other nonzero numbers are
// true, -0.5 among them.
bool ToBool(double number) { return number != 0 && !std::isnan(number); }

// Script numbers are doubles. The range handed over is the whole of a 32-bit integer, because
// converting a double outside the target's range is undefined in C++.
std::int32_t ToInt(double number)
{
    return static_cast<std::int32_t>(
        RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Colours use all 32 bits unsigned, so the lower limit is 0 and the upper one lies above what
// ToInt could carry.
base::TColor ToColor(double number)
{
    return static_cast<base::TColor>(RoundToRange(number, 0, std::numeric_limits<std::uint32_t>::max()));
}

// Infinity and NaN become 0, which keeps them out of the angle and the header font size.
float ToFloat(double number) { return std::isfinite(number) ? float(number) : 0.0f; }

// One property as key, colon, value and a closing CR: Line("Size", "10") gives "Size:10" and the
// CR.
QString Line(const char* key, const QString& value)
{
    return QLatin1StringView(key) + QLatin1Char(':') + value + QLatin1Char('\r');
}

} // namespace

// Maps the holder's own kind numbers, which count from 1, to scene kind codes: 1 gives 48 and 10
// gives 54. Anything outside 1 to 10 gives 0, on which AddExercise makes no object. The unused
// slot 0 lets the kind index the table directly.
int HolderKindSceneCode(int holderKind)
{
    static constexpr int kCodes[11] = {0, 48, 50, 51, 49, 53, 52, 47, 34, 55, 54};
    return holderKind >= 1 && holderKind <= 10 ? kCodes[holderKind] : 0;
}

// ---- entries ----

TDGObjExercise* TDGExerciseItem::Exercise() const
{
    // The reference may have lost its object, and an object already marked for deletion counts as
    // gone too. Callers have to expect null even for an entry that is still in the series.
    TDGObjBase* object = FExercise.Get();
    return object && !object->FWillDeleted ? dynamic_cast<TDGObjExercise*>(object) : nullptr;
}

void TDGExerciseItem::AddRequest(QByteArray data, std::uint8_t type, bool useTemplate)
{
    // The size is taken before the bytes are moved out of data below; after the move it could no
    // longer be relied on.
    Request.riRequestSize = std::uint32_t(data.size());
    Request.riRequestType = type;
    Request.riRequestTemplate = useTemplate;
    Request.riData = std::move(data);
}

// There is no flag in the entry itself: visibility is the exercise's FEnabled, and an entry whose
// exercise is gone reads as not visible.
bool TDGExerciseItem::Visible() const
{
    const TDGObjExercise* exercise = Exercise();
    return exercise && exercise->FEnabled;
}

void TDGExerciseItem::SetVisible(bool value)
{
    if (TDGObjExercise* exercise = Exercise())
        exercise->SetEnabled(value);
}

// ---- the object ----

TDGObjExerHolder::TDGObjExerHolder()
{
    FStyle = kExerHolderKindCode;
    FID = -1;
    FDib = nullptr;
    // The name under which the user event appears for this kind; ExerciseHottrack is what runs it.
    macroUserName = QStringLiteral("OnHotrack");
}

// RemoveAll comes first, while the holder is still whole, since it unhooks the exercises that
// would otherwise keep calling back into it.
TDGObjExerHolder::~TDGObjExerHolder()
{
    RemoveAll();
    FCurrSent = -1;
    FSentences.reset();
    FDoc.reset();
}

// Forgets the series without unhooking or deleting its exercises, so a caller that still has some
// must run RemoveAll first, as CopyFrom does. Links and the record number go as well, but the
// names the links are made from stay.
void TDGObjExerHolder::ResetRuntime()
{
    FExers.clear();
    FCurrentExer = nullptr;
    FCurrentExerIndex = -1;
    FNeedLoading = false;
    FMark = 0;
    FResultMark = 0;
    FRecno = 0;
    FReqDoc.Reset();
    FScrollbar.Reset();
    FODF.Reset();
    FDoc.reset();
    FSentences.reset();
    FCurrSent = -1;
}

// The link methods look up other objects only when this holds, and Action loads records only then.
// It asks for a scene that is not being designed, which is a wider condition than one that is
// playing.
bool TDGObjExerHolder::InLiveScene() const { return FParent && !FParent->Designing(); }

void TDGObjExerHolder::SizeChanged()
{
    TDGObjBase::SizeChanged();
    // The exercise covers the holder's frame, as SetupExercise arranged when it was added, so the
    // current one follows each new size.
    if (TDGObjExercise* exercise = CurrentExercise())
        exercise->SetSize(FWidth, FHeight);
}

void TDGObjExerHolder::SetEnabled(bool value)
{
    TDGObjBase::SetEnabled(value);
    // Passes on FEnabled as the base class left it, not the raw argument, so the exercise follows
    // the state the holder really has.
    if (FCurrentExer)
        FCurrentExer->SetVisible(FEnabled);
}

// ---- property text ----

QString TDGObjExerHolder::GetPropsText() const
{
    // The base class's lines come first. Each key written below must be spelled as in SetPropText,
    // which reads them back; a key known to only one of the two does not survive saving and
    // loading.
    QString text = TDGObjBase::GetPropsText();
    text += Line("Multiple", DGBoolToStr(FMultiple));
    text += Line("Document", FReqDocName);
    text += Line("UseTemplate", DGBoolToStr(FUseTemplate));
    text += Line("Template", FTemplate);
    text += Line("AutoArrange", DGBoolToStr(FAutoArrange));
    text += Line("MinHeight", QString::number(FMinHeight));
    text += Line("MaxHeight", QString::number(FMaxHeight));
    text += Line("Scrollbar", FScrollbarName);
    text += Line("Fontname", FFontname);
    text += Line("Size", QString::number(FFontSize));
    text += Line("Bold", DGBoolToStr(FFontBold));
    text += Line("Italic", DGBoolToStr(FFontItalic));
    text += Line("FontColor", DGColorToStr(FTextColor));
    text += Line("UseDibFont", DGBoolToStr(FUseDibFont));
    text += Line("Angle", DGFloatToStr(FAngle));
    text += Line("Skew", DGBoolToStr(FSkew));
    text += Line("Orient", QString::number(FSkewOrient));
    text += Line("SkewDis", DGFloatToStr(FSkewDistance));
    text += Line("NormalColor", DGColorToStr(FNormalColor));
    text += Line("AnswerColor", DGColorToStr(FAnswerColor));
    text += Line("WrongColor", DGColorToStr(FWrongColor));
    text += Line("DotColor", DGColorToStr(FDotColor));
    text += Line("LabelColor", DGColorToStr(FNumberColor));
    text += Line("TitleColor", DGColorToStr(FRedColor));
    text += Line("ExplainColor", DGColorToStr(FBlueColor));
    text += Line("HighColor", DGColorToStr(FHighlightColor));
    text += Line("LineColor", DGColorToStr(FLineColor));
    text += Line("AutoShuffle", DGBoolToStr(FAutoShuffle));
    text += Line("Spacing", QString::number(FSpace));
    text += Line("HFont", FHeaderFontName);
    text += Line("HFontsize", DGFloatToStr(FHeaderFontSize));
    text += Line("HFontBold", DGBoolToStr(FHeaderFontBold));
    text += Line("HeaderColor", DGColorToStr(FHeaderColor));
    text += Line("HTextColor", DGColorToStr(FHeaderTextColor));
    text += Line("ODF", FODFName);
    text += Line("ODFField", FFieldname);
    // The record number is kept with the settings, while marks, the current index and the
    // exercises themselves are not written.
    text += Line("RecNo", QString::number(FRecno));
    text += Line("HelpText", FHelpname);
    text += Line("MergeReq", DGBoolToStr(FMergeRequest));
    return text;
}

void TDGObjExerHolder::SetPropText(const QString& key, const QString& value)
{
    // Keys are compared exactly, case included: "multiple" is not "Multiple" and goes on to the
    // base class.
    auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    // For float settings: text that is no number gives the default passed in, such as 12 for the
    // header font size.
    auto number = [&](double def) { return float(DGStrToFloatDef(value, def)); };
    // Fields are assigned directly and not through their setters, so reading a name looks up
    // nothing and reading a record number loads nothing; BeforePlay makes the links later. Limits
    // that the setters apply, such as the 89 degrees of skew, are not applied here either. Unknown
    // keys end up in the base class.
    if (is("Multiple")) FMultiple = DGStrToBool(value);
    else if (is("Document")) FReqDocName = value;
    else if (is("UseTemplate")) FUseTemplate = DGStrToBool(value);
    else if (is("Template")) FTemplate = value;
    else if (is("AutoArrange")) FAutoArrange = DGStrToBool(value);
    else if (is("MinHeight")) FMinHeight = DGStrToIntDef(value, 40);
    else if (is("MaxHeight")) FMaxHeight = DGStrToIntDef(value, 300);
    else if (is("Scrollbar")) FScrollbarName = value;
    else if (is("Fontname")) FFontname = value;
    else if (is("Size")) FFontSize = DGStrToIntDef(value, 10);
    else if (is("Bold")) FFontBold = DGStrToBool(value);
    else if (is("Italic")) FFontItalic = DGStrToBool(value);
    else if (is("FontColor")) FTextColor = DGStrToColor(value);
    else if (is("UseDibFont")) FUseDibFont = DGStrToBool(value);
    else if (is("Angle")) FAngle = number(0);
    else if (is("Skew")) FSkew = DGStrToBool(value);
    else if (is("Orient")) FSkewOrient = std::uint8_t(DGStrToIntDef(value, 0));
    else if (is("SkewDis")) FSkewDistance = number(0);
    else if (is("NormalColor")) FNormalColor = DGStrToColor(value);
    else if (is("AnswerColor")) FAnswerColor = DGStrToColor(value);
    else if (is("WrongColor")) FWrongColor = DGStrToColor(value);
    else if (is("DotColor")) FDotColor = DGStrToColor(value);
    else if (is("LabelColor")) FNumberColor = DGStrToColor(value);
    else if (is("TitleColor")) FRedColor = DGStrToColor(value);
    else if (is("ExplainColor")) FBlueColor = DGStrToColor(value);
    else if (is("HighColor")) FHighlightColor = DGStrToColor(value);
    else if (is("LineColor")) FLineColor = DGStrToColor(value);
    else if (is("AutoShuffle")) FAutoShuffle = DGStrToBool(value);
    else if (is("Spacing")) FSpace = DGStrToIntDef(value, 80);
    else if (is("HFont")) FHeaderFontName = value;
    else if (is("HFontsize")) FHeaderFontSize = number(12);
    else if (is("HFontBold")) FHeaderFontBold = DGStrToBool(value);
    else if (is("HeaderColor")) FHeaderColor = DGStrToColor(value);
    else if (is("HTextColor")) FHeaderTextColor = DGStrToColor(value);
    else if (is("ODF")) FODFName = value;
    else if (is("ODFField")) FFieldname = value;
    else if (is("RecNo")) FRecno = DGStrToIntDef(value, 0);
    else if (is("HelpText")) FHelpname = value;
    else if (is("MergeReq")) FMergeRequest = DGStrToBool(value);
    else TDGObjBase::SetPropText(key, value);
}

// ---- making ----

void TDGObjExerHolder::CopyFrom(const TDGObjBase& source)
{
    // The exercises have to be unhooked and deleted here, because ResetRuntime below merely clears
    // the list that leads to them.
    RemoveAll();
    TDGObjBase::CopyFrom(source);
    // A source of another kind gives only what the base class copies; the holder's own settings
    // then stay as they were.
    if (const auto* h = dynamic_cast<const TDGObjExerHolder*>(&source)) {
        FAngle = h->FAngle;
        FSkew = h->FSkew;
        FSkewOrient = h->FSkewOrient;
        FSkewDistance = h->FSkewDistance;
        FMultiple = h->FMultiple;
        FUseDibFont = h->FUseDibFont;
        FFontname = h->FFontname;
        FFontSize = h->FFontSize;
        FFontBold = h->FFontBold;
        FFontItalic = h->FFontItalic;
        FTextColor = h->FTextColor;
        FHeaderFontName = h->FHeaderFontName;
        FHeaderFontSize = h->FHeaderFontSize;
        FHeaderFontBold = h->FHeaderFontBold;
        FHeaderColor = h->FHeaderColor;
        FHeaderTextColor = h->FHeaderTextColor;
        FMergeRequest = h->FMergeRequest;
        FUseTemplate = h->FUseTemplate;
        FTemplate = h->FTemplate;
        FReqDocName = h->FReqDocName;
        FAutoArrange = h->FAutoArrange;
        FMinHeight = h->FMinHeight;
        FMaxHeight = h->FMaxHeight;
        // FScalePara, like FMaxMark and FEnalbeTracking below, has no line in GetPropsText, so a
        // copy carries it over where the holder's property text would not.
        FScalePara = h->FScalePara;
        FScrollbarName = h->FScrollbarName;
        FNormalColor = h->FNormalColor;
        FAnswerColor = h->FAnswerColor;
        FWrongColor = h->FWrongColor;
        FLineColor = h->FLineColor;
        FHighlightColor = h->FHighlightColor;
        FNumberColor = h->FNumberColor;
        FRedColor = h->FRedColor;
        FBlueColor = h->FBlueColor;
        FDotColor = h->FDotColor;
        FSpace = h->FSpace;
        FMaxMark = h->FMaxMark;
        FAutoShuffle = h->FAutoShuffle;
        FEnalbeTracking = h->FEnalbeTracking;
        // Only the names of linked objects are copied. The copy looks them up itself, in its own
        // scene.
        FODFName = h->FODFName;
        FFieldname = h->FFieldname;
        FHelpname = h->FHelpname;
    }
    // Runs after the settings are in place and leaves the copy with an empty series, record number
    // 0 and no links. The linking below must therefore come after it.
    ResetRuntime();
    FStyle = kExerHolderKindCode;
    FID = -1;
    FDib = nullptr;
    macroUserName = QStringLiteral("OnHotrack");
    // A copy made in the middle of play links at once; otherwise the links wait for BeforePlay.
    if (FParent && FParent->Playing()) {
        LinkScrollbar();
        LinkRequestDoc();
        LinkODF();
    }
}

bool TDGObjExerHolder::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjBase::ReadFromStream(reader, version);
    // The kind, ID and picture are put back whether or not the read succeeded, so a stored record
    // cannot change what this object is. The caller still gets the base class's result.
    FStyle = kExerHolderKindCode;
    FID = -1;
    FDib = nullptr;
    return ok;
}

void TDGObjExerHolder::BeforePlay()
{
    TDGObjBase::BeforePlay();
    // A load asked for before play is dropped; from here on, SetRecno is what raises the flag
    // again.
    FNeedLoading = false;
    LinkScrollbar();
    LinkRequestDoc();
    LinkODF();
}

void TDGObjExerHolder::Action()
{
    // Loading is put off to this step, so several record numbers set in between cost one load:
    // after 3, 4 and 5 only record 5 is read.
    if (FNeedLoading && InLiveScene() && FODF && !FFieldname.isEmpty())
        LoadExerciseRecord(FRecno);
    // Cleared even when nothing could be loaded. A missing database link or field name means one
    // attempt is skipped, not a new try at each step.
    FNeedLoading = false;
    // The scroll bar finds its related object by name, and an exercise joins the scene's
    // list only at the next action step: the link is made once the exercise is there.
    if (auto* bar = dynamic_cast<TDGObjScrollbar*>(FScrollbar.Get())) {
        // Each test has its part: the bar is not yet tied to the exercise, it still carries the
        // exercise's name and so was not pointed elsewhere, and the scene now finds the exercise
        // under that name. Once RelatedObject gives the exercise, the images are no longer
        // reloaded at each step.
        TDGObjExercise* exercise = CurrentExercise();
        if (exercise && bar->RelatedObject() != exercise && bar->FRelObjName == exercise->FName && FParent
            && FParent->GetObjectName(exercise->FName) == exercise)
            bar->LoadImages();
    }
    TDGObjBase::Action();
}

bool TDGObjExerHolder::PtInObject(float x, float y) const
{
    // While the scene plays, the holder is never hit itself; only outside play can a point select
    // it.
    if (FParent && FParent->Playing())
        return false;
    // The point is brought into the holder's unrotated, unskewed frame, so a plain rectangle test
    // is enough.
    const QPointF p = SceneToLocalSkewedCentered(Frame(), ObjectSkew{FSkew, FSkewOrient != 0, FSkewDistance},
                                                 QPointF(x, y), FAngle);
    // The left and top edges belong to the holder, the right and bottom ones do not: with a width
    // of 100, x hits from 0 up to but not including 100.
    return p.x() >= 0 && p.y() >= 0 && p.x() < FWidth && p.y() < FHeight;
}

// Takes a point relative to the holder's corner and shifts it into scene coordinates, which
// PtInObject expects.
bool TDGObjExerHolder::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

// ---- links ----

void TDGObjExerHolder::LinkScrollbar()
{
    if (FScrollbarName.isEmpty())
        return;
    // The old link goes before the search, so a name that finds nothing suitable leaves no link to
    // the former bar.
    FScrollbar.Reset();
    if (!InLiveScene())
        return;
    // The name alone is not enough: both the kind code and the actual class must be those of a
    // scroll bar before the link is kept.
    TDGObjBase* object = FParent->GetObjectName(FScrollbarName);
    if (!object || object->FStyle != kScrollbarKindCode || !dynamic_cast<TDGObjScrollbar*>(object))
        return;
    FScrollbar = object->Ref();
    // With an empty series the bar is tied to the holder itself, until ShowExerise points it at an
    // exercise.
    PointScrollbarAt(CurrentExercise() ? static_cast<TDGObjBase*>(CurrentExercise()) : this);
}

// The bar keeps its target by name and resolves it in LoadImages, so the name has to be set first.
// For an exercise not yet in the scene's list that lookup finds nothing, and Action repeats it
// later. Without a target the bar keeps the one it has.
void TDGObjExerHolder::PointScrollbarAt(TDGObjBase* target)
{
    auto* bar = dynamic_cast<TDGObjScrollbar*>(FScrollbar.Get());
    if (!bar || !target)
        return;
    bar->FRelObjName = target->FName;
    bar->LoadImages();
}

void TDGObjExerHolder::LinkRequestDoc()
{
    if (FReqDocName.isEmpty())
        return;
    FReqDoc.Reset();
    if (!InLiveScene())
        return;
    // Linked only if the object is a document by kind code and by class. ShowRequest and
    // ArrangeRequestDoc do nothing without this link.
    TDGObjBase* object = FParent->GetObjectName(FReqDocName);
    if (object && object->FStyle == kDocumentKindCode && dynamic_cast<TDGObjDocument*>(object))
        FReqDoc = object->Ref();
}

void TDGObjExerHolder::LinkODF()
{
    if (FODFName.isEmpty())
        return;
    FODF.Reset();
    if (!InLiveScene())
        return;
    // Only the reference is made here; the database object is activated when LoadExerciseRecord
    // first needs it.
    TDGObjBase* object = FParent->GetObjectName(FODFName);
    if (object && object->FStyle == kDatabaseKindCode && dynamic_cast<TDGObjODF*>(object))
        FODF = object->Ref();
}

void TDGObjExerHolder::SetScrollbarName(const QString& name)
{
    // Setting the same name again does not search again, even if an object of that name has joined
    // the scene since.
    if (name == FScrollbarName)
        return;
    // The name is stored first, because LinkScrollbar reads it from the field.
    FScrollbarName = name;
    LinkScrollbar();
}

void TDGObjExerHolder::SetRequestDocName(const QString& name)
{
    if (name == FReqDocName)
        return;
    FReqDocName = name;
    LinkRequestDoc();
}

void TDGObjExerHolder::SetODFName(const QString& name)
{
    if (name == FODFName)
        return;
    // The link follows the new name, but the exercises already loaded stay; a new record number is
    // what replaces them.
    FODFName = name;
    LinkODF();
}

void TDGObjExerHolder::SetSkewDistance(double value)
{
    // std::clamp would let NaN through, since each comparison with it is false, so it is turned
    // away beforehand.
    if (std::isnan(value))
        return;
    // Kept short of 90 degrees in either direction: 120 becomes 89 and -120 becomes -89.
    FSkewDistance = float(std::clamp(value, -89.0, 89.0));
}

// The minimum is capped by the present maximum: with a maximum of 300, asking for 500 gives 300.
// To raise both, set the maximum first. The inner max keeps the limits of the clamp in order, as
// property text can store a negative maximum.
void TDGObjExerHolder::SetMinDocHeight(int value) { FMinHeight = std::clamp(value, 0, std::max(0, FMaxHeight)); }

// Lowering the maximum does not lower the minimum. If they cross, ArrangeRequestDoc applies the
// minimum last, so the minimum wins.
void TDGObjExerHolder::SetMaxDocHeight(int value) { FMaxHeight = std::max(0, value); }

void TDGObjExerHolder::SetRecno(int value)
{
    // Setting the number already in place neither empties nor reloads the series.
    if (value == FRecno)
        return;
    // The old exercises go at once, the new one comes with the next Action; between the two the
    // series is empty.
    RemoveAll();
    FRecno = value;
    FNeedLoading = true;
}

// ---- the series ----

TDGExerciseItem* TDGObjExerHolder::Item(int index) const
{
    // An index outside the series gives null. The entry stays owned by the series, so the pointer
    // should not be kept across a call that may empty it.
    return index >= 0 && index < Count() ? FExers[std::size_t(index)].get() : nullptr;
}

void TDGObjExerHolder::ReplaceSentences()
{
    // The sentence last followed belongs to the list being replaced.
    FCurrSent = -1;
    FSentences.reset();
    const TDGObjExercise* exercise = CurrentExercise();
    const controls::TSentenceList* list = exercise ? exercise->GetSentences() : nullptr;
    if (!list)
        return;
    // The holder builds a list of its own. Empty places are skipped, so FCurrSent counts in this
    // list, and its numbers need not match those of the exercise's list.
    auto copy = std::make_unique<controls::TSentenceList>();
    for (int i = 0; i < list->Count(); ++i)
        if (const controls::TWaveSentence* sentence = list->Items(i))
            copy->Add(*sentence);
    FSentences = std::move(copy);
}

void TDGObjExerHolder::ShowExerise(int index)
{
    // Without Multiple the series has one exercise at most, so whatever index is asked for, the
    // first is meant.
    if (!FMultiple)
        index = 0;
    // Also covers an empty series, for which AddExerciseEx passes -1. RemoveAll sets the current
    // index to -1, so a new exercise at place 0 is not mistaken for the one already shown.
    if (index == FCurrentExerIndex || index < 0 || index >= Count())
        return;
    if (FCurrentExer)
        FCurrentExer->SetVisible(false);
    FCurrentExerIndex = index;
    FCurrentExer = FExers[std::size_t(index)].get();
    // A disabled holder makes the exercise current but keeps it hidden; SetEnabled shows it later.
    FCurrentExer->SetVisible(FEnabled);
    if (FScrollbar)
        PointScrollbarAt(CurrentExercise());
    // A merged request was drawn into the exercise's own picture when it was added. Only an
    // unmerged one is shown in the linked document.
    if (!FMergeRequest) {
        const TRequestItemInfo& request = FCurrentExer->Request;
        // An exercise without a request disables the document, so the text of the previous
        // exercise does not stay beside it.
        if (request.riRequestSize == 0 || request.riData.isEmpty()) {
            ShowRequest(nullptr);
        } else if (request.riRequestType == 0) {
            // ShowRequest reads the template choice from the field, so the request's own choice
            // overwrites the holder's setting before the call.
            FUseTemplate = request.riRequestTemplate;
            ShowRequest(&request.riData);
        }
    }
    ReplaceSentences();
}

void TDGObjExerHolder::RemoveAll()
{
    // The current entry is held by a plain pointer into the series, so it is dropped before the
    // entries can go.
    FCurrentExer = nullptr;
    FCurrentExerIndex = -1;
    // The entries move to a local list, so code that the deletions set off meets an empty series.
    // The clear that follows makes this certain, as a moved-from container need not be empty.
    TEntries entries = std::move(FExers);
    FExers.clear();
    for (const std::shared_ptr<TDGExerciseItem>& entry : entries) {
        TDGObjExercise* exercise = entry->Exercise();
        if (!exercise)
            continue;
        // Input or drawing later in this frame must not reach the holder through it.
        Unhook(*exercise);
        // The scene owns the exercise, so it does the deleting; releasing the entry alone would
        // leave the exercise in the scene.
        if (exercise->FParent)
            exercise->FParent->DeleteThis(exercise);
    }
    // The sentences were taken from the exercise just removed, so the sound position has nothing
    // to follow until the next one is shown.
    FCurrSent = -1;
    FSentences.reset();
}

void TDGObjExerHolder::Clear() { RemoveAll(); }

bool TDGObjExerHolder::ButtonsNeeded() const
{
    const TDGObjExercise* exercise = CurrentExercise();
    return exercise && exercise->Editable();
}

bool TDGObjExerHolder::CanAnswer() const
{
    const TDGObjExercise* exercise = CurrentExercise();
    if (!exercise)
        return false;
    // Kind 9 goes by its status alone and does not need a mark.
    if (FCurrentExer->Style == 9)
        return exercise->Status() == controls::TExerciseState::esDone;
    // For the other kinds the answers open up once the mark from the last Done reaches FMaxMark,
    // and close again when the exercise has been answered.
    return FMark >= FMaxMark && exercise->Status() != controls::TExerciseState::esAnswered;
}

bool TDGObjExerHolder::CanHint() const
{
    const TDGObjExercise* exercise = CurrentExercise();
    return exercise && exercise->CanHint();
}

bool TDGObjExerHolder::CanDone() const
{
    const TDGObjExercise* exercise = CurrentExercise();
    if (!exercise)
        return false;
    const int style = FCurrentExer->Style;
    // Kind 8 is left out here, whatever its exercise would report. The numbers are the holder's
    // kinds that AddExercise stored in the entry, not scene kind codes.
    return ((style >= 1 && style <= 7) || style == 9 || style == 10) && exercise->CanDone();
}

void TDGObjExerHolder::Answer()
{
    if (TDGObjExercise* exercise = CurrentExercise())
        exercise->Answer();
}

void TDGObjExerHolder::AnswerAll()
{
    // A change macro may clear or reload the series under the walk: the snapshot keeps the
    // entries alive, and an exercise deleted meanwhile reads as none.
    const TEntries entries = Snapshot();
    for (const std::shared_ptr<TDGExerciseItem>& entry : entries)
        if (TDGObjExercise* exercise = entry->Exercise())
            exercise->Answer();
}

bool TDGObjExerHolder::Doing() const
{
    const TDGObjExercise* exercise = CurrentExercise();
    return exercise && exercise->Doing();
}

float TDGObjExerHolder::Done()
{
    TDGObjExercise* exercise = CurrentExercise();
    // The mark is kept because CanAnswer compares it with FMaxMark later. Without a current
    // exercise it falls to 0.
    FMark = exercise ? exercise->Done() : 0.0f;
    return FMark;
}

float TDGObjExerHolder::DoneAll()
{
    // Walks a snapshot for the same reason as AnswerAll: marking can set off a change macro that
    // alters the series.
    const TEntries entries = Snapshot();
    float sum = 0;
    int count = 0;
    for (const std::shared_ptr<TDGExerciseItem>& entry : entries) {
        TDGObjExercise* exercise = entry->Exercise();
        // Exercises that cannot be edited are left out of both the sum and the count, so they do
        // not pull the average down.
        if (!exercise || !exercise->Editable())
            continue;
        sum += exercise->Done();
        ++count;
    }
    // The average of the marks: 10 and 5 beside an exercise that is not editable give 15 / 2 =
    // 7.5. With nothing to mark the result is 0, not a division by zero. FMark is left alone, so
    // CanAnswer still goes by the last Done.
    return count > 0 ? sum / float(count) : 0.0f;
}

void TDGObjExerHolder::HintMe()
{
    if (TDGObjExercise* exercise = CurrentExercise())
        exercise->Hint();
}

void TDGObjExerHolder::Redo()
{
    if (TDGObjExercise* exercise = CurrentExercise())
        exercise->ReDo();
}

void TDGObjExerHolder::RedoAll()
{
    const TEntries entries = Snapshot();
    for (const std::shared_ptr<TDGExerciseItem>& entry : entries)
        if (TDGObjExercise* exercise = entry->Exercise())
            exercise->ReDo();
}

void TDGObjExerHolder::SetSoundPos(double position)
{
    // NaN has to stop here: it would pass the test for negative values and then reach an integer
    // conversion that is undefined for it.
    if (!FSentences || std::isnan(position))
        return;
    // A negative position means that no sentence is being spoken, so the selected text is cleared.
    if (position < 0) {
        SetSelText(QString());
        return;
    }
    // Capped before the cast, since a double above the 32-bit range has no defined conversion.
    const auto at = std::uint32_t(std::min(position, double(std::numeric_limits<std::uint32_t>::max())));
    const controls::TWaveSentence* sentence = FSentences->ItemInTime(at);
    // At a position that yields no sentence, the last one stays selected.
    if (!sentence)
        return;
    const int index = FSentences->IndexOf(sentence);
    // Positions come in far more often than sentences change; the text is set only when another
    // sentence begins.
    if (index == FCurrSent)
        return;
    FCurrSent = index;
    SetSelText(sentence->Content);
}

// Status is a command channel: the text names an action, with case and outer blanks ignored, so "
// doneall " marks the whole series. Only the two marking commands store a result, which scripts
// then read through pcResultMark. An unknown word does nothing.
void TDGObjExerHolder::SetHolderStatus(const QString& text)
{
    const QString word = text.trimmed();
    auto is = [&](const char* name) { return word.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0; };
    if (is("Done"))
        FResultMark = Done();
    else if (is("DoneAll"))
        FResultMark = DoneAll();
    else if (is("Answer"))
        Answer();
    else if (is("AnswerAll"))
        AnswerAll();
    else if (is("Hint"))
        HintMe();
    else if (is("Redo"))
        Redo();
    else if (is("RedoAll"))
        RedoAll();
}

// ---- property codes ----

void TDGObjExerHolder::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // Plain settings such as the font and the angle are only stored here. Exercises receive them
    // in SetupExercise, so a change counts for those added afterwards. The cases that call a
    // setter also act at once: they link, load or show.
    switch (code) {
    case pcFontName: FFontname = text; break;
    case pcBold: FFontBold = ToBool(number); break;
    case pcItalic: FFontItalic = ToBool(number); break;
    case pcSize: FFontSize = ToInt(number); break;
    case pcUseDibFont: FUseDibFont = ToBool(number); break;
    case pcAngle: FAngle = ToFloat(number); break;
    case pcFontColor: FTextColor = ToColor(number); break;
    // Goes through the setter, which empties the series and asks for the load; assigning the field
    // would do neither.
    case pcRecno: SetRecno(ToInt(number)); break;
    case pcItemIndex: SetQuestionIndex(ToInt(number)); break;
    case pcSelData: SetSelText(text); break;
    case pcEnableTracking: SetEnableTracking(ToBool(number)); break;
    case pcOrientation: FSkewOrient = std::uint8_t(ToInt(number)); break;
    case pcScrollbar: SetScrollbarName(text); break;
    case pcHighlightColor: FHighlightColor = ToColor(number); break;
    case pcLineColor: FLineColor = ToColor(number); break;
    case pcUseTemplate: FUseTemplate = ToBool(number); break;
    case pcTemplateFile: FTemplate = text; break;
    case pcSkew: FSkew = ToBool(number); break;
    case pcSkewDistance: SetSkewDistance(number); break;
    case pcODF: SetODFName(text); break;
    case pcFieldname: FFieldname = text; break;
    case pcNormalColor: FNormalColor = ToColor(number); break;
    case pcAnswerColor: FAnswerColor = ToColor(number); break;
    case pcWrongColor: FWrongColor = ToColor(number); break;
    case pcDotColor: FDotColor = ToColor(number); break;
    case pcAutoShuffle: FAutoShuffle = ToBool(number); break;
    case pcLabelColor: FNumberColor = ToColor(number); break;
    case pcTitleColor: FRedColor = ToColor(number); break;
    case pcExplainColor: FBlueColor = ToColor(number); break;
    case pcSpacing: FSpace = ToInt(number); break;
    case pcHeaderFontname: FHeaderFontName = text; break;
    case pcHeaderFontSize: FHeaderFontSize = ToFloat(number); break;
    case pcHeaderFontBold: FHeaderFontBold = ToBool(number); break;
    case pcHeaderColor: FHeaderColor = ToColor(number); break;
    case pcHeaderTextColor: FHeaderTextColor = ToColor(number); break;
    case pcDocument: SetRequestDocName(text); break;
    case pcMultiple: FMultiple = ToBool(number); break;
    case pcStatus: SetHolderStatus(text); break;
    case pcIndex: ShowExerise(ToInt(number)); break;
    case pcSoundPos: SetSoundPos(number); break;
    case pcAutoArrange: FAutoArrange = ToBool(number); break;
    case pcMinDocHeight: SetMinDocHeight(ToInt(number)); break;
    case pcMaxDocHeight: SetMaxDocHeight(ToInt(number)); break;
    case pcAnswer: SetQuestionAnswer(text); break;
    case pcHelpTextField: FHelpname = text; break;
    // The text is a list of record numbers such as "3,7", which replaces the series. It needs
    // Multiple, the database link and the field name to be set before.
    case pcAddExercises: AddExercisesFromRecords(text); break;
    case pcMergeRequest: FMergeRequest = ToBool(number); break;
    // Paragraphs are scaled up but never down: 1.5 stays, 0.5 becomes 1. NaN is tested apart and
    // gives 1, the value at which MakeRequestBitmap skips the scaling.
    case pcScaleParagraph: FScalePara = std::isnan(number) ? 1.0f : float(std::max(1.0, number)); break;
    // These codes can only be read. Naming them here ignores an attempt to set them and keeps it
    // from reaching the base class.
    case pcCount:
    case pcResultMark:
    case pcButtonsNeeded:
    case pcCanAnswer:
    case pcCanHint:
    case pcCanDone:
    case pcDoing:
    case pcHelpText:
    case pcQuestion:
    case pcIsEmpty: break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjExerHolder::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    // Text results leave here with all three outputs set. Cases that break instead have set only
    // the number and share the ending below the switch.
    auto asText = [&](const QString& value) {
        number = 0;
        text = value;
        object = nullptr;
        return kValueText;
    };
    switch (code) {
    case pcFontName: return asText(FFontname);
    case pcBold: number = FFontBold; break;
    case pcItalic: number = FFontItalic; break;
    case pcSize: number = FFontSize; break;
    case pcUseDibFont: number = FUseDibFont; break;
    case pcAngle: number = FAngle; break;
    case pcFontColor: number = FTextColor; break;
    case pcRecno: number = FRecno; break;
    case pcItemIndex: number = QuestionIndex(); break;
    case pcCount: number = Count(); break;
    case pcSelData: return asText(GetSelText());
    case pcEnableTracking: number = FEnalbeTracking; break;
    case pcOrientation: number = FSkewOrient; break;
    case pcScrollbar: return asText(FScrollbarName);
    case pcHighlightColor: number = FHighlightColor; break;
    case pcLineColor: number = FLineColor; break;
    case pcUseTemplate: number = FUseTemplate; break;
    case pcTemplateFile: return asText(FTemplate);
    case pcSkew: number = FSkew; break;
    case pcSkewDistance: number = FSkewDistance; break;
    case pcODF: return asText(FODFName);
    case pcFieldname: return asText(FFieldname);
    case pcNormalColor: number = FNormalColor; break;
    case pcAnswerColor: number = FAnswerColor; break;
    case pcWrongColor: number = FWrongColor; break;
    case pcDotColor: number = FDotColor; break;
    case pcAutoShuffle: number = FAutoShuffle; break;
    case pcLabelColor: number = FNumberColor; break;
    case pcTitleColor: number = FRedColor; break;
    case pcExplainColor: number = FBlueColor; break;
    case pcSpacing: number = FSpace; break;
    case pcHeaderFontname: return asText(FHeaderFontName);
    case pcHeaderFontSize: number = FHeaderFontSize; break;
    case pcHeaderFontBold: number = FHeaderFontBold; break;
    case pcHeaderColor: number = FHeaderColor; break;
    case pcHeaderTextColor: number = FHeaderTextColor; break;
    case pcDocument: return asText(FReqDocName);
    case pcMultiple: number = FMultiple; break;
    // Status takes commands and stores none of them, so it reads as empty text.
    case pcStatus: return asText(QString());
    // Reads -1 while no exercise is current.
    case pcIndex: number = FCurrentExerIndex; break;
    case pcResultMark: number = FResultMark; break;
    case pcButtonsNeeded: number = ButtonsNeeded(); break;
    case pcCanAnswer: number = CanAnswer(); break;
    case pcCanHint: number = CanHint(); break;
    case pcCanDone: number = CanDone(); break;
    case pcDoing: number = Doing(); break;
    case pcHelpText: return asText(GetHelpText());
    case pcAutoArrange: number = FAutoArrange; break;
    case pcMinDocHeight: number = FMinHeight; break;
    case pcMaxDocHeight: number = FMaxHeight; break;
    case pcAnswer: return asText(QuestionAnswer());
    case pcQuestion: return asText(QuestionText());
    case pcHelpTextField: return asText(FHelpname);
    case pcIsEmpty: number = IsEmpty(); break;
    case pcMergeRequest: number = FMergeRequest; break;
    case pcScaleParagraph: number = FScalePara; break;
    // pcSoundPos and pcAddExercises have a case in SetValue but none here, so reading them is left
    // to the base class.
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    // Numeric results clear the other two outputs, so nothing from an earlier call remains in the
    // caller's variables.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjExerHolder::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    // The property names offered for this kind, after those of the base class. A new code needs a
    // place here as well as its cases in SetValue and GetValue; pcPosition has neither and is
    // served by the base class.
    for (int code : {pcPosition, pcAngle, pcSkew, pcOrientation, pcSkewDistance, pcScrollbar, pcMultiple,
                     pcDocument, pcUseTemplate, pcTemplateFile, pcAutoArrange, pcMinDocHeight, pcMaxDocHeight,
                     pcUseDibFont, pcFontName, pcBold, pcItalic, pcSize, pcFontColor, pcNormalColor, pcAnswerColor,
                     pcWrongColor, pcDotColor, pcLabelColor, pcTitleColor, pcExplainColor, pcHighlightColor,
                     pcLineColor, pcAutoShuffle, pcSpacing, pcHeaderFontname, pcHeaderFontSize, pcHeaderFontBold,
                     pcHeaderColor, pcHeaderTextColor, pcSelData, pcCount, pcStatus, pcResultMark, pcIndex,
                     pcEnableTracking, pcButtonsNeeded, pcCanAnswer, pcCanHint, pcCanDone, pcDoing, pcHelpText,
                     pcSoundPos, pcODF, pcFieldname, pcRecno, pcHelpTextField, pcItemIndex, pcQuestion, pcAnswer,
                     pcIsEmpty, pcAddExercises, pcMergeRequest, pcScaleParagraph})
        AddPropertyName(list, code);
}

// ---- events ----

void TDGObjExerHolder::ClearMacros()
{
    // Gives up only the holder's share of each list. A macro that is running at this moment holds
    // its own and finishes.
    TDGObjBase::ClearMacros();
    macroChanged.reset();
    macroButtonClick.reset();
    macroButtonAttached.reset();
    macroOnQuesClick.reset();
    macroCreateFont.reset();
}

TMacroList* TDGObjExerHolder::GetCustomMacroIndex(int number) const
{
    // The scene file refers to events by these numbers, so the numbers must keep their meaning. A
    // new event needs a case in each of the four switches here and a line in ClearMacros.
    switch (number) {
    case kOnChanged: return macroChanged.get();
    case kOnButtonClick: return macroButtonClick.get();
    case kOnButtonAttached: return macroButtonAttached.get();
    case kOnQuestion: return macroOnQuesClick.get();
    case kOnCreateFont: return macroCreateFont.get();
    default: return nullptr;
    }
}

QString TDGObjExerHolder::GetCustomMacroName(int number) const
{
    switch (number) {
    case kOnChanged: return QStringLiteral("OnChanged");
    // The name authors know the event by; the scene file stores it by number.
    case kOnButtonClick: return QStringLiteral("OnButonClicked");
    case kOnButtonAttached: return QStringLiteral("OnButtonAttached");
    case kOnQuestion: return QStringLiteral("OnQuestion");
    case kOnCreateFont: return QStringLiteral("OnCreateFont");
    default: return {};
    }
}

QString TDGObjExerHolder::GetCustomMacroPrototype(int number) const
{
    // The signature shown to authors. Its parameter names must match the variables that
    // ButtonClicked, QuestionClicked and CreateFont add, or a macro written to it would find
    // nothing under them.
    switch (number) {
    case kOnChanged: return QStringLiteral("OnChanged");
    case kOnButtonClick: return QStringLiteral("OnButtonClicked ($Text)");
    case kOnButtonAttached: return QStringLiteral("OnButtonAttached");
    case kOnQuestion: return QStringLiteral("OnQuestion($Index, $Question, $CurAnswer, $QuesSoundID, $Picture)");
    case kOnCreateFont: return QStringLiteral("OnCreateFont($Name, $Size, $Color)");
    default: return {};
    }
}

bool TDGObjExerHolder::SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro)
{
    // Takes over the macro in either case, so the caller's pointer is empty afterwards. With an
    // unknown number the macro is destroyed and the result is false.
    std::shared_ptr<TMacroList>* slot = nullptr;
    switch (number) {
    case kOnChanged: slot = &macroChanged; break;
    case kOnButtonClick: slot = &macroButtonClick; break;
    case kOnButtonAttached: slot = &macroButtonAttached; break;
    case kOnQuestion: slot = &macroOnQuesClick; break;
    case kOnCreateFont: slot = &macroCreateFont; break;
    default: macro.reset(); return false;
    }
    *slot = Shared(std::move(macro));
    return true;
}

void TDGObjExerHolder::RunPlain(const std::shared_ptr<TMacroList>& macro)
{
    if (!macro || !FParent)
        return;
    // The run holds the list: the macro may replace the holder's macros.
    const std::shared_ptr<TMacroList> held = macro;
    // The events without parameters run under the one base code and not their own number; what
    // tells them apart is the list that is run.
    FParent->RunMacro(this, kCustomMacroBase, held.get());
}

// Reached from the FOnChanged hook that SetupExercise sets. The macro runs inside the exercise's
// own call and may clear the series, which is why walks over the series use a snapshot.
void TDGObjExerHolder::ExerciseChanged() { RunPlain(macroChanged); }

void TDGObjExerHolder::ButtonAttached() { RunPlain(macroButtonAttached); }

namespace {

// Runs a custom macro with its parameters; false when it did not run.
bool RunWithVariables(TDGScene* scene, TDGObjBase* sender, const std::shared_ptr<TMacroList>& macro,
                      TVariableList& variables)
{
    // No macro starts while the scene is being designed, freeing its objects or ending, when the
    // objects it would work on may be on their way out.
    if (!macro || !scene || scene->Designing() || scene->FreeingObjects() || scene->Ending())
        return false;
    const std::shared_ptr<TMacroList> held = macro;
    // A macro whose compiled form is missing or of another type does not run, and the caller
    // learns this from the false result.
    auto* list = dynamic_cast<TMacroItemList*>(held->Compiled());
    if (!list)
        return false;
    // The run keeps to the limits of the current script host; with another host or none, the
    // default limits apply.
    const auto* host = dynamic_cast<const TScriptHostImpl*>(CurrentScriptHost());
    ExecuteCustom(*scene, sender, *list, variables, host ? host->Limits : TRunLimits{});
    return true;
}

} // namespace

void TDGObjExerHolder::ButtonClicked(const QString& text)
{
    TVariableList variables;
    variables.AddVar(QStringLiteral("$Text"), vkText, text, 0, 0);
    RunWithVariables(FParent, this, macroButtonClick, variables);
}

void TDGObjExerHolder::QuestionClicked(std::int32_t index, const QString& question, const QString& answer,
                                       std::int32_t sound)
{
    TVariableList variables;
    // Numbers travel in the last argument and texts in the third, with the other one left empty or
    // 0. The order follows the prototype given for OnQuestion.
    variables.AddVar(QStringLiteral("$Index"), vkNumber, QString(), 0, index);
    variables.AddVar(QStringLiteral("$Question"), vkText, question, 0, 0);
    variables.AddVar(QStringLiteral("$CurAnswer"), vkText, answer, 0, 0);
    variables.AddVar(QStringLiteral("$QuesSoundID"), vkNumber, QString(), 0, sound);
    variables.AddVar(QStringLiteral("$Picture"), vkNumber, QString(), 0, 0);
    RunWithVariables(FParent, this, macroOnQuesClick, variables);
}

// Lets the author's macro change a font before it is used: the values go in as variables and are
// read back after the run. The request view calls this for the fonts it makes.
void TDGObjExerHolder::CreateFont(editor::TCharFormatHelper& format)
{
    TVariableList variables;
    variables.AddVar(QStringLiteral("$Name"), vkText, format.ftFaceName, 0, 0);
    variables.AddVar(QStringLiteral("$Size"), vkNumber, QString(), 0, format.ftHeight);
    variables.AddVar(QStringLiteral("$Color"), vkNumber, QString(), 0, format.ftColor);
    // If no macro ran, the format stays exactly as it came, without a pass through rounding.
    if (!RunWithVariables(FParent, this, macroCreateFont, variables))
        return;
    // The macro works on the variables, not on the format, so its changes take effect only through
    // this reading back. A variable that is not found leaves its field alone.
    if (const TVariableItem* v = variables.GetVar(QStringLiteral("$Name")))
        format.ftFaceName = v->StValue;
    // The height is stored in 16 bits, so the number is held to that range before the cast; a
    // plain cast of 40000 would not keep its value.
    if (const TVariableItem* v = variables.GetVar(QStringLiteral("$Size")))
        format.ftHeight = std::int16_t(RoundToRange(v->Value, std::numeric_limits<std::int16_t>::min(),
                                                    std::numeric_limits<std::int16_t>::max()));
    if (const TVariableItem* v = variables.GetVar(QStringLiteral("$Color")))
        format.ftColor = std::uint32_t(RoundToRange(v->Value, 0, std::numeric_limits<std::uint32_t>::max()));
}

void TDGObjExerHolder::ExerciseHottrack(const QString& text)
{
    // Hot-tracking uses the general user event of the base class, not one of the numbered custom
    // macros.
    TMacroList* macro = Macro(ecUser);
    if (!macro || !FParent)
        return;
    // The event's data goes through fields of the scene and has to be there before the macro
    // starts. The text is also offered as a number: "12" gives 12, and text that is no number
    // gives 0.
    FParent->EventString = text;
    FParent->EventValue1 = DGStrToIntDef(text, 0);
    FParent->EventValue2 = 0;
    FParent->RunMacro(this, kHotTrackEventCode, macro);
}

bool TDGObjExerHolder::AddExerciseFromData(QByteArray bytes, const QString& title)
{
    // The bytes are taken by value because AddExerciseEx empties the buffer it is given; this way
    // it empties only the local one. The result is true only if an exercise was really added.
    return AddExerciseEx(bytes, title) != nullptr;
}

KindInfo ExerHolderKindInfo() { return RecordKindInfo<TDGObjExerHolder>(kExerHolderKindCode); }

} // namespace lumora::scene
