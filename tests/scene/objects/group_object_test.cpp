/*
 * Exercises groups, objects that own other scene objects, through records, movement, frame steps,
 * pointer input, drawing and changes to the member list. The fixture fills the shared kind
 * registry with probe pictures, groups and two plain kinds, and empties it again afterwards.
 * Record tests build bytes with Head and Count and pass them to the scene's reader; the others
 * place objects with AddGroup and Add. Tests of running behaviour attach macros, call
 * stage.Play(), clear the logs so that only later events count, and then compare the host's log,
 * the probes' log or the pixels.
 */
#include "scene/objects/group_object.h"

#include "base/core/bytes.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/support/frame_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

using test::FrameLog;
using test::FrameStage;
using test::TProbe;

constexpr std::uint32_t kVersion = 0x00090000;
constexpr int kDataTableKind = 43;
constexpr int kDialogKind = 35;

// The head of an object record laid out byte by byte: image id -1, the kind, no macros, the
// property text with its 16-bit size (text + NUL) and the NUL.
QByteArray Head(int kind, const QByteArray& text = {})
{
    QByteArray out("\xFF\xFF", 2);
    out.append(char(kind));
    // The explicit length is needed: as a C string this literal would end at its first zero byte
    // and append nothing.
    out.append("\x00\x00", 2);
    // For "Name:G\r", 7 characters, the size is 8 and is stored as 08 00, low byte first; empty
    // text still has size 1 for its NUL.
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

QByteArray Count(int n)
{
    // A negative count passes through the cast, so Count(-1) can stand for a damaged record.
    QByteArray out;
    base::ByteWriter(out).i16(static_cast<std::int16_t>(n));
    return out;
}

// depth groups, each holding the next; the innermost holds nothing.
QByteArray Nested(int depth)
{
    QByteArray out;
    // Nested(3) is two heads with count 1 and then an empty group. No closing bytes are needed, as
    // a group ends where its last member ends.
    for (int i = 0; i < depth - 1; ++i)
        out += Head(kGroupKindCode) + Count(1);
    return out + Head(kGroupKindCode) + Count(0);
}

class GroupTest : public ::testing::Test {
public:
    GroupTest()
        : stage(false)
    {
        // Probe pictures (they log their step and drawing), the group under test, and two
        // kinds that keep only the base record.
        Kinds().clear();
        Kinds().add(test::kPictureKind, test::ProbeKind());
        Kinds().add(kGroupKindCode, GroupKindInfo());
        Kinds().add(kDataTableKind, BaseRecordKind(kDataTableKind));
        Kinds().add(kDialogKind, BaseRecordKind(kDialogKind));
    }
    // The registry outlives the fixture, so the probe kinds must not stay behind for later tests.
    ~GroupTest() override { Kinds().clear(); }

    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        // Bytes left over after the record go unnoticed here; a test that cares about them keeps
        // its own reader.
        base::ByteReader reader(bytes);
        return stage.scene.ReadAnObject(reader, kVersion);
    }
    // The result is a plain pointer; the group given as `in` owns the new one, or the scene when
    // `in` is null. Position and size start at zero, and BeforePlay later derives them from the
    // members.
    TDGObjGroup* AddGroup(const char* name, TDGObjBase* in = nullptr)
    {
        return stage.Place(std::make_unique<TDGObjGroup>(), name, 0, 0, 0, 0, in);
    }
    TProbe* Add(const char* name, float x, float y, int w, int h, TDGObjBase* in)
    {
        return stage.Add(name, x, y, w, h, in);
    }
    // The recorded runs as "sender:code:v1:v2".
    QString Runs() const
    {
        // A line such as "G:2:10:0" is sender G, code 2 and the two values 10 and 0.
        QStringList out;
        for (const auto& r : stage.host.Log)
            out << QStringLiteral("%1:%2:%3:%4").arg(r.sender).arg(r.code).arg(r.v1).arg(r.v2);
        return out.join(QLatin1Char(','));
    }

    FrameStage stage;
};

