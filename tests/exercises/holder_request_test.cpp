// The holder's request documents: the request area above the exercise (its height rule, the
// indent on the view's right), single and series modes with the sample records' requests,
// merge mode drawing the request into the exercise, template loading, and requests that show
// nothing.
#include "exercises/exercise_holder.h"

#include "editor/document_view.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/font_engine.h"
#include "editor/model/editor_lines.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <map>
#include <random>

namespace lumora::exercises {
namespace {

using editor::TEditorDocumentType;

// A document data block of paragraphs of format 0 (or fmt), of the given type.
QByteArray Document(const QStringList& paragraphs, TEditorDocumentType type = TEditorDocumentType::dtNormal,
                    int fmt = 0, int extraFontHeight = 0)
{
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    if (extraFontHeight > 0) {
        editor::TCharFormat f = editor::TAbstractFormatEditor::DefaultFontFormat();
        f.ftHeight = std::int16_t(extraFontHeight);
        info.eiFonts->AddFontFormat(f);
    }
    const QString p = QStringLiteral("<f%1>").arg(fmt);
    editor::SetFormatText(info, p + paragraphs.join(QStringLiteral("<p0:0>") + p) + QStringLiteral("<e0:0>"));
    info.eiEditorType = type;
    return editor::GetData(info);
}

QStringList Lines(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("Dòng yêu cầu số %1: đọc kỹ trước khi làm bài.").arg(i + 1);
    return out;
}

QByteArray Stored(int kind, const QString& text, const QByteArray& request, std::uint8_t type = 0,
                  bool useTemplate = false)
{
    TExerciseRecord r;
    r.Kind = kind;
    r.Data = ExerciseTextBlock(text);
    r.Request = request;
    r.RequestType = type;
    r.RequestTemplate = useTemplate;
    return StoreExerciseRecord(r);
}

const QString kChecker = QStringLiteral("1\\I am a student.\n2\\She have two cats.");

// A kind whose exercise is exactly as high as asked, for the request height rule.
int gExerciseHeight = 0;
constexpr int kFixedKind = 77;

class TFixedModel : public controls::TExerciseModel {
public:
    using controls::TExerciseModel::TExerciseModel;
    int GetExerciseHeight() const override { return gExerciseHeight; }
};

class TFixedControl : public controls::TExerciseControl {
public:
    explicit TFixedControl(ui::TComponent* owner) : controls::TExerciseControl(owner) { SetupModel(); }

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override
    {
        return std::make_unique<TFixedModel>(LocalRect());
    }
};

struct HolderRequest : ::testing::Test {
    HolderRequest()
    {
        RegisterExerciseKind(kFixedKind, [](TExerciseHolder& h, const TExerciseKindData&) -> controls::TExerciseControl* {
            auto* c = new TFixedControl(&h);
            c->SetParent(&h);
            c->SetAlign(ui::TAlignLayout::Client);
            return c;
        });
        form.SetClientSize(640, 400);
        holder = new TExerciseHolder(&form);
        holder->SetParent(&form);
        holder->SetBounds(0, 0, 640, 400);
    }
    TExerciseItem* Add(QByteArray stored) { return holder->AddExerciseEx(stored, {}); }
    editor::TDocumentView& view() { return *holder->RequestDocument(); }
    QString viewText() { return view().GetText(0, view().TextLength()); }

