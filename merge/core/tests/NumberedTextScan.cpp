/*
 * Reads C++ sources as plain text and reports which numbered texts, per family, the code can show,
 * with the place of each use, plus message keys written out whole. ScanSources gathers the source
 * paths, StripSource blanks comments and literals without moving a character, and a Scanner
 * receives the results. Its Run first indexes constants, arrays, calls and header names over every
 * source, then grows the list of numbered functions by their wrappers, and only then collects
 * numbers. That order matters, because a constant or a wrapper may be defined in a source read
 * later than its use. There is no real parser: brackets, neighbouring characters and a few naming
 * patterns decide what a piece of text means.
 */
#include "NumberedTextScan.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace numbered_text_scan {

namespace fs = std::filesystem;

namespace {

// "name(...)": where the name starts, its brackets and, for a definition,
// its body's braces (npos otherwise).
struct Call {
    // The offsets index SourceFile::text. For a lambda bound to a name, `at` is the variable's
    // name while `open` and `close` are the brackets of its parameter list.
    std::string name;
    size_t at, open, close, bodyOpen, bodyClose;
    bool member;       // "x.name(" or "x->name("
    bool declaration;  // "type name(...)": a declaration or definition, not a call
};

// Offsets in `calls`, `literals` and `lineStarts` all refer to the same positions, which holds
// only because StripSource keeps the length and the newlines of the raw text.
struct SourceFile {
    std::vector<Call> calls;
    std::string path;  // relative to the root
    std::string text;  // comments and literals blanked
    // The offset is that of the opening quote. The content keeps its backslashes as written, and
    // raw strings are not entered here.
    std::vector<std::pair<size_t, std::string>> literals;
    std::vector<size_t> lineStarts;
    std::map<std::string, std::string> constants;            // name -> its value text
    std::map<std::string, std::vector<std::string>> arrays;  // name -> its braced elements
};

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Colons are let through so that a qualified name such as Codes::kFull passes as one identifier;
// Evaluate cuts the qualifier off before it looks the name up.
bool IsIdentifier(const std::string& s) {
    if (s.empty() || !IsIdentStart(s[0])) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return IsIdent(c) || c == ':'; });
}

