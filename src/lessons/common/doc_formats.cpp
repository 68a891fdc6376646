/*
 * Lets the shell's rescaling routines work on a document view's paragraph formats without knowing
 * the editor's types. ScaleViewFormats wraps the view in a short-lived adapter, which copies
 * lengths out as floats and writes them back through SetFormat. MakeLessonDocView builds a view
 * that substitutes fonts through its font event and runs the same rescaling whenever its recolor
 * event fires.
 */
#include "lessons/common/doc_formats.h"

#include "services/common_routines.h"

#include "editor/document_view.h"
#include "editor/model/editor_paras.h"

#include <algorithm>

namespace lumora::lessons {

namespace {

// The paragraph formats of a document view as the shell's rescaling sees them: lengths now,
// lengths as loaded and the stored line spacing.
class TDocViewFormats : public services::IDocParagraphFormats {
public:
    explicit TDocViewFormats(editor::TDocumentView& view) : FView(view) {}
    int ParagraphFormatCount() const override { return FView.ParagraphCount(); }
    services::TDocParagraphLengths CurrentFormat(int index) const override
    {
        return lengthsOf(FView.GetParaFormat(index)->Format());
    }
    services::TDocParagraphLengths LoadedFormat(int index) const override
    {
        return lengthsOf(FView.GetParaFormat(index)->OriginFormat());
    }
    std::uint32_t StoredLineSpacing(int index) const override { return FView.GetParaFormat(index)->EmLineSpacing(); }
    void SetFormat(int index, const services::TDocParagraphLengths& lengths) override
    {
        editor::TParagraphItem* para = FView.GetParaFormat(index);
        // Starts from a copy of the present format, so what is not written below, such as the
        // tabs' tbDefault flags, survives the write.
        editor::TParaFormat f = para->Format();
        f.ptIndent.inFirst = double(lengths.FirstIndent);
        f.ptIndent.inLeft = double(lengths.LeftIndent);
        f.ptIndent.inRight = double(lengths.RightIndent);
        // Edge numbers must mean the same here as in lengthsOf, or spaces would change sides.
        for (int e = 0; e < 4; ++e)
            f.ptBorder.Edge(e).beSpace = double(lengths.BorderSpace[std::size_t(e)]);
        f.ptBullet.blIndent = double(lengths.BulletIndent);
        // blSize is 16 bits wide: a scaled size of 40000 is stored as 32767 instead of wrapping to
        // a negative number.
        f.ptBullet.blSize = std::int16_t(std::clamp(lengths.BulletSize, -32768, 32767));
        for (std::size_t t = 0; t < f.ptTabs.size(); ++t)
            f.ptTabs[t].tbPosition = double(lengths.Tabs[t].Position);
        f.ptLineSpacing = lengths.LineSpacing;
        para->SetFormat(f);
    }

private:
    static services::TDocParagraphLengths lengthsOf(const editor::TParaFormat& f)
    {
        services::TDocParagraphLengths l;
        l.FirstIndent = float(f.ptIndent.inFirst);
        l.LeftIndent = float(f.ptIndent.inLeft);
        l.RightIndent = float(f.ptIndent.inRight);
        for (int e = 0; e < 4; ++e)
            l.BorderSpace[std::size_t(e)] = float(f.ptBorder.Edge(e).beSpace);
        l.BulletIndent = float(f.ptBullet.blIndent);
        l.BulletSize = f.ptBullet.blSize;
        for (std::size_t t = 0; t < f.ptTabs.size(); ++t)
            l.Tabs[t] = {float(f.ptTabs[t].tbPosition), f.ptTabs[t].tbDefault != 0};
        l.LineSpacing = f.ptLineSpacing;
        return l;
    }
    editor::TDocumentView& FView;
};

// The tab loops use one index for both arrays, so a longer ptTabs would run past the end of Tabs.
static_assert(services::TDocParagraphLengths::kTabStops == editor::kTabCount);

} // namespace

void ScaleViewFormats(editor::TDocumentView& view)
{
    TDocViewFormats formats(view);
    services::ScaleDocFormats(formats);
}

void ScaleViewFormats(editor::TDocumentView& view, float factor)
{
    TDocViewFormats formats(view);
    services::ScaleDocFormats(formats, factor);
}

editor::TDocumentView* MakeLessonDocView(ui::TComponent* owner, ui::TControl* parent)
{
    auto* view = new editor::TDocumentView(owner);
    view->SetParent(parent);
    view->SetAlign(ui::TAlignLayout::Client);
    view->SetSpacing(25);
    view->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
        services::SubstituteDocFont(f.ftFaceName, f.ftHeight, f.ftEmSize);
    };
    // The handler is held by the view it captures, so the pointer stays good for as long as the
    // view can fire it.
    view->OnRecolor = [view](ui::TObject*) { ScaleViewFormats(*view); };
    return view;
}

} // namespace lumora::lessons
