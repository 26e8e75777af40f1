// What the UI tests share: a host with the test plug-in on the virtual
// clock, its log, and the session's driver.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "IDialog.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "TestUIInterfaces.h"
#include "UIDriver.h"

namespace uitest {

// Boots a host holding just the TestDialogs plug-in on a fixed clock, then gives tests that host's
// UI driver. A test first loads a JSON script with Script, then creates and opens a dialog, and
// afterwards reads what happened from Events, Unexpected or the plug-in's own Log. Script and the
// event readers work on the same driver.
inline host::HostOptions Options() {
    host::HostOptions options = hosttest::Only(hosttest::TestPlugInFolder("ui"), {"TestDialogs"});
    options.virtualClockUtcMs = 1772841600000;  // 7 March 2026 00:00 UTC
    return options;
}

class UITest : public ::testing::Test {
protected:
    // host_ is declared before driver_, so the host stands before the driver is asked for.
    UITest() : host_(Options()), driver_(host::ui::Driver()) { driver_->SetReportStream(nullptr); }

    void Script(const std::string& json) {
        std::string error;
        // A failed ASSERT leaves only Script; the calling test runs on.
        ASSERT_TRUE(driver_->LoadScript(json, &error)) << error;
    }
    static std::string Log() {
        InterfacePtr<ITestUILog> log(GetExecutionContextSession(), IID_ITESTUILOG);
        // A missing log gives readable text, so a comparison fails without a null call.
        return log ? log->Text() : "(no log)";
    }
    static InterfacePtr<IDialog> NewDialog(RsrcID view, int32_t type = IDialog::kMovableModal) {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        return InterfacePtr<IDialog>(mgr->CreateNewDialog(ResourceLocator("", kTestDialogsPrefix, kViewRsrcType, view), type));
    }
    // The events of one kind, in order.
    std::vector<host::ui::UIEvent> Events(host::ui::UIEvent::Kind kind) const {
        std::vector<host::ui::UIEvent> out;
        for (const auto& e : driver_->Events())
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    std::string Unexpected() const {
        std::string out;
        for (const auto& e : driver_->Events())
            if (e.unexpected) out += e.subject + ": " + e.detail + "\n";
        return out;
    }

    hosttest::TestHost host_;
    // Not owned here: the fixture never deletes it.
    host::ui::IUIDriver* driver_;
};

}  // namespace uitest
