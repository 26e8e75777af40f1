/*
 * Turns Tagged Text, RTF or plain text bytes into story text. The two formatted kinds are first
 * parsed completely into a TaggedText, which is the text plus runs of character and paragraph
 * formatting, so malformed input is refused before the story is touched. Importer then inserts the
 * text, clears what it took on from its neighbours, and lays the paragraph runs and then the
 * character runs over it. Plain text is inserted as it is. Import wraps the document changes in an
 * abortable sequence, so a failure part of the way takes back the steps before it.
 */
#include "TextImport.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "GlobalErrorCode.h"
#include "IBoolData.h"
#include "IIntData.h"
#include "IRealNumberData.h"
#include "ISession.h"
#include "IStringData.h"
#include "ISwatchUtils.h"
#include "ITextAttributeUtils.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "TextEncoding.h"
#include "TextStyles.h"

namespace host {
namespace {

// The headers are plain ASCII, which reads the same in both encodings, so they can be compared
// with the raw bytes before the encoding is known.
constexpr std::string_view kMacHeader = "<ASCII-MAC>";
constexpr std::string_view kWinHeader = "<ASCII-WIN>";

// CR LF, CR and LF each become one CR.
std::u16string UnifyLineEnds(std::u16string_view in) {
    std::u16string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // At CR LF the CR is passed over and the LF is then written as CR, so "a", CR LF, "b", LF,
        // "c" becomes three paragraphs and not four.
        if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') ++i;
        out.push_back(in[i] == u'\n' ? u'\r' : in[i]);
    }
    return out;
}

std::string Narrow(std::u16string_view text) { return text::EncodeUTF8(text); }

// The whole text must be one number within low and high: "12pt" and an empty text are refused. The
// range test is written as a negated "inside", so that NaN, which fails both comparisons, is
// refused too. On failure *out is left as it was.
bool ParseNumber(std::u16string_view text, double low, double high, double* out) {
    const std::string narrow = Narrow(text);
    if (narrow.empty()) return false;
    double value = 0;
    const auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (ec != std::errc() || end != narrow.data() + narrow.size() || !(value >= low && value <= high)) return false;
    *out = value;
    return true;
}

// Backslash escapes taken out of a tag's value.
std::u16string Unescape(std::u16string_view value) {
    std::u16string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The unit after a backslash is taken literally, even another backslash. A backslash that
        // ends the value has nothing to escape and is kept.
        if (value[i] == u'\\' && i + 1 < value.size()) ++i;
        out.push_back(value[i]);
    }
    return out;
}

// The order matters: the index of a name is the number stored in the alignment attribute, so
// "Right" is 2. Inserting or moving an entry would change the alignment of imported text.
const std::u16string_view kAlignments[] = {u"Left",        u"Center",       u"Right", u"JustifyFull",
                                           u"JustifyLeft", u"JustifyCenter", u"JustifyRight", u"Auto",
                                           u"ToSpine",     u"AwayFromSpine"};

// Walks the text once. Tags change the current formatting in chars_ and para_, and Emit and
// EndParagraph stamp that formatting on the text that follows or closes.
class TaggedReader {
public:
    // Keeps a view and not a copy, so the text must outlive the reader.
    TaggedReader(std::u16string_view text, TaggedText* out) : in_(text), out_(out) {}

    bool Read(std::string* error) {
        while (pos_ < in_.size()) {
            const char16_t c = in_[pos_];
            if (c == u'<') {
                // Tag has already recorded the message, so leaving the loop is enough; the error
                // is reported below.
                if (!Tag()) break;
            } else if (c == u'>') {
                Fail("a '>' stands outside a tag");
                break;
            } else if (c == u'\\') {
                if (pos_ + 1 >= in_.size()) {
                    Fail("the text ends inside an escape");
                    break;
                }
                Emit(in_[pos_ + 1]);
                pos_ += 2;
            } else {
                // The header's line ends are no text.
                if (!(header_ && c == u'\r')) Emit(c);
                ++pos_;
            }
        }
        if (!error_.empty()) {
            // The position refers to the decoded text after its line ends were unified, not to the
            // bytes of the input.
            if (error) *error = error_ + " (at character " + std::to_string(pos_) + ")";
            return false;
        }
        // Closes a last paragraph that has no CR of its own. When the text ends in CR nothing is
        // left over, and no empty run is added.
        if (paragraphStart_ < static_cast<int32_t>(out_->text.size())) EndParagraph();
        return true;
    }

private:
    bool Fail(const std::string& message) {
        // The first message is kept, as it names the cause. The false result lets callers report
        // and return in one statement.
        if (error_.empty()) error_ = message;
        return false;
    }

