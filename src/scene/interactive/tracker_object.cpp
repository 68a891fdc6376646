/*
 * Connects an exercise model, a scrolling picture with text items on it, to a scene object. Data
 * from a scene record, a memo, a data handle or a copied object passes through SetDataBuffer,
 * which keeps the raw bytes in FBlock; then DataLoaded rebuilds the sentences and fits the object
 * to the picture. While the scene plays, a hidden tracker may give up its decoded pictures and
 * decode them again from FBlock, so FBlock and FImagesReleased must change together with the
 * model's content. Pointer input is translated into picture coordinates to find an item, and a
 * click on one runs the user macro. That macro may load other data or free the object, which is
 * why the code around it works on copies and checks a reference.
 */
#include "scene/interactive/tracker_object.h"

#include "base/core/bytes.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "exercises/sentence_list.h"
#include "exercises/tracker.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/core/value_text.h"
#include "scene/objects/record_kind.h"
#include "scene/objects/scroll_bar_object.h"

#include <QImage>

#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

using exercises::TTrackerItem;
using exercises::TTrackerModel;
using exercises::TTrackerOrientation;
using exercises::TTrackerRegionType;

// The data event: the macro sees $DataID and $DataText.
constexpr int kDataEventCode = 15;
// Pixels the wheel moves the origin per notch.
constexpr int kWheelStep = 12;

// The bounds are those of the result type, so the cast cannot overflow on a large script number.
std::int32_t RoundInt(double number)
{
    return static_cast<std::int32_t>(
        RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

TDGObjTracker::TDGObjTracker()
{
    FStyle = kTrackerKindCode;
    FUseExternalDibFont = false;
    macroUserName = QStringLiteral("OnHotrack");
    // Virtual calls reach the overrides CreateModel and ModelCreated from this constructor on;
    // during the base's constructor they would not.
    InitModel();
}

TDGObjTracker::~TDGObjTracker()
{
    // FCurrSent points into the list that FSents owns, so it is cleared before the list, here and
    // wherever the list is dropped.
    FCurrSent = nullptr;
    FSents.reset();
}

// The unchecked cast relies on CreateModel making a TTrackerModel. Null stays null, and the
// callers test for it.
TTrackerModel* TDGObjTracker::Tracker() const { return static_cast<TTrackerModel*>(Model()); }

std::unique_ptr<controls::TExerciseModel> TDGObjTracker::CreateModel()
{
    return std::make_unique<TTrackerModel>(QRectF(0, 0, FWidth, FHeight));
}

void TDGObjTracker::ModelCreated()
{
    TDGObjExercise::ModelCreated();
    if (TTrackerModel* m = Tracker()) {
        m->ShowHotRegion = true;
        m->HotType = TTrackerRegionType::hrBar;
    }
    // A new model holds no pictures: nothing of the old one can be reloaded.
    FBlock.clear();
    FImagesReleased = false;
}

// ---- making, reading, writing ----

void TDGObjTracker::CopyFrom(const TDGObjBase& source)
{
    TDGObjExercise::CopyFrom(source);
    FStyle = kTrackerKindCode;
    FDib = nullptr;
    // These sentences belong to the old data. SetDataBuffer below builds new ones when the source
    // has data.
    FCurrSent = nullptr;
    FSents.reset();
    FUseExternalDibFont = false;
    macroUserName = QStringLiteral("OnHotrack");
    const auto* tracker = dynamic_cast<const TDGObjTracker*>(&source);
    TTrackerModel* m = Tracker();
    if (tracker && m) {
        if (const TTrackerModel* from = tracker->Tracker()) {
            m->ShowHotRegion = from->ShowHotRegion;
            m->HotType = from->HotType;
        }
        // Set directly and not through SetUseFrameRegion, because the highlight type that goes
        // with it was already copied above.
        FFrameRegion = tracker->FFrameRegion;
        // A hidden source decodes its pictures for this, so the copy is never empty.
        const QByteArray block = tracker->GetDataBuffer();
        if (!block.isEmpty())
            SetDataBuffer(block);
    }
    AutoReleaseImage = true;
    SizeChanged();
}

bool TDGObjTracker::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjExercise::ReadFromStream(reader, version))
        return false;
    std::uint32_t size = 0;
    // The kind's part of the record is a 32-bit length followed by that many bytes.
    if (!reader.u32(size))
        return false;
    FDataSize = size;
    // Taken after the length was read, so it names the first byte of the block itself.
    FDataPosition = std::int64_t(reader.pos());
    // The size is checked against what is left before anything is taken: a block that does
    // not fit makes the record damaged, and nothing of that size is ever allocated.
    QByteArrayView block;
    if (!reader.bytes(size, block))
        return false;
    // A length of 0 is a valid tracker without data, not a damaged record.
    if (size == 0)
        return true;
    SetDataBuffer(block);
    AutoReleaseImage = true;
    ArrangeScrollbar();
    return true;
}