TEST_F(GroupTest, ReadsHandLaidNestedRecords)
{
    // G holds the picture P and the group H, which holds the picture Q; B follows G.
    const QByteArray bytes = Head(kGroupKindCode, "Name:G\r") + Count(2)
                             + Head(test::kPictureKind, "Name:P\rLeft:5\r")
                             + Head(kGroupKindCode, "Name:H\r") + Count(1)
                             + Head(test::kPictureKind, "Name:Q\r")
                             + Head(test::kPictureKind, "Name:B\r");
    // One reader serves both calls, so B is found only if reading G consumed its nested members to
    // the exact byte.
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> g = stage.scene.ReadAnObject(reader, kVersion);
    ASSERT_NE(g, nullptr);
    std::unique_ptr<TDGObjBase> b = stage.scene.ReadAnObject(reader, kVersion);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(b->FName, QStringLiteral("B"));
    auto* group = dynamic_cast<TDGObjGroup*>(g.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->FID, -1);
    EXPECT_FALSE(group->FIgnoreClick);
    // Names works on a list of owners, so G moves into one; `group` stays valid because the object
    // itself does not move.
    std::vector<std::unique_ptr<TDGObjBase>> holder;
    holder.push_back(std::move(g));
    EXPECT_EQ(FrameStage::Names(holder), QStringLiteral("G[P,H[Q]]"));
    TDGObjBase* h = group->Members()[1].get();
    EXPECT_EQ(h->FGroup.Get(), group);
    EXPECT_EQ(h->GetSubObjects()[0]->FGroup.Get(), h);
    // The lookup descends into nested groups and ignores case: "q" finds Q inside H.
    EXPECT_EQ(group->ObjOfName(u"q"), h->GetSubObjects()[0]);
}

TEST_F(GroupTest, DamagedRecordsAreRefused)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool read;
    };
    // The outermost group counts as the first level, so a nesting of exactly kMaxGroupNesting is
    // read and one more level is refused. A bad member makes the whole group fail; no partial
    // group is returned.
    const Case cases[] = {
        {"empty group", Head(kGroupKindCode) + Count(0), true},
        {"count -1", Head(kGroupKindCode) + Count(-1), false},
        {"count above the records", Head(kGroupKindCode) + Count(2) + Head(test::kPictureKind), false},
        {"no count", Head(kGroupKindCode), false},
        {"member of an unknown kind", Head(kGroupKindCode) + Count(1) + Head(200), false},
        {"nested 64 deep", Nested(kMaxGroupNesting), true},
        {"nested 65 deep", Nested(kMaxGroupNesting + 1), false},
        {"nested 5000 deep", Nested(5000), false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDGObjBase> object = Read(c.bytes);
        EXPECT_EQ(object != nullptr, c.read) << c.what;
    }
    // Every cut of a valid nested record is refused without reading past it.
    const QByteArray whole = Head(kGroupKindCode, "Name:G\r") + Count(2) + Head(test::kPictureKind, "Name:P\r")
                             + Head(kGroupKindCode) + Count(1) + Head(test::kPictureKind);
    // The complete record must read first, or the refusals below could come from a mistake in the
    // record instead of the cut.
    ASSERT_NE(Read(whole), nullptr);
    for (qsizetype n = 0; n < whole.size(); ++n)
        EXPECT_EQ(Read(whole.left(n)), nullptr) << n;
}

TEST_F(GroupTest, WriteReadsBackAndRefusesWhatTheReaderCannotTake)
{
    TDGObjGroup* g = AddGroup("G");
    Add("P", 5, 6, 10, 10, g);
    TDGObjGroup* h = AddGroup("H", g);
    Add("Q", 1, 2, 3, 4, h);
    QByteArray first;
    ASSERT_TRUE(g->Write(first));
    std::unique_ptr<TDGObjBase> again = Read(first);
    ASSERT_NE(again, nullptr);
    std::vector<std::unique_ptr<TDGObjBase>> holder;
    holder.push_back(std::move(again));
    EXPECT_EQ(FrameStage::Names(holder), QStringLiteral("G[P,H[Q]]"));
    QByteArray second;
    ASSERT_TRUE(holder[0]->Write(second));
    // Comparing bytes also covers what the name listing above doesn't show, such as positions and
    // sizes.
    EXPECT_EQ(second, first);

    // More members than the signed 16-bit count holds: refused before any member is
    // written, nothing appended (empty places stand for the members).
    struct TCrowd : TDGObjGroup {
        explicit TCrowd(std::size_t n) { FObjs.resize(n); }
    };
    // The byte already present tells an untouched buffer from one that was cleared or partly
    // written.
    QByteArray out("x");
    EXPECT_FALSE(TCrowd(std::size_t(kMaxGroupMembers) + 1).Write(out));
    EXPECT_EQ(out, QByteArray("x"));
    // A nesting deeper than the reader takes is not written either.
    TDGObjGroup deep;
    TDGObjGroup* inner = &deep;
    // These kMaxGroupNesting groups lie below `deep`, which is a level itself, so the chain is one
    // level too deep.
    for (int i = 1; i <= kMaxGroupNesting; ++i) {
        std::unique_ptr<TDGObjBase> next = std::make_unique<TDGObjGroup>();
        // Taken before AddObject receives the owner, because the next pass needs to reach the
        // group that was just added.
        auto* raw = static_cast<TDGObjGroup*>(next.get());
        ASSERT_TRUE(inner->AddObject(next));
        inner = raw;
    }
    EXPECT_FALSE(deep.Write(out));
    EXPECT_EQ(out, QByteArray("x"));
}

