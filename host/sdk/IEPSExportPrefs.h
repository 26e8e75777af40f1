// IEPSExportPrefs: the EPS export preferences on the session workspace
// (IID_IEPSEXPORTPREFS), read-only; they change through the preference
// command, kEPSExportPrefsCmdBoss with its IEPSExportPrefsCmdData:
//
//   InterfacePtr<IEPSExportPrefs> prefs(InstantiateAs<IEPSExportPrefs>(GetSessionWorkspace()));
//   InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kEPSExportPrefsCmdBoss));
//   InterfacePtr<IEPSExportPrefsCmdData> data(cmd, IID_IEPSEXPORTPREFSCMDDATA);
//   EPSExportPrefValues values = prefs->Get();   // start from the current ones
//   values.pageRange = PMString("+3", PMString::kNoTranslate);
//   data->Set(values);
//   CmdUtils::ProcessCommand(cmd);               // kFailure for a negative bleed, nothing changed
//
// Contract: what GetEPSExportPrefs answers (EPSExport.h); the values
// belong to the session.
#pragma once

#include "EPSExport.h"
#include "IPMUnknown.h"
#include "PrintIDs.h"

class IEPSExportPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IEPSEXPORTPREFS;

    virtual EPSExportPrefValues Get() const = 0;
};

// The values the preference command sets, all sixteen at once.
class IEPSExportPrefsCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IEPSEXPORTPREFSCMDDATA;

    virtual void Set(const EPSExportPrefValues& values) = 0;
    virtual EPSExportPrefValues Get() const = 0;
};
