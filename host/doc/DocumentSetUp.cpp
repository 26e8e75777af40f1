/*
 * Keeps the set-ups in one list and calls them in order; null ones are not added.
 */
#include "DocumentSetUp.h"

#include <vector>

namespace host {
namespace {

std::vector<DocumentSetUp>& SetUps() {
    // Built on first use, so registration works whichever file's static initialisers run first.
    static std::vector<DocumentSetUp> setUps;
    return setUps;
}

}  // namespace

bool AddDocumentSetUp(DocumentSetUp setUp) {
    if (setUp) SetUps().push_back(setUp);
    return true;
}

void RunDocumentSetUps(Database& db, UID workspace) {
    for (DocumentSetUp setUp : SetUps()) setUp(db, workspace);
}

}  // namespace host
