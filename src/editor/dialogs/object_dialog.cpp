/*
 * Supplies the common shell of the object dialogs: title bar, empty body, OK and CANCEL, and
 * builders for the controls placed in it. A bound control passes its new value to a store callback
 * and then calls ValuesChanged, but does neither while FEnableUpdate is off, so a dialog can fill
 * its controls without writing back. The margin, layout, size and page helpers build their part of
 * a dialog first and can be filled, stored or switched after that. A replaceable hook and file
 * chooser let a caller step in before a dialog runs or instead of the system's file dialog.
 */
#include "editor/dialogs/object_dialog.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/colour_combo_box.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/spin_box.h"
#include "editor/model/public_resources.h"
#include "platform/ui/rectangle.h"

#include "base/core/general_types.h"

#include <QFileDialog>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

namespace lumora::editor {

namespace {

// In bytes as stored. IDTextMessage spells the number out, so the two change together.
constexpr int kIDTextLength = 128;
constexpr float kTitleHeight = 40;
constexpr float kButtonBar = 56;
constexpr base::TColor kTextColor = 0xF5F5F5;

// A static inside the function is made on first use, so setting the hook does not depend on the
// order in which source files initialise. An empty function means no hook.
std::function<void(ui::TForm*)>& shownHook()
{
    static std::function<void(ui::TForm*)> hook;
    return hook;
}

TOpenFileChooser& fileChooser()
{
    static TOpenFileChooser chooser;
    return chooser;
}

} // namespace

void SetObjectDialogShownHook(std::function<void(ui::TForm*)> hook) { shownHook() = std::move(hook); }

void SetOpenFileChooser(TOpenFileChooser chooser) { fileChooser() = std::move(chooser); }

// Turns "Images|*.bmp; *.png" into "Images (*.bmp *.png)", the form Qt expects. Empty patterns, as
// after a closing semicolon, are dropped, and a filter without a bar is returned unchanged.
QString QtFileFilter(const QString& filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    QStringList patterns = filter.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns)
        p = p.trimmed();
    return filter.left(bar) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString ChooseOpenFile(ui::TForm* parent, const QString& filter)
{
    // A chooser that has been set replaces the system dialog altogether. Otherwise a null parent
    // is allowed, and cancelling gives an empty string.
    if (fileChooser())
        return fileChooser()(parent, filter);
    return QFileDialog::getOpenFileName(parent ? parent->Host() : nullptr, QString(), QString(), QtFileFilter(filter));
}

QString IDTextToString(const QByteArray& idText) { return base::DecodeAnsi(idText.left(kIDTextLength)); }

QByteArray StringToIDText(const QString& text)
{
    // One byte more than the limit leaves room for the closing zero. QByteArray(buf) reads up to
    // the first zero, so the result carries no padding.
    char buf[kIDTextLength + 1];
    base::StrToAnsiBuf(text, buf, kIDTextLength);
    return QByteArray(buf);
}

// A letter the ANSI code page lacks does not survive encoding and decoding, so the comparison
// fails for it. The length is counted in UTF-16 units: 128 fit, 129 do not.
bool IDTextFits(const QString& text)
{
    return text.size() <= kIDTextLength && base::DecodeAnsi(base::EncodeAnsi(text)) == text;
}

QString IDTextMessage()
{
    return QStringLiteral("At most 128 characters, without letters such as \u0103, \u0111, \u01A1, \u01B0 or \u1EA1");
}

void PaintCheckered(QPainter& canvas, const QRectF& r, int cell)
{
    canvas.save();
    // Intersecting keeps whatever clip the caller had set; the cells of the last column and row
    // may reach past r and are cut off here.
    canvas.setClipRect(r, Qt::IntersectClip);
    canvas.fillRect(r, QColor(0xFF, 0xFF, 0xFF));
    const QColor dark(0xCC, 0xCC, 0xCC);
    // Rounded up so that a partial cell is still painted: a width of 100 with cells of 8 gives 13
    // columns. The cell size must be above 0.
    const int cols = int(std::ceil(r.width() / cell)), rows = int(std::ceil(r.height() / cell));
    for (int y = 0; y < rows; ++y)
        for (int x = (y & 1); x < cols; x += 2)
            canvas.fillRect(QRectF(r.left() + x * cell, r.top() + y * cell, cell, cell), dark);
    canvas.restore();
}

std::uint32_t BoxColor(const controls::TQRTComboColorBox* box) { return base::AlphaToColor(box->Color()); }

void SetBoxColor(controls::TQRTComboColorBox* box, std::uint32_t color) { box->SetColor(base::ColorToAlpha(color)); }

TObjectDialog::TObjectDialog(const QString& title, float width, float height)
{
    SetClientSize(width, height);
    SetFill(QColor::fromRgb(0x48, 0x53, 0x64));
    // The window's own title has no markup: "~B" and "~b" go.
    QString plain = title;
    // Removes each tilde together with the character after it, so "~BSize~b" becomes "Size".
    plain.remove(QRegularExpression(QStringLiteral("~.")));
    SetCaption(plain);

    auto* bar = new ui::TRectangle(this);
    bar->SetParent(this);
    bar->SetBounds(0, 0, width, kTitleHeight);
    // Black with alpha 0x70, so the dialog's own fill shows through darkened.
    bar->SetFill(QColor::fromRgba(0x70000000u));
    bar->SetStrokeThickness(0);
    auto* caption = new controls::TFxLabel(this);
    caption->SetParent(bar);
    caption->SetBounds(0, 0, width, kTitleHeight);
    caption->SetTextAlign(controls::TTextAlign::Center);
    caption->SetFontColor(0xFFFFFF);
    caption->SetText(title);

    FBody = new ui::TControl(this);
    FBody->SetParent(this);
    // The body gets what the title and the button bar leave: a height of 400 gives 400 - 40 - 56 =
    // 304.
    FBody->SetBounds(0, kTitleHeight, width, height - kTitleHeight - kButtonBar);
    FBody->SetHitTest(false);

    FOk = AddButton(this, QStringLiteral("OK"), width - 236, height - 46, 104, 36);
    FCancel = AddButton(this, QStringLiteral("CANCEL"), width - 120, height - 46, 104, 36);
    // OkClick runs while the dialog is still open, and mrOk follows whatever it did. It cannot
    // refuse to close, so the input has to be valid before OK is pressed.
    FOk->OnClick = [this](ui::TObject*) {
        OkClick();
        SetModalResult(ui::mrOk);
    };
    FCancel->OnClick = [this](ui::TObject*) { SetModalResult(ui::mrCancel); };
}

ui::TModalResult TObjectDialog::Run()
{
    // Has to come before ShowModal, which returns only when the dialog has closed.
    if (shownHook())
        shownHook()(this);
    return ShowModal();
}

void TObjectDialog::BindCheck(controls::TDFCheckbox* box, std::function<void(bool)> store)
{
    // Replaces a handler the box already had. The value is stored before ValuesChanged runs, so
    // that ValuesChanged works with the new one.
    box->OnChanged = [this, box, store = std::move(store)](ui::TObject*) {
        if (!FEnableUpdate)
            return;
        store(box->IsChecked());
        ValuesChanged();
    };
}

void TObjectDialog::BindColor(controls::TQRTComboColorBox* box, std::function<void(std::uint32_t)> store)
{
    box->OnChange = [this, box, store = std::move(store)](ui::TObject*) {
        if (!FEnableUpdate)
            return;
        store(BoxColor(box));
        ValuesChanged();
    };
}

void TObjectDialog::BindSpin(controls::TAdvSpinBox* box, std::function<void(double)> store)
{
    box->OnChange = [this, box, store = std::move(store)](ui::TObject*) {
        if (!FEnableUpdate)
            return;
        store(box->Value());
        ValuesChanged();
    };
}

// Buttons must have room for count entries, and count must be at least 1 because the first one is
// pressed at the end. With w 80 they stand at x, x + 86, x + 172.
void TObjectDialog::AddToggleRow(ui::TControl* parent, const QString* names, int count, float x, float y, float w,
                                 const QString& group, base::TDexButton** buttons, std::function<void(int)> pick)
{
    for (int i = 0; i < count; ++i) {
        buttons[i] = AddToggle(parent, names[i], x + i * (w + 6), y, w, group);
        // Each handler keeps its own copy of pick; moving it would leave the later buttons with an
        // empty function.
        buttons[i]->OnClick = [this, i, pick](ui::TObject*) {
            if (!FEnableUpdate)
                return;
            pick(i);
            ValuesChanged();
        };
    }
    buttons[0]->SetIsPressed(true);
}

controls::TFxLabel* TObjectDialog::AddLabel(ui::TControl* parent, const QString& text, float x, float y, float w)
{
    auto* l = new controls::TFxLabel(this);
    l->SetParent(parent);
    l->SetBounds(x, y, w, 24);
    l->SetFontColor(kTextColor);
    l->SetText(text);
    return l;
}

controls::TFxLabel* TObjectDialog::AddMessage(ui::TControl* parent, float x, float y, float w, float h)
{
    controls::TFxLabel* l = AddLabel(parent, QString(), x, y, w);
    l->SetHeight(h);
    l->SetWordWrap(true);
    // With red in the low byte this is a light red, which sets messages apart from ordinary
    // labels.
    l->SetFontColor(0x7070FF);
    // This is a copy, so the new size takes effect only through SetFont.
    base::TCanvasFont font = l->Font();
    font.Size = 8;
    l->SetFont(font);
    return l;
}

controls::TDFCheckbox* TObjectDialog::AddCheck(ui::TControl* parent, const QString& text, float x, float y, float w)
{
    auto* c = new controls::TDFCheckbox(this);
    c->SetParent(parent);
    c->SetBounds(x, y, w, 28);
    c->SetImages(&PublicResources().dexSwitch);
    c->SetFontColor(kTextColor);
    c->SetText(text);
    return c;
}

controls::TAdvSpinBox* TObjectDialog::AddSpin(ui::TControl* parent, float x, float y, float w, double min, double max,
                                              double value)
{
    auto* s = new controls::TAdvSpinBox(this);
    s->SetParent(parent);
    s->SetBounds(x, y, w, 30);
    s->SetFill(QColor::fromRgb(0x43, 0x4D, 0x5B));
    s->SetStroke(QColor::fromRgb(0x5A, 0x64, 0x73));
    // The limits go in before the value, so that it is set against its own range.
    s->SetMin(min);
    s->SetMax(max);
    s->SetValue(value);
    return s;
}

base::TDexButton* TObjectDialog::AddButton(ui::TControl* parent, const QString& text, float x, float y, float w,
                                           float h)
{
    auto* b = new base::TDexButton(this);
    b->SetParent(parent);
    b->SetBounds(x, y, w, h);
    b->SetText(text);
    b->Colors().SetTextNormal(kTextColor);
    return b;
}

base::TDexButton* TObjectDialog::AddToggle(ui::TControl* parent, const QString& text, float x, float y, float w,
                                           const QString& group)
{
    base::TDexButton* b = AddButton(parent, text, x, y, w, 30);
    b->SetStaysPressed(true);
    b->SetGroupName(group);
    return b;
}

controls::TQRTComboColorBox* TObjectDialog::AddColorBox(ui::TControl* parent, float x, float y, std::uint32_t color)
{
    auto* box = new controls::TQRTComboColorBox(this);
    box->SetParent(parent);
    box->SetBounds(x, y, 64, 30);
    // The records store colours without alpha, so the box offers none.
    box->SetUseAlpha(false);
    SetBoxColor(box, color);
    return box;
}

ui::TControl* TObjectDialog::AddGroup(ui::TControl* parent, float x, float y, float w, float h)
{
    auto* g = new ui::TControl(this);
    g->SetParent(parent);
    g->SetBounds(x, y, w, h);
    g->SetHitTest(false);
    return g;
}

void TMarginBoxes::Build(TObjectDialog& dialog, ui::TControl* parent, const QString& title, float x, float y, float w)
{
    Section = dialog.AddGroup(parent, x, y, w, 100);
    dialog.AddLabel(Section, title, 0, 0, w);
    const float half = w / 2;
    auto box = [&](const QString& label, float bx, float by) {
        dialog.AddLabel(Section, label, bx, by + 3, 58);
        // With w 300, half is 150: the label takes 58, the box 88, and 4 remain before the next
        // column.
        controls::TAdvSpinBox* s = dialog.AddSpin(Section, bx + 58, by, half - 62, 0, 100, 2);
        s->SetValueType(controls::TSpinValueType::Float);
        s->SetDecimalDigits(1);
        s->Increment = 0.5;
        return s;
    };
    Left = box(QStringLiteral("Left:"), 0, 28);
    Top = box(QStringLiteral("Top:"), half, 28);
    Right = box(QStringLiteral("Right:"), 0, 64);
    Bottom = box(QStringLiteral("Bottom:"), half, 64);
}

void TMarginBoxes::Fill(const TObjectMargins& m)
{
    Left->SetValue(m.omLeft);
    Top->SetValue(m.omTop);
    Right->SetValue(m.omRight);
    Bottom->SetValue(m.omBottom);
}

TObjectMargins TMarginBoxes::Value() const
{
    // The values are matched by position, so this order must follow the members of TObjectMargins.
    return TObjectMargins{Left->Value(), Top->Value(), Right->Value(), Bottom->Value()};
}

// Makes neither Floating nor Margins. Floating may stay null, but Margins must be built before
// Fill, which shows or hides its section.
void TLayoutOptions::BuildSide(TObjectDialog& dialog, ui::TControl* group, float x, float y)
{
    dialog.AddLabel(group, QStringLiteral("Align:"), x, y + 3, 90);
    AlignLeft = dialog.AddToggle(group, QStringLiteral("Left"), x + 100, y, 80, QStringLiteral("LayoutAlign"));
    AlignRight = dialog.AddToggle(group, QStringLiteral("Right"), x + 186, y, 80, QStringLiteral("LayoutAlign"));
    AlignLeft->SetIsPressed(true);
    WrapText = dialog.AddCheck(group, QStringLiteral("Wrap text:"), x, y + 40, 200);
    WrapText->SetIsChecked(true);
}

void TLayoutOptions::Fill(const TObjectInfo& info)
{
    if (Floating)
        Floating->SetIsChecked(info.oiFloated);
    WrapText->SetIsChecked(info.oiWrapText);
    // A layout other than 0 or 1 leaves the toggles as they were.
    if (info.oiLayout == 0)
        AlignLeft->SetIsPressed(true);
    else if (info.oiLayout == 1)
        AlignRight->SetIsPressed(true);
    Margins.Fill(info.oiMargins);
    // Comes last because it reads the boxes just set.
    UpdateVisibility();
}

// Without a Floating box oiFloated keeps the caller's value. Margins are stored even while their
// section is hidden.
void TLayoutOptions::Store(TObjectInfo& info) const
{
    if (Floating)
        info.oiFloated = Floating->IsChecked();
    info.oiWrapText = WrapText->IsChecked();
    info.oiMargins = Margins.Value();
    info.oiLayout = AlignLeft->IsPressed() ? 0 : 1;
    info.oiData = 0;
}

void TLayoutOptions::UpdateVisibility()
{
    // A dialog without the box is treated as floating, so there the wrap box alone decides whether
    // the margins show.
    const bool floating = !Floating || Floating->IsChecked();
    if (FloatingGroup)
        FloatingGroup->SetVisible(floating);
    Margins.Section->SetVisible(floating && WrapText->IsChecked());
}

void TSizePositionPage::Build(TObjectDialog& dialog, ui::TControl* page, bool wrapHidesMargins)
{
    WrapHidesMargins = wrapHidesMargins;
    // Leaves 16 on both sides, so the page must have its size before Build.
    const float w = page->Width() - 32;
    dialog.AddLabel(page, QStringLiteral("  ~BSize"), 16, 0, w);
    dialog.AddLabel(page, QStringLiteral("Width:"), 16, 31, 64);
    Width = dialog.AddSpin(page, 80, 28, 110, 50, 500, 120);
    dialog.AddLabel(page, QStringLiteral("Height:"), 200, 31, 64);
    Height = dialog.AddSpin(page, 264, 28, 110, 20, 500, 60);
    dialog.AddLabel(page, QStringLiteral("  ~BPosition"), 16, 70, w);
    Layout.BuildSide(dialog, page, 16, 96);
    Layout.Margins.Build(dialog, page, QStringLiteral("  ~BMargins~b (points)"), 16, 176, w);
    // The handler keeps a pointer to this page, which must therefore stay in place as long as the
    // box exists. Calling BindCheck on the same box would replace it.
    if (wrapHidesMargins)
        Layout.WrapText->OnChanged = [this](ui::TObject*) { Layout.UpdateVisibility(); };
}

void TSizePositionPage::Fill(const TObjectInfo& info)
{
    Layout.Fill(info);
    // Layout.Fill may just have hidden the margins because wrapping is off; a page that keeps them
    // visible brings them back.
    if (!WrapHidesMargins)
        Layout.Margins.Section->SetVisible(true);
    Width->SetValue(info.oiWidth);
    Height->SetValue(info.oiHeight);
}

void TSizePositionPage::Store(TObjectInfo& info) const
{
    info.oiIDText.clear();
    info.oiLink = false;
    // Set before Layout.Store, which overwrites it only if there is a Floating box.
    info.oiFloated = true;
    Layout.Store(info);
    // Rounds to the nearest whole number, 120.5 to 121; the box's limit of 500 fits easily in 16
    // bits.
    info.oiWidth = std::uint16_t(std::lround(Width->Value()));
    info.oiHeight = std::uint16_t(std::lround(Height->Value()));
}

void TTwoPages::Build(TObjectDialog& dialog, ui::TControl* parent, const QString& first, const QString& second,
                      float top)
{
    const QString names[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        Tabs[i] = dialog.AddToggle(parent, names[i], 16 + i * 176, 8, 170, QStringLiteral("grTabs"));
        // Both pages get the same bounds, so they would overlap until the Show(0) below hides the
        // second.
        Pages[i] = dialog.AddGroup(parent, 0, top, parent->Width(), parent->Height() - top);
        Tabs[i]->OnClick = [this, i](ui::TObject*) { Show(i); };
    }
    Show(0);
}

// The page must be 0 or 1, since 1 - page picks the one to hide. Only the chosen tab is pressed
// here; releasing the other is left to their shared group.
void TTwoPages::Show(int page)
{
    Tabs[page]->SetIsPressed(true);
    Pages[page]->SetVisible(true);
    Pages[1 - page]->SetVisible(false);
}

// The visible page is the only record of the choice, so hiding the second page by other means
// changes the answer.
int TTwoPages::Current() const { return Pages[1]->Visible() ? 1 : 0; }

} // namespace lumora::editor
