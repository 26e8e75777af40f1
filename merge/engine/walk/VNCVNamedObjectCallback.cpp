/*
 * Finds an item by its attached name. The check sits in FinishFrame, which runs whether or not the
 * item has a link, and the first match sets the stop word.
 */
#include "engine/walk/VNCVNamedObjectCallback.h"

#include "engine/walk/WalkServices.h"

VNCVNamedObjectCallback::VNCVNamedObjectCallback(std::string name) : name_(std::move(name)) {}

int32_t VNCVNamedObjectCallback::FinishFrame() {
    if (found_.GetUID().IsValid()) return 0;
    PStr255 text;
    GetItemAttachedText(&item, text);
    if (text[0] == 0 || std::string(reinterpret_cast<const char*>(text + 1), text[0]) != name_) return 0;
    found_ = item;
    if (stopWord) *stopWord = 1;
    return 0;
}
