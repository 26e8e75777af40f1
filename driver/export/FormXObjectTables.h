// FormXObjectTables: the form-XObject bookkeeping of one job: the IDs handed
// out per document page, the groups already written and the registry lists
// carried from one export of the job to the next.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct WrittenGroup {
    uint32_t key = 0;
    std::vector<int32_t> pages;
};

struct FormXObjectTables {
    int32_t nextID = 0;
    std::vector<std::vector<int32_t>> pageIDs;  // by document page index
    std::vector<WrittenGroup> written;
    std::map<int32_t, std::vector<int32_t>> listA, listB;
};
FormXObjectTables& GetFormXObjectTables();
void ResetFormXObjectTables();