    ui::TForm form;
    TExerciseHolder* holder = nullptr;
};

// The sample records of the program data, by file name.
std::map<QString, QByteArray> SampleRecords()
{
    std::map<QString, QByteArray> out;
    const QDir folder(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/Exercises"));
    for (const QString& name : folder.entryList({QStringLiteral("*.exr")}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out[QFileInfo(name).completeBaseName()] = f.readAll();
    }
    return out;
}

// The text of a stored record's request document.
QString RequestTextOf(const QByteArray& stored)
{
    const std::optional<TExerciseRecord> r = ReadExerciseRecord(stored);
    if (!r)
        return {};
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    if (!editor::LoadData(info, r->Request))
        return {};
    return info.eiBuffers->Text().left(qsizetype(info.TextLength()));
}

TEST_F(HolderRequest, AreaHeightFollowsTheExerciseAndTheDocument)
{
    holder->MaxRequestHeight = 100;
    // The exercise's height, the request's paragraphs, and the expected height of the area:
    // R (document + 20) is cut to MaxRequestHeight when E + R does not fit, and then grows to
    // fill the holder when E + R falls short of it (with no exercise height: all of it).
    const struct {
        int exercise;
        int paragraphs;
        int expected; // -1: document + 20
    } cases[] = {
        {300, 12, 100}, {250, 12, 150}, {450, 12, 100}, {100, 2, -1}, {390, 1, -1}, {0, 30, 400},
    };
    for (const auto& c : cases) {
        gExerciseHeight = c.exercise;
        ASSERT_TRUE(Add(Stored(kFixedKind, QStringLiteral("x"), Document(Lines(c.paragraphs)))));
        ASSERT_TRUE(holder->RequestVisible()) << c.exercise;
        const float document = float(view().DocumentHeight());
        if (c.paragraphs >= 12) {
            ASSERT_GT(document + 20, 150) << "the long request does not fit beside the exercise";
        }
        const float expected = c.expected < 0 ? document + 20 : float(c.expected);
        EXPECT_NEAR(holder->RequestHeight(), expected, 0.5) << c.exercise << " / " << c.paragraphs;
        // The exercise fills what the area leaves.
        EXPECT_NEAR(holder->Exercise()->Position().y(), holder->RequestHeight(), 0.5);
    }
    // A resize applies the rule again.
    gExerciseHeight = 300;
    ASSERT_TRUE(Add(Stored(kFixedKind, QStringLiteral("x"), Document(Lines(12)))));
    EXPECT_NEAR(holder->RequestHeight(), 100, 0.5);
    holder->SetBounds(0, 0, 640, 600);
    EXPECT_NEAR(holder->RequestHeight(), float(view().DocumentHeight()) + 20, 0.5)
        << "beside a 300-high exercise the whole request fits in 600";
}

TEST_F(HolderRequest, TheViewFillsTheAreaBesideTheIndent)
{
    ASSERT_TRUE(Add(Stored(3, kChecker, Document(Lines(2)))));
    ui::TControl* area = holder->RequestArea();
    EXPECT_EQ(area->Position(), QPointF(0, 0));
    EXPECT_EQ(area->Width(), 640);
    EXPECT_EQ(view().Width(), 639) << "ReqIndent 1 on the right";
    holder->SetReqIndent(40);
    EXPECT_EQ(view().Position().x(), 0);
    EXPECT_EQ(view().Width(), 600);
    EXPECT_NEAR(view().Height(), holder->RequestHeight(), 0.5);
    holder->SetReqIndent(-5);
    EXPECT_EQ(view().Width(), 640) << "a negative indent is none";
}

// The first row of a rendered form (within x0..x1) holding dark ink, from y0; -1 for none.
int FirstInkRow(const QImage& image, int x0, int x1, int y0)
{
    for (int y = y0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(image.pixel(x, y)) < 140 && qAlpha(image.pixel(x, y)) > 128)
                return y;
    return -1;
}

int FirstInkColumn(const QImage& image, int y0, int y1)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = y0; y < y1; ++y)
            if (qGray(image.pixel(x, y)) < 140 && qAlpha(image.pixel(x, y)) > 128)
                return x;
    return -1;
}

TEST_F(HolderRequest, SampleRequestsStartWhereTheLayoutSays)
{
    const std::map<QString, QByteArray> samples = SampleRecords();
    ASSERT_GE(samples.size(), 7u);
    for (const auto& [name, stored] : samples) {
        const QString expected = RequestTextOf(stored);
        ASSERT_FALSE(expected.isEmpty()) << name.toStdString() << " has a request document";
        ASSERT_TRUE(Add(stored)) << name.toStdString();
        ASSERT_TRUE(holder->RequestVisible()) << name.toStdString();
        EXPECT_EQ(viewText(), expected) << name.toStdString();
        holder->Exercise()->SetFill({controls::TBrushKind::Solid, 0xFFFFFFFFu});
        holder->Exercise()->RefreshContent();
        const QImage image = form.PaintToImage();
        lumora::test::SaveTestOutput(image, QStringLiteral("holder_request_") + name);
        // The request's first line: its ink starts at the x and within the rows the layout gives.
        const editor::TLineItem* first = view().Engine()->eiLines->Items(0);
        ASSERT_TRUE(first);
        const QPointF origin = view().LocalToAbsolute(QPointF(0, 0));
        const int x0 = int(origin.x()) + view().GetIndexPoint(0, first->At).x();
        const int top = int(origin.y());
        const int inkX = FirstInkColumn(image, top, top + first->Height());
        EXPECT_NEAR(inkX, x0, 2) << name.toStdString();
        const int inkY = FirstInkRow(image, 0, 600, 0);
        EXPECT_GE(inkY, top) << name.toStdString();
        EXPECT_LT(inkY, top + first->Height()) << name.toStdString() << ": the request is the first thing drawn";
        // The exercise is drawn below the request area.
        const int area = int(holder->RequestHeight());
        EXPECT_GT(area, first->Height());
        EXPECT_NEAR(holder->Exercise()->LocalToAbsolute(QPointF(0, 0)).y(), area, 0.5);
        EXPECT_GE(FirstInkRow(image, 0, 600, area + 1), area) << name.toStdString() << ": the exercise draws";
    }
}

TEST_F(HolderRequest, SeriesModeShowsEachEntrysRequest)
{
    holder->SetUseMultiple(true);
    const std::map<QString, QByteArray> samples = SampleRecords();
    QStringList texts;
    for (const auto& [name, stored] : samples) {
        texts << RequestTextOf(stored);
        ASSERT_TRUE(Add(stored)) << name.toStdString();
    }
    EXPECT_FALSE(holder->RequestVisible()) << "nothing shown before ShowExerise";
    // Each entry brings its own request; going back shows the first again.
    for (int i : {0, 3, 1, int(texts.size()) - 1, 0}) {
        holder->ShowExerise(i);
        ASSERT_EQ(holder->ExerciseIndex(), i);
        EXPECT_TRUE(holder->RequestVisible()) << i;
        EXPECT_EQ(viewText(), texts[i]) << i;
        EXPECT_EQ(holder->GetExerciseItem(i)->RequestType, 0);
        EXPECT_EQ(holder->GetExerciseItem(i)->RequestSize, std::uint32_t(holder->GetExerciseItem(i)->RequestData.size()));
    }
    holder->ShowExerise(2);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("holder_request_series_2"));

