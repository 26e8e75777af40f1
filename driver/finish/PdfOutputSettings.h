// PdfOutputSettings: the finishing options of the current PDF settings,
// read from their places in the preferences block.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "DriverPrefs.h"

struct PdfOutputSettings {
    bool zipOutput = false;          // pack the file into a ZIP archive
    bool moveToOutputFolder = false;  // move the file into the job folder
    int32_t delivery = 1;            // 1 leave, 2 copy to deliveryFolder, 3 send to printerName
    std::string deliveryFolder;      // UTF-8
    std::string printerName;         // platform bytes
    bool postProcess = false;        // remove omitted pages afterwards
    int32_t outputKind = 0;          // 5: one file per page set

    static PdfOutputSettings Current() {
        const uint8_t* s = DriverPrefs().pdf.current;
        PdfOutputSettings p;
        p.zipOutput = s[2614] != 0;
        std::memcpy(&p.delivery, s + 2616, sizeof p.delivery);
        p.printerName.assign(reinterpret_cast<const char*>(s + 2877), s[2876]);
        p.deliveryFolder.assign(reinterpret_cast<const char*>(s + 3132), strnlen(reinterpret_cast<const char*>(s + 3132), 1023));
        p.moveToOutputFolder = s[4159] != 0;
        p.postProcess = s[4166] != 0;
        p.outputKind = DriverPrefs().outputKind;
        return p;
    }
};
