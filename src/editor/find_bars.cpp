/*
 * Builds the two search bars from shared parts and turns their keys and clicks into calls on the
 * document. The base constructor makes the panel and Layout1, the helper methods place controls on
 * that layout, and the derived constructors wire up the events. The check boxes keep FOptions
 * current for the next search or REPLACE ALL. The button and the Return key both lead to
 * cmdFindClick, which keeps the outcome in FFound and then calls AfterFind, where the replace bar
 * updates its buttons. The document is held by a weak reference and tested for null before use.
 */
#include "editor/find_bars.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/df_checkbox.h"
#include "controls/single_line_edit.h"
#include "editor/model/public_resources.h"
#include "platform/core/keys.h"
#include "platform/ui/label.h"

#include <QColor>

#include <algorithm>

namespace lumora::editor {

// ---- shared ----

TFindBarBase::TFindBarBase(ui::TComponent* owner, float width, float height, float layoutWidth) : TFrame(owner)
{
    // Only the background and Layout1 are made here. The shared handlers use edText and both check
    // boxes without a null test, so a derived constructor has to create them before any event
    // arrives.
    SetSize(width, height);
    SetHitTest(true);
    FPanel = new base::TAdvPanel(this);
    FPanel->SetParent(this);
    FPanel->SetAlign(ui::TAlignLayout::Client);
    base::TPanelFill fill;
    fill.Color = 0xFF485364u;
    FPanel->SetFill(fill);
    base::TPanelStroke stroke;
    stroke.Kind = base::TPanelBrushKind::None;
    FPanel->SetStroke(stroke);
    Layout1 = new ui::TControl(FPanel);
    Layout1->SetParent(FPanel);
    Layout1->SetWidth(layoutWidth);
    Layout1->SetAlign(ui::TAlignLayout::HorzCenter);
    Layout1->SetHitTest(false);
}

ui::TLabel* TFindBarBase::label(const QString& text, float x, float y, float w)
{
    auto* l = new ui::TLabel(Layout1);
    l->SetParent(Layout1);
    l->SetBounds(x, y, w, 26);
    l->SetText(text);
    l->SetFontColor(Qt::white);
    ui::TFontSpec font;
    font.Size = 12.1f;
    l->SetFont(font);
    // Captions end close to their box whatever their length: in the find bar the label spans x 6
    // to 52 and the box starts at 57.
    l->SetTextAlign(ui::TTextAlign::Trailing);
    return l;
}

controls::TDibEdit* TFindBarBase::edit(float x, float y, float w)
{
    auto* e = new controls::TDibEdit(Layout1);
    e->SetParent(Layout1);
    e->SetBounds(x, y, w, 30);
    e->SetFill(QColor::fromRgba(0xFF434D5Bu));
    e->SetStroke(QColor::fromRgba(0xFF5A6473u));
    e->SetRadius(3, 3);
    e->SetTextColor(0xFFFFFF);
    e->SetCaretColor(QColor(0x87, 0xCE, 0xEB)); // sky blue
    // Return is the boxes' key handler's (it searches or moves on): typed into a box with
    // its text selected, it would first delete the search text.
    e->OnKeyPressed = [](ui::TObject*, QChar& ch) {
        if (ch == u'\r')
            ch = QChar(0);
    };
    return e;
}

controls::TDFCheckbox* TFindBarBase::check(const QString& text, float x, float y)
{
    auto* c = new controls::TDFCheckbox(Layout1);
    c->SetParent(Layout1);
    c->SetBounds(x, y, 120, 24);
    c->SetImages(&PublicResources().dexSwitch);
    base::TCanvasFont font;
    font.Family = QStringLiteral("DejaVu Sans");
    font.Size = 10.5f; // 14 pixels
    c->SetFont(font);
    c->SetText(text);
    c->SetFontColor(0xF5F5F5); // white smoke
    // As wide as the switch and its caption.
    c->SetWidth(std::max(120.0f, float(c->CalcTextSize(text, 240).width())));
    return c;
}

base::TDexButton* TFindBarBase::button(const QString& text, float x, float y, float w, float h)
{
    auto* b = new base::TDexButton(Layout1);
    b->SetParent(Layout1);
    b->SetBounds(x, y, w, h);
    b->SetText(text);
    b->SetXRadius(4);
    b->SetYRadius(4);
    b->Colors().SetTextNormal(0xF5F5F5);
    return b;
}

void TFindBarBase::ckWholeWordChange()
{
    // Changes only its own bit, so the two boxes do not disturb each other. No search starts here;
    // the new option counts from the next one.
    if (ckWholeWord->IsChecked())
        FOptions |= FindOption(efoWholeWord);
    else
        FOptions &= ~FindOption(efoWholeWord);
}

void TFindBarBase::ckCaseSensitiveChange()
{
    if (ckCaseSensitive->IsChecked())
        FOptions |= FindOption(efoMatchCase);
    else
        FOptions &= ~FindOption(efoMatchCase);
}

void TFindBarBase::cmdFindClick()
{
    // Fetched once, so that the null tests and the calls below work on the same pointer.
    TAbstractFormatEditor* doc = FDoc.Get();
    const QString text = edText->Text();
    // An empty search text searches nothing: the last outcome stands.
    if (!text.isEmpty() && doc)
        FFound = doc->Find(0xFFFFFFFFu, text, -1, FOptions, true) >= 0;
    // FFound is either the result just stored, where position 0 counts as a match, or the earlier
    // one if no search ran. Return in an empty box after a match therefore only moves the focus to
    // the document.
    if (FFound) {
        if (doc)
            doc->SetFocus();
    } else if (OnMessage) {
        OnMessage(QString::fromLatin1(kFindEndMessage));
    }
    // Called after a miss as well, because REPLACE has to be disabled then.
    AfterFind();
}

void TFindBarBase::cmdCloseClick()
{
    // The bar is hidden, not destroyed: its text, options and last outcome are still there when it
    // is shown again.
    SetVisible(false);
    if (FOnClose)
        FOnClose(this);
}

// ---- find bar ----

TFindFrm::TFindFrm(ui::TComponent* owner) : TFindBarBase(owner, kWidth, kHeight, 456)
{
    FxLabel1 = label(QStringLiteral("Find:"), 6, 14, 46);
    edText = edit(57, 13, 281);
    edText->SetReturnKeyType(controls::TReturnKeyType::Search);
    edText->OnChange = [this](ui::TObject*) { edTextChange(); };
    edText->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar& ch, ui::TShiftState) { edTextKeyDown(key, ch); };
    ckWholeWord = check(QStringLiteral("Whole word"), 56, 47);
    ckCaseSensitive = check(QStringLiteral("Match case"), 184, 47);
    ckWholeWord->OnChanged = [this](ui::TObject*) { ckWholeWordChange(); };
    ckCaseSensitive->OnChanged = [this](ui::TObject*) { ckCaseSensitiveChange(); };
    cmdFind = button(QStringLiteral("FIND NEXT"), 348, 4, 101, 36);
    cmdClose = button(QStringLiteral("CLOSE"), 348, 43, 101, 36);
    cmdFind->OnClick = [this](ui::TObject*) { cmdFindClick(); };
    cmdClose->OnClick = [this](ui::TObject*) { cmdCloseClick(); };
    // The box starts empty and no change event has come yet, so the button's first state is set by
    // hand.
    cmdFind->SetEnabled(false);
}

