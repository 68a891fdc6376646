/*
 * Keeps whole-document snapshots and puts them back. CreateUndo adds at the back of the list and
 * trims at the front, while Undo and ClearLast take from the back.
 */
#include "editor/model/undo_snapshots.h"

#include "editor/model/data_block.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_lines.h"

namespace lumora::editor {

void TUndoOperator::CreateUndo()
{
    if (Max < 1)
        return;
    QByteArray block = GetData(*EditorInfo);
    if (block.isEmpty())
        return;
    // Older snapshots go only once the new block exists, so a failed one costs nothing; the loop
    // also catches up after Max was lowered.
    while (Count() >= Max)
        List.erase(List.begin());
    const TLineItem* top = EditorInfo->eiLines->Items(EditorInfo->eiLines->TopLine());
    auto snap = std::make_unique<TUndoInfo>();
    snap->SetUndo(top ? std::int32_t(top->At) : 0, std::int32_t(EditorInfo->eiIndex), std::move(block));
    List.push_back(std::move(snap));
}

void TUndoOperator::Undo()
{
    if (List.empty())
        return;
    // Taken off the list before loading, so the buffer stays alive whatever the load does to the
    // list.
    std::unique_ptr<TUndoInfo> snap = std::move(List.back());
    List.pop_back();
    IEditorView* view = EditorInfo->eiDocument;
    EditorInfo->eiUndoing = true;
    if (view)
        view->SetData(snap->uiBuffer);
    else
        LoadData(*EditorInfo, snap->uiBuffer);
    EditorInfo->eiUndoing = false;
    // Both indexes count in the restored text, so they are set after the load.
    if (view) {
        view->SetTopIndex(std::uint32_t(snap->uiTopIndex));
        if (snap->uiIndex >= 0)
            view->SetCaretIndex(std::uint32_t(snap->uiIndex));
    } else if (snap->uiIndex >= 0) {
        EditorInfo->eiIndex = std::uint32_t(snap->uiIndex);
    }
}

void TUndoOperator::ClearLast()
{
    if (!List.empty())
        List.pop_back();
}

} // namespace lumora::editor
