// A bar code as text in the 2-D font: the symbol's rows put into a text
// frame in place of what it held, sized and aligned by the definition, the
// definition stored on the frame. Used by the definition dialog (with the
// definition being edited) and by the bar-code service for each frame and
// record (with the frame's own definition).
//
// The frame's changes run in one command sequence, so a build is one undo
// step, and a failing command rolls the whole build back. Main thread only;
// the alerts are modal.
#pragma once

#include <cstdint>

#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"
#include "settings/BarcodeDefinition.h"

inline constexpr char kQDXMEncodingErrorStringKey[] = "0x169b00kQDXMEncodingErrorStringKey";
inline constexpr char kQDXMErrorCantGetSizeToMatch[] = "0x169b00kQDXMErrorCantGetSizeToMatch";
inline constexpr char kQDXMCreateEditQuadrixCmdSeqNameKey[] = "0x169b00kQDXMCreateEditQuadrixCmdSeqNameKey";

// Set by the definition dialog while it edits a frame that already held a
// definition; size mode 3 then keeps the frame's size.
extern bool QDXMDialogEditFlag;

struct TextBarcodeFlags {
    bool encode = true;  // off: the data itself, in the default font
    bool store = true;   // store the definition on the frame
    bool report = true;  // alert on an encoding error
};

// 0 success, 1 failure (the frame untouched when the failure came before
// the edit), or a host command's error. `definition` null: the frame's own.
// `stop` (may be null) is set to 1 when the user chose to stop.
// `sequenceName` null: the plug-in's own name for the step.
int32_t BuildTextBarcodeInFrame(const PMString& data, const BarcodeDefinition* definition, const UIDRef& frame,
                                const TextBarcodeFlags& flags, int16_t* stop, const PMString* sequenceName);

// The point size of the first character of the frame's text; 0 on success,
// 1 when the frame has no story or no size.
int32_t GetFramePointSize(const UIDRef& frame, PMReal* size);

// The first `limit` bytes of UTF-8 `text` or fewer, never ending inside a
// character.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t limit);
