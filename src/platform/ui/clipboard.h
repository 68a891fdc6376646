#pragma once
// The system clipboard: plain text and data of the program's own types (bytes under a
// type name). A type name without "/" is carried as the MIME type "application/x-<name>".
// Setting one kind keeps nothing of what was there before; SetContents sets both at once.

#include <QByteArray>
#include <QString>

namespace lumora::ui {

class TClipboard {
public:
    static void SetText(const QString& text);
    static QString Text();
    static bool HasText();
    static void SetData(const QString& type, const QByteArray& data);
    // Empty when the clipboard holds no data of that type.
    static QByteArray Data(const QString& type);
    static bool HasData(const QString& type);
    // Text and data of one type together (as a rich editor copies).
    static void SetContents(const QString& text, const QString& type, const QByteArray& data);
    static void Clear();
    // The MIME type a type name travels as.
    static QString MimeType(const QString& type);
};

} // namespace lumora::ui