// A variable, a member or a dereferenced pointer: a status held somewhere.
bool IsVariable(std::string s) {
    while (!s.empty() && (s[0] == '*' || s[0] == '&')) s.erase(0, 1);
    // With leading * and & gone, "*status" and "state->error" pass, while "Next(x)" or "n + 1"
    // fail at the first bracket or space. CollectCalls uses the difference to decide what it
    // reports as unread.
    if (s.empty() || !IsIdentStart(s[0])) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsIdent(s[i]) || s[i] == '.' || s[i] == ':') continue;
        if (s[i] == '-' && i + 1 < s.size() && s[i + 1] == '>') {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// Plain digits only: "-5", "0x10" and "12u" are not decimal here, so they never become text
// numbers.
bool IsDecimal(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

size_t SkipSpace(const std::string& t, size_t i) {
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    return i;
}

// The index of the bracket that closes the one at `open`, or npos.
size_t MatchingClose(const std::string& t, size_t open) {
    // Needs a bracket at `open`. Only that kind of bracket is counted, which works because
    // brackets inside comments and literals have been blanked beforehand.
    const char o = t[open];
    const char c = o == '(' ? ')' : o == '{' ? '}' : ']';
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i] == o)
            ++depth;
        else if (t[i] == c && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// The text between two brackets split at its top-level commas.
std::vector<std::string> SplitArguments(const std::string& t, size_t open, size_t close) {
    std::vector<std::string> parts;
    // Depth is shared by the three bracket kinds, so for "a, f(b, c), d" only the first and the
    // last comma split, giving "a", "f(b, c)" and "d".
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open + 1; i < close; ++i) {
        const char c = t[i];
        if (c == '(' || c == '{' || c == '[')
            ++depth;
        else if (c == ')' || c == '}' || c == ']')
            --depth;
        else if (c == ',' && depth == 0) {
            parts.push_back(Trim(t.substr(start, i - start)));
            start = i + 1;
        }
    }
    const std::string last = Trim(t.substr(start, close - start));
    // Empty brackets give an empty list, not one empty argument. After a comma an empty last part
    // is kept, so "{1, 2,}" gives three parts and the positions of the others stay right.
    if (!last.empty() || !parts.empty()) parts.push_back(last);
    return parts;
}

// The name a parameter declaration gives ("const uint8_t* v1 = nullptr" -> "v1").
std::string ParameterName(const std::string& declaration) {
    // The default value goes first, then array bounds from the right, then the trailing identifier
    // is taken: "const int16_t texts[4] = {}" becomes "const int16_t texts[4]", "const int16_t
    // texts" and finally "texts". An unnamed "const char*" gives an empty string, which is why
    // callers test names for being empty.
    std::string d = declaration.substr(0, declaration.find('='));
    d = Trim(d);
    size_t end = d.size();
    while (end > 0 && d[end - 1] == ']') {  // arrays
        const size_t bracket = d.rfind('[', end - 1);
        if (bracket == std::string::npos) break;
        end = bracket;
    }
    d = Trim(d.substr(0, end));
    size_t start = d.size();
    while (start > 0 && IsIdent(d[start - 1])) --start;
    return d.substr(start);
}

// Compares the argument's text. A string literal keeps its quotes when it is blanked, so even a
// literal argument counts as given.
bool IsNullArgument(const std::string& a) { return a.empty() || a == "nullptr" || a == "NULL" || a == "0"; }

bool IsKeyword(const std::string& w) {
    static const std::set<std::string> words = {"if",     "for",      "while",   "switch",        "catch",  "return",
                                                "sizeof", "decltype", "alignof", "static_assert", "defined"};
    return words.count(w) > 0;
}

int LineOf(const SourceFile& file, size_t offset) {
    return static_cast<int>(std::upper_bound(file.lineStarts.begin(), file.lineStarts.end(), offset) -
                            file.lineStarts.begin());
}

std::string Where(const SourceFile& file, size_t offset) {
    return file.path + ":" + std::to_string(LineOf(file, offset));
}

// Braced arrays by name ("const int16_t texts[4] = {53, 54, 55, 56}").
void CollectArrays(SourceFile* file) {
    const std::string& t = file->text;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '[' || i == 0) continue;
        size_t nameEnd = i;
        while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(t[nameEnd - 1]))) --nameEnd;
        size_t nameStart = nameEnd;
        while (nameStart > 0 && IsIdent(t[nameStart - 1])) --nameStart;
        // A bracket without a name before it is a lambda capture, an attribute or the second
        // dimension of an array, so only one-dimensional arrays are collected.
        if (nameStart == nameEnd || !IsIdentStart(t[nameStart])) continue;
        const size_t close = MatchingClose(t, i);
        if (close == std::string::npos) continue;
        size_t j = SkipSpace(t, close + 1);
        // The equals sign is optional, so "texts[2]{53, 54}" is read like "texts[2] = {53, 54}".
        // An ordinary subscript is followed by something else and falls out at the brace test.
        if (j < t.size() && t[j] == '=') j = SkipSpace(t, j + 1);
        if (j >= t.size() || t[j] != '{') continue;
        const size_t brace = MatchingClose(t, j);
        // emplace keeps the first array of a name; a later one of the same name in this source is
        // ignored.
        if (brace != std::string::npos)
            file->arrays.emplace(t.substr(nameStart, nameEnd - nameStart), SplitArguments(t, j, brace));
    }
}

// Named constants and enum entries ("kName = 12", "kName = kOther").
void CollectConstants(SourceFile* file) {
    CollectArrays(file);
    const std::string& t = file->text;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        // A constant is recognised by its spelling alone: a k that starts a word and is followed
        // by a capital. In "markA" the k has a letter before it and is passed over.
        if (t[i] != 'k' || (i > 0 && IsIdent(t[i - 1])) || !std::isupper(static_cast<unsigned char>(t[i + 1])))
            continue;
        size_t end = i;
        while (end < t.size() && IsIdent(t[end])) ++end;
        const std::string name = t.substr(i, end - i);
        size_t j = SkipSpace(t, end);
        // A second equals sign makes it a comparison, not a definition.
        if (j >= t.size() || t[j] != '=' || (j + 1 < t.size() && t[j + 1] == '=')) continue;
        size_t k = SkipSpace(t, j + 1);
        size_t valueEnd = k;
        // The value ends at a comma for enum entries, at a semicolon for constants, at a brace for
        // the last enum entry and at a line end for an entry with nothing after it.
        while (valueEnd < t.size() && t[valueEnd] != ',' && t[valueEnd] != ';' && t[valueEnd] != '}' &&
               t[valueEnd] != '\n')
            ++valueEnd;
        const std::string value = Trim(t.substr(k, valueEnd - k));
        // Only a number or another name is kept. "kBase + 1" is dropped here, and a use of that
        // constant then cannot be evaluated. The first definition of a name in a source wins.
        if (IsDecimal(value) || IsIdentifier(value)) file->constants.emplace(name, value);
        i = end;
    }
}

class Scanner {
public:
    explicit Scanner(const ScanRules& rules) : rules_(rules), functions_(rules.functions) {}

    void Add(SourceFile file) { files_.push_back(std::move(file)); }

