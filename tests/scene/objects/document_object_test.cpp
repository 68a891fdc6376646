#include "scene/objects/document_object.h"

#include "base/core/string_list.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "database/odf_file.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/objects/database_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/scroll_bar_object.h"
#include "scene/objects/support/kind_record.h"
#include "scene/script/support/script_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace lumora::scene {
namespace {

using test::KindRecord;
using test::ReadRecord;

// A document block from the editor's own writer: n paragraphs of words, the first holding a
// link over "dictionary" (characters 21 to 30) with data 7.
QByteArray DocumentBlock(int paragraphs)
{
    editor::TDocumentView writer(nullptr);
    QString tagged = QStringLiteral("<f0>Hello world, see the dictionary entry");
    for (int i = 1; i < paragraphs; ++i)
        tagged += QStringLiteral("<p0:0>Paragraph %1 with a few more words to fill a line").arg(i);
    writer.SetFormatText(tagged + QStringLiteral("<e0:0>"));
    writer.AddHyperLink(21, 30, QStringLiteral("dictionary"), 7);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_GT(writer.SaveDataToStream(&out), 23u);
    return out.data();
}

double Number(const TDGObjBase& object, int code)
{
    double number = -1;
    QString text;
    TDGObjBase* other = nullptr;
    EXPECT_EQ(object.GetValue(code, number, text, other), kValueNumber) << code;
    return number;
}

// A scene with the real script host and one document "Doc" at (20, 10), 300 x 200, read
// from a record laid out by hand; no player shows the scene.
class DocumentObjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }
    void SetUp() override
    {
        auto object = ReadRecord(scene(), KindRecord(kDocumentKindCode, "Name:Doc\rX:20\rY:10\rWidth:300\rHeight:200\r"
                                                                      "ColWidth:150\rColSpacing:x\rScrollbar:Bar\r"));
        ASSERT_NE(object, nullptr);
        doc = dynamic_cast<TDGObjDocument*>(object.get());
        ASSERT_NE(doc, nullptr);
        scene().AddObject(std::move(object));
    }
    TDGScene& scene() { return stage.scene; }
    void On(int event, const char* text)
    {
        auto macro = std::make_unique<TMacroList>(QString::fromUtf8(text));
        ASSERT_NE(macro->Compiled(), nullptr) << text;
        ASSERT_TRUE(doc->SetCustomMacro(event, macro));
        doc->BindMacros();
    }
    void Play()
    {
        scene().BeforePlay();
        scene().SetPlaying(true);
        ASSERT_NE(doc->Document(), nullptr);
    }
    void Load(int paragraphs)
    {
        const int h = scene().ObjectManager().AddDataFromBuffer(DocumentBlock(paragraphs));
        ASSERT_NE(h, 0);
        doc->SetValue(pcData, h, QString(), nullptr);
    }
    QString Log() const { return stage.log.join(QLatin1Char(' ')); }

    test::ScriptStage stage;
    TDGObjDocument* doc = nullptr;
};

