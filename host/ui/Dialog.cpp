// Dialogs, the dialog manager and the panel switch of selectable dialogs.
#include <algorithm>
#include <vector>

#include "CDialogController.h"
#include "CDialogCreator.h"
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "HexText.h"
#include "HostSession.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IDialogCreator.h"
#include "IDialogMgr.h"
#include "IObserver.h"
#include "IPanelControlData.h"
#include "IPanelCreator.h"
#include "IPanelSwitcher.h"
#include "ISession.h"
#include "PlugInRegistration.h"
#include "UIDriver.h"
#include "WidgetFactory.h"
#include "WidgetNode.h"

namespace host::ui {
namespace {

// A nominal screen, for centring.
constexpr double kScreenWidth = 1920;
constexpr double kScreenHeight = 1080;

// What the dialog manager and the panel switch tell a host dialog beyond
// its SDK interface.
class DialogSetup {
public:
    // Has to run before the dialog is handed out, since it supplies the resource spec, type,
    // default button and title that the IDialog methods answer with.
    virtual void Setup(const ResourceLocator& spec, int32_t type, bool modeless, WidgetID defaultButton,
                       const PMString& title) = 0;
    virtual void SetCreator(IDialogCreator* creator) = 0;
    virtual IDialogCreator* GetCreator() const = 0;

protected:
    // Protected and not virtual, so a dialog cannot be deleted through this interface; its life is
    // governed by its reference count.
    ~DialogSetup() = default;
};

class DialogMgr;
DialogMgr* Manager();

// The bosses whose controllers and observers take part in a dialog's steps:
// the dialog, then the panels of its panel switch.
std::vector<InterfacePtr<IPMUnknown>> Participants(IDialog* dialog) {
    // The result is a snapshot that holds a reference to each boss, so a callback that changes the
    // panel switch neither disturbs the walk nor frees a boss still to be visited.
    std::vector<InterfacePtr<IPMUnknown>> out;
    out.emplace_back(dialog, IID_IUNKNOWN);
    InterfacePtr<IPanelSwitcher> switcher(dialog->QueryPanelSwitcher());
    InterfacePtr<IPanelControlData> panels(switcher, IID_IPANELCONTROLDATA);
    for (int32_t i = 0; panels && i < panels->Length(); ++i) out.emplace_back(panels->GetWidget(i), IID_IUNKNOWN);
    return out;
}

// Calls f for the dialog's controller first and then for the panels' in switch order; a boss
// without a controller is passed over.
template <class F>
void ForEachController(IDialog* dialog, F f) {
    for (const auto& boss : Participants(dialog))
        if (InterfacePtr<IDialogController> c(boss, IID_IDIALOGCONTROLLER); c) f(c.get());
}

template <class F>
void ForEachObserver(IDialog* dialog, F f) {
    for (const auto& boss : Participants(dialog))
        if (InterfacePtr<IObserver> o(boss, IID_IOBSERVER); o) f(o.get());
}

// Searches depth first, testing each widget before its children, and returns the first switcher
// found. The reference gained from QueryInterface passes to the caller, who must release it.
IPanelSwitcher* FindSwitcher(IPanelControlData* panel) {
    for (int32_t i = 0; panel && i < panel->Length(); ++i) {
        IControlView* w = panel->GetWidget(i);
        if (auto* s = static_cast<IPanelSwitcher*>(w->QueryInterface(IID_IPANELSWITCHER))) return s;
        InterfacePtr<IPanelControlData> inner(w, IID_IPANELCONTROLDATA);
        if (IPanelSwitcher* s = FindSwitcher(inner)) return s;
    }
    return nullptr;
}

class DialogMgr : public CPMUnknown<IDialogMgr> {
public:
    using CPMUnknown::CPMUnknown;

