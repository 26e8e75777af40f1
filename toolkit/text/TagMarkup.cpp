/*
 * Translates text marked up with angle codes and "@name:" styles into tagged text, in one pass
 * over the bytes. ConvertTagMarkup prepares the output and runs a Converter, whose Step handles
 * one item, passes "@", "<" and ">" to At, Code and Close, and returns where to go on. The methods
 * share one pending token, a bracket flag and a set of toggles. Style names are held back until
 * their end is found; other tokens write their opening at once and leave the rest to Close.
 */
#include "text/TagMarkup.h"

#include <cstring>
#include <string_view>

// Read each time a "<\n>" code is met: 0 writes <0x000A>, any other value <0x000D>. A change takes
// effect at the next such code.
int16_t TaggedTextLineBreak = 0;

const char kKvtMacTaggedTextHeader[] =
    "<ASCII-MAC>\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\n";

namespace {

constexpr uint8_t kMacOpenQuote = 0xD2;
constexpr uint8_t kMacCloseQuote = 0xD3;
// Style names are kept in 256-byte buffers by the host's style lookups.
constexpr std::size_t kMaxStyleName = 255;
// A paragraph style name is at most 64 bytes before its ":".
constexpr int32_t kStyleLookAhead = 65;

// In kParaName and kCharName nothing of the token has been written yet; in kBracket, kFont, kSize
// and kColour its opening already has.
enum Pending : int { kNone, kParaName, kBracket, kFont, kSize, kColour, kCharName };

// The code table: the bytes after "<" matched exactly, and what they
// become. Codes with state or toggles are handled in the converter.
struct FixedCode {
    // Holds the code without its "<" but with its ">". As each entry ends at its first ">", none
    // is the start of another and their order does not matter.
    std::string_view code;
    std::string_view out;
};
constexpr FixedCode kFixedCodes[] = {
    {"#13>", "<0x000D>"},   {"\\#13>", "<0x000D>"},
    {"#9>", "\t"},          {"\\#9>", "\t"},
    {"*L>", "<pta:><pta:Left>"}, {"*R>", "<pta:><pta:Right>"},
    {"*C>", "<pta:><pta:Center>"}, {"*J>", "<pta:><pta:JustifyLeft>"},
    {"\\s>", "<0x0020>"},   {"\\p>", "<0x0020>"},
    {"\\e>", "<0x2002>"},   {"\\m>", "<0x2003>"},
    {"\\{>", "<0x200A>"},   {"\\^>", "<0x2006>"},
    {"\\$>", "<0x2005>"},   {"\\#>", "<0x2004>"},
    {"\\f>", "<0x2001>"},   {"\\8>", "<0x2007>"},
    {"\\[>", "<0x2009>"},   {"\\o>", "<0x3000>"},
    {"\\->", "<0x002D>"},   {"\\h>", "<0x00AD>"},
    {"\\_>", "<0x2014>"},   {"\\a>", "<0x2013>"},
};

enum Toggle : int { kBold, kItalic, kUnderline, kStrike, kAllCaps, kSmallCaps, kSuper, kSub, kToggleCount };

class Converter {
public:
    // Neither the input nor the output is copied, so both must outlive the converter.
    Converter(const uint8_t* in, int32_t length, std::string* out) : in_(in), n_(length), out_(*out) {}

    void Run() {
        // Step must return a position beyond the one it was given, or this loop would never end.
        int32_t i = 0;
        while (i < n_) i = Step(i);
        FlushPending(n_);
    }

private:
    // Tests for a text at a position. The one-argument At further down is a different method,
    // which handles an "@".
    bool At(int32_t i, std::string_view text) const {
        // The remaining length is checked before the compare, so a code cut off by the end of the
        // input fails to match instead of being read past the end.
        if (i < 0 || n_ - i < static_cast<int32_t>(text.size())) return false;
        return std::memcmp(in_ + i, text.data(), text.size()) == 0;
    }
    void Put(std::string_view text) { out_.append(text); }
    void PutRaw(int32_t from, int32_t to) {
        if (to > from) out_.append(reinterpret_cast<const char*>(in_ + from), static_cast<std::size_t>(to - from));
    }
    // A pending token whose bytes were held back (a style name) is written
    // as it stood; the others have been written already.
    void FlushPending(int32_t upTo) {
        if (state_ == kParaName || state_ == kCharName) PutRaw(tokenStart_, upTo);
        state_ = kNone;
    }
    void Start(Pending state, int32_t at) {
        // A new token ends the old one. In "@Na<z12>:" the held "@Na" is written as it stood, then
        // "<cSize:12>" and a plain ":".
        FlushPending(at);
        state_ = state;
        tokenStart_ = at;
    }
    // "<pstyle:name>" or "<cstyle:name>"; a name longer than the host keeps
    // is written as the text it was (through `rawEnd`).
    void PutStyle(bool character, int32_t nameStart, int32_t nameEnd, int32_t rawEnd) {
        if (static_cast<std::size_t>(nameEnd - nameStart) > kMaxStyleName) {
            PutRaw(tokenStart_, rawEnd);
            return;
        }
        Put(character ? "<cstyle:" : "<pstyle:");
        PutRaw(nameStart, nameEnd);
        Put(">");
    }
    void PutFontStyle() {
        const bool bold = on_[kBold], italic = on_[kItalic];
        // With both off nothing is written, since the callers have already put "<ct:>", which
        // clears the style.
        if (!bold && !italic) return;
        Put("<ct:");
        Put(bold && italic ? "Bold Italic" : bold ? "Bold" : "Italic");
        Put(">");
    }
    // A two-state toggle written as its on and off tags.
    void Flip(Toggle t, std::string_view onTag, std::string_view offTag) {
        Put(on_[t] ? offTag : onTag);
        on_[t] = !on_[t];
    }

