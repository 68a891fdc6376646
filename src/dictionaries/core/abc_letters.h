#pragma once
// The letters of the alphabet selector beside the dictionary word lists: the first letters
// (A-Z, or the Vietnamese letters with their tone-marked vowels) and the two-letter
// beginnings of the second step (any letter followed by A-Z, or, in Vietnamese, only the
// second letters that Vietnamese spelling allows after the first), and the selector's two
// states. The control (TABCSelector) shows these items and forwards taps here.
//
// Pure logic: safe from any thread; nothing here throws.

#include <QString>
#include <QStringList>

namespace lumora::dictionaries {

// The first letters, one item each.
QStringList AbcFirstLetters(bool vietnamese);
// The items of the second step after first (upper case): first followed by each second letter.
QStringList AbcSecondStep(const QString& first, bool vietnamese);
// The text a chosen item reports: lower case, independent of the user's locale.
QString AbcReportedText(const QString& item);

// The two states: single letters, or the second step of one first letter.
class TAbcSelectorState {
public:
    bool Vietnamese() const { return m_vietnamese; }
    // A change of the option returns to single letters.
    void SetVietnamese(bool v);
    bool EnableDoubleChar() const { return m_enableDouble; }
    void SetEnableDoubleChar(bool v) { m_enableDouble = v; }
    bool DoubleChar() const { return m_double; }
    // The back button shows in the second step only.
    bool BackVisible() const { return m_double; }
    const QStringList& Items() const { return m_items; }

    // The item at index was tapped: the text to report (empty for an index outside the
    // items). A first letter opens the second step when that is enabled.
    QString Choose(int index);
    // Back to single letters (the back button, a view collapsing its list).
    void ShowSingleChar();

private:
    bool m_vietnamese = false;
    bool m_enableDouble = true;
    bool m_double = false;
    QStringList m_items = AbcFirstLetters(false);
};

} // namespace lumora::dictionaries
