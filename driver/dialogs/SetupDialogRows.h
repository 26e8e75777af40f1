// SetupDialogRows: what every format's set-up dialog shares: its working
// copy of the driver preferences, the job-name and output-kind rows at the
// top (job name, output kind, pages per job, summary, height toggle and the
// records text), their frames by UI language and their checks.
//
// A format describes its rows with a SetupRowsFormat: where its first
// widget sits, its output-kind popup items, its keys and its full height.
// All functions take the dialog's panel data; a missing widget does nothing.
#pragma once

#include <cstdint>

#include "DriverPrefs.h"
#include "IDs.h"
#include "PMString.h"

class IPanelControlData;
class IDialog;

// The working copy a set-up controller edits: allocated when the
// controller is made (a failed allocation beeps and leaves it null), freed
// when it goes. The live block changes only on OK.
class DriverPrefsWorkingCopy {
public:
    DriverPrefsWorkingCopy();
    ~DriverPrefsWorkingCopy();
    DriverPrefsWorkingCopy(const DriverPrefsWorkingCopy&) = delete;
    DriverPrefsWorkingCopy& operator=(const DriverPrefsWorkingCopy&) = delete;
    DriverPrefsBlock* Get() const { return block_; }
    void TakeLive();    // live block -> copy
    void CopyBack();    // copy -> live block
private:
    DriverPrefsBlock* block_ = nullptr;
};

struct SetupRowsFormat {
    uint32_t firstWidget;            // + prefix: the job-name label
    int32_t fullHeight;              // the dialog's bottom when expanded
    const char* pagesKey;            // the summary's key name ("PDFPagesPerJobField")
    const char* recordsKeyStem;      // key name before its number 1..6
    const int32_t* itemKinds;        // popup item -> outputKind
    int32_t itemCount;
    bool sanitiseName;               // the name shown passes the file-name sanitiser
    bool secondBlock = true;         // the two keys are of the build's second ID block
};

inline constexpr int32_t kCollapsedHeight = 97;

WidgetID RowWidget(const SetupRowsFormat& f, int32_t offset);
// The popup item of a stored kind for the job's duplication mode (a stored
// 3 counts as 1 in modes 1 and 4); -1 when the kind has no item.
int32_t OutputKindItem(const SetupRowsFormat& f, int32_t kind, int32_t duplicationMode);
// The kind of a popup item; 0 when it names none.
int32_t OutputKindOfItem(const SetupRowsFormat& f, int32_t item);
int32_t SelectedOutputKind(const SetupRowsFormat& f, const IPanelControlData* panel);

// Fills the rows from the working copy and the job (name, kind, pages).
void FillSetupRows(const SetupRowsFormat& f, const IPanelControlData* panel, const DriverPrefsBlock& copy);
// Frames of the first four widgets: labels 50 wider outside English.
void LayOutSetupRows(const SetupRowsFormat& f, const IPanelControlData* panel, bool english);
// The kind-3 item's enabling, the pages row's visibility, the summary and
// the records text; run after initialisation and after every message.
void RefreshSetupRows(const SetupRowsFormat& f, const IPanelControlData* panel);
// The popup changed: the focus goes to the pages field for kinds 2 and 3,
// to the job name otherwise (text selected).
void FocusAfterKindChange(const SetupRowsFormat& f, IDialog* dialog, const IPanelControlData* panel);
void FocusJobName(const SetupRowsFormat& f, IDialog* dialog, const IPanelControlData* panel);
// Switches the dialog's bottom between the full height and 97.
void ToggleDialogHeight(const SetupRowsFormat& f, IDialog* dialog, const IPanelControlData* panel);

// The pages text as a number; false for anything that is not a whole
// decimal number.
bool ReadPagesNumber(const PMString& text, int32_t* value);

// The common checks: with `checkEmptyName` an empty name (message 51); the
// name's length for per-record file names (message 35, check 3 skipped when
// it fails); the kind and its pages number (message 13 for a number missing,
// 0 or below). Writes outputKind and pagesPerJob into the copy. Answers the
// last failing widget, or kInvalidWidgetID.
WidgetID ValidateSetupRows(const SetupRowsFormat& f, const IPanelControlData* panel, DriverPrefsBlock& copy,
                           bool checkEmptyName, bool* nameOrPagesFailed = nullptr);
// The job name typed (UTF-8, at most 255 bytes) goes to the job.
void ApplyJobName(const SetupRowsFormat& f, const IPanelControlData* panel);
// OK's part of the rows: the job name goes to the job, `outputKind` takes
// the popup's kind and `pagesPerJob` the pages text when it is a number.
void ApplySetupRows(const SetupRowsFormat& f, const IPanelControlData* panel, DriverPrefsBlock& copy);
