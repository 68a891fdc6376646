#pragma once
// The find bar (TFindFrm) and the replace bar (TReplaceFrm) a document editor docks above
// its ruler, one at a time. Both search the editing control given by SetDocument from its
// caret or the end of its selection on, selecting each match; there is no wrap-around: at the
// end the bar says so through OnMessage. REPLACE replaces whatever the document has selected
// then; REPLACE ALL replaces every later match once (the count is not shown).
//
// Main thread only. Nothing throws.

#include "editor/abstract_format_editor.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_processor.h"

#include "platform/core/component.h"
#include "platform/ui/frame.h"

#include <QString>

#include <functional>

namespace lumora::base {
class TAdvPanel;
class TDexButton;
}
namespace lumora::controls {
class TDibEdit;
class TDFCheckbox;
}
namespace lumora::ui {
class TLabel;
}

namespace lumora::editor {

inline constexpr const char* kFindEndMessage = "Find has searched to the end of document!";

// What the two bars share: the document, the options, the last outcome and CLOSE.
class TFindBarBase : public ui::TFrame {
public:
    void SetDocument(TAbstractFormatEditor* document) { FDoc = document; }
    TAbstractFormatEditor* Document() const { return FDoc.Get(); }
    TEditorFindOptions Options() const { return FOptions; }
    bool Found() const { return FFound; }

    // Fired by CLOSE after the bar hid itself.
    TNotifyEvent FOnClose;
    // The information message (the host shows it with an OK button); unset, nothing shows.
    std::function<void(const QString& message)> OnMessage;

    // The handlers.
    void ckWholeWordChange();
    void ckCaseSensitiveChange();
    void cmdFindClick();
    void cmdCloseClick();

    controls::TDibEdit* edText = nullptr;
    controls::TDFCheckbox* ckWholeWord = nullptr;
    controls::TDFCheckbox* ckCaseSensitive = nullptr;
    base::TDexButton* cmdFind = nullptr;
    base::TDexButton* cmdClose = nullptr;
    ui::TControl* Layout1 = nullptr;

protected:
    TFindBarBase(ui::TComponent* owner, float width, float height, float layoutWidth);
    // After every FIND NEXT (the replace bar updates its buttons).
    virtual void AfterFind() {}
    ui::TLabel* label(const QString& text, float x, float y, float w);
    controls::TDibEdit* edit(float x, float y, float w);
    controls::TDFCheckbox* check(const QString& text, float x, float y);
    base::TDexButton* button(const QString& text, float x, float y, float w, float h);

    ui::TWeakRef<TAbstractFormatEditor> FDoc; // not owned
    TEditorFindOptions FOptions = 0;
    bool FFound = false;

private:
    base::TAdvPanel* FPanel = nullptr;
};

class TFindFrm : public TFindBarBase {
public:
    static constexpr float kWidth = 460;
    static constexpr float kHeight = 84;
    explicit TFindFrm(ui::TComponent* owner = nullptr);

    void edTextChange();
    // Return runs FIND NEXT and is swallowed.
    void edTextKeyDown(std::uint16_t& key, QChar& keyChar);

    ui::TLabel* FxLabel1 = nullptr;
};

class TReplaceFrm : public TFindBarBase {
public:
    static constexpr float kWidth = 492;
    static constexpr float kHeight = 120;
    explicit TReplaceFrm(ui::TComponent* owner = nullptr);

    void edTextChange();
    // Return in the search box moves to the replacement box; Return there searches.
    void edTextKeyDown(std::uint16_t& key, QChar& keyChar);
    void edReplaceKeyDown(std::uint16_t& key, QChar& keyChar);
    void cmdReplaceClick();
    void cmdReplaceAllClick();

    ui::TLabel* FxLabel1 = nullptr;
    ui::TLabel* FxLabel2 = nullptr;
    controls::TDibEdit* edReplace = nullptr;
    base::TDexButton* cmdReplace = nullptr;
    base::TDexButton* cmdReplaceAll = nullptr;

protected:
    void AfterFind() override { updateButtons(); }

private:
    void updateButtons();
};

} // namespace lumora::editor
