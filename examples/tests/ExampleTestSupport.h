// What the end-to-end tests share: running the demo runner in a run folder
// of the test's own home, copies of the bundled example with their files
// changed, and reading the PDF back with qpdf and pdftotext.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace exampletest {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string output;
    double seconds = 0;
    std::string Line(const std::string& head) const {
        const std::vector<std::string> all = Lines(head);
        return all.empty() ? std::string() : all.front();
    }
    // Every line that begins with `head`, without it.
    std::vector<std::string> Lines(const std::string& head) const {
        std::vector<std::string> found;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(head, 0) == 0) found.push_back(line.substr(head.size()));
        return found;
    }
};

inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline Outcome Shell(const std::string& command) {
    Outcome run;
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

inline std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class ExampleJob : public ::testing::Test {
protected:
    fs::path home = fs::path(std::getenv("HOME"));
    fs::path run = home / "run";

    Outcome Demo(const std::string& arguments = "") {
        return Shell(Quote(DEMO_RUNNER) + " --run " + Quote(run.string()) + " --timeout 60 " + arguments);
    }
    // A copy of the bundled example with its data file's text changed.
    fs::path CopyOfExample(const std::string& from, const std::string& to) {
        return CopyOfExampleWith("data.csv", [&](std::string& data) {
            const auto at = data.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) data.replace(at, from.size(), to);
        });
    }
    // A copy of the bundled example in `folder` (made once), `change`
    // applied to the bytes of one of its files.
    fs::path CopyOfExampleWith(const std::string& file, const std::function<void(std::string&)>& change,
                               const std::string& folder = "price-list") {
        const fs::path copy = home / folder;
        if (!fs::exists(copy)) fs::copy(fs::path(EXAMPLES_DIR) / "price-list", copy, fs::copy_options::recursive);
        std::string text = Read(copy / file);
        change(text);
        std::ofstream(copy / file, std::ios::binary | std::ios::trunc) << text;
        return copy / "job.json";
    }
    // The bundled example with the files of a fixture folder laid over it.
    fs::path ExampleWith(const std::string& fixture) {
        const fs::path copy = home / fixture;
        fs::copy(fs::path(EXAMPLES_DIR) / "price-list", copy, fs::copy_options::recursive);
        fs::copy(fs::path(FIXTURES_DIR) / fixture, copy,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return copy;
    }
    fs::path TempFiles() const { return run / "config" / "Brenmoor" / "Corvane" / "TempFiles"; }
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> left;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(TempFiles(), ec))
            if (!entry.is_directory()) left.push_back(entry.path().string());
        return left;
    }
};

// An uncompressed little-endian grey TIFF, min-is-black, 72 ppi, of one
// strip holding `strip` (rows of `width` samples at `bits` each).
inline std::string GreyTiffOfStrip(uint32_t width, uint32_t height, uint16_t bits, const std::string& strip) {
    auto u16 = [](std::string& s, uint32_t v) { s.push_back(char(v & 0xFF)), s.push_back(char(v >> 8 & 0xFF)); };
    auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
    const uint32_t entries = 12;
    const uint32_t ifdAt = 8, resolutionAt = ifdAt + 2 + entries * 12 + 4, stripAt = resolutionAt + 8;
    std::string out("II*\0", 4);
    u32(out, ifdAt);
    u16(out, entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        u16(out, tag), u16(out, type), u32(out, 1);
        if (type == 3) u16(out, value), u16(out, 0);
        else u32(out, value);
    };
    entry(256, 3, width);
    entry(257, 3, height);
    entry(258, 3, bits);
    entry(259, 3, 1);  // no compression
    entry(262, 3, 1);  // min-is-black
    entry(273, 4, stripAt);
    entry(277, 3, 1);
    entry(278, 3, height);
    entry(279, 4, uint32_t(strip.size()));
    entry(282, 5, resolutionAt);
    entry(283, 5, resolutionAt);
    entry(296, 3, 2);  // inches
    u32(out, 0);
    u32(out, 72), u32(out, 1);
    return out + strip;
}

inline int PageCount(const std::string& pdf) {
    const Outcome r = Shell("qpdf --show-npages " + Quote(pdf));
    return r.exitCode == 0 ? std::atoi(r.output.c_str()) : -1;
}

inline std::string PageText(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    return Shell("pdftotext -layout -f " + p + " -l " + p + " " + Quote(pdf) + " -").output;
}


}  // namespace exampletest