bool TDGObjTracker::Write(QByteArray& out) const
{
    // Built aside and appended at the end, so a failure leaves the caller's output as it was.
    QByteArray record;
    if (!TDGObjExercise::Write(record))
        return false;
    const QByteArray block = GetDataBuffer();
    // The length field has 32 bits; a larger block is refused rather than written with a cut
    // length.
    if (quint64(block.size()) > std::numeric_limits<std::uint32_t>::max())
        return false;
    base::ByteWriter w(record);
    w.u32(static_cast<std::uint32_t>(block.size()));
    w.bytes(block);
    out.append(record);
    return true;
}

// ---- data ----

QByteArray TDGObjTracker::GetDataBuffer() const
{
    TTrackerModel* m = Tracker();
    if (!m)
        return {};
    // With its pictures in memory the model can write itself directly.
    if (!FImagesReleased)
        return m->GetDataBuffer(100);
    // Released pictures would store an exercise without its picture: decode them for the
    // moment, then give them up again.
    if (!m->ReloadImagesFrom(FBlock))
        return FBlock; // the bytes the exercise was loaded from, rather than none
    QByteArray block = m->GetDataBuffer(100);
    // The released state is restored and FImagesReleased stays true throughout, so this const
    // method leaves the object as it found it.
    m->ReleaseImages();
    return block;
}

bool TDGObjTracker::SetDataBuffer(QByteArrayView buffer)
{
    TTrackerModel* m = Tracker();
    if (!m)
        return false;
    // The mark belongs to the old pictures; left set, it would make GetDataBuffer decode a block
    // that no longer fits the model.
    FImagesReleased = false;
    const bool ok = m->SetDataBuffer(buffer);
    // Kept before DataLoaded runs, because that may release the pictures at once and needs the
    // bytes to allow it. After a failed load the block is empty, so nothing is released that could
    // not be brought back.
    FBlock = ok ? buffer.toByteArray() : QByteArray();
    ArrangeScrollbar();
    DataLoaded();
    return ok;
}

void TDGObjTracker::DataLoaded()
{
    TTrackerModel* m = Tracker();
    if (!m)
        return;
    // The sentences are built from the model's content, so each load replaces them.
    TakeSentences();
    // The object takes the picture's size across the scroll direction and keeps its own size along
    // it: a tracker that scrolls sideways gets the picture's height.
    if (m->HasPicture()) {
        if (m->ScrollOrient() == TTrackerOrientation::dtoHorizontal)
            SetHeight(m->DataHeight());
        else
            SetWidth(m->DataWidth());
    }
    // Data loaded into a hidden object gives its pictures up straight away. This follows the
    // sizing above, which asks the model while it still holds them.
    if (Playing() && !FEnabled && MayReleaseImages())
        ReleaseImages();
    SizeChanged();
    RefreshContent();
}

void TDGObjTracker::TakeSentences()
{
    FCurrSent = nullptr;
    FSents.reset();
    if (TTrackerModel* m = Tracker())
        FSents = m->BuildSentences();
}

