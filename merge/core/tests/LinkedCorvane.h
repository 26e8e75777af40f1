// A host whose Corvane plug-in is the one linked into the test itself: the
// test calls the plug-in's functions directly, and the host reaches the same
// code through the plug-in's registrations, resources and string tables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostExport.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "UIRecord.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace mergetest {

inline host::HostOptions LinkedCorvane() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {});
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    return options;
}

class WithCorvane : public ::testing::Test {
protected:
    WithCorvane() : host_(LinkedCorvane()), driver_(host::ui::Driver()) { driver_->SetReportStream(nullptr); }

    static void Script(const std::string& json) { hosttest::LoadUIScript(json); }
    static std::vector<host::ui::UIEvent> Events(host::ui::UIEvent::Kind kind) { return hosttest::UIEvents(kind); }
    static std::string Unexpected() { return hosttest::UnexpectedUIEvents(); }
    static IDialog* OpenDialog(RsrcID view) {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        return mgr->FindOpenDialog(PluginID{0x1B9B00}, view);
    }

    hosttest::TestHost host_;
    host::ui::IUIDriver* driver_;
};

}  // namespace mergetest
