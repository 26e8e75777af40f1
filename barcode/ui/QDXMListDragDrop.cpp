/*
 * Lets a row of a list box be dragged to another place in the same list. The source puts the
 * selected row's index into the drag item, whose data the exchange handler keeps, and the target
 * reads it back on the drop. ListDropPosition turns the drop point into the final index, after
 * which the row is moved and the observers are told. Source and target each guard the default row,
 * one against dragging it and the other against dropping below it.
 */
#include "ui/QDXMListDragDrop.h"

#include <algorithm>

#include "DragDrop.h"
#include "GlobalErrorCode.h"
#include "IBoolData.h"
#include "IControlView.h"
#include "IIntData.h"
#include "IListBoxController.h"
#include "IListControlData.h"
#include "ISubject.h"
#include "Implements.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "core/QDXMAlerts.h"

namespace {

// Without a list controller the answer is -1, the same as for no selection, so callers need one
// test only.
int32_t QDXMListSelectedRow(const IPMUnknown* list) {
    InterfacePtr<IListBoxController> rows(list, IID_ILISTBOXCONTROLLER);
    return rows ? rows->GetSelected() : -1;
}

int32_t QDXMListRowCount(const IPMUnknown* list) {
    InterfacePtr<IListControlData> data(list, IID_ILISTCONTROLDATA);
    return data ? data->Length() : 0;
}

bool QDXMListHasDefaultRow(const IPMUnknown* list) {
    InterfacePtr<IBoolData> flag(list, IID_IQDXMLISTDEFAULTROW);
    return flag && flag->Get();
}

class QDXMListRowMoveData : public Implements<IQDXMListRowMove> {
public:
    QDXMListRowMoveData(int32_t from, int32_t to) : from_(from), to_(to) {}
    int32_t OldIndex() const override { return from_; }
    int32_t NewIndex() const override { return to_; }

private:
    int32_t from_, to_;
};

class QDXMListBoxDDSource : public CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;

    bool WillDrag(const PMPoint&) const override { return QDXMListSelectedRow(this) >= 0; }

    bool DoAddDragContent(IDragDropController* controller) override {
        const int32_t row = QDXMListSelectedRow(this);
        if (row < 0 || !controller) return false;
        // In a list of five rows with a default row, row 4 is the default one and is refused with
        // an alert.
        if (QDXMListHasDefaultRow(this) && row == QDXMListRowCount(this) - 1) {
            ShowAlertKey(kQDXMCantMoveDefaultItemKey, kQDXMErrorAlert);
            return false;
        }
        InterfacePtr<IPMUnknown> item(controller->AddDragItem(kQDXMListRowFlavor));
        InterfacePtr<IIntData> index(item, IID_IINTDATA);
        if (!index) return false;
        index->Set(row);
        controller->AddFlavor(kQDXMListRowFlavor, DragDropAction::kMove);
        return true;
    }
};

class QDXMListBoxDDTarget : public CListBoxDragDropTarget {
public:
    using CListBoxDragDropTarget::CListBoxDragDropTarget;

    DragDropResponse CouldAcceptTypes(IDragDropController* controller) const override {
        return controller && controller->OffersFlavor(kQDXMListRowFlavor) ? DragDropResponse::Accept(DragDropAction::kMove)
                                                                          : DragDropResponse::WontAccept();
    }

    int32_t ProcessDragDrop(IDragDropController* controller, DragDropPhase phase) override {
        // Only the drop itself does any work; the other phases report success and change nothing.
        if (phase != DragDropPhase::kDrop) return kSuccess;
        if (!controller || !controller->OffersFlavor(kQDXMListRowFlavor)) return kFailure;
        InterfacePtr<IPMUnknown> item(controller->QueryDragItem(kQDXMListRowFlavor));
        InterfacePtr<IIntData> index(item, IID_IINTDATA);
        InterfacePtr<IListControlData> rows(this, IID_ILISTCONTROLDATA);
        if (!index || !rows) return kFailure;
        const int32_t count = rows->Length();
        const int32_t before = DropBeforeIndex(controller);
        // A drop before index count would land below the default row. Dropping before count - 1 is
        // still allowed and puts the row directly above it.
        if (QDXMListHasDefaultRow(this) && before == count) {
            ShowAlertKey(kQDXMCantMovePastDefaultItemKey, kQDXMErrorAlert);
            return kFailure;
        }
        const int32_t row = index->Get();
        const int32_t to = ListDropPosition(row, before, count);
        // The index came with the drag item, so it is checked against the present row count before
        // it is used.
        if (to < 0 || row < 0 || row >= count) return kFailure;
        InterfacePtr<IControlView> element(rows->GetElement(row));
        if (!element) return kFailure;
        element->AddRef();  // the list lets go of it while it moves
        rows->Remove(row);
        // The target index already allows for the removed row, so Remove has to come before
        // Insert.
        rows->Insert(element.get(), to);
        // Every row from the first that moved is drawn again.
        for (int32_t n = std::min(row, before); n < count; ++n)
            if (IControlView* shown = rows->GetElement(n)) shown->Invalidate();
        InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
        InterfacePtr<IQDXMListRowMove> move(new QDXMListRowMoveData(row, to));
        // Sent after the list has its new order. A row dropped back on its own place is reported
        // too, with equal indices.
        if (subject) subject->Change(kQDXMListRowMovedMessage, kQDXMListRowMoveProtocol, move.get());
        return kSuccess;
    }
};

class QDXMListDEHandler : public CDataExchangeHandlerFor {
public:
    using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
    PMFlavor GetFlavor() const override { return kQDXMListRowFlavor; }
    // The value -1 marks the item as empty, which works because real row indices start at 0;
    // IsEmpty tests for any negative value.
    void Clear() override {
        InterfacePtr<IIntData> index(this, IID_IINTDATA);
        if (index) index->Set(-1);
    }
    bool IsEmpty() const override {
        InterfacePtr<IIntData> index(this, IID_IINTDATA);
        return !index || index->Get() < 0;
    }
};

}  // namespace

int32_t ListDropPosition(int32_t row, int32_t dropBefore, int32_t count) {
    if (dropBefore < 0 || dropBefore > count || count <= 0) return -1;
    // Taking out a row above the drop point shifts the later rows up by one. With five rows, row 1
    // dropped before 4 lands at 3, row 4 dropped before 1 lands at 1, and row 2 dropped before 5
    // lands at 4.
    const int32_t position = row < dropBefore ? dropBefore - 1 : dropBefore;
    return std::min(position, count - 1);
}

REGISTER_IMPLEMENTATION(QDXMListDEHandler, 0x169B14);
REGISTER_IMPLEMENTATION(QDXMListBoxDDSource, 0x169B15);
REGISTER_IMPLEMENTATION(QDXMListBoxDDTarget, 0x169B16);
