// The run's missing-link question: what a pull does with a link whose
// extraction record removes empty links (keep it, remove it, or show the
// link-deleted text in its place). Only a run that merges a preview into the
// current document asks (it sets `asking` when it starts and clears it when
// it ends); the user is asked at most once per run (dialog 280) and the
// answer is kept for the rest of the run.
//
// Dialog 280 shows the link's data text and the page text and answers with
// the button pressed: Keep 1, Remove 2, Replace 3; Escape or a host that
// cancels the dialog answers 0, which counts as replace. Main thread only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"

inline constexpr int16_t kMissingLinkKeep = 1;
inline constexpr int16_t kMissingLinkRemove = 2;
inline constexpr int16_t kMissingLinkReplace = 3;

struct MissingLinkQuestion {
    uint8_t asking = 0;    // the run asks (preview merged into the current document)
    uint8_t answered = 0;  // the dialog was answered in this run
    int16_t dialogAnswer = 0;
    PMString dataText, pageText;  // what the open dialog shows
};
MissingLinkQuestion& MissingLinkChoice();

// Starts a run's question: asking as given, nothing answered.
void BeginMissingLinkQuestion(uint8_t asking);

// 0 when the run does not ask (*answer untouched). Else *answer becomes 2
// (remove) and 1 is returned without a question when the preference
// `askOnMissingLink` is clear or a preview runs with print simulation; else
// the dialog is opened unless this run already answered it, and *answer is
// 1 or 2 as answered, 3 otherwise; 1.
int16_t AskMissingLinkAction(int16_t* answer, const uint8_t* dataText, const uint8_t* text);

class VNCVMissingLinkDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class VNCVMissingLinkDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;
};
