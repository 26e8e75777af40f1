// PrinterBackend: the system's printers by name, and raw print jobs.
//
// Contract:
// - EnumeratePrinters fills `names` with the local printers, then the
//   connection (remote) printers, and answers 0 or the backend's error code;
//   a machine without a print server has no printers (0, an empty list).
// - DefaultPrinter answers false when there is no default printer.
// - StartJob answers null at once for a printer that does not exist or a
//   job that cannot be started; a job's data passes through unchanged when
//   `raw` is set. Finish ends the document and answers whether that worked;
//   a job destroyed without Finish is cancelled.
// - GetPrinterBackend is the CUPS backend unless a test set its own with
//   SetPrinterBackend (null restores CUPS). Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace osprint {

class RawPrintJob {
public:
    virtual ~RawPrintJob() = default;
    virtual bool Write(const void* data, std::size_t size) = 0;
    virtual bool Finish() = 0;
};

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;
    virtual int EnumeratePrinters(std::vector<std::string>& names) = 0;
    virtual bool DefaultPrinter(std::string& name) = 0;
    virtual std::unique_ptr<RawPrintJob> StartJob(const std::string& printer, const std::string& documentName,
                                                  bool raw) = 0;
};

PrinterBackend& GetPrinterBackend();
void SetPrinterBackend(PrinterBackend* backend);

}  // namespace osprint
