#include "Type1ProgramSubset.h"

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace host::pdf {

namespace {

constexpr uint16_t kEexecKey = 55665;
constexpr uint16_t kCharStringKey = 4330;
constexpr uint16_t kCipherC1 = 52845, kCipherC2 = 22719;
constexpr std::size_t kEexecLead = 4;

std::string Decipher(std::string_view in, uint16_t r) {
    std::string out(in.size(), '\0');
    for (std::size_t i = 0; i < in.size(); ++i) {
        const uint8_t c = uint8_t(in[i]);
        out[i] = char(c ^ (r >> 8));
        r = uint16_t((uint32_t(c) + r) * kCipherC1 + kCipherC2);
    }
    return out;
}

std::string Encipher(std::string_view in, uint16_t r) {
    std::string out(in.size(), '\0');
    for (std::size_t i = 0; i < in.size(); ++i) {
        const uint8_t c = uint8_t(uint8_t(in[i]) ^ (r >> 8));
        out[i] = char(c);
        r = uint16_t((uint32_t(c) + r) * kCipherC1 + kCipherC2);
    }
    return out;
}

// The glyph names of StandardEncoding, the codes a composite's base and
// accent are given by.
std::string_view StandardGlyphName(int32_t code) {
    static const std::map<int32_t, std::string_view> kUpper = {
        {161, "exclamdown"},     {162, "cent"},           {163, "sterling"},       {164, "fraction"},
        {165, "yen"},            {166, "florin"},         {167, "section"},        {168, "currency"},
        {169, "quotesingle"},    {170, "quotedblleft"},   {171, "guillemotleft"},  {172, "guilsinglleft"},
        {173, "guilsinglright"}, {174, "fi"},             {175, "fl"},             {177, "endash"},
        {178, "dagger"},         {179, "daggerdbl"},      {180, "periodcentered"}, {182, "paragraph"},
        {183, "bullet"},         {184, "quotesinglbase"}, {185, "quotedblbase"},   {186, "quotedblright"},
        {187, "guillemotright"}, {188, "ellipsis"},       {189, "perthousand"},    {191, "questiondown"},
        {193, "grave"},          {194, "acute"},          {195, "circumflex"},     {196, "tilde"},
        {197, "macron"},         {198, "breve"},          {199, "dotaccent"},      {200, "dieresis"},
        {202, "ring"},           {203, "cedilla"},        {205, "hungarumlaut"},   {206, "ogonek"},
        {207, "caron"},          {208, "emdash"},         {225, "AE"},             {227, "ordfeminine"},
        {232, "Lslash"},         {233, "Oslash"},         {234, "OE"},             {235, "ordmasculine"},
        {241, "ae"},             {245, "dotlessi"},       {248, "lslash"},         {249, "oslash"},
        {250, "oe"},             {251, "germandbls"}};
    static const std::array<std::string_view, 95> kAscii = {
        "space",      "exclam",    "quotedbl",     "numbersign",  "dollar",     "percent",    "ampersand",
        "quoteright", "parenleft", "parenright",   "asterisk",    "plus",       "comma",      "hyphen",
        "period",     "slash",     "zero",         "one",         "two",        "three",      "four",
        "five",       "six",       "seven",        "eight",       "nine",       "colon",      "semicolon",
        "less",       "equal",     "greater",      "question",    "at",         "A",          "B",
        "C",          "D",         "E",            "F",           "G",          "H",          "I",
        "J",          "K",         "L",            "M",           "N",          "O",          "P",
        "Q",          "R",         "S",            "T",           "U",          "V",          "W",
        "X",          "Y",         "Z",            "bracketleft", "backslash",  "bracketright", "asciicircum",
        "underscore", "quoteleft", "a",            "b",           "c",          "d",          "e",
        "f",          "g",         "h",            "i",           "j",          "k",          "l",
        "m",          "n",         "o",            "p",           "q",          "r",          "s",
        "t",          "u",         "v",            "w",           "x",          "y",          "z",
        "braceleft",  "bar",       "braceright",   "asciitilde"};
    if (code >= 32 && code <= 126) return kAscii[std::size_t(code - 32)];
    const auto found = kUpper.find(code);
    return found == kUpper.end() ? std::string_view() : found->second;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }
bool IsDelimiter(char c) { return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; }

// PostScript tokens of the deciphered private part. Binary data after a
// read procedure ("RD" or "-|") is skipped by its stated length, never read
// as tokens.
class Scanner {
public:
    explicit Scanner(std::string_view text, std::size_t from) : text_(text), at_(from) {}

    struct Token {
        std::string_view text;
        std::size_t start = 0;
    };

    // False at the end of the text.
    bool Next(Token* token) {
        for (;;) {
            while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
            if (at_ >= text_.size()) return false;
            if (text_[at_] != '%') break;
            while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
        }
        const std::size_t start = at_;
        const char c = text_[at_++];
        if (c == '(') {
            int depth = 1;
            while (at_ < text_.size() && depth > 0) {
                const char d = text_[at_++];
                if (d == '\\') ++at_;
                else if (d == '(') ++depth;
                else if (d == ')') --depth;
            }
            at_ = std::min(at_, text_.size());
        } else if (c == '<' || c == '>') {
            if (at_ < text_.size() && text_[at_] == c) {
                ++at_;
            } else if (c == '<') {
                while (at_ < text_.size() && text_[at_++] != '>') {}
            }
        } else if (c == '/' || !IsDelimiter(c)) {
            while (at_ < text_.size() && !IsSpace(text_[at_]) && !IsDelimiter(text_[at_])) ++at_;
        }
        *token = Token{text_.substr(start, at_ - start), start};
        return true;
    }

    // Skips the one blank after a read procedure and `length` bytes; false
    // when the text is shorter.
    bool SkipBinary(int64_t length, std::string_view* bytes) {
        if (length < 0 || at_ + 1 > text_.size() || uint64_t(length) > text_.size() - at_ - 1) return false;
        *bytes = text_.substr(at_ + 1, std::size_t(length));
        at_ += 1 + std::size_t(length);
        return true;
    }

    std::size_t At() const { return at_; }

private:
    std::string_view text_;
    std::size_t at_;
};

bool ParseInteger(std::string_view text, int64_t* value) {
    if (text.empty() || text.size() > 9) return false;
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = text[0] == '-' ? -v : v;
    return true;
}

bool IsReadProcedure(std::string_view token) { return token == "RD" || token == "-|"; }

struct CharString {
    std::string_view name;
    std::size_t begin = 0, end = 0;  // the whole entry, its name to the next entry
    std::string_view bytes;          // enciphered
};

struct PrivatePart {
    std::size_t countStart = 0, countEnd = 0;  // the dictionary's size
    std::size_t entriesStart = 0, entriesEnd = 0;
    std::vector<CharString> glyphs;
    int64_t lenIV = 4;
};

// Reads one CharStrings entry after its name; false for a damaged one.
bool ReadEntry(Scanner& scan, CharString* entry) {
    Scanner::Token length, read;
    int64_t n = 0;
    return scan.Next(&length) && ParseInteger(length.text, &n) && scan.Next(&read) &&
           IsReadProcedure(read.text) && scan.SkipBinary(n, &entry->bytes);
}

bool FindCharStrings(std::string_view plain, PrivatePart* part, std::string* error) {
    Scanner scan(plain, kEexecLead);
    Scanner::Token token, previous;
    int64_t lastInteger = -1;
    bool lastWasInteger = false;
    while (scan.Next(&token)) {
        if (token.text == "/lenIV") {
            Scanner::Token value;
            if (scan.Next(&value) && ParseInteger(value.text, &part->lenIV)) continue;
        }
        if (IsReadProcedure(token.text) && lastWasInteger) {
            std::string_view bytes;
            if (!scan.SkipBinary(lastInteger, &bytes)) break;
            lastWasInteger = false;
            continue;
        }
        if (token.text == "/CharStrings") {
            Scanner::Token count;
            int64_t n = 0;
            if (!scan.Next(&count) || !ParseInteger(count.text, &n)) break;
            part->countStart = count.start;
            part->countEnd = count.start + count.text.size();
            while (scan.Next(&token) && token.text != "begin") {}
            part->entriesStart = scan.At();
            while (scan.Next(&token)) {
                if (token.text == "end") {
                    part->entriesEnd = token.start;
                    if (!part->glyphs.empty()) part->glyphs.back().end = token.start;
                    return true;
                }
                if (token.text.size() < 2 || token.text[0] != '/') continue;  // ND, |-, noaccess def
                if (!part->glyphs.empty()) part->glyphs.back().end = token.start;
                CharString entry;
                entry.name = token.text.substr(1);
                entry.begin = token.start;
                if (!ReadEntry(scan, &entry)) break;
                part->glyphs.push_back(entry);
            }
            break;
        }
        lastWasInteger = ParseInteger(token.text, &lastInteger);
    }
    *error = "has a private part whose glyphs cannot be read";
    return false;
}

// The StandardEncoding codes of a composite's base and accent, or false.
bool FindSeac(std::string_view enciphered, int64_t lenIV, int32_t* base, int32_t* accent) {
    const std::string plain = lenIV >= 0 ? Decipher(enciphered, kCharStringKey) : std::string(enciphered);
    const std::size_t skip = lenIV > 0 ? std::size_t(lenIV) : 0;
    std::array<int32_t, 24> stack{};
    std::size_t depth = 0;
    auto push = [&](int32_t v) {
        if (depth < stack.size()) stack[depth++] = v;
    };
    for (std::size_t i = skip; i < plain.size(); ++i) {
        const int v = uint8_t(plain[i]);
        if (v >= 32 && v <= 246) {
            push(v - 139);
        } else if (v >= 247 && v <= 254) {
            if (++i >= plain.size()) return false;
            const int w = uint8_t(plain[i]);
            push(v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108);
        } else if (v == 255) {
            if (i + 4 >= plain.size()) return false;
            uint32_t n = 0;
            for (int k = 1; k <= 4; ++k) n = n << 8 | uint8_t(plain[i + std::size_t(k)]);
            push(int32_t(n));
            i += 4;
        } else if (v == 12) {
            if (++i >= plain.size()) return false;
            if (uint8_t(plain[i]) == 6 && depth >= 2) {
                *base = stack[depth - 2];
                *accent = stack[depth - 1];
                return true;
            }
            depth = 0;
        } else {
            depth = 0;
        }
    }
    return false;
}

}  // namespace

bool SubsetType1Program(const Type1Parts& whole, const Type1GlyphNames& glyphs, Type1Parts* subset,
                        std::string* error) {
    std::string why;
    if (whole.length1 > whole.program.size() || whole.length2 > whole.program.size() - whole.length1 ||
        whole.length2 < kEexecLead) {
        if (error) *error = "is a damaged Type 1 font file";
        return false;
    }
    const std::string plain =
        Decipher(std::string_view(whole.program).substr(whole.length1, whole.length2), kEexecKey);
    PrivatePart part;
    if (!FindCharStrings(plain, &part, &why)) {
        if (error) *error = why;
        return false;
    }

    std::map<std::string_view, std::size_t> byName;
    for (std::size_t i = 0; i < part.glyphs.size(); ++i) byName.emplace(part.glyphs[i].name, i);
    std::vector<bool> keep(part.glyphs.size(), false);
    std::vector<std::string_view> pending{".notdef"};
    for (const std::string& name : glyphs) pending.push_back(name);
    while (!pending.empty()) {
        const std::string_view name = pending.back();
        pending.pop_back();
        const auto found = byName.find(name);
        if (found == byName.end() || keep[found->second]) continue;
        keep[found->second] = true;
        int32_t base = 0, accent = 0;
        if (FindSeac(part.glyphs[found->second].bytes, part.lenIV, &base, &accent)) {
            for (int32_t code : {base, accent})
                if (const std::string_view component = StandardGlyphName(code); !component.empty())
                    pending.push_back(component);
        }
    }

    std::string kept;
    std::size_t count = 0;
    for (std::size_t i = 0; i < part.glyphs.size(); ++i) {
        if (!keep[i]) continue;
        kept.append(plain, part.glyphs[i].begin, part.glyphs[i].end - part.glyphs[i].begin);
        // What followed the entry may be gone: a blank keeps its last token
        // apart from the next one.
        if (!IsSpace(kept.back())) kept.push_back('\n');
        ++count;
    }
    std::string cut = plain.substr(0, part.countStart);
    cut += std::to_string(std::max<std::size_t>(count, 1));
    cut.append(plain, part.countEnd, part.entriesStart - part.countEnd);
    if (kept.empty() || !IsSpace(cut.back())) cut.push_back('\n');
    cut += kept;
    cut.append(plain, part.entriesEnd, std::string::npos);

    const std::string_view program(whole.program);
    const std::string enciphered = Encipher(cut, kEexecKey);
    subset->program = std::string(program.substr(0, whole.length1)) + enciphered +
                      std::string(program.substr(whole.length1 + whole.length2));
    subset->length1 = whole.length1;
    subset->length2 = enciphered.size();
    subset->length3 = whole.program.size() - whole.length1 - whole.length2;
    return true;
}

}  // namespace host::pdf
