// The search-and-replace dialog of placeholders (view 284): the settings of
// one search and replace over every link of the front document (keys,
// auxiliary keys, extraction record, search criteria and style record
// names), kept in the preferences.
//
// The dialog edits a private copy of the preferences; OK checks the
// settings, copies them over the preferences, writes the file and clears
// the open flag. Cancel leaves the preferences untouched and the flag set,
// so that the opener runs nothing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "core/prefs/VNCVAppPrefsRec.h"

// 1 from opening until OK clears it.
extern int16_t SearchReplacePhOpen;
// Where OK ORs its applied bit (may be null).
extern int16_t* SearchReplacePhOpenerFlag;

// Opens the dialog and, when it was confirmed, runs the search and replace
// over the front document; true when it was confirmed.
bool RunSearchReplacePhDialog(int16_t* openerFlag);

class VNCVSearchReplacePhDialogController : public CDialogController {
public:
    explicit VNCVSearchReplacePhDialogController(IPMUnknown* boss);

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;

private:
    std::unique_ptr<VNCVAppPrefsRec> prefs_;  // the private copy
    int16_t applied_ = 0;
};

class VNCVSearchReplacePhDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