TEST_F(DocumentObjectTest, RecordAndPropertyText)
{
    EXPECT_EQ(doc->FWidth, 300);
    EXPECT_EQ(doc->FFixColWidth, 150); // stored values are kept as written
    EXPECT_EQ(doc->FColSpacing, 2);
    EXPECT_EQ(doc->FScrollbarName, QStringLiteral("Bar"));
    ASSERT_NE(doc->DocumentImage(), nullptr);
    EXPECT_EQ(doc->DocumentImage()->Width(), 300);
    doc->FAngle = 12.5f;
    doc->FSelectColor = 0x123456;
    doc->FFieldname = QStringLiteral("Body");
    const QString text = doc->GetPropsText();
    EXPECT_TRUE(text.contains(QStringLiteral("\rScrollbar:Bar\rUseDibFont:0\rUseTemplate:0\rTemplateFile:\rViewMode:0\r"
                                             "ColWidth:150\rShowLines:1\rLineColor:$00000000\rColSpacing:2\r"
                                             "Angle:12.50\rSkew:0\rOrient:0\rSkewDis:0.00\rODF:\rODFField:Body\rRecNo:0\r"
                                             "SelColor:$00123456\rHighColor:$000000FF\r")))
        << qPrintable(text);
    auto again = ReadRecord(scene(), KindRecord(kDocumentKindCode, text.toLatin1()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPropsText(), text);
    TDGObjDocument copy;
    copy.CopyFrom(*doc);
    EXPECT_EQ(copy.FFieldname, QStringLiteral("Body"));
    EXPECT_TRUE(copy.FScrollbarName.isEmpty());
    EXPECT_EQ(copy.Document(), nullptr);
    test::ExpectTruncationsRefused(scene(), KindRecord(kDocumentKindCode, "ViewMode:1\rODF:Words\r"));
}

TEST_F(DocumentObjectTest, ScriptValuesAreKeptInRange)
{
    struct Case {
        int code;
        double set, expected;
    };
    const Case cases[] = {
        {pcColWidth, 150, 200}, {pcColWidth, 260, 260}, {pcColSpacing, 70, 50}, {pcColSpacing, -3, 0},
        {pcSkewDistance, 100, 89}, {pcSkewDistance, -100, -89}, {pcScaleParagraph, 0.5, 1},
        {pcScaleParagraph, 1.5, 1.5}, {pcViewMode, 1, 1}, {pcHighlightStart, 10, 10},
    };
    for (const Case& c : cases) {
        doc->SetValue(c.code, c.set, QString(), nullptr);
        EXPECT_EQ(Number(*doc, c.code), c.expected) << c.code << ' ' << c.set;
    }
    // Angle, Orientation and Skew by code leave the local rectangle; SkewDistance recomputes it.
    const QRectF before = doc->LocalRect();
    doc->SetValue(pcAngle, 45, QString(), nullptr);
    doc->SetValue(pcSkew, 1, QString(), nullptr);
    EXPECT_EQ(doc->LocalRect(), before);
    doc->SetValue(pcSkewDistance, 30, QString(), nullptr);
    EXPECT_NE(doc->LocalRect(), before);
    // Before play there is no view: its values read 0 or empty and PageIndex is ignored.
    doc->SetValue(pcPageIndex, 3, QString(), nullptr);
    for (int code : {pcPageCount, pcPageIndex, pcDocumentHeight})
        EXPECT_EQ(Number(*doc, code), 0) << code;
    double number = 0;
    QString text = QStringLiteral("x");
    TDGObjBase* other = nullptr;
    EXPECT_EQ(doc->GetValue(pcText, number, text, other), kValueText);
    EXPECT_TRUE(text.isEmpty());
    base::TDataStringList list;
    doc->GetPropsToList(list);
    EXPECT_GE(list.Count(), 25);
}

TEST_F(DocumentObjectTest, PagesAndAHyperlinkInAScene)
{
    On(TDGObjDocument::kOnPageChanged, "Log Doc.PageIndex");
    On(TDGObjDocument::kOnHyperlink, "Log $Data\r\nLog $Text");
    auto bar = std::make_unique<TDGObjScrollbar>();
    bar->FName = QStringLiteral("Bar");
    bar->SetParentScene(&scene());
    TDGObjScrollbar* scrollbar = bar.get();
    scene().AddObject(std::move(bar));
    Play();
    EXPECT_EQ(doc->LinkedScrollbar(), scrollbar);
    EXPECT_EQ(scrollbar->RelatedObject(), doc);
    Load(60);
    EXPECT_GT(Number(*doc, pcDocumentHeight), 200);
    EXPECT_GT(scrollbar->FMax, 0); // the view's scroll state reached the bar

    doc->SetValue(pcViewMode, 1, QString(), nullptr);
    ASSERT_GT(Number(*doc, pcPageCount), 1);
    stage.log.clear();
    scene().DrainRunLater();
    stage.log.clear();
    doc->SetValue(pcPageIndex, 2, QString(), nullptr);
    EXPECT_EQ(Number(*doc, pcPageIndex), 2);
    EXPECT_TRUE(stage.log.isEmpty()); // the page event waits for the end of the step
    scene().DrainRunLater();
    EXPECT_EQ(Log(), QStringLiteral("0: 2.00"));

    // Back to the first page and a press on the link.
    doc->SetValue(pcPageIndex, 1, QString(), nullptr);
    doc->SetValue(pcViewMode, 0, QString(), nullptr);
    base::TDGDibContext context(360, 240);
    context.Bitmap()->fill(Qt::white);
    context.BeginScene();
    doc->Draw(context);
    context.EndScene();
    lumora::test::SaveTestOutput(*context.Bitmap(), QStringLiteral("document_object_scene"));
    int ink = 0;
    for (int y = 10; y < 210; ++y)
        for (int x = 20; x < 320; ++x)
            ink += qGray(context.Bitmap()->pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(ink, 50);

    const QPoint link = doc->Document()->GetIndexPoint(0, 24);
    scene().DrainRunLater();
    stage.log.clear();
    TDGObjBase::TGestureInfo gesture;
    const float x = 20 + float(link.x()) + 2, y = 10 + 5;
    EXPECT_TRUE(doc->MouseDown(gesture, x, y));
    EXPECT_EQ(scene().CaptureObject(), doc);
    EXPECT_TRUE(stage.log.isEmpty());
    scene().DrainRunLater();
    EXPECT_EQ(Log(), QStringLiteral("0: 7.00 1: \"dictionary\""));
    doc->MouseUp(gesture, x, y);
    EXPECT_FALSE(doc->MouseDown(gesture, 5, 5)); // outside
}

// Font creation runs its macro at once, inside the view's layout; what the macro asks that
// would replace the document (another view mode, hiding the object) waits for the view.
TEST_F(DocumentObjectTest, FontMacroChangesWaitForTheView)
{
    On(TDGObjDocument::kOnCreateFont,
       "$Size := 20.5\r\nLog Doc.ViewMode\r\nDoc.ViewMode := 1\r\nDoc.ColSpacing := 30\r\nHide Doc");
    Play();
    stage.log.clear();
    Load(3);
    ASSERT_FALSE(stage.log.isEmpty());
    // Every font the layout made saw the mode it started with, and the change came after.
    for (const QString& line : stage.log)
        EXPECT_TRUE(line.endsWith(QStringLiteral(": 0.00"))) << qPrintable(line);
    EXPECT_EQ(Number(*doc, pcViewMode), 1);
    EXPECT_TRUE(doc->Document()->ViewByPage());
    EXPECT_EQ(doc->Document()->Spacing(), 30);
    EXPECT_FALSE(doc->FEnabled);
    EXPECT_EQ(doc->DocumentImage(), nullptr);
    EXPECT_EQ(doc->Document()->GetFontFormat(0).ftHeight, 20); // 20.5 halves to even
}

TEST_F(DocumentObjectTest, AVerticalSwipeSlowsDownFrameByFrame)
{
    Play();
    Load(80);
    editor::TDocumentView& view = *doc->Document();
    ASSERT_EQ(view.Viewport().y(), 0);
    doc->FSwipeDirection = 1;
    doc->FSwipeDistance = 5; // the swipe of velocity -500
    doc->FSwiping = true;
    const int expected[] = {5, 10, 15, 19, 23, 27}; // 5, 9.8, 14.6, 19.4, 23.2, 27
    for (int step : expected) {
        doc->Action();
        EXPECT_EQ(view.Viewport().y(), step);
    }
    int frames = 6;
    while (doc->Swiping() && frames < 100) {
        doc->Action();
        ++frames;
    }
    EXPECT_EQ(frames, 25);
    // A press stops a running swipe at once.
    doc->FSwiping = true;
    doc->FSwipeDistance = 5;
    TDGObjBase::TGestureInfo gesture;
    EXPECT_TRUE(doc->MouseDown(gesture, 100, 100));
    EXPECT_FALSE(doc->Swiping());
}

// Columns of the stored width 150 are refused by the view: the mode falls back to what the
// view shows; a script's width of 150 becomes 200, which the view takes.
TEST_F(DocumentObjectTest, FixedColumnsTheViewRefusesFallBack)
{
    Play();
    Load(40);
    doc->SetValue(pcViewMode, 2, QString(), nullptr);
    EXPECT_EQ(Number(*doc, pcViewMode), 0);
    EXPECT_FALSE(doc->Document()->UsingFixColumnWidth());
    doc->SetValue(pcColWidth, 150, QString(), nullptr);
    doc->SetValue(pcViewMode, 2, QString(), nullptr);
    EXPECT_EQ(Number(*doc, pcViewMode), 2);
    EXPECT_TRUE(doc->Document()->UsingFixColumnWidth());
}

// HighlightStart first, HighlightEnd last: the range is highlighted in the image; an end set
// again to its value changes nothing; a start at or past the end clears the highlight.
TEST_F(DocumentObjectTest, HighlightFollowsTheEnd)
{
    Play();
    Load(3);
    auto reddish = [&] {
        doc->RenderIfNeeded();
        const QImage& image = doc->DocumentImage()->Image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += qAlpha(p) > 0 && qRed(p) > qGreen(p) + 60 ? 1 : 0;
            }
        return n;
    };
    EXPECT_EQ(reddish(), 0);
    doc->SetValue(pcHighlightStart, 10, QString(), nullptr);
    doc->SetValue(pcHighlightEnd, 20, QString(), nullptr);
    const int highlighted = reddish();
    EXPECT_GT(highlighted, 20);
    doc->SetValue(pcHighlightStart, 0, QString(), nullptr);
    doc->SetValue(pcHighlightEnd, 20, QString(), nullptr); // unchanged end: nothing happens
    EXPECT_EQ(reddish(), highlighted);
    doc->SetValue(pcHighlightStart, 20, QString(), nullptr);
    doc->SetValue(pcHighlightEnd, 10, QString(), nullptr);
    EXPECT_EQ(reddish(), 0);
}

// A release after a tap clears the selection; after a vertical swipe it starts the object's
// own swipe from the gesture's velocity; in page mode nothing swipes.
TEST_F(DocumentObjectTest, TapsAndSwipesOnRelease)
{
    Play();
    Load(80);
    struct Case {
        TMouseGestureInfo gesture;
        bool pages, swiping, selected;
        double distance;
    };
    const Case cases[] = {
        {{false, false, 0, 0, true}, false, false, false, 0},
        {{false, true, 0, -500, false}, false, true, true, 5},
        {{false, true, 0, 800, false}, false, true, true, 8},
        {{false, true, 0, -500, false}, true, false, true, 0},
        {{true, false, -500, 0, false}, false, false, true, 0}, // sideways only with fixed columns
    };
    for (const Case& c : cases) {
        doc->SetValue(pcViewMode, c.pages ? 1 : 0, QString(), nullptr);
        doc->FSwiping = false;
        doc->Document()->SetSelect(0, 5);
        TTouchPoint touch{doc->Ref(), &scene()};
        scene().TouchUp(touch, QPointF(100, 100), c.gesture);
        EXPECT_EQ(doc->Swiping(), c.swiping) << c.gesture.VelocityY;
        EXPECT_EQ(doc->Document()->SelLength() > 0, c.selected) << c.gesture.VelocityY;
        if (c.swiping) {
            EXPECT_DOUBLE_EQ(doc->FSwipeDistance, c.distance);
            EXPECT_EQ(doc->FSwipeDirection, c.gesture.VelocityY < 0 ? 1 : -1);
        }
    }
}

// A template named with a folder that is not there is taken from the scene's folder; one
// outside the folders a scene may read is ignored, and the document keeps its own formats.
TEST_F(DocumentObjectTest, TemplatesThroughThePathPolicy)
{
    QTemporaryDir root;
    for (const char* sub : {"scene", "elsewhere"})
        ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(sub)));
    const QString folder = root.filePath(QStringLiteral("scene"));
    scene().SetPathRoots({QString(), folder, QString()});
    scene().ScenePath = folder + QLatin1Char('/');
    auto writeTemplate = [](const QString& path) {
        editor::TDocumentView writer(nullptr);
        writer.SetFormatText(QStringLiteral("<f0>look<e0:0>"));
        for (int size : {20, 30}) {
            editor::TCharFormat format = editor::TAbstractFormatEditor::DefaultFontFormat();
            format.ftHeight = std::int16_t(size);
            writer.AddFontFormat(&format);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(writer.SaveDataToStream(&file), 23u);
    };
    writeTemplate(folder + QStringLiteral("/look.dft"));
    writeTemplate(root.filePath(QStringLiteral("elsewhere/outside.dft")));
    struct Case {
        QString name;
        int fonts;
    };
    const Case cases[] = {
        {QStringLiteral("look.dft"), 3},
        {QStringLiteral("C:\\lessons\\look.dft"), 3},
        {root.filePath(QStringLiteral("elsewhere/outside.dft")), 1},
        {QStringLiteral("../elsewhere/outside.dft"), 1},
        {QStringLiteral("missing.dft"), 1},
    };
    for (const Case& c : cases) {
        auto object = std::make_unique<TDGObjDocument>();
        object->SetParentScene(&scene());
        object->FUseTemplate = true;
        object->FTemplateFile = c.name;
        object->BeforePlay();
        ASSERT_NE(object->Document(), nullptr);
        EXPECT_EQ(object->Document()->FontCount(), c.fonts) << qPrintable(c.name);
    }
}

