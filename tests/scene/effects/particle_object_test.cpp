/*
 * Exercises the particle emitter, which copies objects of its scene, found by name, at a fixed
 * interval and deletes each copy when its life is over. The fixture adds pictures as templates and
 * emitters that name them, starts the scene with Play and advances it with Tick. Particles are
 * ordinary scene objects: the emitter lists them, but the scene frees them, and a deletion takes
 * effect on a later tick. Tests therefore hold an ObjRef to a particle that may die. Random
 * choices are seeded where a result depends on them.
 */
#include "scene/effects/particle_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/effects/effect_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"
#include "scene/script/interpreter.h"
#include "scene/effects/support/effect_record.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

QByteArray Record(const QByteArray& text) { return test::EffectRecord(kParticleKindCode, text); }

class ParticleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
    }
    // The cap is static and so shared by every test in the process. It is put back here rather
    // than at the end of the test that lowers it, so that a failed assertion there cannot leave
    // the low value behind.
    void TearDown() override { TDGObjParticle::SetSceneParticleCap(2000); }

    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        return scene.ReadAnObject(reader, kVersion);
    }
    // The scene takes ownership; the raw pointer lets a test adjust the template afterwards.
    TDGObjDraw* AddPicture(const char* name, int w = 20, int h = 10)
    {
        auto picture = std::make_unique<TDGObjDraw>();
        TDGObjDraw* raw = picture.get();
        raw->FName = QString::fromLatin1(name);
        raw->FWidth = w;
        raw->FHeight = h;
        raw->SetParentScene(&scene);
        scene.AddObject(std::move(picture));
        return raw;
    }
    TDGObjParticle* AddEmitter(const char* name, const QStringList& names)
    {
        auto emitter = std::make_unique<TDGObjParticle>();
        TDGObjParticle* raw = emitter.get();
        raw->FName = QString::fromLatin1(name);
        raw->FObjNames = names;
        raw->SetParentScene(&scene);
        scene.AddObject(std::move(emitter));
        return raw;
    }
    // Emitters and their templates have to be in the scene before this call, since BeforePlay
    // prepares the objects that are there.
    void Play()
    {
        scene.BeforePlay();
        scene.SetPlaying(true);
    }
    void Tick() { scene.DoAction(&context); }
    // Objects already marked for deletion stay in the list until the queue is freed, so they are
    // left out of the count.
    int CountNamed(const QString& name) const
    {
        int n = 0;
        for (const auto& object : scene.ObjectList())
            n += object->FName == name && !object->FWillDeleted;
        return n;
    }

    test::RecordingScriptHost host;
    TDGScene scene;
    base::TDGDibContext context{64, 64};
};

TEST_F(ParticleTest, ReadsTheHandLaidRecord)
{
    // Each name ends with the byte 0x1B. The literal is split after it because the D of "Drop" is
    // a hex digit and would otherwise be read as part of the escape.
    const QByteArray text("Name:E\rObjNames:Star\x1B" "Drop\x1B\rMax:7\rInterval:x\rLifeTime:-4\r"
                          "Region:10,20,110,70\rFade:0\r");
    // The header is laid by hand so that reading is checked without the helper. Its length is
    // given because it contains zero bytes. The size that follows counts the text and its closing
    // zero; the high byte is a plain 0, so the text must stay below 255 bytes.
    QByteArray bytes("\xFF\xFF\x20\x00\x00", 5);
    bytes.append(char(text.size() + 1));
    bytes.append('\0');
    bytes.append(text);
    bytes.append('\0');
    std::unique_ptr<TDGObjBase> object = Read(bytes);
    auto* emitter = dynamic_cast<TDGObjParticle*>(object.get());
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->FStyle, kParticleKindCode);
    EXPECT_EQ(emitter->FObjNames, (QStringList{QStringLiteral("Star"), QStringLiteral("Drop")}));
    EXPECT_EQ(emitter->FMax, 7);
    EXPECT_EQ(emitter->FInterval, 0); // no number, stored as read
    // Reading keeps a negative life as it stands; only the script setters force values into their
    // range.
    EXPECT_EQ(emitter->FLifeTime, -4);
    EXPECT_EQ(emitter->FRegion, QRectF(QPointF(10, 20), QPointF(110, 70)));
    EXPECT_FALSE(emitter->FFade);
    EXPECT_EQ(emitter->macroUserName, QStringLiteral("OnBorn"));
}

