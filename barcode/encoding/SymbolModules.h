// The module matrix that a symbol's 2-D font text stands for: each letter
// one column of four modules ('A' + 8 top light, + 4, + 2, + 1 bottom
// light), each line four module rows; spaces and line ends are no modules.
// Rows below the symbol's last dark row are no part of it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct SymbolModules {
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<uint8_t> dark;  // row-major, 1 dark

    bool Dark(int32_t row, int32_t column) const {
        return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)] != 0;
    }
};

// Fills `modules` (its buffer kept from one call to the next); an empty
// matrix for a text without letters.
void SymbolModulesOfText(std::string_view text, SymbolModules* modules);
