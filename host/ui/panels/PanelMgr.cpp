// The application's palettes: built from the plug-ins' panel views on first
// show, kept for the session.
#include <map>

#include "CPMUnknown.h"
#include "IPanelControlData.h"
#include "IObserver.h"
#include "IPanelMgr.h"
#include "IPanelSizeConstraints.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "UIDriver.h"
#include "WidgetFactory.h"

namespace host::ui {
namespace {

// Builds palettes from the plug-ins' panel views when they are first needed and keeps them as long
// as the manager lives. Showing, activating or titling a panel builds it if necessary, while
// hiding, resizing and the queries work only on palettes that already exist. Hiding keeps the
// view, so showing the panel again brings back the same object.
class PanelMgr : public CPMUnknown<IPanelMgr> {
public:
    using CPMUnknown::CPMUnknown;

    // A palette's own observer follows what it shows only while it is
    // shown: attached when it appears, detached when it goes.
    bool ShowPanel(WidgetID panel) override {
        Palette* p = Build(panel);
        if (!p) return false;
        // Must be read before Show, which would hide the difference; without it, showing a visible
        // palette again would attach its observer a second time.
        const bool appears = !p->view->IsVisible();
        p->view->Show();
        if (appears)
            if (InterfacePtr<IObserver> observer(p->view, IID_IOBSERVER); observer) observer->AutoAttach();
        return true;
    }
    void HidePanel(WidgetID panel) override {
        if (Palette* p = Find(panel); p && p->view->IsVisible()) {
            if (InterfacePtr<IObserver> observer(p->view, IID_IOBSERVER); observer) observer->AutoDetach();
            p->view->Hide();
        }
        // Done outside the visibility test, so hiding the active panel clears it even if its view
        // was already hidden.
        if (active_ == panel) active_ = WidgetID();
    }
    bool IsPanelShown(WidgetID panel) const override {
        const Palette* p = Find(panel);
        return p && p->view->IsVisible();
    }
    bool ActivatePanel(WidgetID panel) override {
        if (!ShowPanel(panel)) return false;
        active_ = panel;
        return true;
    }
    WidgetID GetActivePanel() const override { return active_; }

    void SetPanelResizable(WidgetID panel, bool resizable) override { resizable_[panel] = resizable; }
    bool IsPanelResizable(WidgetID panel) const override {
        auto it = resizable_.find(panel);
        // A panel nobody has set is resizable.
        return it == resizable_.end() || it->second;
    }
    bool ResizePanel(WidgetID panel, PMReal width, PMReal height) override {
        Palette* p = Find(panel);
        if (!p || !IsPanelResizable(panel)) return false;
        PMPoint size(width, height);
        InterfacePtr<IPanelSizeConstraints> limits(p->view, IID_IPANELSIZECONSTRAINTS);
        // The limits may alter the requested size, so the frame and the notice below use the
        // constrained one. With a 200 by 100 frame at (10, 20), a request for 300 by 50 that the
        // limits raise to 300 by 80 gives the frame (10, 20, 310, 100), and Resized receives 100
        // and -20.
        if (limits) size = limits->ConstrainDimensions(size);
        const PMRect was = p->view->GetFrame();
        p->view->SetFrame(PMRect(was.Left(), was.Top(), was.Left() + size.X(), was.Top() + size.Y()));
        if (limits) limits->Resized(size.X() - was.Width(), size.Y() - was.Height());
        return true;
    }

    void SetPaletteTitle(WidgetID panel, const PMString& title) override {
        // Builds the palette if needed, so a title given before the first show is kept.
        if (Palette* p = Build(panel)) p->title = title;
    }
    PMString GetPaletteTitle(WidgetID panel) const override {
        const Palette* p = Find(panel);
        return p ? p->title : PMString();
    }

    IControlView* QueryPanelView(WidgetID panel) const override {
        const Palette* p = Find(panel);
        if (!p) return nullptr;
        // The caller receives its own reference and has to release it.
        p->view->AddRef();
        return p->view.get();
    }
    IControlView* FindPaletteWidget(WidgetID panel, WidgetID widget) const override {
        const Palette* p = Find(panel);
        InterfacePtr<IPanelControlData> data(p ? p->view.get() : nullptr, IID_IPANELCONTROLDATA);
        IControlView* found = data ? data->FindWidget(widget) : nullptr;
        // Adds a reference for the caller, in the same way as QueryPanelView.
        if (found) found->AddRef();
        return found;
    }

private:
    struct Palette {
        InterfacePtr<IControlView> view;
        PMString title;
    };
    Palette* Find(WidgetID panel) {
        auto it = palettes_.find(panel);
        return it == palettes_.end() ? nullptr : &it->second;
    }
    const Palette* Find(WidgetID panel) const {
        auto it = palettes_.find(panel);
        return it == palettes_.end() ? nullptr : &it->second;
    }
    // Built hidden on first use, from the panel view of that widget ID.
    Palette* Build(WidgetID panel) {
        if (Palette* p = Find(panel)) return p;
        // With no driver, no matching panel view or a failed build, nothing is stored, so a later
        // call tries again.
        IUIDriver* driver = Driver();
        const ViewSpec* spec = driver ? driver->Views().FindPanelView(panel) : nullptr;
        if (!spec) return nullptr;
        InterfacePtr<IControlView> view(BuildPanel(spec->plugIn, spec->id));
        if (!view) return nullptr;
        // Starting hidden lets ShowPanel see the first show as an appearance and attach the
        // observer.
        view->Hide();
        PMString title = PMString::FromUTF8(spec->title, nullptr,
                                            spec->translatable ? PMString::kDontTranslateDuringCall : PMString::kNoTranslate);
        // A map does not move its elements when others are added, so the returned pointer stays
        // valid while further palettes are built.
        return &palettes_.emplace(panel, Palette{std::move(view), title}).first->second;
    }

    std::map<WidgetID, Palette> palettes_;
    // Kept apart from the palettes so that the setting can be made before a panel is built.
    std::map<WidgetID, bool> resizable_;
    WidgetID active_;
};

REGISTER_IMPLEMENTATION(PanelMgr, kPanelMgrImpl.Get());

}  // namespace
}  // namespace host::ui
