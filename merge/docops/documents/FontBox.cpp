#include "docops/documents/FontBox.h"

#include "IDFile.h"
#include "engine/run/output/RequestHooks.h"
#include "reports/utilities/EPSFontExtraction.h"

namespace {

int16_t ReadFontBoxEPSFonts(const IDFile& eps, std::vector<EPSFontResource>* fonts) {
    return ReadEPSFontResources(eps.GetPath(), fonts);
}

}  // namespace

void InstallFontBoxHooks() {
    DriverRequestHooks& hooks = RequestHooks();
    hooks.readEPSFonts = ReadFontBoxEPSFonts;
}
