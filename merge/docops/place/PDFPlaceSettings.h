// The host's PDF place preferences (the session workspace's place settings)
// as this plug-in numbers them: the page (1-based), a crop choice 1..7 and
// the transparent-background flag.
//
// Crop choices and the host's crop codes:
//   choice 1 2 3 4 5 6 7
//   host   0 7 2 3 4 5 6
// Reading gives choice 1 for host 0 and 1 (the host keeps 1 as a value of
// its own) and any host value without a row as it is; setting a choice
// without a row leaves the host's crop as it is. Because host 0 and 1 both
// read as 1, a caller that must put the preferences back exactly keeps the
// host's own values (PDFPlaceHostValues), not the choices. Main thread only.
#pragma once

#include <cstdint>

// Page, crop choice, transparent flag into the outs given (each may be
// null): 0, or 1 with nothing written when the host has no place settings.
int16_t GetPDFPlaceSettings(int32_t* page, int32_t* crop, int16_t* transparent);
// Writes the three; the crop stays when `crop` names no choice. 0, or 1
// when the host has no place settings or refuses the values.
int16_t SetPDFPlaceSettings(int32_t page, int32_t crop, int16_t transparent);

// The translations of the table above.
int32_t CropChoiceFromHost(int32_t hostCrop);
// -1 for a choice without a row.
int32_t HostCropFromChoice(int32_t choice);

// The host's values as they stand, to be put back as they were.
struct PDFPlaceHostValues {
    int32_t page = 1;
    int32_t hostCrop = 0;
    bool transparent = false;
};
// False when the host has no place settings.
bool ReadPDFPlaceHostValues(PDFPlaceHostValues* values);
bool WritePDFPlaceHostValues(const PDFPlaceHostValues& values);
