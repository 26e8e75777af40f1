// Installs the steps the link checks own: the resource-check walk of an
// output job, the count of its graphic links, the proof pass of the
// proof-links output, the report passes of the record-check output and the
// shortest- and longest-line test (LineTest.h). Called at the
// plug-in's start-up, before the pending steps fill what is still missing.
#pragma once

#include <cstdint>

#include "UIDRef.h"

void InstallLinkCheckHooks();

// The document's placed graphics into `checked`, and among them those whose
// item carries variable links into `linked` (both are set, 0 without
// document).
void CountGraphicLinks(const UIDRef& document, int32_t* checked, int32_t* linked);

// The passes over the links of a document: the proof of every linked page
// item, and the variable-link report of the linked items (frames) or of the
// linked items and the text links (frames and text). With progress on, the
// items are counted first. 1 without document; a callback's status when it
// cannot be built; else the walk's result.
int16_t ProofFramesPass(const UIDRef& document);
int16_t VarLinkReportFramesPass(const UIDRef& document);
int16_t VarLinkReportFramesAndTextPass(const UIDRef& document);
// The report passes of the record-check output, in the merge's pass order.
int16_t ProcessItemTextAndFrames(const UIDRef& document);
