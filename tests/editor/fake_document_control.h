#pragma once
// A document control that keeps a real document state (on the fixed-metrics font engine)
// behind the abstract operations the load and store routines use, and counts the calls.

#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"

#include <QIODevice>

#include <memory>

namespace lumora::editor::test {

class TFakeDocumentControl : public TAbstractFormatEditor {
public:
    TFakeDocumentControl() { reset(); }

    // Declared before the state, which measures with it until it is freed.
    TFixedMetricsFontEngine engine;
    std::unique_ptr<TEditorInfo> info;
    int setDataCalls = 0;
    int clearCalls = 0;
    QByteArray lastBlock;

    void SetData(const QByteArray& block) override
    {
        ++setDataCalls;
        lastBlock = block;
        LoadData(*info, block);
    }
    void Clear() override
    {
        ++clearCalls;
        reset();
    }
    std::uint32_t SaveDataToStream(QIODevice* stream) override
    {
        const qint64 before = stream->pos();
        if (!SaveToStream(*info, stream))
            return 0;
        return std::uint32_t(stream->pos() - before);
    }
    std::uint32_t GetTextLength() override { return info->TextLength(); }

    QString text() const { return info->eiBuffers->Text(); }
    // Replaces the document by a tagged text.
    void setDocument(const QString& tagged) { SetFormatText(*info, tagged); }
    QByteArray block() const { return GetData(*info); }

private:
    void reset()
    {
        info = std::make_unique<TEditorInfo>(this, QRectF(0, 0, 400, 600), &engine);
        info->eiScale = 1;
    }
};

} // namespace lumora::editor::test