TEST_F(GroupTest, MovingTheGroupMovesItsMembersOnce)
{
    TDGObjGroup* g = AddGroup("G");
    TProbe* a = Add("A", 10, 10, 10, 10, g);
    TProbe* c = Add("C", 30, 10, 10, 10, g);
    // C is also a child of the group.
    c->SetParentName(QStringLiteral("G"));
    c->UpdateParent();
    ASSERT_EQ(c->ParentObject(), g);
    stage.On(g, ecMove, QStringLiteral("moved"));
    stage.Play();
    ASSERT_EQ(g->Fx, 10);
    stage.host.Log.clear();
    g->SetXPos(20);
    EXPECT_EQ(a->Fx, 20);
    // The group went from 10 to 20, so C goes from 30 to 40; a double shift would give 50.
    EXPECT_EQ(c->Fx, 40);
    EXPECT_EQ(Runs(), QStringLiteral("G:2:10:0"));
    // Setting the position it already has neither moves the members nor runs the macro again.
    g->SetXPos(20);
    EXPECT_EQ(Runs(), QStringLiteral("G:2:10:0"));
    EXPECT_EQ(a->Fx, 20);
}

TEST_F(GroupTest, AGroupWalkingItsPathTakesItsMembersAlong)
{
    TDGObjGroup* g = AddGroup("G");
    TProbe* a = Add("A", 10, 10, 10, 10, g);
    stage.Play();
    ASSERT_EQ(g->Fx, 10);
    g->FPathObj.CreateLinear(10, 10, 13, 10, 1); // four points to the right
    g->StartPathMoving();
    EXPECT_EQ(a->Fx, 10);
    // The points are x = 10, 11, 12 and 13, and starting leaves the group on the first. Three
    // frames therefore reach 13 with the path still running, and it takes a fourth to notice the
    // end.
    for (int frame = 0; frame < 3; ++frame)
        g->Action();
    EXPECT_EQ(g->Fx, 13);
    EXPECT_EQ(a->Fx, 13);
    EXPECT_TRUE(g->FPathMoving);
    g->Action(); // the end, on the last point
    EXPECT_FALSE(g->FPathMoving);
    EXPECT_EQ(a->Fx, 13);
}

TEST_F(GroupTest, BeforePlayTakesTheMembersBounds)
{
    struct Case {
        const char* what;
        std::function<void(GroupTest&, TDGObjGroup*)> fill;
        QRect bounds;
    };
    // The bounds are x, y, width and height of the union. For the two pictures the right edge is
    // max(20, 45) = 45 and the bottom max(30, 40) = 40, which gives 35 by 20 from (10, 20).
    const Case cases[] = {
        {"no members", [](GroupTest&, TDGObjGroup*) {}, QRect(0, 0, 0, 0)},
        {"two pictures",
         [](GroupTest& t, TDGObjGroup* g) {
             t.Add("A", 10, 20, 10, 10, g);
             t.Add("B", 40, 25, 5, 15, g);
         },
         QRect(10, 20, 35, 20)},
        {"a data table does not count",
         [](GroupTest& t, TDGObjGroup* g) {
             t.Add("A", 10, 20, 10, 10, g);
             auto table = std::make_unique<TDGObjBase>();
             table->FStyle = kDataTableKind;
             t.stage.Place(std::move(table), "T", 100, 100, 50, 50, g);
         },
         QRect(10, 20, 10, 10)},
        {"a nested group counts by its members",
         [](GroupTest& t, TDGObjGroup* g) {
             t.Add("A", 10, 20, 10, 10, g);
             TDGObjGroup* h = t.AddGroup("H", g);
             t.Add("Q", 60, 70, 10, 10, h);
         },
         QRect(10, 20, 60, 60)},
    };
    for (const Case& c : cases) {
        TDGObjGroup* g = AddGroup("G");
        c.fill(*this, g);
        const float memberX = g->Members().empty() ? 0 : g->Members()[0]->Fx;
        // A stale position that BeforePlay has to replace. It must do so without the shift a
        // normal move gives the members, which is why memberX is compared afterwards.
        g->Fx = 500;
        g->BeforePlay();
        EXPECT_EQ(QRect(int(g->Fx), int(g->Fy), g->FWidth, g->FHeight), c.bounds) << c.what;
        if (!g->Members().empty()) {
            EXPECT_EQ(g->Members()[0]->Fx, memberX) << c.what;
        }
        for (std::size_t i = 0; i < g->Members().size(); ++i)
            EXPECT_EQ(g->Members()[i]->FIndex, int(i) + 1) << c.what;
        // Deletion only queues the group, so the queue is emptied as well before the next case
        // places another "G". The pointer must not be used after this.
        stage.scene.DeleteObject(g);
        stage.scene.FreeQueuedObjects();
    }
}

