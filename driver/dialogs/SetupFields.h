// SetupFields: what the page-based set-up dialogs (PPML and VPS) share
// beyond the common rows: their widgets bound to fields of the driver
// preferences by byte offset, so one table both fills the widgets from the
// working copy and writes them back (and what is shown and what is stored
// cannot drift apart); the page-size popup with its fixed English names and
// the driver's size texts; the hidden options a Ctrl+F2 click shows; the
// folder fields and their checks.
//
// Bytes of a settings area that no binding names are carried unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "DriverPrefs.h"
#include "IDs.h"

class IPanelControlData;
class IPMUnknown;

enum class FieldKind {
    Box,      // byte: 1 when the check box is on
    Item,     // int32: the popup's item + 1, with its name at nameAt when given
    Fixed,    // 16.16 points, its text (PStr255) at nameAt
    Scale,    // 16.16, 1.0 = 100 %: shown as a percentage, its text at nameAt
    Folder,   // 1,024 bytes of UTF-8, NUL-terminated
    Printer,  // PStr255: the printer popup's item text
    Preset,   // PStr255: the host's flattener (print) preset popup's item text
};

struct FieldBinding {
    FieldKind kind;
    uint32_t widget;         // offset from the build's prefix
    std::size_t at;          // byte offset in DriverPrefsBlock
    std::size_t nameAt = 0;  // Item: the name field (0: none); Fixed, Scale: the text field
    // Item with nameAt: the fixed English names by item (an item past them
    // stores an empty name); null: the item's text, translated.
    const char* const* names = nullptr;
    int32_t nameCount = 0;
};

void FillBoundFields(const FieldBinding* fields, std::size_t count, const IPanelControlData* panel,
                     const DriverPrefsBlock& copy);
void WriteBoundFields(const FieldBinding* fields, std::size_t count, const IPanelControlData* panel,
                      DriverPrefsBlock& copy);

// The printer popup `widget` filled with the printers; the stored printer
// (PStr255) is selected when it is still there, else the default printer,
// else the first.
void FillPrinterSelection(const IPanelControlData* panel, uint32_t widget, const unsigned char* stored);

// Folder fields: the longest path a field holds (1,023 bytes and its NUL).
inline constexpr std::size_t kFolderFieldSize = 1024;
std::string GetFolderField(const DriverPrefsBlock& copy, std::size_t at);
// Stores the path whole, NUL-padded; false, the field untouched, when it
// does not fit (a shortened path would name another folder).
bool SetFolderField(DriverPrefsBlock& copy, std::size_t at, const std::string& utf8);
// The folder text of `widget` refused: not an existing folder, or too long
// for its field. Shows driver message `message` and answers true.
bool FolderTextRefused(const IPanelControlData* panel, uint32_t widget, int32_t message);
// The folder chooser (`titleKey`, a full key, starting at the stored path); the chosen
// path goes into the field and the text widget at once. A path too long for
// the field is refused with driver message `tooLong`.
void ChooseFolderInto(const IPanelControlData* panel, DriverPrefsBlock& copy, std::size_t at, uint32_t widget,
                      const char* titleKey, int32_t tooLong);

// The page-size popup: items 0..17 (0 "Document Size", 1 "Document Size +
// Bleed", 2..16 the sizes of the size texts, 17 "Custom:").
inline constexpr int32_t kPageSizeItems = 18;
inline constexpr int32_t kCustomPageSize = 17;
extern const char* const kPageSizeNames[kPageSizeItems];
struct PageSizeWidgets {
    uint32_t popup, width, height, bleed;
};
// The size of item 2..16 from the size texts 2k - 3 and 2k - 2, as 16.16
// points; false for other items or a text that is no number.
bool PageSizeOfItem(int32_t item, int32_t* width, int32_t* height);
// Unless the popup is at "Custom:", the width and height fields take the
// item's size (items 0 and 1 the job document's, item 1 adding twice the
// bleed field to each); the two fields are enabled only at "Custom:".
void RefreshPageSize(const PageSizeWidgets& w, const IPanelControlData* panel);
// The size check: when the width or height field is below the document's
// plus twice the bleed, the Yes/No question of message 39 (40 with no
// bleed); false when the user answers No.
bool AcceptPageSize(const PageSizeWidgets& w, const IPanelControlData* panel);

// Hidden options: two master boxes, each governing boxes that stay hidden
// (and disabled) until a click with Ctrl and F2 held shows them.
struct HiddenOptions {
    uint32_t master1;
    const uint32_t* governed1;
    int32_t count1;
    uint32_t master2;
    const uint32_t* governed2;
    int32_t count2;
};
void HideOptions(const HiddenOptions& h, const IPanelControlData* panel);
void DisableHiddenOptions(const HiddenOptions& h, const IPanelControlData* panel);
// A governed box is enabled while its master is on.
void EnableOptions(const HiddenOptions& h, const IPanelControlData* panel);
// A master box was clicked (`on`: turned on). With Ctrl and F2 held the
// click is taken back: every hidden box is shown and the master keeps its
// former state. Then the enabling follows the masters. False when `widget`
// is no master.
bool OnMasterClicked(const HiddenOptions& h, const IPanelControlData* panel, uint32_t widget, bool on);

// Shows driver message n as an OK alert.
void ShowDriverMessage(int32_t n);
// The panel index the dialog shows now (`fallback` without a switcher).
int32_t ShownPanelIndex(IPMUnknown* dialogPart, int32_t fallback);
