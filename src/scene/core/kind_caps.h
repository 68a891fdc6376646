#pragma once
// What the scene asks of particular object kinds. The kinds live in libraries above the core;
// an object offers a capability by overriding its getter on TDGObjBase (the base offers none),
// so the scene never needs to know the classes. The scene tries the capabilities in a fixed
// order where several could apply, so its behaviour does not depend on the registry.
//
// Indexes handed to a kind come from scripts: outside the items they answer empty text or 0
// and change nothing. No operation throws; failures are answers.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QImage;

namespace lumora::scene {

class TDGObjBase;

// Group (36) and scroll box (57): an object that owns member objects.
class TContainerKind {
public:
    virtual ~TContainerKind() = default;
    // The members in drawing order (the first is drawn first).
    virtual std::vector<std::unique_ptr<TDGObjBase>>& Members() = 0;
    // Inserts object right after `after`; an `after` that is none or no member of this group
    // puts it at the end. The object takes this group as its group.
    virtual void InsertObjectAt(TDGObjBase* after, std::unique_ptr<TDGObjBase> object) = 0;
    // Takes member out of the list and hands it over; null when it is no member.
    virtual std::unique_ptr<TDGObjBase> ExtractMember(TDGObjBase& member) = 0;
    // Scroll boxes scroll their content by dy pixels; a group does nothing.
    virtual void ScrollContent(int /*dy*/) {}
    virtual bool IsScrollBox() const { return false; }
};

// A field's value as formulas read it: its value kind (2 number, 5 logical with 1 or 0 in the
// number, 3 text, 0 a field that gives nothing, such as a date) with the number or the text.
struct TFieldValue {
    int Kind = 0;
    double Number = 0;
    QString Text;
};

// Database object (38): fields of the current record by name.
class TFieldsKind {
public:
    virtual ~TFieldsKind() = default;
    // None for a field the table does not have.
    virtual std::optional<QString> GetField(const QString& name) const = 0;
    // The field by its type; a kind that keeps only texts gives them as texts.
    virtual std::optional<TFieldValue> GetFieldValue(const QString& name) const
    {
        std::optional<QString> text = GetField(name);
        if (!text)
            return std::nullopt;
        return TFieldValue{3, 0, std::move(*text)};
    }
    // False for a field the table does not have (scripts then log one line and go on).
    virtual bool SetField(const QString& name, const QString& value) = 0;
};

// Dialogs, list boxes and string lists: numbered items.
class TItemsKind {
public:
    virtual ~TItemsKind() = default;
    virtual int ItemCount() const = 0;
    // Empty text or 0 outside the items.
    virtual QString GetItemText(int index) const = 0;
    virtual double GetItemData(int index) const = 0;
};

// ---- exercise holder ----
// Exercise holders: an exercise added from the bytes of a data block. The bytes are a copy
// the holder owns and untrusted (a host buffer or a memo field): the exercise reader checks
// them under its own bounds. Offered by deriving from this class (the scene reaches it by a
// cross cast, so the object base needs no getter). False when nothing was added.
class TExerciseHolderKind {
public:
    virtual ~TExerciseHolderKind() = default;
    virtual bool AddExerciseFromData(QByteArray bytes, const QString& title) = 0;
};
// ---- end of exercise holder ----

// ---- tracker picture ----
// Trackers: a picture a script read from a table's memo field replaces the tracker's picture
// (its items stay). Offered by deriving from this class (reached by a cross cast).
class TTrackerPictureKind {
public:
    virtual ~TTrackerPictureKind() = default;
    virtual void SetTrackerPicture(const QImage& picture) = 0;
};
// ---- end of tracker picture ----

} // namespace lumora::scene