TEST_F(ParticleTest, PropertyTextRoundTripsAndBadRecordsAreRefused)
{
    const QByteArray good = Record("Name:E\rObjNames:A\x1B\rMax:3\rInterval:4\rLifeTime:9\rRegion:1,2,30,40\rFade:1\r");
    std::unique_ptr<TDGObjBase> object = Read(good);
    ASSERT_NE(object, nullptr);
    QByteArray written;
    ASSERT_TRUE(object->Write(written));
    std::unique_ptr<TDGObjBase> again = Read(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPropsText(), object->GetPropsText());
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        const QByteArray part = good.left(cut);
        base::ByteReader reader(part);
        EXPECT_EQ(scene.ReadAnObject(reader, kVersion), nullptr) << "cut at " << cut;
    }
}

TEST_F(ParticleTest, ScriptSettersKeepTheirRanges)
{
    struct Case {
        int code;
        double set, read;
    };
    // Each row is the code, the value set and the value read back. The maximum is at least 2, the
    // interval at least 1 and the life at least 0; fractions are cut off, and any value but zero
    // switches fading on.
    const Case cases[] = {
        {pcMaximum, 1, 2}, {pcMaximum, 9, 9}, {pcInterval, 0, 1}, {pcInterval, 2.5, 2},
        {pcLifeTime, -3, 0}, {pcFaded, 0.5, 1}, {pcRegionRight, 300, 300},
    };
    TDGObjParticle emitter;
    for (const Case& c : cases) {
        emitter.SetValue(c.code, c.set, {}, nullptr);
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(emitter.GetValue(c.code, number, text, object), kValueNumber);
        EXPECT_EQ(number, c.read) << "code " << c.code;
    }
}

// The defaults: a birth every 10 ticks until 5 live; the sixth waits until the first dies at
// the end of its 100 ticks. Every birth runs OnBorn.
TEST_F(ParticleTest, BirthsAtTheIntervalUpToTheMaximum)
{
    // The first particle, born at tick 10, lives until tick 110. That frees a place, and the next
    // birth tick after it is 120, which gives the gap in the expected list.
    SeedScriptRandom(1);
    AddPicture("Star");
    TDGObjParticle* emitter = AddEmitter("E", {QStringLiteral("Star")});
    auto born = std::make_unique<TMacroList>(QStringLiteral("born"));
    emitter->SetMacro(ecUser, born);
    emitter->BindMacros();
    Play();
    std::vector<int> birthTicks;
    std::size_t seen = 0;
    for (int tick = 1; tick <= 125; ++tick) {
        Tick();
        // A birth shows as growth of the list. The size is remembered on every tick, also when it
        // falls, so the death of the first particle does not hide the birth that follows.
        const std::size_t now = emitter->Particles().size();
        if (now > seen)
            birthTicks.push_back(tick);
        seen = now;
    }
    EXPECT_EQ(birthTicks, (std::vector<int>{10, 20, 30, 40, 50, 120}));
    EXPECT_EQ(host.Log.size(), 6u);
    for (TDGObjBase* particle : emitter->Particles()) {
        EXPECT_EQ(particle->FName, QStringLiteral("Star_particle"));
        EXPECT_GE(particle->Fx, 0);
        EXPECT_LT(particle->Fx, 640);
        EXPECT_LT(particle->Fy, 400);
    }
}

