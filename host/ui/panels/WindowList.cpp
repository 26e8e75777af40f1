// The open windows: dialogs by their widget ID, then shown palettes.
#include "CPMUnknown.h"
#include "IApplication.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "IWindowList.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host::ui {
namespace {

// Resolves a window's widget ID to its panel data by asking the open dialogs first and the panel
// manager second, so an open dialog wins over a palette with the same ID.
class WindowList : public CPMUnknown<IWindowList> {
public:
    using CPMUnknown::CPMUnknown;

    IPanelControlData* QueryWindowPanel(WidgetID window) const override {
        if (!window.IsValid()) return nullptr;
        InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), IID_IDIALOGMGR);
        for (int32_t i = 0; dialogs && i < dialogs->GetNumOpenDialogs(); ++i) {
            IDialog* dialog = dialogs->GetNthOpenDialog(i);
            InterfacePtr<IControlView> view(dialog, IID_ICONTROLVIEW);
            // A match ends the search even if the dialog gives no panel data; the palettes are
            // then not tried.
            if (view && view->GetWidgetID() == window)
                return static_cast<IPanelControlData*>(dialog->QueryInterface(IID_IPANELCONTROLDATA));
        }
        InterfacePtr<IPanelMgr> panels(this, IID_IPANELMGR);
        // The shown test comes first, so a hidden palette gives null and its view is not queried.
        if (!panels || !panels->IsPanelShown(window)) return nullptr;
        InterfacePtr<IControlView> view(panels->QueryPanelView(window));
        return view ? static_cast<IPanelControlData*>(view->QueryInterface(IID_IPANELCONTROLDATA)) : nullptr;
    }
};

REGISTER_IMPLEMENTATION(WindowList, kWindowListImpl.Get());

}  // namespace
}  // namespace host::ui
