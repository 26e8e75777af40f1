/*
 * Connects the bus work and the keyword evaluation to ExpandDataPlaceholders through two adapters
 * that answer 0 for a null text and drop the placeholder count.
 */
#include "reports/placeholders/PlaceholderHooks.h"

#include "PMString.h"
#include "engine/bus/in/queries/inline/BusWorkHooks.h"
#include "links/keywords/KeywordLinks.h"
#include "reports/placeholders/DataPlaceholders.h"

int16_t ExpandBusTextPlaceholders(PMString* text, int32_t record, void* passedOn) {
    return text ? ExpandDataPlaceholders(*text, record, 1, nullptr, passedOn) : 0;
}

namespace {

// Keyword texts pass no context to the link resolution, and the caller's `expand` chooses between
// replacing and checking.
int16_t ExpandKeywordText(PMString* text, int32_t record, int16_t expand) {
    return text ? ExpandDataPlaceholders(*text, record, expand, nullptr, nullptr) : 0;
}

}  // namespace

void InstallDataPlaceholderHooks() {
    BusWork().expandDataPlaceholders = ExpandBusTextPlaceholders;
    SetDataPlaceholderExpander(ExpandKeywordText);
}
