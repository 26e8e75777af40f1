/*
 * Asks the merge plug-in and the rules module for names and kinds over the module bus. Each call
 * sends a block with a preset result and judges the answer by that result, in some calls also by
 * the status in the reply record. Names are either copied out of the reply or written by the
 * receiver through a pointer.
 */
#include "service/QuadrixBusCalls.h"

#include <cstring>

#include "bus/BusRecord.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRouter.h"

namespace {

constexpr int16_t kQuadrixMergeNotAnswered = -1708;
constexpr std::size_t kQuadrixRulesRequestSize = 208;

// Any result other than the preset counts as present, even an error code.
bool ProbeQuadrixMergePeer(ModuleCode code) {
    ModuleCallBlock block{kModulePresetNoAnswer, 400, nullptr, nullptr};
    CallModule(code, 0, &block);
    return block.result != kModulePresetNoAnswer;
}

int32_t SendToQuadrixMergePeer(int32_t selector, ModuleReplyRecord* reply, ModuleArgsRecord* args) {
    ModuleCallBlock block{kModulePresetNoAnswer, selector, reply, args};
    CallModule(kCodeCorvane, 0, &block);
    return block.result;
}

// The offset 56 counts from the start of the record, so the size of the status ahead of the
// payload is taken off. The first byte is the length: 5 copies 6 bytes, and a record left zeroed
// gives an empty name.
void CopyQuadrixReplyName(const ModuleReplyRecord& reply, PStr255 out) {
    const uint8_t* name = reply.payload + (56 - sizeof reply.status);
    std::memcpy(out, name, static_cast<std::size_t>(name[0]) + 1);
}

}  // namespace

bool IsVendoraModePresent() { return ProbeQuadrixMergePeer(kCodeVendora); }
bool IsCorvaneModePresent() { return ProbeQuadrixMergePeer(kCodeCorvane); }

int16_t QueryRecordDefinitionName(PStr255 name) {
    name[0] = 0;
    ModuleReplyRecord reply{};
    if (SendToQuadrixMergePeer(528, &reply, nullptr) != 0) return kQuadrixMergeNotAnswered;
    CopyQuadrixReplyName(reply, name);
    return reply.status;
}

int16_t QueryMergeFieldName(int32_t index, PStr255 name) {
    ModuleReplyRecord reply{};
    // The index travels in the reply record itself, at offset 32 from its start; no argument
    // record is sent.
    std::memcpy(reply.payload + (32 - sizeof reply.status), &index, sizeof index);
    const int32_t result = SendToQuadrixMergePeer(512, &reply, nullptr);
    // The status is read as 32 bits, as the merge plug-in's zeroed record
    // allows.
    int32_t status = 0;
    std::memcpy(&status, &reply, sizeof status);
    if (result != 0 || status != 0) return -1;
    CopyQuadrixReplyName(reply, name);
    return 0;
}

int16_t QueryMergeFieldKind(const unsigned char* fieldName, int16_t* kind) {
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    args.param[0] = const_cast<unsigned char*>(fieldName);
    args.param[1] = kind;
    if (SendToQuadrixMergePeer(584, &reply, &args) != 0) return kQuadrixMergeNotAnswered;
    return reply.status;
}

int16_t QueryRuleAt(const unsigned char* definitionName, int32_t index, PStr255 ruleName, int16_t* kind) {
    BusRecord<kQuadrixRulesRequestSize> request;
    request.Put<48>(definitionName);
    request.Put<64>(static_cast<unsigned char*>(ruleName));
    request.Put<40>(kind);
    request.Put<36>(index);
    // Preset to "not handled", unlike the calls above, so an absent rules module gives -1018
    // without a test of its own.
    ModuleCallBlock block{kModulePresetNotHandled, 2017, request.data(), nullptr};
    CallModule(kCodeRules, 0, &block);
    return static_cast<int16_t>(block.result);
}
