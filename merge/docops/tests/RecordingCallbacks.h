// Recording frame and story callbacks: the merge engine's callback bases
// with their first operation replaced, so a walk is seen as it runs. They
// write one line per call, naming items by the width of their path box, which each
// fixture item has of its own.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "IGeometry.h"
#include "IHierarchy.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "engine/walk/VNCVStoryCallback.h"

namespace walktest {

inline std::string NameOf(const UIDRef& item, const std::map<int, std::string>& names) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (!geometry) return "?";
    const PMRect box = geometry->GetPathBoundingBox();
    const int width = static_cast<int>(std::lround(box.Width()));
    auto found = names.find(width);
    return found == names.end() ? "w" + std::to_string(width) : found->second;
}

class RecordingFrameCallback : public VNCVFrameCallback {
public:
    explicit RecordingFrameCallback(const std::map<int, std::string>& names, std::vector<std::string>* log)
        : names_(names), log_(log) {}
    // Called after the item is logged; its answer is the callback's result.
    std::function<int32_t(const std::string& name, UIDRef* item, int16_t* stopWord)> onItem;

    int32_t ProcessFrame(UIDRef& item, int16_t* stopWord) override {
        const std::string name = NameOf(item, names_);
        log_->push_back("F:" + name);
        return onItem ? onItem(name, &item, stopWord) : 0;
    }

private:
    const std::map<int, std::string>& names_;
    std::vector<std::string>* log_;
};

class RecordingStoryCallback : public VNCVStoryCallback {
public:
    explicit RecordingStoryCallback(const std::map<int, std::string>& names, std::vector<std::string>* log)
        : names_(names), log_(log) {}
    struct Call {
        int32_t start, end, length;
    };
    std::vector<Call> calls;
    int32_t result = 0;

    int32_t ProcessStory(ITextModel* story, int32_t* start, int32_t* end, UIDRef frame,
                         int16_t* /*stopWord*/) override {
        std::string name = "-";
        if (frame.GetUID().IsValid()) {
            // The frame of the column that shows the story.
            InterfacePtr<IHierarchy> column(InstantiateAs<IHierarchy>(frame));
            name = column ? NameOf(UIDRef(frame.GetDataBase(), column->GetParentUID()), names_) : "?";
        }
        log_->push_back("S:" + name);
        calls.push_back({*start, *end, story ? story->TotalLength() : -1});
        return result;
    }

private:
    const std::map<int, std::string>& names_;
    std::vector<std::string>* log_;
};

}  // namespace walktest
