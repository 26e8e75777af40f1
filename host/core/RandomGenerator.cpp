// The session's unseeded pseudo-random generator: the same sequence in every
// session, as callers that never seed it expect.
#include <random>

#include "CPMUnknown.h"
#include "IRandomGenerator.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

class RandomGenerator : public CPMUnknown<IRandomGenerator> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t NextRandom() override { return static_cast<int32_t>(engine_() % (kRandomMax + 1u)); }

private:
    std::minstd_rand engine_;  // default seed
};

REGISTER_IMPLEMENTATION(RandomGenerator, kRandomGeneratorImpl.Get());

}  // namespace
}  // namespace host
