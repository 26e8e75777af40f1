// A definition filled in every field and to every capacity is written as
// text and read back equal, through a handle and through a file.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "ISecretProtection.h"
#include "RecordTextSupport.h"
#include "TestHome.h"

using recordtest::P;
using recordtest::RecordText;
using recordtest::Set;
using recordtest::SetC;
using recordtest::Str;

namespace {

// Deterministic texts that hold what the format must escape or quote:
// quotes of both kinds, backslashes, separators, tabs and 8-bit bytes.
std::string Text(uint32_t seed, std::size_t length) {
    // The modulus is sizeof alphabet - 1, which leaves the literal's closing zero out, so the
    // index runs from 0 to 21 over 22 bytes. No text made here can hold a zero byte, which matters
    // to the fields that are set as C strings.
    static const char alphabet[] = "abcXYZ 019\"'\\;,\t:_-\xC9\xE9\xCA";
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        // The seed is unsigned, so the product wraps without undefined behaviour and the same seed
        // gives the same text on every run. The character is picked from the bits above the low
        // 16, because the low bits of such a generator repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        out.push_back(alphabet[(seed >> 16) % (sizeof alphabet - 1)]);
    }
    return out;
}

// The number is padded to four digits, so a name has a known length up to 9999: Numbered("Field",
// 7) is "Field 0007", 10 characters. Callers count on this when they add Text up to a field's
// capacity.
std::string Numbered(const char* prefix, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s %04d", prefix, i);
    return name;
}

// The array's size sets the text's length. One byte is left for the length, and seed % 7 takes off
// up to six characters more, so a seed divisible by 7 fills the field completely: with N = 256,
// seed 7 gives 255 characters and seed 8 gives 254. The subtraction is unsigned, so N must be
// greater than seed % 7.
template <std::size_t N>
void Fill(uint8_t (&field)[N], uint32_t seed) {
    Set(field, Text(seed, N - 1 - seed % 7));
}

// The flag follows the seed's lowest bit while the text is set either way, so an even seed makes a
// switched-off entry that still carries a text.
void Fill(FlaggedText256& field, uint32_t seed) {
    field.on = seed & 1;
    Fill(field.text, seed);
}

class RoundTrip : public RecordText {
protected:
    // The bytes step by 7 modulo 256. As 7 is odd, 256 steps pass through every byte value, so a
    // block of 1001 bytes holds them all, zeros included. The shorter block that starts at 200
    // reaches zero at index 8, since 200 + 56 = 256.
    uint8_t* RuleBlock(std::size_t size, uint8_t first) {
        auto* block = static_cast<uint8_t*>(NewPoolPtr(static_cast<uint32_t>(size), &set->pool));
        for (std::size_t i = 0; i < size; ++i) block[i] = static_cast<uint8_t>(first + i * 7);
        return block;
    }

