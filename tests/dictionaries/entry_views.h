#pragma once
// A document view with the tables an entry template gives, for the entry tests.

#include "editor/document_view.h"

namespace lumora::dictionaries::test {

// fonts character formats and paras paragraph formats, each distinct so none is merged; the
// view then uses them as a template (Clear keeps them).
inline void GiveEntryTables(editor::TDocumentView& v, int fonts, int paras)
{
    // A template takes every format as a new entry (a plain document would reuse unused ones).
    v.SetDocumentType(editor::TEditorDocumentType::dtTemplate);
    for (int i = 1; i < fonts; ++i) {
        editor::TCharFormat f = editor::TAbstractFormatEditor::DefaultFontFormat();
        f.ftHeight = std::uint8_t(8 + i);
        v.AddFontFormat(&f);
    }
    for (int i = 1; i < paras; ++i) {
        editor::TParaFormat p = editor::TAbstractFormatEditor::DefaultParaFormat();
        p.ptBefore = std::uint16_t(i);
        v.AddParaFormat(&p);
    }
    v.SetDocumentType(editor::TEditorDocumentType::dtUseTemplate);
}

} // namespace lumora::dictionaries::test
