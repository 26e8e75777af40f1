// What the action and selection tests share: a host with the TestActions
// plug-in, its log, and a document with a story, a table and page items.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "IActiveContext.h"
#include "IApplication.h"
#include "ICommand.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ITableUtils.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "TestActionInterfaces.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "WideString.h"

namespace uitest {

// Keeps a host running for the length of each test and looks up interfaces on its session, on the
// application or through the active context. The host is a member of the fixture, so it is up
// before a test body asks the session for anything. The sample document is built on top of that by
// processing commands in turn, the first yielding the story that the later ones work on, so it can
// only be made while a fixture's host is alive.
inline host::HostOptions ActionOptions() {
    return hosttest::Only(hosttest::TestPlugInFolder("ui"), {"TestActions"});
}

// What a user would read for `text`.
inline std::string Shown(PMString text) {
    // The parameter is a copy, so translating it leaves the caller's string untouched.
    text.Translate();
    return text.GetUTF8String();
}

class ActionTest : public ::testing::Test {
protected:
    // Members are built before the body runs, so the host exists by the time the driver is
    // fetched.
    ActionTest() : host_(ActionOptions()) { host::ui::Driver()->SetReportStream(nullptr); }

    static InterfacePtr<ITestActionLog> TestLog() {
        return InterfacePtr<ITestActionLog>(GetExecutionContextSession(), IID_ITESTACTIONLOG);
    }
    static std::string Log() {
        auto log = TestLog();
        return log ? log->Text() : "(no log)";
    }
    static void ClearLog() {
        if (auto log = TestLog()) log->Clear();
    }
    template <class T>
    static InterfacePtr<T> OnSession() {
        return InterfacePtr<T>(GetExecutionContextSession(), T::kDefaultIID);
    }
    template <class T>
    static InterfacePtr<T> OnApp() {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        return InterfacePtr<T>(app, T::kDefaultIID);
    }
    static InterfacePtr<ISelectionManager> Selection() {
        InterfacePtr<IActiveContext> context = OnSession<IActiveContext>();
        // Without an active context the result is an empty pointer, so a caller tests it before
        // use.
        return InterfacePtr<ISelectionManager>(context ? context->QueryContextSelection() : nullptr);
    }

    hosttest::TestHost host_;
};

// A document with a story "hello world" holding a 2 x 2 table at 5, and two
// page items.
struct SampleDocument {
    hosttest::DocumentFixture doc{2};
    UIDRef story;
    UIDRef table;

    SampleDocument() {
        InterfacePtr<ITextUtils> text(GetExecutionContextSession(), IID_ITEXTUTILS);
        InterfacePtr<ICommand> cmd(text->BuildNewStoryCmd(doc.DB()));
        // A constructor cannot return a failure: an early return leaves table, and here story too,
        // as default references, so a test has to check them.
        if (!cmd || CmdUtils::ProcessCommand(cmd) != 0) return;
        story = cmd->GetItemList().GetRef(0);
        InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
        InterfacePtr<ICommand> insert(cmds->InsertCmd(0, WideString(std::u16string_view(u"hello world"))));
        if (CmdUtils::ProcessCommand(insert) != 0) return;
        InterfacePtr<ITableUtils> tables(GetExecutionContextSession(), IID_ITABLEUTILS);
        // Index 5 lies between "hello" and the space, so the text has to be inserted before the
        // table is.
        InterfacePtr<ICommand> newTable(tables->BuildNewTableCmd(story, 5, 2, 2, {}));
        if (!newTable || CmdUtils::ProcessCommand(newTable) != 0) return;
        table = newTable->GetItemList().GetRef(0);
    }
    UIDList Items() const {
        UIDList items(doc.DB());
        items.Append(doc.Item(0).GetUID());
        items.Append(doc.Item(1).GetUID());
        return items;
    }
};

}  // namespace uitest