    // A request of another type keeps what is shown; an entry without one hides the area.
    const int other = holder->ExerciseCount();
    ASSERT_TRUE(Add(Stored(3, kChecker, QByteArray("not a document"), 1)));
    ASSERT_TRUE(Add(Stored(3, kChecker, {})));
    holder->ShowExerise(other);
    EXPECT_TRUE(holder->RequestVisible());
    EXPECT_EQ(viewText(), texts[2]);
    holder->ShowExerise(other + 1);
    EXPECT_FALSE(holder->RequestVisible());
    // Commands on all entries still reach every exercise.
    holder->AnswerAll();
    for (int i = 0; i < holder->ExerciseCount(); ++i)
        if (holder->GetExerciseItem(i)->Style != 8) { // an image menu has nothing to answer
            EXPECT_EQ(holder->GetExerciseItem(i)->Exercise->Status(), controls::TExerciseState::esAnswered) << i;
        }
    holder->Clear();
    EXPECT_FALSE(holder->RequestVisible());
    EXPECT_EQ(view().TextLength(), 0u);
}

TEST_F(HolderRequest, MergeModeDrawsTheRequestIntoTheExercise)
{
    const QByteArray request = Document(Lines(3));
    // The picture the view makes of the request at the width a shown request has.
    ASSERT_TRUE(Add(Stored(3, kChecker, request)));
    const QImage shown = view().RenderToBitmap();
    const QString text = viewText();

    holder->MergeRequest = true;
    const QByteArray stored = Stored(3, kChecker, request);
    TExerciseItem* item = Add(stored);
    ASSERT_TRUE(item);
    EXPECT_FALSE(holder->RequestVisible());
    EXPECT_TRUE(item->RequestData.isEmpty()) << "merged requests are not kept on the entry";
    EXPECT_EQ(item->RequestSize, std::uint32_t(request.size()));
    const QImage* merged = holder->Exercise()->Model()->RequestBitmap();
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->size(), shown.size());
    EXPECT_EQ(*merged, shown) << "the same document at the same width";
    EXPECT_EQ(holder->Exercise()->Model()->RequestHeight(),
              qRound(merged->height() / merged->devicePixelRatio()) + 16);
    EXPECT_EQ(view().TextLength(), 0u) << "the view is cleared after rendering";
    EXPECT_FALSE(text.isEmpty());

