// The formula parser: the input (UTF-8) is parsed as a formula over a small table and
// evaluated on every record, as a filter or a computed column is.
#include "fuzz_support.h"

#include "database/formula.h"
#include "database/odf_file.h"

#include <memory>

using namespace lumora::database;

namespace {

// Built on the first call and kept for the whole process, so every input meets the same three
// records. ScratchPath needs the folder that Init makes, and LLVMFuzzerInitialize has run Init
// before the first input. The static owns the table; callers must not delete the pointer.
TODFFile* wordTable()
{
    static std::unique_ptr<TODFFile> table = [] {
        const QString path = lumora::fuzz::ScratchPath(QStringLiteral("words.odf"));
        auto st = std::make_unique<TODFStructure>();
        st->Add(ftString, QStringLiteral("WORD"), 20);
        st->Add(ftWideString, QStringLiteral("MEANING"), 40);
        st->Add(ftLongInt, QStringLiteral("COUNT"));
        st->Add(ftDouble, QStringLiteral("SCORE"));
        st->Add(ftDate, QStringLiteral("SEEN"));
        st->Add(ftBoolean, QStringLiteral("OK"));
        st->Add(ftMemo, QStringLiteral("NOTE"));
        st->UpdatePosition();
        {
            // The writing table lives only in this block, so it is flushed and destroyed before
            // the same path is opened again read-only.
            TODFFile t(path, std::move(st));
            const char* words[] = {"cat", "dog", "house"};
            const char* meanings[] = {"con mèo", "con chó", "ngôi nhà"};
            for (int i = 0; i < 3; ++i) {
                t.AppendBlank();
                t.SetStringValue(QStringLiteral("WORD"), QString::fromLatin1(words[i]));
                t.SetStringValue(QStringLiteral("MEANING"), QString::fromUtf8(meanings[i]));
                // Gives -3, 4 and 11, so formulas meet a negative number as well; SCORE runs 0,
                // 0.5, 1 and OK is set only for "dog". SEEN is never assigned.
                t.setFl(QStringLiteral("COUNT"), i * 7 - 3);
                t.setFe(QStringLiteral("SCORE"), 0.5 * i);
                t.setFlog(QStringLiteral("OK"), i % 2);
                t.SaveToMemo(QStringLiteral("NOTE"), QByteArray("note ") + words[i], mkText);
            }
            t.Flush();
        }
        return std::make_unique<TODFFile>(path, kOdfReadOnly);
    }();
    return table.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TODFFile* table = wordTable();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<TODFFormula> f = ParseFormula(table, text);
    if (!f)
        return 0;
    (void)f->ErrorText();
    // Record numbers start at 1. The formula was parsed against this table, so Go must select the
    // record before GetValue.
    for (std::uint32_t n = 1; n <= table->Reccount(); ++n) {
        table->Go(n);
        double value = 0;
        QString st;
        (void)f->GetValue(value, st);
    }
    return 0;
}
