/*
 * Builds the line of record numbers when the dialog opens and copies the displayed text to the
 * clipboard when the button is pressed.
 */
#include "ui/tools/RecordListDialog.h"

#include <string>

#include "IControlView.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "dialogs/WidgetValues.h"
#include "engine/state/VNCVMergeState.h"
#include "links/scan/TagsPreviewList.h"
#include "strings/PMStringConversions.h"
#include "system/SystemServices.h"
#include "ui/tools/ToolDialogIDs.h"

PMString BuildRecordListLine() {
    // The count and the entries below read the list this call builds, so it has to come first.
    BuildTagsPreviewList();
    std::string line;
    const int32_t count = GetTagListCount();
    for (int32_t i = 0; i < count; ++i) {
        int32_t record = 0;
        // A result other than 0 means the entry could not be read; it adds no number.
        if (GetTagListEntry(i, nullptr, nullptr, &record) != 0) continue;
        if (i != 0) line += ", ";
        // Turns the index into a number counted from 1: with a base of 10, record 10 gives 1 and
        // record 14 gives 5. The 64-bit arithmetic keeps the subtraction from overflowing.
        line += std::to_string(int64_t{record} - MergeState.recordIndexBase + 1);
    }
    return UntranslatedUTF8(line);
}

void VNCVRecordListDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SetWidgetText(panel, kRecordListText, BuildRecordListLine());
}

void VNCVRecordListDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kRecordListCopyButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVRecordListDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kRecordListCopyButton, IID_IBOOLEANCONTROLDATA);
}

// A clipboard that cannot be opened is not reported.
void VNCVRecordListDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    if (change != kTrueStateMessage) return;
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view || view->GetWidgetID() != kRecordListCopyButton) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Takes the text from the field, so the tags are not scanned again.
    CopyTextToClipboard(GetWidgetText(panel, kRecordListText));
}