TEST_F(GroupTest, StepRunsShownMembersAndSurvivesMacrosThatChangeTheList)
{
    TDGObjGroup* g = AddGroup("G");
    TProbe* a = Add("A", 0, 0, 10, 10, g);
    TProbe* b = Add("B", 0, 0, 10, 10, g);
    TProbe* hidden = Add("H", 0, 0, 10, 10, g);
    a->FActive = false;   // inactive but shown: its step macro still runs
    hidden->FEnabled = false;
    // A's macro removes B before B has had its turn and adds a copy while the group is still
    // walking its members.
    stage.On(a, ecAction, QStringLiteral("delete:B\ncopy:A"));
    stage.On(b, ecAction, QStringLiteral("b"));
    stage.On(hidden, ecAction, QStringLiteral("h"));
    stage.Play();
    FrameLog().clear();
    stage.host.Log.clear();
    stage.scene.DoAction(stage.context.get());
    // Only A ran: B was already deleted, the new copy waits for a later frame, and the hidden
    // member is skipped.
    EXPECT_EQ(Runs(), QStringLiteral("A:7:0:0"));
    EXPECT_EQ(stage.Logged(QStringLiteral("act:")), QStringLiteral("A"));
    EXPECT_EQ(g->ObjOfName(u"h"), hidden);
    stage.scene.DoAction(stage.context.get());
    EXPECT_EQ(stage.Freed(), QStringLiteral("B"));
}

TEST_F(GroupTest, TheTopmostMemberTakesThePointerFirst)
{
    TDGObjGroup* g = AddGroup("G");
    TProbe* lower = Add("Low", 0, 0, 20, 20, g);
    TProbe* upper = Add("Up", 10, 10, 20, 20, g);
    stage.Show(lower, 0xFFFF0000);
    stage.Show(upper, 0xFF0000FF);
    lower->FIgnoreClick = upper->FIgnoreClick = false;
    stage.On(lower, ecMouseDown, QStringLiteral("low"));
    stage.On(upper, ecMouseDown, QStringLiteral("up"));
    stage.Play();
    stage.host.Log.clear();
    TDGObjBase::TGestureInfo gesture;
    // (15, 15) lies in both pictures and goes to Up, the later member; (5, 5) lies only in Low and
    // (45, 45) in neither.
    EXPECT_TRUE(g->MouseDown(gesture, 15, 15));
    EXPECT_TRUE(g->MouseDown(gesture, 5, 5));
    EXPECT_FALSE(g->MouseDown(gesture, 45, 45));
    QStringList senders;
    for (const auto& r : stage.host.Log)
        senders << r.sender;
    EXPECT_EQ(senders.join(QLatin1Char(',')), QStringLiteral("Up,Low"));
    upper->FSensitive = true;
    EXPECT_TRUE(g->MouseMove(15, 15));
    EXPECT_EQ(stage.scene.HotObject(), upper);
    EXPECT_TRUE(g->PtInObject(25, 25));
    // PtInObject takes scene coordinates but IsSolidAt takes coordinates relative to the group,
    // hence the subtraction.
    EXPECT_TRUE(g->IsSolidAt(25 - g->Fx, 25 - g->Fy));
}

