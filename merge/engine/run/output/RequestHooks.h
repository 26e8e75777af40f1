// Steps of the driver requests and the batch build whose owners come later,
// each a hook its owner installs. An unset hook is a step not built yet: it
// does nothing and answers 0 (a walk that found nothing, no font box),
// unless said otherwise below.
// - checkResources: the resource-check walk with its frame and text
//   callbacks filling linkedFileProblems..C, [link checks and resource checks];
//   `countPass` asks for the counting walk first, `textOptionGiven` tells
//   the text callback to check its option too;
// - countGraphicLinks: the document's graphic links and, among them, those
//   whose item carries variable links, [job queries and status];
// - smartTagsPass: stands in for the smart-tag pass (RunSmartTagsPass,
//   which runs when it is unset), for tests;
// - optimizeLinksPass: the link optimisation pass (OptimizeLinksPass,
//   installed at start-up by the link conversions);
// - preparePageRules: the master link table (with `checkLinks`, for
//   several page sets) and the masters of the pages without rules
//   (PreparePageSetMasters, installed at start-up, PageSetPreparation.h);
// - deleteItemGroups: the walk that removes placed item groups
//   (DeleteItemGroupsPass, installed at start-up by the link conversions);
// - unthreadTextFrames, rethreadFrames: the text threads recorded and
//   broken before the copies and made again within each page set's copies
//   (installed at start-up with preparePageRules);
// - fontBox: the font box of the font layer (the page of its spread) and
//   its EPS file, the plug-in's own (docops/documents/FontBox.h, installed
//   at start-up); false when there is none;
// - readEPSFonts: the font resources of an EPS file, each with the plain
//   file name it is to be stored under, installed with the font box;
// - preprocessingScript: the workflow pre-processing script
//   (RunWFPreprocessingScript, installed at start-up by the script hooks);
//   its answer is not used;
// - ticks: the clock of the adaptive batch end, in 1/60 second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IDFile.h"
#include "UIDRef.h"

struct EPSFontResource {
    std::string name;  // as the EPS file names it: outside text
    std::vector<uint8_t> bytes;
};

struct DriverRequestHooks {
    int16_t (*checkResources)(const UIDRef& document, bool countPass, bool textOptionGiven) = nullptr;
    void (*countGraphicLinks)(const UIDRef& document, int32_t* checked, int32_t* linked) = nullptr;
    int16_t (*smartTagsPass)(const UIDRef& document) = nullptr;
    int16_t (*optimizeLinksPass)(const UIDRef& document) = nullptr;
    int16_t (*preparePageRules)(const UIDRef& document, bool checkLinks) = nullptr;
    int16_t (*deleteItemGroups)(const UIDRef& document) = nullptr;
    int16_t (*unthreadTextFrames)(const UIDRef& document) = nullptr;
    int16_t (*rethreadFrames)(const UIDRef& document, int32_t firstCopy, int32_t copyCount) = nullptr;
    bool (*fontBox)(const UIDRef& document, UID* page, IDFile* epsFile) = nullptr;
    int16_t (*readEPSFonts)(const IDFile& epsFile, std::vector<EPSFontResource>* fonts) = nullptr;
    int16_t (*preprocessingScript)() = nullptr;
    uint64_t (*ticks)() = nullptr;
};

DriverRequestHooks& RequestHooks();
