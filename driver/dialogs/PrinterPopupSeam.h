// PrinterPopupSeam: fills a printer popup with the printer list. Its owner
// is [output finishing] (FillPrinterPopup); until that lands the stand-in
// leaves the popup as the resource made it. Tests may replace it.
#pragma once

#include <cstdint>
#include <functional>

#include "IDs.h"

class IPanelControlData;

std::function<int32_t(IPanelControlData* panel, WidgetID popup)>& PrinterPopupFiller();
