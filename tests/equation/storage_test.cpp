// The stream, memory-block, file and text forms: laid out by hand, read element by element,
// written back byte for byte, and damaged.
#include "equation_fixtures.h"

#include "support/byte_mutator.h"
#include "support/file_size_limit.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumora::equation::test {
namespace {

// A row as codes, texts and nested rows: "[3{[2{[1'1'][1'x']}8{[1'2']}][]}]".
QString describe(const TEquation& row)
{
    // Rows and elements alternate in the tree: a row holds elements, and an element that has a
    // list holds rows. The recursion follows that alternation, so square brackets mark a row,
    // braces mark an element's rows, and an empty row shows as "[]".
    QString s = QStringLiteral("[");
    for (int i = 0; i < row.Count(); ++i) {
        const TEquationItem* e = row.Items(i);
        s += QString::number(e->ItemStyle());
        if (!e->Expression().isEmpty())
            s += QLatin1Char('\'') + e->Expression() + QLatin1Char('\'');
        // An element with a list but no rows would still print "{}", which keeps it distinct from
        // an element without a list.
        if (e->HasList()) {
            s += QLatin1Char('{');
            for (int r = 0; r < e->Count(); ++r)
                s += describe(*e->Items(r));
            s += QLatin1Char('}');
        }
    }
    return s + QLatin1Char(']');
}

// The same tree as the hand-laid bytes, built through the add operations instead of a reader.
// Comparing the two catches a mistake that the reader and the writer might share.
std::unique_ptr<TEquation> sample()
{
    auto row = std::make_unique<TEquation>();
    row->Add(rootOfFractionWithScript());
    return row;
}

// Read from the outside in: a root (3) with two rows. The first row holds a fraction (2) of 1 over
// x and then a script (8) holding 2; the second is the root's empty index row.
const QString kSampleShape = QStringLiteral("[3{[2{[1'1'][1'x']}8{[1'2']}][]}]");

// Each row starts with its element count and each element with its code and header. An element
// with rows then gives their number and the rows themselves, and its own fields come last. That is
// why the root's Style closes the data, after everything nested in it. The total is 160 bytes.
QByteArray sampleStream()
{
    Bytes b;
    b.u32(1).u32(3).streamHeader().u32(2);
    b.u32(2);
    b.u32(2).streamHeader().u32(2);
    b.u32(1).u32(1).streamHeader().streamText(QStringLiteral("1"));
    b.u32(1).u32(1).streamHeader().streamText(QStringLiteral("x"));
    b.u32(8).streamHeader().u32(1);
    b.u32(1).u32(1).streamHeader().streamText(QStringLiteral("2"));
    b.u32(0);  // the index row
    b.u32(0);  // Style
    return b.b;
}

// A font record has a fixed 136 bytes, with the face name at the start and the size at offset 132.
// A face must stay shorter than 132 bytes here, or it would run into the size.
QByteArray fontRecord(const char* face, int size)
{
    QByteArray f(136, '\0');
    // The terminating zero is not copied, because the array is already filled with zeros.
    std::memcpy(f.data(), face, std::strlen(face));
    // Just the low byte of the size is set, which is enough for the small sizes used here; the
    // bytes above it stay zero.
    f[132] = char(size);
    return f;
}

// The same order of fields as the stream form, behind a font record. Each text takes 2 bytes less
// than in the stream form, so the three texts make this 136 + 160 - 6 = 290 bytes.
QByteArray sampleBlock()
{
    Bytes b;
    b.b = fontRecord("Arial", 12);
    b.u32(1).u32(3).blockHeader().u32(2);
    b.u32(2);
    b.u32(2).blockHeader().u32(2);
    b.u32(1).u32(1).blockHeader().blockText(QStringLiteral("1"));
    b.u32(1).u32(1).blockHeader().blockText(QStringLiteral("x"));
    b.u32(8).blockHeader().u32(1);
    b.u32(1).u32(1).blockHeader().blockText(QStringLiteral("2"));
    b.u32(0);
    b.u32(0);
    return b.b;
}

// The text form gives each element its code and two colours but no version, so two zeros follow a
// code where the binary forms have a longer header. The order of rows and trailing fields is the
// same as in the stream form.
QString sampleText()
{
    return num(1) + num(3) + num(0) + num(0) + num(2)
        + num(2)
        + num(2) + num(0) + num(0) + num(2)
        + num(1) + num(1) + num(0) + num(0) + str(QStringLiteral("1"))
        + num(1) + num(1) + num(0) + num(0) + str(QStringLiteral("x"))
        + num(8) + num(0) + num(0) + num(1)
        + num(1) + num(1) + num(0) + num(0) + str(QStringLiteral("2"))
        + num(0)
        + num(0);
}

TEST(EquationStreamForm, HandLaidSampleReadsElementByElementAndWritesBack)
{
    const QByteArray bytes = sampleStream();
    TEquation row;
    ASSERT_TRUE(row.ReadStreamBytes(asSpan(bytes)));
    EXPECT_EQ(describe(row), kSampleShape);
    auto* root = dynamic_cast<TEQSquareRoot*>(row.Items(0));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Style(), 0);
    // The size is not part of the stored data, so zero here shows that reading does not invent
    // one.
    EXPECT_EQ(root->FontSize(), 0.0f) << "a loaded element waits for its row's size";
    auto* frac = dynamic_cast<TEQFraction*>(root->Items(0)->Items(0));
    ASSERT_NE(frac, nullptr);
    EXPECT_EQ(frac->Items(1)->Items(0)->Expression(), QStringLiteral("x"));
    EXPECT_EQ(row.StreamBytes(), bytes);
    EXPECT_EQ(row.GetObjectSize(), std::uint32_t(bytes.size()));
    // A tree built through the add operations writes the same bytes.
    EXPECT_EQ(sample()->StreamBytes(), bytes);

