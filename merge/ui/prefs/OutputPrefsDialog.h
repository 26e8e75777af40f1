// The output preferences (view 287): the output file types with their
// extensions, where the record numbers go in output file names and what
// separates them, the batch size of driver jobs and five output options.
// It edits a copy of the main preferences dialog's working copy and hands
// it back on OK; the file is written by that dialog's own OK. Main thread
// only, inside the modal dialog.
#pragma once

#include <memory>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "core/prefs/VNCVAppPrefsRec.h"

class VNCVOutputPrefsDialogController : public CDialogController {
public:
    explicit VNCVOutputPrefsDialogController(IPMUnknown* boss);
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void ClosingDialog() override;

private:
    std::unique_ptr<VNCVAppPrefsRec> copy_;
};

class VNCVOutputPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
