// The batch progress window: a modeless window that shows what the batch
// processor does (a line of text, a bar from 0 to 100) and a Cancel button
// that only raises a flag; the next update copies it into the status word.
//
// UpdateBatchProgress(service, text, percent, showProgress, status):
// - showProgress 0: nothing at all (the status word is never touched);
// - percent 0 opens the window when none is open (cancel cleared) and shows
//   text and 0; above 0 updates an open window; below 0 closes it;
// - then, with showProgress non-zero, a pending cancel is copied into
//   *status.
// SetProgressStatusText shows the translated key with the current entry's
// file name behind it, at the run's percentDone. Main thread only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"
#include "batch/BatchService.h"

int16_t UpdateBatchProgress(BatchService& service, PMString text, int32_t percent, int16_t showProgress,
                            int16_t* status);
void SetProgressStatusText(BatchService& service, const char* key);

class BNXBatProcProgressDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class BNXBatProcProgressDialogObserver : public CDialogObserver {
public:
    BNXBatProcProgressDialogObserver(IPMUnknown* boss, BatchService& service)
        : CDialogObserver(boss), service_(service) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;

    template <BatchService& S>
    class For;

private:
    BatchService& service_;
};

BATCH_SERVICE_FOR(BNXBatProcProgressDialogObserver);