    // Through a device, which is left just after the row.
    QByteArray withTail = bytes + QByteArray("tail");
    // The tail makes the device longer than the row. A reader that took everything available, or
    // read ahead without going back, would leave the position past byte 160 and fail the check
    // below.
    QBuffer dev(&withTail);
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    TEquation viaDevice;
    ASSERT_TRUE(viaDevice.Read(dev));
    EXPECT_EQ(dev.pos(), bytes.size());
    EXPECT_EQ(describe(viaDevice), kSampleShape);
}

TEST(EquationBlockForm, HandLaidSampleReadsAndWritesBackWithTheFontRecord)
{
    const QByteArray block = sampleBlock();
    TEquation row;
    base::TCanvasFont font;
    // The font starts with a family and a style that differ from the record's, so the checks after
    // loading prove that both were overwritten and not merely left at a default.
    font.Family = QStringLiteral("Other");
    font.Style = base::fsBold;
    ASSERT_TRUE(row.LoadFromBuffer(asSpan(block), &font));
    EXPECT_EQ(describe(row), kSampleShape);
    EXPECT_EQ(font.Family, QStringLiteral("Arial"));
    EXPECT_EQ(font.Size, 12.0f);
    EXPECT_EQ(font.Style, 0);
    EXPECT_EQ(row.Items(0)->Version(), kEqVersion2);
    EXPECT_EQ(row.SaveToBuffer(font), block);
    // DataSize over-estimates the block by the 2 bytes each stream text has more.
    EXPECT_EQ(row.DataSize(), std::uint32_t(block.size()) + 3 * 2);
}