    int32_t Step(int32_t i) {
        const uint8_t c = in_[i];
        // A backslash makes the next byte literal, so "\<" writes "<" and starts no code. Within a
        // held name nothing is written, because the name's bytes are later copied from the input,
        // backslash included.
        if (c == '\\') {
            if (i + 1 < n_) {
                if (state_ != kParaName && state_ != kCharName) out_.push_back(static_cast<char>(in_[i + 1]));
                return i + 2;
            }
            if (state_ != kParaName && state_ != kCharName) out_.push_back('\\');
            return i + 1;
        }
        if (c == '@') return At(i);
        if (c == ':') {
            if (state_ == kParaName) {
                // Inside a bracketed passage a paragraph style becomes a character style:
                // "<!@Note:" gives "[<cstyle:Note>". The 1 skips the "@"; character names skip two
                // bytes for "<@".
                PutStyle(bracket_, tokenStart_ + 1, i, i + 1);
                state_ = kNone;
            } else if (state_ == kCharName) {
                PutStyle(true, tokenStart_ + 2, i, i + 1);
                state_ = kNone;
            } else {
                out_.push_back(':');
            }
            return i + 1;
        }
        if (c == '<') return Code(i);
        if (c == '>') return Close(i);
        if (state_ == kParaName || state_ == kCharName) return i + 1;
        if (c == '\n') {
            // The LF of a CR LF pair is dropped because its CR has been written, and a lone LF
            // becomes CR, so "a\r\nb" and "a\nb" both give "a\rb".
            if (!(i > 0 && in_[i - 1] == '\r')) out_.push_back('\r');
            return i + 1;
        }
        out_.push_back(static_cast<char>(c));
        return i + 1;
    }

    int32_t At(int32_t i) {
        // Within "<@name>" a further "@" belongs to the name.
        if (state_ == kCharName) return i + 1;
        // The two short forms leave a bracketed passage open.
        if (At(i, "@:")) {
            // Flushing just a held name keeps kBracket pending, so that the later ">" still writes
            // "]".
            if (state_ == kParaName) FlushPending(i);
            Put("<cstyle:><pstyle:>");
            return i + 2;
        }
        if (At(i, "@$:")) {
            if (state_ == kParaName) FlushPending(i);
            Put("<pstyle:NormalParagraphStyle>");
            return i + 3;
        }
        FlushPending(i);
        for (int32_t j = i + 1, seen = 0; j < n_ && seen < kStyleLookAhead; ++j, ++seen) {
            if (in_[j] == '.') break;
            if (in_[j] == ':') {
                state_ = kParaName;
                tokenStart_ = i;
                return i + 1;
            }
        }
        out_.push_back('@');
        return i + 1;
    }

    int32_t Close(int32_t i) {
        switch (state_) {
        case kBracket: Put("]"); break;
        case kFont:
        case kColour:
            // The name's closing quote was copied like ordinary text, so it is taken back here:
            // <f"Times"> becomes "<cFont:Times>".
            if (!out_.empty() && (out_.back() == '"' || static_cast<uint8_t>(out_.back()) == kMacCloseQuote))
                out_.pop_back();
            Put(">");
            break;
        case kSize: Put(">"); break;
        case kCharName: PutStyle(true, tokenStart_ + 2, i, i + 1); break;
        case kParaName: return i + 1;  // dropped; the name goes on
        case kNone: Put(">"); break;
        }
        state_ = kNone;
        return i + 1;
    }

