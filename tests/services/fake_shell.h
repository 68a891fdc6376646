#pragma once
// A main form that only records the messages it was asked to show, for code that reaches
// the window through the shell routines.

#include "services/shell_routines.h"

#include <QString>

#include <vector>

namespace lumora::services {

// ShowMessage texts are recorded with an "i" in front.
struct FakeShell : ILumMainFrm {
    std::vector<QString> shown;
    TInputCloseDialogProc proc;
    void MessageDialog(const QString& m, TMsgDlgType, TMsgDlgButtons) override { shown.push_back(m); }
    void MessageDialog(const QString& m, TMsgDlgType, TMsgDlgButtons, TInputCloseDialogProc p) override
    {
        shown.push_back(m);
        proc = std::move(p);
    }
    void ShowMessage(const QString& m) override { shown.push_back(u'i' + m); }
    void TaskSelected(int) override {}
    void ViewTask(int) override {}
    void ShowAbout() override {}
    void ShowSettings(int) override {}
    void SearchEDic(const QString&, int, bool, bool, bool) override {}
    void ShowReferences(bool) override {}
    void ShowIllustration(int, const lumora::base::TDibObject*, const QString&, int) override {}
    void LoadGrammarUnit(int, const QString&) override {}
    void ListeningsChanged() override {}
    void KillFocus() override {}
};

} // namespace lumora::services
