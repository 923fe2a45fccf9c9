// The terminal's own text work without Qt: places named with letter case
// ignored by Unicode's case folding, and records that no byte of a name can
// break.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "typed_places/find_place.h"
#include "terminal/completion.h"
#include "terminal/output.h"
#include "tests/fixture.h"

namespace brevanta::test {
namespace {

// One typed text and the row it must find. `name` becomes the end of the test's name, so it has to
// be unique in its suite and hold only letters, digits and underscores; the other case types here
// use it the same way.
struct FindCase {
    const char* name;
    const char* typed;
    std::size_t area;  // index into the areas below
};
// gtest finds this overload by argument-dependent lookup and shows the name in its output. Without
// it a case would be printed as raw bytes.
void PrintTo(const FindCase& c, std::ostream* out) { *out << c.name; }

// The places of a real file holding `rows` (an INSERT into PData), and the
// names PlaceNames shows for them.
class PlacesOf {
public:
    // Members are initialised in the order they are declared, so Write runs after dir_ is made and
    // before store_ is built, and the rows are on disk when the store comes to them.
    explicit PlacesOf(const std::string& rows) : written_(Write(rows)) {}
    const PlaceNames& Names() const { return names_; }
    // `index` counts in one of two lists, so isState has to be asked first: the same number can
    // stand for a state or for a row.
    std::string Shown(const Named& named) const {
        return named.isState ? names_.State(static_cast<std::uint32_t>(named.index)) : names_.Place(named.index);
    }

private:
    // Returns a value only so that the call can initialise written_, which puts the write between
    // the two members that need it there. The value itself is never read.
    static bool Write(const std::string& rows) {
        WriteDatabase("Prices", std::string(kPDataSchema) + rows);
        return true;
    }
    // Declared first, so it is made before the file is written and destroyed after the store,
    // places and names that came from it.
    ScratchDir dir_;
    bool written_;
    // From here on each member is built from the one before: store_ gives places_, and places_
    // gives names_. Moving one above its source would use an object that is not yet constructed.
    PriceStore store_{DecimalSeparator(".")};
    Places places_ = ReadPlaces(store_, Deadline{}, false);
    PlaceNames names_{places_};
};

// Four places, in this order, whose letter case only Unicode folds.
const std::string kFourPlaces =
    "INSERT INTO PData VALUES (1,'Ohio','Akron',1,0,0,0,0,0),"
    " (2,'\u00C9tat','\u00C9vora',1,0,0,0,0,0), (3,'\u00C9tat','Stra\u00DFe',1,0,0,0,0,0),"
    " (4,'\u00C9tat','\u0130zmir',1,0,0,0,0,0);";

class TerminalFindPlace : public ::testing::TestWithParam<FindCase> {};

TEST_P(TerminalFindPlace, IgnoresLetterCase) {
    // The temporary PlacesOf lives until the end of this statement, so the reference from Names()
    // holds during the call and no longer. Only `named` is used afterwards.
    const Named named =
        FindPlace(PlacesOf(kFourPlaces).Names(), PlaceFacts(), GetParam().typed, false, "--from", Deadline{});
    // Checked beside the index because a state and a place could share a number, and the number
    // alone would then hide a wrong kind of answer.
    EXPECT_FALSE(named.isState);
    // The index is a position counted from zero, not the id in the first column: 'Straße' has id 3
    // and is expected at 2.
    EXPECT_EQ(named.index, GetParam().area);
}

// Most names are tried whole and by their start. 'ß' folds to 'ss', so the seven letters of
// 'STRASSE' match the six of 'Straße'. 'STRAS' ends halfway through that 'ss', which passes only
// if starts are compared on the folded text and not letter by letter of the name.
INSTANTIATE_TEST_SUITE_P(Text, TerminalFindPlace,
                         ::testing::Values(FindCase{"AsciiExact", "AKRON, OHIO", 0}, FindCase{"AsciiStart", "ak", 0},
                                           FindCase{"AccentedCapital", "\u00E9VORA, \u00C9TAT", 1},
                                           FindCase{"AccentedStart", "\u00E9v", 1},
                                           FindCase{"SharpSAsTwoLetters", "STRASSE", 2},
                                           FindCase{"SharpSStart", "STRAS", 2},
                                           // The dotted capital I folds to a plain i, as the dotless i does.
                                           FindCase{"DottedCapitalI", "\u0130ZM\u0130R", 3},
                                           FindCase{"DotlessI", "\u0131zm\u0131r", 3}, FindCase{"PlainI", "IZMIR", 3}),
                         [](const auto& row) { return std::string(row.param.name); });

// A plain test under the fixture's name. It runs in the suite TerminalFindPlace, while the cases
// above run in Text/TerminalFindPlace, so the two kinds do not clash.
TEST(TerminalFindPlace, NamesThePlacesThatContainIt) {
    try {
        const PlacesOf places(kFourPlaces);
        // The text is a state's whole name, but the fourth argument is false, so no state may be
        // the answer. It stands only after the comma in three of the names, which is not enough to
        // choose one, and the call throws.
        FindPlace(places.Names(), PlaceFacts(), "\u00C9TAT", false, "--to", Deadline{});
        // Ends the test when nothing was thrown; without it a call that returned quietly would
        // pass.
        FAIL() << "no error";
    } catch (const PlaceError& error) {
        // The whole message is compared: the text is quoted in the capitals it was typed in, the
        // names keep their own spelling, and 'Akron, Ohio' is absent because it does not contain
        // the text.
        EXPECT_EQ(std::string(error.what()),
                  "--to '\u00C9TAT' names no place; places that contain it:\n  \u00C9vora, \u00C9tat\n  Stra\u00DFe, "
                  "\u00C9tat\n"
                  "  \u0130zmir, \u00C9tat\nbrevanta --list shows every place.");
    }
}

// Rows read alike where their whole "City, State" does once folded, whether
// the city is plain ASCII, folds from other letters, or holds the comma.
TEST(TerminalPlaceNames, RowsThatReadAlikeCarryTheirIds) {
    // Rows 6 and 7 divide the same text differently: city 'A, B' in 'C' and city 'A' in 'B, C'
    // both read 'A, B, C', so comparing cities and states separately would miss the pair. Row 3
    // shares only its city with row 1, and row 8 reads 'A, C', so neither carries an id.
    const PlacesOf places(
        "INSERT INTO PData VALUES (1,'Kansas','Kansas City',1,0,0,0,0,0),"
        " (2,'Kansas','\u212Aansas City',1,0,0,0,0,0),"  // a Kelvin sign folds to k
        " (3,'Missouri','Kansas City',1,0,0,0,0,0),"
        " (4,'\u00C9tat','\u00C9vora',1,0,0,0,0,0), (5,'\u00C9tat','\u00E9VORA',1,0,0,0,0,0),"
        " (6,'C','A, B',1,0,0,0,0,0), (7,'B, C','A',1,0,0,0,0,0), (8,'C','A',1,0,0,0,0,0);");
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < places.Names().Of().size(); ++i)
        shown.push_back(places.Names().Place(i));
    // The order is not that of the ids: row 8 stands beside row 6, whose state it shares, and
    // ahead of row 7. An index is a position in this order, so code must not work out an id from
    // it.
    EXPECT_EQ(shown, (std::vector<std::string>{"Kansas City, Kansas #1", "\u212Aansas City, Kansas #2",
                                               "Kansas City, Missouri", "\u00C9vora, \u00C9tat #4",
                                               "\u00E9VORA, \u00C9tat #5", "A, B, C #6", "A, C", "A, B, C #7"}));
}

struct TypedCase {
    const char* name;
    const char* typed;
    // Passed on to FindPlace: whether a state may be the answer as well as a place.
    bool statesToo;
    const char* names;  // what it names, as --list shows it
    bool note = false;  // whether the choice is told on standard error
};
void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

// Places with the shipped file's kind of names, two rows reading alike.
const std::string kPeoplesPlaces =
    "INSERT INTO PData VALUES (1,'Texas','Austin-Round Rock-San Marcos',1,0,0,0,0,0),"
    " (2,'Texas','Dallas-Fort Worth-Arlington',1,0,0,0,0,0),"
    " (3,'California','San Francisco-Oakland-Fremont',1,0,0,0,0,0),"
    " (4,'California','San Jose-Sunnyvale-Santa Clara',1,0,0,0,0,0),"
    " (5,'District of Columbia','Washington-Arlington-Alexandria (DC-VA-MD-WV)',1,0,0,"
    "0,0,0), (6,'Washington','Seattle-Tacoma-Bellevue',1,0,0,0,0,0),"
    " (7,'Ohio','Springfield',1,0,0,0,0,0), (8,'Ohio','SPRINGFIELD',1,0,0,0,0,0),"
    " (9,'Illinois','Springfield',1,0,0,0,0,0), (10,'Colorado','Denver',1,0,0,0,0,0),"
    " (11,'Connecticut','Columbia',1,0,0,0,0,0);";

class TerminalTypedPlace : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TerminalTypedPlace, NamesOnePlace) {
    // Kept in a variable, unlike the temporary in IgnoresLetterCase, because Shown needs the names
    // again after FindPlace has returned.
    const PlacesOf places(kPeoplesPlaces);
    const Named named =
        FindPlace(places.Names(), PlaceFacts(), GetParam().typed, GetParam().statesToo, "--to", Deadline{});
    EXPECT_EQ(places.Shown(named), GetParam().names);
    // Only whether there is a note is checked here; its text is streamed so that a failure shows
    // it. typed_places_test.cpp checks the wording.
    EXPECT_EQ(!named.note.empty(), GetParam().note) << named.note;
}

