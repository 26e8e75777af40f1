// IModuleInterface: what every bus receiver puts on the host session.
//
// Each plug-in (and each outside module) derives its own module interface
// from this one and registers one implementation of it on the session under
// its own interface ID. Anything registered under an ID that a router table
// names must be an IModuleInterface.
//
// Contract of ModuleProcess: runs the receiver's dispatcher on the block,
// synchronously, on the caller's thread. It may call back into the sender.
// It reads the first record only within the size its selector defines, and
// never keeps the block or its records after it returns (they die with the
// sender's stack frame); a receiver that answers later keeps the sender's
// code instead. The answer is in the block; the return value is ignored by
// the routers. No exception leaves it.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "bus/ModuleCallBlock.h"

class IModuleInterface : public IPMUnknown {
public:
    virtual int32_t ModuleProcess(ModuleCallBlock* block) = 0;
};
