// The plug-in's further dialogs: the legacy bar-code editor, the link-rule
// dialog, the export range, the preview and the progress dialogs. Nothing
// in the plug-in opens them; they run as below whenever a resource or a
// caller does. Each exchanges its inputs and results through the globals
// here, as the plug-in's modal dialogs do. Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "IDs.h"
#include "UIDRef.h"
#include "strings/PStr255.h"

class IControlView;

inline constexpr RsrcID kQDXMMainDialogRsrcID{251};
inline constexpr RsrcID kQDXMAddLinkRuleDialogRsrcID{252};
inline constexpr RsrcID kQDXMPreviewDialogRsrcID{253};
inline constexpr RsrcID kQDXMExportDialogRsrcID{254};
inline constexpr RsrcID kQDXMProgressDialogRsrcID{255};

// Opens one of the dialogs above modally from the plug-in's resources, at
// its own place; true when it was confirmed.
bool RunQuadrixDialog(RsrcID dialog);

// The legacy editor's frame. No operation of the plug-in sets it, so it
// stays invalid and OK stores and places nothing; a caller (a test) may
// point it at a frame.
extern UIDRef QDXMMainDialogFrame;

// The link-rule dialog's result, kept in memory only.
struct QDXMPendingLinkRule {
    PStr255 fieldName;
    PStr255 ruleName;
    uint8_t cancelled;
};
extern QDXMPendingLinkRule QDXMLinkRule;

// The export range dialog's result (its check box lands in the preferences).
struct QDXMExportRange {
    uint8_t cancelled;
    uint8_t allRecords;
    int32_t from;
    int32_t to;
};
extern QDXMExportRange QDXMExport;

// Set by the progress dialog's cancel button.
extern uint8_t QDXMProgressCancelled;

// The preview dialog's image widget shows the picture file given to it,
// drawn when the widget next draws.
inline constexpr WidgetID kQDXMImageFilePreviewWidgetID{0x169B4D};
void SetQDXMImageFilePreviewFile(IControlView* widget, const IDFile& file);
