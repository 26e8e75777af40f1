/*
 * Both functions fetch the selection's suite anew on each call; without one, the query is false
 * and the import does nothing.
 */
#include "core/TagMarkupImport.h"

#include "InterfacePtr.h"
#include "suite/ITabulonSuite.h"

bool CanImportTagMarkup() {
    InterfacePtr<ITabulonSuite> suite(QueryTabulonSelectionSuite());
    return suite && suite->HasStorySelection() != 0;
}

void ImportTagMarkupIntoSelection() {
    InterfacePtr<ITabulonSuite> suite(QueryTabulonSelectionSuite());
    if (suite) suite->ImportTagMarkup();
}
