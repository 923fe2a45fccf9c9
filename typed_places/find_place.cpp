/*
 * Decides which one place or state a typed text means, and words the message when it cannot.
 * FindPlace sorts the readings of the text into one Found per strength, takes the strongest that
 * has candidates and groups these into areas with AreasOf. A single area with a row in the price
 * file becomes a Named, with a note from NoteOf; otherwise the call ends in an exception, whose
 * text comes from NamesNoPlace, Unpriced, RefuseUntellable or FindPlace itself. ListedPlace is a
 * separate, narrower lookup that works from the price file's names alone. Nothing is kept between
 * calls.
 */
#include "typed_places/find_place.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <vector>

#include "price_store/database.h"
#include "price_store/price_store.h"
#include "shown_text/folding.h"
#include "shown_text/quote.h"
#include "typed_places/readings.h"
#include "typed_places/typed_forms.h"
#include "typed_places/us_states.h"
#include "types/error.h"

namespace brevanta {
namespace {

constexpr std::size_t kShownCandidates = 10;
// More than any area has rows, so that what is kept of one strength shows
// whether it names one area.
constexpr std::size_t kKept = 64;
// NoteOf spells out this many other readings and gives the rest as a number.
constexpr std::size_t kOtherReadingsShown = 2;
// The clock is asked at places 0, 4096, 8192 and so on, so a long scan can still be stopped
// without paying for a check at each place.
constexpr std::size_t kDeadlineEvery = 4096;

// The candidates of one strength: the first few, and how many in all.
struct Found {
    std::vector<Candidate> first;
    std::size_t count = 0;
    // Counting goes on after the list is full: 100 calls leave 64 candidates and a count of 100. A
    // count above first.size() thus tells the callers that some candidates were not kept.
    void Add(const Candidate& candidate) {
        if (first.size() < kKept) first.push_back(candidate);
        ++count;
    }
};

// One area that candidates name, the row to take first: a place, a state, the
// rows of a metro area listed under several states (the one in the first
// state of its title first), or what has no figures in this price file.
struct Area {
    std::string key;
    // AreasOf creates an area with its first row, so this is not empty there and front() may be
    // read. The front row is the one that is taken or shown.
    std::vector<Candidate> rows;
};

// Two candidates with the same key are one area. The order of the tests matters: a state's `place`
// is an index into the states, not the places, so it must be handled first, and a county must be
// caught before its row's number is used. The word at the start keeps state 3 and place 3 apart.
std::string KeyOf(const Candidate& candidate, const PlaceNames& names, const PlaceFacts& facts) {
    const Places& places = names.Of();
    if (candidate.kind == Candidate::Kind::State) return "state " + std::to_string(*candidate.place);
    // A county lies in its own state's row: it names that row, not the whole area.
    if (candidate.county != nullptr) return "county " + candidate.county->fips;
    // With no state, county or place left, the candidate must carry a name, which is read here
    // without a check.
    if (!candidate.place) return "name " + candidate.name->name;
    // What is tested is whether FirstInTitle has an answer, not what the answer is: a row in the
    // second state of a title gives false and still belongs to the area.
    if (candidate.kind == Candidate::Kind::Place &&
        facts.FirstInTitle(places.State(*candidate.place), places.City(*candidate.place)))
        return "area " + std::string(places.City(*candidate.place));
    return "place " + std::to_string(*candidate.place);
}

// Works in two passes: the first groups candidates by key, the second breaks up metro groups that
// have no clear first row. Areas stay in the order in which their first candidate came, so a list
// ordered by strength yields areas ordered by strength.
std::vector<Area> AreasOf(const std::vector<Candidate>& candidates, const PlaceNames& names, const PlaceFacts& facts) {
    std::vector<Area> areas;
    for (const Candidate& candidate : candidates) {
        const std::string key = KeyOf(candidate, names, facts);
        const auto area = std::find_if(areas.begin(), areas.end(), [&](const Area& a) { return a.key == key; });
        // A candidate whose place is already among the rows is dropped, so one row reached by two
        // readings does not make the area look like several rows. Two candidates without a place
        // also compare equal here.
        if (area == areas.end())
            areas.push_back({key, {candidate}});
        else if (std::none_of(area->rows.begin(), area->rows.end(),
                              [&](const Candidate& c) { return c.place == candidate.place; }))
            area->rows.push_back(candidate);
    }
    // A metro area's rows are one area where one of them, alone, is in the first state of its title.
    const Places& places = names.Of();
    std::vector<Area> split;
    for (Area& area : areas) {
        // Only a metro group of two or more rows needs a choice; anything else passes through
        // unchanged.
        if (area.rows.size() < 2 || !area.key.starts_with("area ")) {
            split.push_back(std::move(area));
            continue;
        }
        const auto isFirst = [&](const Candidate& c) {
            return facts.FirstInTitle(places.State(*c.place), places.City(*c.place)).value_or(false);
        };
        // The first-state row moves to the front, where the callers look for the row to take, and
        // the others keep their order. With no such row among the candidates, or with more than
        // one, the group falls apart into single places below, and the text then fits several
        // areas.
        if (std::count_if(area.rows.begin(), area.rows.end(), isFirst) == 1) {
            std::stable_partition(area.rows.begin(), area.rows.end(), isFirst);
            split.push_back(std::move(area));
            continue;
        }
        for (const Candidate& row : area.rows)
            split.push_back({"place " + std::to_string(*row.place), {row}});
    }
    return split;
}

// "Travis County, Texas"; a territory that is its own county equivalent, "Guam", once.
std::string CountyText(const County& county) {
    if (county.fullName == county.state) return MessageQuote(county.fullName);
    return MessageQuote(county.fullName) + ", " + MessageQuote(county.state);
}
std::string AreaText(const PlaceArea& area) { return MessageQuote(area.city) + ", " + MessageQuote(area.state); }

// How a candidate is listed: the spelling that names it.
std::string Spelling(const Candidate& candidate, const PlaceNames& names) {
    // Here `place` counts states, so it goes to State() and not to Place().
    if (candidate.kind == Candidate::Kind::State) return names.State(static_cast<std::uint32_t>(*candidate.place));
    if (candidate.county != nullptr) return CountyText(*candidate.county);
    if (candidate.place) return names.Place(*candidate.place);
    // Reached only without a county and without a place, so the candidate must have a name that
    // carries an area.
    return AreaText(*candidate.name->area);
}

// "'a'", "'a' or 'b'", "'a', 'b' or 3 more", with `or` or another word.
std::string Listed(const std::vector<std::string>& spellings, std::size_t count, std::string_view word) {
    const std::string last = " " + std::string(word) + " ";
    std::string text;
    // The joining word stands before the last spelling only when nothing is left out. Two
    // spellings with a count of 2 give "'a' or 'b'"; with a count of 5 the comma is used instead
    // and the word comes before "3 more".
    for (std::size_t k = 0; k < spellings.size(); ++k)
        text += (k == 0                                                   ? ""
                 : k + 1 == spellings.size() && count == spellings.size() ? last
                                                                          : ", ") +
                ("'" + spellings[k] + "'");
    if (count > spellings.size()) text += last + std::to_string(count - spellings.size()) + " more";
    return text;
}

// Why a county, a name or a ZIP code names no place of the price file.
std::string Unpriced(const std::string& quoted, const Candidate& candidate) {
    // Called for a candidate without a row in the price file. The cases run from the most to the
    // least specific, and the last one shows the recorded reason as it is, so a reason that is not
    // matched here still gives a message.
    const County* county = candidate.county;
    if (county == nullptr)
        return quoted + " names " + AreaText(*candidate.name->area) + ", which is not in this price file.";
    const std::string lead =
        quoted + (candidate.kind == Candidate::Kind::Zip ? " is in " : " is ") + CountyText(*county);
    // The county does belong to an area, so the missing row is the price file's gap and not a lack
    // of published figures.
    if (county->area) return lead + ", whose area " + AreaText(*county->area) + " is not in this price file.";
    const std::string state = MessageQuote(county->state);
    if (county->noFigures == "territory") return lead + "; BEA publishes no price figures for " + state + ".";
    if (county->noFigures == "state without nonmetropolitan figures")
        return lead + ", which lies in " + state + "'s nonmetropolitan part, for which BEA publishes no figures.";
    return lead + ", which has no price figures (" + MessageQuote(county->noFigures) + ").";
}

// Places that read alike and share their ID, which no spelling tells apart:
// the file is at fault, as a ranking of them says (SharedIdMessage).
void RefuseUntellable(const PlaceNames& names, const Found& found) {
    // Throws only when all the candidates prove indistinguishable; any plain return means that the
    // user can still choose, and FindPlace goes on to list the choices. There must be at least one
    // candidate, since the first one is the measure for the others.
    const Places& places = names.Of();
    // Some candidates were not kept, so nothing can be said about all of them.
    if (found.count > found.first.size()) return;
    const auto isPlace = [](const Candidate& c) { return c.kind == Candidate::Kind::Place; };
    if (!std::all_of(found.first.begin(), found.first.end(), isPlace)) return;
    const std::size_t first = *found.first.front().place;
    const std::string spelling = Folded(names.Place(first));
    std::vector<std::string> shown;  // each name as it is shown, once
    for (const Candidate& candidate : found.first) {
        const std::size_t place = *candidate.place;
        // One different ID or one different folded name is enough to tell the rows apart.
        if (places.ID(place) != places.ID(first) || Folded(names.Place(place)) != spelling) return;
        // City and state are joined without the suffix and without folding, so names that differ
        // only in what folding removes appear side by side in the message.
        std::string name = names.City(place) + ", " + names.State(places.StateOf(place));
        if (std::find(shown.begin(), shown.end(), name) == shown.end()) shown.push_back(std::move(name));
    }
    if (shown.size() == 1) throw Error(SharedIdMessage(places.Path(), places.Key(first)));
    std::string listed;
    for (std::size_t k = 0; k < shown.size(); ++k)
        listed += (k == 0 ? "\"" : k + 1 == shown.size() ? " and \"" : ", \"") + shown[k] + "\"";
    throw Error(BoundMessage(
        places.Path(), "gives ID " + std::to_string(places.ID(first)) + " to rows whose names read alike: " + listed));
}

// The message of a text that names no place.
[[noreturn]] void NamesNoPlace(const PlaceNames& names, const PlaceFacts& facts, const TypedText& text,
                               const std::string& quoted, const Found& contained, std::string_view typed,
                               const Deadline& deadline) {
    // There are three cases: several places contain the text, it is a ZIP code that the place file
    // lacks, or nothing fits and the nearest names are offered. `contained` is empty in the last
    // two.
    std::string message;
    std::vector<std::string> listed;
    if (contained.count > 0) {
        message = quoted + " names no place; places that contain it:";
        for (const Area& area : AreasOf(contained.first, names, facts))
            if (listed.size() < kShownCandidates) listed.push_back(Spelling(area.rows.front(), names));
    } else if (text.IsZipCode() && facts.Found()) {
        message = quoted + " names no place: the place file knows no ZIP code " + text.Folded() + ".";
    } else {
        // This search compares names again and so gets the deadline too. It may find nothing, in
        // which case the sentence below ends with a full stop instead of a list.
        for (const std::size_t place : NearestPlaces(names, typed, deadline))
            listed.push_back(names.Place(place));
        message = quoted + " names no place" + (listed.empty() ? "." : "; the nearest names:");
    }
    for (const std::string& spelling : listed)
        message += "\n  " + spelling;
    if (!listed.empty() && contained.count > listed.size())
        message += "\n  and " + std::to_string(contained.count - listed.size()) + " more";
    message += "\nbrevanta --list shows every place.";
    // The hint is given only if a place file was looked for and was missing; facts made by the
    // default constructor leave it out.
    if (facts.LookedFor() && !facts.Found())
        message +=
            "\nZIP codes, counties and the names people use need the place file \"Places\", which was not found.";
    throw PlaceError(message);
}

// What the user should know of the area taken, in one line, or nothing.
std::string NoteOf(const Area& area, Strength strength, const std::vector<Area>& others, const PlaceNames& names,
                   const std::string& quoted, std::string_view option) {
    const Candidate& chosen = area.rows.front();
    std::vector<std::string> spellings;
    for (const Area& other : others)
        if (spellings.size() < kOtherReadingsShown) spellings.push_back(Spelling(other.rows.front(), names));
    if (chosen.kind == Candidate::Kind::State) {
        // A state that no other reading competes with needs no remark. Past this line `others` has
        // an entry, so spellings.front() exists.
        if (others.empty()) return {};
        return quoted + " is taken as the state " + Spelling(chosen, names) + "; for a place, name it with its state," +
               " as in " + std::string(option) + " '" + spellings.front() + "'.";
    }
    const std::string spelling = names.Place(*chosen.place);
    std::string note;
    if (chosen.kind == Candidate::Kind::Zip) {
        note = quoted + " is in " + CountyText(*chosen.county);
        if (chosen.metresOutside > 0)
            note += " (the county nearest its point, " + std::to_string(chosen.metresOutside) + " m away)";
        note += ": " + spelling;
    } else if (chosen.county != nullptr) {
        note = quoted + " is " + CountyText(*chosen.county) + ": " + spelling;
    } else {
        note = quoted + " is " + spelling;
        if (strength == Strength::Contains) note += ", the one place whose name contains it";
    }
    // The sentence is built in any case, but returned only if it tells more than the place's name:
    // a county, a match by containing, further rows or other readings. Otherwise the note is
    // empty.
    bool told = chosen.county != nullptr || strength == Strength::Contains;
    if (area.rows.size() > 1) {
        std::vector<std::string> rows;
        // Starts at 1 because row 0 is the one taken.
        for (std::size_t k = 1; k < area.rows.size(); ++k)
            rows.push_back(names.Place(*area.rows[k].place));
        note += ", the first state of its title; the area is also listed as " + Listed(rows, rows.size(), "and");
        told = true;
    }
    if (!others.empty()) {
        note += "; for another reading, type " + Listed(spellings, others.size(), "or");
        told = true;
    }
    return told ? note + "." : std::string();
}

}  // namespace

Named FindPlace(const PlaceNames& names, const PlaceFacts& facts, std::string_view typed, bool statesToo,
                std::string_view option, const Deadline& deadline) {
    const Places& places = names.Of();
    const TypedText text(places, facts, typed, statesToo);
    // Indexed by Strength, where a lower value is a stronger reading. Strength::None is filtered
    // out before the cast, so it does not reach the array.
    std::array<Found, kStrengths> found;
    const auto add = [&](Strength strength, const Candidate& candidate) {
        if (strength != Strength::None) found[static_cast<std::size_t>(strength)].Add(candidate);
    };
    for (const Candidate& candidate : text.PlaceFileReadings())
        add(Strength::PlaceFileName, candidate);
    // Names that merely contain the text are looked for only where no other reading names anything.
    for (const bool containsToo : {false, true}) {
        for (std::uint32_t state = 0; statesToo && state < places.States().size(); ++state)
            add(text.FitOfState(state, containsToo), {Candidate::Kind::State, state});
        TypedText::Scratch scratch;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (i % kDeadlineEvery == 0 && deadline.Passed()) DeadlinePassed(places.Path());
            add(text.FitOf(i, names.Suffix(i), scratch, containsToo), {Candidate::Kind::Place, i});
        }
        // The second pass repeats the same states and places, but nothing is counted twice, since
        // it runs only if the first pass and the place file's readings found nothing.
        if (std::any_of(found.begin(), found.end(), [](const Found& f) { return f.count > 0; })) break;
    }

