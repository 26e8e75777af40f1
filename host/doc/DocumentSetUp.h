// What other host areas add to every new document before anyone sees it
// (the text area's root styles, ...). Each set-up runs once per new
// document, in registration order, while the document's database records
// nothing for undo; the document is unmodified afterwards.
#pragma once

#include "Database.h"

namespace host {

using DocumentSetUp = void (*)(Database& db, UID workspace);

// Registers a set-up; called from static initialisers. Answers true.
bool AddDocumentSetUp(DocumentSetUp setUp);
void RunDocumentSetUps(Database& db, UID workspace);

}  // namespace host