TEST_F(ParticleTest, AMissingNameSkipsTheBirthAndTheIntervalRestarts)
{
    SeedScriptRandom(2);
    AddPicture("Star");
    TDGObjParticle* emitter = AddEmitter("E", {QStringLiteral("Star"), QStringLiteral("Nobody")});
    // Neither the maximum nor a life time may interfere: 100 is more than the 40 possible births,
    // and a life of 0 keeps particles for good, so the size of the list is the number of births.
    emitter->FMax = 100;
    emitter->FLifeTime = 0;
    Play();
    for (int tick = 0; tick < 400; ++tick)
        Tick();
    const int births = int(emitter->Particles().size());
    EXPECT_GT(births, 5);
    // If a failed birth were tried again on the next tick instead of waiting for a whole interval,
    // nearly all 40 would succeed and this limit would be passed.
    EXPECT_LT(births, 35); // of the 40 birth ticks, about half find no object
}

TEST_F(ParticleTest, AParticleFadesOverItsLastTicksAndIsDeleted)
{
    AddPicture("Star");
    TDGObjParticle* emitter = AddEmitter("E", {QStringLiteral("Star")});
    emitter->FLifeTime = 5;
    // So long that no second particle is born during the test. Setting FCount to 1 after Play
    // makes the very next tick a birth.
    emitter->FInterval = 1000;
    Play();
    emitter->FCount = 1;
    Tick(); // born
    ASSERT_EQ(emitter->Particles().size(), 1u);
    // A reference goes empty when its object is freed, whereas a plain pointer would dangle once
    // the queue is applied.
    const ObjRef particle = emitter->Particles()[0]->Ref();
    std::vector<int> opacity;
    for (int tick = 0; tick < 5; ++tick) {
        Tick();
        opacity.push_back(particle.Get() ? particle.Get()->FTrans : -1);
    }
    // The opacity is ten times the ticks left: after the first of the five ticks four are left,
    // which gives 40. At 0 the particle still exists and is only queued.
    EXPECT_EQ(opacity, (std::vector<int>{40, 30, 20, 10, 0}));
    Tick(); // the queued deletion is applied
    EXPECT_FALSE(particle.Get());
    EXPECT_TRUE(emitter->Particles().empty());
}

TEST_F(ParticleTest, SwitchingOnAgainDeletesTheParticles)
{
    AddPicture("Star");
    TDGObjParticle* emitter = AddEmitter("E", {QStringLiteral("Star")});
    emitter->FInterval = 1;
    Play();
    emitter->FCount = 1;
    for (int tick = 0; tick < 3; ++tick)
        Tick();
    ASSERT_EQ(emitter->Particles().size(), 3u);
    std::vector<ObjRef> before;
    for (TDGObjBase* particle : emitter->Particles())
        before.push_back(particle->Ref());
    // Off and on between two ticks is enough: the three old particles are gone after the next
    // tick, and with an interval of 1 that same tick also bears a new one.
    emitter->SetActive(false);
    emitter->SetActive(true);
    Tick();
    for (const ObjRef& ref : before)
        EXPECT_FALSE(ref.Get());
    EXPECT_EQ(CountNamed(QStringLiteral("Star_particle")), 1); // born in this tick
}

// Copies of an emitter and emitters freed before their particles keep no stale references.
TEST_F(ParticleTest, LifetimesOfEmittersAndParticles)
{
    AddPicture("Star");
    TDGObjParticle* emitter = AddEmitter("E", {QStringLiteral("Star")});
    emitter->FInterval = 1;
    emitter->FLifeTime = 3;
    Play();
    emitter->FCount = 1;
    Tick();
    Tick();
    ASSERT_EQ(emitter->Particles().size(), 2u);
    TDGObjBase* copy = scene.NewFrom(emitter);
    ASSERT_NE(copy, nullptr);
    // The copy starts with an empty list. If it took over the original's particles, two emitters
    // would age and delete the same objects.
    EXPECT_TRUE(copy->GetSubObjects().empty());
    const ObjRef survivor = emitter->Particles()[1]->Ref();
    scene.DeleteThis(emitter);
    scene.DeleteThis(copy);
    Tick(); // both emitters freed; their particles stay and stop ageing
    ASSERT_TRUE(survivor.Get());
    scene.DeleteThis(survivor.Get());
    Tick();
    EXPECT_FALSE(survivor.Get());
}

