// UI scripts of session scripts and automation files: a script is read
// whole or refused with a message, never half.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "UIScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<host::ui::UIStep> steps;
    std::string error;
    const bool ok = host::ui::ParseUIScript(std::string_view(reinterpret_cast<const char*>(data), size), &steps, &error);
    if (!ok && (error.empty() || !steps.empty())) std::abort();
    for (const host::ui::UIStep& step : steps) (void)host::ui::DescribeStep(step);
    return 0;
}
