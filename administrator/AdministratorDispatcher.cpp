/*
 * Turns a numbered call block into a call of the plug-in's services and puts the service's status
 * both in the block's result and in the return value. Arguments arrive as untyped pointers, which
 * Arg casts to the type the selector expects, so sender and handler must agree on their order. For
 * the network selectors the transfer's raw code travels apart from the status, through a pointer
 * argument.
 */
#include "AdministratorDispatcher.h"

#include "AdministratorServices.h"
#include "UrlTransfer.h"
#include "bus/ModuleArgsRecord.h"

namespace {

template <class T>
T* Arg(const ModuleCallBlock* block, int k) {
    // k counts from 1, as the selectors' argument lists do: k = 1 reads param[0].
    const auto* args = static_cast<const ModuleArgsRecord*>(block->args);
    return args ? static_cast<T*>(args->param[k - 1]) : nullptr;
}

int16_t NetworkStatus(int16_t raw, int32_t* rawOut) {
    // The raw code is stored before it is folded into the status: raw 6 stores 6 and returns
    // -6080.
    if (rawOut) *rawOut = raw;
    return raw == 0 ? 0 : kAdministratorFailure;
}

int16_t HandleFetchURLToString(const ModuleCallBlock* block) {
    const auto* url = Arg<const BusByteString>(block, 1);
    auto* reply = Arg<BusByteString>(block, 2);
    auto* raw = Arg<int32_t>(block, 3);
    // The fetch takes the URL by reference and writes through reply, so neither may be null; raw
    // stays unwritten on this way out.
    if (!url || !reply) return kAdministratorFailure;
    return NetworkStatus(FetchURLToString(*url, reply), raw);
}

int16_t HandleDownloadURLToFile(const ModuleCallBlock* block) {
    const int16_t raw = DownloadURLToFile(Arg<const BusByteString>(block, 1), Arg<const BusWideString>(block, 2),
                                          Arg<int32_t>(block, 3), Arg<BusByteString>(block, 5),
                                          Arg<int32_t>(block, 6));
    // The download tests its own URL for null, so a missing one still yields a raw code, -1, to
    // store.
    return NetworkStatus(raw, Arg<int32_t>(block, 4));
}

}  // namespace

int32_t DispatchAdministratorCommand(ModuleCallBlock* block) {
    if (!block) return -1;
    block->result = 0;
    int16_t status = 0;
    switch (block->selector) {
        case 1310:
            if (!block->args) {
                block->result = -1;
                return -1;
            }
            static_cast<uint8_t*>(block->args)[0] = 1;
            return 0;
        case 1314:
            status = OpenHelpPage(Arg<const char>(block, 1), Arg<const char>(block, 2));
            break;
        case 1316:
            status = OpenSupportFolder();
            break;
        case 1319:
            status = HandleFetchURLToString(block);
            break;
        case 1322:
            status = HandleDownloadURLToFile(block);
            break;
        default:
            block->result = -1;
            return -1;
    }
    block->result = status;
    return status;
}
