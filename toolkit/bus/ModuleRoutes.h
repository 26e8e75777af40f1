// The router tables of the system's plug-ins: the codes each one sends to.
//
// A code missing from a plug-in's table is absent for that plug-in even when
// its receiver is loaded; the merge plug-in's table has no entry for its own
// codes "ZvqM" and "ZvqL", so it never delivers to itself.
#pragma once

#include <array>

#include "bus/ModuleCodes.h"
#include "bus/ModuleRouter.h"

inline constexpr std::array<ModuleRoute, 21> kMergeModuleRoutes{{
    {kCodeTessary, IID_ITESSARYMODULE},
    {kCodeDriverManager, IID_IDRIVERMANAGERMODULE},
    {kCodeHttpSource, IID_IHTTPSOURCEMODULE},
    {kCodeScript, IID_ISCRIPTMODULE},
    {kCodeZVQY, IID_IZVQYMODULE},
    {kCodePPMLDriver, IID_IPPMLDRIVERMODULE},
    {kCodeZVQh, IID_IZVQHMODULE},
    {kCodeSqlSource, IID_ISQLSOURCEMODULE},
    {kCodeBarcodeFormats, IID_IBARCODEFORMATSMODULE},
    {kCodeAdministrator, IID_IADMINISTRATORMODULE},
    {kCodeAssetFetch, IID_IASSETFETCHMODULE},
    {kCodeTabulon, IID_ITABULONMODULE},
    {kCodeRules, IID_IRULESMODULE},
    {kCodeQuadrix, IID_IQDXMMODULE},
    {kCodeZvq7, IID_IZVQ7MODULE},
    {kCodeZvqC, IID_IZVQCMODULE},
    {kCodeOPSDriver, IID_IOPSDRIVERMODULE},
    {kCodePruvo, IID_IPRUVOMODULE},
    {kCodePDFDriver, IID_IPDFDRIVERMODULE},
    {kCodeFrameTagging, IID_IFRAMETAGGINGMODULE},
    {kCodeZvqW, IID_IZVQWMODULE},
}};

// Each output driver (PDF, PPML, optimised PostScript).
inline constexpr std::array<ModuleRoute, 5> kDriverModuleRoutes{{
    {kCodeAdministrator, IID_IADMINISTRATORMODULE},
    {kCodeRules, IID_IRULESMODULE},
    {kCodePruvo, IID_IPRUVOMODULE},
    {kCodeJobStatus, IID_IJOBSTATUSMODULE},
    {kCodeCorvane, IID_IVNCVCORVANEMODULE},
}};

inline constexpr std::array<ModuleRoute, 4> kPruvoModuleRoutes{{
    {kCodeAdministrator, IID_IADMINISTRATORMODULE},
    {kCodeQuadrix, IID_IQDXMMODULE},
    {kCodePruvo, IID_IPRUVOMODULE},
    {kCodeCorvane, IID_IVNCVCORVANEMODULE},
}};

inline constexpr std::array<ModuleRoute, 5> kQuadrixModuleRoutes{{
    {kCodeScript, IID_ISCRIPTMODULE},
    {kCodeAdministrator, IID_IADMINISTRATORMODULE},
    {kCodeRules, IID_IRULESMODULE},
    {kCodeVendora, IID_IVNCVVENDORAMODULE},
    {kCodeCorvane, IID_IVNCVCORVANEMODULE},
}};

inline constexpr std::array<ModuleRoute, 3> kTabulonModuleRoutes{{
    {kCodeBarcodeFormats, IID_IBARCODEFORMATSMODULE},
    {kCodeAdministrator, IID_IADMINISTRATORMODULE},
    {kCodeVendora, IID_IVNCVVENDORAMODULE},
}};

inline constexpr std::array<ModuleRoute, 4> kTessaryModuleRoutes{{
    {kCodeTessary, IID_ITESSARYMODULE},
    {kCodeBarcodeFormats, IID_IBARCODEFORMATSMODULE},
    {kCodeAdministrator, IID_IADMINISTRATORMODULE},
    {kCodeCorvane, IID_IVNCVCORVANEMODULE},
}};

inline constexpr std::array<ModuleRoute, 11> kAdministratorModuleRoutes{{
    {kCodeBarcodeFormats, IID_IBARCODEFORMATSMODULE},
    {kCodeTessary, IID_ITESSARYMODULE},
    {kCodeDriverManager, IID_IDRIVERMANAGERMODULE},
    {kCodeZVQM, IID_IZVQMMODULE},
    {kCodeScript, IID_ISCRIPTMODULE},
    {kCodeSqlSource, IID_ISQLSOURCEMODULE},
    {kCodeAdministrator, IID_IADMINISTRATORMODULE},
    {kCodeTabulon, IID_ITABULONMODULE},
    {kCodeQuadrix, IID_IQDXMMODULE},
    {kCodeVendora, IID_IVNCVVENDORAMODULE},
    {kCodeCorvane, IID_IVNCVCORVANEMODULE},
}};
