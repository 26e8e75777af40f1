// The command that removes table attributes from the tables of its item
// list, and its data.
#include "CPMUnknown.h"
#include "Command.h"
#include "GlobalErrorCode.h"
#include "ITableAttributes.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "links/datatags/IBNXClearTableOverridesCmdData.h"

namespace {

// Carries the attribute list from the caller to Do, which fetches this interface from the
// command's own boss object. The list is copied in, so the caller's list may go away before the
// command runs.
class BNXClearTableOverridesCmdData : public CPMUnknown<IBNXClearTableOverridesCmdData> {
public:
    // Starting from an emptied list makes a command whose list was never set fail the IsEmpty test
    // in Do.
    explicit BNXClearTableOverridesCmdData(IPMUnknown* boss) : CPMUnknown(boss) { list_.ClearAllOverrides(); }
    void SetAttributeList(const AttributeBossList& list) override { list_ = list; }
    const AttributeBossList& GetAttributeList() const override { return list_; }

private:
    AttributeBossList list_;
};

class BNXClearTableOverridesCmd : public Command {
public:
    using Command::Command;

    bool LowMemIsOK() const override { return false; }
    PMString CreateName() override { return PMString("0xC3900kBNX_M_ClearTableOverridesCmdKey"); }

    // Do has no return value, so failures are reported through the global error code. Both checks
    // on the input come before the loop, so a command without items or attributes changes no
    // table.
    void Do() override {
        InterfacePtr<IBNXClearTableOverridesCmdData> data(this, IID_IBNXCLEARTABLEOVERRIDESCMDDATA);
        const UIDList& items = GetItemList();
        if (items.Length() == 0 || !data) {
            SetGlobalErrorCode(kFailure);
            return;
        }
        const AttributeBossList list = data->GetAttributeList();
        if (list.IsEmpty()) {
            SetGlobalErrorCode(kFailure);
            return;
        }
        // Items are cleared in list order. The first one without a table attribute interface ends
        // the loop with the failure code, when those before it have already been cleared.
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<ITableAttributes> attributes(InstantiateAs<ITableAttributes>(items.GetRef(i)));
            if (!attributes) {
                SetGlobalErrorCode(kFailure);
                return;
            }
            attributes->ClearAttributes(list);
        }
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(BNXClearTableOverridesCmd, 0xE2C07);
REGISTER_IMPLEMENTATION(BNXClearTableOverridesCmdData, 0xE2C08);