TEST(EquationFileForm, HandLaidFileReadsAndRefusesAWrongSize)
{
    Bytes f;
    // The length 12 takes in the literal's terminating zero after its 11 letters.
    f.b = QByteArray("WPQEquation", 12);
    const QByteArray stream = sampleStream();
    // The fixed header is 12 + 4 + 2 + 4 + 4 = 26 bytes, which puts the recorded size at offset
    // 18. It counts the whole file: 26 for the header, 136 for the font record and 160 for the
    // row, 322 in all.
    f.u32(0x00020000).u16(1).u32(std::uint32_t(26 + 136 + stream.size())).u32(0);
    f.b += fontRecord("DejaVu Sans", 14);
    f.b += stream;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("sample.eq"));
    {
        // The file object lives in its own scope so that its destructor closes the file and writes
        // out buffered bytes before the row is loaded from the same name.
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.b);
    }
    TEquation row;
    base::TCanvasFont font;
    ASSERT_TRUE(row.LoadFromFile(name, &font));
    EXPECT_EQ(describe(row), kSampleShape);
    EXPECT_EQ(font.Family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font.Size, 14.0f);

    const QString again = dir.filePath(QStringLiteral("again.eq"));
    ASSERT_TRUE(row.SaveToFile(again, font));
    QFile back(again);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), f.b);

    // A recorded size one byte off, another identifier, a file of the header alone: refused,
    // and the row keeps what it held.
    const QList<QByteArray> refused = {
        [&] { QByteArray b = f.b; b[18] = char(b[18] + 1); return b; }(),
        [&] { QByteArray b = f.b; b[0] = 'X'; return b; }(),
        f.b.left(26),
    };
    // The same row object is used for each bad file, so its shape is checked after every refusal.
    // The size 322 is 0x142, so raising the byte at offset 18 from 0x42 to 0x43 gives 323 without
    // a carry.
    for (const QByteArray& bad : refused) {
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bad);
        // Closing here is needed before the load, since the file object lives to the end of the
        // loop body and could still hold unwritten bytes.
        out.close();
        EXPECT_FALSE(row.LoadFromFile(name, nullptr));
        EXPECT_EQ(describe(row), kSampleShape);
    }
    // Saving does not create missing folders; it reports the failure to its caller.
    EXPECT_FALSE(row.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.eq")), font));
}

TEST(EquationFile, ASaveThatRunsOutOfSpaceKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("e.eq"));
    const auto row = sample();
    ASSERT_TRUE(row->SaveToFile(file, {}));
    // The old file is cut to 10 bytes, below the 20 passed to the helper, while a complete save of
    // the sample needs 322.
    QFile(file).resize(10);
    lumora::test::ExpectFullDiskKeepsTheOldFile(file, 20, [&] { return row->SaveToFile(file, {}); });
}

TEST(EquationTextForm, HandWrittenSampleReadsAndWritesBack)
{
    TEquation row;
    int index = 0;
    const QString form = sampleText();
    ASSERT_TRUE(row.ImportFrom(form, index));
    // The import moves the index past what it has read, so it must end exactly at the text's
    // length.
    EXPECT_EQ(index, form.size());
    EXPECT_EQ(describe(row), kSampleShape);
    EXPECT_EQ(row.ExportText(), form);
    EXPECT_EQ(sample()->ExportText(), form);
}

