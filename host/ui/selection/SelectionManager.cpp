// The abstract selection: the selection manager over the three concrete
// parts, its integrator target and the selection broadcasts.
#include <algorithm>

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "IActiveContext.h"
#include "IIntegratorTarget.h"
#include "ILayoutTarget.h"
#include "ISelectionExtension.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "ISubject.h"
#include "ITableTarget.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "SelectionParts.h"

namespace host::ui {
namespace {

// Builds the session's one selection out of three part objects and passes changes on to their
// extensions and observers. The manager makes a part the first time it is asked for and starts its
// extension; suites are then looked up on the parts that select something. The free functions at
// the end reach the manager through the session's active context. Code that changes a part writes
// to its target first and then calls NoteSelectionChanged, which informs the part's extension and
// then the subjects.
constexpr ClassID kPartClasses[kSelectionPartCount] = {kTextSelectionBoss, kTableSelectionBoss, kLayoutSelectionBoss};
// Indexed by SelectionPart like the classes above, so both tables must follow the order of the
// enum.
constexpr PMIID kPartTargets[kSelectionPartCount] = {IID_ITEXTTARGET, IID_ITABLETARGET, IID_ILAYOUTTARGET};

// The data of one attribute broadcast; lives on the stack for the broadcast.
class SelectionMessage final : public ISelectionMessage {
public:
    // The item list is kept as a bare pointer and must outlive the message, while the data IDs are
    // the message's own.
    SelectionMessage(MessageID message, const UIDList* items, int32_t kind, std::vector<PMIID> data)
        : message_(message), items_(items), kind_(kind), data_(std::move(data)) {}

    IPMUnknown* QueryInterface(PMIID iid) const override {
        return iid == IID_ISELECTIONMESSAGE ? const_cast<SelectionMessage*>(this) : nullptr;
    }
    // Counting does nothing because the message lives on the stack, so a receiver must not keep it
    // past the broadcast.
    void AddRef() const override {}
    void Release() const override {}

    MessageID GetMessageID() const override { return message_; }
    const UIDList* GetChangedItems() const override { return items_; }
    int32_t GetChangeKind() const override { return kind_; }
    bool ConcernsData(PMIID data) const override { return std::find(data_.begin(), data_.end(), data) != data_.end(); }
    const std::vector<PMIID>& GetChangedData() const override { return data_; }
    void AddChangedSuite(PMIID suite) override {
        // Keeps the suites sorted and free of duplicates, which the binary search in
        // WasSuiteChanged depends on. Adding 5, 3 and 5 leaves 3, 5.
        auto at = std::lower_bound(suites_.begin(), suites_.end(), suite);
        if (at == suites_.end() || *at != suite) suites_.insert(at, suite);
    }
    bool WasSuiteChanged(PMIID suite) const override { return std::binary_search(suites_.begin(), suites_.end(), suite); }
    const std::vector<PMIID>& GetChangedSuites() const override { return suites_; }

private:
    MessageID message_;
    const UIDList* items_;
    int32_t kind_;
    std::vector<PMIID> data_;
    std::vector<PMIID> suites_;
};

class SelectionManager : public CPMUnknown<ISelectionManager> {
public:
    using CPMUnknown::CPMUnknown;
    ~SelectionManager() override {
        // Pairs the Startup call made in Part. The loop reads the array directly, because going
        // through Part would create the parts that were not used so far.
        for (auto& part : parts_) {
            InterfacePtr<ISelectionExtension> ext(part, IID_ISELECTIONEXTENSION);
            if (ext) ext->Shutdown();
        }
    }

    // A selecting part that offers the suite decides whether there is an answer, but the interface
    // returned is the one on the manager's own boss, not the part's.
    IPMUnknown* QueryIntegratorSuite(PMIID suite) const override {
        for (int i = 0; i < kSelectionPartCount; ++i) {
            IPMUnknown* part = Part(static_cast<SelectionPart>(i));
            if (!PartSelects(static_cast<SelectionPart>(i), part)) continue;
            InterfacePtr<IPMUnknown> csb(part, suite);
            if (csb) return GetBoss()->QueryInterface(suite);
        }
        return nullptr;
    }
    void DeselectAll() override {
        // The setters are on the host-private part interfaces, which each target implements beside
        // its SDK interface, hence the casts.
        if (InterfacePtr<TextTargetIface> text(Part(SelectionPart::kText), IID_ITEXTTARGET); text)
            if (auto* t = dynamic_cast<TextPart*>(text.get())) t->SetText(UIDRef::gNull, 0, 0);
        if (InterfacePtr<ITableTarget> table(Part(SelectionPart::kTable), IID_ITABLETARGET); table)
            if (auto* t = dynamic_cast<TablePart*>(table.get())) t->SetCells(UIDRef::gNull, GridArea());
        if (InterfacePtr<ILayoutTarget> layout(Part(SelectionPart::kLayout), IID_ILAYOUTTARGET); layout)
            if (auto* t = dynamic_cast<LayoutPart*>(layout.get())) t->SetItems(UIDList());
        // The extensions are told after all three parts were emptied, so none of them sees a
        // half-cleared selection. Passing false holds back the broadcasts, and one at the end
        // stands for all three.
        for (int i = 0; i < kSelectionPartCount; ++i) Changed(static_cast<SelectionPart>(i), false);
        Broadcast(kSelectionChangedMessage, nullptr);
    }
    void SelectionAttributeChanged(MessageID message, const UIDList* items, int32_t changeKind,
                                   const std::vector<PMIID>& changedData) override {
        SelectionMessage data(message, items, changeKind, changedData);
        for (int i = 0; i < kSelectionPartCount; ++i) {
            IPMUnknown* part = Part(static_cast<SelectionPart>(i));
            if (!PartSelects(static_cast<SelectionPart>(i), part)) continue;
            InterfacePtr<ISelectionExtension> ext(part, IID_ISELECTIONEXTENSION);
            if (!ext) continue;
            const std::vector<PMIID> wanted = ext->CreateObserverProtocolCollection();
            // An extension is called if one of the IDs it wants is among the changed ones. With A
            // and B changed, an extension wanting B and C is called, one wanting just C is not.
            const bool concerns = std::any_of(wanted.begin(), wanted.end(), [&](PMIID id) { return data.ConcernsData(id); });
            if (concerns) ext->SelectionAttributeChanged(&data, message);
        }
        // The suite list starts empty and is filled through AddChangedSuite while the extensions
        // run. If none of them added a suite, the observers hear nothing.
        if (!data.GetChangedSuites().empty()) Broadcast(kSelectionAttributeChangedMessage, &data);
    }

