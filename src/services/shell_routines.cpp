/*
 * Keeps the pointer to the registered main form and forwards messages to it, or logs them when
 * none is registered.
 */
#include "services/shell_routines.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

namespace lumora::services {

namespace {

ILumMainFrm* g_mainForm = nullptr;

// Without an application object there is no thread to compare with, so the check passes.
bool onMainThread()
{
    const auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

ILumMainFrm* LumMainFrm()
{
    return g_mainForm;
}

// The form is not owned here: pass null before it is destroyed, or later messages would go through
// a dangling pointer.
void SetLumMainFrm(ILumMainFrm* form)
{
    g_mainForm = form;
}

void AppMessageDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons)
{
    Q_ASSERT_X(onMainThread(), "AppMessageDialog", "messages are shown from the main thread");
    if (!g_mainForm) {
        // The text goes in as an argument, so a percent sign in a message is not read as a format.
        qWarning("%s", qPrintable(message));
        return;
    }
    g_mainForm->MessageDialog(message, type, buttons);
}

void AppMessageDialogProc(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                          TInputCloseDialogProc closeProc)
{
    Q_ASSERT_X(onMainThread(), "AppMessageDialogProc", "messages are shown from the main thread");
    if (!g_mainForm) {
        qWarning("%s", qPrintable(message));
        return;
    }
    g_mainForm->MessageDialog(message, type, buttons, std::move(closeProc));
}

void AppShowMessage(const QString& message)
{
    Q_ASSERT_X(onMainThread(), "AppShowMessage", "messages are shown from the main thread");
    if (!g_mainForm) {
        qWarning("%s", qPrintable(message));
        return;
    }
    g_mainForm->ShowMessage(message);
}

} // namespace lumora::services