TEST(EquationForms, SmallGoldens)
{
    TEquation empty;
    // An empty row is its element count of zero and nothing else, 4 bytes. With the 136-byte font
    // record in front, that makes the 140 expected from GetSize.
    EXPECT_EQ(empty.StreamBytes(), Bytes().u32(0).b);
    EXPECT_EQ(empty.GetSize(), 140u);
    TEquation x;
    x.Add(text(QStringLiteral("x")));
    // The 28 bytes are 4 for the count, 4 for the code, 12 for the header and 8 for the text. In
    // the block form the text takes 6, which gives the 26 after the font record below.
    EXPECT_EQ(x.StreamBytes().size(), 28);
    EXPECT_EQ(x.GetObjectSize(), 28u);
    EXPECT_EQ(x.SaveToBuffer({}).size(), 136 + 26);
    // Each field is a three-digit length followed by that many characters. The string splits into
    // 0011, 0011, 0010, 0010 and 001x: count 1, code 1, two colours of 0 and the text x.
    EXPECT_EQ(x.ExportText(), QStringLiteral("0011001100100010001x"));
    QTemporaryDir dir;
    ASSERT_TRUE(empty.SaveToFile(dir.filePath(QStringLiteral("e.eq")), {}));
    QFile f(dir.filePath(QStringLiteral("e.eq")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    ASSERT_EQ(file.size(), 166);
    // The size 166 is 26 + 136 + 4 and fits in the low byte at offset 18. The cast is needed
    // because a plain char may be signed, and 166 would then compare as a negative number.
    EXPECT_EQ(std::uint8_t(file[18]), 166);
    TEquation emptyText;
    EXPECT_EQ(emptyText.ExportText(), QStringLiteral("0010"));
    auto blank = std::make_unique<TEQSimpleExpression>();
    EXPECT_EQ(blank->GetObjectSize(), 16u);
}

TEST(EquationForms, VersionsAndAliasCodes)
{
    // A version-1 block element has no marker: the dword after the colours is its text.
    Bytes v1;
    v1.b = fontRecord("", 0);
    v1.u32(1).u32(1).u32(0).u32(0).blockText(QStringLiteral("y"));
    TEquation row;
    ASSERT_TRUE(row.LoadFromBuffer(v1.span(), nullptr));
    ASSERT_EQ(row.Count(), 1);
    EXPECT_EQ(row.Items(0)->Expression(), QStringLiteral("y"));
    EXPECT_EQ(row.Items(0)->Version(), kEqVersion1);
    EXPECT_EQ(row.StreamBytes(), Bytes().u32(1).u32(1).streamHeader(kEqVersion1).streamText(QStringLiteral("y")).b)
        << "the stream form keeps the version word as the element holds it";
    // The offset skips the font record (136), the row count and element code (8) and the two
    // colours (8), which lands on the dword where the marker stands.
    const QByteArray block = row.SaveToBuffer({});
    EXPECT_EQ(block.mid(136 + 8 + 8, 4), Bytes().u32(141072).b) << "written back with the marker";

    // Stored codes 42, 13 and 20 read as the symbol, vector and arc kinds and write their codes.
    struct Alias { std::uint32_t stored, written; QByteArray own; int rows; };
    // The own bytes follow the header and any rows. A row count of -1 means that the kind stores
    // no rows, so not even a zero count is laid out for it.
    const Alias aliases[] = {
        {42, 10, Bytes().u8(97).u32(16).u8(1).b, -1},
        {13, 39, Bytes().u32(1).u8(0).b, 2},
        {20, 47, Bytes().u32(0).b, 1},
    };
    for (const Alias& a : aliases) {
        Bytes b;
        b.u32(1).u32(a.stored).streamHeader();
        if (a.rows >= 0) {
            b.u32(std::uint32_t(a.rows));
            for (int i = 0; i < a.rows; ++i)
                b.u32(0);
        }
        b.b += a.own;
        TEquation r;
        ASSERT_TRUE(r.ReadStreamBytes(b.span())) << a.stored;
        ASSERT_EQ(r.Count(), 1);
        EXPECT_EQ(r.Items(0)->ItemStyle(), std::int32_t(a.written));
        QByteArray expected = b.b;
        // The element code is the dword after the row count, so its low byte is at offset 4. Both
        // codes of each pair are below 256, and changing this one byte is enough; everything else
        // must come back as it was stored.
        expected[4] = char(a.written);
        EXPECT_EQ(r.StreamBytes(), expected);
    }
}

TEST(EquationForms, FractionWithOneStoredRowKeepsItsSecondRowEmpty)
{
    Bytes b;
    // The fraction's row count is given as 1 where a fraction has two rows. The reader fills the
    // first from the data and leaves the second present but empty, so code that asks for the
    // denominator still finds a row.
    b.u32(1).u32(2).streamHeader().u32(1).u32(1).u32(1).streamHeader().streamText(QStringLiteral("a"));
    TEquation row;
    ASSERT_TRUE(row.ReadStreamBytes(b.span()));
    ASSERT_EQ(row.Items(0)->Count(), 2);
    EXPECT_EQ(row.Items(0)->Items(1)->Count(), 0);
}

TEST(EquationForms, EveryKindRoundTripsThroughEveryForm)
{
    const auto row = EveryKind();
    // This guards the fixed positions used further down: they follow the order in which EveryKind
    // adds its elements, so a kind inserted there shifts them.
    EXPECT_EQ(row->Count(), 25);
    const QByteArray stream = row->StreamBytes();
    EXPECT_EQ(row->GetObjectSize(), std::uint32_t(stream.size()));
    for (int i = 0; i < row->Count(); ++i) {
        TEquation one;
        QByteArray b;
        TEqWriter w(b, TEqForm::Stream);
        // Each element is also written alone, so a wrong size is reported with its kind. Two
        // errors that cancel out in the total for the whole row would still show here.
        row->Items(i)->Write(w);
        EXPECT_EQ(row->Items(i)->GetObjectSize(), std::uint32_t(b.size())) << "kind " << row->Items(i)->ItemStyle();
    }
    TEquation fromStream;
    ASSERT_TRUE(fromStream.ReadStreamBytes(asSpan(stream)));
    EXPECT_EQ(fromStream.StreamBytes(), stream);

    const QByteArray block = row->SaveToBuffer({});
    TEquation fromBlock;
    ASSERT_TRUE(fromBlock.LoadFromBuffer(asSpan(block), nullptr));
    EXPECT_EQ(fromBlock.SaveToBuffer({}), block);
    EXPECT_EQ(fromBlock.StreamBytes().size(), stream.size());

    const QString form = row->ExportText();
    TEquation fromText;
    int index = 0;
    ASSERT_TRUE(fromText.ImportFrom(form, index));
    EXPECT_EQ(fromText.ExportText(), form);
    EXPECT_EQ(describe(fromText), describe(*row));
    EXPECT_EQ(fromText.Items(0)->Color(), 0x0000FFu);
    EXPECT_EQ(fromText.Items(1)->TextColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(form.contains(QStringLiteral("002-1"))) << "a colour of -1 keeps its sign";

    // What the forms carry beyond the shape.
    auto* frame = dynamic_cast<TEQSimpleRect*>(fromStream.Items(3));
    ASSERT_NE(frame, nullptr);
    auto* integral = dynamic_cast<TEQIntegral*>(fromText.Items(14));
    ASSERT_NE(integral, nullptr);
    EXPECT_TRUE(integral->HasSuper() && integral->HasSub()) << "the integral's style decides its limits";
    auto* multi = dynamic_cast<TEQMultiIntegral*>(fromBlock.Items(15));
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->LevelCount(), 3);
    EXPECT_TRUE(multi->HasSub());
    EXPECT_FALSE(multi->HasSuper());
    auto* fence = dynamic_cast<TEQFence*>(fromStream.Items(16));
    ASSERT_NE(fence, nullptr);
    EXPECT_EQ(fence->LeftCharCode(), 91);
    EXPECT_EQ(fence->RightCharCode(), 41);
    auto* sym = dynamic_cast<TEQSymbolChar*>(fromText.Items(5));
    ASSERT_NE(sym, nullptr);
    EXPECT_EQ(sym->CharID(), 0) << "229 has no glyph as a symbol character";
    auto* sign = dynamic_cast<TEQSign*>(fromBlock.Items(7));
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->CharID(), 82);
    EXPECT_EQ(fromStream.Items(0)->Expression(), QStringLiteral("it\u2019s x\u20131"));
}

// Every element of a loaded tree links to its row and every sub-row to its element.
void expectLinked(const TEquation& row, const char* form)
{
    for (int i = 0; i < row.Count(); ++i) {
        const TEquationItem* e = row.Items(i);
        EXPECT_EQ(e->ParentObj(), &row) << form << " kind " << e->ItemStyle();
        for (int r = 0; r < e->Count(); ++r) {
            EXPECT_EQ(e->Items(r)->ParentObj(), e) << form << " kind " << e->ItemStyle();
            // The recursion goes down through each sub-row, so a link missing at any depth is
            // found, not just one at the top level.
            expectLinked(*e->Items(r), form);
        }
    }
}

TEST(EquationForms, EveryLoadLinksTheWholeTree)
{
    const auto row = EveryKind();
    const QByteArray stream = row->StreamBytes();
    TEquation fromStream;
    ASSERT_TRUE(fromStream.ReadStreamBytes(asSpan(stream)));
    expectLinked(fromStream, "stream");
    // QBuffer takes a pointer to a byte array it may change, so it gets a copy and the const
    // original stays untouched.
    QByteArray copy = stream;
    QBuffer device(&copy);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    TEquation fromDevice;
    ASSERT_TRUE(fromDevice.Read(device));
    expectLinked(fromDevice, "device");
    TEquation fromBlock;
    // The block is a temporary, which lives until the end of the full expression. The span into it
    // is therefore valid during the load but must not be used afterwards.
    ASSERT_TRUE(fromBlock.LoadFromBuffer(asSpan(row->SaveToBuffer({})), nullptr));
    expectLinked(fromBlock, "block");
    TEquation fromText;
    int index = 0;
    ASSERT_TRUE(fromText.ImportFrom(row->ExportText(), index));
    expectLinked(fromText, "text");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("e.eqn"));
    ASSERT_TRUE(row->SaveToFile(file, {}));
    TEquation fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(file, nullptr));
    expectLinked(fromFile, "file");
}

