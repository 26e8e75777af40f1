// K2Vector<T>: the host's growing vector, a std::vector.
//
// It owns its elements; element access by index is unchecked, use at() where
// an index comes from outside input.
#pragma once

#include <vector>

template <class T>
using K2Vector = std::vector<T>;