    holder->Exercise()->SetFill({controls::TBrushKind::Solid, 0xFFFFFFFFu});
    holder->Exercise()->RefreshContent();
    const QImage image = form.PaintToImage();
    lumora::test::SaveTestOutput(image, QStringLiteral("holder_request_merged"));
    const int ink = FirstInkRow(image, 0, 600, 0);
    EXPECT_GE(ink, 0);
    EXPECT_LT(ink, qRound(merged->height() / merged->devicePixelRatio())) << "the request is drawn first";

    // The sample records in merge mode: kinds 3, 5 and 6 take the picture, the tracker none.
    for (const auto& [name, sample] : SampleRecords()) {
        TExerciseItem* e = Add(sample);
        ASSERT_TRUE(e) << name.toStdString();
        const bool takes = e->Style == 2 || e->Style == 3 || e->Style == 5 || e->Style == 6;
        EXPECT_EQ(holder->Exercise()->Model()->RequestBitmap() != nullptr, takes) << name.toStdString();
        EXPECT_FALSE(holder->RequestVisible());
    }
}

TEST_F(HolderRequest, RequestsThatShowNothing)
{
    ASSERT_TRUE(Add(Stored(3, kChecker, Document(Lines(2)))));
    ASSERT_TRUE(holder->RequestVisible());
    const struct {
        const char* name;
        QByteArray request;
    } cases[] = {
        {"damaged", QByteArray("\x01\x07garbage that is no document block", 34)},
        {"cut short", Document(Lines(2)).left(30)},
        {"empty document", Document({QString()})},
    };
    for (const auto& c : cases) {
        // In series mode the previous entry's document must not stay under the new entry.
        holder->SetUseMultiple(true);
        ASSERT_TRUE(Add(Stored(3, kChecker, Document(Lines(2)))));
        holder->ShowExerise(holder->ExerciseCount() - 1);
        ASSERT_TRUE(holder->RequestVisible()) << c.name;
        ASSERT_TRUE(Add(Stored(3, kChecker, c.request)));
        holder->ShowExerise(holder->ExerciseCount() - 1);
        EXPECT_FALSE(holder->RequestVisible()) << c.name;
        EXPECT_EQ(view().TextLength(), 0u) << c.name;
        ASSERT_TRUE(holder->Exercise()) << c.name << ": the exercise itself is shown";
        // Merge mode gives no picture for it.
        holder->SetUseMultiple(false);
        holder->MergeRequest = true;
        ASSERT_TRUE(Add(Stored(3, kChecker, c.request)));
        EXPECT_EQ(holder->Exercise()->Model()->RequestBitmap(), nullptr) << c.name;
        holder->MergeRequest = false;
    }
}

