// Which document a job works on, for the drivers and automation clients,
// and the document watch's refresh request.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 1277: a1 (host string, required: status 1 without it) gets the file of
// the target document, else the user's source file of the working copy;
// -6022 when there is neither, 1 when the file has no path.
int16_t GetWorkingDocumentPath(const MergeBusCall& call);
// 1296: a1 the working copy's file and a2 the working document once the
// working copy has been written; both emptied first. Status 0.
int16_t GetWorkingDocument(const MergeBusCall& call);
// 1297: a1 (16-bit) gets the refresh request flag, which is then cleared.
int16_t TakeRefreshRequest(const MergeBusCall& call);
