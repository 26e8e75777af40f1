// Tessary's module interface on the session ('ZVQE') and its dispatcher:
// the merge plug-in places, queries and removes item groups through it and
// forwards its item-group menu commands.
//
// Only the 32-bit result of the block is written; no reply record is read.
// A required argument the sender left null answers 1, the general failure,
// and touches nothing: -1018 would tell the sender that Tessary is absent.
#include "CPMUnknown.h"
#include "GlobalErrorCode.h"
#include "ISession.h"
#include "ITessarySuite.h"
#include "ITessaryUtils.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TessaryDialogs.h"
#include "bus/IModuleInterface.h"
#include "bus/ModuleArgsRecord.h"

namespace {

// Parameters are numbered from 1 as the sender counts them but stored from 0, so k = 5 reads
// param[4]. A block without an argument record and a parameter left null both come back as null,
// which lets callers make one test for either case. The cast is unchecked: T has to match what the
// sender put in that place.
template <class T>
T* Arg(const ModuleCallBlock* block, int k) {
    const auto* args = static_cast<const ModuleArgsRecord*>(block->args);
    return args ? static_cast<T*>(args->param[k - 1]) : nullptr;
}

// For optional numbers. Only a null pointer selects the fallback; a 0 that was really sent is kept
// as 0.
template <class T>
T ArgOr(const ModuleCallBlock* block, int k, T fallback) {
    const T* value = Arg<const T>(block, k);
    return value ? *value : fallback;
}

// The arguments that selectors 56 and 57 have in common. The fields point into the sender's own
// storage, so they hold only while the block is being handled. Complete() leaves out target, left
// and top because these are handed on as pointers and never dereferenced here.
struct PlaceArgs {
    const UIDRef* root;
    UIDRef* target;
    const PMReal* left;
    const PMReal* top;
    const int16_t* boxAction;
    const uint8_t* addFrame;
    const int16_t* arrangement;
    bool Complete() const { return root && boxAction && addFrame && arrangement; }
};

// Parameter 5 is skipped on purpose: it is a file for selector 56 and a name for 57, so each
// caller reads it with its own type.
PlaceArgs ReadPlaceArgs(const ModuleCallBlock* block) {
    return {Arg<const UIDRef>(block, 1), Arg<UIDRef>(block, 2),    Arg<const PMReal>(block, 3),
            Arg<const PMReal>(block, 4), Arg<const int16_t>(block, 6), Arg<const uint8_t>(block, 7),
            Arg<const int16_t>(block, 8)};
}

int32_t PlaceTessaryFile(ITessaryUtils* utils, const ModuleCallBlock* block) {
    const PlaceArgs a = ReadPlaceArgs(block);
    const auto* file = Arg<const IDFile>(block, 5);
    // Has to come before the call below, which dereferences all five of these pointers.
    if (!a.Complete() || !file) return kFailure;
    return utils->PlaceFile(*a.root, a.target, a.left, a.top, *file, *a.boxAction, *a.addFrame, *a.arrangement,
                            ArgOr<int32_t>(block, 9, -2), ArgOr<int32_t>(block, 10, 0), ArgOr<int32_t>(block, 11, 0));
}

int32_t PlaceTessaryMaster(ITessaryUtils* utils, const ModuleCallBlock* block) {
    const PlaceArgs a = ReadPlaceArgs(block);
    // A length-prefixed string: byte 0 holds the count and the text starts at byte 1. The bytes 5,
    // C, o, v, e, r give "Cover".
    const auto* name = Arg<const unsigned char>(block, 5);
    if (!a.Complete() || !name) return kFailure;
    // The name travels in the sender's platform encoding, not to be
    // translated.
    const std::string text(reinterpret_cast<const char*>(name) + 1, name[0]);
    const PMString master(text.c_str(), PMString::kNoTranslate);
    return utils->PlaceMaster(*a.root, a.target, a.left, a.top, master, *a.boxAction, *a.addFrame, *a.arrangement,
                              ArgOr<int32_t>(block, 9, -2), ArgOr<int32_t>(block, 10, 0));
}

// Serves selectors 56 to 59. The utilities are looked up first, so a session without them answers
// kFailure whatever the arguments are.
int32_t ForUtils(const ModuleCallBlock* block) {
    InterfacePtr<ITessaryUtils> utils(GetExecutionContextSession(), IID_ITESSARYUTILS);
    if (!utils) return kFailure;
    switch (block->selector) {
        case 56:
            return PlaceTessaryFile(utils.get(), block);
        case 57:
            return PlaceTessaryMaster(utils.get(), block);
        case 58: {
            const auto* item = Arg<const UIDRef>(block, 1);
            if (!item) return kFailure;
            // Only the item is required; the two flag pointers go through as they are, null
            // included.
            return utils->QueryPlacedGroup(*item, Arg<uint8_t>(block, 2), Arg<uint8_t>(block, 3));
        }
        // In practice this is selector 59, since the dispatcher sends only 56 to 59 here. Another
        // selector routed to this function without a case of its own would remove a group.
        default: {
            const auto* item = Arg<const UIDRef>(block, 1);
            return item ? utils->RemovePlacedGroup(*item) : kFailure;
        }
    }
}

// Without a selection suite all four states are 0, so the sender's flags are still written and no
// menu item keeps an old state. The order is save file, import file, save master, import master,
// the same as selectors 61 to 64.
void WriteMenuStates(const ModuleCallBlock* block) {
    InterfacePtr<ITessarySuite> suite(QueryTessarySelectionSuite());
    const int16_t states[4] = {suite ? suite->CanSaveFile() : int16_t(0), suite ? suite->CanImportFile() : int16_t(0),
                               suite ? suite->CanSaveMaster() : int16_t(0),
                               suite ? suite->CanImportMaster() : int16_t(0)};
    // A flag the sender left null is skipped and the others are still written. The comparison with
    // 0 matters because the state has 16 bits and the flag 8: a state of 256 would be cut to 0 by
    // a plain copy, but gives 1 here.
    for (int k = 1; k <= 4; ++k)
        if (auto* flag = Arg<uint8_t>(block, k)) *flag = states[k - 1] != 0 ? 1 : 0;
}

void RunMenuCommand(int32_t selector) {
    InterfacePtr<ITessarySuite> suite(QueryTessarySelectionSuite());
    if (!suite) return;
    if (selector == 61) suite->SaveFile();
    if (selector == 62) suite->ImportFile();
    if (selector == 63) suite->SaveMaster();
    if (selector == 64) suite->ImportMaster();
}

}  // namespace

