#pragma once
// Script variables: a list of named values that macros and formulas read and write. A scene
// keeps its global variables in one list, the player the application variables its scenes
// share, and every run of a macro its local ones. Names begin with "$" by convention, need not
// be unique (the first match wins) and compare with the ASCII letters taken as upper case.
//
// A variable holds a number, a text or an object (value kinds 2, 3 and 6); kind 0 is a
// declaration whose type word was unknown and takes no assignment. An object is held by its
// handle number, never by address: the scene resolves the number, and an object that has been
// freed resolves to none, so a variable can never name freed memory.
//
// Lists are not locked: each belongs to the main thread (a local list to one run).

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::scene {

// The value kinds of script values (and of a property's GetValue).
enum TValueKind : std::uint8_t { vkNone = 0, vkNumber = 2, vkText = 3, vkObject = 6 };

struct TVariableItem {
    QString Name;
    std::uint8_t VarType = vkNone;
    double Value = 0;  // the number; for an object, its handle number
    QString StValue;
    std::uint32_t ObjValue = 0; // the object's handle number, 0 for none
};

class TVariableList {
public:
    TVariableList() { List.reserve(10); }
    TVariableList(const TVariableList&) = delete;
    TVariableList& operator=(const TVariableList&) = delete;

    int Count() const { return int(List.size()); }
    // Frees every variable and empties the list.
    void FreeAll()
    {
        List.clear();
        FStamp = NewStamp();
    }
    // Appends item (nullptr is ignored) and returns it.
    TVariableItem* Add(std::unique_ptr<TVariableItem> item);
    // nullptr for an index outside the list.
    TVariableItem* GetItem(int index) const;

    // The first variable whose name equals name (ASCII letters without case; a "$" is put in
    // front of a name that does not begin with one); nullptr when none does.
    TVariableItem* GetVar(QStringView name) const;
    // Appends a variable with exactly these values (the name as given, no "$" added).
    TVariableItem* AddVar(const QString& name, std::uint8_t type, const QString& text, std::uint32_t object,
                          double number);

    // Sets the number or the text of the variable of that name when it holds that kind;
    // false (and nothing changes) when there is no such variable or it holds another kind.
    bool SetNumber(QStringView name, double number) const;
    bool SetText(QStringView name, const QString& text) const;

    // ---- cached look-ups ----
    // A stamp no other list has had: taken when the list is made and anew whenever a
    // variable is added or the list is emptied (never 0).
    std::uint64_t Stamp() const { return FStamp; }

private:
    static std::uint64_t NewStamp();

    std::vector<std::unique_ptr<TVariableItem>> List;
    std::uint64_t FStamp = NewStamp();
};

// The variable of that name in the local list, else in the global list, else in the
// application list (any of them may be nullptr); nullptr when none has it.
TVariableItem* FindVariable(QStringView name, const TVariableList* local, const TVariableList* global,
                            const TVariableList* application);

// ---- cached look-ups ----
// What a statement or a formula token keeps of the variable it found last. The slot answers
// only while each of the three lists still has the stamp it had then (a list made since, even
// at the same address, or one that gained or lost variables, finds anew), the name looked up
// is the very text it was and the variable's name is the very text it was. The slot shares
// both texts, so neither can be changed in place or freed and its memory reused while the
// slot holds it: comparing where they are stored is enough, and no letters are compared.
// A variable is kept once it has been found twice over the same lists. A variable's name is
// never changed to another variable's once it is added.
struct TVariableSlot {
    std::uint64_t Local = 0;
    std::uint64_t Global = 0;
    std::uint64_t Application = 0;
    TVariableItem* Item = nullptr;
    bool Kept = false; // Key and ItemName are set: the slot may answer
    QString Key;
    QString ItemName;
};

// FindVariable through slot: the same variable, found by name only when the slot cannot be
// used.
TVariableItem* FindVariable(const QString& name, const TVariableList* local, const TVariableList* global,
                            const TVariableList* application, TVariableSlot& slot);

} // namespace lumora::scene
