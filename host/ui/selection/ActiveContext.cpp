// The active context: the front document, its layout view and the
// session's one abstract selection.
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "IActiveContext.h"
#include "ILayoutUtils.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ILayoutControlData.h"
#include "PlugInRegistration.h"

namespace host::ui {
namespace {

// Answers what is in front by asking the session's layout utilities on each call, so document and
// view are not stored here and are null without those utilities. The selection, in contrast, is
// made once and kept.
class ActiveContext : public CPMUnknown<IActiveContext> {
public:
    using CPMUnknown::CPMUnknown;

    IDocument* QueryContextDocument() const override {
        InterfacePtr<ILayoutUtils> layout(GetExecutionContextSession(), IID_ILAYOUTUTILS);
        return layout ? layout->GetFrontDocument() : nullptr;
    }
    ISelectionManager* QueryContextSelection() const override {
        // If creation fails the field stays empty, so the next call tries again. The field is
        // mutable because this happens in a const query.
        if (!selection_)
            selection_ = InterfacePtr<ISelectionManager>(CreateObject2<ISelectionManager>(kAbstractSelectionBoss));
        // One reference for the caller, beside the one the field keeps.
        if (selection_) selection_->AddRef();
        return selection_.get();
    }
    IPMUnknown* QueryContextView() const override {
        InterfacePtr<ILayoutUtils> layout(GetExecutionContextSession(), IID_ILAYOUTUTILS);
        return layout ? layout->QueryFrontLayoutView() : nullptr;
    }

private:
    mutable InterfacePtr<ISelectionManager> selection_;
};

REGISTER_IMPLEMENTATION(ActiveContext, kActiveContextImpl.Get());

}  // namespace
}  // namespace host::ui
