// The arguments of selector 504, SetMergeParameters: what a driver sends
// before each record range. The merge plug-in needs every one of a1 and a3
// to a11; without them it does nothing and answers -1.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "bus/ModuleArgsRecord.h"

struct MergeParametersArgs {
    int32_t firstRecord = 0;       // num0: the range's first record index
    int32_t endRecord = 0;         // num1
    int32_t duplicationCount = 0;  // num2
    int32_t duplicationMode = 0;   // num3
    uint8_t merge = 1;             // flag0: 0 counts the batch only
    uint8_t reusePlacedPictures = 0;     // flag1
    uint8_t matchPlacementGeometry = 0;  // flag2
    uint8_t showStepProgress = 1;        // flag3
    UIDRef* document = nullptr;    // a1
    int32_t* recordsDone = nullptr;  // a2: out, the records of the batch
    // a3..a8: the page extends (top, left, bottom, right) and the media
    // width and height; a9..a11: the three keyword start values.
    int32_t* options[9] = {};

    void Put(ModuleArgsRecord& args) const {
        args.num[0] = firstRecord;
        args.num[1] = endRecord;
        args.num[2] = duplicationCount;
        args.num[3] = duplicationMode;
        args.flag[0] = merge;
        args.flag[1] = reusePlacedPictures;
        args.flag[2] = matchPlacementGeometry;
        args.flag[3] = showStepProgress;
        args.param[0] = document;
        args.param[1] = recordsDone;
        for (int k = 0; k < 9; ++k) args.param[2 + k] = options[k];
    }
    // Null gives the defaults above with no pointers.
    static MergeParametersArgs From(const ModuleArgsRecord* args) {
        MergeParametersArgs a;
        if (!args) return a;
        a.firstRecord = args->num[0];
        a.endRecord = args->num[1];
        a.duplicationCount = args->num[2];
        a.duplicationMode = args->num[3];
        a.merge = args->flag[0];
        a.reusePlacedPictures = args->flag[1];
        a.matchPlacementGeometry = args->flag[2];
        a.showStepProgress = args->flag[3];
        a.document = static_cast<UIDRef*>(args->param[0]);
        a.recordsDone = static_cast<int32_t*>(args->param[1]);
        for (int k = 0; k < 9; ++k) a.options[k] = static_cast<int32_t*>(args->param[2 + k]);
        return a;
    }
};