TEST_F(DocumentObjectTest, SmallObjectsKeepTheViewSizeAndDesignShowsAPlaceholder)
{
    scene().SetDesigning(true);
    doc->SetWidth(80);
    doc->SetHeight(40);
    doc->SizeChanged();
    ASSERT_NE(doc->DocumentImage(), nullptr);
    EXPECT_GT(qAlpha(doc->DocumentImage()->Image().pixel(30, 22)), 0); // a bar of the placeholder
    scene().SetDesigning(false);
    Play();
    EXPECT_EQ(doc->Document()->Width(), 300); // the size the view was made with
}

// The record's memo field comes from a database object; a macro of the font event that asks
// for another record gets it once the view has returned from laying out the first.
TEST_F(DocumentObjectTest, RecordsOfADatabaseObject)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("scene")));
    const QString folder = root.filePath(QStringLiteral("scene"));
    scene().SetPathRoots({QString(), folder, QString()});
    scene().ScenePath = folder + QLatin1Char('/');
    {
        using namespace lumora::database;
        auto s = std::make_unique<TODFStructure>();
        ASSERT_TRUE(s->Add(ftMemo, QStringLiteral("Body")));
        s->UpdatePosition();
        TODFFile table(folder + QStringLiteral("/texts.odf"), std::move(s));
        ASSERT_EQ(table.odfState, 0);
        for (const char* text : {"First record text", "Second record text"}) {
            editor::TDocumentView writer(nullptr);
            writer.SetFormatText(QStringLiteral("<f0>%1<e0:0>").arg(QLatin1StringView(text)));
            ASSERT_TRUE(table.AppendBlank());
            ASSERT_EQ(table.SaveToMemo(QStringLiteral("Body"), editor::CompressEditorDocument(&writer),
                                       editor::kMemoDocument),
                      0);
        }
        ASSERT_TRUE(table.Flush());
    }
    auto db = std::make_unique<TDGObjODF>();
    db->FName = QStringLiteral("Texts");
    db->SetParentScene(&scene());
    db->FODFPath = folder;
    db->FFileName = QStringLiteral("texts.odf");
    scene().AddObject(std::move(db));
    doc->SetPropText(QStringLiteral("ODF"), QStringLiteral("Texts"));
    doc->SetPropText(QStringLiteral("ODFField"), QStringLiteral("Body"));
    doc->SetPropText(QStringLiteral("RecNo"), QStringLiteral("1"));
    On(TDGObjDocument::kOnCreateFont, "Doc.Recno := 2");
    Play();
    ASSERT_NE(doc->LinkedDatabase(), nullptr);
    EXPECT_EQ(Number(*doc, pcRecno), 2);
    doc->Document()->SetSelect(0, 6);
    double number = 0;
    QString text;
    TDGObjBase* other = nullptr;
    EXPECT_EQ(doc->GetValue(pcText, number, text, other), kValueText);
    EXPECT_EQ(text.trimmed(), QStringLiteral("Second"));
    // A record beyond the table leaves the document shown.
    doc->SetValue(pcRecno, 9, QString(), nullptr);
    doc->Document()->SetSelect(0, 6);
    doc->GetValue(pcText, number, text, other);
    EXPECT_EQ(text.trimmed(), QStringLiteral("Second"));
}

} // namespace
} // namespace lumora::scene
