/*
 * Gives a quick setup its starting values and keeps the one shared settings object, which is all
 * zero until it is filled.
 */
#include "records/quicksetup/QuickSetupSettings.h"

#include <cstring>

void InitQuickSetupSettings(QuickSetupSettings* settings, const char* path) {
    if (!settings) return;
    std::memset(settings, 0, sizeof *settings);
    if (path) {
        // The block was zeroed, so a path cut to 1,023 bytes still ends in a zero.
        std::strncpy(settings->dataFilePath, path, sizeof settings->dataFilePath - 1);
    }
    settings->fieldDelimiter = '\t';
    settings->textQualifier = '"';
    settings->recordDelimiter = kQuickSetupCR;
    settings->encoding = kQuickSetupEncodingUnknown;
    settings->detectRecordDelimiter = 1;
}

QuickSetupSettings& CurrentQuickSetupSettings() {
    static QuickSetupSettings settings{};
    return settings;
}
