#include "scene/objects/object_functions.h"

#include "scene/core/kind_caps.h"
#include "scene/core/motion_path.h"
#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/core/variable_list.h"
#include "scene/core/support/service_stubs.h"
#include "scene/objects/group_object.h"
#include "scene/objects/label_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/path_mover_object.h"
#include "scene/objects/picture_object.h"
#include "scene/script/formula.h"

#include "base/image/dib_object.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace lumora::scene {
namespace {

using test::TDialogStub;
using test::TIconListBoxStub;
using test::TStringListStub;

// An exercise holder that keeps what it was given and adds when told to.
class TExerciseHolderStub : public TDGObjBase, public TExerciseHolderKind {
public:
    bool AddExerciseFromData(QByteArray bytes, const QString& title) override
    {
        Received << QString::fromLatin1(bytes) + u'|' + title;
        return Accept;
    }
    QStringList Received;
    bool Accept = true;
};

template <class T>
T* Add(TDGScene& scene, const char* name, std::unique_ptr<T> object = std::make_unique<T>())
{
    object->FName = QString::fromUtf8(name);
    T* raw = object.get();
    scene.AddObject(std::move(object));
    return raw;
}

// Top level: the picture A, the group G (members M1, M2), the dialog D, the list box L, the
// string list S, the holder H and the path mover P.
class ObjectFunctionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }

    void SetUp() override
    {
        picture = Add<TDGObjDraw>(scene, "A");
        group = Add<TDGObjGroup>(scene, "G");
        for (const char* name : {"M1", "M2"})
            ASSERT_TRUE(group->AddToGroup(*Add<TDGObjDraw>(scene, name)));
        Add<TDialogStub>(scene, "D")->Items = {QStringLiteral("ding"), QStringLiteral("dong")};
        Add<TIconListBoxStub>(scene, "L")->Items = {QStringLiteral("one"), QStringLiteral("two")};
        Add<TStringListStub>(scene, "S")->Items = {QStringLiteral("alpha")};
        holder = Add<TExerciseHolderStub>(scene, "H");
        mover = Add<TDGObjPathMover>(scene, "P");
    }

    // The value as "n:<number>", "t:<text>", "o:<object name>" or "o:none".
    QString Eval(const QString& text)
    {
        auto formula = TFormula::Parse(text);
        formula->Prepare(scene);
        TFormulaValue value;
        const int kind = EvaluateFormula(&scene, nullptr, nullptr, *formula, value);
        switch (kind) {
        case fkNumber: return QStringLiteral("n:") + QString::number(value.Number);
        case fkText: return QStringLiteral("t:") + value.Text;
        case fkObject: return QStringLiteral("o:") + (value.Object ? value.Object.Get()->FName : QStringLiteral("none"));
        default: return QStringLiteral("kind %1").arg(kind);
        }
    }
    QString Eval(const char* text) { return Eval(QString::fromUtf8(text)); }

    void ExpectTable(std::initializer_list<std::pair<const char*, const char*>> rows)
    {
        for (const auto& [call, result] : rows)
            EXPECT_EQ(Eval(call), QString::fromUtf8(result)) << call;
    }

    TDGScene scene;
    TDGObjDraw* picture = nullptr;
    TDGObjGroup* group = nullptr;
    TExerciseHolderStub* holder = nullptr;
    TDGObjPathMover* mover = nullptr;
};

TEST_F(ObjectFunctionsTest, ContainersAndNames)
{
    ExpectTable({
        {"GETOBJCOUNT(0)", "n:7"},
        {"GETOBJCOUNT(\"\")", "n:7"},
        {"GETOBJCOUNT(\"G\")", "n:2"},
        {"GETOBJCOUNT(G)", "n:2"},
        {"GETOBJCOUNT(\"Nobody\")", "n:0"},
        {"GETOBJCOUNT(A)", "n:0"},
        {"GETOBJECTOF(\"\",1)", "o:A"},
        {"GETOBJECTOF(0,2)", "o:G"},
        {"GETOBJECTOF(\"\",0)", "o:none"},
        {"GETOBJECTOF(\"\",7)", "o:P"},
        {"GETOBJECTOF(\"\",8)", "o:none"},
        {"GETOBJECTOF(\"G\",2)", "o:M2"},
        {"GETOBJECTOF(\"G\",3)", "o:none"},
        {"GETOBJECTOF(\"Nobody\",1)", "o:none"},
        {"GETOBJECTOF(\"G\",\"1\")", "o:none"},
        {"GETOBJECT(\"m1\")", "o:M1"},
        {"GETOBJECT(\"Nobody\")", "o:none"},
        {"GETOBJECT(5)", "o:none"},
        {"GETFOCUS()", "o:none"},
    });
}

