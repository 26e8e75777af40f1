// The story a bus reference names: a story itself, the story a text frame
// shows or, with `asTable`, the story a table lies in. Null for anything
// else, and for the invalid reference.
#pragma once

#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UIDRef.h"

InterfacePtr<ITextModel> StoryOfBusReference(const UIDRef& ref, bool asTable = false);
