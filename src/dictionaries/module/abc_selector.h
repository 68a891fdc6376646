#pragma once
// TABCSelector: the narrow letter strip beside the dictionary word lists. A tap on a letter
// reports it in lower case (OnCharClick) and, when the second step is enabled, shows the
// two-letter beginnings of that letter with a back button at the top; the optional extend
// button at the bottom raises OnExtent. The letters and the states are those of
// dictionaries/abc_letters.h; this control shows them.
//
// Main thread only. Nothing throws.

#include "dictionaries/core/abc_letters.h"

#include "base/imagelist/controls/adv_panel.h"

#include <functional>

namespace lumora::base {
class TDexButton;
}
namespace lumora::controls {
class TQRTListControl;
}

namespace lumora::dictionaries {

using TABCSelectorCharClick = std::function<void(ui::TObject* sender, const QString& text)>;

class TABCSelector : public base::TAdvPanel {
public:
    explicit TABCSelector(ui::TComponent* owner = nullptr);

    void ShowSingleChar();
    bool Vietnamese() const { return m_state.Vietnamese(); }
    void SetVietnamese(bool v);
    bool EnableDoubleChar() const { return m_state.EnableDoubleChar(); }
    void SetEnableDoubleChar(bool v) { m_state.SetEnableDoubleChar(v); }
    bool DoubleChar() const { return m_state.DoubleChar(); }
    bool UseExent() const { return m_useExtent; }
    void SetUseExent(bool v);
    base::TColor TextColor() const { return m_textColor; }
    void SetTextColor(base::TColor c);
    // The panel's fill also colours the list and, 25 darker, the buttons' highlight.
    void SetFillColor(base::TAlphaColor c);

    base::TDexButton* BackButton() const { return m_back; }
    base::TDexButton* Extender() const { return m_extender; }
    controls::TQRTListControl* List() const { return m_list; }

    TABCSelectorCharClick OnCharClick;
    ui::TNotifyEvent OnExtent;

private:
    void fill();
    void choose();
    void applyColours();

    TAbcSelectorState m_state;
    base::TDexButton* m_back = nullptr;
    base::TDexButton* m_extender = nullptr;
    controls::TQRTListControl* m_list = nullptr;
    base::TColor m_textColor = 0;
    bool m_useExtent = false;
    bool m_filling = false;
};

} // namespace lumora::dictionaries
