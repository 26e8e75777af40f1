// PrinterPopup: the system's printers in a set-up dialog's popup, and a
// finished file sent to one of them unchanged.
//
// Contract: the printers come from the printer backend (platform/os); the
// popup is emptied first and then holds the printers' names in the
// backend's order (local printers, then connections). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "HostConstants.h"

class IPanelControlData;

// Fills the popup `popupWidget` of `panel` with the printers and answers the
// index of the default printer's item, or -1 (no printers, no default, or a
// default that is not listed). An enumeration error is written to the
// standard output only and leaves the popup empty.
int32_t FillPrinterPopup(IPanelControlData* panel, WidgetID popupWidget);

// The default printer's name into `name`; false when there is none.
bool GetDefaultPrinterName(std::string& name);

// Sends the file at `path` to `printerName` as one document named
// `documentName` (the file's name when null or empty), as raw data with
// `raw`. 0 success, 1 failure (no message: the caller shows its own).
int16_t SendFileToPrinter(const std::string& path, const unsigned char* documentName,
                          const unsigned char* printerName, bool raw);
