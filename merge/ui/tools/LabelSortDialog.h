// The label-sort dialog (view 314): the columns and rows of the record
// positions on a sheet, the order in which records run across them and the
// two sheet options, kept in the preferences and in the document's notes
// block ('zvqN').
//
// Openers: the output preparation while label sort is on (Cancel stops the
// output), the menu, and an automation client through the bus, which binds
// its own values for the life of the dialog. The records per page is the
// count the opener made last (0: not counted, any layout is accepted).
//
// Columns and rows come from documents and other plug-ins: a value below 1
// or above kLabelSortMaxItems is taken as 1, so a drop-down never gets more
// than that many items. Main thread only, inside the modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "UIDRef.h"
#include "engine/run/prepare/CutAndStack.h"

inline constexpr int32_t kLabelSortMaxItems = 1000;

// The 20-byte record of the preferences (from `labelSort`) and of the
// document's notes block.
#pragma pack(push, 1)
struct LabelSortSettings {
    CutAndStackSettings layout;  // columns, rows, order (0-based), option A, option B
    int16_t labelSortMode;       // carried unchanged
    uint8_t carried[2];
};
#pragma pack(pop)
static_assert(sizeof(LabelSortSettings) == 20);

// The caller's variables a bus request binds; each may be null.
struct LabelSortBindings {
    const int32_t* columns = nullptr;
    const int32_t* rows = nullptr;
    const int32_t* order = nullptr;  // 1-based
    const int16_t* optionA = nullptr;
    const int16_t* optionB = nullptr;
    const UIDRef* document = nullptr;  // null or invalid: the front document
};

// Record positions per page of the last count; 0 when not counted.
extern int32_t LabelSortRecordsPerPage;

// The preferences' label-sort record.
LabelSortSettings StoredLabelSortSettings();
void StoreLabelSortSettings(const LabelSortSettings& settings);
// The settings the last confirmed dialog applied.
const LabelSortSettings& LabelSortResult();

// Opens the dialog modally with the bindings (may be null); false when it
// was cancelled or could not open.
bool RunLabelSortDialog(const LabelSortBindings* bindings);
// The bound values laid over `record` (order as given minus 1); what a bus
// request without the dialog applies.
void GetLabelSortSettings(const LabelSortBindings& bindings, LabelSortSettings* record);
// Counts the record positions of the document's pages into
// LabelSortRecordsPerPage.
void CountLabelSortRecordsPerPage(const UIDRef* document);

class VNCVLabelSortDialogController : public CDialogController {
public:
    explicit VNCVLabelSortDialogController(IPMUnknown* boss);
    ~VNCVLabelSortDialogController() override;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
    void ClosingDialog() override;

private:
    struct VNCVAppPrefsRec* copy_ = nullptr;
};

// The store button writes the shown settings into the preferences at once.
class VNCVLabelSortDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