    Findings Run() {
        // This pass must finish for every source before wrappers are sought: Lookup needs the
        // complete set of header names, and Evaluate searches the constants of the other sources.
        for (SourceFile& f : files_) {
            CollectConstants(&f);
            FindCalls(&f);
            if (f.path.size() > 2 && f.path.compare(f.path.size() - 2, 2, ".h") == 0)
                for (const Call& c : f.calls) declared_.insert(c.name);
        }
        // Wrappers of wrappers: a few rounds settle every chain the sources have.
        for (int round = 0; round < 6; ++round)
            if (!DiscoverWrappers()) break;
        Findings found;
        // Collecting comes last, when functions_ no longer changes, so a call through a wrapper is
        // read no matter which source defines the wrapper.
        for (const SourceFile& f : files_) {
            CollectCalls(f, &found);
            if (!rules_.statusFamily.empty()) {
                CollectStatuses(f, &found);
                CollectStatusConstants(f, &found);
            }
            CollectKeys(f, &found);
        }
        return found;
    }

private:
    // Plain calls and definitions (member calls are other classes' functions
    // that happen to share a name).
    template <class Visit>
    static void ForEachCall(const SourceFile& f, Visit visit) {
        for (const Call& c : f.calls)
            if (!c.member) visit(c.name, c.at, c.open, c.close, c.bodyOpen, c.bodyClose);
    }
    // The same for calls only (no definitions or declarations).
    template <class Visit>
    static void ForEachPlainCall(const SourceFile& f, Visit visit) {
        for (const Call& c : f.calls)
            if (!c.member && !c.declaration && c.bodyOpen == std::string::npos) visit(c.name, c.at, c.open, c.close);
    }

    // The numbered function `name` as seen from `file`: a wrapper defined in
    // another source file counts only when a header declares it.
    const NumberedFunction* Lookup(const std::string& name, const SourceFile& file) const {
        const auto fn = functions_.find(name);
        if (fn == functions_.end()) return nullptr;
        const auto home = homes_.find(name);
        // Functions given by the rules have no home and are known everywhere. A discovered wrapper
        // is known in its own source, and elsewhere only if its name appears before brackets in a
        // header; this keeps local helpers of the same name in other sources apart.
        if (home == homes_.end() || home->second == file.path || declared_.count(name)) return &fn->second;
        return nullptr;
    }

    // Every "name(...)" of the file, with its body when it is a definition.
    static void FindCalls(SourceFile* file) {
        const std::string& t = file->text;
        for (size_t i = 0; i < t.size(); ++i) {
            if (!IsIdentStart(t[i]) || (i > 0 && (IsIdent(t[i - 1])))) continue;
            size_t end = i;
            while (end < t.size() && IsIdent(t[end])) ++end;
            const std::string name = t.substr(i, end - i);
            size_t open = SkipSpace(t, end);
            // a lambda: "auto name = [captures](params)"
            size_t lambdaOpen = std::string::npos;
            // The variable's name stands for the lambda, and the brackets that count are those
            // after the captures. For "auto fail = [&](short n) {" the call is named "fail" and
            // its parameter list is "(short n)".
            if (open < t.size() && t[open] == '=') {
                size_t b = SkipSpace(t, open + 1);
                if (b < t.size() && t[b] == '[') {
                    const size_t close = MatchingClose(t, b);
                    if (close != std::string::npos) {
                        const size_t p = SkipSpace(t, close + 1);
                        if (p < t.size() && t[p] == '(') lambdaOpen = p;
                    }
                }
            }
            if (lambdaOpen != std::string::npos) open = lambdaOpen;
            if (open >= t.size() || t[open] != '(' || IsKeyword(name)) {
                // The scan resumes after the name, not after the brackets, so calls nested in
                // arguments and bodies are found too. The same step ends the loop body below.
                i = end - 1;
                continue;
            }
            const size_t close = MatchingClose(t, open);
            // Without a matching bracket no later extent could be trusted, so the scan of this
            // text ends and keeps the calls found so far.
            if (close == std::string::npos) break;
            // after the brackets: qualifiers, a trailing return type, then "{" for a definition
            size_t k = close + 1;
            // Each round skips spaces and one run of identifier, arrow, pointer or scope
            // characters. For "Foo(int n) const -> int16_t {" it passes "const", "->" and
            // "int16_t" and stops at the brace, which marks a definition; after "Foo(n);" it stops
            // at once at the semicolon.
            for (;;) {
                k = SkipSpace(t, k);
                if (k < t.size() &&
                    (IsIdentStart(t[k]) || t[k] == '-' || t[k] == '>' || t[k] == '*' || t[k] == '&' || t[k] == ':')) {
                    if (t[k] == ':' && !(k + 1 < t.size() && t[k + 1] == ':')) break;  // constructor initialisers
                    while (k < t.size() &&
                           (IsIdent(t[k]) || t[k] == '-' || t[k] == '>' || t[k] == '*' || t[k] == '&' || t[k] == ':'))
                        ++k;
                    continue;
                }
                break;
            }
            size_t bodyOpen = std::string::npos, bodyClose = std::string::npos;
            if (k < t.size() && t[k] == '{') {
                bodyOpen = k;
                // This is npos when the brace is never closed, so users of the body test both
                // ends.
                bodyClose = MatchingClose(t, k);
            }
            size_t before = i;
            while (before > 0 && std::isspace(static_cast<unsigned char>(t[before - 1]))) --before;
            const bool member =
                before > 0 && (t[before - 1] == '.' || (before > 1 && t[before - 1] == '>' && t[before - 2] == '-'));
            bool declaration = false;
            // A word or a type's last character right before the name suggests a return type, as
            // in "int16_t Foo(" or "Item* Foo(". In a definition such as "int16_t Engine::Foo("
            // the character before is a colon, so this flag stays false and the body tells it from
            // a call.
            if (before > 0 &&
                (IsIdent(t[before - 1]) || t[before - 1] == '*' || t[before - 1] == '&' || t[before - 1] == '>')) {
                size_t w = before;
                while (w > 0 && IsIdent(t[w - 1])) --w;
                const std::string previous = t.substr(w, before - w);
                declaration = !member && previous != "return" && previous != "else" && previous != "case" &&
                              previous != "throw" && previous != "co_return" && previous != "do";
                // When no word stands directly before, the character before the symbol decides: in
                // "ok && Foo(" it is another &, so Foo is a call, while in "Item& Foo(" it is a
                // letter, so Foo is declared.
                if (!IsIdent(t[before - 1]))
                    declaration = !member && before > 1 && t[before - 2] != '&' && t[before - 2] != '-';
            }
            file->calls.push_back(Call{name, i, open, close, bodyOpen, bodyClose, member, declaration});
            i = end - 1;
        }
    }

