// The two dialogs that confirm a chart run before the chart frames are
// sorted: the set-up (view 285: the effort code and the pages) and the
// page-number warning (view 286: the pages asked for, list A, or the
// document's, list B).
//
// The opener fills the state below, opens the dialog and reads the state
// after it returns: OK stores the texts and sets the cancelled word to 0,
// Cancel sets it to 1; both OR the dialog's changed bit (the texts were
// changed) into the changed flag when one is given. Main thread only,
// inside the modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "strings/PStr255.h"

struct SarnetSetupState {
    PStr255 effortCode = {0};
    PStr255 pages = {0};
    int16_t* cancelled = nullptr;
    int16_t* changed = nullptr;
};
SarnetSetupState& SarnetSetup();

struct SarnetPgNumWarnState {
    PStr255 listA = {0};
    PStr255 listB = {0};
    PStr255 chosen = {0};
    int16_t* cancelled = nullptr;
    int16_t* changed = nullptr;
};
SarnetPgNumWarnState& SarnetPgNumWarn();

// The dialog step of the chart run's sort text: the set-up dialog with the
// key as the effort code and `groups` as the pages, then, when the entered
// pages differ from `documentPages`, the page-number warning. The entered
// texts replace `key` and `groups`; 0 when either dialog was cancelled.
int16_t RunSarnetSetup(PStr255 key, PStr255 groups, const PStr255 documentPages);
// Makes RunSarnetSetup the sort text's dialog step (at start-up).
void InstallSarnetSetup();

class VNCVSarnetSetupDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class VNCVSarnetSetupDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};

class VNCVSarnetPgNumWarnDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class VNCVSarnetPgNumWarnDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
