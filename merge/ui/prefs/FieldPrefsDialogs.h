// The preference sub-dialogs that show a fixed set of preference fields:
// the table tagger's (view 260), which stores into the preferences file
// itself, and the error preferences (view 267), which hand their fields
// only to the main preferences dialog that opened them. Main thread only,
// inside the modal dialogs.
#pragma once

#include <memory>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "core/prefs/VNCVAppPrefsRec.h"

class VNCVTableTaggerPrefsDialogController : public CDialogController {
public:
    explicit VNCVTableTaggerPrefsDialogController(IPMUnknown* boss);
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    std::unique_ptr<VNCVAppPrefsRec> copy_;
};

class VNCVTableTaggerPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};

class VNCVErrorPrefsDialogController : public CDialogController {
public:
    explicit VNCVErrorPrefsDialogController(IPMUnknown* boss);
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    std::unique_ptr<VNCVAppPrefsRec> copy_;
};

class VNCVErrorPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
