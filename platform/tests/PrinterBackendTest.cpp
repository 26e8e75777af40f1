#include "PrinterBackend.h"

#include <gtest/gtest.h>

namespace {

class NoPrinters final : public osprint::PrinterBackend {
public:
    int EnumeratePrinters(std::vector<std::string>& names) override {
        names.clear();
        return 0;
    }
    bool DefaultPrinter(std::string&) override { return false; }
    std::unique_ptr<osprint::RawPrintJob> StartJob(const std::string&, const std::string&, bool) override {
        return nullptr;
    }
};

}  // namespace

TEST(PrinterBackend, ATestBackendReplacesCupsUntilReset) {
    NoPrinters fake;
    osprint::PrinterBackend& cups = osprint::GetPrinterBackend();
    osprint::SetPrinterBackend(&fake);
    EXPECT_EQ(&osprint::GetPrinterBackend(), &fake);
    osprint::SetPrinterBackend(nullptr);
    EXPECT_EQ(&osprint::GetPrinterBackend(), &cups);
}

TEST(PrinterBackend, CupsAnswersAnUnknownPrinterAtOnceWithoutAJob) {
    // Without a CUPS daemon (as in CI) the printer lookup fails the same way.
    EXPECT_EQ(osprint::GetPrinterBackend().StartJob("corvane-no-such-printer", "doc", true), nullptr);
    std::vector<std::string> names;
    // No print server is no printers, not an error.
    EXPECT_EQ(osprint::GetPrinterBackend().EnumeratePrinters(names), 0);
    for (const auto& name : names) EXPECT_NE(name, "corvane-no-such-printer");
}
