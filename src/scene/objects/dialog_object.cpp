/*
 * Plays a list of items one after another, each a sound with a macro for its start and one for its
 * end. Action runs once a frame and counts CountTime down; NextItem picks the item, PlayItem
 * starts it, and DoSoundEnd or a silent item leads through CountDown to the next. Macros can stop,
 * restart or change the dialogue while it is stepping, so FRun is raised whenever a run starts or
 * ends, and code that has run a macro compares it before going on. BeforePlay compiles the macros;
 * until then items run none.
 */
#include "scene/objects/dialog_object.h"

#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_tables.h"
#include "scene/core/value_text.h"
#include "scene/objects/simple_kind_info.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr QChar kEscape(char16_t(27));
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

std::int32_t RoundInt(double number) { return static_cast<std::int32_t>(RoundToRange(number, kIntMin, kIntMax)); }

// Sound ids are held in 16 bits; larger values stop at the limit instead of wrapping, so 40000
// becomes 32767.
std::int16_t Clamp16(std::int64_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

// A macro on one stored line: every line break (CR LF, and a lone CR or LF, which would end
// the property line and let the rest of the macro be read as other keys) becomes the escape
// character; a TAB, which separates the parts of the line, becomes a blank (no statement
// reads a TAB differently from a blank).
QString EscapeMacro(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += kEscape;
            // CR LF is one break: skipping the LF keeps "a", CR, LF, "b" from gaining an empty
            // line on each save and load.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += kEscape;
        } else if (c == QLatin1Char('\t')) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

// Every escape character becomes CR LF, so a macro stored with a lone CR or LF comes back with CR
// LF.
QString UnescapeMacro(QString text) { return text.replace(kEscape, QStringLiteral("\r\n")); }

std::unique_ptr<TMacroList> Compile(TDGScene& scene, TDGObjBase& owner, const QString& text)
{
    // Null stands for nothing to run, whether the text is empty or does not compile; Execute
    // accepts it.
    if (text.isEmpty())
        return nullptr;
    auto macro = std::make_unique<TMacroList>(text);
    if (!macro->Compiled())
        return nullptr;
    macro->Bind(scene, &owner);
    return macro;
}

// A run as a custom event of the dialogue: no "$" parameters.
void Execute(const TMacroList* macro, TDGObjBase& sender)
{
    if (macro && sender.FParent)
        sender.FParent->RunMacro(&sender, kCustomMacroBase, const_cast<TMacroList*>(macro));
}

} // namespace

// ---- items ----

QString TDialogItem::ToString() const
{
    // The parts are separated by TAB and the line ends at CR, which is why EscapeMacro removes
    // both from the macros. The item's Tag is not stored.
    return QString::number(SoundID) + QLatin1Char('\t') + EscapeMacro(OnPlay) + QLatin1Char('\t')
           + EscapeMacro(OnFinish) + QLatin1Char('\r');
}

std::unique_ptr<TDialogItem> TDialogItem::CreateFromText(const QString& text)
{
    auto item = std::make_unique<TDialogItem>();
    const QStringList parts = text.split(QLatin1Char('\t'));
    // All three parts are needed; a shorter text gives an item with its defaults. The id is taken
    // as written, while ReadItemText shifts it by the scene's sound offset.
    if (parts.size() > 2) {
        item->SoundID = Clamp16(DGStrToIntDef(parts[0].trimmed(), 0));
        item->OnPlay = UnescapeMacro(parts[1]);
        item->OnFinish = UnescapeMacro(parts[2]);
    }
    return item;
}

void TDialogItem::Prepare(TDGScene& scene, TDGObjBase& owner)
{
    macroPlay = Compile(scene, owner, OnPlay);
    macroFinish = Compile(scene, owner, OnFinish);
}

void TDialogItem::ExecutePlay(TDGObjBase& sender) const { Execute(macroPlay.get(), sender); }

void TDialogItem::ExecuteFinish(TDGObjBase& sender) const { Execute(macroFinish.get(), sender); }

// ---- the dialogue ----

TDGObjDialog::TDGObjDialog()
{
    FID = -1;
    FStyle = kDialogKindCode;
    FActive = false;
}

TDGObjDialog::~TDGObjDialog() = default;

