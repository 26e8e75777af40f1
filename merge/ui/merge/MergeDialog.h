// The main merge dialog (view 269, a selectable dialog with a main and an
// options panel): which records, how they are placed, what the merge
// produces, and the copy-fit and rules options.
//
// It edits a working copy of the preferences block; OK stores it as the
// preferences, writes the preferences file and sets the merge state's
// record range. The merge preparation opens it before a merge, with the
// link-key set of the front document already collected, and starts the
// merge when it was not cancelled. Main thread only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogCreator.h"
#include "CPanelCreator.h"
#include "CSelectableDialogObserver.h"

// Opens the dialog modally; `flagWord` (may be null) gets the close mask
// ORed in on OK and on Cancel. True when the dialog was confirmed.
bool OpenMainMergeDialog(int16_t* flagWord);

class VNCVCorvaneDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class VNCVCorvaneDialogObserver : public CSelectableDialogObserver {
public:
    using CSelectableDialogObserver::CSelectableDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};

class VNCVMergeDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override;
    RsrcID GetOrderedPanelsRsrcID() const override;
};

class VNCVMergeDlgMainPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override;
};

class VNCVMergeDlgOptionsPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override;
};