    void Emit(char16_t c) {
        // From the first character on, a CR is text and no longer a line end of the header.
        header_ = false;
        out_->text.push_back(c);
        // A run grows as long as the formatting compares equal, so a tag that sets what is already
        // set does not split it. The run lengths add up to the length of the text, which Importer
        // relies on when it steps from run to run.
        if (!out_->chars.empty() && out_->chars.back().format == chars_) {
            ++out_->chars.back().length;
        } else {
            out_->chars.push_back({1, chars_});
        }
        if (c == u'\r') EndParagraph();
    }

    void EndParagraph() {
        // The paragraph's length includes its closing CR. It takes para_ as it stands at this
        // point, so a paragraph tag in the middle of a paragraph counts for the whole of it.
        // Neighbours with equal formatting share a run: "ab", CR, "cd", CR gives one run of 6.
        const int32_t end = static_cast<int32_t>(out_->text.size());
        const int32_t length = end - paragraphStart_;
        if (!out_->paragraphs.empty() && out_->paragraphs.back().format == para_) {
            out_->paragraphs.back().length += length;
        } else {
            out_->paragraphs.push_back({length, para_});
        }
        paragraphStart_ = end;
    }

    // Reads one tag at pos_ ('<'), nested tags inside its value included.
    bool Tag() {
        const std::size_t open = pos_;
        // Depth counts open brackets, because a colour table holds entries in brackets of their
        // own. In <ctable:=<...>> the first '>' brings the depth from 2 to 1, and the second ends
        // the tag.
        int depth = 0;
        std::size_t close = open;
        for (; close < in_.size(); ++close) {
            const char16_t c = in_[close];
            if (c == u'\\') {
                // Steps over the escaped unit, so that an escaped bracket neither opens nor closes
                // anything. If the backslash is the last unit, close ends up past the size, which
                // the >= test below also catches.
                ++close;
            } else if (c == u'<') {
                ++depth;
            } else if (c == u'>' && --depth == 0) {
                break;
            }
        }
        if (close >= in_.size()) return Fail("a tag is not closed");
        const std::u16string_view body = in_.substr(open + 1, close - open - 1);
        // Only the first colon divides name from value, so the value can hold further colons, as a
        // colour table does.
        const std::size_t colon = body.find(u':');
        const std::u16string_view name = body.substr(0, colon);
        // The missing colon needs its own case: npos + 1 wraps round to 0, and the whole body
        // would be taken as the value.
        const std::u16string_view raw = colon == std::u16string_view::npos ? std::u16string_view() : body.substr(colon + 1);
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char16_t c) {
                return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
            })) {
            return Fail("a tag has no valid name");
        }
        // Taken before pos_ moves on; a header tag is accepted only as the very first thing in the
        // text.
        const bool first = open == 0;
        pos_ = close + 1;
        return Apply(name, raw, first);
    }

    bool Apply(std::u16string_view name, std::u16string_view raw, bool first) {
        // The colour table gets raw instead of this value, since it must still tell an escaped
        // colon in a name from one that separates fields.
        const std::u16string value = Unescape(raw);
        if (name == u"ASCII-MAC" || name == u"ASCII-WIN") {
            if (!first) return Fail("the header stands twice or not at the start");
            return true;
        }
        if (name.size() > 2 && name.substr(0, 2) == u"0x") {
            uint32_t cp = 0;
            const std::string hex = Narrow(name.substr(2));
            const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), cp, 16);
            // The digits must be used up completely, lie within Unicode and not name half of a
            // surrogate pair. Such a tag takes no value.
            if (ec != std::errc() || end != hex.data() + hex.size() || hex.size() > 6 || cp > 0x10FFFF ||
                (cp >= 0xD800 && cp <= 0xDFFF) || !raw.empty()) {
                return Fail("a special character is not valid");
            }
            std::u16string units;
            text::AppendCodePoint(units, cp);
            // A code point above 0xFFFF comes out as two units, each counted in the run: 0x1F600
            // is emitted as D83D DE00.
            for (const char16_t unit : units) Emit(unit);
            return true;
        }
        // These tags and the colour table return before header_ is cleared, so the line ends after
        // them are still dropped.
        if (name == u"vsn" || name == u"fset") return true;
        if (name == u"ctable") return ColorTable(raw);
        header_ = false;
        if (name == u"pstyle" || name == u"ParaStyle") {
            para_.styled = true;
            // The empty name stands for the document's root paragraph style, see StyleNamed. The
            // styled flag tells this apart from text that names no style at all.
            para_.style = value == u"NormalParagraphStyle" ? std::u16string() : value;
            return true;
        }
        if (name == u"cstyle" || name == u"CharStyle") {
            chars_.styled = true;
            chars_.style = value;
            return true;
        }
        if (name == u"ct") chars_.fontStyle = value;
        else if (name == u"cf" || name == u"cFont") chars_.font = value;
        else if (name == u"cc" || name == u"cColor") chars_.color = value;
        else if (name == u"ccase") chars_.textCase = value;
        else if (name == u"cp") chars_.position = value;
        else if (name == u"cs" || name == u"cSize") {
            // -1 means no size of its own. <cs:12> sets 12, and an empty <cs:> goes back to -1,
            // which Overrides passes over. The same holds for the tint below.
            double size = -1;
            if (!value.empty() && !ParseNumber(value, 0.1, 1296, &size)) return Fail("a point size is not valid");
            chars_.size = size;
        } else if (name == u"cct") {
            double tint = -1;
            if (!value.empty() && !ParseNumber(value, 0, 100, &tint)) return Fail("a tint is not valid");
            chars_.tint = tint;
        } else if (name == u"cu" || name == u"cstrike") {
            // Three states: -1 leaves the matter to the style, while 0 is an explicit off that is
            // applied as an override, just as 1 is an explicit on.
            int8_t flag = -1;
            if (value == u"1") flag = 1;
            else if (value == u"0") flag = 0;
            else if (!value.empty()) return Fail("an on/off value is not 0 or 1");
            (name == u"cu" ? chars_.underline : chars_.strike) = flag;
        } else if (name == u"pta") {
            int32_t alignment = -1;
            if (!value.empty()) {
                const auto* found = std::find(std::begin(kAlignments), std::end(kAlignments), value);
                if (found == std::end(kAlignments)) return Fail("an alignment is not known");
                alignment = static_cast<int32_t>(found - std::begin(kAlignments));
            }
            para_.alignment = alignment;
        } else {
            // An unknown tag is counted and passed over, so the text around it is still imported.
            ++out_->unknownTags;
        }
        return true;
    }

    // =<Name:COLOR:CMYK:Process:c,m,y,k> entries, values 0..1.
    bool ColorTable(std::u16string_view raw) {
        std::size_t at = 0;
        while (at < raw.size()) {
            if (raw.substr(at, 2) != u"=<") return Fail("the colour table is not valid");
            std::size_t end = at + 2;
            while (end < raw.size() && raw[end] != u'>') end += raw[end] == u'\\' ? 2 : 1;
            // An entry that ends in a backslash can push end past the size by one, so the test is
            // >= and not equality.
            if (end >= raw.size()) return Fail("the colour table is not valid");
            const std::u16string entry(raw.substr(at + 2, end - at - 2));
            // Split at unescaped colons.
            std::vector<std::u16string> fields(1);
            // An escaped unit goes into the current field without its backslash, so a colour name
            // may contain a colon. "Red:COLOR:CMYK:Process:0,1,1,0" gives five fields.
            for (std::size_t i = 0; i < entry.size(); ++i) {
                if (entry[i] == u'\\' && i + 1 < entry.size()) fields.back().push_back(entry[++i]);
                else if (entry[i] == u':') fields.emplace_back();
                else fields.back().push_back(entry[i]);
            }
            TaggedColor color;
            color.name = fields[0];
            const bool known = fields.size() == 5 && fields[1] == u"COLOR" &&
                               (fields[2] == u"CMYK" || fields[2] == u"RGB") &&
                               (fields[3] == u"Process" || fields[3] == u"Spot");
            // A spot colour given in RGB is well formed but not read; it is counted as unknown and
            // does not fail the import.
            if (known && !(fields[2] == u"RGB" && fields[3] == u"Spot")) {
                const bool rgb = fields[2] == u"RGB";
                const int count = rgb ? 3 : 4;
                double values[4] = {};
                std::u16string_view list = fields[4];
                for (int n = 0; n < count; ++n) {
                    // The last value takes the whole rest of the list, so a surplus value such as
                    // the fifth in "0,1,1,0,5" makes the number invalid. A missing comma earlier
                    // on is refused as well.
                    const std::size_t comma = n < count - 1 ? list.find(u',') : list.size();
                    if (comma == std::u16string_view::npos || !ParseNumber(list.substr(0, comma), 0, 1, &values[n])) {
                        return Fail("a colour of the colour table is not valid");
                    }
                    list = n < count - 1 ? list.substr(comma + 1) : std::u16string_view();
                }
                if (rgb) {
                    color.model = TaggedColor::Model::kRGB;
                    // The table's 0..1 values are scaled to the ranges used for swatches: 0..255
                    // here and 0..100 for the inks below. A magenta of 0.5 becomes 50.
                    color.r = values[0] * 255;
                    color.g = values[1] * 255;
                    color.b = values[2] * 255;
                } else {
                    color.model = fields[3] == u"Spot" ? TaggedColor::Model::kSpot : TaggedColor::Model::kProcess;
                    color.c = values[0] * 100;
                    color.m = values[1] * 100;
                    color.y = values[2] * 100;
                    color.k = values[3] * 100;
                }
                // An empty colour name means "no colour" in a character format, so no text could
                // refer to a nameless entry.
                if (!color.name.empty()) out_->colors.push_back(color);
            } else {
                ++out_->unknownTags;  // a colour model the host does not read
            }
            at = end + 1;
        }
        return true;
    }

    std::u16string_view in_;
    std::size_t pos_ = 0;
    TaggedText* out_;
    TaggedCharFormat chars_;
    TaggedParaFormat para_;
    // Index in the output text where the open paragraph begins.
    int32_t paragraphStart_ = 0;
    bool header_ = true;  // nothing but header tags read yet
    std::string error_;
};

