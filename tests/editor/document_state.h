#pragma once
// Everything a saved document must bring back, for comparing a document before saving with
// the one loaded again.
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_paras.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"

#include <QByteArray>
#include <QString>

#include <ostream>

namespace lumora::editor::test {

struct TDocumentState {
    QString text;
    QByteArray formats; // one byte per character and the terminator's two
    QByteArray fonts, paras, objects, links;
    bool operator==(const TDocumentState&) const = default;
};

inline void PrintTo(const TDocumentState& s, std::ostream* os)
{
    *os << "text " << s.text.toStdString() << " | formats " << s.formats.toHex().toStdString() << " | fonts "
        << s.fonts.size() << ' ' << qHash(s.fonts) << " | paras " << s.paras.size() << ' ' << qHash(s.paras)
        << " | objects " << s.objects.size() << ' ' << qHash(s.objects) << " | links " << s.links.toHex().toStdString();
}

inline TDocumentState stateOf(const TEditorInfo& info)
{
    TDocumentState s;
    const std::uint32_t n = info.TextLength();
    s.text = QString(reinterpret_cast<const QChar*>(info.TextBuffer()), qsizetype(n));
    s.formats = QByteArray(reinterpret_cast<const char*>(info.FormatBuffer()), qsizetype(n) + 2);
    // A read table numbers its entries in their spare field, which takes no part in a format.
    for (int i = 0; i < info.eiFonts->Count(); ++i) {
        TCharFormat f = info.eiFonts->GetFormatItem(i)->Format();
        f.ftReserved = 0;
        s.fonts += f.ToBytes();
    }
    s.paras = info.eiParas->SaveToBytes();
    s.objects = info.eiObjects->SaveToBytes();
    s.links = info.eiLinks->SaveToBytes();
    return s;
}

} // namespace lumora::editor::test
