// A test plug-in for the toolkit's dialog helpers: views with the widgets
// they handle and a selectable dialog made by a creator.
#include "CDialogCreator.h"
#include "CPanelCreator.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TestToolkitIDs.h"

namespace {

class SetupDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    // The dialog manager is fetched for each call and let go on return; without one the result is
    // null, so callers must be ready for no dialog.
    IDialog* CreateDialog() override {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        return mgr ? mgr->CreateNewDialog(ResourceLocator("", kTestToolkitPrefix, kViewRsrcType, RsrcID{410}),
                                          IDialog::kMovableModal)
                   : nullptr;
    }
};

class PanelACreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    // The creator supplies nothing but the number of its view resource; PanelBCreator differs in
    // that number alone.
    RsrcID GetPanelRsrcID() const override { return RsrcID{411}; }
};

class PanelBCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{412}; }
};

REGISTER_IMPLEMENTATION(SetupDialogCreator, 0x7E6007);
REGISTER_IMPLEMENTATION(PanelACreator, 0x7E6008);
REGISTER_IMPLEMENTATION(PanelBCreator, 0x7E6009);

}  // namespace

// This number is also the value of kTestToolkitPrefix, under which CreateDialog looks up its view,
// though the two are written separately.
DEFINE_PLUGIN("TestToolkit", 0x7E6000)
