// The data of the host's text commands (host-internal): what the command
// builders (ITextModelCmds, ITextAttributeUtils, ITextUtils) fill in and
// the commands read when they run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CPMUnknown.h"
#include "HostConstants.h"
#include "ICommand.h"
#include "ITextFrameOptions.h"
#include "PMString.h"
#include "UIDRef.h"

namespace host {

struct TextCmdParams {
    UIDRef story;  // the story changed
    int32_t start = 0;
    int32_t length = 0;
    std::u16string text;
    AttributeBossList attributes;
    std::vector<ClassID> classes;
    UID style;        // a style to apply, or the base of a new style
    UIDRef source;    // the story text is moved from
    int32_t sourceStart = 0;
    int32_t sourceLength = 0;
    PMString name;    // of a new style or font family
    bool paragraph = false;
    ITextFrameOptions::Options frameOptions;  // of the frames a command changes
};

class ITextCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTCMDDATA;
    virtual TextCmdParams& Params() = 0;
};

// A new command of `cls` (one reference) whose data interface `Data` holds
// `params`, its item list `items`; null when the class is not there or has
// no such data.
template <class Data, class Params>
ICommand* MakeCommandWithData(ClassID cls, const Params& params, const UIDList& items) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<Data> data(cmd, Data::kDefaultIID);
    if (!cmd || !data) return nullptr;
    data->Params() = params;
    cmd->SetItemList(items);
    return cmd.forget();
}

// A new command of `cls` (one reference) whose text data is `params`, its
// item list `items`; null when the class is not there.
inline ICommand* MakeTextCommand(ClassID cls, const TextCmdParams& params, const UIDList& items) {
    return MakeCommandWithData<ITextCmdData>(cls, params, items);
}

}  // namespace host
