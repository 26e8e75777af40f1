// The print command (kPrintCmdBoss) and the EPS export command
// (kEPSExportCmdBoss) with their data, over PrintCommand and
// RunEPSExportCmd.
#include "CPMUnknown.h"
#include "Command.h"
#include "EPSExport.h"
#include "GlobalErrorCode.h"
#include "IEPSExportCmdData.h"
#include "IPrintCmdData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "PrintCommand.h"

namespace host::print {
namespace {

class PrintCmdData : public CPMUnknown<IPrintCmdData> {
public:
    using CPMUnknown::CPMUnknown;

    void SetDocument(const UIDRef& document) override { document_ = document; }
    UIDRef GetDocument() const override { return document_; }
    void SetPrintData(const PrintData& data) override { data_ = data; }
    const PrintData& GetPrintData() const override { return data_; }
    void SetUIFlags(int32_t flags) override { flags_ = flags; }
    void AddSetupProvider(IPrintSetupProvider* p) override {
        if (p) setup_.push_back(p);
    }
    void AddInsertProvider(IPrintInsertPSProcProvider* p) override {
        if (p) insert_.push_back(p);
    }
    void AddStrategy(IPrintDataHelperStrategy* s) override {
        if (s) strategies_.push_back(s);
    }
    int32_t GetResult() const override { return result_; }
    const std::string& GetErrorText() const override { return error_; }
    const std::vector<std::string>& GetWarnings() const override { return warnings_; }

    void Run() {
        PrintCommand cmd(document_, data_);
        cmd.SetUIFlags(flags_);
        for (IPrintSetupProvider* p : setup_) cmd.AddSetupProvider(p);
        for (IPrintInsertPSProcProvider* p : insert_) cmd.AddInsertProvider(p);
        for (IPrintDataHelperStrategy* s : strategies_) cmd.AddStrategy(s);
        result_ = cmd.Run();
        data_ = cmd.GetPrintData();
        error_ = cmd.ErrorText();
        warnings_ = cmd.Warnings();
        if (result_ != kSuccess) SetGlobalErrorCode(result_);
    }

private:
    UIDRef document_;
    PrintData data_;
    int32_t flags_ = kPrintNoDialogs;
    std::vector<IPrintSetupProvider*> setup_;
    std::vector<IPrintInsertPSProcProvider*> insert_;
    std::vector<IPrintDataHelperStrategy*> strategies_;
    int32_t result_ = kSuccess;
    std::string error_;
    std::vector<std::string> warnings_;
};

class EPSExportCmdData : public CPMUnknown<IEPSExportCmdData> {
public:
    using CPMUnknown::CPMUnknown;

    void SetDocument(const UIDRef& document) override { document_ = document; }
    UIDRef GetDocument() const override { return document_; }
    void SetOutputFile(const IDFile& file) override { file_ = file; }
    const IDFile& GetOutputFile() const override { return file_; }
    void SetPageItemSelection(bool selection) override { selection_ = selection; }
    bool GetPageItemSelection() const override { return selection_; }
    const std::string& GetErrorText() const override { return error_; }

    void Run() {
        error_.clear();
        if (RunEPSExportCmd(document_, file_.GetPath(), &error_) != 0) SetGlobalErrorCode(kFailure);
    }

private:
    UIDRef document_;
    IDFile file_;
    bool selection_ = false;
    std::string error_;
};

// Printing and exporting change no document: nothing of them is an undo step.
template <class Data>
class OutputCmd : public Command {
public:
    using Command::Command;
    Undoability GetUndoability() const override { return kAutoUndo; }
    void SetUpTarget() override {
        InterfacePtr<IPMUnknown> data(this, Data::kDefaultIID);
        auto* own = dynamic_cast<Data*>(data.get());
        SetTarget(own ? own->GetDocument().GetDataBase() : nullptr);
    }
    void Do() override {
        InterfacePtr<IPMUnknown> data(this, Data::kDefaultIID);
        if (auto* own = dynamic_cast<Data*>(data.get())) {
            own->Run();
            return;
        }
        SetGlobalErrorCode(kFailure);
    }
};

class PrintCmd : public OutputCmd<PrintCmdData> {
public:
    using OutputCmd::OutputCmd;
    PMString CreateName() override { return PMString("Print"); }
};

class EPSExportCmd : public OutputCmd<EPSExportCmdData> {
public:
    using OutputCmd::OutputCmd;
    PMString CreateName() override { return PMString("Export EPS"); }
};

REGISTER_IMPLEMENTATION(PrintCmdData, kPrintCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(PrintCmd, kPrintCmdImpl.Get());
REGISTER_IMPLEMENTATION(EPSExportCmdData, kEPSExportCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(EPSExportCmd, kEPSExportCmdImpl.Get());

}  // namespace
}  // namespace host::print
