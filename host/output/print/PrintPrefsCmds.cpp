// The EPS export preference command (kEPSExportPrefsCmdBoss) and the
// workspace integer preference command (kSetWorkspaceIntPrefCmdBoss), with
// the session workspace's views of both preferences. The values stay in
// the session's store (EPSExport.cpp); these are its command and query
// forms.
#include "Command.h"
#include "CPMUnknown.h"
#include "EPSExport.h"
#include "GlobalErrorCode.h"
#include "IEPSExportPrefs.h"
#include "IIntData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host::print {
namespace {

class EPSExportPrefsImpl : public CPMUnknown<IEPSExportPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    EPSExportPrefValues Get() const override { return GetEPSExportPrefs(); }
};

// The workspace's integer preference; Set is what the command does.
class WorkspaceIntPrefImpl : public CPMUnknown<IIntData> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t Get() const override { return GetWorkspaceIntPref(); }
    void Set(int32_t value) override { ProcessSetWorkspaceIntPrefCmd(value); }
};

class EPSExportPrefsCmdDataImpl : public CPMUnknown<IEPSExportPrefsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const EPSExportPrefValues& values) override { values_ = values; }
    EPSExportPrefValues Get() const override { return values_; }

private:
    // Unset, the command writes back what is there.
    EPSExportPrefValues values_ = GetEPSExportPrefs();
};

// Hands its data's value to `Apply`. Preferences are the session's, not a
// document's: no undo step of their own.
template <class Data, uint32_t iid, auto Apply>
class PrefsCmd : public Command {
public:
    using Command::Command;
    Undoability GetUndoability() const override { return kAutoUndo; }
    void SetUpTarget() override { SetTarget(nullptr); }
    void Do() override {
        InterfacePtr<Data> data(this, PMIID{iid});
        if (!data) {
            SetGlobalErrorCode(kFailure);
            return;
        }
        Apply(data->Get());
    }
};

class EPSExportPrefsCmd
    : public PrefsCmd<IEPSExportPrefsCmdData, IID_IEPSEXPORTPREFSCMDDATA.Get(), &ProcessEPSExportPrefsCmd> {
public:
    using PrefsCmd::PrefsCmd;
    PMString CreateName() override { return PMString("Set EPS Export Preferences"); }
};

class SetWorkspaceIntPrefCmd : public PrefsCmd<IIntData, IID_IWORKSPACEINTPREF.Get(), &ProcessSetWorkspaceIntPrefCmd> {
public:
    using PrefsCmd::PrefsCmd;
    PMString CreateName() override { return PMString("Set Workspace Preference"); }
};

REGISTER_IMPLEMENTATION(EPSExportPrefsImpl, kEPSExportPrefsImpl.Get());
REGISTER_IMPLEMENTATION(WorkspaceIntPrefImpl, kWorkspaceIntPrefImpl.Get());
REGISTER_IMPLEMENTATION(EPSExportPrefsCmdDataImpl, kEPSExportPrefsCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(EPSExportPrefsCmd, kEPSExportPrefsCmdImpl.Get());
REGISTER_IMPLEMENTATION(SetWorkspaceIntPrefCmd, kSetWorkspaceIntPrefCmdImpl.Get());

}  // namespace
}  // namespace host::print
