// The scene commands of the macro language over real macro texts: the view and cursor, the
// scene's pen on a recording canvas and on a background, list and table commands, the scene
// tasks in a main scene and in a sub-scene, the object manager's handles and pictures, and
// running macro text inside the caller's run.

#include "scene/script/scene_commands.h"

#include "base/canvas/dib_canvas.h"
#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "database/memo_fixture.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/support/frame_stage.h"
#include "scene/core/support/more_stub_kinds.h"
#include "scene/core/variable_list.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/script_host_impl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>

namespace lumora::scene {
namespace {

using test::TCodedStub;
using test::SolidPicture;

QRgb FirstPixel(const base::TDibObject* dib) { return dib ? dib->Image().pixel(0, 0) : 0; }

QString Flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// Every call a stub takes, as "Name args" lines.
struct TCalls {
    QStringList Calls;
    void Add(const QString& line) { Calls << line; }
};

class TPen : public TCodedStub<0>, public TPenTargetKind, public TCalls {
public:
    TPenTargetKind* AsPenTarget() override { return this; }
    void MoveTo(float x, float y) override { Add(QStringLiteral("MoveTo %1 %2").arg(x).arg(y)); }
    void LineTo(float x, float y) override { Add(QStringLiteral("LineTo %1 %2").arg(x).arg(y)); }
    void BarTo(float x, float y) override { Add(QStringLiteral("BarTo %1 %2").arg(x).arg(y)); }
    void EllipseTo(float, float) override {}
    void SetGraphAttr(base::TColor colour, int width) override
    {
        Add(QStringLiteral("SetGraph %1 %2").arg(colour).arg(width));
    }
    void Clear() override { Add(QStringLiteral("Clear")); }
    void DrawObject(TDGObjBase& object, bool flag) override
    {
        Add(QStringLiteral("DrawObject %1 %2").arg(object.FName, Flag(flag)));
    }
};

class TList : public TCodedStub<39>, public TListCommandsKind, public TCalls {
public:
    TListCommandsKind* AsListCommands() override { return this; }
    bool Clear() override { return Record(QStringLiteral("Clear")); }
    bool DeleteItem(int index) override { return Record(QStringLiteral("DeleteItem %1").arg(index)); }
    bool AddItem(const QString& text, int data) override { return Record(QStringLiteral("AddItem %1 %2").arg(text).arg(data)); }
    bool Sort() override { return Record(QStringLiteral("Sort")); }
    bool EnableItem(const QString& text, bool on) override { return Record(QStringLiteral("EnableItem %1 %2").arg(text, Flag(on))); }

private:
    bool Record(const QString& line)
    {
        Add(line);
        return true;
    }
};

class TTable : public TCodedStub<38>, public TTableCommandsKind, public TCalls {
public:
    TTableCommandsKind* AsTableCommands() override { return this; }
    bool TableOpen() const override { return true; }
    void AppendBlank() override { Add(QStringLiteral("AppendBlank")); }
    void InsertBlank() override { Add(QStringLiteral("InsertBlank")); }
    void Flush() override { Add(QStringLiteral("Flush")); }
};

// A scene with the real host, a recording canvas, a background "Back", a list "List", a
// table "Table" and a plain "Ball"; scene tasks, cursor calls and the log recorded.
class SceneCommands : public ::testing::Test {
protected:
    SceneCommands() : image(64, 48, QImage::Format_ARGB32_Premultiplied)
    {
        SetScriptHost(&host);
        scene.Debugging = true;
        scene.OnLog = [this](TDGScene&, const QString& line) { log << line; };
        scene.OnSceneTask = [this](TDGScene&, int task, double a, double b, const QString& text) {
            tasks << QStringLiteral("%1 %2 %3 %4").arg(task).arg(a).arg(b).arg(text);
        };
        scene.OnCRSShow = [this](bool visible) { tasks << QStringLiteral("cursor ") + Flag(visible); };
        image.fill(Qt::white);
        context = base::TDGDibContext::CreateFrom(&image);
        auto recorder = std::make_unique<base::TRecordingCanvas>(&image);
        canvas = recorder.get();
        context->AttachCanvas(std::move(recorder));
        scene.Canvas().SetCanvasContext(context.get());
        back = Add<TPen>("Back");
        list = Add<TList>("List");
        table = Add<TTable>("Table");
        ball = Add<TDGObjBase>("Ball");
    }
    ~SceneCommands() override
    {
        scene.Canvas().SetCanvasContext(nullptr);
        SetScriptHost(nullptr);
    }

