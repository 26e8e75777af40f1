// The sequencing dialogs: the sequence page items dialog (view 297: order,
// kind of items, scope, groups, start, step and the two options with which
// the sequencing numbers page items by position) and, from its grid button,
// the grid size dialog (view 298), which edits the same working copy.
//
// The scope follows the selection when the dialog opens: "selected items"
// while page items are selected, else the current page, and "selected items"
// cannot be chosen without a selection. A scope the user chose afterwards is
// kept through every later change in the dialog, so the tool numbers the
// items the user asked for. Main thread only, inside the modal dialogs.
#pragma once

#include "CDialogController.h"
#include "CDialogObserver.h"

class IActiveContext;

// Opens view 297 modally over the context's selection (null: the session's
// active context); true when it was confirmed, false when it was cancelled
// or could not open.
bool RunSequencePageItemsDialog(IActiveContext* context);

class VNCVSequencePageItemsDialogController : public CDialogController {
public:
    explicit VNCVSequencePageItemsDialogController(IPMUnknown* boss);
    ~VNCVSequencePageItemsDialogController() override;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    struct VNCVAppPrefsRec* copy_ = nullptr;
};

class VNCVSequencePageItemsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};

class VNCVSequencePageItemsGridSizeDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

// Its default button sets the grid size text to 72 and selects it.
class VNCVSequencePageItemsGridSizeDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
