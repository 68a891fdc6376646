#pragma once
// The scene's named procedures: a macro body with typed parameters (a function has a return
// type). A scene file stores each as a record behind the mark byte 254:
//
//   name          counted string (u16 N = length + 1, N 8-bit bytes ending in NUL; N = 0 empty)
//   parameters    u16 count, then per parameter: counted string name, 1 byte type (2 number,
//                 3 text)
//   return type   1 byte (0 procedure, 2 number, 3 text)
//   body          counted string: the body's source text (a single blank when it has none)
//
// Records are read from bounded bytes; one that does not fit ends the read with false.
// The body keeps its source, so a body that does not compile is written back unchanged.

#include "base/core/bytes.h"
#include "scene/core/script_host.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::scene {

// A counted string: u16 N = stored length + 1, then N bytes of the stored 8-bit text ending
// in NUL (StoredText); N = 0 reads as the empty text. Reading is false when the string does
// not fit the bytes left; writing is false, with nothing appended, when the text does not
// fit its 16-bit size (a wrapped size would make every later record unreadable).
bool ReadEngineString(base::ByteReader& in, QString& text);
bool WriteEngineString(base::ByteWriter& w, const QString& text);

struct TProcedureParam {
    QString Name;               // with its leading "$"
    std::uint8_t VarType = 2;   // 2 number, 3 text
};

class TProcedureInfo {
public:
    QString piName;
    std::vector<TProcedureParam> piParams;
    std::uint8_t piReturnType = 0;
    std::unique_ptr<TMacroList> piMacro;

    // Reads the fields after the mark byte. False when the record does not fit.
    bool Read(base::ByteReader& in);
    // Appends the mark byte and the record; false (nothing appended) when a field does not
    // fit its 16-bit size.
    bool Write(QByteArray& out) const;
    // "Sub Name ($a Number)" or "Function Name : String".
    QString HeaderText() const;
    std::unique_ptr<TProcedureInfo> Copy() const;
};

class TProcedureList {
public:
    std::vector<std::unique_ptr<TProcedureInfo>> List;

    int Count() const { return static_cast<int>(List.size()); }
    void FreeAll() { List.clear(); }
    void Add(std::unique_ptr<TProcedureInfo> procedure) { List.push_back(std::move(procedure)); }
    TProcedureInfo* GetItem(int index) const
    {
        return index >= 0 && index < Count() ? List[static_cast<std::size_t>(index)].get() : nullptr;
    }
    // The first procedure of that name (ASCII letters without case); null when none.
    TProcedureInfo* GetProc(QStringView name) const;
    // Every record in order; false (nothing appended) when one does not fit.
    bool Write(QByteArray& out) const;
};

} // namespace lumora::scene
