// A document's view option and its paired option change through these two
// commands, so each change is an undo step and the document hears it.
#include "Command.h"
#include "CommandFailure.h"
#include "CreateObject.h"
#include "DocumentSignals.h"
#include "IBoolData.h"
#include "IDocument.h"
#include "ILayoutViewInvalidate.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "ViewOptions.h"

namespace host {
namespace {

inline constexpr ImplementationID kViewOptionCmdDataImpl{0x7F2A02};
inline constexpr ImplementationID kSetViewOptionCmdImpl{0x7F2A03};
inline constexpr ImplementationID kSetPairedViewOptionCmdImpl{0x7F2A04};

// Holds a counted reference to the view but only a UIDRef to the document. The view therefore
// lives as long as this data, while the document can be gone by the time the command uses it.
class ViewOptionCmdData : public CPMUnknown<IViewOptionCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    ~ViewOptionCmdData() override {
        if (view_) view_->Release();
    }
    void Set(const UIDRef& document, IPMUnknown* view, bool value) override {
        // The new view is counted before the old one is released. If the same view is set again
        // and this holds its last reference, the count goes 1, 2, 1; the other order would reach 0
        // and destroy it.
        if (view) view->AddRef();
        if (view_) view_->Release();
        document_ = document;
        view_ = view;
        value_ = value;
    }
    UIDRef GetDocument() const override { return document_; }
    IPMUnknown* GetView() const override { return view_; }
    bool GetValue() const override { return value_; }

private:
    UIDRef document_;
    IPMUnknown* view_ = nullptr;
    bool value_ = false;
};

// The option `option` of the document's workspace, or null when the
// document is gone.
InterfacePtr<IBoolData> DocumentOption(const UIDRef& document, PMIID option) {
    // The reference may still name a database that has since closed, so this is tested before
    // anything is instantiated from it.
    if (!IsLiveDataBase(document.GetDataBase())) return InterfacePtr<IBoolData>();
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    return InterfacePtr<IBoolData>(doc ? InstantiateAs<IBoolData>(doc->GetDocWorkSpace(), option) : nullptr);
}

// `kDataIID` says which interface of the command holds its data. `kOptionIID` has two uses: it
// picks the option on the document's workspace, and it is the protocol the change is broadcast
// under.
template <uint32_t kDataIID, uint32_t kOptionIID>
class SetViewOptionCmdBase : public Command {
public:
    using Command::Command;
    // Without data the target is null. The Do methods below test for missing data themselves and
    // fail the command.
    void SetUpTarget() override {
        InterfacePtr<IViewOptionCmdData> data(this, PMIID{kDataIID});
        SetTarget(data ? data->GetDocument().GetDataBase() : nullptr);
    }
    // Listeners get the command's own class as the message and the option's IID as the protocol,
    // so they can tell which option changed. Nothing is sent once the document's database is gone.
    void DoNotify() override {
        InterfacePtr<IViewOptionCmdData> data(this, PMIID{kDataIID});
        if (data && IsLiveDataBase(data->GetDocument().GetDataBase()))
            BroadcastChange(data->GetDocument(), MessageID{GetClass(this).Get()}, ProtocolID{kOptionIID}, this);
    }

protected:
    // Sets the document's option to `value`; false when there is none.
    bool Store(const IViewOptionCmdData* data, bool value) {
        InterfacePtr<IBoolData> option = DocumentOption(data->GetDocument(), PMIID{kOptionIID});
        if (!option) return false;
        option->Set(value);
        return true;
    }
};

// Takes the new value from an IBoolData on the command itself, not from the data's GetValue.
// IID_IVIEWOPTION thus names the value to set on the command and the stored option on the
// workspace.
class SetViewOptionCmd : public SetViewOptionCmdBase<IID_IVIEWOPTIONCMDDATA.Get(), IID_IVIEWOPTION.Get()> {
public:
    using SetViewOptionCmdBase::SetViewOptionCmdBase;
    PMString CreateName() override { return PMString("Set View Option"); }
    void Do() override {
        InterfacePtr<IViewOptionCmdData> data(this, IID_IVIEWOPTIONCMDDATA);
        InterfacePtr<IBoolData> state(this, IID_IVIEWOPTION);
        // Store comes last in the chain, so a command without a view fails before the option is
        // touched.
        if (!data || !state || !data->GetView() || !Store(data.get(), state->Get())) return FailCommand();
        // The view shows the option: it is drawn again.
        if (InterfacePtr<ILayoutViewInvalidate> view(data->GetView(), IID_ILAYOUTVIEWINVALIDATE); view)
            view->Invalidate();
    }
};

// Unlike the command above, takes its value from the data, needs no view and invalidates none.
class SetPairedViewOptionCmd
    : public SetViewOptionCmdBase<IID_IPAIREDVIEWOPTIONCMDDATA.Get(), IID_IPAIREDVIEWOPTION.Get()> {
public:
    using SetViewOptionCmdBase::SetViewOptionCmdBase;
    PMString CreateName() override { return PMString("Set Paired View Option"); }
    void Do() override {
        InterfacePtr<IViewOptionCmdData> data(this, IID_IPAIREDVIEWOPTIONCMDDATA);
        if (!data || !Store(data.get(), data->GetValue())) return FailCommand();
    }
};

REGISTER_IMPLEMENTATION(ViewOptionCmdData, kViewOptionCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(SetViewOptionCmd, kSetViewOptionCmdImpl.Get());
REGISTER_IMPLEMENTATION(SetPairedViewOptionCmd, kSetPairedViewOptionCmdImpl.Get());

}  // namespace
}  // namespace host