TEST_F(ObjectFunctionsTest, ArgumentCountsAndKindsGiveTheDefaultsWithoutEvaluating)
{
    // NEWOBJECTFROM in an argument shows whether the argument was evaluated.
    ExpectTable({
        {"COLLIDED(NEWOBJECTFROM(A))", "n:0"},
        {"COLLIDED(A,NEWOBJECTFROM(A),A)", "n:0"},
        {"ISINVIEW(A,NEWOBJECTFROM(A))", "n:0"},
        {"COLLIDED(1,NEWOBJECTFROM(A))", "n:0"},
        {"SETANIMATEVALUE(A,\"x\",\"k\")", "n:-1"},
        {"SETANIMATEVALUE(1,\"x\",\"k\",2)", "n:-1"},
        {"SETANIMATEVALUE(A,\"\",\"k\",2)", "n:0"},
        {"GETANIMATEVALUE(A,\"nothing\",\"k\")", "n:-1"},
        {"GETANIMATEVALUE(A,\"\",\"k\")", "n:-1"},
        {"WORDINTEXTATPOS(A,1,1)", "t:"},
        {"CANADDTEXT(A,\"x\")", "n:0"},
        {"MOVEONLINE(A,0,0,5)", "n:0"},
        {"MOVEONLINE(A,0,0,5,\"5\",1)", "n:0"},
        {"MOVEBYPATH(A,A,0,0,0)", "n:0"},
    });
    EXPECT_EQ(scene.ObjectCount(), 7);
}

TEST_F(ObjectFunctionsTest, AFreedObjectIsNoContainer)
{
    // A variable keeps the reference after the object is gone; it must not mean the scene.
    TVariableList vars;
    vars.AddVar(QStringLiteral("$o"), fkObject, {}, static_cast<std::uint32_t>(ObjRef(picture).Handle()), 0);
    scene.DeleteThis(picture);
    scene.FreeQueuedObjects();
    ASSERT_EQ(scene.ObjectCount(), 6);
    for (const char* text : {"GETOBJCOUNT($o)", "GETOBJECTOF($o,1)"}) {
        auto formula = TFormula::Parse(QString::fromUtf8(text));
        formula->Prepare(scene);
        TFormulaValue value;
        EvaluateFormula(&scene, nullptr, &vars, *formula, value);
        EXPECT_EQ(value.Number, 0) << text;
        EXPECT_FALSE(value.Object) << text;
    }
}

TEST_F(ObjectFunctionsTest, ViewAndFocus)
{
    scene.SetVisibleBounds(QRect(0, 0, 100, 100));
    picture->SetSize(20, 20);
    picture->SetPosition(90, 90);
    picture->UpdateLocalRect();
    EXPECT_EQ(Eval("ISINVIEW(A)"), QStringLiteral("n:1"));
    picture->SetPosition(100, 100);
    picture->UpdateLocalRect();
    EXPECT_EQ(Eval("ISINVIEW(A)"), QStringLiteral("n:0"));
    scene.SetFocus(holder);
    EXPECT_EQ(Eval("GETFOCUS()"), QStringLiteral("o:H"));

    // GETCONTAINER evaluates its whole list (the copy is made) and finds no target here.
    EXPECT_EQ(Eval("GETCONTAINER(L,NEWOBJECTFROM(A))"), QStringLiteral("o:none"));
    EXPECT_EQ(scene.ObjectCount(), 8);
    EXPECT_EQ(Eval("GETCONTAINER(A)"), QStringLiteral("o:none"));
}