// A small RTF reader: groups, control words and symbols, hex and Unicode
// characters; the destinations that hold no body text are skipped.
class RtfReader {
public:
    RtfReader(std::string_view in, TaggedText* out) : in_(in), out_(out) {}

    bool Read(std::string* error) {
        if (in_.substr(0, 5) != "{\\rtf") return Fail(error, "the text is no RTF");
        std::vector<State> stack;
        State state;
        bool closed = false;
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                if (closed) return Fail(error, "text follows the end of the document");
                // The state is saved at '{' and put back at '}', so bold, italic or skipping that
                // starts inside a group ends with it: in "{\b x}y" the x is bold and the y is not.
                stack.push_back(state);
                pendingSkip_ = 0;
                ++pos_;
                if (stack.size() > 1000) return Fail(error, "groups nest too deeply");
            } else if (c == '}') {
                if (stack.empty()) return Fail(error, "a group is closed that was not opened");
                state = stack.back();
                stack.pop_back();
                pendingSkip_ = 0;
                ++pos_;
                if (stack.empty()) closed = true;
            } else if (c == '\\') {
                if (!Control(state, error)) return false;
            } else if (c == '\r' || c == '\n') {
                // Line ends in the source are mere layout in RTF; paragraphs come from \par.
                ++pos_;
            } else {
                if (closed) return Fail(error, "text follows the end of the document");
                if (pendingSkip_ > 0) --pendingSkip_;
                else EmitByte(state, static_cast<unsigned char>(c));
                ++pos_;
            }
        }
        if (!stack.empty() || !closed) return Fail(error, "a group is not closed");
        return true;
    }

