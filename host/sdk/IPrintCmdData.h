// IPrintCmdData: the inputs of the print command (kPrintCmdBoss, PrintIDs.h)
// and what it leaves.
//
//   InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPrintCmdBoss));
//   InterfacePtr<IPrintCmdData> data(cmd, IID_IPRINTCMDDATA);
//   data->SetDocument(document);
//   data->SetPrintData(printData);        // a copy
//   data->SetUIFlags(kPrintNoDialogs);
//   CmdUtils::ProcessCommand(cmd);        // synchronous; the file is closed when it returns
//   ErrorCode result = data->GetResult(); // 0, kPrintUserCancelled, an error code
//
// Contract: the command prints as host/output/print/PrintCommand.h says;
// its result is also the global error code (kPrintUserCancelled is kCancel),
// the reason of a failure in GetErrorText, with the print data as the hooks
// and the dialog left it in GetPrintData.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IPMUnknown.h"
#include "PrintData.h"
#include "PrintIDs.h"
#include "UIDRef.h"

class IPrintSetupProvider;
class IPrintInsertPSProcProvider;
class IPrintDataHelperStrategy;

class IPrintCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPRINTCMDDATA;

    virtual void SetDocument(const UIDRef& document) = 0;
    virtual UIDRef GetDocument() const = 0;
    virtual void SetPrintData(const PrintData& data) = 0;
    virtual const PrintData& GetPrintData() const = 0;
    virtual void SetUIFlags(int32_t flags) = 0;
    // Providers called after the service registry's (not owned).
    virtual void AddSetupProvider(IPrintSetupProvider* provider) = 0;
    virtual void AddInsertProvider(IPrintInsertPSProcProvider* provider) = 0;
    virtual void AddStrategy(IPrintDataHelperStrategy* strategy) = 0;
    virtual int32_t GetResult() const = 0;
    virtual const std::string& GetErrorText() const = 0;
    virtual const std::vector<std::string>& GetWarnings() const = 0;
};