TEST_F(ParticleTest, EmittersThatCopyEmittersStopAtTheCap)
{
    // Low enough to be reached soon. A and B copy each other and every copy is an emitter too, so
    // without a common limit the number of objects would keep multiplying.
    TDGObjParticle::SetSceneParticleCap(40);
    AddPicture("Star");
    TDGObjParticle* self = AddEmitter("Self", {QStringLiteral("Self")});
    TDGObjParticle* a = AddEmitter("A", {QStringLiteral("B")});
    TDGObjParticle* b = AddEmitter("B", {QStringLiteral("A")});
    for (TDGObjParticle* e : {self, a, b}) {
        e->FInterval = 1;
        e->FLifeTime = 0;
        e->FMax = 50;
    }
    Play();
    for (int tick = 0; tick < 500; ++tick)
        Tick();
    EXPECT_TRUE(self->Particles().empty());
    // Four objects are added by the test, 40 are allowed by the cap, and one more is tolerated.
    EXPECT_LE(scene.ObjectCount(), 4 + 40 + 1);
}

TEST_F(ParticleTest, FreePositionsEndWithinTheirDraws)
{
    SeedScriptRandom(4);
    AddPicture("Star", 40, 10);
    TDGObjParticle* emitter = AddEmitter("E", {QStringLiteral("Star")});
    // The region is 10 wide and the picture 40, so no place can hold it fully and free of others.
    // The search has to give up after a limited number of draws instead of looping.
    emitter->FRegion = QRectF(QPointF(100, 0), QPointF(110, 50)); // narrower than the object
    emitter->FInterval = 1;
    emitter->FMax = 20;
    emitter->FLifeTime = 0;
    Play();
    emitter->FCount = 1;
    for (int tick = 0; tick < 10; ++tick)
        Tick();
    ASSERT_FALSE(emitter->Particles().empty());
    // The place is asked for on behalf of the scene's current object, so one has to be set before
    // the codes are read.
    scene.CurrentObj = emitter->Particles()[0]->Ref();
    for (int code : {pcGetObjX, pcGetObjY}) {
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        emitter->GetValue(code, number, text, object);
        // Even when no free place is found, the point lies inside the region: 100 to 110 across
        // and 0 to 50 down.
        EXPECT_GE(number, code == pcGetObjX ? 100 : 0);
        EXPECT_LE(number, code == pcGetObjX ? 110 : 50);
    }
}

TEST_F(ParticleTest, RendersTheBirthsOfAField)
{
    SeedScriptRandom(9);
    TDGObjDraw* star = AddPicture("Star", 6, 6);
    QImage dot(6, 6, QImage::Format_ARGB32_Premultiplied);
    dot.fill(qRgb(250, 220, 40));
    auto image = std::make_shared<base::TDibObject>(true);
    image->AssignBitmap(dot);
    // Only a plain pointer is stored, so the shared image has to outlive every Draw below.
    star->FDib = image.get();
    // The template itself is hidden, yet the particles copied from it have to be visible.
    star->FEnabled = false;
    TDGObjParticle* emitter = AddEmitter("E", {QStringLiteral("Star")});
    emitter->FRegion = QRectF(QPointF(4, 4), QPointF(120, 80));
    emitter->FInterval = 1;
    emitter->FMax = 30;
    Play();
    emitter->FCount = 1;
    for (int tick = 0; tick < 30; ++tick)
        Tick();
    base::TDGDibContext out(128, 88);
    out.Bitmap()->fill(Qt::black);
    out.BeginScene();
    for (TDGObjBase* particle : emitter->Particles()) {
        particle->FDib = image.get(); // the scene's image table would give it by id
        particle->Draw(out);
    }
    out.EndScene();
    lumora::test::SaveTestOutput(*out.Bitmap(), QStringLiteral("particle_object_births"));
    ASSERT_EQ(emitter->Particles().size(), 30u);
    const TDGObjBase* first = emitter->Particles()[0];
    // Checks the middle of the 6 x 6 dot. The exact colour also means that the oldest particle is
    // still at full opacity after 30 ticks.
    EXPECT_EQ(out.Bitmap()->pixel(int(first->Fx) + 3, int(first->Fy) + 3), qRgb(250, 220, 40));
}

} // namespace
} // namespace lumora::scene