void TDGObjTracker::Clear()
{
    TTrackerModel* m = Tracker();
    if (!m)
        return;
    m->Clear();
    // Emptied together with the model, otherwise a later reload could bring the removed pictures
    // back.
    FBlock.clear();
    FImagesReleased = false;
    FCurrSent = nullptr;
    FSents.reset();
    RefreshContent();
}

bool TDGObjTracker::SaveToFile(const QString& fileName) const
{
    TTrackerModel* m = Tracker();
    if (!m)
        return false;
    if (!FImagesReleased)
        return m->SaveToFile(fileName);
    // Released pictures are decoded just for the saving. Unlike GetDataBuffer there is no fallback
    // to the raw bytes: if decoding fails, no file is written.
    if (!m->ReloadImagesFrom(FBlock))
        return false;
    const bool saved = m->SaveToFile(fileName);
    m->ReleaseImages();
    return saved;
}

bool TDGObjTracker::LoadFromFile(const QString& fileName)
{
    TTrackerModel* m = Tracker();
    if (!m)
        return false;
    const bool ok = m->LoadFromFile(fileName);
    // The pictures of a file are not kept as bytes: this tracker keeps them while hidden.
    FBlock.clear();
    FImagesReleased = false;
    ArrangeScrollbar();
    DataLoaded();
    return ok;
}

bool TDGObjTracker::LoadFromODFMemo(database::TODFObj* table, const QString& fieldName, std::uint32_t record)
{
    database::TODFFile* file = table && table->Active() ? table->ODF() : nullptr;
    // Records count from 1: with 5 records, 1 to 5 are accepted, and 0 or 6 is refused.
    if (!Tracker() || !file || file->odfState != 0 || record < 1 || record > file->Reccount())
        return false;
    // Moves the table to that record and leaves it there, so a caller that needs its old place
    // must go back itself.
    file->Go(record);
    const std::optional<QByteArray> data = file->ReadFromMemo(fieldName);
    // A missing or empty memo leaves the present data of the tracker untouched.
    if (!data || data->isEmpty())
        return false;
    return SetDataBuffer(*data);
}

void TDGObjTracker::SetImage(const QImage& picture)
{
    TTrackerModel* m = Tracker();
    // A null picture is ignored, so it cannot be used to remove the present one.
    if (!m || picture.isNull())
        return;
    m->SetImage(picture);
    // The kept block no longer holds this picture.
    FBlock.clear();
    FImagesReleased = false;
    ArrangeScrollbar();
    RefreshContent();
}

// The item belongs to the model and may be freed by the next load, so the pointer is not for
// keeping.
TTrackerItem* TDGObjTracker::GetItem(int index) const
{
    TTrackerModel* m = Tracker();
    return m ? m->GetItem(index) : nullptr;
}

void TDGObjTracker::EnableItem(const QString& text, bool enabled)
{
    if (TTrackerModel* m = Tracker())
        m->EnableItem(text, enabled);
}

int TDGObjTracker::GetDataHandle() const
{
    if (!FParent)
        return 0;
    // Each call hands over the data anew, so reading the data property in a loop passes on one
    // more block each time. Without a scene the answer is 0.
    return FParent->ObjectManager().AddDataFromBuffer(GetDataBuffer());
}

bool TDGObjTracker::LoadDataHandle(int handle)
{
    if (!FParent)
        return false;
    const TDGData* data = FParent->ObjectManager().GetData(handle);
    if (!data || data->Bytes().isEmpty())
        return false;
    // A copy: the macro that asked may free the handle while the model reads.
    const QByteArray bytes = data->Bytes();
    return SetDataBuffer(bytes);
}

// ---- picture memory ----

bool TDGObjTracker::Playing() const { return FParent && !FParent->Designing(); }

bool TDGObjTracker::MayReleaseImages() const
{
    const TTrackerModel* m = Tracker();
    // The last condition is the essential one: pictures are given up only if FBlock can bring them
    // back. Pictures from LoadFromFile or SetImage have no block and stay in memory.
    return AutoReleaseImage && m && m->HasPicture() && !FBlock.isEmpty();
}

