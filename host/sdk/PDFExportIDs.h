// PDFExportIDs: the numbers of the host's PDF export: the export and
// preference commands, the set-up provider service, the draw events and
// their flag, and the export event kinds.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IDs.h"

inline constexpr int32_t kPDFExportCmdID = 9477;       // the PDF export command
inline constexpr int32_t kPDFExportPrefsCmdID = 9479;  // the PDF export preference command

// Export set-up providers are found under this service ID and answer this
// interface (IPDFExportSetupProvider.h).
inline constexpr ServiceID kPDFExportSetupService{0x7F4301};
inline constexpr PMIID IID_IPDFEXPORTSETUPPROVIDER{0x7F4302};

// The kinds of export event a set-up provider is called with.
inline constexpr int32_t kPDFExportBeginEvent = 0;
inline constexpr int32_t kPDFExportPageEvent = 1;
inline constexpr int32_t kPDFExportEndEvent = 4;

// The form-XObject registry, obtained once per job and passed to each export.
inline constexpr int32_t kPDFFormXObjectRegistryIID = 9661;

// The host's form-XObject codes (IPDFFormXObjectProvider.h).
inline constexpr int32_t kFormXObjectNone = 0;
inline constexpr int32_t kFormXObjectOpen = 1;        // open a group with the item
inline constexpr int32_t kFormXObjectAdd = 2;         // add the item to the open group
inline constexpr int32_t kFormXObjectReuse = 3;       // the group exists for this page
inline constexpr int32_t kFormXObjectCloseWith = 4;   // close the group with the item in it
inline constexpr int32_t kFormXObjectCloseBefore = 5; // close the group before the item
inline constexpr int32_t kFormXObjectCloseAndOpen = 6;  // close before the item, open a new group with it

// The draw-event dispatcher (on the session) and its handlers.
inline constexpr int32_t kDrawEventDispatcherIID = 5661;
// A draw-event handler that is a host object (IDrwEvtHandlerObject.h).
inline constexpr PMIID IID_IDRWEVTHANDLER{5662};
inline constexpr int32_t kDrawEventStartupOp = 5633;
inline constexpr int32_t kDrawShapeEvent = 10518;  // 1 keeps the item out
inline constexpr int32_t kBeginShapeEvent = 10519; // 1 keeps the item's data (its picture, its text) out
inline constexpr int32_t kEndShapeEvent = 10520;
inline constexpr int32_t kDrawEvent = 10524;       // before the draw-shape answer is known
// Set in the event flags whenever the host draws for print or export output.
inline constexpr int32_t kDrawForOutputFlag = 0x200;

// The command class of the PDF export (IPDFExportCmdData.h, IPDFPageOutput.h)
// and the job's preparation object (IPDFPreparation.h).
inline constexpr ClassID kPDFExportCmdBoss{kPDFExportCmdID};
inline constexpr ClassID kPDFPreparationBoss{0x7F430C};
inline constexpr PMIID IID_IPDFEXPORTPREFS{0x7F4303};      // on the session
inline constexpr PMIID IID_IPDFEXPORTCMDDATA{0x7F4306};
inline constexpr PMIID IID_IPDFPAGEOUTPUT{0x7F4308};
inline constexpr PMIID IID_IPDFPREPARATION{0x7F430A};
inline constexpr ImplementationID kPDFExportPrefsImpl{0x7F4304};
inline constexpr ImplementationID kPDFExportCmdImpl{0x7F4305};
inline constexpr ImplementationID kPDFExportCmdDataImpl{0x7F4307};
inline constexpr ImplementationID kPDFPageOutputImpl{0x7F4309};
inline constexpr ImplementationID kPDFPreparationImpl{0x7F430B};
