// The editing control's documents: reading and writing document files, plain text files
// and templates, appending another document, and the exchange with the "~" markup text.
#include "editor/format_editor.h"

#include "base/core/save_file.h"
#include "base/markup/canvas_markup.h"
#include "editor/markup_text.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"
#include "editor/model/undo_snapshots.h"
#include "editor/model/well_formed.h"
#include "equation/equation.h"

#include <QFile>
#include <QSaveFile>
#include <QtDebug>

#include <algorithm>

namespace lumora::editor {

namespace {

// Larger files are not read: a document this size is damaged or not a document.
constexpr qint64 kMaxDocumentFile = qint64(256) * 1024 * 1024;

const QString& notEnoughMemory()
{
    static const QString text = QStringLiteral("Not enough memory to do this operation!");
    return text;
}

// An equation object made from its text form, in the markup's colour and font; null when
// the text holds no equation.
std::unique_ptr<TObjectItem> equationObject(TEditorInfo& info, const QString& text, std::uint32_t colour,
                                            const base::TCanvasFont& font)
{
    equation::TEquation eq;
    int at = 0;
    if (!eq.ImportFrom(text, at) || eq.Count() == 0)
        return nullptr;
    eq.SetColor(colour);
    eq.SetTextColor(colour);
    QByteArray stored = eq.SaveToBuffer(font);
    if (stored.isEmpty())
        return nullptr;
    TObjectInfo record;
    record.oiStyle = osEquation;
    record.oiSize = std::uint32_t(stored.size());
    auto item = std::make_unique<TObjectItem>(&info, record, std::move(stored));
    item->LayoutEquation(false);
    if (!item->Equation())
        return nullptr;
    return item;
}

} // namespace

bool TFormatEditor::askUser(const QString& message, bool question)
{
    if (OnMessage)
        return OnMessage(message, question);
    qWarning("%s", qPrintable(message));
    return false;
}

void TFormatEditor::ResetViewAfterLoad()
{
    FInfo->eiIndex = 0;
    FInfo->eiSelecting = false;
    FInfo->eiHighStart = FInfo->eiHighEnd = 0;
    FOrigin = QPoint();
    FInfo->eiLines->SetTopLine(0);
    // The typing format must name an entry of the tables just read.
    if (FDefFontID < 0 || FDefFontID >= FInfo->eiFonts->Count())
        FDefFontID = 0;
    if (const TFontItem* f = FInfo->eiFonts->GetFormatItem(FDefFontID))
        FDefFont = f->GetAttr();
    Refresh();
    FIsModified = false;
    // Snapshots of the document that was there would restore text into the new one.
    if (!FInfo->eiUndoing && FUndoObj)
        FUndoObj->Clear();
    DoFormatChanged();
}

std::uint32_t TFormatEditor::SaveDataToStream(QIODevice* stream)
{
    if (!stream)
        return 0;
    const qint64 before = stream->pos();
    if (!SaveToStream(*FInfo, stream))
        return 0;
    return std::uint32_t(std::max<qint64>(stream->pos() - before, 0));
}

bool TFormatEditor::LoadDocument(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return false;
    const qint64 size = file.size();
    if (size <= kFileHeaderSize)
        return false;
    char head[kFileHeaderSize];
    if (file.read(head, kFileHeaderSize) != kFileHeaderSize)
        return false;
    if (!ValidVersion(TFormatEditorFileHeader::ReadFrom(head).fehIdentifier)) {
        file.close();
        if (askUser(QStringLiteral("Invalid file format.\r\nDo you want to load it as a text file?"), true))
            return LoadTextFile(fileName);
        return false;
    }
    if (size > kMaxDocumentFile) {
        askUser(notEnoughMemory(), false);
        return false;
    }
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    if (!file.seek(0) || file.read(block.data(), size) != size)
        return false;
    file.close();
    SetBusy(true);
    FInfo->CancelCalculating();
    // A damaged block is refused whole and the document stays as it was.
    const bool loaded = LoadData(*FInfo, QByteArrayView(block));
    if (loaded)
        ResetViewAfterLoad();
    SetBusy(false);
    if (!loaded)
        askUser(QStringLiteral("File format is invalid!"), false);
    return loaded;
}

bool TFormatEditor::SaveDocument(const QString& fileName)
{
    FSaveError.clear();
    FInfo->CancelCalculating();
    // The block is built before the file is touched: a document that cannot be written must
    // not cost the learner the copy already on disk.
    const QByteArray block = GetData(*FInfo);
    if (block.isEmpty()) {
        FSaveError = notEnoughMemory();
        return false;
    }
    // Written beside the file, flushed, then renamed over it: a failure at any step leaves
    // the old file as it was and nothing else in its folder.
    QSaveFile file(fileName);
    if (!file.open(base::kSaveFileMode)) {
        FSaveError = file.errorString();
        return false;
    }
    if (file.write(block) != block.size()) {
        FSaveError = file.errorString();
        file.cancelWriting(); // the temporary file goes with the object
        return false;
    }
    if (!file.commit()) {
        FSaveError = file.errorString();
        return false;
    }
    FIsModified = false;
    return true;
}

void TFormatEditor::FileSave()
{
    if (OnFileSave)
        OnFileSave(this);
}

void TFormatEditor::FileNew()
{
    if (OnFileNew)
        OnFileNew(this);
    else
        NewDocument();
}

bool TFormatEditor::LoadTextFile(const QString& fileName)
{
    FInfo->CancelCalculating();
    if (!FInfo->eiBuffers->LoadTextFrom(fileName))
        return false;
    ResetTables();
    FInfo->eiObjects->Clear();
    FInfo->eiLinks->Clear();
    FInfo->eiPages->Clear();
    FInfo->eiLines->Clear();
    FInfo->eiIndex = 0;
    FInfo->eiSelecting = false;
    FInfo->eiHighStart = FInfo->eiHighEnd = 0;
    FOrigin = QPoint();
    Refresh();
    SetCaretIndex(0);
    return true;
}

std::int32_t TFormatEditor::LoadTemplate(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential() || file.size() > kMaxDocumentFile)
        return 0;
    return LoadTemplateFromBuffer(file.readAll());
}