TEST_F(GroupTest, StampingDrawsHiddenMembersWithoutEvents)
{
    TDGObjGroup* g = AddGroup("G");
    TProbe* shown = Add("S", 10, 10, 8, 8, g);
    TProbe* hidden = Add("H", 20, 10, 8, 8, g);
    Add("Other", 40, 40, 8, 8, g);
    stage.Show(shown, 0xFFFF0000);
    stage.Show(hidden, 0xFF00A000);
    hidden->FEnabled = false;
    // A show macro that buried a sibling would change the list under the stamp.
    stage.On(hidden, ecShow, QStringLiteral("delete:Other"));
    stage.On(hidden, ecHide, QStringLiteral("hidden"));
    stage.Play();
    stage.host.Log.clear();
    stage.context->BeginScene();
    // The group's top left corner, (10, 10) from its members, is drawn at (0, 0), so the hidden
    // picture at (20, 10) lands at (10, 0).
    g->DrawGroup(*stage.context, 0, 0);
    stage.context->EndScene();
    EXPECT_TRUE(stage.host.Log.empty());
    // Stamping must leave the hidden member as it was: still hidden, at its old x and with its
    // image kept.
    EXPECT_FALSE(hidden->FEnabled);
    EXPECT_EQ(hidden->Fx, 20);
    EXPECT_NE(hidden->FDib, nullptr);
    EXPECT_EQ(stage.image.pixel(11, 1), 0xFF00A000u);   // hidden, stamped 10 left and 10 up
    EXPECT_EQ(stage.image.pixel(1, 1), 0xFFFF0000u);
    lumora::test::SaveTestOutput(stage.image, QStringLiteral("group_stamp"));
}

TEST_F(GroupTest, MembershipNeverMakesACycle)
{
    TDGObjGroup* outer = AddGroup("Outer");
    TDGObjGroup* inner = AddGroup("Inner", outer);
    TProbe* loose = Add("Loose", 0, 0, 5, 5, nullptr);
    // A group refuses itself and any group that encloses it, and a refusal leaves the tree
    // unchanged.
    EXPECT_FALSE(inner->AddToGroup(*inner));
    EXPECT_FALSE(inner->AddToGroup(*outer));
    EXPECT_EQ(stage.Names(), QStringLiteral("Outer[Inner[]],Loose"));
    EXPECT_TRUE(inner->AddToGroup(*loose));
    EXPECT_EQ(stage.Names(), QStringLiteral("Outer[Inner[Loose]]"));
    EXPECT_EQ(loose->FGroup.Get(), inner);
    // Through the container seam: the enclosing group handed in goes back to the scene.
    std::unique_ptr<TDGObjBase> taken = stage.scene.OwnerList(*outer) == nullptr ? nullptr : [&] {
        // A reference to the scene's own list, so the erase really takes Outer out. Outer is entry
        // 0 because Loose has moved into Inner.
        auto& list = *stage.scene.OwnerList(*outer);
        std::unique_ptr<TDGObjBase> owned = std::move(list[0]);
        list.erase(list.begin());
        return owned;
    }();
    ASSERT_EQ(taken.get(), outer);
    // Ownership is passed in and inner itself lives inside the object handed over, so simply
    // dropping a refused object would destroy inner during its own call.
    inner->InsertObjectAt(nullptr, std::move(taken));
    EXPECT_EQ(stage.Names(), QStringLiteral("Outer[Inner[Loose]]"));
}

