// Record definitions that came from outside: one carried by a document or
// read from an imported file may name any SQL or HTTP data source and carry
// statements for it. Such a definition is marked when it reads through a
// module, and the record engine runs nothing through the module for it (no
// connection, no prologue, epilogue, row count or value query) until the
// user has confirmed the source. The mark is kept with the definition
// (moduleSourceUnconfirmed), also in its text, so that it outlives a restart.
//
// Main thread only.
#pragma once

#include "records/sources/DataSourceModules.h"
#include "records/definitions/RecordDefinition.h"

// Marks the definition when its data-access mode is a module's (1 or 2).
void MarkModuleSourceUnconfirmed(RecordDefinition* definition);

// True when the definition may use `module`: it carries no mark, or the user
// answers Yes to the question that names the definition and its data source
// (No is the default). A job that came over the bus without alerts is never
// asked and gets false. A Yes clears the mark, also on the loaded set's
// definition of that name, and marks the set for saving.
bool ConfirmModuleSource(RecordDefinition* definition, const DataSourceModule& module);
