// Type1Program: a Type 1 font file (PFB segments, or a raw or hex-encrypted
// PFA-style file) as the three parts a PDF FontFile stream holds: the clear
// text up to and including "eexec", the encrypted part in binary, and the
// trailer. Every length is checked against the data.
#pragma once

#include <cstddef>
#include <string>

#include "HostExport.h"

namespace host::pdf {

struct Type1Parts {
    std::string program;  // the three parts, one after the other
    std::size_t length1 = 0, length2 = 0, length3 = 0;
};

// False with `error` for data that is no Type 1 font program.
HOST_API bool SplitType1Program(const std::string& data, Type1Parts* parts, std::string* error);

}  // namespace host::pdf