    // A definition declared to return int16_t, the status type.
    static bool ReturnsStatus(const SourceFile& f, size_t at) {
        // Walks back over the qualifiers first, so that for "int16_t Engine::Foo(" the text just
        // before "Engine" is compared.
        size_t s = at;
        while (s >= 2 && f.text[s - 1] == ':' && f.text[s - 2] == ':') {
            s -= 2;
            while (s > 0 && IsIdent(f.text[s - 1])) --s;
        }
        while (s > 0 && std::isspace(static_cast<unsigned char>(f.text[s - 1]))) --s;
        // The character before the seven must not belong to a word, or "uint16_t" would match by
        // its ending. "std::int16_t" still passes, since a colon is no word character.
        return s >= 7 && f.text.compare(s - 7, 7, "int16_t") == 0 && (s == 7 || !IsIdent(f.text[s - 8]));
    }

    // The parameter a status-returning function hands back as its result
    // ("return noMemory;"): the numbers its callers pass there are statuses.
    long ReturnedParameter(const SourceFile& f, size_t bodyOpen, size_t bodyClose,
                           const std::vector<std::string>& names) const {
        const std::string& t = f.text;
        for (size_t i = t.find("return", bodyOpen); i != std::string::npos && i < bodyClose;
             i = t.find("return", i + 6)) {
            // Rejects words that merely contain "return". Reading i - 1 is in range because the
            // search starts at the body's opening brace, so a hit lies behind it.
            if (IsIdent(t[i - 1]) || IsIdent(t[i + 6])) continue;
            const size_t semicolon = t.find(';', i);
            if (semicolon == std::string::npos) break;
            const std::string value = Trim(t.substr(i + 6, semicolon - i - 6));
            // The whole returned text has to be the parameter's name; "return ok ? 0 : noMemory;"
            // does not count. A parameter called "status" is left out, and the first match
            // decides.
            for (size_t n = 0; n < names.size(); ++n)
                if (!names[n].empty() && names[n] == value && names[n] != "status") return static_cast<long>(n);
        }
        return -1;
    }