void TFindFrm::edTextChange() { cmdFind->SetEnabled(!edText->Text().isEmpty()); }

void TFindFrm::edTextKeyDown(std::uint16_t& key, QChar& keyChar)
{
    if (key != ui::vkReturn)
        return;
    // Key and character are both cleared so that nothing after this handler acts on the Return.
    key = 0;
    keyChar = QChar(0);
    // Called directly, not through the button, so it also runs while cmdFind is disabled;
    // cmdFindClick copes with an empty text itself.
    cmdFindClick();
}

// ---- replace bar ----

TReplaceFrm::TReplaceFrm(ui::TComponent* owner) : TFindBarBase(owner, kWidth, kHeight, 470)
{
    FxLabel1 = label(QStringLiteral("Find:"), 6, 5, 100);
    edText = edit(111, 4, 232);
    // The two return key types match the handlers: Return moves on from this box and searches from
    // edReplace.
    edText->SetReturnKeyType(controls::TReturnKeyType::Next);
    FxLabel2 = label(QStringLiteral("Replace with:"), 6, 37, 100);
    edReplace = edit(111, 37, 232);
    edReplace->SetReturnKeyType(controls::TReturnKeyType::Search);
    edText->OnChange = [this](ui::TObject*) { edTextChange(); };
    edText->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar& ch, ui::TShiftState) { edTextKeyDown(key, ch); };
    edReplace->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar& ch, ui::TShiftState) {
        edReplaceKeyDown(key, ch);
    };
    ckWholeWord = check(QStringLiteral("Whole word"), 352, 5);
    ckCaseSensitive = check(QStringLiteral("Match case"), 352, 37);
    ckWholeWord->OnChanged = [this](ui::TObject*) { ckWholeWordChange(); };
    ckCaseSensitive->OnChanged = [this](ui::TObject*) { ckCaseSensitiveChange(); };
    cmdFind = button(QStringLiteral("FIND NEXT"), 12, 72, 107, 44);
    cmdReplace = button(QStringLiteral("REPLACE"), 121, 72, 107, 44);
    cmdReplaceAll = button(QStringLiteral("REPLACE ALL"), 230, 72, 107, 44);
    cmdClose = button(QStringLiteral("CLOSE"), 340, 72, 107, 44);
    cmdFind->OnClick = [this](ui::TObject*) { cmdFindClick(); };
    cmdReplace->OnClick = [this](ui::TObject*) { cmdReplaceClick(); };
    cmdReplaceAll->OnClick = [this](ui::TObject*) { cmdReplaceAllClick(); };
    cmdClose->OnClick = [this](ui::TObject*) { cmdCloseClick(); };
    cmdFind->SetEnabled(false);
    cmdReplace->SetEnabled(false);
    cmdReplaceAll->SetEnabled(false);
}

