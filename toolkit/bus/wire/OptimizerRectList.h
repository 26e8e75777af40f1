// The rectangles the pre-rendering plug-in hands back with selector 574:
// one per item it replaced by a pre-rendered frame, in points on the
// pasteboard. The sender passes a pointer to its own list as a3; the
// receiver appends to it.
#pragma once

#include <vector>

struct OptimizerRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

using OptimizerRectList = std::vector<OptimizerRect>;