private:
    struct State {
        bool bold = false;
        bool italic = false;
        bool skip = false;
        int32_t unicodeSkip = 1;
    };

    bool Fail(std::string* error, const std::string& message) {
        if (error) *error = message + " (at byte " + std::to_string(pos_) + ")";
        return false;
    }

    void Emit(const State& state, char16_t c) {
        if (state.skip) return;
        TaggedCharFormat format;
        // Bold and italic become a font style name, as the text attributes have no separate
        // switches here. Plain text leaves the name empty and so gets no style override.
        if (state.bold || state.italic) format.fontStyle = state.bold && state.italic ? u"Bold Italic" : state.bold ? u"Bold" : u"Italic";
        out_->text.push_back(c);
        // Only text and character runs are built from RTF. With no paragraph runs, Importer's
        // paragraph loop has nothing to do for it.
        if (!out_->chars.empty() && out_->chars.back().format == format) ++out_->chars.back().length;
        else out_->chars.push_back({1, format});
    }
    void EmitByte(const State& state, unsigned char b) {
        std::u16string decoded;
        // Both encodings use one byte for a character, so bytes can be decoded singly. Taking
        // decoded[0] relies on the decoder giving a unit for the byte.
        if (mac_) text::DecodeMacRoman(std::string_view(reinterpret_cast<const char*>(&b), 1), decoded);
        else text::DecodeWindows1252(std::string_view(reinterpret_cast<const char*>(&b), 1), decoded);
        Emit(state, decoded[0]);
    }

    bool Control(State& state, std::string* error) {
        ++pos_;  // the backslash
        if (pos_ >= in_.size()) return Fail(error, "the text ends inside a control word");
        const char c = in_[pos_];
        auto alpha = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
        if (!alpha(c)) {
            ++pos_;
            switch (c) {
                case '\\': case '{': case '}': Emit(state, static_cast<unsigned char>(c)); break;
                case '~': Emit(state, 0x00A0); break;
                case '-': Emit(state, 0x00AD); break;
                case '_': Emit(state, 0x2011); break;
                // Marks a destination that a reader may ignore; the rest of its group is passed
                // over, and the closing brace ends the skipping.
                case '*': state.skip = true; break;
                case '\r': case '\n': Emit(state, u'\r'); break;
                case '\'': {
                    if (pos_ + 2 > in_.size()) return Fail(error, "a hex character is cut short");
                    unsigned value = 0;
                    const auto [end, ec] = std::from_chars(in_.data() + pos_, in_.data() + pos_ + 2, value, 16);
                    // Both digits must be used: "4g" would parse as 4 but stop one short of the
                    // end. A valid \'e9 is the byte 0xE9.
                    if (ec != std::errc() || end != in_.data() + pos_ + 2) return Fail(error, "a hex character is not valid");
                    pos_ += 2;
                    if (pendingSkip_ > 0) --pendingSkip_;
                    else EmitByte(state, static_cast<unsigned char>(value));
                    return true;
                }
                default: break;
            }
            return true;
        }
        const std::size_t start = pos_;
        while (pos_ < in_.size() && alpha(in_[pos_])) ++pos_;
        const std::string_view word = in_.substr(start, pos_ - start);
        bool hasValue = false;
        int32_t value = 0;
        // The minus sign belongs to the value, so the start is noted before it is stepped over.
        const std::size_t digits = pos_;
        if (pos_ < in_.size() && in_[pos_] == '-') ++pos_;
        while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') ++pos_;
        if (pos_ > digits) {
            const auto [end, ec] = std::from_chars(in_.data() + digits, in_.data() + pos_, value);
            if (ec != std::errc() || end != in_.data() + pos_) return Fail(error, "a control word's value is not valid");
            hasValue = true;
        }
        // One space after a control word ends the word and is no text; a second space would be
        // emitted.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        pendingSkip_ = 0;
        // A switch without a value is on: \b and \b1 turn bold on, and \b0 turns it off.
        const bool on = !hasValue || value != 0;
        if (word == "par") Emit(state, u'\r');
        else if (word == "line") Emit(state, u'\n');
        else if (word == "tab") Emit(state, u'\t');
        else if (word == "emdash") Emit(state, 0x2014);
        else if (word == "endash") Emit(state, 0x2013);
        else if (word == "b") state.bold = on;
        else if (word == "i") state.italic = on;
        else if (word == "plain") state.bold = state.italic = false;
        else if (word == "mac") mac_ = true;
        else if (word == "ansi") mac_ = false;
        else if (word == "uc") state.unicodeSkip = std::clamp(value, 0, 8);
        else if (word == "u" && hasValue) {
            Emit(state, static_cast<char16_t>(value < 0 ? value + 65536 : value));
            pendingSkip_ = state.unicodeSkip;  // the stand-in characters for older readers
        } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" ||
                   word == "pict" || word == "header" || word == "footer" || word == "footnote" ||
                   word == "object" || word == "listtable" || word == "listoverridetable") {
            // Holds until the group closes and the saved state comes back.
            state.skip = true;
        }
        return true;
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    TaggedText* out_;
    // Kept outside State, so the encoding applies to the rest of the document and not just to the
    // group that names it.
    bool mac_ = false;
    int32_t pendingSkip_ = 0;
};

