/*
 * Turns two SQL fragments into one statement text with numbered placeholders, plus the values to
 * bind to them, so a parameter's value stays out of the SQL text. One left-to-right scan splits
 * the text into quoted runs, comments, parameter tags and plain characters, and a Composer that
 * lives for that scan hands out the placeholders. Tags are replaced in plain text and in
 * single-quoted literals; quoted identifiers and comments are copied as they stand.
 */
#include "SqlStatement.h"

#include <algorithm>

namespace {

using standin::ParameterTagLength;

class Composer {
public:
    explicit Composer(const std::vector<standin::ModuleParam>& parameters) : parameters_(parameters) {}

    // The placeholder of a given parameter name, or empty.
    std::string Placeholder(std::string_view tag) {
        const standin::ModuleParam* parameter = standin::FindParameter(parameters_, tag);
        if (!parameter) return {};
        // A repeated name reuses its number: with <A>, <B>, <A> the text gets ?1, ?2, ?1 and two
        // values are bound.
        for (std::size_t bound = 0; bound < boundNames_.size(); ++bound) {
            if (boundNames_[bound] == tag) return "?" + std::to_string(bound + 1);
        }
        // Both lists grow together, since the value for ?n must sit at index n - 1, where the
        // caller's binding loop takes it.
        boundNames_.emplace_back(tag);
        values_.push_back(parameter->value);
        return "?" + std::to_string(boundNames_.size());
    }

    // A quoted literal (with its quotes, '' inside), cut around the given
    // parameters it holds.
    std::string Literal(std::string_view literal) {
        const std::string_view body = literal.substr(1, literal.size() - 2);
        std::vector<std::string> pieces;
        std::string run;
        for (std::size_t i = 0; i < body.size();) {
            const std::size_t tag = ParameterTagLength(body, i);
            const std::string placeholder = tag ? Placeholder(body.substr(i, tag)) : std::string();
            // An unknown name is ordinary text inside a literal, unlike outside one, where it ends
            // the composing with kSqlBadTag.
            if (!placeholder.empty()) {
                if (!run.empty()) pieces.push_back("'" + run + "'");
                run.clear();
                pieces.push_back(placeholder);
                i += tag;
            } else {
                run += body[i++];
            }
        }
        if (pieces.empty()) return std::string(literal);
        if (!run.empty()) pieces.push_back("'" + run + "'");
        if (pieces.size() == 1) return pieces.front();
        // With <A> given, '<A>' becomes ?1 and 'No. <A>' becomes ('No. ' || ?1). The parentheses
        // keep the joined pieces one operand beside any neighbouring operator.
        std::string joined = "(";
        for (std::size_t i = 0; i < pieces.size(); ++i) joined += (i ? " || " : "") + pieces[i];
        return joined + ")";
    }

    // Empties the composer's values, so it is called once, after the scan.
    std::vector<std::string> TakeValues() { return std::move(values_); }

private:
    // Held by reference: the caller's list must outlive the composer.
    const std::vector<standin::ModuleParam>& parameters_;
    std::vector<std::string> boundNames_;
    std::vector<std::string> values_;
};

// The end (one past) of a quoted run that starts at `at` with `quote`; a
// doubled quote stays inside. An unclosed run ends with the text.
std::size_t QuotedEnd(std::string_view text, std::size_t at, char quote) {
    std::size_t i = at + 1;
    while (i < text.size()) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return text.size();
}

std::size_t CommentEnd(std::string_view text, std::size_t at) {
    if (text.compare(at, 2, "--") == 0) {
        const std::size_t end = text.find('\n', at);
        // The newline is left out of the comment; the main scan copies it as a plain character.
        return end == std::string_view::npos ? text.size() : end;
    }
    const std::size_t end = text.find("*/", at + 2);
    return end == std::string_view::npos ? text.size() : end + 2;
}

}  // namespace

int16_t ComposeSqlStatement(std::string_view fragment1, std::string_view fragment2,
                            const std::vector<standin::ModuleParam>& parameters, SqlBoundStatement* statement,
                            std::string* badTag) {
    std::string source(fragment1);
    // The space keeps the last word of fragment 1 and the first of fragment 2 apart.
    if (!fragment2.empty()) source += " " + std::string(fragment2);
    if (source.find_first_not_of(" \t\r\n;") == std::string::npos) return kSqlEmptyStatement;

    Composer composer(parameters);
    std::string out;
    const std::string_view text(source);
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\'') {
            const std::size_t end = QuotedEnd(text, i, '\'');
            const std::string_view literal = text.substr(i, end - i);
            // Literal() strips both quotes, so an unclosed run is copied unchanged instead.
            out += literal.size() >= 2 && literal.back() == '\'' ? composer.Literal(literal) : std::string(literal);
            i = end;
        } else if (c == '"' || c == '`' || c == '[') {
            // Without a closing bracket, find gives npos, min picks the last index, and the run
            // ends with the text.
            const std::size_t end = c == '[' ? std::min(text.find(']', i), text.size() - 1) + 1 : QuotedEnd(text, i, c);
            out.append(text.substr(i, end - i));
            i = end;
        } else if (text.compare(i, 2, "--") == 0 || text.compare(i, 2, "/*") == 0) {
            const std::size_t end = CommentEnd(text, i);
            out.append(text.substr(i, end - i));
            i = end;
        } else if (const std::size_t tag = ParameterTagLength(text, i)) {
            const std::string placeholder = composer.Placeholder(text.substr(i, tag));
            if (placeholder.empty()) {
                if (badTag) *badTag = std::string(text.substr(i, tag));
                return kSqlBadTag;
            }
            out += placeholder;
            i += tag;
        } else {
            out += c;
            ++i;
        }
    }
    // The statement is filled only on success; both error returns leave it untouched.
    statement->text = std::move(out);
    statement->values = composer.TakeValues();
    return 0;
}
