#pragma once
// A form holding one edit, and helpers that drive it the way the user does: keys through
// the form's key routing, input-method events and key events through the form's Qt window.

#include "platform/ui/form.h"
#include "platform/core/keys.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace lumora::test {

inline constexpr ui::TShiftState kCtrl = ui::ssCtrl | ui::ssCommand;

// One step of a key script: a virtual key (0 for a typed character) or a character.
struct KeyStep {
    std::uint16_t key = 0;
    QChar ch = QChar(0);
    ui::TShiftState shift = 0;
};
inline KeyStep K(std::uint16_t key, ui::TShiftState shift = 0) { return {key, QChar(0), shift}; }
inline KeyStep C(char16_t ch) { return {0, QChar(ch), 0}; }

// A key script for an edit: where it starts (text, caret, selection anchor and end, -1 for
// none), its keys, and what it must end with (text, caret, selected text, OnChange count).
// The letters of setup are options each edit's test reads for itself ('r' read-only).
struct EditScript {
    const char* name;
    QString start;
    int caret;
    int selA, selB;
    std::vector<KeyStep> steps;
    QString text;
    int wantCaret;
    QString selText;
    int changes;
    const char* setup = "";
};

inline void PrintTo(const EditScript& c, std::ostream* os) { *os << c.name; }

template <class Edit>
struct EditOnForm {
    ui::TForm form;
    Edit* edit = nullptr;
    int changes = 0;

    explicit EditOnForm(float width = 200, float height = 25)
    {
        form.SetBounds(0, 0, width + 120, height + 120);
        edit = new Edit(&form);
        edit->SetParent(&form);
        edit->SetBounds(20, 60, width, height);
        edit->OnChange = [this](ui::TObject*) { ++changes; };
    }

    void Focus() { form.SetFocused(edit); }
    void Key(std::uint16_t key, ui::TShiftState shift = 0) { form.HandleKeyDown(key, QChar(0), shift); }
    void Type(const QString& text)
    {
        for (QChar c : text)
            form.HandleKeyDown(0, c, 0);
    }
    void Run(const std::vector<KeyStep>& steps)
    {
        for (const KeyStep& s : steps)
            form.HandleKeyDown(s.key, s.ch, s.shift);
    }
    // Focuses the edit (its text set already), places the script's caret and selection,
    // makes it read-only when setup says 'r', runs the keys and checks the outcome.
    void RunScript(const EditScript& c)
    {
        Focus();
        edit->SetSelStart(c.caret);
        if (c.selA >= 0) {
            edit->SetSelStart(c.selA);
            edit->SetSelLength(c.selB - c.selA);
        }
        if (QString::fromLatin1(c.setup).contains(u'r'))
            edit->SetReadOnly(true);
        changes = 0;
        Run(c.steps);
        EXPECT_EQ(edit->Text(), c.text);
        EXPECT_EQ(edit->CaretPosition(), c.wantCaret);
        EXPECT_EQ(edit->SelText(), c.selText);
        EXPECT_EQ(changes, c.changes);
    }
    // A key as the window system delivers it (Qt key event to the form's window).
    void QtKey(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
        QCoreApplication::sendEvent(form.Host(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        QCoreApplication::sendEvent(form.Host(), &release);
    }
    // Composed input as the platform input method delivers it.
    void Compose(const QString& preedit, const QString& commit = {}, int replaceFrom = 0, int replaceLength = 0)
    {
        QList<QInputMethodEvent::Attribute> attrs;
        attrs.append(QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()));
        QInputMethodEvent ev(preedit, attrs);
        if (!commit.isEmpty() || replaceLength)
            ev.setCommitString(commit, replaceFrom, replaceLength);
        QCoreApplication::sendEvent(form.Host(), &ev);
    }
    // Pointer in the edit's local coordinates, through the form.
    QPointF At(float x, float y) const { return edit->LocalToAbsolute(QPointF(x, y)); }
    void Press(float x, float y = 12, bool dbl = false)
    {
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, At(x, y), dbl);
    }
    void Move(float x, float y = 12) { form.HandleMouseMove(ui::ssLeft, At(x, y)); }
    void Release(float x, float y = 12) { form.HandleMouseUp(ui::TMouseButton::Left, ui::ssLeft, At(x, y)); }
};

} // namespace lumora::test