TEST_F(ObjectFunctionsTest, LabelTextQueries)
{
    auto font = std::make_unique<test::TFontObjStub>();
    font->FName = QStringLiteral("Font");
    scene.AddObject(std::move(font));
    TDGObjLabel* label = Add<TDGObjLabel>(scene, "T");
    label->FTextID = QStringLiteral("abc def");
    label->FFontName = QStringLiteral("Font");
    label->FUseDibFont = true;
    label->FWrapText = false;
    label->FAlign = 0;
    label->DibFontChanged();
    const int joined = int(std::lround(label->FontInUse()->TextWidth(QStringLiteral("abc defgh"))));
    label->SetSize(joined + 1, 40);
    label->Fx = 30;
    label->Fy = 20;
    label->UpdateLocalRect();
    const int top = label->FAscent + 2;
    ExpectTable({
        {"CANADDTEXT(T,\"gh\")", "n:1"},
        {"CANADDTEXT(T,\"ghijklmnop\")", "n:0"},
        {"CANADDTEXT(T,5)", "n:0"},
    });
    EXPECT_EQ(Eval(QStringLiteral("WORDINTEXTATPOS(T,1,%1)").arg(top)), QStringLiteral("t:abc"));
    const int d = int(label->FontInUse()->TextWidth(QStringLiteral("abc d")));
    EXPECT_EQ(Eval(QStringLiteral("WORDINTEXTATPOS(T,%1,%2)").arg(d).arg(top)), QStringLiteral("t:def"));
    EXPECT_EQ(Eval(QStringLiteral("WORDINTEXTATPOS(T,\"1\",%1)").arg(top)), QStringLiteral("t:"));
}

TEST_F(ObjectFunctionsTest, ItemsOfDialogsAndLists)
{
    ExpectTable({
        {"ITEMS(D,1)", "t:dong"},
        {"ITEMS(L,0)", "t:one"},
        {"ITEMS(S,0)", "t:alpha"},
        {"ITEMS(S,1)", "t:"},
        {"ITEMS(A,0)", "t:"},
        {"ITEMS(5,0)", "t:"},
        {"ITEMDATA(L,0.5)", "n:1"},
        {"ITEMDATA(L,1.4)", "n:2"},
        {"ITEMDATA(L,1.5)", "n:0"},
        {"ITEMDATA(S,0)", "n:1"},
        {"ITEMDATA(A,0)", "n:0"},
        {"ITEMICON(L,2)", "n:20"},
        {"ITEMTRAILICON(L,2)", "n:21"},
        {"ITEMICON(S,0)", "n:0"},
        {"ITEMICON(L)", "n:0"},
    });
}

TEST_F(ObjectFunctionsTest, NewObjectFromCopiesOnlyWhilePlaying)
{
    scene.SetDesigning(true);
    EXPECT_EQ(Eval("NEWOBJECTFROM(A)"), QStringLiteral("o:none"));
    EXPECT_EQ(scene.ObjectCount(), 7);
    scene.SetDesigning(false);
    EXPECT_NE(Eval("NEWOBJECTFROM(A)"), QStringLiteral("o:none"));
    EXPECT_EQ(scene.ObjectCount(), 8);
}

TEST_F(ObjectFunctionsTest, MoveOnLineKeepsEveryStepAndSegmentBounded)
{
    const struct {
        const char* step;
        const char* x2;
        int points;
    } rows[] = {
        {"0", "10", 9}, {"-1", "10", 9}, {"0.5", "10", 9}, {"1", "10", 9}, {"5", "10", 3}, {"1000000000", "10", 2},
        {"1", "1000000000", kMaxPathPoints},
    };
    for (const auto& row : rows) {
        picture->SetPosition(50, 50);
        const QString call = QStringLiteral("MOVEONLINE(A,2,3,%1,3,%2)").arg(QString::fromUtf8(row.x2), QString::fromUtf8(row.step));
        EXPECT_EQ(Eval(call), QStringLiteral("n:1")) << row.step;
        EXPECT_LE(picture->FPathObj.Count(), row.points) << row.step;
        EXPECT_GE(picture->FPathObj.Count(), 1) << row.step;
        EXPECT_TRUE(picture->FPathMoving) << row.step;
        EXPECT_FALSE(picture->FPathObj.EnableRotating);
        EXPECT_EQ(QPointF(picture->Fx, picture->Fy), QPointF(2, 3)) << row.step;
    }
}

