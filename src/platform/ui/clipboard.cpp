#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace lumora::ui {

namespace {

QClipboard* board() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

const QMimeData* contents()
{
    QClipboard* c = board();
    return c ? c->mimeData() : nullptr;
}

} // namespace

QString TClipboard::MimeType(const QString& type)
{
    return type.contains(u'/') ? type : QStringLiteral("application/x-") + type;
}

void TClipboard::SetText(const QString& text)
{
    if (QClipboard* c = board())
        c->setText(text);
}

QString TClipboard::Text()
{
    QClipboard* c = board();
    return c ? c->text() : QString();
}

bool TClipboard::HasText()
{
    const QMimeData* m = contents();
    return m && m->hasText();
}

void TClipboard::SetData(const QString& type, const QByteArray& data)
{
    QClipboard* c = board();
    if (!c)
        return;
    auto* m = new QMimeData;
    m->setData(MimeType(type), data);
    c->setMimeData(m);
}

QByteArray TClipboard::Data(const QString& type)
{
    const QMimeData* m = contents();
    return m ? m->data(MimeType(type)) : QByteArray();
}

bool TClipboard::HasData(const QString& type)
{
    const QMimeData* m = contents();
    return m && m->hasFormat(MimeType(type));
}

void TClipboard::SetContents(const QString& text, const QString& type, const QByteArray& data)
{
    QClipboard* c = board();
    if (!c)
        return;
    auto* m = new QMimeData;
    m->setText(text);
    m->setData(MimeType(type), data);
    c->setMimeData(m);
}

void TClipboard::Clear()
{
    if (QClipboard* c = board())
        c->clear();
}

} // namespace lumora::ui
