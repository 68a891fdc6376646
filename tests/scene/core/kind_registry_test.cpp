/*
 * Checks which kind codes the registry accepts, that a kind's flags must match the registry's own
 * tables, and that a registered kind can read and copy an object. Each test fills its own registry
 * through add, whose result names the reason for a refusal, and looks kinds up with find. The last
 * test follows one record from its bytes through the read factory to an object and its copy.
 */
#include "scene/core/kind_registry.h"

#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/support/stub_kinds.h"

#include <gtest/gtest.h>

namespace lumora::scene {
namespace {

using test::PictureStubKind;
using test::TPictureStub;

// Takes the flags from the registry's own tables, so that add has no reason to refuse the kind
// except its code.
KindInfo PlainKind(int code)
{
    KindInfo info;
    info.readFactory = test::ReadKind<TDGObjBase>;
    info.copyFactory = test::CopyKind<TDGObjBase>;
    info.receivesImage = KindRegistry::ReceivesImage(code);
    info.drawingKind = KindRegistry::IsDrawingKind(code);
    info.groupKind = KindRegistry::IsGroupKind(code);
    return info;
}

TEST(KindRegistry, CodesThatNameNoKindAreRefused)
{
    struct Row {
        int code;
        bool kind;
    };
    // The codes sit on both sides of the borders between kinds and gaps, such as 2 and 3 or 63 and
    // 64. 255 is a kind although its neighbours 254 and 256 are not.
    const Row rows[] = {{-1, false}, {0, true}, {1, true}, {2, true}, {3, false}, {5, false},
                        {6, true}, {13, true}, {14, false}, {18, false}, {19, true}, {22, true},
                        {23, false}, {24, true}, {63, true}, {64, false}, {200, false},
                        {254, false}, {255, true}, {256, false}};
    for (const Row& row : rows) {
        // A new registry for each row, so no result depends on codes added before.
        KindRegistry registry;
        EXPECT_EQ(KindRegistry::IsKindCode(row.code), row.kind) << row.code;
        const auto result = registry.add(row.code, PlainKind(row.code));
        EXPECT_EQ(result, row.kind ? KindRegistry::AddResult::Added : KindRegistry::AddResult::RefusedCode)
            << row.code;
        EXPECT_EQ(registry.find(row.code) != nullptr, row.kind) << row.code;
    }
}

TEST(KindRegistry, TheCoreTablesDecideTheFlags)
{
    KindRegistry registry;
    KindInfo notDrawing = PictureStubKind();
    // Everything else in the stub is valid for code 1, so only the changed flag can cause the
    // refusal.
    notDrawing.drawingKind = false;
    EXPECT_EQ(registry.add(1, std::move(notDrawing)), KindRegistry::AddResult::FlagsDisagree);
    KindInfo group = PlainKind(30);
    group.groupKind = true;
    EXPECT_EQ(registry.add(30, std::move(group)), KindRegistry::AddResult::FlagsDisagree);
    KindInfo noCopy = PlainKind(36);
    noCopy.copyFactory = nullptr;
    EXPECT_EQ(registry.add(36, std::move(noCopy)), KindRegistry::AddResult::NoFactory);
    // A refused add leaves nothing behind, which is why the same code can be added just below.
    // Once it is in, a second add is refused.
    EXPECT_EQ(registry.find(1), nullptr);

    EXPECT_EQ(registry.add(1, PictureStubKind()), KindRegistry::AddResult::Added);
    EXPECT_EQ(registry.add(1, PictureStubKind()), KindRegistry::AddResult::AlreadyAdded);
    EXPECT_TRUE(KindRegistry::IsGroupKind(57));
    EXPECT_FALSE(KindRegistry::IsDrawingKind(19)); // receives its image but is drawn otherwise
    EXPECT_TRUE(KindRegistry::ReceivesImage(19));
    EXPECT_TRUE(KindRegistry::IsDrawingKind(22));
    EXPECT_FALSE(KindRegistry::ReceivesImage(22));
}

// The picture stub under kind 1 reads a record after its image id and kind byte, and copies.
TEST(KindRegistry, PictureStubReadsAndCopiesUnderItsKindCode)
{
    KindRegistry registry;
    ASSERT_EQ(registry.add(test::kPictureKind, PictureStubKind()), KindRegistry::AddResult::Added);
    const KindInfo* kind = registry.find(test::kPictureKind);
    ASSERT_NE(kind, nullptr);

    // No macros; the property text "Name:Sun\r" with its NUL.
    const QByteArray record("\x00\x00" "\x0a\x00" "Name:Sun\r\x00", 14);
    // The text length 0x0a is 10: nine characters, counting the carriage return, plus the NUL.
    // With two 2-byte fields in front, the record is 14 bytes long, a size that has to be given
    // because the data contains NULs.
    base::ByteReader reader(record);
    TDGScene scene;
    auto object = kind->readFactory(scene, nullptr, reader, 0x00090000);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(object->FName, QStringLiteral("Sun"));
    EXPECT_EQ(object->FStyle, 0); // the scene sets the kind from the record's byte
    // Set by hand in place of the scene, since the factory leaves it 0 and the drawing check below
    // is made for the picture kind.
    object->FStyle = test::kPictureKind;
    EXPECT_TRUE(object->IsDrawingObject());

    auto copy = kind->copyFactory(*object);
    ASSERT_NE(copy, nullptr);
    // The copy must be of the stub's own type, not just of the base class.
    EXPECT_NE(dynamic_cast<TPictureStub*>(copy.get()), nullptr);
    EXPECT_EQ(copy->FName, QStringLiteral("Sun_copy"));
    EXPECT_EQ(copy->FStyle, test::kPictureKind);

    // Cuts the record after "Name", 4 of the 10 text bytes it announces. The factory must then
    // return null, not a half-read object.
    const QByteArray cut = record.left(8);
    base::ByteReader shortReader(cut);
    EXPECT_EQ(kind->readFactory(scene, nullptr, shortReader, 0x00090000), nullptr);
}

} // namespace
} // namespace lumora::scene
