// The host's interactive PDF export dialog: the settings of an export (a
// preset to start from, compatibility, compression, printer marks, bleeds)
// shown in a modal dialog that a UI script answers in a headless run.
//
// Contract:
// - RunPDFExportDialog shows `settings` and answers true when the user
//   confirmed: `settings` then holds the edited values (its document binding
//   kept) and the session's last-used preset name is the chosen preset's
//   name, followed by " " and the translated "(modified)" when the values
//   differ from that preset's. Cancelled (also when nothing answers the
//   dialog in a headless run), it answers false and leaves `settings` and
//   the last-used name as they were.
// - Choosing a preset puts its values into the fields; "use document bleed"
//   on disables the four bleed fields.
// - The view is kPDFExportDialogView of the host (prefix 0x7F0000), the
//   widgets those below; bleeds are points from 0 to 432.
#pragma once

#include "HostExport.h"
#include "IDs.h"
#include "PDFExportSettings.h"

inline constexpr RsrcID kPDFExportDialogView{4300};
inline constexpr WidgetID kPDFExportPresetWidget{0x7F4320};
inline constexpr WidgetID kPDFExportCompatibilityWidget{0x7F4321};
inline constexpr WidgetID kPDFExportCompressWidget{0x7F4322};
inline constexpr WidgetID kPDFExportCropMarksWidget{0x7F4323};
inline constexpr WidgetID kPDFExportBleedMarksWidget{0x7F4324};
inline constexpr WidgetID kPDFExportRegistrationMarksWidget{0x7F4325};
inline constexpr WidgetID kPDFExportColorBarsWidget{0x7F4326};
inline constexpr WidgetID kPDFExportPageInformationWidget{0x7F4327};
inline constexpr WidgetID kPDFExportDocumentBleedWidget{0x7F4328};
inline constexpr WidgetID kPDFExportBleedTopWidget{0x7F4329};
inline constexpr WidgetID kPDFExportBleedBottomWidget{0x7F432A};
inline constexpr WidgetID kPDFExportBleedInsideWidget{0x7F432B};
inline constexpr WidgetID kPDFExportBleedOutsideWidget{0x7F432C};

HOST_API bool RunPDFExportDialog(PDFExportSettings* settings);
