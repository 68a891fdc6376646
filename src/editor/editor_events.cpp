/*
 * Sorts a link click by the link's text: without text its hyperlink info goes to onLink, with text
 * it is repacked as a comment for onComment.
 */
#include "editor/editor_events.h"

#include "editor/model/hyperlinks.h"

namespace lumora::editor {

void RaiseLinkClick(ui::TControl* sender, const TLinkItem& link, int x, int y, const TEditorHyperLinkEvent& onLink,
                    const TEditorCommentEvent& onComment)
{
    if (link.FText.isEmpty()) {
        if (onLink)
            onLink(sender, &link.Info);
        // Returns even with onLink unset.
        return;
    }
    if (!onComment)
        return;
    TCommentInfo info;
    info.ciStart = link.Info.ikStart;
    info.ciEnd = link.Info.ikEnd;
    info.ciData = link.Info.ikData;
    info.ciComment = link.FText;
    onComment(sender, x, y, info);
}

} // namespace lumora::editor
