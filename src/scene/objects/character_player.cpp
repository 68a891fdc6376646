/*
 * Plays the gestures of a character file step by step, falling back to the rest gesture when
 * nothing else is current. DoAction runs runStep, which calls step to move the figure and advance
 * the current gesture, then settles what follows an ended one: winding it back or starting its
 * next gesture. Play, ForcePlay and Return change the current gesture through startGesture or
 * returnGesture, also from inside a handler. Replaced gestures are therefore parked in m_retired
 * until no step is running. A handler may even destroy the player, which step and runStep report
 * by returning false.
 */
#include "scene/objects/character_player.h"

#include "base/draw/dib_context.h"

#include <algorithm>
#include <cmath>

namespace lumora::scene {

namespace {

// Characters up to 32 taken off both ends.
QString TrimLow(const QString& s)
{
    const auto low = [](QChar c) { return c.unicode() <= 32; };
    const auto begin = std::find_if_not(s.begin(), s.end(), low);
    // The backward search stops at begin, so a string of nothing but low characters gives end
    // equal to begin and an empty result.
    const auto end = std::find_if_not(s.rbegin(), std::make_reverse_iterator(begin), low).base();
    return QString(begin, end - begin);
}

} // namespace

TDibCharacter::TDibCharacter() = default;

TDibCharacter::~TDibCharacter()
{
    // A step that called the handler destroying us sees this and touches nothing more.
    m_life.reset();
}

// ---- loading ----

void TDibCharacter::LoadFromFile(const QString& fileName)
{
    // The old gestures are dropped before the new file opens, so a failed open leaves an inactive
    // player with no gestures.
    clearAll();
    afterLoad(m_file.Open(fileName));
}

void TDibCharacter::LoadFromBytes(const QByteArray& bytes)
{
    clearAll();
    afterLoad(m_file.OpenBytes(bytes));
}

void TDibCharacter::afterLoad(bool opened)
{
    if (opened) {
        createRestGesture();
        // One step runs at once on the rest gesture, before the player becomes active. A false
        // result means a handler destroyed the player, so not even m_active may be written.
        if (!runStep())
            return;
        m_active = true;
    }
    releaseRetired();
}

void TDibCharacter::clearAll()
{
    m_active = false;
    // The current pointer is cleared first because it may point at the rest gesture or a kept one,
    // both of which are retired next.
    freeCurrentGesture();
    retire(std::move(m_rest));
    for (auto& kept : m_permanent)
        retire(std::move(kept));
    m_permanent.clear();
    m_commands.clear();
    m_curCommand.clear();
    m_curCommandIdx = 0;
    m_nextGesture.clear();
    m_file.Close();
}

void TDibCharacter::Close()
{
    // Closes just the file; gestures already loaded, the queue and the pose stay as they are.
    m_file.Close();
}

// ---- stepping ----

void TDibCharacter::DoAction()
{
    if (m_active)
        runStep();
}

// Returns false when a handler destroyed the player; the caller must then leave without touching a
// member. The depth count stays raised in that case, as it no longer exists.
bool TDibCharacter::runStep()
{
    ++m_stepDepth;
    bool result = false;
    if (!step(result))
        return false;
    m_justAction = result;
    // A gesture that can return ends twice: after its forward run it is wound back, and when that
    // run ends FReturning is set and the branch below lets it go.
    if (!result && m_current) {
        // The gesture has just ended for good.
        if (!m_current->FReturning && m_current->FCanReturn) {
            returnGesture();
        } else {
            // The gesture's own FNextGes takes precedence over a name already in m_nextGesture. It
            // has to be read before freeCurrentGesture clears m_current.
            if (!m_current->FNextGes.isEmpty())
                m_nextGesture = m_current->FNextGes;
            freeCurrentGesture();
            if (!m_nextGesture.isEmpty()) {
                const QString next = m_nextGesture;
                m_nextGesture.clear();
                Play(next, false);
            }
        }
    }
    // With no current gesture the command name becomes the rest pose. Play then ignores a request
    // for the rest pose, and startGesture can match a PrevGes that names it.
    if (!m_current) {
        m_curCommand = QString::fromLatin1(kRestPoseName);
        m_curCommandIdx = 0;
        if (m_rest)
            m_rest->FMustStop = false;
    }
    // Lowered before the release, which acts at depth zero. If a handler calls DoAction, the inner
    // step ends at depth 1 and frees nothing the outer one still uses.
    --m_stepDepth;
    releaseRetired();
    return true;
}

// The return value tells whether the player still exists; result tells whether playing goes on,
// and is false when the current gesture has ended with nothing queued.
bool TDibCharacter::step(bool& result)
{
    result = true;
    TGesture* gesture = m_current;
    if (gesture) {
        if (gesture->FEnableReposition) {
            bool boundary = false;
            if (!reposition(gesture->FDx, gesture->FDy, boundary))
                return false;
            // Play may have left the walk current so that it can wind back; without this the next
            // step would move the figure and report the boundary again.
            if (boundary && m_current)
                m_current->FEnableReposition = false;
        }
        if (!notify(kCharNotifyStep))
            return false;
        gesture = m_current; // the handler may have started or dropped a gesture
    }
    bool changed = false;
    // The rest gesture reports its frame changes like the others, but its end is not treated as an
    // end: result stays true.
    if (!gesture) {
        if (m_rest && m_rest->Action(stepParams(), changed) && changed)
            return charAction(m_rest->FCurrent->FIndex);
        return true;
    }
    if (gesture->Action(stepParams(), changed))
        return !changed || charAction(gesture->FCurrent->FIndex);
    // The end is announced for the forward run, not after winding back. The handler may call Play
    // here, hence the comparison of m_current that follows.
    if (!gesture->FReturning && !notify(kCharNotifyEnded))
        return false;
    if (m_current != gesture)
        return true; // the handler replaced the ended gesture: the new one plays on
    if (!m_commands.isEmpty()) {
        playNextCommand();
        return true;
    }
    result = false;
    return true;
}

// Moves the figure, or stops it where it is when the step would pass the bound. With a bound of
// 640, x 638 and dx 4, the sum 642 is beyond it, so x stays 638. The same bound serves leftward
// walks: with 20, x 22 and dx -4 stop at 22. Returns false when the handler destroyed the player.
bool TDibCharacter::reposition(float dx, float dy, bool& boundary)
{
    boundary = false;
    const double x = m_pos.x();
    if ((dx > 0 && x + dx > m_boundary) || (dx < 0 && x + dx < m_boundary)) {
        boundary = true;
        Play(QString::fromLatin1(kRestPoseName), false);
        return notify(kCharNotifyBoundary);
    }
    m_pos += QPointF(dx, dy);
    return true;
}

bool TDibCharacter::notify(int code)
{
    if (!m_onNotify)
        return true;
    // A weak pointer outlives the player, so it can still be asked after the call, when reading a
    // member might not be allowed.
    const std::weak_ptr<int> alive = m_life;
    const TCharacterNotify handler = m_onNotify; // the handler may replace or drop itself
    handler(*this, code);
    return !alive.expired();
}

bool TDibCharacter::charAction(int frameNumber)
{
    if (!m_onCharAction)
        return true;
    const std::weak_ptr<int> alive = m_life;
    const TCharacterAction handler = m_onCharAction;
    handler(*this, frameNumber);
    return !alive.expired();
}

TGestureStepParams TDibCharacter::stepParams() const
{
    return TGestureStepParams{m_minimumSpeed, float(m_pose.Scale.x()), float(m_pose.Scale.y())};
}

// ---- starting gestures ----

void TDibCharacter::Play(const QString& name, bool queue)
{
    // Repeating the running command neither restarts it nor empties the queue.
    if (base::SameTextAZ(name, m_curCommand))
        return;
    if (queue) {
        m_commands.append(name);
        if (!m_current)
            playNextCommand();
    } else {
        m_commands.clear();
        if (m_current) {
            m_current->FMustStop = true;
            // A gesture that can return is wound back first and the new name waits in the queue;
            // step starts it when the winding back ends. Otherwise the new gesture replaces the
            // old one immediately.
            if (m_current->FCanReturn && m_returnable) {
                returnGesture();
                m_commands.append(name);
            } else {
                startGesture(name);
            }
        } else {
            startGesture(name);
        }
    }
    releaseRetired();
}

void TDibCharacter::ForcePlay(const QString& name)
{
    // Unlike Play, this does not wind back the current gesture and leaves queued commands waiting.
    if (!base::SameTextAZ(name, m_curCommand))
        startGesture(name);
    releaseRetired();
}

void TDibCharacter::Return()
{
    if (!m_current)
        return;
    if (m_current->FCanReturn) {
        returnGesture();
    } else {
        freeCurrentGesture();
        // The rest gesture is loaded afresh so that it begins from its start. The old one is
        // retired rather than deleted, since its step may be the one running.
        retire(std::move(m_rest));
        createRestGesture();
    }
    // With the name cleared, a following Play is not mistaken for a repeat of the gesture just
    // left.
    m_curCommand.clear();
    m_curCommandIdx = 0;
    releaseRetired();
}

void TDibCharacter::playNextCommand()
{
    // A rest pose with something queued behind it is skipped: rest, rest, Wave starts Wave at
    // once, while a lone rest is played.
    while (m_commands.size() >= 2 && base::SameTextAZ(m_commands.first(), QString::fromLatin1(kRestPoseName)))
        m_commands.removeFirst();
    if (!m_commands.isEmpty())
        startGesture(m_commands.takeFirst());
}

bool TDibCharacter::startGesture(const QString& name)
{
    m_active = false;
    QString wanted = name;
    int index = -1;
    // A gesture whose previous gesture was not the one just played starts with it; the walk
    // visits each entry at most once, so a cycle ends as a name not found.
    const int limit = int(m_file.Gestures().size());
    for (int hops = 0;; ++hops) {
        index = m_file.IndexOf(wanted);
        if (index < 0 || index >= m_file.Header().cfhGesCount || hops >= limit)
            return false;
        const TGestureItem& entry = m_file.Gestures()[std::size_t(index)];
        // Example: C has previous gesture B, and B has A. While B is the running command C starts;
        // while A is, B starts; otherwise the walk goes back to A, provided A has no previous
        // gesture.
        if (entry.PrevGes.isEmpty() || m_curCommand == entry.PrevGes)
            break;
        wanted = entry.PrevGes;
    }
    Made made = makeGesture(index);
    if (!made.gesture)
        return false;
    // The new gesture is made before the old one is let go, so a failed load leaves the current
    // gesture in place.
    freeCurrentGesture();
    setCurrent(std::move(made));
    m_current->Start();
    m_active = true;
    return true;
}

// Made.gesture is the gesture to play, and Made.owned is filled just when it was loaded for this
// one use. The rest gesture and kept ones stay with their own holders. The command name changes
// only on success.
TDibCharacter::Made TDibCharacter::makeGesture(int index)
{
    const TGestureItem entry = m_file.Gestures()[std::size_t(index)];
    Made made;
    if (base::SameTextAZ(entry.giName, QString::fromLatin1(kRestPoseName))) {
        if (!m_rest)
            return made;
        m_rest->FMustStop = false;
        m_curCommand = QString::fromLatin1(kRestPoseName);
        m_curCommandIdx = 0;
        made.gesture = m_rest.get();
        return made;
    }
    if (TGesture* kept = findPermanentGesture(entry.giName)) {
        kept->Restart();
        made.gesture = kept;
    } else {
        made.owned = m_file.LoadGesture(index);
        if (!made.owned)
            return made;
        made.owned->FCanReturn = entry.giEnableReturn;
        made.owned->GestureName = entry.giName;
        made.gesture = made.owned.get();
    }
    m_curCommand = entry.giName;
    m_curCommandIdx = index;
    return made;
}

void TDibCharacter::setCurrent(Made made)
{
    m_current = made.gesture;
    m_ownedCurrent = std::move(made.owned);
}

void TDibCharacter::returnGesture()
{
    // Cleared before returnTo, which sets the name again if it switches to the previous gesture.
    m_curCommand.clear();
    m_curCommandIdx = 0;
    if (!m_current)
        return;
    if (!m_current->FPrevGes.isEmpty())
        returnTo(QString(m_current->FPrevGes));
    if (m_current)
        m_current->Return();
}

void TDibCharacter::returnTo(const QString& name)
{
    m_active = false;
    const int index = m_file.IndexOf(name);
    Made made = index < 0 ? Made() : makeGesture(index);
    // If the previous gesture cannot be made, the current one stays and returnGesture winds it
    // back instead.
    if (made.gesture) {
        freeCurrentGesture();
        setCurrent(std::move(made));
        m_current->Return();
    }
    m_active = true;
}

void TDibCharacter::freeCurrentGesture()
{
    // Nothing is retired when the current gesture is the rest gesture or a kept one, as
    // m_ownedCurrent is then empty.
    retire(std::move(m_ownedCurrent));
    m_current = nullptr;
}

void TDibCharacter::createRestGesture()
{
    const int index = m_file.IndexOf(QString::fromLatin1(kRestPoseName));
    std::unique_ptr<TGesture> rest = index < 0 ? nullptr : m_file.LoadGesture(index);
    if (!rest)
        return;
    rest->GestureName = QString::fromLatin1(kRestPoseName);
    rest->Permanent = true;
    m_rest = std::move(rest);
    m_curCommand = QString::fromLatin1(kRestPoseName);
    m_curCommandIdx = 0;
    m_rest->Start();
}

// ---- the kept set ----

void TDibCharacter::CreatePermanetGestures(const QString& names)
{
    for (auto& kept : m_permanent) {
        if (kept.get() == m_current) {
            // Still on screen: the player owns it now and lets it go when it is replaced.
            kept->Permanent = false;
            m_ownedCurrent = std::move(kept);
        } else {
            retire(std::move(kept));
        }
    }
    m_permanent.clear();
    const QString trimmed = TrimLow(names);
    if (!trimmed.isEmpty()) {
        const auto loadNamed = [this](const QString& name) {
            const int index = name.isEmpty() ? -1 : m_file.IndexOf(name);
            if (index >= 0)
                loadPermanentGesture(index);
            return index;
        };
        for (const QString& part : trimmed.split(QLatin1Char(','))) {
            const int index = loadNamed(TrimLow(part));
            if (index < 0)
                continue;
            const TGestureItem entry = m_file.Gestures()[std::size_t(index)];
            // The neighbours are kept as well, one level deep: a listed gesture brings its
            // previous and next gestures, but not theirs.
            loadNamed(entry.PrevGes);
            loadNamed(entry.NextGes);
        }
    }
    releaseRetired();
}

void TDibCharacter::loadPermanentGesture(int index)
{
    const TGestureItem entry = m_file.Gestures()[std::size_t(index)];
    // Skips names already kept, which happens when listed gestures share a neighbour.
    if (findPermanentGesture(entry.giName))
        return;
    std::unique_ptr<TGesture> gesture = m_file.LoadGesture(index);
    if (!gesture)
        return;
    gesture->FCanReturn = entry.giEnableReturn;
    gesture->GestureName = entry.giName;
    gesture->Permanent = true;
    m_permanent.push_back(std::move(gesture));
}

TGesture* TDibCharacter::findPermanentGesture(const QString& name) const
{
    for (const auto& kept : m_permanent)
        if (base::SameTextAZ(kept->GestureName, name))
            return kept.get();
    return nullptr;
}

void TDibCharacter::retire(std::unique_ptr<TGesture> gesture)
{
    if (gesture)
        m_retired.push_back(std::move(gesture));
}

void TDibCharacter::releaseRetired()
{
    if (m_stepDepth == 0)
        m_retired.clear();
}

// ---- drawing and hit tests ----

void TDibCharacter::Draw(base::TDGDibContext& context, float x, float y) const
{
    if (const TGesture* gesture = CurrentGesture())
        gesture->Draw(context, x, y, m_pose);
}

void TDibCharacter::DrawOn(base::TDGDibContext& context) const
{
    Draw(context, XPos(), YPos());
}

void TDibCharacter::DrawExOn(base::TDGDibContext& context, int a, int b, int c, int d, int e, int f, int g,
                             int h, int i) const
{
    const TGesture* gesture = CurrentGesture();
    if (!gesture || !gesture->FDrawing)
        return;
    // The last value is limited to 0..100 before it is narrowed; -5 would otherwise turn into
    // 65531.
    gesture->FDrawing->DrawEx(context, QPointF(a, b), QPointF(c, d), QSizeF(e, f), QPointF(g, h),
                              std::uint16_t(std::clamp(i, 0, 100)));
}

int TDibCharacter::AlphaAt(int x, int y) const
{
    const TGesture* gesture = CurrentGesture();
    return gesture ? gesture->AlphaAt(x, y) : 0;
}

// ---- directory and properties ----

QString TDibCharacter::GetGestureName(int index) const
{
    const TGestureItem* item = GetGestureInfo(index);
    return item ? item->giName : QString();
}

const TGestureItem* TDibCharacter::GetGestureInfo(int index) const
{
    const auto& gestures = m_file.Gestures();
    // Null for an index outside the directory. The pointer refers to the file's own list, so it
    // should not be held across a load.
    return index >= 0 && index < int(gestures.size()) ? &gestures[std::size_t(index)] : nullptr;
}

void TDibCharacter::WalkTo(int x, int y, float stepX, float stepY)
{
    m_walkToX = x;
    m_walkToY = y;
    m_stepX = stepX;
    m_stepY = stepY;
}

int TDibCharacter::Width() const
{
    // Uses the size in the file header, not that of the current frame: 150 at scale 0.5 gives 75.
    return base::RoundToInt(double(Header().Width) * m_pose.Scale.x());
}

int TDibCharacter::Height() const
{
    return base::RoundToInt(double(Header().Height) * m_pose.Scale.y());
}

void TDibCharacter::SetScaleX(float v)
{
    // NaN is refused here because std::clamp would let it through. Other values are held to
    // 0.01..5, so 8 is stored as 5, for both axes when proportional.
    if (std::isnan(v) || double(v) == m_pose.Scale.x())
        return;
    m_pose.Scale.setX(std::clamp(v, 0.01f, 5.0f));
    if (m_proportional)
        m_pose.Scale.setY(m_pose.Scale.x());
}

void TDibCharacter::SetScaleY(float v)
{
    if (std::isnan(v) || double(v) == m_pose.Scale.y())
        return;
    m_pose.Scale.setY(std::clamp(v, 0.01f, 5.0f));
    if (m_proportional)
        m_pose.Scale.setX(m_pose.Scale.y());
}

void TDibCharacter::SetProportional(bool on)
{
    if (on == m_proportional)
        return;
    m_proportional = on;
    // Turning it on makes the horizontal scale win: 2 by 0.5 becomes 2 by 2.
    if (on)
        m_pose.Scale.setY(m_pose.Scale.x());
}

} // namespace lumora::scene
