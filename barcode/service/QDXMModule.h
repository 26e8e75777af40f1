// Quadrix's service on the module bus ('Zvq6'): the merge plug-in and the
// pre-rendering plug-in have bar-code frames rebuilt, read and removed
// through it.
//
// The dispatcher reads only the selector and the argument record (a
// missing record counts as every argument null) and writes only the
// block's result; the reply record is never touched. Main thread only; a
// call may show modal dialogs and alerts.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "bus/IModuleInterface.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"

class IQDXMModule : public IModuleInterface {
public:
    static constexpr PMIID kDefaultIID = IID_IQDXMMODULE;
};

// Runs the handler of the block's selector (1330 to 1338) and stores its
// 16-bit result, sign-extended, as the block's result; any other selector
// answers -1018. A null block is ignored.
void DispatchQuadrixCommand(ModuleCallBlock* block);
