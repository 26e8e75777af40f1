// Control boxes: page items named as carriers of one print parameter of the
// merged output (file name, number of copies, PostScript to insert). The
// role is a 32-bit 'zvqG' block in native order (stored documents rely on
// it); a box is drawn in its role's swatch with a 20 % fill, a 5-pt dashed
// stroke, non-printing, and carries the control-box adornment. Roles 0 and 1
// may be held by one box per document only. With the control-box
// preference off no box is found. Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "PMString.h"
#include "UIDList.h"
#include "UIDRef.h"
#include "engine/walk/VNCVFrameCallback.h"

class IDocument;

inline constexpr ClassID kControlBoxAdornment{0xE2C18};
inline constexpr int32_t kFileNameBox = 0;
inline constexpr int32_t kCopiesBox = 1;

// "File Name", "Number of Copies", the four PostScript roles; empty else.
PMString GetPrintParameterLabel(int32_t role);
// 1 when the item carries a control-box block (role written when it holds
// data), else 0.
int16_t GetControlBoxKind(const UIDRef& item, int32_t* role);

void SetControlBox(const UIDRef& item, int32_t role);
// Also on an item that never was a box: its look is reset all the same.
void ClearControlBox(const UIDRef& item);

// Menu action: names the item a box of `role`; an existing box of a
// one-per-document role is asked about (message 117) and, on Continue,
// cleared; Abort names nothing.
void NameControlBoxes(const UIDRef& item, int32_t role);
// Before an output run: 1 when the document's boxes are usable. Two
// file-name or two copies boxes: error 334 and the cancel flag. A first box
// on the pasteboard asks message 118 (Abort sets the cancel flag) and the
// answer is 0 whatever the button.
int16_t CollectNamedBoxes(IDocument* document, int16_t* cancel, UIDRef* fileNameBox, UIDRef* copiesBox);
// Module-bus request 588: the document's boxes replace the list (left as it
// is with the preference off). 0; -1 without a list.
int32_t CollectNamedBoxesInDocument(IDocument* document, UIDList* items);
// Module-bus request 589: the boxes of `role` whose page index lies in
// first..last (0-based). 0; -1 when a list is missing.
int32_t FilterControlBoxesByKindAndPage(const UIDList* items, int32_t role, int32_t firstPage, int32_t lastPage,
                                        UIDList* out);

// The item the control-box dialog (resource 312) works on, kept from
// OpenEditControlBoxDialog until the dialog is done.
extern UIDRef EditControlBoxItem;
// Opens the dialog for `item`: the dialog's result. Until the dialog is
// built it is reached through this hook; unset, the result is 0.
extern int16_t (*OpenControlBoxDialogHook)();
int16_t OpenEditControlBoxDialog(const UIDRef& item);

// 1 when the box's text may reach the output as it stands: it carries no
// variable link and its story holds no variable link or data tag. Text the
// merge fills from record data is outside input and must not become
// PostScript code.
int16_t ControlBoxTextIsStatic(const UIDRef& item);

// Lists every item that carries a control-box block, each once.
class VNCVNameBoxCallback : public VNCVFrameCallback {
public:
    explicit VNCVNameBoxCallback(UIDList* list) : list_(list) {}
    int16_t AcceptFrame(const UIDRef* item, int16_t* stopWord) override;

private:
    UIDList* list_;
};