TEST(EquationForms, FramedRowStyleLivesInTheBinaryFormsOnly)
{
    TEquation row;
    auto frame = std::make_unique<TEQSimpleRect>();
    frame->SetStyle(1);
    row.Add(std::move(frame));
    TEquation viaBlock;
    ASSERT_TRUE(viaBlock.LoadFromBuffer(asSpan(row.SaveToBuffer({})), nullptr));
    EXPECT_EQ(dynamic_cast<TEQSimpleRect*>(viaBlock.Items(0))->Style(), 1);
    TEquation viaText;
    int index = 0;
    ASSERT_TRUE(viaText.ImportFrom(row.ExportText(), index));
    // The text form has no place for this field, so the element comes back with 0 although 1 was
    // set.
    EXPECT_EQ(dynamic_cast<TEQSimpleRect*>(viaText.Items(0))->Style(), 0);
}

// ---- damage -----------------------------------------------------------------------------------

QByteArray nested(int depth, bool block)
{
    // depth frames, each holding the next in its one row.
    Bytes b;
    // Each pass opens one level: a row of one element, code 44, with one row. The row's contents
    // are the next pass, so nothing is closed until the loop ends.
    for (int i = 0; i < depth; ++i) {
        b.u32(1).u32(44);
        if (block)
            b.blockHeader();
        else
            b.streamHeader();
        b.u32(1);
    }
    // The innermost row is empty and ends the descent. The Style fields then follow from the
    // innermost frame outwards, which makes the data complete, so that its depth is the sole
    // reason to refuse it.
    b.u32(0);
    for (int i = 0; i < depth; ++i)
        b.u32(0);  // each frame's Style
    return b.b;
}

