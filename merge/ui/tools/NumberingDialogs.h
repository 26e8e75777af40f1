// The numbering dialogs over one set of numbering settings in the
// preferences: the numbering utility (view 295: start, end, prefix, suffix,
// width and pad character of a numbered data file) and the consecutive
// numbering (view 296: start, prefix, suffix, width and pad of the
// consecutive numbers an output fills in), which the output preparation
// opens before the output of a document that uses consecutive numbers.
//
// Texts are kept as C strings of at most 63 bytes, never cut inside a
// character; the pad text keeps its first character. Main thread only,
// inside the modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"

// Each opens its dialog modally; false when it was cancelled or could not
// open.
bool RunNumberingUtilityDialog();
bool RunConsecutiveNumberingDialog();
// The output preparation's question before a document with consecutive
// numbers: 1 when the consecutive numbering dialog was confirmed, 0 when it
// was cancelled.
int16_t OpenPreflightDialog();

class VNCVNumberingDialogControllerBase : public CDialogController {
public:
    VNCVNumberingDialogControllerBase(IPMUnknown* boss, bool utility);
    ~VNCVNumberingDialogControllerBase() override;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    bool utility_;
    struct VNCVAppPrefsRec* copy_ = nullptr;
};

class VNCVNumberingUtilityDialogController : public VNCVNumberingDialogControllerBase {
public:
    explicit VNCVNumberingUtilityDialogController(IPMUnknown* boss) : VNCVNumberingDialogControllerBase(boss, true) {}
};

class VNCVConsecutiveNumberingDialogController : public VNCVNumberingDialogControllerBase {
public:
    explicit VNCVConsecutiveNumberingDialogController(IPMUnknown* boss)
        : VNCVNumberingDialogControllerBase(boss, false) {}
};

// Add nothing to the dialogs' OK and Cancel.
class VNCVNumberingUtilityDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
class VNCVConsecutiveNumberingDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