    template <typename T>
    T* Add(const char* name)
    {
        auto object = std::make_unique<T>();
        T* raw = object.get();
        raw->FName = QString::fromLatin1(name);
        scene.AddObject(std::move(object));
        return raw;
    }
    // Runs text (lines joined by CR LF) as the scene's main procedure macro.
    RunResult Run(const QString& text)
    {
        auto macro = std::make_unique<TMacroList>(QString(text).replace(u'\n', QStringLiteral("\r\n")));
        EXPECT_NE(macro->Compiled(), nullptr) << text.toStdString();
        macro->Bind(scene, nullptr);
        scene.SetSceneMacro(smProc, std::move(macro));
        return scene.RunMacro(nullptr, smProc, scene.SceneMacro(smProc));
    }
    // The log lines without their line numbers and quotes.
    QStringList Trace() const
    {
        QStringList out;
        for (const QString& line : log)
            out << line.section(QStringLiteral(": "), 1).remove(u'"');
        return out;
    }
    // What reached the scene canvas, one word an operation.
    QStringList CanvasOps() const
    {
        QStringList out;
        for (const base::TCanvasOp& op : canvas->Ops) {
            if (op.Kind == base::TCanvasOpKind::Line)
                out << QStringLiteral("line %1,%2-%3,%4").arg(op.P1.x()).arg(op.P1.y()).arg(op.P2.x()).arg(op.P2.y());
            else if (op.Kind == base::TCanvasOpKind::FillRect)
                out << QStringLiteral("fill %1,%2 %3x%4").arg(op.Dst.x()).arg(op.Dst.y()).arg(op.Dst.width()).arg(op.Dst.height());
            else if (op.Kind == base::TCanvasOpKind::Bitmap)
                out << QStringLiteral("bitmap %1,%2").arg(op.DeviceRect().x()).arg(op.DeviceRect().y());
        }
        return out;
    }
    QString Pen() const { return QStringLiteral("%1,%2").arg(scene.GraphX).arg(scene.GraphY); }
    void SetGlobalText(const char* name, const QString& text)
    {
        scene.GlobalVarList().AddVar(QString::fromLatin1(name), vkText, text, 0, 0);
    }