TEST(EquationDamage, DamagedStreamsGiveTheFailureResultAndAnEmptyRow)
{
    const QByteArray good = sampleStream();
    struct Case { const char* what; QByteArray bytes; };
    // The huge counts promise far more than the data holds, so a reader must fail on them without
    // reserving room for what they claim. In the last case the count byte goes from 1 to 2, and
    // the reader finds no data for the second element.
    std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"count only", Bytes().u32(1).b},
        {"unknown code", Bytes().u32(1).u32(5).streamHeader().b},
        {"code 40", Bytes().u32(1).u32(40).streamHeader().b},
        {"huge element count", Bytes().u32(0x7FFFFFFF).u32(1).b},
        {"huge row count", Bytes().u32(1).u32(2).streamHeader().u32(0x7FFFFFFF).b},
        {"huge text", Bytes().u32(1).u32(1).streamHeader().u32(0x7FFFFFFF).b},
        {"text longer than the data", Bytes().u32(1).u32(1).streamHeader().u32(20).u16('a').b},
        {"nests too deep", nested(kMaxNestingDepth + 1, false)},
        {"one element too many", [&] { QByteArray b = good; b[0] = 2; return b; }()},
    };
    // The cuts run 1, 4, 7 and so on up to 157 of the 160 bytes, so they fall both between fields
    // and inside them. A cut of 0 is already covered by the empty case.
    for (int cut = 1; cut < good.size(); cut += 3)
        cases.push_back({"truncated", good.left(cut)});
    for (const Case& c : cases) {
        TEquation row;
        // The row starts with an element so that the count of 0 below shows the failed read
        // cleared it. This differs from the file form, where a file refused at its header leaves
        // the row as it was.
        row.Add(text(QStringLiteral("kept?")));
        EXPECT_FALSE(row.ReadStreamBytes(asSpan(c.bytes))) << c.what << " " << c.bytes.size();
        EXPECT_EQ(row.Count(), 0) << c.what;
    }
    TEquation deepButFine;
    // The limit itself must still be accepted. Together with the case one level deeper, this pins
    // the boundary from both sides.
    EXPECT_TRUE(deepButFine.ReadStreamBytes(asSpan(nested(kMaxNestingDepth, false))));
}

