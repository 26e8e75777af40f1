// What the toolkit's dialog and alert tests share: a host with the test
// plug-in, its session's headless driver, and the dialog with one widget of
// each kind (built, not opened).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "TestToolkitIDs.h"
#include "UIDriver.h"

namespace toolkittest {

class WithTestPlugIn : public ::testing::Test {
protected:
    WithTestPlugIn()
        : host_(hosttest::Only(hosttest::TestPlugInFolder("toolkit"), {"TestToolkit"})), driver_(host::ui::Driver()) {
        driver_->SetReportStream(nullptr);
    }

    void Script(const std::string& json) {
        std::string error;
        ASSERT_TRUE(driver_->LoadScript(json, &error)) << error;
    }
    std::vector<host::ui::UIEvent> Events(host::ui::UIEvent::Kind kind) const {
        std::vector<host::ui::UIEvent> out;
        for (const auto& e : driver_->Events())
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    std::vector<host::ui::UIEvent> AlertEvents() const { return Events(host::ui::UIEvent::Kind::Alert); }
    std::string Unexpected() const {
        std::string out;
        for (const auto& e : driver_->Events())
            if (e.unexpected) out += e.subject + ": " + e.detail + "\n";
        return out;
    }
    static InterfacePtr<IDialog> NewDialog(RsrcID view) {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        return InterfacePtr<IDialog>(
            mgr->CreateNewDialog(RsrcSpec("", kTestToolkitPrefix, kViewRsrcType, view), IDialog::kMovableModal));
    }

    hosttest::TestHost host_;
    host::ui::IUIDriver* driver_;
};

// The widgets dialog, built and kept for one test.
class WithWidgets : public WithTestPlugIn {
protected:
    WithWidgets() : dialog_(NewDialog(kWidgetsDialogView)), panel_(dialog_, IID_IPANELCONTROLDATA) {}

    InterfacePtr<IDialog> dialog_;
    InterfacePtr<IPanelControlData> panel_;
};

}  // namespace toolkittest
