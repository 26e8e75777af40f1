/*
 * Decodes a JPEG held in memory into rows of interleaved pixels through libjpeg. An error inside
 * the library jumps back into DecodeJpeg, which frees the decoder and answers false.
 */
#include "JpegImage.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace host::pdf {
namespace {

struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to it, which is cast to the whole
    // struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, hence the jump.
void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

}  // namespace

bool DecodeJpeg(const std::string& data, DecodedImage* image) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    // Set before the first call that can fail; the zeroed info lets destroy run even when creation
    // did not finish.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // With libjpeg's defaults YCbCr comes out as RGB and YCCK as CMYK.
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    if ((components != 1 && components != 3 && components != 4) ||
        uint64_t(info.output_width) * info.output_height * unsigned(components) > (uint64_t(1) << 30)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // A failure from here on leaves the image partly filled.
    image->width = int32_t(info.output_width);
    image->height = int32_t(info.output_height);
    image->components = components;
    const std::size_t row = std::size_t(info.output_width) * std::size_t(components);
    image->pixels.assign(row * info.output_height, '\0');
    while (info.output_scanline < info.output_height) {
        // output_scanline advances with the rows read, so it also picks the target row.
        JSAMPROW line = reinterpret_cast<JSAMPROW>(image->pixels.data() + row * info.output_scanline);
        jpeg_read_scanlines(&info, &line, 1);
    }
    // Adobe CMYK JPEGs store their inks inverted.
    if (components == 4 && info.saw_Adobe_marker)
        for (char& c : image->pixels) c = char(255 - uint8_t(c));
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace host::pdf
