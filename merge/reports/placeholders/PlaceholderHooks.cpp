#include "reports/placeholders/PlaceholderHooks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "PMString.h"
#include "engine/bus/in/queries/inline/BusWorkHooks.h"
#include "links/keywords/KeywordLinks.h"
#include "reports/placeholders/DataPlaceholders.h"

int16_t ExpandBusTextPlaceholders(uint8_t* text, int32_t record, void* passedOn) {
    if (!text) return 0;
    PMString value;
    value.SetPlatformString(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
    value.SetTranslatable(false);
    const int16_t status = ExpandDataPlaceholders(value, record, 1, nullptr, passedOn);
    // The text keeps what fits in its 255 bytes.
    const std::string bytes = value.GetPlatformString();
    const std::size_t n = std::min<std::size_t>(bytes.size(), 255);
    text[0] = static_cast<uint8_t>(n);
    std::memcpy(text + 1, bytes.data(), n);
    return status;
}

namespace {

int16_t ExpandKeywordText(PMString* text, int32_t record, int16_t expand) {
    return text ? ExpandDataPlaceholders(*text, record, expand, nullptr, nullptr) : 0;
}

}  // namespace

void InstallDataPlaceholderHooks() {
    BusWork().expandDataPlaceholders = ExpandBusTextPlaceholders;
    SetDataPlaceholderExpander(ExpandKeywordText);
}
