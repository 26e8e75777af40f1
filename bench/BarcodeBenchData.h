// Record-like data for the bar-code benchmarks, and the best of three timed
// rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace bench {

// Names, streets, towns, numbers and codes, as merge records give them.
inline std::vector<std::string> RecordLikeData(int count) {
    static const char* const words[] = {"Anna",      "Berger",  "Hauptstrasse", "12b",    "Lindau",  "CH-8001",
                                        "Zurich",    "Ms.",     "Order",        "4711",   "due",     "2027-03-01",
                                        "Customer",  "No.",     "0049123456",   "Apt.",   "Floor",   "Suite",
                                        "Rue de la", "Paix",    "Paris",        "75002",  "ID",      "X-93B7",
                                        "Invoice",   "EUR",     "129.95",       "mailto", "a@b.org", "www.example.com"};
    std::mt19937 random(20271217);
    std::uniform_int_distribution<int> length(30, 300), word(0, sizeof words / sizeof *words - 1), breakLine(0, 9);
    std::vector<std::string> data;
    data.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::size_t target = static_cast<std::size_t>(length(random));
        std::string text;
        while (text.size() < target) {
            if (!text.empty()) text += breakLine(random) == 0 ? "\r\n" : " ";
            text += words[word(random)];
        }
        text.resize(target);
        data.push_back(std::move(text));
    }
    return data;
}

template <class F>
double BestSeconds(F run) {
    double best = 1e30;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace bench