    // Gives the new definition a value for the fields the format carries and fills the four entry
    // tables to their limits. Different seeds keep neighbouring texts apart, so two fields swapped
    // on the way would show. The definition belongs to the fixture's set.
    RecordDefinition* Populated() {
        RecordDefinition* d = Add("Full \"Definition\"");
        auto* signature = static_cast<uint8_t*>(NewPoolPtr(12, &set->pool));
        // The signature is a length byte of 11 and 11 letters, 12 bytes in all, so the literal's
        // closing zero is not copied. The literal is in two pieces because B is a hex digit and
        // would otherwise be read as part of the \x0B escape.
        std::memcpy(signature, "\x0B" "BRENMOORJNT", 12);
        d->signature = signature;
        d->lastUpdate = -1234567890;
        // The path comes to 15 + 1000 + 6 = 1021 characters and the next one to 19 + 990 + 6 =
        // 1015. Both hold blanks and backslashes, so length and quoting are tried together.
        SetC(d->databasePath, "C:\\Index Files\\" + std::string(1000, 'i') + "\\x.idx");
        SetC(d->databaseFullPath, "/home/user/My Data/" + std::string(990, 'd') + "\\f.txt");
        Fill(d->odbcDataSourceName, 1);
        Fill(d->odbcUserId, 2);
        Fill(d->odbcPassword, 3);
        Fill(d->httpDataSourceName, 4);
        Fill(d->httpUserId, 5);
        Fill(d->httpPassword, 6);
        for (int i = 0; i < kMaxFieldEntries; ++i) {
            // The numbers start at -20000 and rise by 37, so entry 1 has -19963. Negative numbers
            // are covered, and an entry that lands in the wrong place shows up by its number.
            d->fieldName[i].number = static_cast<int16_t>(i * 37 - 20000);
            // A colon would end the name when read (by design of the format).
            std::string name = Numbered("Field", i) + Text(i, 31 - 10);
            for (char& c : name)
                if (c == ':') c = '_';
            Set(d->fieldName[i].name, name);
        }
        Fill(d->keyField, 7);
        d->useKeyfieldCase = 0;
        d->dataAccessMode = 2;
        d->dataType = 1;
        d->fileType = 5;
        Fill(d->fDelimiter, 8);
        d->textQualifierOn = 0;
        Fill(d->textQualifier, 9);
        d->vtTranslationOn = 0;  // never read back on
        Fill(d->vtTranslation, 10);
        d->importTransTableOn = 1;
        Fill(d->importTransTable, 11);
        d->exportTransTableOn = 0;
        Fill(d->exportTransTable, 12);
        d->bsrSetOn1 = 0;
        Fill(d->bsrSet1, 13);
        d->bsrSetOn2 = 1;
        Fill(d->bsrSet2, 14);
        d->ruleSetOn = 1;
        Fill(d->ruleSet, 15);
        d->osType = 3;
        Fill(d->sqlPrologue, 16);
        Fill(d->sqlEpilogue, 17);
        Fill(d->sqlRowCount, 18);
        Fill(d->reqPrologue, 19);
        Fill(d->reqEpilogue, 20);
        Fill(d->reqRowCount, 21);
        d->pictureSearch.enable = 1;
        SetC(d->pictureSearch.searchPath, "C:\\Pictures\\" + Text(22, 1000));
        d->pictureSearch.subDirs = 1;
        // The pointer is about to be overwritten, so the block it holds goes back to the set's
        // pool first. Otherwise nothing in the definition would refer to that block any more.
        DisposePoolPtr(d->ruleSetData2, &set->pool);
        d->ruleSetData = RuleBlock(1001, 3);
        d->ruleSetData2 = RuleBlock(77, 200);

        // The loops run up to the limits, so no slot stays null. ExpectEqual relies on this, as it
        // reads the original's entries without testing them.
        for (int i = 0; i < kMaxSearchCriteria; ++i) d->searchCriteria[i] = Criteria(i);
        for (int i = 0; i < kMaxExtractionRecords; ++i) d->extractionRecords[i] = Extraction(i);
        for (int i = 0; i < kMaxStyleRecords; ++i) d->styleRecords[i] = Style(i);
        return d;
    }

    SearchCriteria* Criteria(int i) {
        auto* c = NewEntry<SearchCriteria>();
        Set(c->name, Numbered("Search", i) + Text(i, 19));
        // Bit 0 of i switches the prefix and bit 1 the suffix, so four entries in a row cover the
        // four combinations: 0 has neither, 1 the prefix, 2 the suffix and 3 both. A text is set
        // only when its flag is on.
        c->prefixOn = i & 1;
        if (c->prefixOn) Fill(c->prefix, i);
        c->suffixOn = (i >> 1) & 1;
        if (c->suffixOn) Fill(c->suffix, i + 1);
        // Between none and three slots are filled, and the enable flags alternate. With i = 3
        // there are three slots, enabled, disabled and enabled.
        for (int s = 0; s < i % 4; ++s) {
            c->slots[s].enable = (i + s) & 1;
            Set(c->slots[s].field, Numbered("Field", s));
            Fill(c->slots[s].string, i * 3 + s);
        }
        Fill(c->sqlFragment, i + 2);
        Fill(c->reqFragment, i + 3);
        c->context = static_cast<int16_t>(i % 3);
        c->caseSense = (i >> 2) & 1;
        return c;
    }