    // True when a new numbered function was found.
    bool DiscoverWrappers() {
        bool added = false;
        for (const SourceFile& f : files_) {
            ForEachCall(f, [&](const std::string& name, size_t at, size_t open, size_t close, size_t bodyOpen,
                               size_t bodyClose) {
                if (bodyOpen == std::string::npos || bodyClose == std::string::npos) return;
                // Known functions are never redefined, so the positions given by the rules, or
                // found in an earlier round, stand.
                if (functions_.count(name)) return;
                const std::vector<std::string> params = SplitArguments(f.text, open, close);
                std::vector<std::string> names;
                for (const std::string& p : params) names.push_back(ParameterName(p));
                // An inner argument must be the bare parameter name to be traced. With "n + 1" the
                // wrapper's callers would pass a different number from the one shown, so it gives
                // -1.
                auto position = [&](const std::string& arg) -> long {
                    for (size_t n = 0; n < names.size(); ++n)
                        if (!names[n].empty() && names[n] == arg) return static_cast<long>(n);
                    return -1;
                };
                // A returned parameter is tried before the calls in the body. If it matches, the
                // function is entered under the status family and its inner calls are not looked
                // at.
                if (!rules_.statusFamily.empty() && ReturnsStatus(f, at)) {
                    const long p = ReturnedParameter(f, bodyOpen, bodyClose, names);
                    if (p >= 0 && !added_.count(name)) {
                        if (pending_.emplace(name, NumberedFunction{rules_.statusFamily, static_cast<size_t>(p), {}})
                                .second)
                            pendingHomes_.emplace(name, f.path);
                        added_.insert(name);
                        return;
                    }
                }
                ForEachPlainCall(f, [&](const std::string& inner, size_t at, size_t iOpen, size_t iClose) {
                    // This `at` is the inner call's offset and hides the outer one. Only calls
                    // inside the body count, and the first that yields a wrapper settles the name.
                    if (at <= bodyOpen || at >= bodyClose || added_.count(name)) return;
                    const NumberedFunction* known = Lookup(inner, f);
                    if (!known) return;
                    const std::vector<std::string> args = SplitArguments(f.text, iOpen, iClose);
                    if (known->numberArgument >= args.size()) return;
                    const long p = position(args[known->numberArgument]);
                    if (p < 0) return;
                    NumberedFunction wrapper{known->family, static_cast<size_t>(p), {}};
                    // Translates positions from the inner call to the wrapper's own parameters. If
                    // Show takes the number at 0 and the text for caret 0 at 1, then "Tell(s, n) {
                    // Show(n, s); }" gets number position 1 and caret 0 at position 0. A caret
                    // filled with anything but a bare parameter is not carried over.
                    for (const auto& [caret, index] : known->caretArguments) {
                        if (index >= args.size()) continue;
                        const long q = position(args[index]);
                        if (q >= 0) wrapper.caretArguments[caret] = static_cast<size_t>(q);
                    }
                    if (pending_.emplace(name, wrapper).second) pendingHomes_.emplace(name, f.path);
                    added_.insert(name);
                });
            });
        }
        // New wrappers become visible only here, so each round adds one level of a chain. If B
        // calls A and A calls Show, the first round finds A, the second B, and the third adds
        // nothing and ends the loop in Run.
        for (auto& [name, fn] : pending_)
            if (functions_.emplace(name, fn).second) {
                homes_.emplace(name, pendingHomes_.at(name));
                added = true;
            }
        pending_.clear();
        pendingHomes_.clear();
        return added;
    }

