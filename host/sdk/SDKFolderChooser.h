// SDKFolderChooser: asks for a folder through the host's folder chooser
// (ISelectFolderDialog).
//
// Contract: the title is translated when set; ShowDialog starts at the path
// given with SetPath (UTF-8). Cancel, a missing session or a missing dialog
// object leave no folder.
#pragma once

#include "CreateObject.h"
#include "ISelectFolderDialog.h"
#include "InterfacePtr.h"
#include "SDKFileHelper.h"

class SDKFolderChooser : public SDKFileHelper {
public:
    void SetTitle(const PMString& title) {
        title_ = title;
        title_.Translate();
    }
    void SetPath(const IDFile& start) { start_ = start; }

    void ShowDialog() {
        ClearChosen();
        InterfacePtr<ISelectFolderDialog> dialog(
            static_cast<ISelectFolderDialog*>(CreateObject(kSelectFolderDialogBoss, IID_ISELECTFOLDERDIALOG)));
        if (!dialog) return;
        IDFile chosen;
        if (dialog->DoDialog(title_, start_, &chosen)) SetChosen(chosen);
    }

private:
    PMString title_;
    IDFile start_;
};
