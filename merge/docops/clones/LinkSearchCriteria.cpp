#include "docops/clones/LinkSearchCriteria.h"

#include <cstring>

#include "links/ItemVarLink.h"
#include "links/VarLinkRec.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"

int16_t GetItemLinkSearchCriteria(const UIDRef& item, SearchCriteria** criteria, PStr255 linkName) {
    if (criteria) *criteria = nullptr;
    dbLinkRec link;
    std::memset(&link, 0, sizeof link);
    // The decoded link does not carry its kind: it is in the stored type code.
    int16_t typeCode = 0;
    if (LoadVarLinkFromItem(item, &link, &typeCode) != 0 || link.loadState != 0) return 1;
    if (typeCode / 2 != 0) return 1;  // only a link of kind 0 names search criteria
    if (linkName) {
        const uint8_t length = link.key[0] < 64 ? link.key[0] : 64;
        linkName[0] = length;
        std::memcpy(linkName + 1, link.key + 1, length);
    }
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(CurrentRecordDefinitionName, &definition, 0) != 0 || !definition) return 1;
    SearchCriteria* found = nullptr;
    if (FindSearchCriteriaByName(definition, link.searchCriteria, &found, nullptr, 0) != 0 || !found) return 1;
    if (criteria) *criteria = found;
    return 0;
}