    TScriptHostImpl host;
    TDGScene scene;
    QImage image;
    std::unique_ptr<base::TDGDibContext> context;
    base::TRecordingCanvas* canvas = nullptr;
    TPen* back = nullptr;
    TList* list = nullptr;
    TTable* table = nullptr;
    TDGObjBase* ball = nullptr;
    QStringList log, tasks;
};

// Formulas that give NaN (an infinity less itself; "/" by 0 keeps its left side).
const QString kInf = QStringLiteral("1000000") + QStringLiteral("*1000000").repeated(60);
const QString kNaN = QStringLiteral("(") + kInf + u'-' + kInf + u')';

TEST_F(SceneCommands, PenCommandsDrawOnTheCanvasOrTheBackground)
{
    const struct {
        QString macro;
        QStringList canvas;     // what reached the scene canvas
        QStringList background; // what the background took
        const char* pen;
    } rows[] = {
        // Coordinates are not rounded; "SmoothLineTo" draws as "LineTo".
        {"MoveTo NULL 1.5, 2.25\nLineTo NULL 4, 5\nSmoothLineTo NULL 6, 7",
         {"line 1.5,2.25-4,5", "line 4,5-6,7"}, {}, "6,7"},
        {"MoveTo Back 1.5, 2.25\nLineTo Back 4, 5\nSmoothLineTo Back 6, 7\nBarTo Back 8, 9",
         {}, {"MoveTo 1.5 2.25", "LineTo 4 5", "LineTo 6 7", "BarTo 8 9"}, "8,9"},
        {"MoveTo NULL 10, 10\nBarTo NULL 4, 6", {"fill 10,10 -6x-4"}, {}, "4,6"},
        {"PathTo NULL 3, 4", {}, {}, "3,4"},
        // Colour and width are rounded, halves to even; a width of 0 is 1.
        {"SetGraph Back 2.5, 0", {}, {"SetGraph 2 1"}, "0,0"},
        {"SetGraph Back 4294967295, 3.5", {}, {"SetGraph 4294967295 4"}, "0,0"},
        // A point that is no number moves nothing.
        {"MoveTo NULL 5, 5\nMoveTo NULL " + kNaN + ", 1\nLineTo Back 2, " + kNaN, {}, {}, "5,5"},
        {"DrawObject Back Ball, 1\nDrawObject Back 7, 1\nDrawObject Ball Back, 0", {}, {"DrawObject Ball true"}, "0,0"},
        {"Clear Back", {}, {"Clear"}, "0,0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.macro.toStdString());
        scene.GraphX = scene.GraphY = 0;
        canvas->Ops.clear();
        back->Calls.clear();
        EXPECT_EQ(Run(row.macro), RunResult::Completed);
        EXPECT_EQ(CanvasOps(), row.canvas);
        EXPECT_EQ(back->Calls, row.background);
        EXPECT_EQ(Pen(), QString::fromLatin1(row.pen));
    }
}

TEST_F(SceneCommands, ViewCursorAndPictureCommandsReachTheScene)
{
    scene.AddDib(SolidPicture(qRgb(0, 128, 0), 6, 4));
    auto* box = Add<test::TGroupStub>("Box");
    box->FStyle = test::kScrollBoxKind;
    const struct {
        QString macro;
        std::function<QString()> observe;
        const char* expected;
    } rows[] = {
        {"SetGraphOpacity NULL 40.5", [&] { return QString::number(scene.GraphOpacity); }, "40"},
        {"FadeIn NULL 5, 255", [&] { return QString::number(scene.FadeDelta()); }, "5"},
        {"FadeOut NULL 2.5, 0", [&] { return QString::number(scene.FadeDelta()); }, "-2"},
        {"FadeIn NULL " + kNaN + ", 0", [&] { return QString::number(scene.FadeDelta()); }, "0"},
        {"ShowCursor\nHideCursor", [&] { return tasks.join(u'|'); }, "cursor true|cursor false"},
        {"Invalidate", [&] { return QString::number(scene.NeedDrawNow); }, "1"},
        {"MoveSubSceneBelow NULL 1", [&] { return QString::number(scene.SubSceneBelow); }, "1"},
        // A scroll rounds its distance.
        {"Scroll Box 7.5, 0\nScroll Box 2.4, 0", [&] { return QString::number(box->ScrolledBy); }, "10"},
        {"MoveTo NULL 11, 12\nDrawDibItem NULL 0.4\nDrawDibItem NULL 1", [&] { return CanvasOps().join(u'|'); },
         "bitmap 11,12"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.macro.toStdString());
        scene.FadeIn(0, 0);
        scene.ClearRedraw();
        scene.SubSceneBelow = false;
        scene.GraphOpacity = 100;
        box->ScrolledBy = 0;
        tasks.clear();
        canvas->Ops.clear();
        EXPECT_EQ(Run(row.macro), RunResult::Completed);
        EXPECT_EQ(row.observe(), QString::fromLatin1(row.expected));
    }
    // A sub-scene does not move itself below.
    scene.ThisIsSubScene = true;
    Run("MoveSubSceneBelow NULL 1");
    EXPECT_FALSE(scene.SubSceneBelow);
}

TEST_F(SceneCommands, ListAndTableCommandsGoToTheirKinds)
{
    const struct {
        QString macro;
        QStringList list, table;
    } rows[] = {
        {"Clear List\nDeleteItem List 2.5\nAddItem List \"x\", 7.5\nSort List\nEnableItem List \"x\", 0",
         {"Clear", "DeleteItem 2", "AddItem x 8", "Sort", "EnableItem x false"}, {}},
        {"odfAppendBlank Table\nodfInsertBlank Table\nodfFlush Table", {}, {"AppendBlank", "InsertBlank", "Flush"}},
        // Other kinds, no target and indexes that are no numbers do nothing.
        {"Clear Ball\nAddItem Table \"y\", 1\nodfFlush List\nSort NULL\nDeleteItem List " + kNaN, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.macro.toStdString());
        list->Calls.clear();
        table->Calls.clear();
        EXPECT_EQ(Run(row.macro), RunResult::Completed);
        EXPECT_EQ(list->Calls, row.list);
        EXPECT_EQ(table->Calls, row.table);
    }
}

TEST_F(SceneCommands, SceneTasksReachTheHostWithTheirNumbers)
{
    const struct {
        const char* macro;
        const char* main; // the task a main scene raises
        const char* sub;  // the task a sub-scene raises
    } rows[] = {
        {"LoadScene \"Next\"", "1 0 0 Next", ""},
        {"LoadSubScene \"Side\"", "2 0 0 Side", ""},
        {"ClearSubScene", "3 0 0 ", ""},
        {"ScenePause", "4 0 0 ", "4 0 0 "},
        {"SceneResume", "5 0 0 ", "5 0 0 "},
        // The numbers reach the host unrounded.
        {"SetData NULL 1.5, 2.25", "6 1.5 2.25 ", "6 1.5 2.25 "},
        {"SetSubData NULL 3.5, 4", "7 3.5 4 ", "7 3.5 4 "},
        {"SetDataString NULL 7.5, \"hi\"", "8 7.5 0 hi", "8 7.5 0 hi"},
        {"SetSubDataString NULL 2, \"yo\"", "9 2 0 yo", "9 2 0 yo"},
    };
    for (const bool sub : {false, true}) {
        scene.ThisIsSubScene = sub;
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.macro) + (sub ? " in a sub-scene" : ""));
            tasks.clear();
            EXPECT_EQ(Run(QString::fromLatin1(row.macro)), RunResult::Completed);
            EXPECT_EQ(tasks.join(u'|'), QString::fromLatin1(sub ? row.sub : row.main));
        }
    }
    // Without a host event nothing is raised, and nothing fails.
    scene.OnSceneTask = nullptr;
    EXPECT_EQ(Run("LoadScene \"Next\"\nSetData NULL 1, 2"), RunResult::Completed);
}

