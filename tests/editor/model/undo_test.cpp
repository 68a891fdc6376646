// Whole-document snapshots: the bound, restoring through the view or the bare state.

#include "editor/model/undo_snapshots.h"

#include "model_fixture.h"

#include <vector>

namespace lumora::editor::test {
namespace {

// Takes whole-document snapshots into a bounded list and restores them by two routes: straight
// into the document state when no view is attached, or through the view once eiDocument is set.
// RecordingEditor plays the view and keeps the arguments of each call. It reads eiUndoing inside
// SetData, since the flag is off again after Undo returns; without its info pointer it would
// report false.
class RecordingEditor : public IEditorView {
public:
    std::vector<QByteArray> loaded;
    std::vector<std::uint32_t> tops, carets;
    bool undoingDuringLoad = false;
    TEditorInfo* info = nullptr;
    void SetData(const QByteArray& block) override
    {
        loaded.push_back(block);
        undoingDuringLoad = info && info->eiUndoing;
    }
    void SetTopIndex(std::uint32_t i) override { tops.push_back(i); }
    void SetCaretIndex(std::uint32_t i) override { carets.push_back(i); }
};

using UndoTest = ModelTest;

TEST_F(UndoTest, NothingIsKeptUntilTheOwnerSetsTheBound)
{
    TUndoOperator undo(info.get());
    setRaw(QStringLiteral("abc"));
    undo.CreateUndo();
    EXPECT_EQ(undo.Count(), 0);
    undo.Undo();
    undo.ClearLast();
    EXPECT_EQ(buf().Text(), QStringLiteral("abc"));
}

TEST_F(UndoTest, AFullListDropsItsOldestAndUndoRestoresTheNewest)
{
    TUndoOperator undo(info.get());
    // With room for three, the fourth snapshot pushes out "one". Undo then restores and removes
    // "four", ClearLast drops "three" without restoring it, and the next Undo brings back "two".
    undo.Max = 3;
    for (const char* s : {"one", "two", "three", "four"}) {
        setRaw(QString::fromLatin1(s));
        info->eiIndex = 2;
        undo.CreateUndo();
    }
    EXPECT_EQ(undo.Count(), 3);
    setRaw(QStringLiteral("changed"));
    const QByteArray before = snapshot();
    undo.Undo();
    EXPECT_EQ(undo.Count(), 2);
    EXPECT_EQ(buf().Text(), QStringLiteral("four"));
    EXPECT_EQ(info->eiIndex, 2u);
    EXPECT_FALSE(info->eiUndoing);
    EXPECT_NE(snapshot(), before);
    undo.ClearLast();
    undo.Undo();
    EXPECT_EQ(buf().Text(), QStringLiteral("two"));
    EXPECT_EQ(undo.Count(), 0);
    undo.Undo(); // empty: nothing
    EXPECT_EQ(buf().Text(), QStringLiteral("two"));
}

TEST_F(UndoTest, RestoringGoesThroughTheView)
{
    RecordingEditor editor;
    editor.info = info.get();
    info->eiDocument = &editor;
    TUndoOperator undo(info.get());
    undo.Max = 2;
    setRaw(QStringLiteral("abc"));
    info->eiIndex = 1;
    undo.CreateUndo();
    // Copied before Undo, which takes the snapshot off the list.
    const QByteArray block = undo.List[0]->uiBuffer;
    undo.List[0]->uiIndex = -1; // a snapshot without a caret leaves the caret alone
    undo.Undo();
    ASSERT_EQ(editor.loaded.size(), 1u);
    EXPECT_EQ(editor.loaded[0], block);
    EXPECT_TRUE(editor.undoingDuringLoad);
    EXPECT_EQ(editor.tops, std::vector<std::uint32_t>{0});
    EXPECT_TRUE(editor.carets.empty());
    // The view is a local of this test, while the document state belongs to the fixture and
    // outlives it, so the pointer must not stay behind.
    info->eiDocument = nullptr;
}

} // namespace
} // namespace lumora::editor::test
