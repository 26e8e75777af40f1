#include <gtest/gtest.h>
TEST(StandIn, Placeholder) {}