TEST_F(SceneCommands, HandleCommandsTakeAPlainNumberVariable)
{
    TDGObjectManager& manager = scene.ObjectManager();
    const int array = manager.NewIntArray(4);
    const int data = manager.AddDataFromBuffer("xyz");
    ASSERT_GT(array, 0);
    ASSERT_GT(data, 0);
    SetGlobalText("$s", QString::number(array));
    const struct {
        QString macro;
        std::function<QString()> observe;
        const char* expected;
    } rows[] = {
        {QStringLiteral("$a := %1\nSetArray $a 1, 7.5\nSetArray $a 2.5, -3").arg(array),
         [&] { return QStringLiteral("%1 %2").arg(manager.GetArrayValue(array, 1)).arg(manager.GetArrayValue(array, 2)); },
         "8 -3"},
        // Not a number variable, not a plain variable, an index that is no number: nothing.
        {QStringLiteral("SetArray $s 0, 9\nSetArray Ball 0, 9\n$a := %1\nSetArray $a %2, 9").arg(array).arg(kNaN),
         [&] { return QString::number(manager.GetArrayValue(array, 0)); }, "0"},
        // A handle of another sort is not freed.
        {QStringLiteral("$a := %1\n$d := %2\nFreeData $a\nFreeArray $d").arg(array).arg(data),
         [&] { return QStringLiteral("%1 %2").arg(manager.GetArrayLength(array)).arg(Flag(manager.GetData(data) != nullptr)); },
         "4 true"},
        {QStringLiteral("$a := %1\n$d := %2\nFreeArray $a\nFreeData $d").arg(array).arg(data),
         [&] { return QStringLiteral("%1 %2").arg(manager.GetArrayLength(array)).arg(Flag(manager.GetData(data) != nullptr)); },
         "-1 false"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.macro.toStdString());
        EXPECT_EQ(Run(row.macro), RunResult::Completed);
        EXPECT_EQ(row.observe(), QString::fromLatin1(row.expected));
    }
}

