// The answers of the merge plug-in's job calls in a user's words, so that
// the terminal never shows a bare status number.
#pragma once

#include <cstdint>
#include <string>

#include "BusClient.h"

// The words for `status` answered to a job call; empty for 0. Unknown
// statuses still read as words ("status N").
std::string BusStatusText(int32_t status);

// The words for what a call answered: "no receiver" when nobody took it,
// else its status (or, when that is 0, its result).
std::string BusAnswerText(const BusAnswer& answer);