    ExtractionRecord* Extraction(int i) {
        auto* e = NewEntry<ExtractionRecord>();
        Set(e->name, Numbered("Link", i) + Text(i, 21));
        // The flags are taken from different bits of i, so they change independently. For i = 5,
        // binary 00101, locked and shared are on while associateMe, mailMerge and ignoreLink are
        // off.
        e->useColorAttr = i & 1;
        e->color[0] = static_cast<uint16_t>(i * 43);
        e->color[1] = 65535;
        e->color[2] = static_cast<uint16_t>(i);
        Fill(e->field, i + 1);
        Fill(e->sqlFragment, i + 2);
        Fill(e->reqFragment, i + 3);
        e->locked = i & 1;
        e->associateMe = (i >> 1) & 1;
        e->shared = (i >> 2) & 1;
        e->mailMerge = (i >> 3) & 1;
        e->ignoreLink = (i >> 4) & 1;
        e->type = static_cast<int16_t>(i % 3);
        e->pdfExportType = static_cast<int16_t>(-i);
        Fill(e->notes, i + 4);
        e->nodata = static_cast<int16_t>(i % 5);
        Fill(e->nodatastring, i + 5);
        e->deleteline = static_cast<int16_t>(i % 2);
        e->prefixOn = (i >> 1) & 1;
        if (e->prefixOn) Fill(e->prefix, i + 6);
        e->suffixOn = i & 1;
        if (e->suffixOn) Fill(e->suffix, i + 7);
        e->magicKey[0] = static_cast<int16_t>(i);
        // These are the two ends of the 16-bit range, so a reader that loses the sign or clips the
        // number is caught.
        e->magicKey[1] = -32768;
        e->magicKey[2] = 32767;
        Fill(e->magicKeyText, i + 8);
        e->missingasset = 3;
        SetC(e->missingassetstring, "\\\\server\\share\\" + Text(i + 9, 1000));
        e->importFilter = static_cast<int16_t>(i % 6);
        e->articleImportFilter = static_cast<int16_t>(i % 7);
        e->resetStyles = (i >> 1) & 1;
        e->isafile = (i >> 2) & 1;
        Fill(e->dataFunctionName, i + 10);
        e->dataFunction = static_cast<int16_t>(i);
        Fill(e->dataFormatName, i + 11);
        e->dataFormatOn = (i >> 3) & 1;
        e->dataFormat = static_cast<int16_t>(-7);
        e->picturePosition = 1;
        e->hAlign = 2;
        e->vAlign = -3;
        e->pictureBoxAction = 4;
        e->addPicBoxToGroup = (i >> 4) & 1;
        e->importPosition = static_cast<int16_t>(i);
        return e;
    }

    StyleRecord* Style(int i) {
        auto* s = NewEntry<StyleRecord>();
        Set(s->name, Numbered("Style", i) + Text(i, 15));
        s->checkPrice = i & 1;
        for (int k = 0; k < kPricePairs; ++k) {
            PriceFormat& p = s->pairs[k].price;
            // The pairs of one style differ through k, so values that end up in the wrong pair are
            // noticed. underline and the currency's enable are opposites within a pair, as i + k
            // and i + k + 1 differ in their lowest bit.
            p.format = static_cast<int16_t>((i + k) % 4);
            p.useRadix = static_cast<int16_t>(k - 1);
            p.underline = (i + k) & 1;
            p.specialCents = k & 1;
            p.specialCentsFirst = 2000000000;
            p.specialCentsSecond = -2000000000 + i;
            p.kernCents = (i >> k) & 1;
            // Multiples of 65536 have 16 zero low bits, so a number cut to 16 bits on the way
            // would come back as 0 and fail the comparison. The currency size below works the same
            // way.
            p.kernCentsAmount = -65536 * k;
            Fill(p.xpressTagString, i * 10 + k);
            CurrencySymbol& c = s->pairs[k].currency;
            c.enable = (i + k + 1) & 1;
            Set(c.string, Text(i + k, 254));
            c.insAfter = k == 1;
            c.superior = k == 2;
            c.sizeSymbol = (i + k) & 1;
            c.size = 65536 * (k + 1);
            c.offset = -k;
            c.kernSymbol = 1;
            c.kernAmount = 1000 * i;
        }
        return s;
    }

    // Two equal definitions still hold different addresses, so the pointers are stepped over and
    // what they point to is compared on its own. An ASSERT that fails here ends only this helper,
    // and the calling test goes on.
    static void ExpectEqual(const RecordDefinition* a, const RecordDefinition* b) {
        const auto* x = reinterpret_cast<const uint8_t*>(a);
        const auto* y = reinterpret_cast<const uint8_t*>(b);
        // The scalar part but its two pointers.
        const std::size_t ruleData2 = offsetof(RecordDefinition, ruleSetData2);
        for (std::size_t i = 8; i < kRecordDefinitionScalarSize; ++i) {
            if (i >= ruleData2 && i < ruleData2 + 8) continue;
            ASSERT_EQ(x[i], y[i]) << "byte " << i;
        }
        ASSERT_TRUE(a->signature && b->signature);
        EXPECT_EQ(Str(a->signature), Str(b->signature));
        ExpectSameBlock(a->ruleSetData, b->ruleSetData);
        ExpectSameBlock(a->ruleSetData2, b->ruleSetData2);
        for (int i = 0; i < kMaxSearchCriteria; ++i) {
            ASSERT_TRUE(b->searchCriteria[i]) << i;
            // memcmp compares padding and the bytes behind a short text as well. Equality
            // therefore needs the entries on both sides to start from the same bytes before their
            // fields are set.
            ASSERT_EQ(std::memcmp(a->searchCriteria[i], b->searchCriteria[i], sizeof(SearchCriteria)), 0) << i;
        }
        for (int i = 0; i < kMaxExtractionRecords; ++i) {
            ASSERT_TRUE(b->extractionRecords[i]) << i;
            ASSERT_EQ(std::memcmp(a->extractionRecords[i], b->extractionRecords[i], sizeof(ExtractionRecord)), 0)
                << i;
        }
        for (int i = 0; i < kMaxStyleRecords; ++i) {
            ASSERT_TRUE(b->styleRecords[i]) << i;
            ASSERT_EQ(std::memcmp(a->styleRecords[i], b->styleRecords[i], sizeof(StyleRecord)), 0) << i;
        }
    }

