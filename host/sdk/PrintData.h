// PrintData: the settings of one print, a plain value copied both ways
// between the host and its print set-up providers (IPrintSetupProvider.h).
//
// The numbered settings are the print-data items a print-data helper
// strategy may claim (IPrintDataHelperStrategy.h); the host's print dialog
// changes none that a strategy reports as driver-controlled.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PMReal.h"

struct PrintData {
    enum Destination : int32_t { kPrinter = 0, kFile = 1, kPostScriptFile = 2 };

    bool printToFile = false;
    std::string outputFile;           // UTF-8 path
    Destination destination = kPrinter;
    std::string printerName;
    bool printAtDocumentSize = true;  // else the paper below
    PMReal paperTop = 0, paperBottom = 792, paperLeft = 0, paperRight = 612;
    int16_t orientation = 0;          // 0 portrait, 1 landscape
    bool firstOption = false;         // set by a provider
    int16_t secondOption = 0;         // set by a provider
    std::vector<int32_t> pageList;    // document page indices, in print order (empty: every page)
    std::map<int32_t, int32_t> settings;

    int32_t GetSetting(int32_t id, int32_t otherwise = 0) const {
        auto found = settings.find(id);
        return found == settings.end() ? otherwise : found->second;
    }
    void SetSetting(int32_t id, int32_t value) { settings[id] = value; }
    // The page list from page numbers (1-based).
    void SetPageNumbers(const std::vector<int32_t>& numbers) {
        pageList.clear();
        for (int32_t n : numbers) pageList.push_back(n - 1);
    }
    friend bool operator==(const PrintData&, const PrintData&) = default;
};
