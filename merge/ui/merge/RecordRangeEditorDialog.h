// The record range editor (view 313): the range text of the main merge
// dialog, typed or built by a filter over one variable link or read from a
// text file.
//
// The opener fills RecordRangeEditorShared() (range text, skip-first flag)
// and opens the view modally; after it returns, `cancelled` tells whether
// the edited text in `rangeText` is to be taken. OpenRecordRangeEditor does
// all three steps. Main thread only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"

struct RecordRangeEditorState {
    PMString rangeText;
    int16_t skipFirst = 0;  // the first data record is not a candidate; the second is number 1
    int16_t cancelled = 0;
};
RecordRangeEditorState& RecordRangeEditorShared();

// Opens the editor on `rangeText`; true (the text replaced by the edited
// one) unless the user cancelled or the dialog could not open.
bool OpenRecordRangeEditor(PMString* rangeText, bool skipFirst);

class VNCVEditRecordRangeDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class VNCVEditRecordRangeDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