void TDGObjTracker::ReleaseImages()
{
    if (TTrackerModel* m = Tracker()) {
        m->ReleaseImages();
        // Tells the saving methods that the model lacks its pictures and must decode them first.
        FImagesReleased = true;
    }
}

void TDGObjTracker::ReloadImages()
{
    TTrackerModel* m = Tracker();
    // If decoding fails the mark stays set, so the next showing tries again and GetDataBuffer can
    // still answer with the raw bytes.
    if (m && FImagesReleased && m->ReloadImagesFrom(FBlock))
        FImagesReleased = false;
}

// Hiding while playing releases the pictures and showing brings them back. Outside of play, hiding
// keeps them, but showing still reloads what an earlier play released.
void TDGObjTracker::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    TDGObjExercise::SetEnabled(value);
    TTrackerModel* m = Tracker();
    if (!m)
        return;
    if (!Playing()) {
        // Pictures given up while playing come back whenever the object shows.
        if (value)
            ReloadImages();
        return;
    }
    if (!value) {
        if (MayReleaseImages())
            ReleaseImages();
        return;
    }
    SizeChanged();
    if (!m->HasPicture())
        ReloadImages();
    // Comes after the reload, so the object is refreshed with its pictures in place.
    Refresh();
}

void TDGObjTracker::BeforePlay()
{
    // The block's position is kept as it was read: the pictures are reloaded from the kept
    // bytes, so nothing here depends on where the scene file placed them.
    TDGObjExercise::BeforePlay();
}

// ---- property text and codes ----

QString TDGObjTracker::GetPropsText() const
{
    QString text = TDGObjExercise::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    line(QLatin1StringView("Color:"), DGColorToStr(HotColor()));
    line(QLatin1StringView("FrameRegion:"), DGBoolToStr(FFrameRegion));
    return text;
}

void TDGObjTracker::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("Color"))
        SetHotColor(DGStrToColor(value));
    else if (key == QLatin1StringView("FrameRegion"))
        SetUseFrameRegion(DGStrToBool(value));
    else
        TDGObjExercise::SetPropText(key, value);
}

void TDGObjTracker::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    TTrackerModel* m = Tracker();
    if (!m) {
        TDGObjExercise::SetValue(code, number, text, object);
        return;
    }
    const std::int32_t value = RoundInt(number);
    switch (code) {
    case pcPosition:
        // One number moves the origin along the scroll direction and the other coordinate becomes
        // 0: 40 gives (40, 0) sideways and (0, 40) downwards.
        m->SetOrigin(m->ScrollOrient() == TTrackerOrientation::dtoHorizontal ? QPointF(value, 0) : QPointF(0, value));
        break;
    case pcData: LoadDataHandle(value); break;
    case pcColor: SetHotColor(base::TColor(value)); break;
    case pcShowHighlight: SetShowHotRegion(number != 0); break;
    case pcSelData:
        SetSelText(text);
        // Asks the scene for a prompt drawing, so the new selection does not wait for another
        // change.
        if (FParent)
            FParent->NeedDrawNow = true;
        break;
    case pcEnableTracking: SetEnableTracking(number != 0); break;
    case pcFrameRegion: SetUseFrameRegion(number != 0); break;
    // Gets the unrounded number, because SelectSentenceAt does its own checks for NaN, negative
    // and very large positions.
    case pcSoundPos: SelectSentenceAt(number); break;
    default: TDGObjExercise::SetValue(code, number, text, object); break;
    }
}

