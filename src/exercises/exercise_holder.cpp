/*
 * Keeps a list of exercises, each made by a creator looked up by kind number, and shows one of
 * them below an optional request document. A stored record is read, its creator builds the
 * control, and the list entry owns that control from then on. In single mode an added exercise
 * replaces the old one; in multiple mode entries pile up hidden until one is shown. A request is
 * either drawn to a picture and handed to the creator (merge mode) or kept with the entry and
 * loaded into the shared request view when the entry is shown. Commands go to the current exercise
 * or, in the "All" forms, through the list.
 */
#include "exercises/exercise_holder.h"

#include "editor/document_view.h"
#include "base/imagelist/dex_image.h"
#include "exercises/checker.h"
#include "exercises/hot_track.h"
#include "exercises/matcher.h"
#include "exercises/multi_check.h"
#include "exercises/picture_matcher.h"
#include "exercises/qa_exercise.h"
#include "exercises/picture_exercise_controls.h"
#include "exercises/questioner.h"

#include <QPainter>

#include <algorithm>
#include <map>

namespace lumora::exercises {

void RegisterExerciseKindsI();  // exercise_kinds_i.cpp
void RegisterExerciseKindsII(); // exercise_kinds_ii.cpp

namespace {

// A function-local static is built on first use, so a kind can be registered from another file's
// static initialiser whatever the initialisation order.
std::map<int, TExerciseKindCreator>& Kinds()
{
    static std::map<int, TExerciseKindCreator> kinds;
    return kinds;
}

// The static's initialiser runs once per process, so repeated calls from holders and from
// ExerciseKindRegistered register nothing twice.
void RegisterBuiltIn()
{
    static const bool done = [] {
        RegisterExerciseKindsI();
        RegisterExerciseKindsII();
        return true;
    }();
    (void)done;
}

} // namespace

// Registering a number again replaces its creator: the last registration wins.
void RegisterExerciseKind(int kind, TExerciseKindCreator creator) { Kinds()[kind] = std::move(creator); }

bool ExerciseKindRegistered(int kind)
{
    RegisterBuiltIn();
    return Kinds().count(kind) != 0;
}

// ---- entry ----

TExerciseItem::~TExerciseItem() { delete Exercise; }

void TExerciseItem::AddRequest(QByteArray data, std::uint8_t type, bool useTemplate)
{
    RequestData = std::move(data);
    // The size is read from the member, because the parameter has just been moved from.
    RequestSize = std::uint32_t(RequestData.size());
    RequestType = type;
    RequestTemplate = useTemplate;
}

// ---- holder ----

TExerciseHolder::TExerciseHolder(ui::TComponent* owner) : ui::TControl(owner)
{
    // Must come before the first AddExercise, which looks in the map without registering anything
    // itself.
    RegisterBuiltIn();
    SetSize(640, 400);
    FRequestArea = new ui::TControl(this);
    FRequestArea->SetParent(this);
    FRequestArea->SetAlign(ui::TAlignLayout::Top);
    FRequestArea->SetVisible(false);
    FRequestIndent = new ui::TControl(this);
    FRequestIndent->SetParent(FRequestArea);
    FRequestIndent->SetAlign(ui::TAlignLayout::Right);
    FRequestIndent->SetWidth(float(FReqIndent));
    FRequestDoc = new editor::TDocumentView(this);
    FRequestDoc->SetParent(FRequestArea);
    FRequestDoc->SetAlign(ui::TAlignLayout::Client);
    FRequestDoc->SetDocumentType(FUseTemplate ? editor::TEditorDocumentType::dtUseTemplate
                                              : editor::TEditorDocumentType::dtNormal);
    // The area was created hidden and so is not aligned; it needs explicit bounds before a request
    // can be laid out in it.
    PlaceHiddenArea();
}

TExerciseHolder::~TExerciseHolder()
{
    // The entries' controls go before the request view and the areas (owned as components).
    FCurrent = nullptr;
    FIndex = -1;
    FItems.clear();
}

// Shared by Clear and by single mode, where it makes room for the next exercise. The request is
// hidden as well, since it belongs to an entry that no longer exists.
void TExerciseHolder::FreeItems()
{
    // The current entry goes with the list, so nothing can reach a freed exercise afterwards.
    FCurrent = nullptr;
    FIndex = -1;
    FItems.clear();
    HideRequest();
}

void TExerciseHolder::Clear() { FreeItems(); }

// Null for an index outside the list, including the -1 that FIndex holds when nothing is current.
TExerciseItem* TExerciseHolder::GetExerciseItem(int index) const
{
    return index >= 0 && index < ExerciseCount() ? FItems[std::size_t(index)].get() : nullptr;
}

// Takes the caller's bytes: data is empty afterwards on every path, failures included. An empty or
// unreadable record returns null before AddExercise is reached, so the present entries survive it.
// The returned entry stays owned by the holder.
TExerciseItem* TExerciseHolder::AddExerciseEx(QByteArray& data, const QString& helpText)
{
    const QByteArray stored = std::move(data);
    data = QByteArray();
    if (stored.isEmpty())
        return nullptr;
    const std::optional<TExerciseRecord> record = ReadExerciseRecord(stored);
    if (!record)
        return nullptr;
    // Rendered before the exercise is made because the creator receives the picture. The picture
    // is a local, so the pointer passed on is good only during the AddExercise call. Only requests
    // of type 0 are drawn.
    std::optional<QImage> requestBitmap;
    if (MergeRequest && !record->Request.isEmpty() && record->RequestType == 0)
        requestBitmap = RenderRequest(record->Request);
    TExerciseItem* item =
        AddExercise(record->Kind, record->Data, record->Style, requestBitmap ? &*requestBitmap : nullptr);
    if (!item)
        return nullptr;
    item->HelpText = helpText;
    // The size is recorded in merge mode too, although the bytes are then not kept; a non-zero
    // RequestSize alone therefore does not mean that there is a request to show.
    item->RequestSize = std::uint32_t(record->Request.size());
    if (!MergeRequest && !record->Request.isEmpty())
        item->AddRequest(record->Request, record->RequestType, record->RequestTemplate);
    if (!FUseMultiple)
        ShowExerise(0);
    return item;
}

namespace {

// Converts the slot up to the component type and compares addresses, so the departing component
// never has to be cast down to an image list. An empty slot matches nothing.
bool Holds(const base::TDEXImage* slot, const ui::TComponent* list)
{
    return slot && static_cast<const ui::TComponent*>(slot) == list;
}

// Drops a freed list from the kinds the holder hands lists to as plain pointers; the composite
// family watches the lists itself (they reach it through its setters).
bool DropImageList(controls::TExerciseControl& exercise, const ui::TComponent* list)
{
    bool dropped = false;
    if (auto* qa = dynamic_cast<TQAExerciseControl*>(&exercise); qa && Holds(qa->QAModel().CheckBitmap, list)) {
        qa->SetCheckBitmap(nullptr);
        dropped = true;
    } else if (auto* checker = dynamic_cast<TExerciseChecker*>(&exercise)) {
        if ((dropped = Holds(checker->Checker().CheckBitmap(), list)))
            checker->Checker().SetCheckBitmap(nullptr);
    } else if (auto* matcher = dynamic_cast<TExerciseMatcher*>(&exercise)) {
        if ((dropped = Holds(matcher->Matcher().ButtonBitmap(), list)))
            matcher->Matcher().SetButtonBitmap(nullptr);
    } else if (auto* multi = dynamic_cast<TExerciseMultiChecker*>(&exercise)) {
        // The two slots are tested independently, because one list may serve as both.
        TExerMultiCheckModel& m = multi->MultiCheck();
        if (Holds(m.BitmapCheck(), list)) {
            m.SetBitmapCheck(nullptr);
            dropped = true;
        }
        if (Holds(m.BitmapQA(), list)) {
            m.SetBitmapQA(nullptr);
            dropped = true;
        }
    } else if (auto* pictures = dynamic_cast<TExerPicMatcher*>(&exercise)) {
        TExerPicMatchModel& m = pictures->PicMatch();
        if (Holds(m.WrongBitmap, list)) {
            m.WrongBitmap = nullptr;
            dropped = true;
        }
        // Each button has its own pointer to the list, so clearing the model's pointer alone would
        // leave the buttons with a dangling one.
        for (int i = 0; i < m.ButtonCount(); ++i)
            if (TExerPicMatchButton* b = m.GetButton(i); b && Holds(b->WrongBitmap, list)) {
                b->WrongBitmap = nullptr;
                dropped = true;
            }
    }
    return dropped;
}

} // namespace

void TExerciseHolder::WatchImageLists()
{
    // Watching a list does not change it: the holder only learns when it goes.
    for (const base::TDEXImage* list : {BitmapCheck, BitmapQA, BitmapConnect, BitmapWrong})
        if (list)
            const_cast<base::TDEXImage*>(list)->FreeNotification(this);
}

// Clears the holder's own slots first, without stopping at the first match since one list may fill
// several, then takes the list away from the exercises. Only exercises that really held it are
// refreshed.
void TExerciseHolder::Notification(ui::TComponent* component, ui::TOperation operation)
{
    ui::TControl::Notification(component, operation);
    if (operation != ui::TOperation::Remove)
        return;
    bool ours = false;
    for (const base::TDEXImage** slot : {&BitmapCheck, &BitmapQA, &BitmapConnect, &BitmapWrong})
        if (Holds(*slot, component)) {
            *slot = nullptr;
            ours = true;
        }
    if (!ours)
        return;
    for (const auto& item : FItems)
        if (item->Exercise && DropImageList(*item->Exercise, component))
            item->Exercise->RefreshContent();
}

// Returns the new entry, or null for an unknown kind or a creator that makes nothing. In single
// mode the old entries are freed before the kind is looked up, so a failure here leaves the holder
// empty. The new entry does not become current; that takes a call to ShowExerise.
TExerciseItem* TExerciseHolder::AddExercise(int kind, QByteArrayView data, std::uint32_t style,
                                            const QImage* requestBitmap)
{
    if (!FUseMultiple)
        FreeItems();
    else if (Exercise())
        Exercise()->SetVisible(false);
    const auto found = Kinds().find(kind);
    if (found == Kinds().end())
        return nullptr;
    // Done before the creator runs, so the lists it may hand to the exercise are already being
    // watched.
    WatchImageLists();
    controls::TExerciseControl* control = found->second(*this, {kind, style, data, requestBitmap});
    if (!control)
        return nullptr;
    control->SetScrollbarSize(ScrollbarSize);
    // The forwarding handlers look at the holder's own handler when the event fires, so one
    // assigned after the exercise was added still works. The sender reported is the holder, not
    // the inner control.
    control->OnChanged = [this](ui::TObject*) {
        if (OnChanged)
            OnChanged(this);
    };
    control->OnMouseDown = [this](ui::TObject*, ui::TMouseButton b, ui::TShiftState s, float x, float y) {
        if (OnMouseDown)
            OnMouseDown(this, b, s, x, y);
    };
    control->OnMouseUp = [this](ui::TObject*, ui::TMouseButton b, ui::TShiftState s, float x, float y) {
        if (OnMouseUp)
            OnMouseUp(this, b, s, x, y);
    };
    auto item = std::make_unique<TExerciseItem>();
    // From here the entry owns the control: ~TExerciseItem deletes it.
    item->Exercise = control;
    // The entry's Style holds the kind number, not the style argument, which goes to the creator
    // only. The later tests against 8 and 9 are tests of the kind.
    item->Style = std::uint16_t(kind);
    if (FUseMultiple)
        control->SetVisible(false);
    FItems.push_back(std::move(item));
    // ShowExerise returns at once when the index equals FIndex; with 0 left over here,
    // ShowExerise(0) would never show the new exercise.
    if (!FUseMultiple) {
        FCurrent = nullptr;
        FIndex = -1;
    }
    return FItems.back().get();
}

// Makes an entry current and swaps visibility with the previous one. In single mode any index
// means 0. An index out of range, or the one already current, changes nothing.
void TExerciseHolder::ShowExerise(int index)
{
    if (!FUseMultiple)
        index = 0;
    if (index == FIndex || index < 0 || index >= ExerciseCount())
        return;
    if (Exercise())
        Exercise()->SetVisible(false);
    FCurrent = FItems[std::size_t(index)].get();
    FIndex = index;
    FCurrent->Exercise->SetVisible(true);
    // In merge mode the request went to the creator as a picture, so the request area is not used.
    if (MergeRequest)
        return;
    if (FCurrent->RequestSize != 0 && !FCurrent->RequestData.isEmpty()) {
        // Requests of other types are kept but never shown; the area stays as it was.
        if (FCurrent->RequestType != 0)
            return;
        // The flag only: the template in the view stays as it is.
        FUseTemplate = FCurrent->RequestTemplate;
        ShowRequest(FCurrent->RequestData);
    } else {
        HideRequest();
    }
}

void TExerciseHolder::PlaceHiddenArea()
{
    // A hidden area is not aligned, but merge mode lays requests out in it: it keeps the
    // holder's width so that the view has the width a shown request would have.
    if (FRequestArea && !FRequestArea->Visible())
        FRequestArea->SetBounds(0, 0, Width(), std::max(1.0f, float(MaxRequestHeight)));
}

// True when the view ends up with text or at least one object; false tells the callers that there
// is nothing to draw or show.
bool TExerciseHolder::LoadRequest(const QByteArray& document)
{
    FRequestDoc->FOnCreateFont = OnCreateFont;
    FRequestDoc->SetUseDibFont(UseDibFont);
    // The view keeps its old document when it refuses a block: cleared first, a damaged
    // request shows nothing instead of the previous entry's.
    FRequestDoc->Clear();
    FRequestDoc->SetData(document);
    return FRequestDoc->TextLength() > 0 || FRequestDoc->ObjectCount() > 0;
}

std::optional<QImage> TExerciseHolder::RenderRequest(const QByteArray& document)
{
    PlaceHiddenArea();
    std::optional<QImage> image;
    // The view caps the picture's height, so a long request cannot allocate without bound.
    if (LoadRequest(document))
        image = FRequestDoc->RenderToBitmap();
    // The view serves only as a renderer here, so it is emptied whether or not a picture came out.
    FRequestDoc->Clear();
    return image;
}

void TExerciseHolder::ShowRequest(const QByteArray& document)
{
    // Shown first, so that the view is laid out at the width it shows the request at.
    FRequestArea->SetVisible(true);
    if (!LoadRequest(document)) {
        HideRequest();
        return;
    }
    UpdateRequestHeight();
}

// The area is placed after it is hidden, because PlaceHiddenArea acts on a hidden area only.
void TExerciseHolder::HideRequest()
{
    if (!FRequestArea || !FRequestArea->Visible())
        return;
    FRequestArea->SetVisible(false);
    FRequestDoc->Clear();
    PlaceHiddenArea();
}

bool TExerciseHolder::RequestVisible() const { return FRequestArea && FRequestArea->Visible(); }

float TExerciseHolder::RequestHeight() const { return RequestVisible() ? FRequestArea->Height() : 0; }

// Fits the request above the exercise. If both fit, it gets its full height plus 20. Otherwise it
// is capped at MaxRequestHeight, but may grow back into space the exercise leaves free. With a
// holder 400 high, an exercise of 300 and a document of 130, r is 150 and too tall: a cap of 80
// leaves room, so r becomes 100, while a cap of 120 stays 120.
void TExerciseHolder::UpdateRequestHeight()
{
    if (!RequestVisible())
        return;
    const float e = float(ExerciseHeight());
    const float h = Height();
    float r = float(FRequestDoc->DocumentHeight()) + 20;
    if (e + r > h) {
        r = std::min(r, float(MaxRequestHeight));
        if (e + r < h)
            r = h - e;
    }
    FRequestArea->SetHeight(std::max(0.0f, r));
}

void TExerciseHolder::SetReqIndent(int value)
{
    FReqIndent = std::max(0, value);
    FRequestIndent->SetWidth(float(FReqIndent));
}

// Both template setters end here and the file is loaded only when the flag and a name are present,
// so they may be called in either order.
void TExerciseHolder::ApplyTemplate()
{
    FRequestDoc->FOnCreateFont = OnCreateFont;
    FRequestDoc->SetUseDibFont(UseDibFont);
    if (FUseTemplate && !FTemplateFile.isEmpty())
        FRequestDoc->LoadTemplate(FTemplateFile);
}

void TExerciseHolder::SetTemplateFile(const QString& fileName)
{
    FTemplateFile = fileName;
    ApplyTemplate();
}

void TExerciseHolder::SetUseTemplate(bool value)
{
    if (value == FUseTemplate)
        return;
    FUseTemplate = value;
    FRequestDoc->SetDocumentType(value ? editor::TEditorDocumentType::dtUseTemplate
                                       : editor::TEditorDocumentType::dtNormal);
    ApplyTemplate();
}

// The two calls cover opposite cases: the first acts only while the request area is hidden, the
// second only while it is visible.
void TExerciseHolder::Resize()
{
    ui::TControl::Resize();
    PlaceHiddenArea();
    UpdateRequestHeight();
}

void TExerciseHolder::Paint(QPainter&) {}

// ---- commands ----

float TExerciseHolder::Done()
{
    if (!Exercise())
        return 0;
    FLastMark = Exercise()->Done();
    return FLastMark;
}

void TExerciseHolder::Answer()
{
    if (Exercise())
        Exercise()->Answer();
}

void TExerciseHolder::Redo()
{
    if (Exercise())
        Exercise()->ReDo();
}

void TExerciseHolder::HintMe()
{
    if (Exercise())
        Exercise()->Hint();
}

bool TExerciseHolder::CanHint() const { return Exercise() && Exercise()->CanHint(); }

bool TExerciseHolder::CanDone() const
{
    // The tracker is a reference view: it has nothing to check.
    return Exercise() && FCurrent->Style != 8 && Exercise()->CanDone();
}

// Kind 9 offers its answers only once it has been checked (esDone); other kinds offer them in
// every state but esAnswered.
bool TExerciseHolder::CanAnswer() const
{
    if (!Exercise())
        return false;
    if (FCurrent->Style == 9)
        return Exercise()->Status() == controls::TExerciseState::esDone;
    return Exercise()->Status() != controls::TExerciseState::esAnswered;
}

bool TExerciseHolder::Doing() const { return Exercise() && Exercise()->Doing(); }

bool TExerciseHolder::ButtonsNeeded() const { return Exercise() && Exercise()->Editable(); }

// Reaches only exercises that implement IHotTrackExercise. A dynamic_cast of null gives null, so
// having no current exercise needs no test of its own.
void TExerciseHolder::SetEnableTracking(bool value)
{
    if (auto* image = dynamic_cast<IHotTrackExercise*>(Exercise()))
        image->SetEnableTracking(value);
}

void TExerciseHolder::SetCurrentSentence(const QString& content)
{
    if (auto* image = dynamic_cast<IHotTrackExercise*>(Exercise()))
        image->SetSelText(content);
}

// Applies to every entry, hidden ones included, except kind 8, which keeps the font it has.
void TExerciseHolder::SetFont(const base::TCanvasFont& font)
{
    ExerciseFont = font;
    for (const auto& item : FItems) {
        if (item->Style == 8)
            continue;
        item->Exercise->SetFont(font);
        item->Exercise->RefreshContent();
    }
}

void TExerciseHolder::SetQuestionFont(const base::TCanvasFont& font)
{
    FQuestionFont = font;
    for (const auto& item : FItems) {
        if (auto* questioner = dynamic_cast<TExerciseQuestioner*>(item->Exercise)) {
            questioner->Questioner().ButtonFont = font;
            questioner->RefreshContent();
        }
    }
}

// Passed at once to the current exercise only; the stored value is what AddExercise gives to
// exercises added later.
void TExerciseHolder::SetScrollbarSize(int size)
{
    ScrollbarSize = size;
    if (Exercise())
        Exercise()->SetScrollbarSize(size);
}

void TExerciseHolder::KeyboardShown(const QRect& keyboard)
{
    if (Exercise())
        Exercise()->KeyboardShown(keyboard);
}

void TExerciseHolder::KeyboardHidden()
{
    if (Exercise())
        Exercise()->KeyboardHidden();
}

float TExerciseHolder::DoneAll()
{
    float sum = 0;
    int count = 0;
    for (const auto& item : FItems) {
        if (!item->Exercise->Editable())
            continue;
        sum += item->Exercise->Done();
        ++count;
    }
    return count == 0 ? 0 : sum / float(count);
}

// Unlike DoneAll, this and RedoAll do not skip entries that are not editable.
void TExerciseHolder::AnswerAll()
{
    for (const auto& item : FItems)
        item->Exercise->Answer();
}

void TExerciseHolder::RedoAll()
{
    for (const auto& item : FItems)
        item->Exercise->ReDo();
}

} // namespace lumora::exercises