// Builds and processes a command; false (the global error code set) when
// it could not be made or failed.
bool Run(ICommand* adopted, UID* made = nullptr) {
    // Takes over the caller's reference, so the command is released on each way out.
    InterfacePtr<ICommand> cmd(adopted);
    if (!cmd) {
        SetGlobalErrorCode(kFailure);
        return false;
    }
    if (CmdUtils::ProcessCommand(cmd) != 0) {
        // An error the command set itself is kept; the general failure only fills in when there is
        // none.
        if (GetGlobalErrorCode() == kSuccess) SetGlobalErrorCode(kFailure);
        return false;
    }
    // Read after processing, because a command that creates something lists the new object then.
    // StyleNamed and Overrides get the UID of a new style or font family this way.
    if (made) *made = cmd->GetItemList().Length() > 0 ? cmd->GetItemList().At(0) : kInvalidUID;
    return true;
}

template <class T>
InterfacePtr<T> SessionInterface() {
    return InterfacePtr<T>(GetExecutionContextSession(), T::kDefaultIID);
}

// The style of that name, made when the document lacks it.
bool StyleNamed(IDataBase* db, const std::u16string& name, bool paragraph, UID* style) {
    if (name.empty()) {
        *style = RootStyle(db, paragraph);
        return style->IsValid();
    }
    StyleTableImpl* table = FindStyleTable(db, paragraph);
    if (!table) return false;
    *style = table->FindByName(PMString(name, PMString::kNoTranslate));
    // An existing style is used as the document defines it. A missing one is made with an empty
    // attribute list, so the text keeps its style name even though the look of that style is not
    // known.
    if (style->IsValid()) return true;
    return Run(SessionInterface<ITextUtils>()->BuildNewStyleCmd(db, PMString(name, PMString::kNoTranslate), paragraph,
                                                                 kInvalidUID, AttributeBossList()),
               style) &&
           style->IsValid();
}

