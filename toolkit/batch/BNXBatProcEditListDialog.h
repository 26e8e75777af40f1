// The batch list dialog: edits a working copy of the processor's list
// (add files, scan a folder, remove, clear, sort by name, move up and down,
// drag a row, export and import a list file); OK writes the copy back
// whole, Cancel drops it. The list box is a drag source of its selected
// row (the row index under the service's private flavour) and a drop
// target of that flavour only; a drop is reported to the observer through
// the list box's subject (change dropChange, protocol dropProtocol) with
// the pair in the service. Register the classes through their `For`
// wrappers. Main thread only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "DragDrop.h"
#include "batch/BatchService.h"

// Points the dialog at `source` and runs it; the source changes only on OK.
void OpenBatchListDialog(BatchService& service, BatchFileList* source);

class BNXBatProcEditListDialogController : public CDialogController {
public:
    BNXBatProcEditListDialogController(IPMUnknown* boss, BatchService& service)
        : CDialogController(boss), service_(service) {}
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override { return kInvalidWidgetID; }
    void ApplyDialogFields(WidgetID) override;
    void UserCancelled() override;

    BatchFileList& WorkingList() { return working_; }
    BatchService& Service() { return service_; }
    // Rebuilds the rows from the working list, selects `select` (none when
    // -1) without notification, and updates buttons and the count.
    void ShowList(int32_t select);
    void UpdateButtons();

    template <BatchService& S>
    class For;

private:
    BatchService& service_;
    BatchFileList working_;
    BatchFileList* source_ = nullptr;
};

class BNXBatProcEditListDialogObserver : public CDialogObserver {
public:
    BNXBatProcEditListDialogObserver(IPMUnknown* boss, BatchService& service)
        : CDialogObserver(boss), service_(service) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;

    template <BatchService& S>
    class For;

private:
    void Attach(bool attach);
    BatchService& service_;
};

class BNXBatProcEditListBoxDDSource : public CDragDropSource {
public:
    BNXBatProcEditListBoxDDSource(IPMUnknown* boss, BatchService& service) : CDragDropSource(boss), service_(service) {}
    bool WillDrag(const PMPoint&) const override;
    bool DoAddDragContent(IDragDropController* controller) override;
    // Cursor resource 373 for cursor type 1, 371 for type 2; the host's
    // default otherwise.
    CursorID GetDragCursor(int32_t cursorType) const override {
        return cursorType == 1 ? 373 : cursorType == 2 ? 371 : 0;
    }

    template <BatchService& S>
    class For;

private:
    BatchService& service_;
};

class BNXBatProcEditListBoxDDTarget : public CListBoxDragDropTarget {
public:
    BNXBatProcEditListBoxDDTarget(IPMUnknown* boss, BatchService& service)
        : CListBoxDragDropTarget(boss), service_(service) {}
    DragDropResponse CouldAcceptTypes(IDragDropController* controller) const override;
    int32_t ProcessDragDrop(IDragDropController* controller, DragDropPhase phase) override;

    template <BatchService& S>
    class For;

private:
    BatchService& service_;
};

// The drag's data item: the dragged row index (an IIntData on the same
// boss; -1 when empty).
class BNXBatProcEditListDEHandler : public CDataExchangeHandlerFor {
public:
    BNXBatProcEditListDEHandler(IPMUnknown* boss, BatchService& service)
        : CDataExchangeHandlerFor(boss), service_(service) {}
    PMFlavor GetFlavor() const override { return service_.ids.rowFlavor; }
    void Clear() override;
    bool IsEmpty() const override;

    template <BatchService& S>
    class For;

private:
    BatchService& service_;
};

BATCH_SERVICE_FOR(BNXBatProcEditListDialogController);
BATCH_SERVICE_FOR(BNXBatProcEditListDialogObserver);
BATCH_SERVICE_FOR(BNXBatProcEditListBoxDDSource);
BATCH_SERVICE_FOR(BNXBatProcEditListBoxDDTarget);
BATCH_SERVICE_FOR(BNXBatProcEditListDEHandler);