    int32_t Code(int32_t i) {
        const int32_t k = i + 1;  // the code's first byte after "<"
        // Must come before the test for "!", which would match this code as well and open a
        // bracket.
        if (At(k, "!!>")) {
            Put("[!!]");
            bracket_ = false;
            return i + 4;
        }
        if (At(k, "!")) {
            Start(kBracket, i);
            bracket_ = true;
            Put("[");
            return i + 2;
        }
        if (At(k, "v1.70><e1>")) {
            // Skips the ten bytes of the marker and one line end after it, with CR LF as one, so
            // that the marker leaves no empty paragraph.
            int32_t next = k + 10;
            if (At(next, "\r\n")) next += 2;
            else if (At(next, "\r") || At(next, "\n")) next += 1;
            return next;
        }
        // The quote is required; without it an "f" or "c" falls through to the tests below.
        if (k + 1 < n_ && (in_[k] == 'f' || in_[k] == 'c') && (in_[k + 1] == '"' || in_[k + 1] == kMacOpenQuote)) {
            const bool font = in_[k] == 'f';
            Start(font ? kFont : kColour, i);
            Put(font ? "<cFont:" : "<cColor:");
            return i + 3;
        }
        if (At(k, "z")) {
            Start(kSize, i);
            Put("<cSize:");
            return i + 2;
        }
        for (const FixedCode& code : kFixedCodes)
            if (At(k, code.code)) {
                Put(code.out);
                return k + static_cast<int32_t>(code.code.size());
            }
        if (At(k, "@")) {
            // The token starts at the "<", so an unfinished name can be written back whole.
            Start(kCharName, i);
            return i + 2;
        }
        if (At(k, "P>")) {
            // The reset closes the position, underline, strike and case tags just where a toggle
            // is on, but clears the font style in any case. This must precede the loop that sets
            // the toggles to false.
            if (on_[kSuper] || on_[kSub]) Put("<cp:>");
            Put("<ct:>");
            if (on_[kUnderline]) Put("<cu:>");
            if (on_[kStrike]) Put("<cstrike:>");
            if (on_[kAllCaps] || on_[kSmallCaps]) Put("<ccase:>");
            for (bool& t : on_) t = false;
            bracket_ = false;
            return i + 3;
        }
        if (At(k, "\\n>")) {
            Put(TaggedTextLineBreak == 0 ? "<0x000A>" : "<0x000D>");
            return i + 4;
        }
        // Bold and italic share one tag, so a change clears it and writes the combination anew:
        // with bold on, "<I>" gives "<ct:><ct:Bold Italic>", and "<B>" after that gives
        // "<ct:><ct:Italic>".
        if (At(k, "B>") || At(k, "b>") || At(k, "I>") || At(k, "i>")) {
            const Toggle t = (in_[k] == 'B' || in_[k] == 'b') ? kBold : kItalic;
            Put("<ct:>");
            on_[t] = !on_[t];
            PutFontStyle();
            return i + 3;
        }
        // The slash forms switch off rather than flip, so a repeated "</B>" does not turn bold on
        // again.
        if (At(k, "/B>") || At(k, "/b>") || At(k, "/I>") || At(k, "/i>")) {
            const Toggle t = (in_[k + 1] == 'B' || in_[k + 1] == 'b') ? kBold : kItalic;
            Put("<ct:>");
            on_[t] = false;
            PutFontStyle();
            return i + 4;
        }
        if (At(k, "U>") || At(k, "u>")) {
            Flip(kUnderline, "<cu:1>", "<cu:>");
            return i + 3;
        }
        if (At(k, "/U>") || At(k, "/u>")) {
            if (on_[kUnderline]) Put("<cu:>");
            on_[kUnderline] = false;
            return i + 4;
        }
        if (At(k, "/>")) {
            Flip(kStrike, "<cstrike:1>", "<cstrike:>");
            return i + 3;
        }
        if (At(k, "V>") || At(k, "+>")) {
            Flip(kSuper, "<cp:Superscript>", "<cp:>");
            return i + 3;
        }
        if (At(k, "->")) {
            Flip(kSub, "<cp:Subscript>", "<cp:>");
            return i + 3;
        }
        if (At(k, "K>")) {
            Flip(kAllCaps, "<ccase:All Caps>", "<ccase:>");
            return i + 3;
        }
        if (At(k, "H>")) {
            Flip(kSmallCaps, "<ccase:Small Caps>", "<ccase:>");
            return i + 3;
        }
        // No code matched, so the "<" is plain text and reading goes on right after it. In a held
        // name it is not written, since the name's raw bytes include it.
        if (state_ != kParaName && state_ != kCharName) out_.push_back('<');
        return i + 1;
    }

    const uint8_t* in_;
    int32_t n_;
    std::string& out_;
    Pending state_ = kNone;
    // Has a meaning only while a token is pending; PutStyle and FlushPending copy from here.
    int32_t tokenStart_ = 0;
    bool bracket_ = false;
    bool on_[kToggleCount] = {};
};

}  // namespace

// The result is 0 in every case. With a null output the function returns at once and leaves
// outputLength as it was.
int16_t ConvertTagMarkup(const uint8_t* input, int32_t inputLength, std::string* output, int32_t* outputLength,
                         int16_t addHeader) {
    if (!output) return 0;
    output->clear();
    // A null input or a negative length is treated as empty text, which gives an empty output.
    if (!input || inputLength < 0) inputLength = 0;
    output->reserve(static_cast<std::size_t>(inputLength) + inputLength / 4 + 16);
    // The header is added when asked for and not already there. Input under 11 bytes gets none,
    // and the length test also keeps the compare within the input.
    if (addHeader && inputLength >= 11 && std::memcmp(input, "<ASCII-MAC>", 11) != 0)
        output->append(kKvtMacTaggedTextHeader);
    Converter(input, inputLength, output).Run();
    if (outputLength) *outputLength = static_cast<int32_t>(output->size());
    return 0;
}