TEST_F(GroupTest, InsertAndUngroupKeepTheOrder)
{
    TDGObjGroup* outer = AddGroup("Outer");
    Add("X", 0, 0, 5, 5, outer);
    TDGObjGroup* g = AddGroup("G", outer);
    Add("Y", 0, 0, 5, 5, outer);
    TProbe* a = Add("A", 0, 0, 5, 5, g);
    TProbe* b = Add("B", 0, 0, 5, 5, g);
    struct Case {
        TDGObjBase* anchor;
        const char* name;
        const char* order;
    };
    // A new member goes directly after its anchor, or to the end when the anchor is null. The
    // cases build on one another, so their order matters.
    const Case cases[] = {
        {b, "C", "A,B,C"},
        {nullptr, "D", "A,B,C,D"},
        {a, "E", "A,E,B,C,D"},
    };
    for (const Case& c : cases) {
        auto object = std::make_unique<TProbe>();
        object->FName = QString::fromLatin1(c.name);
        // InsertMember takes the owner by reference to the base type, so the probe's pointer has
        // to be converted first.
        std::unique_ptr<TDGObjBase> owned = std::move(object);
        ASSERT_TRUE(g->InsertMember(c.anchor, owned));
        EXPECT_EQ(FrameStage::Names(g->Members()), QString::fromLatin1(c.order));
        for (std::size_t i = 0; i < g->Members().size(); ++i)
            EXPECT_EQ(g->Members()[i]->FIndex, int(i) + 1);
    }
    g->UnGroup();
    // The members take the group's place in Outer, between X and Y and in their own order; the
    // emptied G stays behind them.
    EXPECT_EQ(stage.Names(), QStringLiteral("Outer[X,A,E,B,C,D,G[],Y]"));
    EXPECT_EQ(a->FGroup.Get(), outer);
}

TEST_F(GroupTest, HidingTheGroupStopsItsDialogueAndDropsTheFocus)
{
    TDGObjGroup* g = AddGroup("G");
    auto dialog = std::make_unique<TDGObjBase>();
    dialog->FStyle = kDialogKind;
    TDGObjBase* d = stage.Place(std::move(dialog), "D", 0, 0, 5, 5, g);
    TProbe* field = Add("F", 0, 0, 5, 5, g);
    stage.scene.SetFocus(field);
    g->SetEnabled(false);
    // The dialogue is stopped through FActive while its own FEnabled stays true: hiding the group
    // does not mark the member itself as hidden.
    EXPECT_FALSE(d->FActive);
    EXPECT_TRUE(d->FEnabled);
    EXPECT_EQ(stage.scene.FocusedObject(), nullptr);
}

TEST_F(GroupTest, DrawsItsMembersInOrder)
{
    TDGObjGroup* g = AddGroup("G");
    TProbe* back = Add("Back", 8, 8, 48, 32, g);
    TProbe* front = Add("Front", 32, 20, 40, 30, g);
    TProbe* hidden = Add("Hidden", 0, 0, 20, 20, g);
    TProbe* off = Add("Off", 500, 0, 20, 20, g);
    stage.Show(back, 0xFF2060C0);
    stage.Show(front, 0xFFE0A020);
    stage.Show(hidden, 0xFF000000);
    stage.Show(off, 0xFF000000);
    hidden->FEnabled = false;
    stage.Play();
    FrameLog().clear();
    stage.Step();
    // Members draw from first to last, so Front covers Back where they overlap, as the pixel at
    // (40, 30) shows.
    EXPECT_EQ(stage.Logged(QStringLiteral("draw:")), QStringLiteral("Back,Front"));
    // A hidden member and one wholly outside the image are both left undrawn and appear in the
    // "rel:" log instead.
    EXPECT_EQ(stage.Logged(QStringLiteral("rel:")), QStringLiteral("Hidden,Off"));
    EXPECT_EQ(stage.image.pixel(10, 10), 0xFF2060C0u);
    EXPECT_EQ(stage.image.pixel(40, 30), 0xFFE0A020u);
    // Only Hidden covers this point, so the white background must still show.
    EXPECT_EQ(stage.image.pixel(2, 2), 0xFFFFFFFFu);
    lumora::test::SaveTestOutput(stage.image, QStringLiteral("group_frame"));
}

TEST_F(GroupTest, ACopyTakesCopiesOfTheMembersUnderFreshNames)
{
    TDGObjGroup* g = AddGroup("G");
    Add("A", 1, 2, 5, 5, g);
    TDGObjGroup* h = AddGroup("H", g);
    Add("B", 3, 4, 5, 5, h);
    TDGObjBase* copy = stage.scene.NewFrom(g);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(stage.Names(), QStringLiteral("G[A,H[B]],G_copy[A_01,H_01[B_01]]"));
    TDGObjBase* copiedH = copy->GetSubObjects()[1];
    // Group links in the copy must lead to the copied groups; a link left on the original would
    // tie the two trees together.
    EXPECT_EQ(copiedH->FGroup.Get(), copy);
    EXPECT_EQ(copiedH->GetSubObjects()[0]->FGroup.Get(), copiedH);
    EXPECT_EQ(copy->GetSubObjects()[0]->Fx, 1);
}

} // namespace
} // namespace lumora::scene