template <class I, class V>
void Add(AttributeBossList& list, ClassID cls, const V& value) {
    InterfacePtr<I> data(CreateObject2<I>(cls));
    if (!data) return;
    data->Set(value);
    list.ApplyAttribute(data);
}

class Importer {
public:
    Importer(const UIDRef& story, TextImportResult* result) : story_(story), db_(story.GetDataBase()), result_(result) {}

    bool Insert(const TaggedText& text, int32_t at) {
        InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story_));
        if (!cmds) return false;
        // Empty text is a success with nothing to do, not a failure that would abort the sequence.
        if (text.text.empty()) return true;
        colors_ = &text.colors;
        const int32_t length = static_cast<int32_t>(text.text.size());
        if (!Run(cmds->InsertCmd(at, WideString(text.text)))) return false;
        // What the text took from its neighbours gives way to what it says.
        const std::vector<ClassID> classes = {kTextAttrFontStyleBoss,     kTextAttrFontFamilyBoss, kTextAttrFillColorBoss,
                                              kTextAttrPointSizeBoss,     kTextAttrUnderlineBoss,  kTextAttrSuperscriptBoss,
                                              kTextAttrSubscriptBoss,     kTextAttrStrikethroughBoss,
                                              kTextAttrCapitalizationBoss, kTextAttrFillTintBoss,  kTextAttrAlignmentBoss};
        // The list holds the classes that the alignment step and Overrides can set. An attribute
        // added to either needs its class here too, or imported text that does not mention it
        // would keep a neighbour's value.
        if (!Run(SessionInterface<ITextAttributeUtils>()->BuildClearOverridesCmd(story_, at, length, classes))) return false;
        int32_t start = at;
        for (const TaggedParaRun& run : text.paragraphs) {
            UID style;
            // The style comes first, and the alignment is then laid over it as an override.
            if (run.format.styled && (!StyleNamed(db_, run.format.style, true, &style) ||
                                      !Run(cmds->ApplyStyleCmd(start, run.length, style)))) {
                return false;
            }
            // 0 is a real alignment, Left; only a negative value means that none was given.
            if (run.format.alignment >= 0) {
                AttributeBossList list;
                Add<IIntData>(list, kTextAttrAlignmentBoss, run.format.alignment);
                if (!Apply(start, run.length, list)) return false;
            }
            start += run.length;
        }
        // The character runs cover the same text a second time, so the walk starts again at the
        // insertion point.
        start = at;
        for (const TaggedCharRun& run : text.chars) {
            UID style;
            if (run.format.styled && (!StyleNamed(db_, run.format.style, false, &style) ||
                                      !Run(cmds->ApplyStyleCmd(start, run.length, style)))) {
                return false;
            }
            AttributeBossList list;
            if (!Overrides(run.format, &list)) return false;
            if (list.CountBosses() > 0 && !Apply(start, run.length, list)) return false;
            start += run.length;
        }
        result_->length = length;
        return true;
    }