    static void ExpectSameBlock(uint8_t* a, uint8_t* b) {
        ASSERT_TRUE(a && b);
        // The sizes must match first, because memcmp runs for the length of a and could otherwise
        // read past the end of b.
        ASSERT_EQ(GetPtrSize(a), GetPtrSize(b));
        EXPECT_EQ(std::memcmp(a, b, static_cast<std::size_t>(GetPtrSize(a))), 0);
    }
};

TEST_F(RoundTrip, FullDefinitionThroughAHandle) {
    const RecordDefinition* original = Populated();
    int16_t status = -1;
    const std::string text = Write(original, &status);
    ASSERT_EQ(status, 0);
    // The passwords are in the text only in their protected form.
    for (const char* keyword : {" odbcPassword;", " httpPassword;"}) {
        const std::size_t end = text.find(keyword);
        ASSERT_NE(end, std::string::npos);
        // The line is cut from behind the last line break before the keyword up to the keyword
        // itself. For the first line of a text rfind gives npos, and npos + 1 wraps to 0, which is
        // the right start.
        const std::string line = text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end) - 1);
        // rfind with position 0 can match at the start only, so it serves as a test for a prefix:
        // a tab, an opening quote and the marker.
        EXPECT_EQ(+line.rfind(std::string("\t\"") + kProtectedTextMarker, 0), 0u) << line;
    }

    RecordDefinitionSet* back = AllocateRecordDefinitionSet(P("back"));
    ASSERT_EQ(Read(text, back), 0);
    ASSERT_EQ(CountRecordDefinitions(back), 1);
    ExpectEqual(original, back->head->definition);

    // Written again, the text is the same to the byte but for the protected
    // passwords, which take a fresh nonce each time.
    auto withoutPasswords = [](std::string t) {
        for (const char* keyword : {" odbcPassword;", " httpPassword;"}) {
            const std::size_t end = t.find(keyword);
            // The value reaches from the last tab before the keyword to the keyword. Erasing it
            // leaves the keyword in place, so a missing password line would still be seen as a
            // difference.
            const std::size_t start = t.rfind('\t', end);
            t.erase(start, end - start);
        }
        return t;
    };
    EXPECT_EQ(withoutPasswords(Write(back->head->definition, &status)), withoutPasswords(text));
    ReleaseRecordDefinitionSet(back);
}

TEST_F(RoundTrip, FullDefinitionThroughAFile) {
    const RecordDefinition* original = Populated();
    const std::string path = (hosttest::TestHome::Current() / "Record Definitions").string();
    // O_EXCL makes the call fail when the file exists already, so the test is known to start from
    // an empty file of its own.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);

    int16_t file = -1;
    int16_t error = 0;
    ASSERT_EQ(OpenFile(path.c_str(), 3, &file, &error, 0), 0);
    // Here the definition goes to the open file and the handle argument is null, the other of the
    // two destinations.
    ASSERT_EQ(WriteRecordDefinition(original, file, nullptr, 0), 0);
    // A second definition after it, as the set's file holds them.
    RecordDefinition* second = Add("Second");
    ASSERT_EQ(WriteRecordDefinition(second, file, nullptr, 0), 0);
    CloseFile(file);

    // The file is closed and opened again, so the reading begins at its start and not behind the
    // second definition.
    ASSERT_EQ(OpenFile(path.c_str(), 1, &file, &error, 0), 0);
    RecordDefinitionSet* back = AllocateRecordDefinitionSet(P("back"));
    // One call reads on to the end of the file and adds both definitions to the set. Finding
    // "Second" intact shows that the reader stopped exactly where the large definition ends.
    EXPECT_EQ(ReadRecordDefinitionStream(file, nullptr, back, &tokens, 0), 0);
    CloseFile(file);
    ASSERT_EQ(CountRecordDefinitions(back), 2);
    ExpectEqual(original, back->head->definition);
    EXPECT_EQ(Str(back->head->next->definition->name), "Second");
    ReleaseRecordDefinitionSet(back);
}

}  // namespace