    // Returns a dialog that is set up but not yet open, with a reference owned by the caller. A
    // refusal by RefuseToShow gives nil without a problem report from here.
    IDialog* CreateNewDialog(const ResourceLocator& spec, int32_t dialogType) override {
        IUIDriver* driver = Driver();
        if (!driver) return nullptr;
        const std::string what = "dialog " + Hex(spec.plugIn.Get()) + "/" + std::to_string(spec.id.Get());
        if (spec.type != kViewRsrcType || spec.index != 1) {
            driver->ReportProblem(what + ": only 'VIEW' resources at index 1 exist");
            return nullptr;
        }
        if (driver->RefuseToShow(spec)) return nullptr;
        // A spec without a locale is looked up in the current UI locale.
        const ViewSpec* view = driver->Views().FindView(spec.plugIn, spec.id, spec.locale.empty() ? UILocale() : spec.locale);
        if (!view || view->kind != ViewKind::Dialog) {
            driver->ReportProblem(what + (view ? ": the view is not a dialog" : ": no such view"));
            return nullptr;
        }
        const ClassID cls = view->cls.IsValid() ? view->cls : kDialogBoss;
        InterfacePtr<IDialog> dialog(static_cast<IDialog*>(CreateObject(cls, IID_IDIALOG)));
        auto* setup = dynamic_cast<DialogSetup*>(dialog.get());
        std::string problem;
        if (!dialog || !setup) problem = "class " + Hex(cls.Get()) + " is no dialog class";
        else if (!FillView(dialog, *view, &problem)) dialog.reset();
        if (!dialog) {
            driver->ReportProblem(what + ": " + problem);
            return nullptr;
        }
        // The stored spec carries the locale of the view that was found, so GetRsrcSpec answers
        // with that one even if the caller left it empty.
        ResourceLocator made = spec;
        made.locale = view->locale;
        setup->Setup(made, dialogType, view->modeless, view->defaultButton,
                     PMString::FromUTF8(view->title, nullptr,
                                        view->translatable ? PMString::kDontTranslateDuringCall : PMString::kNoTranslate));
        return dialog.forget();
    }

    // The dialog keeps a reference to its creator so that the panel switch can later ask it for
    // the panel order. The creator is attached once CreateDialog has returned, and the order is
    // read when a panel service is set.
    IDialog* CreateNewDialogFromCreator(ClassID creatorClass) override {
        InterfacePtr<IDialogCreator> creator(
            static_cast<IDialogCreator*>(CreateObject(creatorClass, IID_IDIALOGCREATOR)));
        if (!creator) {
            if (IUIDriver* driver = Driver())
                driver->ReportProblem("class " + Hex(creatorClass.Get()) + " is no dialog creator");
            return nullptr;
        }
        IDialog* dialog = creator->CreateDialog();
        if (auto* setup = dynamic_cast<DialogSetup*>(dialog)) setup->SetCreator(creator);
        return dialog;
    }

    int32_t GetNumOpenDialogs() const override { return static_cast<int32_t>(open_.size()); }
    // Index 0 is the dialog opened earliest. The pointer is borrowed from the list, and an index
    // out of range gives nil.
    IDialog* GetNthOpenDialog(int32_t index) const override {
        return index >= 0 && index < GetNumOpenDialogs() ? open_[index].get() : nullptr;
    }
    // Walks from the newest entry back, so of two open dialogs made from the same view the one
    // opened last is found.
    IDialog* FindOpenDialog(PluginID plugIn, RsrcID viewID) const override {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
            const ResourceLocator spec = (*it)->GetRsrcSpec();
            if (spec.plugIn == plugIn && spec.id == viewID) return it->get();
        }
        return nullptr;
    }
    // Modeless dialogs opened later are skipped: with modal A opened before modeless B, the answer
    // is A.
    IDialog* GetFrontModalDialog() const override {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it)
            if ((*it)->IsModal()) return it->get();
        return nullptr;
    }

    // The list holds a reference, which keeps an open dialog alive even if its maker has released
    // it.
    void Opened(IDialog* dialog) { open_.emplace_back(dialog, IID_IDIALOG); }
    void Closed(IDialog* dialog) {
        // Compares object identity, because one object may be reached through different interface
        // pointers. A dialog not in the list is ignored.
        auto it = std::find_if(open_.begin(), open_.end(), [&](const auto& d) { return SameObject(d.get(), dialog); });
        if (it != open_.end()) open_.erase(it);
    }

private:
    std::vector<InterfacePtr<IDialog>> open_;
};

// Answers nil when the session has no dialog manager or one of another class, so callers test the
// result.
DialogMgr* Manager() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return dynamic_cast<DialogMgr*>(mgr.get());  // the session keeps it alive
}

// A dialog is either open or closed, and open_ guards each change between the two. Confirm, Cancel
// and Close all finish in EndDialog, after which Open may be called again.
class Dialog : public CPMUnknown<IDialog>, public DialogSetup {
public:
    using CPMUnknown::CPMUnknown;

