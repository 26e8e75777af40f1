/*
 * Finds a module interface on the session, hands it one call block and copies the block's result
 * and the reply's status into the answer.
 */
#include "BusClient.h"

#include "ISession.h"
#include "InterfacePtr.h"
#include "bus/IModuleInterface.h"
#include "bus/ModuleCallBlock.h"

BusAnswer SendBus(PMIID receiver, int32_t selector, std::initializer_list<std::pair<int, void*>> args,
                  ModuleReplyRecord* reply) {
    BusAnswer answer;
    InterfacePtr<IModuleInterface> module(GetExecutionContextSession(), receiver);
    // Without a receiver the defaults stand: not delivered, result -1.
    if (!module) return answer;
    ModuleArgsRecord record{};
    // Arguments count from 1, so {2, &last} fills param[1].
    for (const auto& [k, pointer] : args)
        if (k >= 1 && k <= kModuleArgCount) record.param[k - 1] = pointer;
    ModuleReplyRecord ownReply{};
    ModuleReplyRecord* r = reply ? reply : &ownReply;
    ModuleCallBlock block{kModulePresetNotHandled, selector, r, &record};
    module->ModuleProcess(&block);
    answer.delivered = true;
    answer.result = block.result;
    answer.status = r->status;
    return answer;
}
