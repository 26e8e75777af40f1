// Locking and unlocking document layers through the host's layer-options
// command, for the steps that must change items on locked layers. Main
// thread only.
#pragma once

#include <vector>

#include "UID.h"

class IDataBase;
class IDocument;

// True when the command ran.
bool SetLayerLocked(IDataBase* db, UID layer, bool locked);

// Unlocks every locked layer of the document and locks them again when it
// goes (those that are not locked by then), whatever a failure left pending.
class UnlockedDocumentLayers {
public:
    explicit UnlockedDocumentLayers(IDocument* document);
    ~UnlockedDocumentLayers();
    UnlockedDocumentLayers(const UnlockedDocumentLayers&) = delete;
    UnlockedDocumentLayers& operator=(const UnlockedDocumentLayers&) = delete;

private:
    IDataBase* db_ = nullptr;
    std::vector<UID> unlocked_;
};
