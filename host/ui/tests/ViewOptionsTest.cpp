// The view option and its paired option: set on the application directly,
// on a document through their commands (one undo step each, kept with the
// saved document, the view redrawn), and the host's keyboard shortcuts
// dialog opened through the application's dialog service.
#include <filesystem>

#include "ActionTestSupport.h"
#include "IBoolData.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IHostDialogService.h"
#include "ILayoutViewInvalidate.h"
#include "IShortcutManager.h"
#include "SessionHelpers.h"
#include "SessionWorkspace.h"
#include "TestHome.h"
#include "ViewOptions.h"

namespace uitest {
namespace {

// Sets two boolean options at two levels: straight on the session workspace for the application,
// and through commands for a document. SetViewOption and SetPairedOption each build a command,
// fill its data and process it, with 0 meaning success, while Option reads the flag back from the
// document's own workspace. Later steps of the document test rest on earlier ones: what is undone
// decides what is saved and reopened. The last test first registers keys, then loads a script, and
// only then runs the dialog that the script answers.
class ViewOptions : public ActionTest {
protected:
    static bool Option(const UIDRef& doc, PMIID iid) {
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc));
        InterfacePtr<IBoolData> option(InstantiateAs<IBoolData>(document->GetDocWorkSpace(), iid));
        // A missing option reads as off, the same as a stored false.
        return option && option->Get();
    }
    // Runs the view command on `doc` with `view`; answers its result.
    static int32_t SetViewOption(const UIDRef& doc, IPMUnknown* view, bool state) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetViewOptionCmdBoss));
        InterfacePtr<IViewOptionCmdData> data(cmd, IID_IVIEWOPTIONCMDDATA);
        InterfacePtr<IBoolData> value(cmd, IID_IVIEWOPTION);
        // Answers before anything is processed; callers compare with 0, so this counts as a
        // failure.
        if (!data || !value) return -2;
        // The new state does not travel in this call but in the command's IBoolData, set next.
        data->Set(doc, view, false);
        value->Set(state);
        // forget() gives up the pointer's hold, so cmd must not be used after this.
        return hosttest::Process(cmd.forget());
    }
    static int32_t SetPairedOption(const UIDRef& doc, bool value) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetPairedViewOptionCmdBoss));
        InterfacePtr<IViewOptionCmdData> data(cmd, IID_IPAIREDVIEWOPTIONCMDDATA);
        if (!data) return -2;
        // Here the value goes in the data itself, and no view is needed for success.
        data->Set(doc, nullptr, value);
        return hosttest::Process(cmd.forget());
    }
};

TEST_F(ViewOptions, TheApplicationsOptionsStartOffAndAreSetDirectly) {
    for (PMIID iid : {IID_IVIEWOPTION, IID_IPAIREDVIEWOPTION}) {
        InterfacePtr<IBoolData> option(InstantiateAs<IBoolData>(GetSessionWorkspace(), iid));
        ASSERT_TRUE(option) << iid.Get();
        EXPECT_FALSE(option->Get());
        option->Set(true);
        // Queries the interface afresh, so the value must be held by the workspace and not just by
        // the first pointer.
        EXPECT_TRUE(InterfacePtr<IBoolData>(InstantiateAs<IBoolData>(GetSessionWorkspace(), iid))->Get());
    }
}