    const std::string quoted = std::string(option) + " '" + MessageQuote(typed) + "'";
    std::size_t strongest = 0;
    // Stops at Contains even if that is empty, so the index stays valid and an empty Found stands
    // for "no match".
    while (strongest < static_cast<std::size_t>(Strength::Contains) && found[strongest].count == 0)
        ++strongest;
    const Found& fits = found[strongest];
    const std::vector<Area> areas = AreasOf(fits.first, names, facts);
    // Candidates that were not kept count as one area each. With 70 candidates, of which the 64
    // kept form 60 areas, this gives 66, so a cut-off list cannot pass for a single area.
    const std::size_t areaCount = areas.size() + (fits.count - fits.first.size());
    // A text that is merely contained in names is good enough for one area; several are reported
    // as no match with suggestions, not as a choice to make.
    if (areaCount == 0 || (strongest == static_cast<std::size_t>(Strength::Contains) && areaCount > 1))
        NamesNoPlace(names, facts, text, quoted, fits, typed, deadline);
    if (areaCount == 1) {
        const Candidate& chosen = areas.front().rows.front();
        if (!chosen.place) throw PlaceError(Unpriced(quoted, chosen));
        // What the other readings name, each area once, strongest first.
        std::vector<Candidate> other;
        // Candidates without a place are left out, so the note does not propose a reading that
        // would end in the Unpriced message.
        for (std::size_t s = 0; s < static_cast<std::size_t>(Strength::Contains); ++s)
            if (s != strongest)
                for (const Candidate& candidate : found[s].first)
                    if (candidate.place) other.push_back(candidate);
        std::vector<Area> others = AreasOf(other, names, facts);
        std::erase_if(others, [&](const Area& a) {
            return std::any_of(a.rows.begin(), a.rows.end(), [&](const Candidate& row) {
                return std::any_of(areas.front().rows.begin(), areas.front().rows.end(),
                                   [&](const Candidate& taken) { return taken.place == row.place; });
            });
        });
        Named named(chosen.kind == Candidate::Kind::State, *chosen.place);
        named.note = NoteOf(areas.front(), static_cast<Strength>(strongest), others, names, quoted, option);
        return named;
    }
    // Must come before the list of choices, which would be of no use if the rows cannot be told
    // apart by typing.
    RefuseUntellable(names, fits);
    std::string message = quoted + " fits " + std::to_string(areaCount) + " places; say which:";
    for (std::size_t k = 0; k < areas.size() && k < kShownCandidates; ++k)
        message += "\n  " + Spelling(areas[k].rows.front(), names);
    if (areaCount > kShownCandidates) message += "\n  and " + std::to_string(areaCount - kShownCandidates) + " more";
    message += "\nbrevanta --list shows every place.";
    throw PlaceError(message);
}

