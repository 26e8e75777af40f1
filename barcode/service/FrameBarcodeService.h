// The handlers of Quadrix's bus selectors 1330 to 1338, each over the
// argument pointers of one call. Every pointer may be null; a handler
// answers its 16-bit result and writes only through the pointers.
#pragma once

#include <cstdint>

#include "bus/ModuleArgsRecord.h"

// The argument pointers a1..a26 of one call; all null without a record.
class QuadrixArgs {
public:
    explicit QuadrixArgs(const ModuleArgsRecord* record) : record_(record) {}
    template <class T>
    T* Get(int k) const {
        if (!record_ || k < 1 || k > kModuleArgCount) return nullptr;
        return static_cast<T*>(record_->param[k - 1]);
    }

private:
    const ModuleArgsRecord* record_;
};

// 1330: the frame's stored definition reported (a6, a8, a9), its data
// replaced by a4/a5 (at most 4,095 bytes, cut at a character boundary),
// the EPS file written (a2; sized to the frame's square in size mode 0 and
// named in a7) and the definition stored again (a3). 1 when the file or
// the definition could not be written; a7 names only a written file.
int16_t UpdateFrameBarcode(const QuadrixArgs& args);
// 1331: the plug-in's own temporary EPS files deleted.
int16_t ClearTempFilesCommand(const QuadrixArgs& args);
// 1332: the definition dialog on the frame a1 (or the selected one).
int16_t EditFrameBarcode(const QuadrixArgs& args);
// 1333: the frame's definition and marker removed in one undo step.
int16_t RemoveFrameBarcode(const QuadrixArgs& args);
// 1334: a text-form bar code built from data into the frame.
int16_t BuildTextBarcode(const QuadrixArgs& args);
// 1335: the frame's text replaced by plain text in the default font.
int16_t SetFramePlainText(const QuadrixArgs& args);
// 1336: the 2-D font check of a document.
int16_t CheckBarcodeFontCommand(const QuadrixArgs& args);
// 1337: the template editor script with the given data.
int16_t RunTemplateEditorCommand(const QuadrixArgs& args);
// 1338: the data string stored on a frame.
int16_t GetFrameBarcodeData(const QuadrixArgs& args);
