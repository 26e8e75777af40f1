// The module codes of the bus and the session interface IDs behind them.
//
// Receivers of this system register their module interface under these IDs;
// the outside modules (rules, data sources, script module, ...) are not part
// of the system, and a missing one is simply absent.
#pragma once

#include "IDs.h"
#include "bus/ModuleCode.h"

// Receivers of this system.
inline constexpr ModuleCode kCodeCorvane = MakeModuleCode("ZvqM");        // merge plug-in, Corvane mode
inline constexpr ModuleCode kCodeVendora = MakeModuleCode("ZvqL");        // merge plug-in, Vendora mode
inline constexpr ModuleCode kCodePDFDriver = MakeModuleCode("ZvqF");
inline constexpr ModuleCode kCodePPMLDriver = MakeModuleCode("ZVQf");
inline constexpr ModuleCode kCodeOPSDriver = MakeModuleCode("ZvqD");
inline constexpr ModuleCode kCodePruvo = MakeModuleCode("ZvqE");          // pre-rendering
inline constexpr ModuleCode kCodeQuadrix = MakeModuleCode("Zvq6");        // 2-D bar codes
inline constexpr ModuleCode kCodeTabulon = MakeModuleCode("ZVQq");        // catalogue indexing
inline constexpr ModuleCode kCodeTessary = MakeModuleCode("ZVQE");        // item groups
inline constexpr ModuleCode kCodeAdministrator = MakeModuleCode("ZVQl");

// Outside modules.
inline constexpr ModuleCode kCodeRules = MakeModuleCode("ZVQw");
inline constexpr ModuleCode kCodeDriverManager = MakeModuleCode("ZVQK");  // copy-fit
inline constexpr ModuleCode kCodeSqlSource = MakeModuleCode("ZVQj");
inline constexpr ModuleCode kCodeHttpSource = MakeModuleCode("ZVQL");
inline constexpr ModuleCode kCodeBarcodeFormats = MakeModuleCode("ZVQk");
inline constexpr ModuleCode kCodeAssetFetch = MakeModuleCode("ZVQp");
inline constexpr ModuleCode kCodeScript = MakeModuleCode("ZVQS");
inline constexpr ModuleCode kCodeZVQY = MakeModuleCode("ZVQY");           // answers 1180
inline constexpr ModuleCode kCodeZvq7 = MakeModuleCode("Zvq7");           // answers 1190
inline constexpr ModuleCode kCodeFrameTagging = MakeModuleCode("ZvqG");   // answers 1350..1353
inline constexpr ModuleCode kCodeJobStatus = MakeModuleCode("ZvqH");
inline constexpr ModuleCode kCodeZVQh = MakeModuleCode("ZVQh");           // known, never sent to
inline constexpr ModuleCode kCodeZvqC = MakeModuleCode("ZvqC");
inline constexpr ModuleCode kCodeZvqW = MakeModuleCode("ZvqW");
inline constexpr ModuleCode kCodeZVQM = MakeModuleCode("ZVQM");

inline constexpr PMIID IID_IVNCVCORVANEMODULE{0x1B9B08};
inline constexpr PMIID IID_IVNCVVENDORAMODULE{0x1B9B07};
inline constexpr PMIID IID_IPDFDRIVERMODULE{0x178C06};
inline constexpr PMIID IID_IPPMLDRIVERMODULE{0x101E06};
inline constexpr PMIID IID_IOPSDRIVERMODULE{0x183706};
inline constexpr PMIID IID_IPRUVOMODULE{0x11B806};
inline constexpr PMIID IID_IQDXMMODULE{0x169B00};
inline constexpr PMIID IID_ITABULONMODULE{0x13C700};
inline constexpr PMIID IID_ITESSARYMODULE{0x129A00};
inline constexpr PMIID IID_IADMINISTRATORMODULE{0xFA406};

inline constexpr PMIID IID_IRULESMODULE{0xE6306};
inline constexpr PMIID IID_IDRIVERMANAGERMODULE{0xF4B06};
inline constexpr PMIID IID_ISQLSOURCEMODULE{0x126B00};
inline constexpr PMIID IID_IHTTPSOURCEMODULE{0x1DB100};
inline constexpr PMIID IID_IBARCODEFORMATSMODULE{0x122100};
inline constexpr PMIID IID_IASSETFETCHMODULE{0x14D100};
inline constexpr PMIID IID_ISCRIPTMODULE{0x12D800};
inline constexpr PMIID IID_IZVQYMODULE{0x12E100};
inline constexpr PMIID IID_IZVQ7MODULE{0x16EE00};
inline constexpr PMIID IID_IFRAMETAGGINGMODULE{0x182900};
inline constexpr PMIID IID_IJOBSTATUSMODULE{0x1A7300};
inline constexpr PMIID IID_IZVQHMODULE{0x10FD06};
inline constexpr PMIID IID_IZVQCMODULE{0xF1D06};
inline constexpr PMIID IID_IZVQWMODULE{0xE6506};
inline constexpr PMIID IID_IZVQMMODULE{0x13C000};