private:
    bool Apply(int32_t start, int32_t length, const AttributeBossList& list) {
        return Run(SessionInterface<ITextAttributeUtils>()->BuildApplyAttributesCmd(story_, start, length, list));
    }

    // Collects the settings that the run states explicitly; the rest stays with the style. It
    // fails only when a font family or swatch can be neither found nor made.
    bool Overrides(const TaggedCharFormat& f, AttributeBossList* list) {
        if (!f.fontStyle.empty()) Add<IStringData>(*list, kTextAttrFontStyleBoss, PMString(f.fontStyle, PMString::kNoTranslate));
        if (f.size > 0) Add<IRealNumberData>(*list, kTextAttrPointSizeBoss, f.size);
        if (f.underline >= 0) Add<IBoolData>(*list, kTextAttrUnderlineBoss, f.underline == 1);
        if (f.strike >= 0) Add<IBoolData>(*list, kTextAttrStrikethroughBoss, f.strike == 1);
        if (f.position == u"Superscript") Add<IBoolData>(*list, kTextAttrSuperscriptBoss, true);
        if (f.position == u"Subscript") Add<IBoolData>(*list, kTextAttrSubscriptBoss, true);
        // The attribute's numbers are 2 for all caps, 1 for small caps and 0 for normal. A name
        // outside these three adds nothing.
        if (f.textCase == u"All Caps") Add<IIntData>(*list, kTextAttrCapitalizationBoss, 2);
        else if (f.textCase == u"Small Caps") Add<IIntData>(*list, kTextAttrCapitalizationBoss, 1);
        else if (f.textCase == u"Normal") Add<IIntData>(*list, kTextAttrCapitalizationBoss, 0);
        // 0 is a valid tint, so the test is >= 0, whereas a size of 0 is never accepted by the
        // reader.
        if (f.tint >= 0) Add<IRealNumberData>(*list, kTextAttrFillTintBoss, f.tint);
        if (!f.font.empty()) {
            UID family;
            if (!Run(SessionInterface<ITextUtils>()->BuildAddFontFamilyCmd(db_, PMString(f.font, PMString::kNoTranslate)),
                     &family) ||
                !family.IsValid()) {
                return false;
            }
            Add<IUIDData>(*list, kTextAttrFontFamilyBoss, UIDRef(db_, family));
        }
        if (!f.color.empty()) {
            const PMString name(f.color, PMString::kNoTranslate);
            InterfacePtr<ISwatchUtils> swatches = SessionInterface<ISwatchUtils>();
            if (!swatches) return false;
            // A swatch the document already has under this name wins over the definition in the
            // colour table.
            UID swatch = swatches->FindSwatch(db_, name);
            if (!swatch.IsValid()) {
                // Made from the colour table, or black when it does not define the colour.
                TaggedColor color;
                color.name = f.color;
                color.k = 100;
                for (const TaggedColor& defined : *colors_) {
                    // The search does not stop at the first match, so the last of several
                    // definitions with one name counts.
                    if (defined.name == f.color) color = defined;
                }
                switch (color.model) {
                    case TaggedColor::Model::kRGB:
                        swatch = swatches->CreateRGBSwatch(db_, name, color.r, color.g, color.b);
                        break;
                    case TaggedColor::Model::kSpot:
                        swatch = swatches->CreateSpotSwatch(db_, name, color.c, color.m, color.y, color.k);
                        break;
                    case TaggedColor::Model::kProcess:
                        swatch = swatches->CreateProcessSwatch(db_, name, color.c, color.m, color.y, color.k);
                        break;
                }
                if (!swatch.IsValid()) return false;
            }
            Add<IUIDData>(*list, kTextAttrFillColorBoss, UIDRef(db_, swatch));
        }
        return true;
    }

    UIDRef story_;
    IDataBase* db_;
    TextImportResult* result_;
    // Points into the TaggedText given to Insert, which must stay alive while the runs are
    // applied.
    const std::vector<TaggedColor>* colors_ = nullptr;
};

// Checks the insertion point, then runs `insert` in an abortable sequence.
template <class F>
int32_t Import(const UIDRef& story, int32_t at, TextImportResult* result, F insert) {
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    // The position must lie in front of an existing character: at equal to the story's length is
    // refused as well.
    if (!model || at < 0 || at >= model->TotalLength()) {
        result->error = "the story or the insertion point is not valid";
        return kFailure;
    }
    ICommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    if (!seq) {
        result->error = "no command sequence could be begun";
        return kFailure;
    }
    if (!insert()) {
        // Takes back what was inserted and formatted so far. The global error code is then
        // cleared, and the caller learns of the failure from the result and the return value.
        CmdUtils::AbortCommandSequence(seq);
        ClearGlobalErrorCode();
        result->error = "the text could not be inserted";
        result->length = 0;
        return kFailure;
    }
    // Ending the sequence can fail too, even after a successful insert, so the length already
    // stored is set back to 0.
    if (CmdUtils::EndAbortableCmdSeq(seq) != 0) {
        ClearGlobalErrorCode();
        result->error = "the text could not be inserted";
        result->length = 0;
        return kFailure;
    }
    result->imported = true;
    return kSuccess;
}

}  // namespace