    void Setup(const ResourceLocator& spec, int32_t type, bool modeless, WidgetID defaultButton,
               const PMString& title) override {
        spec_ = spec;
        // A view marked modeless overrides the requested type; otherwise the type is forced into
        // the range kModal to kModeless.
        type_ = modeless ? kModeless : std::clamp<int32_t>(type, kModal, kModeless);
        default_ = defaultButton.IsValid() ? defaultButton : kOKButtonWidgetID;
        title_ = title;
    }
    void SetCreator(IDialogCreator* creator) override { creator_ = InterfacePtr<IDialogCreator>(creator, IID_IDIALOGCREATOR); }
    IDialogCreator* GetCreator() const override { return creator_.get(); }

    void Open() override {
        if (open_) return;
        // Callbacks below may close the dialog and drop the manager's reference, so this one keeps
        // the object alive until Open returns.
        InterfacePtr<IDialog> keep(this, IID_IDIALOG);
        open_ = true;
        cancelled_ = false;
        if (ownPlacement_) CenterOnScreen();
        // Registered before the callbacks run, so controllers and observers can already find the
        // dialog through the manager.
        if (DialogMgr* mgr = Manager()) mgr->Opened(this);
        // Fields are filled before observers attach, so observers attached by AutoAttach do not
        // hear of the initial values.
        ForEachController(this, [](IDialogController* c) { c->InitializeDialogFields(); });
        ForEachObserver(this, [](IObserver* o) { o->AutoAttach(); });
        IUIDriver* driver = Driver();
        if (driver) driver->NoteOpened(this);
        // open_ is tested again because a controller, an observer or the driver may have closed
        // the dialog in the steps above.
        if (IsModal() && driver && open_) driver->RunModal(this);
    }
    // Runs an open dialog through the driver whatever its type, so a modeless one can be waited
    // for too.
    void WaitForDialog() override {
        IUIDriver* driver = Driver();
        if (open_ && driver) driver->RunModal(this);
    }
    // Returns true once the fields have been applied. On a refusal the dialog stays open and
    // nothing is applied.
    bool Confirm(WidgetID button) override {
        if (!open_) return false;
        InterfacePtr<IDialog> keep(this, IID_IDIALOG);
        WidgetID refused;
        ForEachController(this, [&](IDialogController* c) {
            // The first refusal wins: if the dialog accepts and its first panel refuses, the
            // second panel is not asked.
            if (!refused.IsValid()) refused = c->ValidateDialogFields();
        });
        if (!open_) return false;  // a controller closed it while validating
        if (refused.IsValid()) {
            SetFocus(refused);
            if (IUIDriver* driver = Driver()) driver->NoteRefused(this, refused);
            return false;
        }
        // Applying starts only after every controller has accepted, so a refusal by a later panel
        // cannot leave earlier panels applied.
        ForEachController(this, [&](IDialogController* c) { c->ApplyDialogFields(button); });
        EndDialog(false, true);
        return true;
    }
    void Cancel() override {
        if (!open_) return;
        InterfacePtr<IDialog> keep(this, IID_IDIALOG);
        // Controllers hear of the cancel while the dialog is still open and its observers are
        // still attached.
        ForEachController(this, [](IDialogController* c) { c->UserCancelled(); });
        EndDialog(true, false);
    }
    // Neither confirms nor cancels: fields are not validated or applied and UserCancelled is not
    // sent, but ClosingDialog still is.
    void Close() override { EndDialog(false, false); }
    bool IsOpen() const override { return open_; }
    bool IsModal() const override { return type_ != kModeless; }
    int32_t GetDialogType() const override { return type_; }
    bool WasCancelled() const override { return cancelled_; }

    // A coordinate of -1 keeps the present one, and the size never changes. A 300 by 200 frame at
    // (100, 50) moved to (-1, 80) becomes left 100, top 80, right 400, bottom 280.
    void Move(int32_t x, int32_t y) override {
        InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
        const PMRect f = view->GetFrame();
        const double left = x == -1 ? f.Left() : x;
        const double top = y == -1 ? f.Top() : y;
        view->SetFrame(PMRect(left, top, left + f.Width(), top + f.Height()), true);
    }
    // Either pointer may be null. Fractions are cut off toward zero.
    void GetPosition(int32_t* x, int32_t* y) const override {
        InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
        const PMRect f = view->GetFrame();
        if (x) *x = static_cast<int32_t>(f.Left());
        if (y) *y = static_cast<int32_t>(f.Top());
    }
    void CenterOnScreen() override {
        InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
        const PMRect f = view->GetFrame();
        // Centred across, but with only a third of the free height above: a 400 by 300 dialog
        // lands at left 1520 / 2 = 760 and top 780 / 3 = 260.
        Move(static_cast<int32_t>((kScreenWidth - f.Width()) / 2), static_cast<int32_t>((kScreenHeight - f.Height()) / 3));
    }
    // While this is true, which is the default, each Open centres the dialog again and discards an
    // earlier Move. Set it to false to keep a chosen position.
    void SetUseOwnPlacement(bool own) override { ownPlacement_ = own; }
    bool GetUseOwnPlacement() const override { return ownPlacement_; }

