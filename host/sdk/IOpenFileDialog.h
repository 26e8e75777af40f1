// IOpenFileDialog: the host's open-file dialog object (class
// kOpenFileDialogBoss).
//
// Contract:
// - Filters are offered in the order added: by extension (with an optional
//   creator code kept for the caller), or by a file-type registry entry
//   (IFileTypeRegistry), whose extension is used. Without filters every file
//   is offered.
// - DoDialog answers true with the chosen files (one, or several when
//   multiple selection is allowed) in `chosen`; false on cancel, leaving
//   `chosen` alone.
// - In a headless run the UI script answers; without an answer the dialog
//   is cancelled and recorded as unexpected.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "HostConstants.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IOpenFileDialog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOPENFILEDIALOG;

    virtual void AddExtensionFilter(const PMString& description, const PMString& extension, uint32_t creator = 0) = 0;
    virtual void AddFileTypeFilter(const PMString& description, uint32_t fileTypeID) = 0;
    virtual int32_t GetFilterCount() const = 0;
    virtual void SetAllowMultipleSelection(bool allow) = 0;
    virtual void SetStartingFolder(const IDFile& folder) = 0;
    virtual bool DoDialog(const PMString& title, std::vector<IDFile>* chosen) = 0;
};