int TDGObjTracker::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    const TTrackerModel* m = Tracker();
    if (!m)
        return TDGObjExercise::GetValue(code, number, text, object);
    switch (code) {
    case pcPosition: {
        const QPointF o = Origin();
        number = m->ScrollOrient() == TTrackerOrientation::dtoHorizontal ? o.x() : o.y();
        break;
    }
    case pcData: number = GetDataHandle(); break;
    case pcColor: number = HotColor(); break;
    case pcCount: number = ItemCount(); break;
    case pcShowHighlight: number = ShowHotRegion() ? 1 : 0; break;
    // The one text among these codes: it returns its own value kind and skips the shared ending,
    // which would empty the text.
    case pcSelData:
        number = 0;
        text = SelText();
        object = nullptr;
        return kValueText;
    case pcEnableTracking: number = EnableTracking() ? 1 : 0; break;
    case pcFrameRegion: number = FFrameRegion ? 1 : 0; break;
    default: return TDGObjExercise::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjTracker::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjExercise::GetPropsToList(list);
    for (int code : {pcPosition, pcShowHighlight, pcColor, pcData, pcSelData, pcSoundPos, pcEnableTracking,
                     pcFrameRegion, pcCount})
        AddPropertyName(list, code);
}

// ---- properties ----

std::uint32_t TDGObjTracker::DataSize() const
{
    const TTrackerModel* m = Tracker();
    // The model's 64-bit size is capped at 4294967295 instead of wrapping to a small number.
    return m ? std::uint32_t(std::min<qint64>(m->DataSize(), std::numeric_limits<std::uint32_t>::max())) : 0;
}
int TDGObjTracker::DataWidth() const { return Tracker() ? Tracker()->DataWidth() : 0; }
int TDGObjTracker::DataHeight() const { return Tracker() ? Tracker()->DataHeight() : 0; }
QString TDGObjTracker::SelText() const { return Tracker() ? Tracker()->SelText() : QString(); }
void TDGObjTracker::SetSelText(const QString& text)
{
    if (TTrackerModel* m = Tracker())
        m->SetSelText(text);
}
int TDGObjTracker::ItemCount() const { return Tracker() ? Tracker()->ItemCount() : 0; }
int TDGObjTracker::EditableCount() const { return Tracker() ? Tracker()->EditableCount() : 0; }
bool TDGObjTracker::EnableTracking() const { return Tracker() && Tracker()->EnableTracking; }
void TDGObjTracker::SetEnableTracking(bool value)
{
    if (TTrackerModel* m = Tracker())
        m->EnableTracking = value;
}
TTrackerOrientation TDGObjTracker::ScrollOrient() const
{
    // Like the other getters here, it answers a fixed default while there is no model.
    return Tracker() ? Tracker()->ScrollOrient() : TTrackerOrientation::dtoVertical;
}
void TDGObjTracker::SetScrollOrient(TTrackerOrientation value)
{
    if (TTrackerModel* m = Tracker())
        m->SetScrollOrient(value);
}
bool TDGObjTracker::ShowHotRegion() const { return Tracker() && Tracker()->ShowHotRegion; }
void TDGObjTracker::SetShowHotRegion(bool value)
{
    if (TTrackerModel* m = Tracker())
        m->ShowHotRegion = value;
}
base::TColor TDGObjTracker::HotColor() const { return Tracker() ? Tracker()->HotColor : base::TColor(255); }
void TDGObjTracker::SetHotColor(base::TColor value)
{
    if (TTrackerModel* m = Tracker())
        m->HotColor = value;
}
TTrackerRegionType TDGObjTracker::HotType() const
{
    return Tracker() ? Tracker()->HotType : TTrackerRegionType::hrBar;
}
void TDGObjTracker::SetHotType(TTrackerRegionType value)
{
    if (TTrackerModel* m = Tracker())
        m->HotType = value;
}
void TDGObjTracker::SetUseFrameRegion(bool value)
{
    // An unchanged flag returns early and so leaves a highlight type that was set through
    // SetHotType as it is.
    if (value == FFrameRegion)
        return;
    FFrameRegion = value;
    SetHotType(value ? TTrackerRegionType::hrFrame : TTrackerRegionType::hrBar);
}

// ---- scrolling ----

void TDGObjTracker::ScrollInView(const QRect& rect)
{
    if (TTrackerModel* m = Tracker())
        m->ScrollInView(rect);
}

