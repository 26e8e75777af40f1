// A test plug-in with a tag block on every page item, its set-data command,
// and a script provider that reads and writes the block as hexadecimal text
// under one property ID (SLUG_PROPERTY), in the manner of the bar-code and
// item-group plug-ins. Built once per property; a third build claims an ID
// another already claims.
#include <string_view>

#include "CScriptProvider.h"
#include "CmdUtils.h"
#include "Command.h"
#include "FourCharText.h"
#include "GlobalErrorCode.h"
#include "HexText.h"
#include "ICommand.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"
#include "TestSlugData.h"

namespace {

constexpr PMIID kSlugDataIID{SLUG_PREFIX + 0x03};
constexpr ClassID kSetSlugDataCmdBoss{SLUG_PREFIX + 0x04};

// The command's own data on its boss: not stored.
class SlugCmdData : public CPMUnknown<ITestSlugData> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<uint8_t> GetBlock() const override { return block_; }
    PMString GetProduct() const override { return product_; }
    void Set(const PMString& product, const std::vector<uint8_t>& block) override {
        product_ = product;
        block_ = block;
    }

protected:
    PMString product_;
    std::vector<uint8_t> block_;
};

// The page item's: stored with the document, undone with it.
class SlugData : public SlugCmdData {
public:
    using SlugCmdData::SlugCmdData;
    void Set(const PMString& product, const std::vector<uint8_t>& block) override {
        PreDirty(this);
        SlugCmdData::Set(product, block);
    }

    void ReadWrite(IPMStream* s, ImplementationID) {
        s->XferString(product_);
        bool present = true;
        host::XferOptionalBlock(s, present, block_);
    }
};

class SetSlugDataCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Set " SLUG_PRODUCT " Data", PMString::kNoTranslate); }
    void Do() override {
        InterfacePtr<ITestSlugData> data(this, kSlugDataIID);
        if (GetItemList().IsEmpty() || !data) return SetGlobalErrorCode(kFailure);
        for (int32_t i = 0; i < GetItemList().Length(); ++i) {
            InterfacePtr<ITestSlugData> item(InstantiateAs<ITestSlugData>(GetItemList().GetRef(i), kSlugDataIID));
            if (item) item->Set(data->GetProduct(), data->GetBlock());
        }
    }
};

class SlugScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    int32_t HandleRequest(ScriptRequest* request) override {
        uint32_t property = 0;
        FourCharFromText(SLUG_PROPERTY, &property);
        if (request->id != property) return CScriptProvider::HandleRequest(request);
        InterfacePtr<ITestSlugData> data(this, kSlugDataIID);
        if (request->target.kind != ScriptTarget::kPageItem || !data) return kScriptResultFailure;
        if (request->access == ScriptRequest::kGet) {
            request->value = host::HexFromBytes(data->GetBlock());
            return kScriptResultSuccess;
        }
        if (request->access != ScriptRequest::kSet) return kScriptResultFailure;
        std::vector<uint8_t> block;
        if (!host::BytesFromHex(request->value, &block)) return kScriptResultFailure;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetSlugDataCmdBoss));
        InterfacePtr<ITestSlugData> cmdData(cmd, kSlugDataIID);
        if (!cmd || !cmdData) return kScriptResultFailure;
        cmdData->Set(PMString(SLUG_PRODUCT, PMString::kNoTranslate), block);
        cmd->SetItemList(UIDList(request->target.ref));
        return CmdUtils::ProcessCommand(cmd);
    }
};

REGISTER_PERSISTENT_IMPLEMENTATION(SlugData, SLUG_PREFIX + 0x0B);
REGISTER_IMPLEMENTATION(SlugCmdData, SLUG_PREFIX + 0x0A);
REGISTER_IMPLEMENTATION(SetSlugDataCmd, SLUG_PREFIX + 0x0C);
REGISTER_IMPLEMENTATION(SlugScriptProvider, SLUG_PREFIX + 0x24);

}  // namespace

DEFINE_PLUGIN(SLUG_PLUGIN_NAME, SLUG_PREFIX)