bool ParseTaggedText(std::string_view bytes, TaggedText* out, std::string* error) {
    *out = TaggedText{};
    std::u16string decoded;
    if (bytes.substr(0, kMacHeader.size()) == kMacHeader) {
        text::DecodeMacRoman(bytes, decoded);
    } else if (bytes.substr(0, kWinHeader.size()) == kWinHeader) {
        text::DecodeWindows1252(bytes, decoded);
    } else {
        if (error) *error = "the text has no Tagged Text header";
        return false;
    }
    TaggedText read;
    // The reader only holds a view of this string, so it has to stay a named local until Read is
    // done.
    const std::u16string unified = UnifyLineEnds(decoded);
    TaggedReader reader(unified, &read);
    if (!reader.Read(error)) return false;
    *out = std::move(read);
    return true;
}

bool ParseRtf(std::string_view bytes, TaggedText* out, std::string* error) {
    *out = TaggedText{};
    TaggedText read;
    // The bytes are not decoded beforehand, since the control words \mac and \ansi inside them
    // decide how they are to be read.
    if (!RtfReader(bytes, &read).Read(error)) return false;
    // A paragraph run per paragraph keeps the paragraphs' formatting as it is.
    *out = std::move(read);
    return true;
}

std::u16string DecodePlainText(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::u16string decoded;
    if (!text::DecodeUTF8(bytes, decoded)) {
        // A failed decode may leave part of the text behind. The bytes "caf" and 0xE9 are not
        // valid UTF-8, so they are read again from the start as Windows-1252 and give "café".
        decoded.clear();
        text::DecodeWindows1252(bytes, decoded);
    }
    return UnifyLineEnds(decoded);
}

int32_t CanImportTaggedText(std::string_view bytes) {
    // A recognised header scores 2, above the 1 that CanImportPlainText gives the same bytes.
    return bytes.substr(0, kMacHeader.size()) == kMacHeader || bytes.substr(0, kWinHeader.size()) == kWinHeader ? 2 : 0;
}

int32_t CanImportRtf(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf" ? 2 : 0; }

int32_t CanImportPlainText(std::string_view bytes) {
    // Any bytes are text; a NUL makes it unlikely.
    return bytes.find('\0') == std::string_view::npos ? 1 : 0;
}

int32_t ImportTaggedText(const UIDRef& story, int32_t at, std::string_view bytes, TextImportResult* result) {
    TextImportResult local;
    // The caller may pass null; a local result then takes its place, so the code below need not
    // test for it.
    if (!result) result = &local;
    *result = TextImportResult{};
    TaggedText text;
    if (!ParseTaggedText(bytes, &text, &result->error)) return kFailure;
    // Stored before the import, so the count is reported even when the insertion fails.
    result->unknownTags = text.unknownTags;
    return Import(story, at, result, [&] { return Importer(story, result).Insert(text, at); });
}

int32_t ImportRtf(const UIDRef& story, int32_t at, std::string_view bytes, TextImportResult* result) {
    TextImportResult local;
    if (!result) result = &local;
    *result = TextImportResult{};
    TaggedText text;
    if (!ParseRtf(bytes, &text, &result->error)) return kFailure;
    return Import(story, at, result, [&] { return Importer(story, result).Insert(text, at); });
}

int32_t ImportPlainText(const UIDRef& story, int32_t at, std::string_view bytes, TextImportResult* result) {
    TextImportResult local;
    if (!result) result = &local;
    *result = TextImportResult{};
    TaggedText text;
    text.text = DecodePlainText(bytes);
    // Plain text keeps the formatting in effect where it lands.
    return Import(story, at, result, [&] {
        // Empty input counts as imported, with a length of 0.
        if (text.text.empty()) return true;
        InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
        if (!cmds || !Run(cmds->InsertCmd(at, WideString(text.text)))) return false;
        result->length = static_cast<int32_t>(text.text.size());
        return true;
    });
}

}  // namespace host
