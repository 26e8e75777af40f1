// PrintIDs: the numbers of the host's printing and EPS export: the commands,
// their data interfaces, the provider services, the PostScript section
// kinds and the print dialog's UI flags.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IDs.h"

inline constexpr int32_t kPrintCmdID = 2623;               // print a document to PostScript
inline constexpr int32_t kEPSExportCmdID = 2575;           // export a page as EPS
inline constexpr int32_t kEPSExportPrefsCmdID = 2576;      // set the EPS export preferences
inline constexpr int32_t kSetWorkspaceIntPrefCmdID = 2673; // set the workspace integer preference

inline constexpr ClassID kPrintCmdBoss{kPrintCmdID};
inline constexpr ClassID kEPSExportCmdBoss{kEPSExportCmdID};
inline constexpr ClassID kEPSExportPrefsCmdBoss{kEPSExportPrefsCmdID};
inline constexpr ClassID kSetWorkspaceIntPrefCmdBoss{kSetWorkspaceIntPrefCmdID};

inline constexpr PMIID IID_IPRINTCMDDATA{2561};            // on the print command
inline constexpr PMIID IID_IEPSEXPORTCMDDATA{2568};        // on the EPS export command
inline constexpr PMIID IID_IEPSEXPORTPREFS{2569};          // on the session workspace
inline constexpr PMIID IID_IEPSEXPORTPREFSCMDDATA{2571};   // on the EPS preference command
// An IIntData: the workspace integer preference on the session workspace
// (EPSExport.h), and the value kSetWorkspaceIntPrefCmdBoss sets.
inline constexpr PMIID IID_IWORKSPACEINTPREF{2620};
inline constexpr PMIID IID_IFLATTENERPRESETLIST{67604};    // on the session workspace

inline constexpr ServiceID kPrintSetupService{2561};
inline constexpr ServiceID kPrintDataHelperStrategyService{2566};
inline constexpr ServiceID kPrintInsertPSProcService{0x7F4401};
inline constexpr PMIID IID_IPRINTSETUPPROVIDER{0x7F4402};
inline constexpr PMIID IID_IPRINTDATAHELPERSTRATEGY{0x7F4403};
inline constexpr PMIID IID_IPRINTINSERTPSPROCPROVIDER{0x7F4404};

// The print command's UI flags.
inline constexpr int32_t kPrintNoDialogs = 255;
inline constexpr int32_t kPrintWithDialogs = 14;
// Results besides success and the host's error codes.
inline constexpr int32_t kPrintUserCancelled = 2;
inline constexpr int32_t kPostScriptWriteError = 2570;

// The sections of a PostScript stream at which insertion providers are
// called, each with position flag 0 at its start and 1 at its end.
inline constexpr int32_t kPSDocumentHeader = 0;
inline constexpr int32_t kPSDocumentProlog = 1;
inline constexpr int32_t kPSDocumentSetup = 2;
inline constexpr int32_t kPSDocumentTrailer = 3;
inline constexpr int32_t kPSPageSetup = 4;
inline constexpr int32_t kPSPageContent = 5;
inline constexpr int32_t kPSPageContentEnd = 6;
inline constexpr int32_t kPSPageTrailer = 7;

// The print-data items the host's print dialog shows (PrintData.h); a
// print-data helper strategy names them to keep the dialog off them.
inline constexpr int32_t kPrintToFileItem = 30;
inline constexpr int32_t kOutputFileItem = 32;
inline constexpr int32_t kPrinterNameItem = 33;
inline constexpr int32_t kDocumentSizeItem = 34;
inline constexpr int32_t kOrientationItem = 35;
inline constexpr int32_t kPageListItem = 61;
inline constexpr int32_t kDestinationItem = 118;

// The print dialog: its view (host prefix 0x7F0000) and widgets.
inline constexpr RsrcID kPrintDialogView{4400};
inline constexpr WidgetID kPrintToFileWidget{0x7F4420};
inline constexpr WidgetID kPrintOutputFileWidget{0x7F4421};
inline constexpr WidgetID kPrintPrinterWidget{0x7F4422};
inline constexpr WidgetID kPrintDocumentSizeWidget{0x7F4423};
inline constexpr WidgetID kPrintOrientationWidget{0x7F4424};

// The implementations of the command classes and the workspace interfaces.
inline constexpr ImplementationID kPrintCmdImpl{0x7F4413};
inline constexpr ImplementationID kPrintCmdDataImpl{0x7F4414};
inline constexpr ImplementationID kEPSExportCmdImpl{0x7F4415};
inline constexpr ImplementationID kEPSExportCmdDataImpl{0x7F4416};
inline constexpr ImplementationID kFlattenerPresetListImpl{0x7F4418};
inline constexpr ImplementationID kEPSExportPrefsImpl{0x7F4419};
inline constexpr ImplementationID kWorkspaceIntPrefImpl{0x7F441A};
inline constexpr ImplementationID kEPSExportPrefsCmdDataImpl{0x7F441B};
inline constexpr ImplementationID kEPSExportPrefsCmdImpl{0x7F441C};
inline constexpr ImplementationID kSetWorkspaceIntPrefCmdImpl{0x7F441D};
