// A noisy RGB JPEG for the benchmarks: noise compresses badly, so the file's
// size follows its side (about 1 MB at 1,025 pixels square, 2 MB at 1,450).
// `seed` varies the noise, so that files of the same side differ.
#pragma once

#include <stdio.h>

#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

namespace bench {

inline bool WriteNoiseJpeg(const std::filesystem::path& path, int side, unsigned seed = 7) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(side);
    info.image_height = static_cast<JDIMENSION>(side);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::mt19937 random(seed);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(side) * 3);
    while (info.next_scanline < info.image_height) {
        for (auto& sample : row) sample = static_cast<JSAMPLE>(random() & 0xFF);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

}  // namespace bench
