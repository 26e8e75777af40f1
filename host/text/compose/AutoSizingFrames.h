// Text frames whose height follows their text (ITextFrameOptions::
// kAutoSizeHeight): the composer gives such a frame all the room its text
// needs, and the commands that change a story or its frames' options then
// set each such frame's height to what its text took.
#pragma once

#include "IDataBase.h"
#include "TextFrameGeometry.h"
#include "UID.h"

namespace host {

// The frame as the composer sets text in it: an auto-sizing frame is as
// high as any text, set from its top.
TextFrameGeometry ComposingGeometry(TextFrameGeometry frame);
// Sets the height of every auto-sizing frame of `story` to its composed
// text, keeping its top edge and width. A change of the frames: inside a
// command only. Frames without lines, or whose path is no rectangle, stay.
void FitAutoSizingFrames(IDataBase* db, UID story);

}  // namespace host