// 'texas' gives the state without a note, but 'CO' and 'Washington' need one, as each also starts
// a place here: 'Columbia' and 'Washington-Arlington-Alexandria'. Where states are not allowed,
// 'Denver CO' reads the code as part of the place. The two Springfields in Ohio read alike, so
// '#8' is what picks the second.
INSTANTIATE_TEST_SUITE_P(
    Text, TerminalTypedPlace,
    ::testing::Values(
        TypedCase{"CityCommaState", "Austin, Texas", false, "Austin-Round Rock-San Marcos, Texas"},
        TypedCase{"CityCommaCode", "Austin, TX", false, "Austin-Round Rock-San Marcos, Texas"},
        TypedCase{"CitySpaceCodeLower", "austin tx", false, "Austin-Round Rock-San Marcos, Texas"},
        TypedCase{"CitySpaceCode", "Austin TX", false, "Austin-Round Rock-San Marcos, Texas"},
        TypedCase{"CitySpaceState", "AUSTIN TEXAS", false, "Austin-Round Rock-San Marcos, Texas"},
        TypedCase{"StatesStart", "Austin, Tex", false, "Austin-Round Rock-San Marcos, Texas"},
        TypedCase{"PartAlone", "Round Rock", false, "Austin-Round Rock-San Marcos, Texas"},
        TypedCase{"LastPartAlone", "fremont", false, "San Francisco-Oakland-Fremont, California"},
        TypedCase{"PartWithCode", "Oakland CA", false, "San Francisco-Oakland-Fremont, California"},
        TypedCase{"TwoWordCityWithState", "San Jose California", false, "San Jose-Sunnyvale-Santa Clara, California"},
        TypedCase{"PartBeforeParentheses", "Washington, DC", false,
                  "Washington-Arlington-Alexandria (DC-VA-MD-WV), District of Columbia"},
        TypedCase{"AsListed", "Dallas-Fort Worth-Arlington, Texas", false, "Dallas-Fort Worth-Arlington, Texas"},
        TypedCase{"StartAsToday", "dall", false, "Dallas-Fort Worth-Arlington, Texas"},
        TypedCase{"RepeatedNameByID", "springfield, ohio #8", false, "SPRINGFIELD, Ohio #8"},
        TypedCase{"NameRepeatedElsewhere", "Springfield, IL", false, "Springfield, Illinois"},
        TypedCase{"StateByName", "texas", true, "Texas"}, TypedCase{"StateByCode", "CO", true, "Colorado", true},
        TypedCase{"StateThatStartsAPlace", "Washington", true, "Washington", true},
        TypedCase{"CodeAsPlaceForFrom", "Denver CO", false, "Denver, Colorado"}),
    [](const auto& row) { return std::string(row.param.name); });