    // The part's boss (no reference), made on first use.
    IPMUnknown* Part(SelectionPart part) const {
        const auto i = static_cast<std::size_t>(part);
        if (!parts_[i]) {
            // Stored before Startup runs, so a request for the same part from inside Startup finds
            // it instead of making a second one.
            parts_[i] = InterfacePtr<IPMUnknown>(CreateObject(kPartClasses[i], kPartTargets[i]));
            InterfacePtr<ISelectionExtension> ext(parts_[i], IID_ISELECTIONEXTENSION);
            if (ext) ext->Startup();
        }
        return parts_[i].get();
    }
    // The part's extension hears of the change before the observers do.
    void Changed(SelectionPart part, bool broadcast) {
        InterfacePtr<ISelectionExtension> ext(Part(part), IID_ISELECTIONEXTENSION);
        if (ext) ext->SelectionChanged();
        if (broadcast) Broadcast(kSelectionChangedMessage, nullptr);
    }

private:
    using TextTargetIface = ITextTarget;
    void Broadcast(MessageID change, IPMUnknown* changedBy) {
        InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
        if (subject) subject->Change(change, kSelectionProtocol, changedBy);
        // An attribute change ends here. A selection change also goes to the session's subject,
        // under the active-context protocol and with this manager as its source.
        if (change != kSelectionChangedMessage) return;
        InterfacePtr<ISubject> context(GetExecutionContextSession(), IID_ISUBJECT);
        if (context) context->Change(kContextSelectionChangedMessage, kActiveContextProtocol, this);
    }

    mutable InterfacePtr<IPMUnknown> parts_[kSelectionPartCount];
};

// Collects the suite from each part that selects something, in the order text, table, layout.
// Where QueryIntegratorSuite stops at the first match, this one goes through all parts.
class IntegratorTarget : public CPMUnknown<IIntegratorTarget> {
public:
    using CPMUnknown::CPMUnknown;

    std::vector<InterfacePtr<IPMUnknown>> GetTarget(PMIID suite) const override {
        std::vector<InterfacePtr<IPMUnknown>> out;
        InterfacePtr<ISelectionManager> manager(this, IID_ISELECTIONMANAGER);
        // The manager is looked up on this object's own boss and cast because Part is not in the
        // SDK interface. Any other manager class gives an empty list.
        auto* impl = dynamic_cast<SelectionManager*>(manager.get());
        if (!impl) return out;
        for (int i = 0; i < kSelectionPartCount; ++i) {
            IPMUnknown* part = impl->Part(static_cast<SelectionPart>(i));
            if (!PartSelects(static_cast<SelectionPart>(i), part)) continue;
            InterfacePtr<IPMUnknown> csb(part, suite);
            if (csb) out.push_back(std::move(csb));
        }
        return out;
    }
};

REGISTER_IMPLEMENTATION(SelectionManager, kSelectionManagerImpl.Get());
REGISTER_IMPLEMENTATION(IntegratorTarget, kIntegratorTargetImpl.Get());

// Asking the context makes the selection if there is none yet. Null means no context, no
// selection, or a selection of another class.
SelectionManager* SessionManager() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    InterfacePtr<ISelectionManager> manager(context ? context->QueryContextSelection() : nullptr);
    return dynamic_cast<SelectionManager*>(manager.get());  // the context keeps it
}

}  // namespace

bool PartSelects(SelectionPart part, const IPMUnknown* boss) {
    switch (part) {
        case SelectionPart::kText: {
            InterfacePtr<ITextTarget> t(boss, IID_ITEXTTARGET);
            return t && t->HasTextFocus();
        }
        case SelectionPart::kTable: {
            InterfacePtr<ITableTarget> t(boss, IID_ITABLETARGET);
            InterfacePtr<ITableModel> model(t ? t->QueryModel() : nullptr);
            // Needs both a table that still gives a model and a non-empty area. A model implies a
            // target, so `t` is not tested again.
            return model && !t->GetRange().IsEmpty();
        }
        case SelectionPart::kLayout: {
            InterfacePtr<ILayoutTarget> t(boss, IID_ILAYOUTTARGET);
            return t && !t->GetItemList().IsEmpty();
        }
    }
    return false;
}

IPMUnknown* SessionSelectionPart(SelectionPart part) {
    SelectionManager* manager = SessionManager();
    return manager ? manager->Part(part) : nullptr;
}

// Call this after the part's target was set: the extension and the subjects are called before it
// returns and may read the new state.
void NoteSelectionChanged(SelectionPart part) {
    if (SelectionManager* manager = SessionManager()) manager->Changed(part, true);
}

}  // namespace host::ui
