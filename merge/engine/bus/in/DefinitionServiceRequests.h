// The bus faces of the record-definition and document services: the
// document-file override, link values collected over records, taking a
// document's carried definition, copying and loading definition files, and
// the merge-cancelled flag.
//
// Paths and files come from outside; the services they reach check them
// (DefinitionsCopy.h, DocumentFileOverride.h, RecordDefinitionByPath.h).
// A missing pointer is a missing input, never a fault.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 614: a1 IDFile. 0 when taken; 1 when refused or missing (the override
// stays as it was).
int16_t HandleSetDocumentFileOverride(const MergeBusCall& call);
// 615: status 0.
int16_t HandleClearDocumentFileOverride(const MergeBusCall& call);
// 1234: a1 the entries (std::vector<std::vector<LinkNamePair>>), a2 and a3
// the first and end record (int32), a4 the out list
// (std::vector<CollectedLinkText>, appended to). -6002 without a current
// definition, -6015 when its source cannot be opened, -6029 when a lookup
// found no record, -6028 for any other lookup failure; 1 without a1 or a4.
int16_t HandleCollectLinkFieldValues(const MergeBusCall& call);
// 1260: a1 source and a2 target document (UIDRef), a3 force (int16), a4
// out name (32 bytes). -1 without a source, -6002 when it carries no
// definition.
int16_t HandleLoadRecordDefinitionForCommand(const MergeBusCall& call);
// 1274: the merge-cancelled flag; status 0.
int16_t HandleCancelMerge(const MergeBusCall& call);
// 1404: a1 the target file's path (UTF-8 C string).
int16_t HandleCopyRecordDefinitionsToFolder(const MergeBusCall& call);
// 1405: a1 a record-definition file's path (UTF-8 C string).
int16_t HandleLoadRecordDefinitionFromPath(const MergeBusCall& call);
