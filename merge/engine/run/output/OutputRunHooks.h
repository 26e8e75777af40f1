// Steps of the output run whose owners come later, each a hook its owner
// installs; unset, a step does nothing and answers 0, unless said otherwise:
// - startScript: the session scripts (RunExternalScript, installed at
//   start-up by the script hooks); its answer is not used;
// - textPass, framesPass: stand in for the two pull passes of the merge run
//   (OutputFramesAndTextPass, OutputFramesPass), which run when unset;
// - proofLinksPass, itemTextAndFramesPass: the proof-links passes and the
//   processing and frames-and-text passes, [merge run];
// - oversetWalk, oversetReport(mode): the overset walk and its report
//   (dialog 309), answering the dialog's result, installed by the tool
//   dialogs (ui/tools);
// - lineTest(longest): the shortest- or longest-line test over the run's
//   records (engine/run/LineTest.h, installed with the link checks);
// - openPreview: the data preview dialog 278 at its stored position
//   (ui/merge/DataPreviewDialog.h, installed at start-up), and
//   checkDialog: dialog 281, [data and record dialogs];
// - preflightReport: dialog 299, [preflight, collection, reports]; an
//   automated preflight writes its files instead (FileOutputJob.h).
#pragma once

#include <cstdint>

#include "UIDRef.h"

struct OutputRunHooks {
    int16_t (*startScript)() = nullptr;
    int16_t (*textPass)(const UIDRef& document) = nullptr;
    int16_t (*framesPass)(const UIDRef& document) = nullptr;
    int16_t (*proofLinksPass)(const UIDRef& document) = nullptr;
    int16_t (*itemTextAndFramesPass)(const UIDRef& document) = nullptr;
    int16_t (*oversetWalk)(const UIDRef& document) = nullptr;
    int16_t (*oversetReport)(int16_t mode) = nullptr;
    int16_t (*lineTest)(bool longest) = nullptr;
    void (*openPreview)() = nullptr;
    int16_t (*checkDialog)() = nullptr;
    int16_t (*preflightReport)() = nullptr;
};

OutputRunHooks& RunHooks();
