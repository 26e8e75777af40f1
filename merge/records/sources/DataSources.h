// Opening the data source of a record definition, its record count, and the
// state the data dialogs show.
//
// A definition reads a delimited data file through its index file
// (databasePath), or the SQL or HTTP data-source module with its account
// (ResolveDataAccessMode decides which is in effect). Opened sources stay in
// the engine's registry and are reused by every later call for the same
// index file or the same account, so consecutive merges, previews and
// dialogs keep the open index with its caches, or the open connection. The
// DataSource handed out belongs to the registry; callers keep it for one
// job at most (ResetDataSourceRegistry closes it).
//
// A definition that came from a document or an import and reads through a
// module is used only once the user has confirmed it
// (ModuleSourceConfirmation.h); without that there is no source and no
// module call at all.
//
// Statuses follow the engine's convention (RecordEngine.h).
#pragma once

#include <cstdint>

#include "records/sources/RecordEngine.h"

// Opens or reuses the definition's data source. `quiet`: never ask the user
// to locate a data file or to log in; `interactive`: show the data-file
// warnings; `force`: locate or log in again and rebuild the index or
// reconnect even when the open source looks current. `dataFileHint` (may be
// null) names a data file to use when the definition's must be located.
//
// `source` receives the DataSource (null when none could be opened) and
// `sourceStatus` the source status (kSourceNone when the definition names
// no source or the user cancelled; a DataSource is handed out only for 0 or
// more). `utf8` (may be null) receives 1 when the values are UTF-8; 362 when
// it is asked of a file source that has no open index. `message` (may be
// null) receives the text of a failed prologue's question. A data file
// found anew is written back into the definition (its index file and data
// file), and the loaded set is marked for saving when the definition is one
// of it. The current data-file path becomes the open index's data file.
int16_t GetRecord(RecordDefinition* definition, uint8_t quiet, uint8_t interactive, uint8_t force,
                  DataSource** source, int16_t* sourceStatus, int16_t* utf8, uint8_t* message, int16_t status,
                  const char* dataFileHint);

// Whether `source`, handed out by GetRecord, would be handed out again as
// it is: still in the registry, its index open, and its data file still of
// the date and size the index was confirmed for (a stat; no copy of the
// definition, no index check). Then the current data-file path is set as
// GetRecord sets it. Always false for a module source, which is asked again.
bool ReuseOpenFileSource(DataSource* source);

// The number of records: the record-number table's entries for a file
// source (with `skipTrailingEmpty`, up to the last record with content),
// the row-count statement's answer for a module source (0 without one).
int16_t GetRecordCount(DataSource* source, uint8_t skipTrailingEmpty, int32_t* count, int16_t status);

// What the data dialogs show of a definition's source. For a module source:
// `hasSource` when its account names a data source, `ready` when the module
// connects with it (280/363 when the module gives no handles). For a file
// source: `hasSource` when the index file names an existing data file (or,
// without an index file, when the definition's data file exists), `ready`
// when the index is current. The outs may be null: `dataFilePath` (1,024
// bytes), and the SQL and HTTP account (768 bytes each): data-source name
// and user; the password is never handed out.
int16_t GetDataFileAndIndexState(RecordDefinition* definition, uint8_t* hasSource, uint8_t* ready,
                                 char* dataFilePath, uint8_t* sqlAccount, uint8_t* httpAccount, int16_t status);
