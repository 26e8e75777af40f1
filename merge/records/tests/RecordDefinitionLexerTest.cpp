// Lexical rules of the record-definition text, and the quoting and escaping
// of the writer that they must read back.
#include <string>
#include <vector>

#include "RecordTextSupport.h"

using recordtest::P;
using recordtest::RecordText;
using recordtest::Set;
using recordtest::SetC;
using recordtest::Str;

namespace {

using Statements = std::vector<std::vector<std::string>>;

// Receives one finished statement per call and stores it as its own vector. Tokens are copied by
// their length, because a token can hold NUL markers at which a C string would be cut short.
int16_t Collect(void* context, const RecordDefinitionToken* tokens, int32_t count) {
    auto& statements = *static_cast<Statements*>(context);
    statements.emplace_back();
    for (int32_t i = 0; i < count; ++i)
        statements.back().emplace_back(reinterpret_cast<const char*>(tokens[i].bytes), tokens[i].length);
    return 0;
}

// The collected statements outlive a single Tokenize call: they add up until a test clears the
// list or goes through Of.
class Lexer : public RecordText {
protected:
    Statements statements;

    // Feeds the chunks one after another into the same token state and hands each call's status to
    // the next, so an error in an early chunk comes back at the end. The state is reset only after
    // the last chunk, which lets a token run on across a chunk border.
    int16_t Tokenize(const std::vector<std::string>& chunks) {
        tokens.handler = Collect;
        tokens.context = &statements;
        int16_t status = 0;
        for (const std::string& chunk : chunks)
            status = TokenizeRecordDefinitionText(&tokens, reinterpret_cast<const uint8_t*>(chunk.data()),
                                                  static_cast<int32_t>(chunk.size()), nullptr, nullptr, status);
        // Reached after a failure too, since the loop has no early exit.
        ResetRecordDefinitionTokenState(&tokens);
        return status;
    }
    // Clears the list first, so the result holds the statements of this text alone. A status other
    // than 0 fails the test but does not stop it, and whatever was collected is still returned.
    Statements Of(const std::string& text) {
        statements.clear();
        EXPECT_EQ(Tokenize({text}), 0);
        return statements;
    }
};

// Built from a count and a character because the literal "\0" would be taken for an empty C
// string. A quoted a b thus arrives as five bytes: NUL, a, blank, b, NUL.
const std::string Q(1, '\0');  // the quote marker a quote leaves in a token

TEST_F(Lexer, TokensStatementsAndLineBreaks) {
    struct Case {
        const char* comment;
        std::string text;
        Statements expected;
    };
    // A marker stands where quoted mode opened and where it closed, so the expected tokens show
    // the mode as well as the text. Both kinds of quote leave the same marker. In the
    // escaped-quote case the blank before c stays in the token, which shows that the escaped quote
    // did not end quoted mode.
    const Case cases[] = {
        {"separators end tokens, a semicolon the statement", "a b,c\td;", {{"a", "b", "c", "d"}}},
        {"a semicolon with nothing pending does nothing", ";; a;;", {{"a"}}},
        {"CR and LF neither end nor enter a token", "ab\r\ncd x;", {{"abcd", "x"}}},
        {"CR and LF are dropped inside quotes", "\"ab\r\n\tcd\" notes;", {{Q + "ab\tcd" + Q, "notes"}}},
        {"inside quotes separators are ordinary bytes", "\"a b,c;d\" k;", {{Q + "a b,c;d" + Q, "k"}}},
        {"either quote closes the other", "'a b\" c;", {{Q + "a b" + Q, "c"}}},
        {"an empty quoted token is a token", "\"\" k;", {{Q + Q, "k"}}},
        {"escaped quote enters, does not switch", "\"a\\\"b c\" k;", {{Q + "a\"b c" + Q, "k"}}},
        {"escaped apostrophe inside quotes", "\"it\\'s\" k;", {{Q + "it's" + Q, "k"}}},
        {"escaped backslash is one backslash", "C:\\\\dir\\\\f k;", {{"C:\\dir\\f", "k"}}},
        {"any other escaped byte enters unchanged", "\\a\\b k;", {{"ab", "k"}}},
        {"an escaped separator outside quotes still ends the token", "a\\ b k;", {{"a", "b", "k"}}},
        {"an escaped semicolon outside quotes still ends the statement", "a\\;b;", {{"a"}, {"b"}}},
        {"a line break cannot be escaped", "a\\\r\nb k;", {{"ab", "k"}}},
        {"an unfinished statement at the end is not dispatched", "a b; c d", {{"a", "b"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Of(c.text), c.expected) << c.comment;
}

TEST_F(Lexer, TokenContinuesAcrossChunks) {
    // The borders fall inside the quoted text and inside the bare keyword, and the semicolon comes
    // alone. Both the partial token and the tokens already complete must therefore be kept between
    // calls.
    EXPECT_EQ(Tokenize({"\"long ", "value\" ke", "yword", ";"}), 0);
    EXPECT_EQ(statements, (Statements{{Q + "long value" + Q, "keyword"}}));
    statements.clear();
    // The escape and the quoted mode carry over as well.
    EXPECT_EQ(Tokenize({"\"a\\", "\"b\"", " k;"}), 0);
    // The first chunk ends on the backslash. Were that pending escape lost, the quote that opens
    // the second chunk would close the quotes; instead it enters as a byte and the quote after b
    // closes them.
    EXPECT_EQ(statements, (Statements{{Q + "a\"b" + Q, "k"}}));
}

// Every marker goes, so a value never keeps a NUL byte; only a token with
// exactly two counts as quoted.
TEST_F(Lexer, UnquotingDropsEveryMarker) {
    struct Case {
        std::string token;
        std::string value;
        uint8_t quoted;
    };
    // One, three or four markers all give 0 for quoted, and the text still loses each of them. The
    // token of 300 bytes is cut to 255, the most a string with a one-byte length can hold.
    const Case cases[] = {
        {Q + "abc" + Q, "abc", 1},
        {Q + Q, "", 1},
        {"plain", "plain", 0},
        {Q + "one", "one", 0},
        {Q + "a" + Q + "b" + Q, "ab", 0},
        {Q + "a" + Q + Q + "b" + Q, "ab", 0},
        {std::string(300, 'x'), std::string(255, 'x'), 0},
    };
    for (const Case& c : cases) {
        PStr255 value;
        // Starts at a value that is neither 0 nor 1, so a flag left unwritten fails the check.
        uint8_t quoted = 9;
        UnquoteToken(reinterpret_cast<const uint8_t*>(c.token.data()), static_cast<int32_t>(c.token.size()), value,
                     &quoted);
        EXPECT_EQ(Str(value), c.value);
        EXPECT_EQ(quoted, c.quoted);
    }
}

TEST_F(Lexer, OverlongTokenStopsWithTheTokenBufferStatus) {
    std::string text(static_cast<std::size_t>(kMaxTokenBytes) + 1, 'A');
    // The second chunk would end the token and the statement. It is still offered, with 318 as its
    // incoming status, and must dispatch nothing.
    EXPECT_EQ(Tokenize({text, " k;"}), 318);
    EXPECT_TRUE(statements.empty());
}

TEST_F(Lexer, StatementWithTooManyTokensStops) {
    std::string text;
    // The loop includes the limit itself, so the statement already holds one token too many before
    // k is added.
    for (int i = 0; i <= kMaxStatementTokens; ++i) text += "a ";
    EXPECT_EQ(Tokenize({text + "k;"}), 40);
}

TEST_F(Lexer, NoMemoryForTheTokenBuffer) {
    InterfacePtr<IMemoryAllocatorControl> control(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    // The allocator fails just for the Tokenize call and is switched back before the check. The
    // result is the same 318 as for an overlong token, so the status alone does not tell the two
    // causes apart.
    control->SetFailing(true);
    const int16_t status = Tokenize({"abc k;"});
    control->SetFailing(false);
    EXPECT_EQ(status, 318);
}

// What the writer quotes and escapes, read back by the reader.
TEST_F(Lexer, WriterEscapesWhatTheReaderWouldTakeForSyntax) {
    RecordDefinition* d = Add("Quo\"tes");
    SetC(d->databasePath, "C:\\My Data\\index file.idx");
    SetC(d->databaseFullPath, "C:\\Data\\customers.txt");
    ExtractionRecord* e = NewEntry<ExtractionRecord>();
    Set(e->name, "Name");
    Set(e->notes, "it's a \"note\" with \\ and ; inside");
    d->extractionRecords[0] = e;

    int16_t status = 0;
    const std::string text = Write(d, &status);
    ASSERT_EQ(status, 0);
    // A path with blanks is quoted, and the next one, without blanks, is written bare. Backslashes
    // are doubled in both, because the reader handles escapes outside quotes as well.
    EXPECT_NE(+text.find("\t\"C:\\\\My Data\\\\index file.idx\" databasePath;\r\n"), std::string::npos) << text;
    EXPECT_NE(+text.find("\tC:\\\\Data\\\\customers.txt databaseFullPath;\r\n"), std::string::npos);
    EXPECT_NE(+text.find("\"it\\'s a \\\"note\\\" with \\\\ and ; inside\" notes;"), std::string::npos);
    // The definition statement must stand at position 0, without the tab that leads the attribute
    // lines.
    EXPECT_EQ(+text.find("\"Quo\\\"tes\" recordDefinition;\r\n\r\n"), 0u);

    // Reading into a second set keeps the values checked below apart from those of the definition
    // that was written.
    RecordDefinitionSet* back = AllocateRecordDefinitionSet(P("back"));
    EXPECT_EQ(Read(text, back), 0);
    RecordDefinition* r = back->head->definition;
    EXPECT_EQ(Str(r->name), "Quo\"tes");
    EXPECT_STREQ(r->databasePath, "C:\\My Data\\index file.idx");
    EXPECT_STREQ(r->databaseFullPath, "C:\\Data\\customers.txt");
    EXPECT_EQ(Str(r->extractionRecords[0]->notes), "it's a \"note\" with \\ and ; inside");
    ReleaseRecordDefinitionSet(back);
}

TEST_F(Lexer, AnUnescapedApostropheWouldEndQuotedMode) {
    // Why the writer escapes it: written without the escape, the apostrophe
    // closes the quotes early and the closing quote opens them again, so the
    // statement's semicolon is swallowed and nothing is read.
    EXPECT_EQ(Of("\"it's a note\" notes;"), Statements{});
}

}  // namespace
