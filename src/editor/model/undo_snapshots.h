#pragma once
// A bounded list of whole-document snapshots for one document: each holds the complete data
// block (data_block.h) with the text index of the top line and the caret when it was taken;
// restoring one replaces the whole document.
//
// Max is the number kept (the owner sets it); while it is below 1 no snapshot is taken. A
// full list drops its oldest snapshot first. Restoring loads through the document's view
// (IEditorView: SetData, SetTopIndex, SetCaretIndex) with eiUndoing set, so the view keeps
// the list during that load; a state without a view is loaded directly.
//
// Main thread only. Nothing here throws.

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::editor {

class TEditorInfo;

struct TUndoInfo {
    std::int32_t uiTopIndex = 0;
    std::int32_t uiIndex = -1; // no caret
    QByteArray uiBuffer;
    std::uint32_t BufSize() const { return std::uint32_t(uiBuffer.size()); }
    void SetUndo(std::int32_t top, std::int32_t idx, QByteArray buffer)
    {
        uiTopIndex = top;
        uiIndex = idx;
        uiBuffer = std::move(buffer);
    }
};

class TUndoOperator {
public:
    explicit TUndoOperator(TEditorInfo* info) : EditorInfo(info) {}

    std::vector<std::unique_ptr<TUndoInfo>> List; // oldest first
    TEditorInfo* EditorInfo;
    std::int32_t Max = 0;

    int Count() const { return int(List.size()); }
    // Takes a snapshot of the current document; nothing while Max < 1 or when the block cannot
    // be built.
    void CreateUndo();
    // Restores the newest snapshot and drops it; nothing on an empty list.
    void Undo();
    void ClearLast();
    void Clear() { List.clear(); }
};

} // namespace lumora::editor