TEST_F(ViewOptions, ADocumentsOptionsChangeByCommandAreUndoneAndKeptWithTheSavedDocument) {
    hosttest::DocumentFixture doc(1);
    InterfacePtr<IPMUnknown> window = hosttest::OpenLayoutWindow(doc.Doc());
    ASSERT_TRUE(window);
    InterfacePtr<ILayoutViewInvalidate> redraws(window, IID_ILAYOUTVIEWINVALIDATE);
    ASSERT_TRUE(redraws);
    // Opening the window may already have invalidated it, so the test counts from here.
    const int32_t before = redraws->GetInvalidateCount();

    EXPECT_EQ(SetViewOption(doc.Doc(), window.get(), true), 0);
    EXPECT_TRUE(Option(doc.Doc(), IID_IVIEWOPTION));
    EXPECT_EQ(redraws->GetInvalidateCount(), before + 1);
    EXPECT_EQ(SetPairedOption(doc.Doc(), true), 0);
    EXPECT_TRUE(Option(doc.Doc(), IID_IPAIREDVIEWOPTION));

    InterfacePtr<ICommandProcessor> processor = hosttest::Session<ICommandProcessor>();
    // Takes back only the latest command, the paired one; the view option set before it has to
    // stay on.
    ASSERT_TRUE(processor && processor->Undo(doc.Doc().GetDataBase()));
    EXPECT_FALSE(Option(doc.Doc(), IID_IPAIREDVIEWOPTION));
    EXPECT_TRUE(Option(doc.Doc(), IID_IVIEWOPTION));

    // In the test's own home: the same test may run at the same time in another process.
    const auto file = hosttest::TestHome::Current() / "view-options.indd";
    InterfacePtr<IDocumentUtils> utils = hosttest::Session<IDocumentUtils>();
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc.Doc()));
    // Saved after the undo, so the file holds one option on and the other off, and a mix-up
    // between them would show.
    ASSERT_EQ(handler->SaveAs(doc.Doc(), IDFile(file.string()), 0), 0);
    UIDRef opened;
    ASSERT_EQ(utils->OpenDocument(IDFile(file.string()), 0, false, &opened), 0);
    EXPECT_TRUE(Option(opened, IID_IVIEWOPTION));
    EXPECT_FALSE(Option(opened, IID_IPAIREDVIEWOPTION));
    // Closed before the file is removed, as some platforms refuse to delete an open file.
    InterfacePtr<IDocFileHandler>(utils->QueryDocFileHandler(opened))->Close(opened, 0, false, 0);
    std::filesystem::remove(file);
}

TEST_F(ViewOptions, TheViewCommandWithoutAViewOrDocumentFailsAndChangesNothing) {
    hosttest::DocumentFixture doc(1);
    EXPECT_NE(SetViewOption(doc.Doc(), nullptr, true), 0);
    // The refusal must come before the flag is written, not after.
    EXPECT_FALSE(Option(doc.Doc(), IID_IVIEWOPTION));
    EXPECT_NE(SetPairedOption(UIDRef::gNull, true), 0);
}

TEST_F(ViewOptions, TheShortcutsDialogListsTheCurrentSetAndEachActionsKeys) {
    InterfacePtr<IShortcutManager> keys = OnApp<IShortcutManager>();
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->AddShortcut(ActionID{0x7E5210}, PMString("Ctrl+Alt+A", PMString::kNoTranslate)), kSuccess);
    ASSERT_EQ(keys->AddShortcut(ActionID{0x7E5210}, PMString("F7", PMString::kNoTranslate)), kSuccess);
    std::string error;
    // The doubled backslashes leave \t and \n for the JSON reader to turn into a tab and a line
    // end. The label is spliced in as it is, so it must hold no quote or backslash. Both keys of
    // the one action share a line, in the order they were added.
    const std::string line = Shown(PMString("0x7E5200kAlwaysKey")) + "\\tCtrl+Alt+A, F7\\n";
    // One step for each of the two runs below: the first checks the texts and presses OK, the
    // second cancels.
    ASSERT_TRUE(host::ui::Driver()->LoadScript(R"([
      { "controller": "0x7F2A06", "do": [
          { "check": "0x7F2A20", "text": "Default" },
          { "check": "0x7F2A21", "text": ")" + line + R"(" },
          { "press": "kOKButtonWidgetID" } ] },
      { "controller": "0x7F2A06", "do": [ { "press": "kCancelButtonWidgetID" } ] } ])",
                                                &error))
        << error;
    InterfacePtr<IHostDialogService> dialogs = OnApp<IHostDialogService>();
    ASSERT_TRUE(dialogs);
    EXPECT_TRUE(dialogs->RunHostDialog(kKeyboardShortcutsDialogID, nullptr, kDefaultDialogPosition,
                                       kDefaultDialogPosition));
    // Cancel answers false where OK answered true; this run also passes a position of its own.
    EXPECT_FALSE(dialogs->RunHostDialog(kKeyboardShortcutsDialogID, nullptr, 40, 60));
    EXPECT_FALSE(dialogs->RunHostDialog(0x10C02, nullptr, kDefaultDialogPosition, kDefaultDialogPosition));
    std::string failed;
    // A check that fails inside a script becomes an unexpected event and not a test failure, so
    // the events have to be gathered and compared here.
    for (const auto& e : host::ui::Driver()->Events())
        if (e.unexpected) failed += e.subject + ": " + e.detail + "\n";
    EXPECT_EQ(failed, "");
}

}  // namespace
}  // namespace uitest