std::int32_t TFormatEditor::LoadTemplateFromBuffer(const QByteArray& block)
{
    FInfo->CancelCalculating();
    const int r = editor::LoadTemplateFromBuffer(*FInfo, QByteArrayView(block));
    if (r != 1)
        return r;
    // The tables were replaced: the typing format's index may name nothing now.
    if (FDefFontID >= FInfo->eiFonts->Count()) {
        FDefFontID = 0;
        if (const TFontItem* f = FInfo->eiFonts->GetFormatItem(0))
            FDefFont = f->GetAttr();
    }
    Refresh();
    SetCaretIndex(FInfo->eiIndex);
    return r;
}

void TFormatEditor::AddData(const QString& text, const QByteArray& formats, const TEditorObjects& objects)
{
    FInfo->CancelCalculating();
    if (formats.size() < text.size() + 2)
        return;
    const std::uint32_t before = FInfo->TextLength();
    // The buffer's append takes the text as incoming text, which makes its object
    // placeholders spaces (keeping their bytes); they are put back where the same rule,
    // applied around the placeholders, leaves them, before the objects are copied.
    QByteArray keptBytes = formats.left(text.size());
    const QString kept = NormalizeKeepingPlaceholders(text, keptBytes);
    if (!FInfo->eiBuffers->AddFormatText(text, formats))
        return;
    // A non-empty document gets a blank paragraph between the two texts: the appended text
    // starts after it.
    const std::uint32_t start = before > 0 ? before + 4 : 0;
    const std::uint32_t after = FInfo->TextLength();
    if (after > start && after - start == std::uint32_t(kept.size())) {
        for (qsizetype k = 0; k < kept.size(); ++k)
            if (kept.at(k) == QChar(1))
                FInfo->TextBuffer()[start + std::uint32_t(k)] = 1;
        FInfo->eiObjects->AddFrom(objects, start, after - start);
    }
    Refresh();
    DoChanged();
}

QString TFormatEditor::GetTextContent() const { return WriteMarkupText(*FInfo, FDefFont); }

void TFormatEditor::SetContentFromText(const QString& value)
{
    const bool wasEnabled = FEnableUpdate;
    FEnableUpdate = false;
    const TCharFormat typing = FDefFont;
    Clear();
    // Emptying the tables made the default entry the typing format: the text keeps its own.
    FDefFont = typing;
    FDefFontID = -1;
    const std::vector<TMarkupPiece> pieces = ReadMarkupText(value, typing);

    TEditorBuffer& buffer = *FInfo->eiBuffers;
    // The id of a format; a full table keeps the run in the last format it could name.
    std::int32_t id = std::max(0, FInfo->eiFonts->AddFontFormat(MarkupBaseFormat(typing)));
    auto idOf = [&](const TCharFormat& f) {
        const int n = FInfo->eiFonts->AddFontFormat(f);
        if (n >= 0 && n < FInfo->eiFonts->Count() && n < kMaxFormats)
            id = n;
        return std::uint8_t(id);
    };
    bool inserted = false;
    for (const TMarkupPiece& piece : pieces) {
        const std::uint32_t at = FInfo->TextLength();
        switch (piece.Kind) {
        case TMarkupPiece::mpText: {
            const std::uint8_t byte = idOf(piece.Format);
            if (!buffer.InsertChar(reinterpret_cast<const char16_t*>(piece.Text.utf16()), byte, piece.Text.size(), at))
                continue;
            break;
        }
        case TMarkupPiece::mpBreak: {
            const std::uint16_t word = FInfo->eiParas->GetParaWord(at);
            if (!buffer.InsertBuffer(at, 2))
                continue;
            FInfo->TextBuffer()[at] = u'\r';
            FInfo->TextBuffer()[at + 1] = u'\n';
            FInfo->FormatBuffer()[at] = std::uint8_t(word & 0xFF);
            FInfo->FormatBuffer()[at + 1] = std::uint8_t(word >> 8);
            buffer.UpdateLength();
            break;
        }
        case TMarkupPiece::mpEquation: {
            base::TCanvasFont font;
            font.Family = typing.FaceName();
            font.Size = float(typing.ftHeight);
            font.Style = base::TFontStyles(((piece.Format.ftAttr & 1) ? base::fsBold : 0) |
                                           ((piece.Format.ftAttr & 2) ? base::fsItalic : 0));
            std::unique_ptr<TObjectItem> object = equationObject(*FInfo, piece.Text, typing.ftColor, font);
            if (!object)
                continue;
            TObjectItem* added = object.get();
            // With every id taken the equation is dropped (a placeholder must name an object).
            if (!FInfo->eiObjects->AddNewObject(std::move(object)))
                continue;
            const char16_t placeholder = 1;
            if (!buffer.InsertChar(&placeholder, added->Id(), 1, at)) {
                FInfo->eiObjects->DeleteObject(added->Id());
                continue;
            }
            break;
        }
        }
        inserted = true;
    }
    FInfo->eiIndex = FInfo->TextLength();
    FEnableUpdate = wasEnabled;
    Refresh();
    if (inserted)
        DoChanged();
}

QString TFormatEditor::FormatText() const { return editor::FormatText(*FInfo); }

void TFormatEditor::SetFormatText(const QString& value)
{
    Clear();
    editor::SetFormatText(*FInfo, value);
    Refresh();
}

} // namespace lumora::editor