void TDGObjTracker::VScroll(int delta)
{
    if (TTrackerModel* m = Tracker())
        m->ChangeOrigin(delta);
}

void TDGObjTracker::HScroll(int delta)
{
    if (TTrackerModel* m = Tracker())
        m->ChangeOrigin(delta);
}

void TDGObjTracker::UpdateScrollbar()
{
    TDGObjScrollbar* bar = Scrollbar();
    const TTrackerModel* m = Tracker();
    if (!bar || !m)
        return;
    const QPointF o = Origin();
    // Reports the origin along the scroll direction, the same coordinate that the position code
    // reads and sets.
    bar->SetPosition(std::round(m->ScrollOrient() == TTrackerOrientation::dtoHorizontal ? o.x() : o.y()));
}

void TDGObjTracker::ArrangeScrollbar()
{
    TDGObjScrollbar* bar = Scrollbar();
    const TTrackerModel* m = Tracker();
    // A bar drawn from pictures of its own keeps its place and size.
    if (!bar || !m || (bar->FID >= 0 && bar->FDib))
        return;
    // Read before the bar is changed, since the orientation it has now decides which of its sides
    // is the thickness.
    const int thickness = bar->FOrient == 1 ? bar->FWidth : bar->FHeight;
    if (m->ScrollOrient() == TTrackerOrientation::dtoHorizontal) {
        // The bar goes along the lower edge for sideways scrolling. A tracker of 300 by 200 at
        // (10, 20) with a bar 16 thick gets a bar of 300 by 16 at (10, 220); for vertical
        // scrolling it would be 16 by 200 at (310, 20).
        bar->SetSize(FWidth, thickness);
        bar->SetPosition(Fx, Fy + float(FHeight));
        bar->SetOrient(0);
    } else {
        bar->SetSize(thickness, FHeight);
        bar->SetPosition(Fx + float(FWidth), Fy);
        bar->SetOrient(1);
    }
}

// ---- sentences ----

void TDGObjTracker::SelectSentenceAt(double position)
{
    if (std::isnan(position))
        return;
    if (position < 0) {
        // The followed sentence stays: the same sentence is not selected again until another
        // one was.
        SetSelText(QString());
        return;
    }
    if (!FSents)
        return;
    // Converting a double beyond the 32-bit range is undefined, so 5000000000 becomes 4294967295
    // first. Fractions are cut off: 1500.9 looks up 1500.
    const double clamped = std::min(position, double(std::numeric_limits<std::uint32_t>::max()));
    controls::TWaveSentence* sentence = FSents->ItemInTime(std::uint32_t(clamped));
    // A position without a sentence leaves the last selection standing, and one inside the
    // followed sentence changes nothing, so this can be called for every step of a playing sound.
    if (!sentence || sentence == FCurrSent)
        return;
    FCurrSent = sentence;
    SetSelText(sentence->Content);
}

// ---- input ----

bool TDGObjTracker::Inside(const QPointF& p) const
{
    // Expects a point relative to the object; the right and bottom edges lie outside.
    return p.x() >= 0 && p.y() >= 0 && p.x() < FWidth && p.y() < FHeight;
}

TTrackerItem* TDGObjTracker::ItemAt(const QPointF& p) const
{
    TTrackerModel* m = Tracker();
    if (!m)
        return nullptr;
    // Items lie in picture coordinates, so the scrolled distance is added: the point (30, 10) with
    // an origin of (0, 200) looks for an item at (30, 210).
    const QPoint o = m->LocalOrigin();
    return m->FindItemAt(float(p.x() + o.x()), float(p.y() + o.y()));
}

bool TDGObjTracker::MouseMove(float x, float y)
{
    // Panning first; its answer is not this object's.
    TDGObjExercise::MouseMove(x, y);
    TTrackerModel* m = Tracker();
    // While the picture is being dragged or a press is held, the highlight does not follow the
    // pointer.
    if (!m || Swiping() || Pressed() || !m->EnableTracking)
        return false;
    const QPointF p = AbsolutePoint(x, y);
    if (!Inside(p)) {
        // Leaving the object removes the highlight, so no item stays marked behind the pointer.
        m->SetSelItem(nullptr);
        return false;
    }
    if (!m->HasPicture() || m->ItemCount() == 0)
        return false;
    TTrackerItem* item = ItemAt(p);
    m->SetSelItem(item);
    return item != nullptr;
}

