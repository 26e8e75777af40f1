// ISelectFolderDialog: the host's folder chooser (class
// kSelectFolderDialogBoss).
//
// Contract: DoDialog starts at `start` (empty: the user's home) and answers
// true with the chosen folder in `chosen`; false on cancel, leaving `chosen`
// alone. In a headless run the UI script answers; without an answer the
// chooser is cancelled and recorded as unexpected.
#pragma once

#include "HostConstants.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMString.h"

class ISelectFolderDialog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTFOLDERDIALOG;

    virtual bool DoDialog(const PMString& title, const IDFile& start, IDFile* chosen) = 0;
};
