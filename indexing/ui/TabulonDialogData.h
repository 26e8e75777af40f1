// What Tabulon's modal dialogs exchange with their openers. The opener fills
// the data, opens the dialog with it and reads it after the dialog closed;
// the dialog's controller works on the data of the dialog being run.
#pragma once

#include <cstdint>
#include <string>

// The build dialog's data; the page-proof dialog uses the same fields.
struct TabulonDialogData {
    int16_t cancelled = 0;
    int16_t taggedText = 0;
    int32_t outputType = 0;
    int32_t layerScope = 0;
};
using PageProofDialogData = TabulonDialogData;

struct RenumDocsDialogData {
    std::string prefix;  // platform encoding
    int32_t startNumber = 0;
    int32_t style = 0;
    int32_t deleteSections = 0;
    int32_t startPage = 0;
    int32_t allDocuments = 0;
    int32_t cancelled = 0;
};

// Runs the build dialog (view 268) on `data`; false when it could not open.
bool RunTabulonBuildDialog(TabulonDialogData& data);
// Runs the page-proof dialog (view 263) on `data`.
bool RunPageProofDialog(PageProofDialogData& data);
// Runs the renumber dialog (view 275) on `data`.
bool RunRenumDocsDialog(RenumDocsDialogData& data);