    void SetTitle(const PMString& title) override {
        title_ = title;
        Redraw();
    }
    PMString GetTitle() const override { return title_; }
    void SetDialogValue(int16_t value) override { value_ = value; }
    int16_t GetDialogValue() const override { return value_; }

    void SetFocus(WidgetID widget) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        // An id that the dialog's panel does not contain leaves the focus where it was.
        if (panel && panel->FindWidget(widget)) focus_ = widget;
    }
    WidgetID GetFocus() const override { return focus_; }
    void SetDefaultButton(WidgetID button) override { default_ = button; }
    WidgetID GetDefaultButton() const override { return default_; }

    void ForceRedraw() override { Redraw(); }
    ResourceLocator GetRsrcSpec() const override { return spec_; }
    // The caller owns the returned reference; nil when no widget of the dialog has a panel switch.
    IPanelSwitcher* QueryPanelSwitcher() const override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        return FindSwitcher(panel);
    }

private:
    void Redraw() {
        InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
        if (view) view->ForceRedraw();
    }

    void EndDialog(bool cancelled, bool confirmed) {
        if (!open_) return;
        InterfacePtr<IDialog> keep(this, IID_IDIALOG);
        // Cleared before any callback, so a Close or Cancel made from inside one returns at once
        // instead of ending the dialog twice.
        open_ = false;
        cancelled_ = cancelled;
        // Observers detach before ClosingDialog, so those detached here do not react to changes
        // the controllers make while closing.
        ForEachObserver(this, [](IObserver* o) { o->AutoDetach(); });
        ForEachController(this, [](IDialogController* c) { c->ClosingDialog(); });
        if (IUIDriver* driver = Driver()) driver->NoteClosed(this, confirmed);
        // Done last because it gives up the manager's reference; keep still holds the object until
        // this function returns.
        if (DialogMgr* mgr = Manager()) mgr->Closed(this);
    }

    ResourceLocator spec_;
    int32_t type_ = kModal;
    PMString title_;
    WidgetID default_ = kOKButtonWidgetID;
    WidgetID focus_;
    InterfacePtr<IDialogCreator> creator_;
    int16_t value_ = 0;
    bool open_ = false;
    bool cancelled_ = false;
    bool ownPlacement_ = true;
};

// The panels themselves live as widgets in the IPanelControlData of the same boss, and their order
// there is the panel index. Only the service and the selected id are stored here.
class PanelSwitcher : public CPMUnknown<IPanelSwitcher> {
public:
    using CPMUnknown::CPMUnknown;