void TDGObjDialog::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kDialogKindCode;
    FActive = false;
    FDib = nullptr;
    // The copy takes over no playing state: it starts inactive, before the first item, and a
    // source of another kind leaves it without items.
    FActions.clear();
    FCurrentItem = -1;
    Speaking = false;
    CountTime = 0;
    const auto* dialog = dynamic_cast<const TDGObjDialog*>(&source);
    if (!dialog)
        return;
    FInterval = dialog->FInterval;
    for (const auto& from : dialog->FActions) {
        auto item = std::make_unique<TDialogItem>();
        item->SoundID = from->SoundID;
        item->OnPlay = from->OnPlay;
        item->OnFinish = from->OnFinish;
        // Compiled macros are bound to their owner, so they are built anew for the copy rather
        // than shared. While designing nothing is compiled.
        if (FParent && !FParent->Designing())
            item->Prepare(*FParent, *this);
        FActions.push_back(std::move(item));
    }
}

bool TDGObjDialog::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjBase::ReadFromStream(reader, version);
    FStyle = kDialogKindCode;
    // Cleared after the base read, so a dialogue stored as active does not start by loading.
    FActive = false;
    return ok;
}

// ---- property text and codes ----

QString TDGObjDialog::GetPropsText() const
{
    return TDGObjBase::GetPropsText() + QLatin1StringView("Interval:") + QString::number(FInterval)
           + QLatin1Char('\r') + GetItemsText();
}

QString TDGObjDialog::GetItemsText() const
{
    QString text;
    for (const auto& item : FActions)
        text += QLatin1StringView("Record:") + item->ToString();
    return text;
}

void TDGObjDialog::SetPropText(const QString& key, const QString& value)
{
    // The low 16 bits are taken as a signed number, so unlike in SetInterval a negative value can
    // remain. Such an interval lets the next item start at the next counting frame, as 1 does.
    if (key == QLatin1StringView("Interval"))
        FInterval = static_cast<std::int16_t>(static_cast<std::uint16_t>(DGStrToIntDef(value, 0)));
    else if (key == QLatin1StringView("Record"))
        ReadItemText(value);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjDialog::ReadItemText(const QString& text)
{
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(QLatin1Char('\t'));
    auto item = std::make_unique<TDialogItem>();
    std::int64_t id = DGStrToIntDef(parts[0], 0);
    // Stored ids count from the start of the sounds loaded with this object: with an offset of
    // 100, id 5 becomes 105. Negative ids mean no sound and must not be shifted.
    if (id >= 0 && FParent)
        id += FParent->OffsetSoundID();
    item->SoundID = Clamp16(id);
    if (parts.size() > 1)
        item->OnPlay = UnescapeMacro(parts[1]);
    if (parts.size() > 2)
        item->OnFinish = UnescapeMacro(parts[2]);
    FActions.push_back(std::move(item));
}

void TDGObjDialog::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // NaN leaves the numeric properties unchanged; for pausing it counts as false.
    const bool isNumber = !std::isnan(number);
    switch (code) {
    case pcInterval:
        if (isNumber)
            SetInterval(RoundToRange(number, std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max()));
        break;
    case pcText: SetItemText(FSelIndex, text); break;
    case pcItemIndex:
        if (isNumber)
            FSelIndex = RoundInt(number);
        break;
    case pcItemData:
        if (isNumber)
            SetItemData(FSelIndex, RoundInt(number));
        break;
    case pcPausing: FPausing = isNumber && number != 0; break;
    case pcItemTag:
        if (isNumber)
            SetItemTag(FSelIndex, RoundInt(number));
        break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjDialog::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcInterval: number = FInterval; break;
    case pcText:
        number = 0;
        text = GetItemText(FSelIndex);
        object = nullptr;
        return kValueText;
    case pcItemIndex: number = FSelIndex; break;
    case pcItemData: number = GetItemData(FSelIndex); break;
    case pcCount: number = Count(); break;
    case pcPausing: number = FPausing ? 1 : 0; break;
    case pcItemTag: number = GetItemTag(FSelIndex); break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjDialog::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcInterval, pcItemIndex, pcCount, pcText, pcItemData, pcItemTag, pcPausing})
        AddPropertyName(list, code);
}

// ---- items ----

