/*
 * Turns on preference switches at the request of other modules and leaves a log line for each. A
 * handler sets its switches in memory through one helper and then calls WriteAppPrefs once, so a
 * request with two switches is written in one go. The URL switch alone depends on a session flag,
 * which is tested before any preference changes.
 */
#include "engine/bus/in/queries/inline/ModulePresence.h"

#include <cstring>
#include <string>

#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "records/settings/JobLog.h"

namespace {

// Read at each request: setting it back to false refuses later requests but does not turn off
// httpLinksEnabled once that is set.
bool urlDownloadsAllowed = false;

void LogSwitch(const MergeBusCall& call, const char* name, bool applied) {
    std::string line = "Module bus selector " + std::to_string(call.selector) + ": " + name +
                       (applied ? " switched on" : " not switched on (not allowed by the user)");
    OpenErrorLogFile(line.data(), static_cast<int32_t>(line.size()));
}

// The member pointer lets one helper set any of the byte switches; the name is passed only for the
// log. Nothing is saved here, so the caller must call WriteAppPrefs afterwards.
void Switch(const MergeBusCall& call, uint8_t VNCVAppPrefsRec::*field, const char* name) {
    AppPrefs().*field = 1;
    LogSwitch(call, name, true);
}

}  // namespace

int16_t EnableTableTagging(const MergeBusCall& call) {
    if (!call.reply) return 0;
    Switch(call, &VNCVAppPrefsRec::tableTaggingEnabled, "tableTaggingEnabled");
    Switch(call, &VNCVAppPrefsRec::tableTaggingEnabledAlso, "tableTaggingEnabledAlso");
    WriteAppPrefs();
    return 0;
}

int16_t SetBarcodeModulePresent(const MergeBusCall& call) {
    if (!call.reply) return 0;
    Switch(call, &VNCVAppPrefsRec::barcodeModulePresent, "barcodeModulePresent");
    // Offset 344 counts from the start of the reply and payload begins 2 bytes in, hence the
    // subtraction.
    std::memcpy(&BarcodeModuleLevel(), call.reply->payload + 344 - 2, sizeof(int32_t));
    WriteAppPrefs();
    return 0;
}

int16_t OfferPriceFunctionsInCorvane(const MergeBusCall& call) {
    if (!call.reply) return 0;
    Switch(call, &VNCVAppPrefsRec::priceFunctionsInCorvane, "priceFunctionsInCorvane");
    WriteAppPrefs();
    PendingModuleFlag() = 0;
    return 0;
}

int16_t EnableHttpLinks(const MergeBusCall& call) {
    if (!call.reply) return 0;
    if (!urlDownloadsAllowed) {
        LogSwitch(call, "httpLinksEnabled", false);
        return 0;
    }
    Switch(call, &VNCVAppPrefsRec::httpLinksEnabled, "httpLinksEnabled");
    WriteAppPrefs();
    return 0;
}

int16_t EnableActionFrames(const MergeBusCall& call) {
    if (!call.reply) return 0;
    Switch(call, &VNCVAppPrefsRec::actionFramesEnabled, "actionFramesEnabled");
    WriteAppPrefs();
    return 0;
}

void SetBusUrlDownloadsAllowed(bool allowed) { urlDownloadsAllowed = allowed; }
bool BusUrlDownloadsAllowed() { return urlDownloadsAllowed; }

int32_t& BarcodeModuleLevel() {
    static int32_t level = 0;
    return level;
}

int16_t& PendingModuleFlag() {
    static int16_t flag = 0;
    return flag;
}