TEST_F(ObjectFunctionsTest, MoveByPathCopiesTheMoversPointsFromTheGivenStart)
{
    picture->SetPosition(40, 40);
    EXPECT_EQ(Eval("MOVEBYPATH(A,P,5,6,1)"), QStringLiteral("n:1"));
    EXPECT_EQ(picture->FPathObj.Count(), 0);
    EXPECT_FALSE(picture->FPathMoving);
    EXPECT_EQ(QPointF(picture->Fx, picture->Fy), QPointF(40, 40));

    mover->SetPosition(0, 0);
    mover->PathTo(4, 0);
    ASSERT_GT(mover->PointCount(), 1);
    EXPECT_EQ(Eval("MOVEBYPATH(A,P,5,6,1)"), QStringLiteral("n:1"));
    EXPECT_EQ(picture->FPathObj.Count(), mover->PointCount());
    EXPECT_TRUE(picture->FPathMoving);
    EXPECT_TRUE(picture->FPathObj.EnableRotating);
    EXPECT_EQ(QPointF(picture->Fx, picture->Fy), QPointF(5, 6));
    const auto& points = mover->MoverPoints()->Items();
    EXPECT_EQ(picture->FPathObj.GetPoint(picture->FPathObj.Count() - 1) - picture->FPathObj.GetPoint(0),
              QPointF(points.back().X - points.front().X, points.back().Y - points.front().Y));
}

TEST_F(ObjectFunctionsTest, AddExerciseReleasesTheBlockUnlessTheFourthArgumentKeepsIt)
{
    TDGObjectManager& manager = scene.ObjectManager();
    const struct {
        const char* tail;
        bool accept;
        const char* result;
        bool kept;
        const char* received;
    } rows[] = {
        {"", true, "n:1", false, "quiz|"},
        {",\"Title\"", true, "n:1", false, "quiz|Title"},
        {",\"Title\",0", true, "n:1", true, "quiz|Title"},
        {",5,1", true, "n:1", false, "quiz|"},
        {"", false, "n:0", false, "quiz|"},
        {",\"T\",0", false, "n:0", true, "quiz|T"},
    };
    for (const auto& row : rows) {
        holder->Received.clear();
        holder->Accept = row.accept;
        const int handle = manager.AddDataFromBuffer(QByteArrayLiteral("quiz"));
        ASSERT_GT(handle, 0);
        EXPECT_EQ(Eval(QStringLiteral("ADDEXERCISE(H,%1%2)").arg(handle).arg(QString::fromUtf8(row.tail))),
                  QString::fromUtf8(row.result))
            << row.tail;
        EXPECT_EQ(manager.GetData(handle) != nullptr, row.kept) << row.tail;
        EXPECT_EQ(holder->Received, QStringList{QString::fromUtf8(row.received)}) << row.tail;
        manager.FreeData(handle);
    }
    // No block, or no holder: nothing reaches the holder.
    holder->Received.clear();
    EXPECT_EQ(Eval("ADDEXERCISE(H,999)"), QStringLiteral("n:0"));
    const int handle = manager.AddDataFromBuffer(QByteArrayLiteral("quiz"));
    EXPECT_EQ(Eval(QStringLiteral("ADDEXERCISE(A,%1)").arg(handle)), QStringLiteral("n:0"));
    EXPECT_NE(manager.GetData(handle), nullptr);
    EXPECT_TRUE(holder->Received.isEmpty());
}

TEST_F(ObjectFunctionsTest, RequireBufferKeepsTheHostsBytesUnderAHandle)
{
    EXPECT_EQ(Eval("REQUIREBUFFER(1,2)"), QStringLiteral("n:0"));
    QStringList asked;
    QByteArray answer = QByteArrayLiteral("\x01\x02\x03");
    scene.OnRequireBuffer = [&](TDGScene&, const QString& id, const QString& data, QByteArray& buffer) {
        asked << id + u'/' + data;
        buffer = answer;
        return true;
    };
    const QString result = Eval("REQUIREBUFFER(7,2.5)");
    ASSERT_TRUE(result.startsWith(u"n:"));
    const TDGData* block = scene.ObjectManager().GetData(result.mid(2).toInt());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Bytes(), answer);
    EXPECT_EQ(asked, QStringList{QStringLiteral("7/2")});
    answer.clear();
    EXPECT_EQ(Eval("REQUIREBUFFER(7,2)"), QStringLiteral("n:0"));
    EXPECT_EQ(Eval("REQUIREBUFFER(7)"), QStringLiteral("n:0"));
}