// Requests damaged at fixed random places, shown above the exercise and merged into it.
TEST_F(HolderRequest, DamagedRequestDocumentsNeverCrash)
{
    const std::optional<TExerciseRecord> good =
        ReadExerciseRecord(Stored(3, kChecker, Document(Lines(4), TEditorDocumentType::dtNormal, 1, 16)));
    ASSERT_TRUE(good);
    std::mt19937 rng(2910);
    holder->SetUseMultiple(true);
    for (int round = 0; round < 300; ++round) {
        TExerciseRecord r = *good;
        const int flips = 1 + int(rng() % 6);
        for (int i = 0; i < flips; ++i)
            r.Request[int(rng() % unsigned(r.Request.size()))] = char(rng());
        if (rng() % 4 == 0)
            r.Request.truncate(int(rng() % unsigned(r.Request.size())));
        holder->MergeRequest = round % 2 == 1;
        ASSERT_TRUE(Add(StoreExerciseRecord(r))) << round;
        holder->ShowExerise(holder->ExerciseCount() - 1);
        ASSERT_TRUE(holder->Exercise());
        EXPECT_LE(holder->RequestHeight(), holder->Height());
        if (holder->ExerciseCount() > 20)
            holder->Clear();
    }
}

TEST_F(HolderRequest, TemplatesAndFontSettingsReachTheView)
{
    // A template whose format 1 is 30 units high; requests over it name format 1.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("request.etf"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Document({QStringLiteral("t")}, TEditorDocumentType::dtTemplate, 0, 30));
    }
    EXPECT_TRUE(holder->UseTemplate());
    EXPECT_EQ(view().DocumentType(), TEditorDocumentType::dtUseTemplate);
    holder->SetTemplateFile(path);
    ASSERT_EQ(view().FontCount(), 2);
    EXPECT_EQ(view().GetFontFormat(1).ftHeight, 30);

    const QByteArray over = Document(Lines(1), TEditorDocumentType::dtUseTemplate, 1, 30);
    ASSERT_TRUE(Add(Stored(3, kChecker, over, 0, true)));
    ASSERT_TRUE(holder->RequestVisible());
    EXPECT_EQ(view().GetFormatID(0), 1);
    EXPECT_EQ(view().GetFontFormat(1).ftHeight, 30);
    EXPECT_TRUE(holder->UseTemplate());

    // Off: a normal document type, nothing loaded; on again: the template is loaded again.
    holder->SetUseTemplate(false);
    EXPECT_EQ(view().DocumentType(), TEditorDocumentType::dtNormal);
    holder->SetUseTemplate(true);
    EXPECT_EQ(view().DocumentType(), TEditorDocumentType::dtUseTemplate);
    EXPECT_EQ(view().GetFontFormat(1).ftHeight, 30);

    // Showing an entry takes its template flag over without touching the view's type.
    holder->SetUseMultiple(true);
    ASSERT_TRUE(Add(Stored(3, kChecker, Document(Lines(1)), 0, false)));
    holder->ShowExerise(holder->ExerciseCount() - 1);
    EXPECT_FALSE(holder->UseTemplate());
    EXPECT_EQ(view().DocumentType(), TEditorDocumentType::dtUseTemplate);

    // UseDibFont and the font creation hook go to the view with each request.
    int created = 0;
    holder->OnCreateFont = [&](ui::TControl*, editor::TCharFormatHelper&) { ++created; };
    holder->UseDibFont = true;
    ASSERT_TRUE(Add(Stored(3, kChecker, Document(Lines(2), TEditorDocumentType::dtNormal, 1, 18))));
    holder->ShowExerise(holder->ExerciseCount() - 1);
    EXPECT_TRUE(view().UseDibFont());
    EXPECT_GT(created, 0);
}

} // namespace
} // namespace lumora::exercises