bool TDGObjTracker::MouseDown(TGestureInfo& gesture, float x, float y)
{
    const bool answer = TDGObjExercise::MouseDown(gesture, x, y);
    TTrackerModel* m = Tracker();
    const QPointF p = AbsolutePoint(x, y);
    if (!m || !m->HasPicture() || !Inside(p))
        return answer;
    TTrackerItem* item = m->EnableTracking && m->ItemCount() > 0 ? ItemAt(p) : nullptr;
    // Stored even when null, so that the release is not compared with the item of an earlier
    // press.
    m->MouseDownItem = item;
    m->SetSelItem(item);
    if (FParent)
        FParent->SetCapture(this);
    return true;
}

bool TDGObjTracker::MouseUp(TGestureInfo& gesture, float x, float y)
{
    TTrackerModel* m = Tracker();
    if (!m || !m->HasPicture())
        return false;
    const QPointF p = AbsolutePoint(x, y);
    if (!Inside(p)) {
        m->SetSelItem(nullptr);
        // This path does not go through the base's MouseUp, so the pressed state is ended here.
        FLeftDown = false;
        return false;
    }
    bool ran = false;
    if (m->EnableTracking && m->ItemCount() > 0 && m->MouseDownItem) {
        TTrackerItem* item = ItemAt(p);
        // Taken before the macro can run, as afterwards the object may no longer exist to be
        // asked.
        const ObjRef self = Ref();
        // A click counts only when press and release meet the same item; sliding to another one
        // before letting go runs nothing.
        if (item && item == m->MouseDownItem)
            ran = DoHottrack(*item);
        // The macro may have freed this object.
        if (!self.Get())
            return ran;
    } else {
        m->SetSelItem(nullptr);
    }
    // The macro may have loaded new data: no item of before is used from here on.
    TDGObjExercise::MouseUp(gesture, x, y);
    return ran;
}

bool TDGObjTracker::MouseWheel(int delta, float x, float y)
{
    TTrackerModel* m = Tracker();
    if (!m || !Inside(AbsolutePoint(x, y)))
        return false;
    // Only the sign of delta counts: 120 and 240 both move the origin by -12, while 0 or less
    // moves it by 12.
    m->ChangeOrigin(delta <= 0 ? kWheelStep : -kWheelStep);
    return true;
}

bool TDGObjTracker::DoHottrack(TTrackerItem& item)
{
    // Copies: the macro may load new data ("Data", a memo, "Clear"), which frees the items.
    const QString text = item.Text;
    const QRect region = item.Region;
    bool ran = false;
    if (TMacroList* macro = Macro(ecUser); macro && FParent) {
        bool isNumber = false;
        // Text that reads as a whole number is also passed as a number: "42" gives 42, while "cat"
        // gives 0 and is seen through EventString alone.
        const int number = text.toInt(&isNumber);
        FParent->EventString = text;
        FParent->EventValue1 = isNumber ? number : 0;
        FParent->EventValue2 = 0;
        const ObjRef self = Ref();
        // The macro is looked up under the user event but run with the data event code, which
        // gives it access to the item's data.
        FParent->RunMacro(this, kDataEventCode, macro);
        ran = true;
        // Checked before FOnHottrack is read, because that is a member of an object the macro may
        // have freed.
        if (!self.Get())
            return ran;
    }
    if (FOnHottrack)
        FOnHottrack(*this, region, text);
    // Tells whether a macro ran; a call of FOnHottrack alone leaves it false.
    return ran;
}

KindInfo TrackerKindInfo() { return RecordKindInfo<TDGObjTracker>(kTrackerKindCode); }

} // namespace lumora::scene