    // Replaces all panels with those of the service and answers whether at least one was built.
    // Without a driver or panel data it returns false and leaves the old panels in place.
    // Afterwards no panel is selected until SelectPanel is called.
    bool SetPanelService(ServiceID service) override {
        IUIDriver* driver = Driver();
        InterfacePtr<IPanelControlData> panels(this, IID_IPANELCONTROLDATA);
        if (!driver || !panels) return false;
        panels->RemoveAllWidgets();
        selected_ = WidgetID{};
        service_ = service;
        std::vector<InterfacePtr<IControlView>> built;
        for (const PanelCreatorSpec& c : driver->Views().PanelCreators(service)) {
            InterfacePtr<IPanelCreator> creator(static_cast<IPanelCreator*>(CreateObject(c.creator, IID_IPANELCREATOR)));
            if (!creator) {
                driver->ReportProblem("panel creator " + Hex(c.creator.Get()) + " of service " + Hex(service.Get()) +
                                      " cannot be made");
                // One creator that cannot be made does not stop the others.
                continue;
            }
            InterfacePtr<IControlView> panel(BuildPanel(c.plugIn, creator->GetPanelRsrcID()));
            if (!panel) continue;
            // Panels start hidden, so none shows before SelectPanel picks it.
            panel->Hide();
            built.push_back(std::move(panel));
        }
        const std::vector<WidgetID> order = PanelOrder();
        // Panels missing from the creator's order all get the rank order.size() and so come last.
        // Built A, B, C, D with order C, A gives ranks 1, 2, 0, 2 and the result C, A, B, D.
        auto rank = [&](const InterfacePtr<IControlView>& p) {
            auto it = std::find(order.begin(), order.end(), p->GetWidgetID());
            return it == order.end() ? order.size() : static_cast<std::size_t>(it - order.begin());
        };
        // The sort must be stable: panels of equal rank, which is all of them when the order is
        // empty, keep the sequence in which they were built.
        std::stable_sort(built.begin(), built.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
        for (auto& p : built) panels->AddWidget(p);
        return !built.empty();
    }
    ServiceID GetPanelService() const override { return service_; }
    int32_t GetPanelCount() const override {
        InterfacePtr<IPanelControlData> panels(this, IID_IPANELCONTROLDATA);
        return panels ? panels->Length() : 0;
    }
    WidgetID GetNthPanelID(int32_t index) const override {
        InterfacePtr<IPanelControlData> panels(this, IID_IPANELCONTROLDATA);
        IControlView* panel = panels ? panels->GetWidget(index) : nullptr;
        return panel ? panel->GetWidgetID() : WidgetID{};
    }
    // An unknown id returns false and changes neither the visible panel nor the selection.
    bool SelectPanel(WidgetID id, bool notify) override {
        InterfacePtr<IPanelControlData> panels(this, IID_IPANELCONTROLDATA);
        if (!panels || !panels->FindWidget(id, 1)) return false;
        for (int32_t i = 0; i < panels->Length(); ++i) {
            IControlView* panel = panels->GetWidget(i);
            panel->Show(panel->GetWidgetID() == id);
        }
        selected_ = id;
        // Sent after selected_ is updated, so an observer that asks for the selected panel gets
        // the new one. Selecting the current panel again also sends it.
        if (notify) Broadcast(this, kPanelSwitchedMessage, IID_IPANELSWITCHER);
        return true;
    }
    WidgetID GetSelectedPanel() const override { return selected_; }
    // Derived from the stored id on each call; -1 when nothing is selected or the selected panel
    // is gone.
    int32_t GetSelectedIndex() const override {
        for (int32_t i = 0; i < GetPanelCount(); ++i)
            if (GetNthPanelID(i) == selected_ && selected_.IsValid()) return i;
        return -1;
    }

private:
    // The dialog creator's order, when the dialog came from one.
    std::vector<WidgetID> PanelOrder() const {
        InterfacePtr<IPMUnknown> dialog(QueryOwningDialog(this));
        InterfacePtr<IDialog> d(dialog, IID_IDIALOG);
        auto* setup = dynamic_cast<DialogSetup*>(d.get());
        std::vector<WidgetID> order;
        // The list stays empty for a switch outside a dialog or a dialog without a creator.
        if (setup && setup->GetCreator()) setup->GetCreator()->GetOrderedPanelIDs(&order);
        return order;
    }

    ServiceID service_;
    WidgetID selected_;
};

// A dialog whose class names no controller of its own.
class DefaultDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

// The classes above are local to this file, and these registrations are what lets the object model
// make them by implementation id.
REGISTER_IMPLEMENTATION(DialogMgr, kDialogMgrImpl.Get());
REGISTER_IMPLEMENTATION(Dialog, kDialogImpl.Get());
REGISTER_IMPLEMENTATION(PanelSwitcher, kPanelSwitcherImpl.Get());
REGISTER_IMPLEMENTATION(DefaultDialogController, kDialogControllerImpl.Get());

}  // namespace
}  // namespace host::ui

// Returns a copy. An empty result may mean that there is no driver, no such list, or a list
// without entries.
std::vector<WidgetID> GetOrderedPanelList(PluginID plugIn, RsrcID id) {
    host::ui::IUIDriver* driver = host::ui::Driver();
    const std::vector<WidgetID>* list = driver ? driver->Views().FindPanelList(plugIn, id) : nullptr;
    return list ? *list : std::vector<WidgetID>{};
}

// Ownership goes by the object's class, so all objects of one class give the same plug-in. Without
// a driver the answer is a default PluginID.
PluginID GetOwningPlugIn(const IPMUnknown* object) {
    host::ui::IUIDriver* driver = host::ui::Driver();
    return driver ? driver->Views().OwnerOfClass(GetClass(object)) : PluginID{};
}
