// The about-the-maker command: added once at start-up under the maker's
// menu; it opens the dialog from the resources, whose button closes it.
#include "AboutBrenmoorDialog.h"
#include "AdministratorTestSupport.h"
#include "IActionManager.h"
#include "IApplication.h"
#include "IMenuManager.h"
#include "UIRecord.h"

namespace {

using namespace admintest;

class AboutBrenmoor : public AdministratorHost {};

TEST_F(AboutBrenmoor, TheCommandOpensTheDialogAndItsButtonClosesIt) {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IActionManager> actions(app, IID_IACTIONMANAGER);
    InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
    ASSERT_TRUE(actions && menus);
    // This test has not installed anything yet, so what is found here was added at start-up.
    EXPECT_TRUE(actions->IsValidAction(ActionID{kAboutBrenmoorAction}));
    // Repeats the path constant of the dialog's source, which its header does not offer; the two
    // must change together.
    const PMString path("Main:&0xFA400kAdministratorMakerMenuKey", PMString::kNoTranslate);
    EXPECT_TRUE(menus->HasMenuItem(path, ActionID{kAboutBrenmoorAction}));
    InstallAboutBrenmoorCommand();  // a second time adds nothing and refuses nothing
    EXPECT_TRUE(menus->HasMenuItem(path, ActionID{kAboutBrenmoorAction}));

    // Loaded before the command runs because the dialog opens modally. The script answers dialog
    // 1700, the value of kAboutBrenmoorView, by pressing 0xFA452, the value of
    // kAboutBrenmoorCloseButton.
    hosttest::LoadUIScript(R"([ { "dialog": 1700, "plugin": "0xFA400", "do": [ { "press": "0xFA452" } ] } ])");
    EXPECT_TRUE(actions->PerformAction(nullptr, ActionID{kAboutBrenmoorAction}));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const auto shown = hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog);
    // One event for opening and one for closing; asserting the count first keeps the indexes below
    // in range.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].subject, "dialog 0xFA400/1700");
    EXPECT_EQ(shown[0].text, "About Brenmoor");
    EXPECT_EQ(shown[0].detail, "opened");
    EXPECT_EQ(shown[1].detail, "closed");
    InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), IID_IDIALOGMGR);
    ASSERT_TRUE(dialogs);
    // Asks the dialog manager as well, so the closing does not rest on the recorded events alone.
    EXPECT_EQ(dialogs->FindOpenDialog(PluginID{0xFA400}, RsrcID{1700}), nullptr);
}

}  // namespace