struct UnknownCase {
    const char* name;
    const char* typed;
    const char* message;
};
void PrintTo(const UnknownCase& c, std::ostream* out) { *out << c.name; }

class TerminalUnknownPlace : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(TerminalUnknownPlace, SaysWhatItCouldMean) {
    try {
        // The temporary is destroyed while the exception unwinds, before the handler reads what(),
        // so the message must own its text and not point into the names.
        FindPlace(PlacesOf(kPeoplesPlaces).Names(), PlaceFacts(), GetParam().typed, false, "--from", Deadline{});
        FAIL() << "no error";
    } catch (const PlaceError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// Each ending of the message is covered. 'Springfield, Ohio' fits two rows and lists both with
// their ids, leaving out the one in Illinois. 'San Fransisco' and 'Dalas, Texas' are one letter
// off and get the nearest name. 'Qqqqqqq' has nothing near it, so the first line ends without a
// list.
INSTANTIATE_TEST_SUITE_P(
    Text, TerminalUnknownPlace,
    ::testing::Values(UnknownCase{"RowsThatReadAlike", "Springfield, Ohio",
                                  "--from 'Springfield, Ohio' fits 2 places; say which:\n  Springfield, Ohio #7\n"
                                  "  SPRINGFIELD, Ohio #8\nbrevanta --list shows every place."},
                      UnknownCase{"MisspeltPart", "San Fransisco",
                                  "--from 'San Fransisco' names no place; the nearest names:\n"
                                  "  San Francisco-Oakland-Fremont, California\nbrevanta --list shows every place."},
                      UnknownCase{"MisspeltWithState", "Dalas, Texas",
                                  "--from 'Dalas, Texas' names no place; the nearest names:\n"
                                  "  Dallas-Fort Worth-Arlington, Texas\nbrevanta --list shows every place."},
                      UnknownCase{"NothingNear", "Qqqqqqq",
                                  "--from 'Qqqqqqq' names no place.\nbrevanta --list shows every place."}),
    [](const auto& row) { return std::string(row.param.name); });

// `json` is what stands between the field's quotes, which the test adds itself. `csv` is the whole
// field with any quotes of its own, since csv puts them only round the fields that need them.
struct RecordCase {
    const char* name;
    std::string text;
    std::string json;  // the field as json writes it
    std::string csv;   // and as csv does
};
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class RecordText : public ::testing::TestWithParam<RecordCase> {};

// Whatever bytes a field is given, json stays parseable UTF-8 and neither
// format lets a control character through raw.
TEST_P(RecordText, NoByteBreaksARecord) {
    // Each format gets a fresh Output, so Held() returns that format's text alone.
    for (const terminal::Format format : {terminal::Format::Json, terminal::Format::Csv}) {
        terminal::Output out;
        terminal::RecordWriter records(out, format, {"place"});
        records.Row({GetParam().text});
        // Must come before Held() is read: the closing bracket of the json list follows the last
        // row.
        records.End();
        EXPECT_EQ(out.Held(), format == terminal::Format::Json ? "[\n  {\"place\": \"" + GetParam().json + "\"}\n]\n"
                                                               : "place\r\n" + GetParam().csv + "\r\n");
    }
}

// Json escapes a control character and so keeps which one it was; csv puts U+FFFD in its place.
// Bytes that are not valid UTF-8 become U+FFFD in both, one for each byte: ED A0 80 would encode a
// surrogate, which UTF-8 forbids, and gives three. The comma after it makes csv quote the field.
INSTANTIATE_TEST_SUITE_P(
    Text, RecordText,
    ::testing::Values(
        RecordCase{"AsItIs", "\u00C9vora", "\u00C9vora", "\u00C9vora"},
        RecordCase{"QuotesAndComma", "A \"B\", C", "A \\\"B\\\", C", "\"A \"\"B\"\", C\""},
        RecordCase{"AsciiControls", "a\x1b[2J\n\x7f", "a\\u001b[2J\\u000a\\u007f", "a\uFFFD[2J\uFFFD\uFFFD"},
        RecordCase{"C1Controls", "a\u0085b\u009b", "a\\u0085b\\u009b", "a\uFFFDb\uFFFD"},
        RecordCase{"RawC1Bytes", "\x9b\x9d\x90\x9c", "\uFFFD\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        RecordCase{"Surrogate", "\xed\xa0\x80,", "\uFFFD\uFFFD\uFFFD,", "\"\uFFFD\uFFFD\uFFFD,\""},
        RecordCase{"LineSeparator", "a\u2028b", "a\\u2028b", "a\u2028b"}),
    [](const auto& row) { return std::string(row.param.name); });

struct WordCase {
    const char* name;
    const char* typed;
    const char* text;
    // The quote still open where the typed text ends, or 0 when none is.
    char openQuote;
    // How much of `text` was read before that open quote, counted in the text as read and not as
    // typed. It is 0 both for no quote and for a quote that starts the word, so openQuote tells
    // the two apart.
    std::size_t beforeQuote;
};
void PrintTo(const WordCase& c, std::ostream* out) { *out << c.name; }

class ShellWords : public ::testing::TestWithParam<WordCase> {};

// A word of --from as bash reads what was typed of it, for the completion.
TEST_P(ShellWords, ReadAsBashReadsThem) {
    // The word is still being typed, so a quote left open is a state to report and not an error.
    const terminal::ShellWord word = terminal::ReadShellWord(GetParam().typed);
    EXPECT_EQ(word.text, GetParam().text);
    EXPECT_EQ(word.openQuote, GetParam().openQuote);
    EXPECT_EQ(word.beforeQuote, GetParam().beforeQuote);
}

INSTANTIATE_TEST_SUITE_P(
    Text, ShellWords,
    ::testing::Values(WordCase{"NoQuote", "Aus", "Aus", 0, 0},
                      WordCase{"BlanksEscaped", "san\\ f", "san f", 0, 0},
                      WordCase{"OpenDoubleQuote", "\"New Y", "New Y", '"', 0},
                      WordCase{"OpenSingleQuote", "'St", "St", '\'', 0},
                      WordCase{"ClosedQuotesAndAnApostrophe", "'Coeur d'\\''Al", "Coeur d'Al", '\'', 8},
                      WordCase{"QuoteOpenedInTheWord", "St.\\ Louis\" (MO", "St. Louis (MO", '"', 9},
                      WordCase{"WhatDoubleQuotesEscape", "\"a\\$b\\\"c\\d", "a$b\"c\\d", '"', 0},
                      WordCase{"ABackslashAtTheEnd", "Aus\\", "Aus", 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace brevanta::test
