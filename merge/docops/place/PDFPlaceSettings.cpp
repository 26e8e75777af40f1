/*
 * Reads and writes the host's PDF place preferences, translating crop codes through one table in
 * both directions. One pair of functions works in crop choices, the other passes the host's raw
 * values through for an exact restore. The preferences are fetched anew from the session workspace
 * on each call.
 */
#include "docops/place/PDFPlaceSettings.h"

#include "IPDFPlacePrefs.h"
#include "InterfacePtr.h"
#include "SessionWorkspace.h"

namespace {

InterfacePtr<IPDFPlacePrefs> PlacePrefs() {
    return InterfacePtr<IPDFPlacePrefs>(InstantiateAs<IPDFPlacePrefs>(GetSessionWorkspace()));
}

// Indexed by choice. Slot 0 is a filler, since choices start at 1, and its -1 matches the answer
// for an unknown choice.
constexpr int32_t kHostCropOfChoice[8] = {-1, 0, 7, 2, 3, 4, 5, 6};

}  // namespace

int32_t CropChoiceFromHost(int32_t hostCrop) {
    if (hostCrop == 0) return 1;
    // Host 7 is found at choice 2, and host 2 at choice 3. Host 1 has no row and falls through to
    // be returned as 1.
    for (int32_t choice = 1; choice <= 7; ++choice)
        if (kHostCropOfChoice[choice] == hostCrop) return choice;
    return hostCrop;
}

int32_t HostCropFromChoice(int32_t choice) { return choice >= 1 && choice <= 7 ? kHostCropOfChoice[choice] : -1; }

int16_t GetPDFPlaceSettings(int32_t* page, int32_t* crop, int16_t* transparent) {
    InterfacePtr<IPDFPlacePrefs> prefs = PlacePrefs();
    if (!prefs) return 1;
    if (page) *page = prefs->GetPage();
    if (crop) *crop = CropChoiceFromHost(prefs->GetCropCode());
    if (transparent) *transparent = prefs->GetTransparentBackground() ? 1 : 0;
    return 0;
}

int16_t SetPDFPlaceSettings(int32_t page, int32_t crop, int16_t transparent) {
    InterfacePtr<IPDFPlacePrefs> prefs = PlacePrefs();
    if (!prefs) return 1;
    const int32_t host = HostCropFromChoice(crop);
    // Choice 4 writes host 3; choice 0 or 9 translates to -1, so the current code is written back
    // unchanged.
    return prefs->Set(page, host < 0 ? prefs->GetCropCode() : host, transparent != 0) ? 0 : 1;
}

bool ReadPDFPlaceHostValues(PDFPlaceHostValues* values) {
    InterfacePtr<IPDFPlacePrefs> prefs = PlacePrefs();
    if (!prefs || !values) return false;
    *values = {prefs->GetPage(), prefs->GetCropCode(), prefs->GetTransparentBackground()};
    return true;
}

bool WritePDFPlaceHostValues(const PDFPlaceHostValues& values) {
    InterfacePtr<IPDFPlacePrefs> prefs = PlacePrefs();
    return prefs && prefs->Set(values.page, values.hostCrop, values.transparent);
}
