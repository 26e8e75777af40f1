#include "PrinterBackend.h"

#include <cups/cups.h>

#include <cstdlib>

namespace osprint {

namespace {

bool IsRemote(const cups_dest_t& dest) {
    const char* type = cupsGetOption("printer-type", dest.num_options, dest.options);
    if (!type) return false;
    return (std::strtoul(type, nullptr, 10) & CUPS_PRINTER_REMOTE) != 0;
}

class CupsJob final : public RawPrintJob {
public:
    CupsJob(int jobId) : jobId_(jobId) {}
    ~CupsJob() override {
        if (!finished_) cupsCancelJob2(CUPS_HTTP_DEFAULT, nullptr, jobId_, 0);
    }
    bool Write(const void* data, std::size_t size) override {
        return cupsWriteRequestData(CUPS_HTTP_DEFAULT, static_cast<const char*>(data), size) == HTTP_STATUS_CONTINUE;
    }
    bool Finish() override {
        finished_ = true;
        return cupsFinishDocument(CUPS_HTTP_DEFAULT, nullptr) == IPP_STATUS_OK;
    }

private:
    int jobId_;
    bool finished_ = false;
};

class CupsPrinterBackend final : public PrinterBackend {
public:
    int EnumeratePrinters(std::vector<std::string>& names) override {
        names.clear();
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        // A machine without a print server, or whose server has no
        // printers, simply has none; only a server that refuses the
        // question is an error.
        const ipp_status_t status = cupsLastError();
        const bool noPrinters = status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL ||
                                status == IPP_STATUS_ERROR_NOT_FOUND;
        if (count == 0 && status > IPP_STATUS_OK_EVENTS_COMPLETE && !noPrinters) return static_cast<int>(status);
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < count; ++i)
                if (!dests[i].instance && IsRemote(dests[i]) == (pass == 1)) names.emplace_back(dests[i].name);
        cupsFreeDests(count, dests);
        return 0;
    }
    bool DefaultPrinter(std::string& name) override {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!dest) return false;
        name = dest->name;
        cupsFreeDests(1, dest);
        return true;
    }
    std::unique_ptr<RawPrintJob> StartJob(const std::string& printer, const std::string& documentName,
                                          bool raw) override {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
        if (!dest) return nullptr;
        cupsFreeDests(1, dest);
        const int jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), documentName.c_str(), 0, nullptr);
        if (jobId <= 0) return nullptr;
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), jobId, documentName.c_str(),
                              raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_AUTO, 1) != HTTP_STATUS_CONTINUE) {
            cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), jobId, 0);
            return nullptr;
        }
        return std::make_unique<CupsJob>(jobId);
    }
};

PrinterBackend* g_override = nullptr;

}  // namespace

PrinterBackend& GetPrinterBackend() {
    static CupsPrinterBackend cups;
    return g_override ? *g_override : cups;
}

void SetPrinterBackend(PrinterBackend* backend) { g_override = backend; }

}  // namespace osprint
