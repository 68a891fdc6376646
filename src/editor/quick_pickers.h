#pragma once
// The quick format pickers: two small frames that list the formats a document already holds
// and report the one the learner double-clicks. TFastFontFrm lists the character formats of
// the editor's font table (each row its number and the face name drawn in that format),
// TFastParaFrm the paragraph formats (each row its number and a sample of the format). The
// selected row's English description shows below the list.
//
// Rows hold only their table index. The format item is looked up in the editor's table each
// time a row is drawn or described, through a reference that lapses with the editor, so
// a table emptied, reloaded or compacted after the list was filled never leaves a row
// pointing at a freed item: an index past the table's end draws nothing. The owner calls
// UpdateFromDoc each time it shows a picker, so the rows follow the current tables.
//
// Main thread only. Nothing throws.
#include "base/core/general_types.h"
#include "platform/core/component.h"
#include "platform/ui/frame.h"
#include "platform/core/types.h"

namespace lumora::base {
class TAdvPanel;
class TDibCanvas;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
class TQRTListItem;
}
namespace lumora::ui {
class TLabel;
class TLayout;
}

namespace lumora::editor {

class TEditorInfo;
class TFormatEditor;

class TFastFormatFrm : public ui::TFrame {
public:
    // Refills the list from the editor's table (one row per entry, in table order), with no
    // row selected and the description empty. Null empties the list.
    void UpdateFromDoc(TFormatEditor* editor);
    // The fill colour of the background panel.
    void SetColor(base::TAlphaColor colour);
    // The chosen row (its table index), -1 when none.
    int ItemIndex() const;
    // Fired by a double click on the list, a row chosen or not.
    ui::TNotifyEvent FOnApply;

    base::TAdvPanel* panBackground = nullptr;
    controls::TQRTListControl* ListFormats = nullptr;
    ui::TLayout* Layout1 = nullptr;
    ui::TLabel* Label3 = nullptr;
    controls::TFxLabel* lbDesc = nullptr;

    // The list's handlers.
    void ListFormatsChanged();
    void ListFormatsDblClick();
    void ListFormatsDrawItem(base::TDibCanvas& canvas, int index, controls::TQRTListItem& p, bool selected);

protected:
    TFastFormatFrm(ui::TComponent* owner, base::TAlphaColor listFill);
    // The editor's document while the editor exists; null otherwise.
    TEditorInfo* Document() const;
    virtual int FormatCount(const TEditorInfo& doc) const = 0;
    virtual QString Description(const TEditorInfo& doc, int index) const = 0;
    virtual void DrawPreview(base::TDibCanvas& canvas, TEditorInfo& doc, int index, const QRectF& row) = 0;

private:
    ui::TWeakRef<TFormatEditor> FEditor;
};

class TFastFontFrm : public TFastFormatFrm {
public:
    explicit TFastFontFrm(ui::TComponent* owner = nullptr);
    // A row is as high as its format's font.
    void ListFormatsMeasureItem(int index, controls::TQRTListItem& p, int& height);

protected:
    int FormatCount(const TEditorInfo& doc) const override;
    QString Description(const TEditorInfo& doc, int index) const override;
    void DrawPreview(base::TDibCanvas& canvas, TEditorInfo& doc, int index, const QRectF& row) override;
};

class TFastParaFrm : public TFastFormatFrm {
public:
    explicit TFastParaFrm(ui::TComponent* owner = nullptr);

protected:
    int FormatCount(const TEditorInfo& doc) const override;
    QString Description(const TEditorInfo& doc, int index) const override;
    void DrawPreview(base::TDibCanvas& canvas, TEditorInfo& doc, int index, const QRectF& row) override;
};

} // namespace lumora::editor
