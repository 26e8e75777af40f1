// The PDF page a frame places: the defaults for frames without a page of
// their own (crop box and transparent background, view 307, on the main
// preferences dialog's working copy) and one frame's page, crop and
// transparency (view 312, opened for the frame the control-box action or
// the PDF page action kept). Main thread only, inside the modal dialogs.
#pragma once

#include <cstdint>
#include <memory>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "core/prefs/VNCVAppPrefsRec.h"

// Installs dialog 312 as the control-box dialog of the kept item.
void InstallPdfPageDialog();
// Opens dialog 312 on the kept item (EditControlBoxItem); 0.
int16_t OpenPdfPageDialog();

class VNCVPDFPlacePrefsDialogController : public CDialogController {
public:
    explicit VNCVPDFPlacePrefsDialogController(IPMUnknown* boss);
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    std::unique_ptr<VNCVAppPrefsRec> copy_;
};

class VNCVPDFPlacePrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};

class VNCVPDFPageDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
};

class VNCVPDFPageDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
