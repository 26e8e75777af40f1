// VNCVNamedObjectCallback: a frame callback that finds the first item whose
// attached object name ('zvqJ') equals a name, and ends the walk there.
#pragma once

#include <string>

#include "engine/walk/VNCVFrameCallback.h"

class VNCVNamedObjectCallback : public VNCVFrameCallback {
public:
    explicit VNCVNamedObjectCallback(std::string name);
    int32_t FinishFrame() override;
    const UIDRef& Found() const { return found_; }

private:
    std::string name_;
    UIDRef found_;
};