    // The numbers an expression can have; false when it is not made of
    // literals and constants (a variable, a call).
    bool Evaluate(const SourceFile& f, std::string e, std::vector<long>* out, int depth = 0) const {
        e = Trim(e);
        // The depth limit also ends constants that name each other in a circle. Numbers already
        // put in `out` stay there when the result is false, so callers may use what could be read.
        if (depth > 8 || e.empty()) return false;
        while (e.front() == '(' && MatchingClose(e, 0) == e.size() - 1) e = Trim(e.substr(1, e.size() - 2));
        // Looks through a cast only when its closing bracket ends the expression:
        // "static_cast<int16_t>(kFull)" is evaluated as "kFull".
        const size_t cast = e.find("_cast<");
        if (cast != std::string::npos && e.back() == ')') {
            const size_t open = e.find('(', cast);
            if (open != std::string::npos && MatchingClose(e, open) == e.size() - 1)
                return Evaluate(f, e.substr(open + 1, e.size() - open - 2), out, depth + 1);
        }
        if (IsDecimal(e)) {
            // Nine digits fit a long on every platform, so stol cannot overflow. A longer number
            // still returns true, which keeps it from being reported as unread.
            if (e.size() <= 9) out->push_back(std::stol(e));  // longer ones are no text numbers
            return true;
        }
        // a conditional: both branches
        int level = 0;
        for (size_t i = 0; i < e.size(); ++i) {
            const char c = e[i];
            if (c == '(' || c == '[' || c == '{')
                ++level;
            else if (c == ')' || c == ']' || c == '}')
                --level;
            else if (c == '?' && level == 0) {
                // Finds the colon that belongs to this question mark. In "a ? b ? 1 : 2 : 3" the
                // inner question mark raises the count to 1, the first colon lowers it to 0 and
                // the second one splits, leaving "b ? 1 : 2" and "3". Colons of "::" are skipped.
                int nested = 0;
                for (size_t j = i + 1; j < e.size(); ++j) {
                    if (e[j] == '?')
                        ++nested;
                    else if (e[j] == ':' && (j + 1 >= e.size() || e[j + 1] != ':') && (j == 0 || e[j - 1] != ':')) {
                        if (nested-- == 0) {
                            // Both sides are evaluated before the results are joined, so an
                            // unreadable first branch does not hide the numbers of the second. The
                            // condition itself is not read.
                            const bool a = Evaluate(f, e.substr(i + 1, j - i - 1), out, depth + 1);
                            const bool b = Evaluate(f, e.substr(j + 1), out, depth + 1);
                            return a && b;
                        }
                    }
                }
                return false;
            }
        }
        // an element of a constant array
        const size_t bracket = e.find('[');
        // The index is ignored, since its value is not known: any element may be meant. With {53,
        // 54, 55, 56}, "texts[i]" gives all four numbers. Arrays are sought in the same source
        // only.
        if (bracket != std::string::npos && e.back() == ']') {
            const auto array = f.arrays.find(Trim(e.substr(0, bracket)));
            if (array == f.arrays.end()) return false;
            bool all = true;
            // Evaluate stands left of && on purpose; the other way round, one unreadable element
            // would stop the reading of those after it.
            for (const std::string& element : array->second) all = Evaluate(f, element, out, depth + 1) && all;
            return all;
        }
        if (!IsIdentifier(e)) return false;
        std::string name = e.substr(e.rfind(':') == std::string::npos ? 0 : e.rfind(':') + 1);
        const auto local = f.constants.find(name);
        if (local != f.constants.end()) return Evaluate(f, local->second, out, depth + 1);
        // The other sources are tried in the order they were added, and the first that has the
        // name wins. The value is evaluated as seen from its own source, so names in it resolve
        // there first.
        for (const SourceFile& other : files_) {
            const auto c = other.constants.find(name);
            if (c != other.constants.end()) return Evaluate(other, c->second, out, depth + 1);
        }
        return false;
    }

    void CollectCalls(const SourceFile& f, Findings* found) const {
        ForEachPlainCall(f, [&](const std::string& name, size_t at, size_t open, size_t close) {
            const NumberedFunction* fn = Lookup(name, f);
            if (!fn) return;
            const std::vector<std::string> args = SplitArguments(f.text, open, close);
            // The call leaves the number to a default argument, so there is nothing to read.
            if (fn->numberArgument >= args.size()) return;
            std::vector<long> numbers;
            const std::string& number = args[fn->numberArgument];
            // A plain name is traced through its assignments, a member or dereferenced pointer is
            // passed over silently, and anything else is reported. "big ? 12 : n" is reported and
            // still records 12, because the readable branch is already in `numbers`.
            if (!Evaluate(f, number, &numbers)) {
                if (IsIdentifier(number))
                    LocalAssignments(f, at, number, &numbers);
                else if (!IsVariable(number))
                    found->unread.push_back(Where(f, at) + ": " + name + "(... " + number + " ...)");
            }
            Use use{Where(f, at), {}};
            for (const auto& [caret, index] : fn->caretArguments)
                if (index < args.size() && !IsNullArgument(args[index])) use.carets.insert(caret);
            for (long n : numbers) Record(fn->family, n, use, found);
        });
    }

    // A variable handed over as the number: the constants the function that
    // makes the call assigns to it ("refusal = kNameTooLongError;").
    void LocalAssignments(const SourceFile& f, size_t at, const std::string& variable, std::vector<long>* out) const {
        // Picks the innermost body around the call, the one that opens last. Named lambdas count
        // as bodies; the blocks of if or for do not, as FindCalls skips keywords.
        const Call* enclosing = nullptr;
        for (const Call& c : f.calls)
            if (c.bodyOpen != std::string::npos && c.bodyClose != std::string::npos && c.bodyOpen < at &&
                at < c.bodyClose && (!enclosing || c.bodyOpen > enclosing->bodyOpen))
                enclosing = &c;
        if (!enclosing) return;
        const std::string& t = f.text;
        // Assignments anywhere in the body count, also those after the call, since the order of
        // execution is not followed.
        for (size_t i = t.find(variable, enclosing->bodyOpen); i != std::string::npos && i < enclosing->bodyClose;
             i = t.find(variable, i + 1)) {
            if (IsIdent(t[i - 1]) || IsIdent(t[i + variable.size()])) continue;
            const size_t eq = SkipSpace(t, i + variable.size());
            if (t[eq] != '=' || t[eq + 1] == '=') continue;
            const size_t semicolon = t.find(';', eq);
            // The result is ignored: an assignment that cannot be read adds nothing. An initial "=
            // 0" is read as 0, and Record drops it.
            if (semicolon != std::string::npos) Evaluate(f, t.substr(eq + 1, semicolon - eq - 1), out);
        }
    }