std::optional<std::size_t> ListedPlace(const PlaceNames& names, std::string_view typed, bool statesToo) {
    const Places& places = names.Of();
    const std::string folded = Folded(Trimmed(typed));
    std::optional<std::size_t> found;
    std::size_t count = 0;
    for (std::uint32_t state = 0; state < places.States().size(); ++state) {
        const std::string name = Folded(names.State(state));
        // The text is a state, so the caller has to go through FindPlace.
        if (statesToo && name == folded) return std::nullopt;
        // Its spelling ends in ", " and the state, then " #" and the ID where it has one.
        const std::string ending = ", " + name;
        // The last occurrence counts, as the state ends the spelling. For "Austin, Texas #12" the
        // match is at 6 and `rest` is " #12"; a remainder of any other form means that this is not
        // the state typed.
        const std::size_t at = folded.rfind(ending);
        if (at == std::string::npos) continue;
        const std::string_view rest = std::string_view(folded).substr(at + ending.size());
        if (!rest.empty() && !rest.starts_with(" #")) continue;
        const auto all = std::views::iota(std::size_t{0}, places.size());
        // The binary search relies on places being ordered by state. For a state without places it
        // yields the next state's first place or places.size(), and the loop does not run.
        for (std::size_t i =
                 *std::ranges::partition_point(all, [&](std::size_t p) { return places.StateOf(p) < state; });
             i < places.size() && places.StateOf(i) == state; ++i)
            if (Folded(names.City(i)) == std::string_view(folded).substr(0, at) && Folded(names.Suffix(i)) == rest)
                found = i, ++count;
    }
    for (const UsState& known : kUsStates)
        if (statesToo && Folded(known.code) == folded) return std::nullopt;
    // Two rows with the same spelling give nothing, since the text then does not name one place
    // alone.
    return count == 1 ? found : std::nullopt;
}

}  // namespace brevanta