TEST_F(ObjectFunctionsTest, HostQuestionsAndCursors)
{
    ExpectTable({
        {"CURSORCOUNT()", "n:2"},
        {"CURSORVISIBLE()", "n:1"},
        {"QUERYVALUE(\"x\")", "n:0"},
        {"QUERYSTRING(\"x\")", "t:"},
        {"ADDCURSOR(0,1,1,1)", "n:-1"},
        {"ADDCURSOR(0,1,1,1,1)", "n:-1"},
        {"REPLACECURSOR(7,0,1,1,1,1)", "n:7"},
    });
    QStringList calls;
    scene.OnCRSAdd = [&](base::TDibObject&, int frames, int speed, QPoint hot) {
        calls << QStringLiteral("add %1 %2 %3 %4").arg(frames).arg(speed).arg(hot.x()).arg(hot.y());
        return 12;
    };
    scene.OnCRSReplace = [&](int id, base::TDibObject&, int frames, int speed, QPoint hot) {
        calls << QStringLiteral("replace %1 %2 %3 %4 %5").arg(id).arg(frames).arg(speed).arg(hot.x()).arg(hot.y());
    };
    scene.OnCRSCount = [] { return 5; };
    scene.OnCRSVisible = [] { return false; };
    scene.OnQueryValue = [](TDGScene&, const QString& id, float& value) { value = id == u"half" ? 0.5f : 9; };
    scene.OnQueryString = [](TDGScene&, const QString& id, QString& value) { value = id + u'!'; };
    scene.AddDib(std::make_shared<base::TDibObject>());
    ExpectTable({
        {"ADDCURSOR(1,4,2,3,3)", "n:-1"},
        {"REPLACECURSOR(7,1,4,2,3,3)", "n:7"},
        {"ADDCURSOR(0,4,\"x\",2.5,3)", "n:12"},
        {"REPLACECURSOR(12,0,4,2,1,3.5)", "n:12"},
        {"CURSORCOUNT()", "n:5"},
        {"CURSORVISIBLE()", "n:0"},
        {"QUERYVALUE(\"half\")", "n:0.5"},
        {"QUERYVALUE(3)", "n:0"},
        {"QUERYSTRING(\"hi\")", "t:hi!"},
    });
    EXPECT_EQ(calls, (QStringList{QStringLiteral("add 4 0 2 3"), QStringLiteral("replace 12 4 2 1 4")}));
}

TEST_F(ObjectFunctionsTest, SceneExistsTestsOnlyScenesInsideTheScenesFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("scenes"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"scenes/Lesson1.scn", "scenes/Lesson2.scn", "scenes/Notes.txt", "Outside.scn"}) {
        QFile file(QDir(dir.path()).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(QDir(folder).filePath(QStringLiteral("Lesson2.scn")),
                            QDir(folder).filePath(QStringLiteral("Linked.scn"))));
    QStringList log;
    scene.OnLog = [&](TDGScene&, const QString& line) { log << line; };
    scene.SetPathRoots({QString(), folder, QString()});
    scene.ScenePath = folder + u'/';
    scene.SceneFilename = QDir(folder).filePath(QStringLiteral("Lesson1.scn"));
    ExpectTable({
        {"SCENEEXISTS(\"Lesson2\")", "n:1"},
        {"SCENEEXISTS(\"Lesson2.scn\")", "n:1"},
        {"SCENEEXISTS(\"Lesson2.txt\")", "n:1"},
        {"SCENEEXISTS(\"Notes\")", "n:0"},
        {"SCENEEXISTS(\"Linked\")", "n:1"},
        {"SCENEEXISTS(\"Lesson3\")", "n:0"},
        {"SCENEEXISTS(\"../Outside\")", "n:0"},
        {"SCENEEXISTS(\"../../etc/passwd\")", "n:0"},
        {"SCENEEXISTS(\"/etc/passwd\")", "n:0"},
        {"SCENEEXISTS(5)", "n:0"},
    });
    EXPECT_TRUE(log.contains(QStringLiteral("File access refused: ../../etc/passwd"))) << log.join(u'\n').toStdString();
}

} // namespace
} // namespace lumora::scene
