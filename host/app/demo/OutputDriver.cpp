/*
 * Looks up the fixed entry for an output kind; any text other than "ppml" or "ops" gets the PDF
 * driver, and the static entries keep returned references valid.
 */
#include "OutputDriver.h"

#include "bus/ModuleCodes.h"

const OutputDriver& DriverOfKind(const std::string& kind) {
    static const OutputDriver kPDF{IID_IPDFDRIVERMODULE, 1245, 1246, "PDF", ".pdf", nullptr};
    static const OutputDriver kPPML{IID_IPPMLDRIVERMODULE, 1215, 1210, "PPML", ".ppml", ".zip"};
    static const OutputDriver kOPS{IID_IOPSDRIVERMODULE, 1249, 1250, "PostScript", ".ps", nullptr};
    if (kind == "ppml") return kPPML;
    if (kind == "ops") return kOPS;
    return kPDF;
}