    // Status-returning functions (declared int16_t) hand their results on
    // until an idle task or a caller shows them as error alerts: every
    // constant such a function returns or stores in a status is an error
    // number the user can see, and so is every one put in EngineStatus.
    void CollectStatuses(const SourceFile& f, Findings* found) const {
        ForEachCall(f, [&](const std::string& name, size_t at, size_t, size_t, size_t bodyOpen, size_t bodyClose) {
            if (bodyOpen == std::string::npos || bodyClose == std::string::npos) return;
            // Returns and status variables count only in functions that return int16_t, but an
            // assignment to EngineStatus counts in every body.
            const bool returnsStatus = ReturnsStatus(f, at);
            (void)name;
            const std::string& t = f.text;
            for (size_t i = bodyOpen; i < bodyClose; ++i) {
                if (!IsIdentStart(t[i]) || IsIdent(t[i - 1])) continue;
                size_t end = i;
                while (end < bodyClose && IsIdent(t[end])) ++end;
                const std::string word = t.substr(i, end - i);
                size_t valueStart = std::string::npos;
                // "error" and "result" must match whole, while a name may merely end in "status"
                // or "Status", as "newStatus" does.
                const bool statusWord = word == "error" || word == "result" ||
                                        (word.size() >= 6 && (word.compare(word.size() - 6, 6, "status") == 0 ||
                                                              word.compare(word.size() - 6, 6, "Status") == 0));
                if (word == "return" && returnsStatus) {
                    valueStart = end;
                } else if (word == "EngineStatus" || (returnsStatus && statusWord)) {
                    const size_t eq = SkipSpace(t, end);
                    if (eq + 1 < bodyClose && t[eq] == '=' && t[eq + 1] != '=') valueStart = eq + 1;
                }
                if (valueStart != std::string::npos) {
                    const size_t semicolon = t.find(';', valueStart);
                    if (semicolon != std::string::npos && semicolon < bodyClose) {
                        std::vector<long> numbers;
                        // The result is ignored here as well, so "return ok ? 0 : kFull;" records
                        // kFull's number and "return Next();" records nothing.
                        Evaluate(f, t.substr(valueStart, semicolon - valueStart), &numbers);
                        for (long n : numbers) Record(rules_.statusFamily, n, Use{Where(f, i), {}}, found);
                    }
                }
                i = end - 1;
            }
        });
    }

    // Constants that are statuses by their name (the record engine's codes):
    // each one is shown one day, whether or not code returns it yet.
    void CollectStatusConstants(const SourceFile& f, Findings* found) const {
        const std::string& prefix = rules_.statusConstantPrefix;
        if (prefix.empty()) return;
        for (const auto& [name, value] : f.constants) {
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            std::vector<long> numbers;
            if (!Evaluate(f, value, &numbers)) continue;
            // Moves past longer names that begin with this one, so that the place reported for
            // "kRecFull" is not that of "kRecFullDisk".
            size_t at = f.text.find(name);
            while (at != std::string::npos && IsIdent(f.text[at + name.size()])) at = f.text.find(name, at + 1);
            for (long n : numbers) Record(rules_.statusFamily, n, Use{Where(f, at), {}}, found);
        }
    }

