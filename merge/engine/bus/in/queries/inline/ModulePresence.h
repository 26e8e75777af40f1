// The old-style announcements with which companion plug-ins switch on the
// merge plug-in's capabilities (556, 569, 585, 609, 619). Each switch is
// stored in the preferences and written to the job log, because any module
// on the bus may send them. Turning on URL downloads (609) takes effect
// only when the user allowed it in a setting of this session outside the
// stored preferences (off by default); otherwise it is logged and ignored.
// With a null reply nothing happens. No status is written.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t EnableTableTagging(const MergeBusCall& call);            // 556
int16_t SetBarcodeModulePresent(const MergeBusCall& call);       // 569, the level at reply 344
int16_t OfferPriceFunctionsInCorvane(const MergeBusCall& call);  // 585
int16_t EnableHttpLinks(const MergeBusCall& call);               // 609
int16_t EnableActionFrames(const MergeBusCall& call);            // 619

// The user's consent to URL downloads switched on from the bus.
void SetBusUrlDownloadsAllowed(bool allowed);
bool BusUrlDownloadsAllowed();
// The bar-code plug-in's level (569) and the pending module flag that 585
// clears.
int32_t& BarcodeModuleLevel();
int16_t& PendingModuleFlag();
