// CScriptProvider: the base of script providers. It answers every request
// with kScriptResultUnknownProperty and changes nothing; a provider handles
// its own IDs and passes everything else on to CScriptProvider::HandleRequest.
#pragma once

#include "CPMUnknown.h"
#include "IScriptProvider.h"

class CScriptProvider : public CPMUnknown<IScriptProvider> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t HandleRequest(ScriptRequest*) override { return kScriptResultUnknownProperty; }
};
