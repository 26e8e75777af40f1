// What composer tests share: one font catalog per test suite with a
// composer over it, and the key that identifies a composition's line breaks
// and line geometry.
#pragma once

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "Composer.h"

namespace texttest {

class ComposerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { catalog_ = new host::FontCatalog; }
    static void TearDownTestSuite() {
        delete catalog_;
        catalog_ = nullptr;
    }

    static inline host::FontCatalog* catalog_ = nullptr;
    host::Composer composer_{*catalog_};
};

using LineKey = std::tuple<int32_t, int32_t, int32_t, int32_t, PMReal, PMReal, PMReal>;
inline std::vector<LineKey> LineKeys(const host::Composition& wax) {
    std::vector<LineKey> keys;
    for (const host::ComposedLine& line : wax.Lines()) {
        keys.emplace_back(line.textStart, line.textLength, line.frame, line.column, line.x, line.y, line.width);
    }
    return keys;
}

}  // namespace texttest
