// The process-document dialog (view 263, a selectable dialog with a main
// and an options panel): what the merge start does next (merge the front
// document, the report set-up, a batch, the variable-link report), over
// which pages, with which copy-fit module and rules option.
//
// It edits a working copy of the preferences block. OK stores it whole as
// the preferences, writes the preferences file and sets the merge state's
// page range (0 and 0: all pages); Cancel leaves block, file and range
// alone. Main thread only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogCreator.h"
#include "CPanelCreator.h"
#include "CSelectableDialogObserver.h"

// Opens the dialog modally: 0 when it was confirmed (the chosen mode is the
// preferences' mergeDialogChoice), 1 when it was cancelled or could not be
// opened.
int16_t RunProcessDocumentDialog();

class VNCVProcessDocumentDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class VNCVProcessDocumentDialogObserver : public CSelectableDialogObserver {
public:
    using CSelectableDialogObserver::CSelectableDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};

class VNCVProcessDocDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override;
    RsrcID GetOrderedPanelsRsrcID() const override;
};

class VNCVProcessDocDlgMainPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override;
};

class VNCVProcessDocDlgOptionsPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override;
};
