// ISaveFileDialog: the host's save-file dialog object (class
// kSaveFileDialogBoss); one object runs one dialog at a time and may be run
// again.
//
// Contract:
// - Filters are offered in the order added, each a description and an
//   extension (without the dot, empty for any). DoDialog preselects filter
//   `*filterIndex` (from 0; outside the filters: the first) and, when the
//   user confirms, stores the file in `chosen`, the filter chosen in
//   `*filterIndex` and answers true. A name typed without an extension gets
//   the chosen filter's. On cancel it answers false and changes neither.
// - The option word is kept for the caller (the headless dialog has no
//   options of its own).
// - In a headless run the UI script answers; without an answer the dialog
//   is cancelled and recorded as unexpected.
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMString.h"

class ISaveFileDialog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISAVEFILEDIALOG;

    virtual void AddFilter(const PMString& description, const PMString& extension) = 0;
    virtual int32_t GetFilterCount() const = 0;
    virtual void SetOptions(uint32_t options) = 0;
    virtual uint32_t GetOptions() const = 0;
    virtual void SetStartingFolder(const IDFile& folder) = 0;
    virtual bool DoDialog(const PMString& defaultName, int32_t* filterIndex, const PMString& title,
                          IDFile* chosen) = 0;
};