    // Message keys written out whole ("0x1B9E00kVNCVErrorDamagedAttachedData");
    // the stems the numbered keys are built from are not keys.
    void CollectKeys(const SourceFile& f, Findings* found) const {
        for (const auto& [offset, text] : f.literals) {
            // The shape is fixed: "0x" at 0, six hex digits at 2 to 7, k at 8 and the name from 9
            // on. The length test comes first because it makes the fixed positions valid.
            if (text.size() < 10 || text.compare(0, 2, "0x") != 0 || text[8] != 'k') continue;
            if (!std::all_of(text.begin() + 2, text.begin() + 8,
                             [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
                continue;
            if (!std::all_of(text.begin() + 9, text.end(), IsIdent)) continue;
            const std::string word = text.substr(9);
            // A name in capitals only, or one ending in ErrStr, MsgStr or SizeStr, is a stem that
            // gets a number appended elsewhere.
            const bool stem = std::all_of(word.begin(), word.end(),
                                          [](char c) { return std::isupper(static_cast<unsigned char>(c)); }) ||
                              (word.size() >= 6 && (word.compare(word.size() - 6, 6, "ErrStr") == 0 ||
                                                    word.compare(word.size() - 6, 6, "MsgStr") == 0)) ||
                              (word.size() >= 7 && word.compare(word.size() - 7, 7, "SizeStr") == 0);
            if (!stem) found->keys.emplace(text, Where(f, offset));
        }
    }

    void Record(const std::string& family, long n, const Use& use, Findings* found) const {
        const auto limit = rules_.limits.find(family);
        // Every number passes this gate. Zero and numbers above the family's limit are dropped, as
        // is a family without a limit; with a limit of 40, both 1 and 40 are kept.
        if (family.empty() || limit == rules_.limits.end() || n < 1 || n > limit->second) return;
        found->numbers[family][static_cast<int>(n)].push_back(use);
    }

    // Held by reference, so the rules have to outlive the scanner.
    const ScanRules& rules_;
    std::vector<SourceFile> files_;
    // Starts as a copy of the rules' functions and grows by the wrappers found, which leaves the
    // caller's rules unchanged.
    std::map<std::string, NumberedFunction> functions_;
    // Wrappers found in the current round. Lookup does not see them until the round ends, and
    // pendingHomes_ is filled with the same names at the same time.
    std::map<std::string, NumberedFunction> pending_;
    std::map<std::string, std::string> homes_, pendingHomes_;  // wrapper -> the file defining it
    std::set<std::string> declared_;                           // names declared in headers
    // Names already settled as wrappers, so a second definition or a second inner call cannot
    // replace the first finding.
    std::set<std::string> added_;
};

}  // namespace

// Returns a copy of the same length in which comments and the insides of literals are spaces.
// Newlines stay, so an offset means the same place and line in both texts. `literals` may be null
// when the contents are not wanted.
std::string StripSource(const std::string& text, std::vector<std::pair<size_t, std::string>>* literals) {
    std::string out = text;
    size_t i = 0;
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const size_t end = text.find('\n', i);
            const size_t stop = end == std::string::npos ? text.size() : end;
            blank(i, stop);
            i = stop;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? text.size() : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' && (i == 0 || !IsIdent(text[i - 1]))) {
            // The closing mark of a raw string depends on its delimiter: for R"x(...)x" it is )x
            // followed by a quote. Quotes and backslashes inside have no meaning there, so the
            // ordinary literal branch must not see it.
            const size_t paren = text.find('(', i + 2);
            if (paren == std::string::npos) break;
            const std::string close = ")" + text.substr(i + 2, paren - i - 2) + "\"";
            const size_t end = text.find(close, paren);
            const size_t stop = end == std::string::npos ? text.size() : end + close.size();
            blank(i + 1, stop);
            i = stop;
        } else if (c == '"' ||
                   (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])) &&
                                   i + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))))) {
            // a string or character literal (a digit separator is not one)
            std::string content;
            size_t k = i + 1;
            while (k < text.size() && text[k] != c && text[k] != '\n') {
                // Takes the backslash together with the character after it, so an escaped quote
                // does not end the literal.
                if (text[k] == '\\' && k + 1 < text.size()) {
                    content += text[k];
                    ++k;
                }
                content += text[k];
                ++k;
            }
            if (c == '"' && literals) literals->emplace_back(i, content);
            // The quotes themselves stay, so an argument that was a literal is still not empty. An
            // unclosed literal ends at the line end and cannot swallow the lines below.
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

Findings ScanSources(const fs::path& root, const std::vector<std::string>& folders, const ScanRules& rules) {
    Scanner scanner(rules);
    for (const std::string& folder : folders) {
        const fs::path base = root / folder;
        // A folder that does not exist is skipped without an error.
        if (!fs::exists(base)) continue;
        std::vector<fs::path> paths;
        for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
            const std::string leaf = it->path().filename().string();
            // Test and fuzz folders below the base are not entered; the base folder's own name is
            // not checked. The recursion has to be switched off before the iterator moves on.
            if (it->is_directory() && (leaf == "tests" || leaf == "fuzz")) {
                it.disable_recursion_pending();
                continue;
            }
            const std::string ext = it->path().extension().string();
            if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) paths.push_back(it->path());
        }
        // Directory order is unspecified. Sorting makes the results repeatable, also where the
        // first definition of a constant or wrapper wins.
        std::sort(paths.begin(), paths.end());
        for (const fs::path& p : paths) {
            std::ifstream in(p, std::ios::binary);
            const std::string raw{std::istreambuf_iterator<char>(in), {}};
            SourceFile file;
            // Written with forward slashes on every platform, and used both in the reported places
            // and to compare a wrapper's home.
            file.path = fs::relative(p, root).generic_string();
            file.text = StripSource(raw, &file.literals);
            file.lineStarts.push_back(0);
            for (size_t k = 0; k < raw.size(); ++k)
                if (raw[k] == '\n') file.lineStarts.push_back(k + 1);
            scanner.Add(std::move(file));
        }
    }
    return scanner.Run();
}

}  // namespace numbered_text_scan