TDialogItem* TDGObjDialog::GetActions(int index) const
{
    // Null outside the list, which lets callers pass -1 or an outdated index without checking
    // first.
    return index >= 0 && index < Count() ? FActions[std::size_t(index)].get() : nullptr;
}

QString TDGObjDialog::GetItemText(int index) const
{
    const TDialogItem* item = GetActions(index);
    const TSoundEntry* entry = item && FParent ? FParent->GetSoundEntry(item->SoundID) : nullptr;
    return entry ? entry->SoundName : QString();
}

double TDGObjDialog::GetItemData(int index) const
{
    const TDialogItem* item = GetActions(index);
    // A missing item gives -1, the same answer as an item without a sound.
    return item ? item->SoundID : -1;
}

void TDGObjDialog::SetItemText(int index, const QString& soundName)
{
    if (TDialogItem* item = GetActions(index)) {
        const int id = FParent ? FParent->GetSoundName(soundName) : -1;
        // An id too large for 16 bits becomes -1, so the item turns silent instead of naming
        // another sound.
        item->SoundID = id <= INT16_MAX ? static_cast<std::int16_t>(id) : std::int16_t(-1);
    }
}

void TDGObjDialog::SetItemData(int index, int soundId)
{
    TDialogItem* item = GetActions(index);
    const int count = FParent ? FParent->SoundCount() : 0;
    // Accepts -1 for no sound or an id of an existing entry; with 10 sounds 9 is taken and 10
    // changes nothing.
    if (item && (soundId == -1 || (soundId >= 0 && soundId < count && soundId <= INT16_MAX)))
        item->SoundID = static_cast<std::int16_t>(soundId);
}

std::int32_t TDGObjDialog::GetItemTag(int index) const
{
    const TDialogItem* item = GetActions(index);
    return item ? item->Tag : 0;
}

void TDGObjDialog::SetItemTag(int index, std::int32_t tag)
{
    if (TDialogItem* item = GetActions(index))
        item->Tag = tag;
}

void TDGObjDialog::SetInterval(std::int64_t value)
{
    // Only the low 16 bits count, and a set top bit gives 0: 70000 becomes 4464, while 40000 and
    // -1 become 0.
    const auto low = static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFF);
    FInterval = (low & 0x8000) != 0 ? std::int16_t(0) : static_cast<std::int16_t>(low);
}

void TDGObjDialog::ClearItems()
{
    FActions.clear();
    // FRun and FActive stay as they are. A run in progress finds no further item at its next step
    // and ends there with the end event.
    FCurrentItem = -1;
    FSelIndex = -1;
    Speaking = false;
}

void TDGObjDialog::SoundRemoved(int index)
{
    // Sounds behind the removed one move down by one, so an item with id 5 gets 4 when sound 3
    // goes.
    for (const auto& item : FActions)
        if (item->SoundID > index)
            --item->SoundID;
}

// ---- playing ----

void TDGObjDialog::SetActive(bool value)
{
    if (value == FActive)
        return;
    // Tells a macro's caller further up the stack that its run is over, so it does not step the
    // new state.
    ++FRun;
    FActive = value;
    // With 1 the first item starts at the next Action that counts, not inside this call.
    CountTime = 1;
    Speaking = false;
    FCurrentItem = -1;
    FFrom = 0;
    FTo = Count() - 1;
    FPausing = false;
    if (FActions.empty())
        FActive = false;
    // FCurrentItem is already -1 here, so a sound end reported during the stop finds no item to
    // finish.
    if (!FActive && FParent)
        FParent->StopSound(this);
}

void TDGObjDialog::Play(int from, int to)
{
    if (FActions.empty())
        return;
    ++FRun;
    from = std::max(from, 0);
    // The range is limited to the list: Play(-2, 9) on 4 items runs 0 to 3. A start behind the
    // last item plays nothing, and the next step ends the run.
    FFrom = from;
    FTo = std::min(to, Count() - 1);
    FActive = true;
    CountTime = 1;
    Speaking = false;
    FPausing = false;
    // One before the start, because NextItem advances before it plays.
    FCurrentItem = from - 1;
}

void TDGObjDialog::BeforePlay()
{
    TDGObjBase::BeforePlay();
    if (FParent)
        for (const auto& item : FActions)
            item->Prepare(*FParent, *this);
}

