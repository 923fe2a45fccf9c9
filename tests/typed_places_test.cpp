// Places as people name them, read against the built "Prices" and "Places"
// as both front ends read them: what the terminal takes, says or asks, and
// what the ranking window's filter keeps; then the rules that small files of
// their own show: a name of the price file before the place file's, another
// price file, no place file at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "price_store/place_file.h"
#include "tests/fixture.h"
#include "typed_places/find_place.h"
#include "typed_places/readings.h"

namespace brevanta::test {
namespace {

// The shipped files, read once: the places, their names and the place file's facts with every ZIP code.
class Shipped {
public:
    // The static is built on the first call and not before main, so an exception from reading the
    // files fails the test that asked for them. Later cases share the same object, which they can
    // only read.
    static const Shipped& Files() {
        static const Shipped shipped;
        return shipped;
    }
    const PlaceNames& Names() const { return names_; }
    const PlaceFacts& Facts() const { return facts_; }
    std::string Shown(const Named& named) const {
        return named.isState ? names_.State(static_cast<std::uint32_t>(named.index)) : names_.Place(named.index);
    }

private:
    // Private, so that Files() is the only way to get one and the files are not read again for
    // each case.
    Shipped() = default;
    PriceStore store_{DecimalSeparator("."), BREVANTA_PRICES_FILE};
    // Needs store_ above it, as names_ needs places_: the members are built in the order they are
    // declared.
    Places places_ = ReadPlaces(store_, Deadline{}, false);
    PlaceNames names_{places_};
    // The last two arguments say whether a place file was found and what to call it; the Rules
    // tests pass false and "Places" to stand for none.
    PlaceFacts facts_{PlaceFile(BREVANTA_PLACES_FILE).ReadGazetteer(Deadline{}, true), true, BREVANTA_PLACES_FILE};
};

// Each case serves two tests: `names` and `said` hold the terminal's answer, `kept` what the
// ranking's filter must keep for the same text. Where `names` is empty, FindPlace has to throw.
struct PeopleCase {
    const char* name;
    const char* typed;
    const char* names;                   // as --list prints it; empty: the text names no one place
    std::string said;                    // what standard error or the error says, in part; empty: nothing
    std::vector<const char*> kept = {};  // what the ranking's filter keeps, beside `names`
    // True also changes the option from --from to --to, which `said` must then quote, and makes
    // `names` a state, which the filter's rows cannot include.
    bool statesToo = false;
};
void PrintTo(const PeopleCase& c, std::ostream* out) { *out << c.name; }

const char* const kNewYork = "New York-Newark-Jersey City (NY-NJ), New York";
const char* const kAustin = "Austin-Round Rock-San Marcos, Texas";
// One area listed in two rows, one for each state. For 'Portland' the terminal offers only the
// Oregon row, while the filter keeps both; the ZIP code 98660 leads to the Washington one.
const char* const kPortlandOregon = "Portland-Vancouver-Hillsboro (OR-WA), Oregon";
const char* const kPortlandWashington = "Portland-Vancouver-Hillsboro (OR-WA), Washington";

// Several cases set one reading against another. 'Charlotte' is a whole part of one name and only
// the start of 'Charlottesville', so the whole part wins and the note offers the other.
// 'Manhattan' is a city of the price file before it is a county of New York. 'Travis, Texas' finds
// nothing because a county needs its kind, and 'Austin County' leads to Houston's area, not
// Austin's.
const std::vector<PeopleCase> kPeopleCases = {
    {"BigCityOfTwoStates",
     "Boston",
     "Boston-Cambridge-Newton (MA-NH), Massachusetts",
     "the first state of its title; the area is also listed as 'Boston-Cambridge-Newton (MA-NH), New Hampshire'.",
     {"Boston-Cambridge-Newton (MA-NH), New Hampshire"}},
    {"Abbreviation", "nyc", kNewYork, ""},
    {"AbbreviationInCapitals", "NYC", kNewYork, ""},
    {"CityOfTheArea", "New York City", kNewYork, ""},
    {"Borough", "Brooklyn", kNewYork, "--from 'Brooklyn' is Kings County, New York: "},
    {"TwoLetters", "SF", "San Francisco-Oakland-Fremont, California", ""},
    {"SaintInFull", "Saint Louis", "St. Louis (MO-IL), Missouri", "also listed as 'St. Louis (MO-IL), Illinois'"},
    {"StWithoutItsPeriod", "St Louis, MO", "St. Louis (MO-IL), Missouri", ""},
    {"CountyWithItsKind", "Travis County", kAustin, "--from 'Travis County' is Travis County, Texas: "},
    {"ZipCode", "78701", kAustin, "--from '78701' is in Travis County, Texas: "},
    {"ZipCodeInTheAreasSecondState", "98660", kPortlandWashington, "is in Clark County, Washington: "},
    {"OnePlaceContainsIt", "Honolulu", "Urban Honolulu, Hawaii", "the one place whose name contains it."},
    {"TwoAreas",
     "Portland",
     "",
     "--from 'Portland' fits 2 places; say which:\n  Portland-South Portland, Maine\n  " + std::string(kPortlandOregon),
     {"Portland-South Portland, Maine", kPortlandOregon, kPortlandWashington}},
    {"WholePartBeforeAStart",
     "Charlotte",
     "Charlotte-Concord-Gastonia (NC-SC), North Carolina",
     "; for another reading, type 'Charlottesville, Virginia'.",
     {"Charlottesville, Virginia"}},
    {"NoFigures", "19973", "",
     "--from '19973' is in Sussex County, Delaware, which lies in Delaware's nonmetropolitan part, for which BEA"
     " publishes no figures."},
    {"Territory", "00601", "",
     "is in Adjuntas Municipio, Puerto Rico; BEA publishes no price figures for Puerto Rico."},
    {"UnknownZipCode", "04852", "", "--from '04852' names no place: the place file knows no ZIP code 04852."},
    {"ThePriceFilesNameFirst",
     "Manhattan",
     "Manhattan, Kansas",
     "--from 'Manhattan' is Manhattan, Kansas; for another reading, type 'New York County, New York'.",
     {kNewYork}},
    {"CountyInThreeStates",
     "Cook County",
     "",
     "fits 3 places; say which:\n  Cook County, Georgia\n  Cook County, Illinois\n  Cook County, Minnesota",
     {"Nonmetropolitan areas, Georgia", "Chicago-Naperville-Elgin (IL-IN), Illinois",
      "Nonmetropolitan areas, Minnesota"}},
    {"CountyWithItsState", "Cook County, IL", "Chicago-Naperville-Elgin (IL-IN), Illinois",
     "--from 'Cook County, IL' is Cook County, Illinois: "},
    {"NoCountyWithoutItsKind", "Travis, Texas", "", "--from 'Travis, Texas' names no place"},
    {"CountyNamedAsACity", "Austin County", "Houston-Pasadena-The Woodlands, Texas", "is Austin County, Texas"},
    {"CodeStaysAState",
     "LA",
     "Louisiana",
     "--to 'LA' is taken as the state Louisiana; for a place,",
     {"New Orleans-Metairie, Louisiana", "Lakeland-Winter Haven, Florida"},
     true},
    {"CodeAfterAWordWrittenTwoWays", "Helena MT", "Helena, Montana", ""},
    {"FtForFort", "Ft Worth", "Dallas-Fort Worth-Arlington, Texas", ""},
    {"DistrictWithoutComma", "Washington DC", "Washington-Arlington-Alexandria (DC-VA-MD-WV), District of Columbia",
     ""},
};

class PeopleTypeIt : public ::testing::TestWithParam<PeopleCase> {};

TEST_P(PeopleTypeIt, TheTerminalTakesOrAsks) {
    const PeopleCase& c = GetParam();
    const Shipped& shipped = Shipped::Files();
    std::string said;
    try {
        const Named named = FindPlace(shipped.Names(), shipped.Facts(), c.typed, c.statesToo,
                                      c.statesToo ? "--to" : "--from", Deadline{});
        // Also catches a missing error: where `names` is empty, a place's shown name cannot equal
        // it.
        EXPECT_EQ(shipped.Shown(named), c.names);
        // The note and the error's text go into the same string, so one check of `said` below
        // serves both outcomes.
        said = named.note;
    } catch (const PlaceError& error) {
        // An error is right only where the case names no place; otherwise this fails and prints
        // the error.
        EXPECT_EQ(std::string(c.names), "") << error.what();
        said = error.what();
    }
    // The empty case needs its own check: find("") succeeds in every string, so an unexpected note
    // would pass the other branch.
    if (c.said.empty())
        EXPECT_EQ(said, "");
    else
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
}

TEST_P(PeopleTypeIt, TheFilterKeepsEveryReading) {
    const PeopleCase& c = GetParam();
    const Shipped& shipped = Shipped::Files();
    const Places& places = shipped.Names().Of();
    // One flag for each place, in the order of `places`, so the same index serves the flags and
    // the names.
    const std::vector<bool> named = NamedPlaces(places, shipped.Facts(), c.typed);
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < places.size(); ++i)
        if (named[i]) kept.push_back(shipped.Names().Place(i));
    std::vector<std::string> wanted(c.kept.begin(), c.kept.end());
    // A state is not a row of the ranking, so it is not looked for: 'LA' wants the rows of New
    // Orleans and Lakeland but not 'Louisiana'.
    if (!std::string(c.names).empty() && !c.statesToo) wanted.emplace_back(c.names);
    // Each wanted row must be there; further rows are allowed, as a filter may keep more than the
    // terminal would choose.
    for (const std::string& place : wanted)
        EXPECT_NE(std::find(kept.begin(), kept.end(), place), kept.end()) << place;
    // With nothing wanted the loop above checks nothing, so here the filter must keep no row at
    // all, as for '19973' or 'Travis, Texas'.
    if (wanted.empty()) {
        EXPECT_EQ(kept, std::vector<std::string>{});
    }
}

// Both tests run for each row of the table, so a new case has to state what the terminal says and
// what the filter keeps.
INSTANTIATE_TEST_SUITE_P(Shipped, PeopleTypeIt, ::testing::ValuesIn(kPeopleCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A small price file of its own beside the shipped place file.
class OwnPrices {
public:
    // The file has to be written before the store is built, and both happen in the body; hence the
    // optionals, which stay empty until their turn. dir_ is a plain member and so is ready before
    // the body starts.
    explicit OwnPrices(const std::string& rows) {
        WriteDatabase("Prices", std::string(kPDataSchema) + rows);
        store_.emplace(DecimalSeparator("."));
        places_.emplace(ReadPlaces(*store_, Deadline{}, false));
        names_.emplace(*places_);
    }
    // What FindPlace says or throws for `typed`, with `facts`.
    std::string Said(const PlaceFacts& facts, const char* typed) const {
        // Puts both outcomes into one string: the place, followed by ' / ' and the note if there
        // is one, or else the error's text. States are not allowed in this call, so the index is
        // read as a place's.
        try {
            const Named named = FindPlace(*names_, facts, typed, false, "--from", Deadline{});
            return names_->Place(named.index) + (named.note.empty() ? "" : " / " + named.note);
        } catch (const PlaceError& error) {
            return error.what();
        }
    }

private:
    // Declared first and so destroyed last, after everything built from the file.
    ScratchDir dir_;
    std::optional<PriceStore> store_;
    std::optional<Places> places_;
    std::optional<PlaceNames> names_;
};

// `said` is compared whole, unlike the part that PeopleCase looks for, so a changed word in a note
// or error shows up here.
struct RuleCase {
    const char* name;
    const char* typed;
    bool placeFile;    // the shipped one; or, where false, none found
    const char* said;  // the place taken and its note, or the error
};
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

// A row whose city is literally "Austin, TX", in Ohio; Manhattan, Kansas; no New York.
const char* const kOwnRows =
    "INSERT INTO PData VALUES (1,'Ohio','Austin, TX',1,0,0,0,0,0), (2,'Texas','Austin-Round Rock-San Marcos',1,0,0,0,"
    "0,0), (3,'Kansas','Manhattan',1,0,0,0,0,0);";

class Rules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Rules, SayWhatTheTextCouldMean) {
    const RuleCase& c = GetParam();
    const OwnPrices prices(kOwnRows);
    // Without a place file the facts are an empty Gazetteer marked as not found; the name given
    // with it is the one the error quotes.
    const PlaceFacts facts = c.placeFile ? PlaceFacts(PlaceFile(BREVANTA_PLACES_FILE).ReadGazetteer(Deadline{}, true),
                                                      true, BREVANTA_PLACES_FILE)
                                         : PlaceFacts(Gazetteer{}, false, "Places");
    EXPECT_EQ(prices.Said(facts, c.typed), c.said);
}

// 'Austin, TX' is the whole city of row 1 and also a city with its state's code for row 2; the
// city wins and the note offers the other. 'Austin, TX, Ohio' fits row 1 alone, so there is no
// note. 'NYC' and 'Brooklyn' are known to the place file, but their area is not among the three
// rows. '78701' is tried with and without the place file, as only that file can lead from a ZIP
// code to a row.
INSTANTIATE_TEST_SUITE_P(
    OwnPrices, Rules,
    ::testing::Values(
        RuleCase{"ACityNamedAsAnotherIsWrittenSaysSo", "Austin, TX", false,
                 "Austin, TX, Ohio / --from 'Austin, TX' is Austin, TX, Ohio; for another reading, type "
                 "'Austin-Round Rock-San Marcos, Texas'."},
        RuleCase{"ItsOwnSpellingNamesItAlone", "Austin, TX, Ohio", false, "Austin, TX, Ohio"},
        RuleCase{"ANameForAnAreaNotInThisPriceFile", "NYC", true,
                 "--from 'NYC' names New York-Newark-Jersey City (NY-NJ), New York, which is not in this price file."},
        RuleCase{"ACountyWhoseAreaIsNotInThisPriceFile", "Brooklyn", true,
                 "--from 'Brooklyn' is Kings County, New York, whose area New York-Newark-Jersey City (NY-NJ), New "
                 "York is not in this price file."},
        RuleCase{"AZipCodeWhoseAreaIsHere", "78701", true,
                 "Austin-Round Rock-San Marcos, Texas / --from '78701' is in Travis County, Texas: Austin-Round "
                 "Rock-San Marcos, Texas."},
        RuleCase{"NoPlaceFileFound", "78701", false,
                 "--from '78701' names no place.\nbrevanta --list shows every place.\nZIP codes, counties and the "
                 "names people use need the place file \"Places\", which was not found."}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace brevanta::test