TEST(EquationDamage, DamagedBlocksAndTextsGiveTheFailureResult)
{
    const QByteArray block = sampleBlock();
    // Every proper prefix of the block must fail, from no bytes at all, through cuts inside the
    // font record, to the block lacking its last byte.
    for (int cut = 0; cut < block.size(); ++cut) {
        TEquation row;
        EXPECT_FALSE(row.LoadFromBuffer(asSpan(block.left(cut)), nullptr)) << cut;
        EXPECT_EQ(row.Count(), 0);
    }
    QByteArray deep = fontRecord("", 0) + nested(1000, true);
    TEquation row;
    EXPECT_FALSE(row.LoadFromBuffer(asSpan(deep), nullptr));

    const QString form = sampleText();
    // The first three end where a length prefix promises one more character: the sample's last
    // digit is dropped, or the text stops right after "001". The prefix "0x3" must be refused and
    // not taken as hexadecimal 3, and "009" announces nine characters where two follow.
    const QStringList texts = {
        form.left(form.size() - 1),
        form.left(7),
        QStringLiteral("001"),
        num(1) + num(6) + num(0) + num(0),                      // unknown code
        num(999999) + num(1),                                   // a count far past the text
        num(1) + num(1) + num(0) + num(0) + QStringLiteral("0x3abc"),  // text prefix not a number
        num(1) + num(1) + num(0) + num(0) + QStringLiteral("009ab"),   // text past the end
    };
    for (const QString& t : texts) {
        TEquation r;
        int index = 0;
        EXPECT_FALSE(r.ImportFrom(t, index)) << t.toStdString();
        EXPECT_EQ(r.Count(), 0);
    }
    QString deepText;
    for (int i = 0; i < 1000; ++i)
        deepText += num(1) + num(8) + num(0) + num(0) + num(1);
    TEquation r;
    int index = 0;
    EXPECT_FALSE(r.ImportFrom(deepText, index));
}

TEST(EquationDamage, MutatedFormsNeverCrash)
{
    const auto row = EveryKind();
    const QByteArray stream = row->StreamBytes();
    // Damaged bytes can still form a valid row, so success is not treated as an error. An accepted
    // row is written back, which runs the writer on unusual values; its result is dropped because
    // there is no expected output to compare it with.
    lumora::test::runCorruption(stream, 3000, [](const QByteArray& b) {
        TEquation r;
        if (r.ReadStreamBytes(asSpan(b)))
            (void)r.StreamBytes();
    });
    const QByteArray block = row->SaveToBuffer({});
    lumora::test::runCorruption(block, 3000, [](const QByteArray& b) {
        TEquation r;
        if (r.LoadFromBuffer(asSpan(b), nullptr))
            (void)r.SaveToBuffer({});
    });
    // The file form: the recorded size is set to the damaged file's own, so the damage
    // reaches the font record and the row rather than stopping at the size check.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("damaged.eq"));
    ASSERT_TRUE(row->SaveToFile(name, {}));
    QFile saved(name);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray file = saved.readAll();
    saved.close();
    lumora::test::runCorruption(file, 1000, [&](const QByteArray& b) {
        QByteArray bytes = b;
        if (bytes.size() >= 22)
            for (int i = 0; i < 4; ++i)
                bytes[18 + i] = char((std::uint32_t(bytes.size()) >> (8 * i)) & 0xFF);
        // Truncating matters because the name is reused: a shorter damaged copy would otherwise
        // keep the end of the one before it and no longer match its recorded size.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        TEquation r;
        if (r.LoadFromFile(name, nullptr))
            (void)r.StreamBytes();
        else
            EXPECT_LE(r.Count(), 0);
    });
    // The damage works on bytes, so the text is turned into one byte per character and back.
    // Characters outside Latin-1, such as the curly apostrophe in the first element's text, do not
    // survive this, which is harmless where the content is not compared.
    const QByteArray text = row->ExportText().toLatin1();
    lumora::test::runCorruption(text, 3000, [](const QByteArray& b) {
        TEquation r;
        int index = 0;
        if (r.ImportFrom(QString::fromLatin1(b), index))
            (void)r.ExportText();
    });
}

} // namespace
} // namespace lumora::equation::test
