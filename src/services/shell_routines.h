#pragma once
// The operations through which module frames, dialogs and data modules reach the one window
// of the program, so they can be built and tested before the main form exists: the main form
// implements ILumMainFrm and registers itself as LumMainFrm; a test registers a fake.
//
// Main thread only; every operation returns without waiting for the learner (ShowAbout
// alone waits until its box closes). Work on other threads hands its messages to the main
// thread first (a queued call).

#include "platform/ui/form.h"

#include <QString>

#include <functional>

namespace lumora::base {
class TDibObject;
}

namespace lumora::services {

enum class TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Button sets: an or of these bits.
using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbYes = 1;
inline constexpr TMsgDlgButtons mbNo = 2;
inline constexpr TMsgDlgButtons mbOK = 4;
inline constexpr TMsgDlgButtons mbCancel = 8;

// Results handed to a close procedure: mrOk 1, mrCancel 2, mrYes 6, mrNo 7; mrNone (0)
// when a newer message replaced the question before the learner answered.
using lumora::ui::TModalResult;
using lumora::ui::mrCancel;
using lumora::ui::mrNo;
using lumora::ui::mrNone;
using lumora::ui::mrOk;
using lumora::ui::mrYes;
using TInputCloseDialogProc = std::function<void(TModalResult result)>;

// Task ids of the window.
enum : int {
    kTaskStart = 0,
    kTaskVocabulary = 2,
    kTaskGrammar = 3,
    kTaskReading = 4,
    kTaskWriting = 5,
    kTaskAdvancedConversations = 6,
    kTaskNoListening = 7,
    kTaskExamDesign = 8,
    kTaskQALibrary = 9,
    kTaskExamTest = 10,
    kTaskCrossword = 12,
    kTaskBeginnerGrammar = 14,
    kTaskPronunciations = 15,
    kTaskBasicConversations = 16,
    kTaskMovies = 17,
    kTaskAbout = 20,
    kTaskListeningBase = 7000,
};

class ILumMainFrm {
public:
    virtual ~ILumMainFrm() = default;

    virtual void MessageDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    virtual void MessageDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                               TInputCloseDialogProc closeProc) = 0;
    virtual void ShowMessage(const QString& message) = 0;
    virtual void TaskSelected(int id) = 0;
    virtual void ViewTask(int id) = 0;
    virtual void ShowAbout() = 0;
    virtual void ShowSettings(int part) = 0;
    virtual void SearchEDic(const QString& word, int id, bool inform, bool autoSpeak, bool forceShow) = 0;
    virtual void ShowReferences(bool show) = 0;
    virtual void ShowIllustration(int idx, const lumora::base::TDibObject* obj, const QString& word, int sound) = 0;
    virtual void LoadGrammarUnit(int unitNum, const QString& part) = 0;
    virtual void ListeningsChanged() = 0;
    virtual void KillFocus() = 0;
    // Accepted and ignored.
    virtual void BrowseWeb(const QString&) {}
    virtual void ShowHelpCode(int) {}
    virtual void ShowHelpIndex(int) {}
};

// The one main form; null before it is made and after it is gone.
ILumMainFrm* LumMainFrm();
void SetLumMainFrm(ILumMainFrm* form);

// For code that holds no reference to the form. Without a main form the message goes to
// the log (and a close procedure is not called).
// The error shown when a table the screen needs does not open.
inline const QString kCannotOpenDatabase = QStringLiteral("Không mở được file cơ sở dữ liệu!");

void AppMessageDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons);
void AppMessageDialogProc(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                          TInputCloseDialogProc closeProc);
void AppShowMessage(const QString& message);

} // namespace lumora::services
