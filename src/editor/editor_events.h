#pragma once
// The events of the document controls (the document view and the editing control): each
// hands over the control that raised it.
//
// Main thread only.

#include "editor/model/editor_info.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>

namespace lumora::ui {
class TControl;
}

namespace lumora::editor {

class TLinkItem;

using TNotifyEvent = std::function<void(ui::TControl* sender)>;
using TEditorUpdateStateEvent = std::function<void(ui::TControl* sender, const TEditorState* state)>;
using TEditorHyperLinkEvent = std::function<void(ui::TControl* sender, const THyperTextInfo* info)>;
using TEditorCommentEvent = std::function<void(ui::TControl* sender, int x, int y, const TCommentInfo& info)>;
using TEditorBreakCharEvent = std::function<void(ui::TControl* sender, QChar ch, std::uint32_t index)>;
using TEditorObjectClick = std::function<void(ui::TControl* sender, void* data, TObjectInfo* attr)>;
using TEditorQueryObjectData = std::function<void(ui::TControl* sender, const QString& text, std::uint16_t style,
                                                  void*& handle, std::uint32_t& dataSize)>;
using TEditorSelectEvent = std::function<void(ui::TControl* sender, int x, int y)>;
using TDocumentCreateFontEvent = std::function<void(ui::TControl* sender, TCharFormatHelper& format)>;

// A click on a link of a document control: a plain link goes to onLink, a comment (a link
// that carries text) to onComment with the control's point (x, y).
void RaiseLinkClick(ui::TControl* sender, const TLinkItem& link, int x, int y, const TEditorHyperLinkEvent& onLink,
                    const TEditorCommentEvent& onComment);

} // namespace lumora::editor