void TReplaceFrm::updateButtons()
{
    // REPLACE needs a search text and a match from the last search; REPLACE ALL needs only the
    // text, as it searches by itself. With "abc" typed and nothing searched yet, REPLACE is off
    // and REPLACE ALL is on.
    cmdReplace->SetEnabled(cmdFind->Enabled() && FFound);
    cmdReplaceAll->SetEnabled(cmdFind->Enabled());
}

void TReplaceFrm::edTextChange()
{
    cmdFind->SetEnabled(!edText->Text().isEmpty());
    // Has to come after cmdFind is set, because updateButtons reads the search text's state from
    // that button.
    updateButtons();
}

void TReplaceFrm::edTextKeyDown(std::uint16_t& key, QChar& keyChar)
{
    if (key != ui::vkReturn)
        return;
    key = 0;
    keyChar = QChar(0);
    edReplace->SetFocus();
}

void TReplaceFrm::edReplaceKeyDown(std::uint16_t& key, QChar& keyChar)
{
    if (key != ui::vkReturn)
        return;
    key = 0;
    keyChar = QChar(0);
    // Searches for the text in edText, although the key was pressed in the replacement box.
    cmdFindClick();
}

void TReplaceFrm::cmdReplaceClick()
{
    // No search runs here: FIND NEXT selects the match beforehand, and reaching the following one
    // takes another FIND NEXT.
    if (TAbstractFormatEditor* doc = FDoc.Get())
        doc->ReplaceWith(edReplace->Text(), nullptr);
}

void TReplaceFrm::cmdReplaceAllClick()
{
    // Text and options are read at the click, so no FIND NEXT is needed first. Only the disabled
    // button keeps an empty search text out, so another caller has to check for it.
    if (TAbstractFormatEditor* doc = FDoc.Get())
        doc->ReplaceAll(edText->Text(), -1, edReplace->Text(), nullptr, FOptions);
}

} // namespace lumora::editor