TEST_F(SceneCommands, PicturesOfHandlesAreSharedWithImageEntries)
{
    database::testing::Memos memos;
    memos.store(1, SolidPicture(qRgb(255, 0, 255), 5, 2)->EncodeDex(100), 9);
    memos.obj.ODF()->Go(1);
    TDGObjectManager& manager = scene.ObjectManager();
    const int picture = manager.GetMemoDib(&memos.obj, QStringLiteral("NOTE"));
    const int array = manager.NewByteArray(2);
    ASSERT_GT(picture, 0);
    scene.AddDib(SolidPicture(qRgb(255, 0, 0), 3, 3));
    scene.AddDib(SolidPicture(qRgb(0, 0, 255), 3, 3));
    const QRgb red = qRgb(255, 0, 0), magenta = qRgb(255, 0, 255);

    // No handle, or a handle that holds no picture, leaves the entry as it is.
    Run(QStringLiteral("ReplaceDib NULL 0, 0\n$a := %1\nReplaceDib NULL 0, $a").arg(array));
    EXPECT_EQ(FirstPixel(scene.GetDib(0)), red);

    Run(QStringLiteral("$p := %1\nDrawDib $p 3.5, 4\nReplaceDib NULL 0, $p\nReplaceDib NULL 1, $p").arg(picture));
    EXPECT_EQ(CanvasOps(), QStringList{"bitmap 4,4"});
    EXPECT_EQ(FirstPixel(scene.GetDib(0)), magenta);
    EXPECT_EQ(scene.GetDib(0), scene.GetDib(1));

    // Freed for scripts, the picture draws nothing and frees nothing again; the entries keep
    // their pixels until they let go themselves.
    canvas->Ops.clear();
    Run(QStringLiteral("$p := %1\nFreeDib $p\nDrawDib $p 0, 0\nFreeDib $p").arg(picture));
    EXPECT_EQ(CanvasOps(), QStringList());
    EXPECT_EQ(manager.GetDib(picture), nullptr);
    EXPECT_EQ(FirstPixel(scene.GetDib(1)), magenta);
    scene.Empty();
    EXPECT_EQ(scene.DibCount(), 0);
}

TEST_F(SceneCommands, ExecuteRunsTextAsAMacroOfItsOwnInsideTheRun)
{
    SetGlobalText("$var", "Var $v Number\r\n$v := 5\r\nLog $v\r\nSetXPos THIS 12");
    SetGlobalText("$bad", "Nonsense is no statement");
    SetGlobalText("$self", "Execute NULL $self");
    SetGlobalText("$loop", "While 1\r\nEndWhile");
    const struct {
        const char* macro;
        RunResult result;
        const char* trace;
    } rows[] = {
        // Its variables are gone when the statement ends; its "THIS" is the target.
        {"Execute Ball $var\nLog $v", RunResult::Completed, "5.00|Variable not found: $v|0.00"},
        {"Execute NULL $bad\nLog \"after\"", RunResult::Completed, "after"},
        // A text that runs itself stops at the nesting cap, the whole run with it.
        {"Execute NULL $self\nLog \"after\"", RunResult::Watchdog, "Macro bị dừng: các macro gọi nhau lồng quá sâu"},
        // Its statements count against the caller's budget.
        {"Execute NULL $loop\nLog \"after\"", RunResult::Watchdog, "Macro bị dừng: chạy quá nhiều lệnh liên tiếp"},
    };
    host.Limits.Budget = 10'000;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.macro);
        log.clear();
        ball->Fx = 0;
        EXPECT_EQ(Run(QString::fromLatin1(row.macro)), row.result);
        EXPECT_EQ(Trace().join(u'|'), QString::fromUtf8(row.trace));
    }
    EXPECT_EQ(ball->Fx, 0);
    Run("Execute Ball $var");
    EXPECT_EQ(ball->Fx, 12);
}

} // namespace
} // namespace lumora::scene
