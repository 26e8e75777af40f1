// SDKFileSaveChooser: asks for a file to save through the host's save-file
// dialog (ISaveFileDialog), with filters of (creator, type, extension,
// description) and the filter the user picked.
//
// Contract: the title and the default name are translated when set; without
// a default name the dialog proposes the translated "Untitled". Without
// filters the host's publication type is offered (the file-type registry's
// entry 257, described by the translated "PubFileFamily"). The creator and
// type codes stay with the chooser for the caller. Cancel, a missing session
// or a missing dialog object leave no file and the filter index unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "CreateObject.h"
#include "IFileTypeRegistry.h"
#include "ISaveFileDialog.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "SDKFileHelper.h"

class SDKFileSaveChooser : public SDKFileHelper {
public:
    struct Filter {
        uint32_t creator;
        uint32_t type;
        PMString extension;
        PMString description;
    };

    void SetTitle(const PMString& title) {
        title_ = title;
        title_.Translate();
    }
    void SetFilename(const PMString& name) {
        name_ = name;
        name_.Translate();
    }
    void AddFilter(uint32_t creator, uint32_t type, const PMString& extension, const PMString& description) {
        PMString shown = description;
        shown.Translate();
        filters_.push_back({creator, type, extension, shown});
    }
    void SetFilterIndex(int32_t index) { filterIndex_ = index; }
    int32_t GetFilterIndex() const { return filterIndex_; }
    void SetStartingFolder(const IDFile& folder) { start_ = folder; }
    const std::vector<Filter>& GetFilters() const { return filters_; }

    void ShowDialog() {
        ClearChosen();
        InterfacePtr<ISaveFileDialog> dialog(
            static_cast<ISaveFileDialog*>(CreateObject(kSaveFileDialogBoss, IID_ISAVEFILEDIALOG)));
        if (!dialog) return;
        if (filters_.empty()) AddPublicationFilter();
        for (const Filter& f : filters_) dialog->AddFilter(f.description, f.extension);
        if (!start_.IsEmpty()) dialog->SetStartingFolder(start_);
        PMString name = name_;
        if (name.IsEmpty()) {
            name = PMString("Untitled");
            name.Translate();
        }
        int32_t index = filterIndex_;
        IDFile chosen;
        if (dialog->DoDialog(name, &index, title_, &chosen)) {
            SetChosen(chosen);
            filterIndex_ = index;
        }
    }

private:
    void AddPublicationFilter() {
        InterfacePtr<IFileTypeRegistry> registry(GetExecutionContextSession(), IID_IFILETYPEREGISTRY);
        FileTypeInfo info;
        if (!registry || !registry->GetFileTypeInfo(IFileTypeRegistry::kPublicationFileType, &info)) return;
        AddFilter(info.creator, info.type, info.extension, PMString("PubFileFamily"));
    }

    PMString title_{"Save As"};
    PMString name_;
    std::vector<Filter> filters_;
    IDFile start_;
    int32_t filterIndex_ = -1;
};