int32_t DispatchTessaryCommand(ModuleCallBlock* block);

// Two answers are kept apart: the return value is -1 only for a null block, while the outcome of
// the command goes into block->result. A caller that looks only at the return value sees 0 even
// for a command that failed or is unknown.
int32_t DispatchTessaryCommand(ModuleCallBlock* block) {
    if (!block) return -1;
    switch (block->selector) {
        case 1:
            block->result = 0;
            break;
        case 56:
        case 57:
        case 58:
        case 59:
            block->result = ForUtils(block);
            break;
        case 60:
            WriteMenuStates(block);
            block->result = 0;
            break;
        case 61:
        case 62:
        case 63:
        case 64:
            // Nothing comes back from the menu command, so the result is 0 even when there was no
            // suite to run it.
            RunMenuCommand(block->selector);
            block->result = 0;
            break;
        case 65:
            ShowTessaryDialog(kTessaryPrefsDialog);
            block->result = 0;
            break;
        default:
            block->result = kModulePresetNotHandled;
            break;
    }
    return 0;
}

namespace {

class TessaryModule : public CPMUnknown<IModuleInterface> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t ModuleProcess(ModuleCallBlock* block) override { return DispatchTessaryCommand(block); }
};

}  // namespace

REGISTER_IMPLEMENTATION(TessaryModule, kTessaryPrefix + 0x05);
