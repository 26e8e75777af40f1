// The verify-data-file dialog (view 311): before records are read from an
// indexed data file, the file's path and record count, with the choice to
// go on with the index as it is, to rebuild it first, or to stop. Its check
// box turns the question off for later runs.
//
// The record search and the output preparation ask through it (installed by
// InstallRecordDialogHooks) when the verify preference is on, the index
// file exists and there is a current data file. Main thread only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"

struct VerifyDataFileWords {
    int16_t cancelled = 0;  // stop the operation
    int16_t rebuild = 0;    // open the data source with its index rebuilt
};
// The words of the last opening.
VerifyDataFileWords& VerifyDataFileResult();
// Opens the dialog modally; its words.
VerifyDataFileWords RunVerifyDataFileDialog();

// Installs the dialog as the record search's verify step and the output
// preparation's re-index step.
void InstallRecordDialogHooks();

class VNCVVerifyDataFileDialogController : public CDialogController {
public:
    explicit VNCVVerifyDataFileDialogController(IPMUnknown* boss);
    ~VNCVVerifyDataFileDialogController() override;

    void UserCancelled() override;
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    // The box into the working copy, the copy into the preferences, and the
    // preferences file written.
    void StoreChoice();

private:
    struct VNCVAppPrefsRec* copy_ = nullptr;
};

class VNCVVerifyDataFileDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
