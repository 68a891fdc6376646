#pragma once
// TAbstractFormatEditor: the base control of the document view and the editing control. It
// is the view its document's model reports to (IEditorView, editor/model/editor_info.h):
// the model's callbacks, the font-creation and finished-loading events, and the document
// operations, each doing nothing (or answering "nothing found") in the base.
//
// Main thread only. Nothing here throws.

#include "editor/editor_events.h"
#include "editor/model/editor_info.h"
#include "editor/model/records.h"

#include "platform/ui/control.h"

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QPoint>
#include <QString>

#include <cstdint>

namespace lumora::editor {

class TAbstractFormatEditor : public ui::TControl, public IEditorView {
public:
    explicit TAbstractFormatEditor(ui::TComponent* owner = nullptr);

    TDocumentCreateFontEvent FOnCreateFont;
    TNotifyEvent FOnFinishLoading;
    bool FJustRepaginating = false;
    bool JustRepaginating() const override { return FJustRepaginating; }

    char16_t* TextBuffer() { return GetTextBuffer(); }
    std::uint8_t* FormatBuffer() { return GetFormatBuffer(); }
    std::uint32_t TextLength() { return GetTextLength(); }

    // The model's callbacks beyond IEditorView's.
    virtual int GetLineAtPos(int, int) { return 0; }
    virtual QPoint GetIndexPoint(int, std::uint32_t) { return QPoint(0, 0); }
    virtual void DoUpdateState(void* /*paragraph item*/) {}
    virtual std::uint8_t* GetFormatBuffer() { return nullptr; }
    virtual char16_t* GetTextBuffer() { return nullptr; }
    virtual std::uint32_t GetTextLength() { return 0; }
    // Raise FOnFinishLoading and FOnCreateFont with this control as the sender.
    void DoFinishLoading() override;
    bool DoCreateFont(TCharFormatHelper& format) override;

    // Document operations (SetData is IEditorView's).
    virtual void SetDefaultFontFormat(const TCharFormat*) {}
    virtual void Clear() {}
    virtual bool FindPara(std::uint32_t, std::uint8_t) { return false; }
    virtual std::int32_t FindFormat(std::uint32_t, std::uint8_t, bool, QString&) { return -1; }
    virtual std::int32_t Find(std::uint32_t, const QString&, std::int32_t, std::uint32_t /*options*/, bool)
    {
        return -1;
    }
    virtual void ReplaceWith(const QString&, const TCharFormat*) {}
    virtual std::int32_t ReplaceAll(const QString&, std::int32_t, const QString&, const TCharFormat*,
                                    std::uint32_t /*options*/)
    {
        return -1;
    }
    virtual void AppendParaBreakFormat(std::uint8_t, std::uint8_t) {}
    virtual void AppendFormatText(const QString&, std::uint8_t) {}
    virtual std::int32_t AddFontFormat(const TCharFormat*) { return -1; }
    virtual std::int32_t AddParaFormat(const TParaFormat*) { return -1; }
    virtual void AppendImageFromBitmap(const QImage&) {}
    virtual void InsertPureText(const QString&) {}
    virtual void Refresh() {}
    virtual void CompactFormats() {}
    virtual std::uint32_t SaveDataToStream(QIODevice*) { return 0; }
    virtual void StopRepaginatePages() {}
};

} // namespace lumora::editor
