#pragma once
// TDGObjODF, object kind 38 of a scene: an invisible object that binds the scene to one table
// file. Activating it opens the table; scripts then move between records (Recno), read and
// write fields of the current record by name, mark records deleted, append or insert blank
// records, flush, and make a new empty table with the same fields. It draws nothing, runs
// nothing per frame and takes no mouse input.
//
// The stored record is the base's; the kind adds these property-text lines after the base's,
// each ended by CR: "Path:", "Filename:", "IdxPath:", "IdxFile:" (texts, read back unchanged)
// and "ReadOnly:" ("1" or "0"). The stored "Active" key only sets the flag: a table opens only
// when a script activates the object.
//
// Where a table may be opened: the file is looked for under Path (or the current folder when
// Path is empty) and then in the scene's folder, and the found path goes through the scene's
// one path policy. A table opens read-write only below the user's data folder; one in the
// program data or the scene's folder opens read-only whatever ReadOnly says, and one anywhere
// else stays closed. When a read-write open fails (another writer holds the table) the table
// opens read-only instead, so reads keep working; field writes then change the record buffer
// only. New tables (CreateNewODF) are made only below the user's data folder.
//
// Main thread only. Nothing throws.

#include "scene/core/kind_caps.h"
#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene_object.h"

#include <memory>

namespace lumora::database {
class TODFObj;
}

namespace lumora::scene {

inline constexpr int kDatabaseKindCode = 38;

class TDGObjODF : public TDGObjBase, public TFieldsKind, public TTableCommandsKind {
public:
    TDGObjODF();
    ~TDGObjODF() override;

    void SetActive(bool value) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override {}
    void Draw(base::TDGDibContext&) override {}
    bool MouseDown(TGestureInfo&, float, float) override { return false; }
    bool MouseMove(float, float) override { return false; }
    bool MouseUp(TGestureInfo&, float, float) override { return false; }

    TFieldsKind* AsFields() override { return this; }
    TTableCommandsKind* AsTableCommands() override { return this; }

    // ---- fields of the current record ----
    // A closed table gives a value of kind 0 (nothing, and nothing logged); a field the open
    // table does not have gives none (the caller logs it).
    std::optional<TFieldValue> GetFieldValue(const QString& name) const override;
    std::optional<QString> GetField(const QString& name) const override;
    // The text, or for a number field the text read as a number. False for a missing field.
    bool SetField(const QString& name, const QString& value) override;
    // Writes one field by its type: texts from text, numbers from number. A closed table
    // ignores it (true); a missing field gives false (the caller logs it).
    bool SetFieldValue(const QString& name, std::int32_t number, const QString& text);

    // ---- table commands ----
    bool TableOpen() const override { return FODF != nullptr; }
    void AppendBlank() override { AppendBlankRecord(); }
    void InsertBlank() override;
    void Flush() override;
    // False when closed; otherwise appends an empty record and moves to it.
    bool AppendBlankRecord();
    // A new, empty table of that name with the same fields. False when closed, for an empty
    // name, or for a name outside the user's data folder (logged as refused).
    bool CreateNewODF(const QString& name);

    // The open table component; null while closed.
    database::TODFObj* ODF() const { return FODF.get(); }

    QString FODFPath;
    QString FIndexPath;
    bool FReadOnly = true;
    QString FFileName;
    QString FIdxFile;

private:
    void OpenTable();
    // The path of a table or index file: the last component of name under folder, or in the
    // scene's folder when there is no file there.
    QString ResolvedPath(const QString& name, const QString& folder) const;

    std::unique_ptr<database::TODFObj> FODF;
};

// The registry entry of kind 38.
KindInfo DatabaseKindInfo();

} // namespace lumora::scene