bool TDGObjDialog::SoundQueuedForMe() const
{
    // FParent must not be null; Action tests it before calling.
    TSoundList& queue = FParent->SoundQueue();
    for (int i = 0; i < queue.Count(); ++i)
        if (const TSoundItem* item = queue.GetItem(i); item && item->Obj.Get() == this)
            return true;
    return false;
}

void TDGObjDialog::Action()
{
    // Counted even while inactive or paused, since NextItem compares it to tell whether an item
    // has already started in this frame.
    ++FFrame;
    if (!FActive || !FEnabled || FPausing)
        return;
    if (Speaking) {
        // A sound that was queued but never started (its data could not be played) ends
        // nowhere: the item counts as one without sound.
        if (FParent && !FSounding && !SoundQueuedForMe())
            ItemFinished(FCurrentItem);
        return;
    }
    // With an interval of 3 the next item starts at the third counting frame after the previous
    // one ended.
    if (--CountTime <= 0)
        NextItem();
}

void TDGObjDialog::NextItem()
{
    // Items that finish at once call back in here: their next step is taken by this loop
    // rather than by a nested call, so a long run of silent items does not nest.
    if (FStepping) {
        // The outer call is still in its loop and reads this flag when the current step returns.
        FStepAgain = true;
        return;
    }
    const QScopedValueRollback<bool> stepping(FStepping, true);
    do {
        FStepAgain = false;
        if (FCurrentItem < FTo && FCurrentItem + 1 < Count()) {
            const int next = FCurrentItem + 1;
            // Stops an endless loop when silent items with interval 0 are restarted by their own
            // macros or the end event. FCurrentItem is not advanced, so the next frame starts this
            // same item.
            if (FActions[std::size_t(next)]->StartedInFrame == FFrame) {
                // Started once in this frame already: the rest of the pass is the next frame's.
                CountTime = 1;
                Speaking = false;
                break;
            }
            FCurrentItem = next;
            PlayItem(next);
        } else {
            // The run is closed before the end event, so a macro there sees an inactive dialogue
            // and may call Play; its new state is not overwritten afterwards.
            ++FRun;
            FActive = false;
            FCurrentItem = -1;
            DoEndEvent();
        }
    } while (FStepAgain);
}

void TDGObjDialog::PlayItem(int index)
{
    TDialogItem* item = GetActions(index);
    if (!item)
        return;
    // Selected before the start macro runs, so that the macro reads and changes this item through
    // the item properties.
    FSelIndex = index;
    item->StartedInFrame = FFrame;
    const std::uint64_t run = FRun;
    item->ExecutePlay(*this);
    // The macro may have stopped or restarted the dialogue, which FRun shows, or emptied the list,
    // which leaves FRun alone. The item is therefore looked up again instead of using the old
    // pointer.
    if (run != FRun || (item = GetActions(index)) == nullptr)
        return;
    // An id that names no sound entry is refused by the scene: no end would ever come.
    if (item->SoundID >= 0 && FParent && FParent->PlaySoundItem(item->SoundID, this, index)) {
        Speaking = true;
        return;
    }
    // Without a sound the item ends at once: its finish macro runs and the countdown begins in the
    // same frame.
    item->ExecuteFinish(*this);
    if (run == FRun)
        CountDown();
}

void TDGObjDialog::DoSoundEnd(int)
{
    // The dialogue's own sounds end its items; its OnSoundEnd macro is not run for them.
    ItemFinished(FCurrentItem);
}

void TDGObjDialog::ItemFinished(int index)
{
    const TDialogItem* item = GetActions(index);
    // An index of -1, left by a stop or a cleared list, ends here, so a late sound end has no
    // effect.
    if (!item)
        return;
    const std::uint64_t run = FRun;
    item->ExecuteFinish(*this);
    // When the finish macro stopped or restarted the dialogue, the countdown is left to the new
    // run.
    if (run == FRun)
        CountDown();
}

void TDGObjDialog::CountDown()
{
    Speaking = false;
    CountTime = FInterval;
    // Interval 0 moves on within the same frame. Called from inside NextItem this only asks its
    // loop for another round; called from a sound end it starts the loop.
    if (FInterval == 0)
        NextItem();
}

// ---- the kind ----

KindInfo DialogKindInfo() { return SimpleKindInfo<TDGObjDialog>(); }

} // namespace lumora::scene
