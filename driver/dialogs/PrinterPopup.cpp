/*
 * Fills a popup with the printers that the osprint backend lists, and sends a file to a printer
 * through the same backend. The popup call returns the default printer's item or -1; sending
 * returns 0 on success and 1 on failure.
 */
#include "PrinterPopup.h"

#include "IStringListControlData.h"
#include "PMString.h"
#include "PrinterBackend.h"
#include "dialogs/DropDowns.h"
#include "strings/PStrCopy.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Byte 0 is the length and the text follows it, so no closing zero is needed; null gives an empty
// string.
std::string FromPStr(const unsigned char* text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

}  // namespace

bool GetDefaultPrinterName(std::string& name) { return osprint::GetPrinterBackend().DefaultPrinter(name); }

int32_t FillPrinterPopup(IPanelControlData* panel, WidgetID popupWidget) {
    ClearDropDownList(panel, popupWidget);
    std::vector<std::string> printers;
    const int error = osprint::GetPrinterBackend().EnumeratePrinters(printers);
    if (error != 0) {
        std::printf("EnumPrinters failed: %d\n", error);
        return -1;
    }
    if (printers.empty()) return -1;
    std::string defaultName;
    const bool hasDefault = GetDefaultPrinterName(defaultName);
    int32_t result = -1;
    for (size_t i = 0; i < printers.size(); ++i) {
        PStr255 item;
        CopyCStrToPStr(item, printers[i].c_str());  // at most 255 bytes
        AddDropDownItemPStr(panel, popupWidget, item, IStringListControlData::kEnd, false);
        // Items are added at the end of a cleared list, so i is also the item's position. The full
        // name is compared, not the shortened item.
        if (result < 0 && hasDefault && printers[i] == defaultName) result = static_cast<int32_t>(i);
    }
    return result;
}

int16_t SendFileToPrinter(const std::string& path, const unsigned char* documentName,
                          const unsigned char* printerName, bool raw) {
    const std::string printer = FromPStr(printerName);
    std::string name = FromPStr(documentName);
    if (name.empty()) name = std::filesystem::path(path).filename().string();
    auto job = osprint::GetPrinterBackend().StartJob(printer, name, raw);
    if (!job) return 1;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        job->Finish();
        return 1;
    }
    std::vector<char> chunk(16384);
    while (file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = file.gcount();
        // A short last read still delivers its bytes: 40,000 bytes go out as 16,384, 16,384 and
        // 7,232. A file of exactly 32,768 ends here with a read of 0.
        if (got <= 0) break;
        if (!job->Write(chunk.data(), static_cast<size_t>(got))) return 1;
    }
    return job->Finish() ? 0 : 1;
}
