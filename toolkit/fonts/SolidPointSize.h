// Text set solid: a point size with the leading equal to it, so that lines
// of the size stack without gaps (bar-code rows, markers sized to a frame).
#pragma once

#include "AttributeBossList.h"
#include "PMReal.h"

// Adds the size and the equal leading to `list`; false when the host could
// not make the attributes.
bool AddSolidPointSize(AttributeBossList* list, PMReal size);
