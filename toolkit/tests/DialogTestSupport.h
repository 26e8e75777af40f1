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
#include "PMString.h"
#include "TestHost.h"
#include "TestToolkitIDs.h"
#include "UIDriver.h"
#include "UIRecord.h"

namespace toolkittest {

// A host string that is never translated.
inline PMString Plain(const char* text) { return PMString(text, PMString::kNoTranslate); }

class WithTestPlugIn : public ::testing::Test {
protected:
    WithTestPlugIn()
        : host_(hosttest::Only(hosttest::TestPlugInFolder("toolkit"), {"TestToolkit"})), driver_(host::ui::Driver()) {
        driver_->SetReportStream(nullptr);
    }

    static void Script(const std::string& json) { hosttest::LoadUIScript(json); }
    static std::vector<host::ui::UIEvent> Events(host::ui::UIEvent::Kind kind) { return hosttest::UIEvents(kind); }
    static std::vector<host::ui::UIEvent> AlertEvents() { return Events(host::ui::UIEvent::Kind::Alert); }
    static std::string Unexpected() { return hosttest::UnexpectedUIEvents(); }
    static InterfacePtr<IDialog> NewDialog(RsrcID view) {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        return InterfacePtr<IDialog>(
            mgr->CreateNewDialog(ResourceLocator("", kTestToolkitPrefix, kViewRsrcType, view), IDialog::kMovableModal));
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
