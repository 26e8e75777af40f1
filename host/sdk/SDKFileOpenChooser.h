// SDKFileOpenChooser: asks for one file to open (or several) through the
// host's open-file dialog (IOpenFileDialog).
//
//   SDKFileOpenChooser chooser;
//   chooser.SetTitle("0x1B9B00kChooseKey");
//   chooser.AddFilter(PMString("TEXT file(txt)", PMString::kNoTranslate), "txt");
//   chooser.ShowDialog();
//   if (chooser.IsChosen()) ... chooser.GetIDFile() ...
//
// Contract: SetTitle translates the title; filter descriptions are shown as
// given (translate them first when they are keys). Without a host session,
// or when the dialog object cannot be made, ShowDialog leaves no file.
#pragma once

#include <cstdint>
#include <vector>

#include "CreateObject.h"
#include "IOpenFileDialog.h"
#include "InterfacePtr.h"
#include "SDKFileHelper.h"

class SDKFileOpenChooser : public SDKFileHelper {
public:
    void SetTitle(const PMString& title) {
        title_ = title;
        title_.Translate();
    }
    void AddFilter(const PMString& description, const PMString& extension, uint32_t creator = 0) {
        filters_.push_back({description, extension, creator, 0});
    }
    void AddFileTypeFilter(const PMString& description, uint32_t fileTypeID) {
        filters_.push_back({description, PMString(), 0, fileTypeID});
    }
    void SetAllowMultipleSelection(bool allow) { multiple_ = allow; }
    void SetStartingFolder(const IDFile& folder) { start_ = folder; }

    void ShowDialog() {
        ClearChosen();
        chosenFiles_.clear();
        InterfacePtr<IOpenFileDialog> dialog(
            static_cast<IOpenFileDialog*>(CreateObject(kOpenFileDialogBoss, IID_IOPENFILEDIALOG)));
        if (!dialog) return;
        for (const Filter& f : filters_) {
            if (f.fileType) dialog->AddFileTypeFilter(f.description, f.fileType);
            else dialog->AddExtensionFilter(f.description, f.extension, f.creator);
        }
        dialog->SetAllowMultipleSelection(multiple_);
        if (!start_.IsEmpty()) dialog->SetStartingFolder(start_);
        std::vector<IDFile> chosen;
        if (dialog->DoDialog(title_, &chosen) && !chosen.empty()) {
            chosenFiles_ = chosen;
            SetChosen(chosen.front());
        }
    }
    // Every file chosen in the last run (the first is GetIDFile()).
    const std::vector<IDFile>& GetChosenFiles() const { return chosenFiles_; }

private:
    struct Filter {
        PMString description;
        PMString extension;
        uint32_t creator;
        uint32_t fileType;
    };
    PMString title_;
    std::vector<Filter> filters_;
    std::vector<IDFile> chosenFiles_;
    IDFile start_;
    bool multiple_ = false;
};
