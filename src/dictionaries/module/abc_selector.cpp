/*
 * Shows the letters of m_state in a list between a back button and an extend button. A tap changes
 * the list's selection and runs choose(), which asks m_state for the text, refills the strip if
 * the step changed and then calls OnCharClick. Changes of state made here are followed by fill(),
 * which keeps the list and the back button in line with m_state.
 */
#include "dictionaries/module/abc_selector.h"

#include "base/core/general_types.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/general_resources.h"
#include "controls/list_control.h"

namespace lumora::dictionaries {

using base::TDexButton;

namespace {

TDexButton* stripButton(TABCSelector* owner, ui::TAlignLayout align, base::TDEXImage* image)
{
    auto* b = new TDexButton(owner);
    b->SetParent(owner);
    b->SetSize(32, 32);
    b->SetAlign(align);
    b->SetGlyphLayout(base::TPicButtonLayout::blBottom);
    b->SetOutline(false);
    if (image)
        b->SetImage(image);
    // Both buttons start hidden: fill() shows the back button when the state asks for it, and
    // SetUseExent shows the extender.
    b->SetVisible(false);
    return b;
}

// Alpha is dropped. For example, 0xFF112233 becomes 0x332211.
base::TColor rgbOf(base::TAlphaColor c)
{
    // TAlphaColor keeps blue in the low byte; TColor keeps red there.
    return base::TColor(((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16));
}

} // namespace

TABCSelector::TABCSelector(ui::TComponent* owner) : base::TAdvPanel(owner)
{
    SetSize(32, 100);
    SetAlign(ui::TAlignLayout::Right);
    controls::TGeneralResources* res = controls::GeneralResources();
    m_back = stripButton(this, ui::TAlignLayout::Top, res ? res->dexSmallBackDark : nullptr);
    m_back->OnClick = [this](ui::TObject*) { ShowSingleChar(); };
    m_extender = stripButton(this, ui::TAlignLayout::Bottom, res ? res->dexExtentDark : nullptr);
    m_extender->OnClick = [this](ui::TObject*) {
        if (OnExtent)
            OnExtent(this);
    };
    m_list = new controls::TQRTListControl(this);
    m_list->SetParent(this);
    m_list->SetAlign(ui::TAlignLayout::Client);
    base::TCanvasFont font;
    font.Family = QStringLiteral("Arial");
    font.Size = 12;
    m_list->SetFont(font);
    m_list->Model().SetShowLines(false);
    m_list->Model().SetIndent(0);
    m_list->SetOnChanged([this](ui::TObject*) { choose(); });
    // Needs the list and both buttons, so it runs after all three are made.
    applyColours();
    fill();
}

void TABCSelector::fill()
{
    // Filling selects nothing and raises no choice: only a tap chooses.
    m_filling = true;
    controls::TQRTListModel& model = m_list->Model();
    // Updates are held back while the items are replaced, then made once by UpdateControl.
    model.SetEnableUpdated(false);
    model.Clear();
    for (const QString& item : m_state.Items())
        model.AddItem(item, false);
    model.SetEnableUpdated(true);
    model.UpdateControl();
    m_filling = false;
    m_back->SetVisible(m_state.BackVisible());
}

void TABCSelector::choose()
{
    // Replacing the items can move the selection, and that must not be taken for a tap.
    if (m_filling)
        return;
    const int index = m_list->Model().ItemIndex();
    if (index < 0)
        return;
    // Read before Choose, which may switch between one and two letters; the list is refilled only
    // when it did.
    const bool wasDouble = m_state.DoubleChar();
    const QString text = m_state.Choose(index);
    if (text.isEmpty())
        return;
    if (m_state.DoubleChar() != wasDouble)
        fill();
    // Called last, so the handler finds the strip already in its new step. The text was taken
    // before fill() cleared the items.
    if (OnCharClick)
        OnCharClick(this, text);
}

// Goes back to the single letters without raising OnCharClick.
void TABCSelector::ShowSingleChar()
{
    m_state.ShowSingleChar();
    fill();
}

void TABCSelector::SetVietnamese(bool v)
{
    m_state.SetVietnamese(v);
    fill();
}

void TABCSelector::SetUseExent(bool v)
{
    m_useExtent = v;
    m_extender->SetVisible(v);
}

void TABCSelector::SetTextColor(base::TColor c)
{
    m_textColor = c;
    m_list->SetTextColor(c);
    m_list->Model().SetHighTextColor(c);
}

void TABCSelector::SetFillColor(base::TAlphaColor c)
{
    base::TPanelFill f = Fill();
    f.Color = c;
    SetFill(f);
    applyColours();
}

void TABCSelector::applyColours()
{
    // The highlight is derived from the current fill, so a new fill colour has to be set before
    // this runs.
    const base::TAlphaColor fillColor = Fill().Color;
    m_list->SetFill(QColor::fromRgba(fillColor));
    const base::TColor highlight = rgbOf(base::ChangeColorLuminance(fillColor, -25));
    m_back->Colors().SetHighlightColor(highlight);
    m_extender->Colors().SetHighlightColor(highlight);
}

} // namespace lumora::dictionaries
