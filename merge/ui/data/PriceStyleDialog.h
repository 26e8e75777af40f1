// The price-style dialog (view 261): the price styles of the definition in
// use, one style at a time, one of its three price forms at a time.
//
// The opener sets the block's name (empty: the first style) and points
// PriceStyleOpenerFlags at its change word before opening. Save, a switch
// to another style and OK store the shown style; switching forms keeps the
// edits in the block without storing. A new style that would be the 101st
// is refused with an alert and nothing of the dialog's data is lost or half
// stored. Main thread only, inside the modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "records/definitions/RecordDefinitionEdits.h"

// The style being edited: its name (which the openers preset) and image.
StyleRecordEdit& PriceStyleBlock();
extern int16_t* PriceStyleOpenerFlags;

// Percent fields show a stored 16.16 fraction f as f x 100; a stored 0 of
// the two size fields shows as 100 %. A shown value v (16.16) is stored as
// v / 100, rounded down.
int32_t PercentShown(int32_t stored, bool zeroIsFull);
int32_t PercentStored(int32_t shown);

class VNCVPriceStyleDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void UserCancelled() override;
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
};

class VNCVPriceStyleDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
