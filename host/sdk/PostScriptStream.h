// PostScriptStream: where code outside the PostScript writer puts text into
// the stream being written: the stream writer an insertion provider gets
// (IPrintInsertPSProcProvider.h) and the PostScript output port of a draw
// event (IDrwEvtHandler.h).
//
// Contract: Write puts `length` bytes into the stream at the point the
// writer has reached (a negative length writes nothing). The writer ends
// every inserted text that does not end with a line end with one LF, so a
// comment never runs into what follows.
#pragma once

#include <cstdint>
#include <string_view>

class PostScriptStream {
public:
    virtual ~PostScriptStream() = default;
    virtual void Write(const char* bytes, int32_t length) = 0;
    void Write(std::string_view text) { Write(text.data(), static_cast<int32_t>(text.size())); }
};
