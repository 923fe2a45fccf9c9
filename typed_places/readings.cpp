/*
 * Turns one typed text into a list of city-and-state readings, then tests price-file rows and
 * place-file facts against them. The TypedText constructor folds the text, fills the folded state
 * names and only then splits the text, because a split counts only if its state half matches one
 * of those names. FitOf and FitOfState compare the text with one row or one state, while
 * PlaceFileReadings asks PlaceFacts for counties, used names and a ZIP code and maps their areas
 * to rows through PlacesOfArea. NamedPlaces joins these answers into one flag per place.
 */
#include "typed_places/readings.h"

#include <algorithm>
#include <array>
#include <ranges>

#include "shown_text/characters.h"
#include "shown_text/folding.h"
#include "shown_text/quote.h"
#include "typed_places/typed_forms.h"
#include "typed_places/us_states.h"

namespace brevanta {
namespace {

// Longer than any name shown (MaxQuotedCharacters) even after folding: a
// longer text is read whole only.
constexpr std::size_t kMaxSplit = 600;

// Whether `word` is one of the parts of a metro name between its hyphens.
bool HasPart(std::string_view name, std::string_view word) {
    // A name without a hyphen has no parts; a match with the whole of it is FitOf's
    // Strength::Name.
    if (name.find('-') == std::string_view::npos) return false;
    // `end` is clamped to the size, so the last part ends the loop: "austin-round rock" (17 bytes)
    // gives 0 to 6 and 7 to 17, then `begin` is 18.
    for (std::size_t begin = 0; begin <= name.size();) {
        const std::size_t end = std::min(name.find('-', begin), name.size());
        if (Trimmed(name.substr(begin, end - begin)) == word) return true;
        begin = end + 1;
    }
    return false;
}

}  // namespace

TypedText::TypedText(const Places& places, const PlaceFacts& facts, std::string_view typed, bool statesToo)
    : places_(places), facts_(facts), statesToo_(statesToo) {
    folded_ = brevanta::Folded(Trimmed(typed));
    spelled_ = facts_.Spelled(folded_);
    for (const std::string& state : places_.States()) {
        foldedStates_.push_back(brevanta::Folded(MessageQuote(state)));
        spelledStates_.push_back(facts_.Spelled(foldedStates_.back()));
    }
    // `coded_` stays empty where the price file has no state of that name, so it never holds an
    // index outside `foldedStates_`.
    for (const UsState& known : kUsStates) {
        if (brevanta::Folded(known.code) != folded_) continue;
        const auto found = std::find(foldedStates_.begin(), foldedStates_.end(), brevanta::Folded(known.name));
        if (found != foldedStates_.end()) coded_ = static_cast<std::uint32_t>(found - foldedStates_.begin());
    }
    // Each way to read the text as a city and a state: at its last comma, or
    // at each blank; a reading whose state names none is no reading.
    const std::string_view text(folded_);
    // Without a comma, "new york ny" is tried as "new" with "york ny", which names no state and is
    // dropped, then as "new york" with "ny", which is kept where the price file holds New York.
    auto add = [&](std::string_view city, std::string_view state) {
        Reading reading{facts_.Spelled(Trimmed(city)), StatesNamed(Trimmed(state))};
        if (!reading.city.empty() && !reading.states.empty()) readings_.push_back(std::move(reading));
    };
    if (text.size() <= kMaxSplit) {
        if (const std::size_t comma = text.rfind(','); comma != std::string_view::npos)
            add(text.substr(0, comma), text.substr(comma + 1));
        else
            for (std::size_t space = text.find(' '); space != std::string_view::npos; space = text.find(' ', space + 1))
                add(text.substr(0, space), text.substr(space + 1));
    }
    if (!spelled_.empty()) readings_.push_back({spelled_, {}, true});
}

bool TypedText::IsZipCode() const { return brevanta::IsZipCode(folded_); }

// The states `folded` names: their whole names or codes, else those it starts.
std::vector<std::uint32_t> TypedText::StatesNamed(std::string_view folded) const {
    // A whole match shuts out mere beginnings: where the file holds Massachusetts, "ma" gives it
    // alone, by its code, though the letters also start Maine and Maryland.
    std::vector<std::uint32_t> whole, start;
    if (folded.empty()) return whole;
    for (std::uint32_t i = 0; i < foldedStates_.size(); ++i) {
        if (foldedStates_[i] == folded)
            whole.push_back(i);
        else if (foldedStates_[i].starts_with(folded))
            start.push_back(i);
    }
    for (const UsState& known : kUsStates) {
        if (brevanta::Folded(known.code) != folded) continue;
        const auto found = std::find(foldedStates_.begin(), foldedStates_.end(), brevanta::Folded(known.name));
        const auto state = static_cast<std::uint32_t>(found - foldedStates_.begin());
        // `state` equals the list's size where nothing was found, so the test for that comes
        // before it is stored; the second test keeps a state from being listed twice.
        if (found != foldedStates_.end() && std::find(whole.begin(), whole.end(), state) == whole.end())
            whole.push_back(state);
    }
    return whole.empty() ? start : whole;
}

bool TypedText::InState(const Reading& reading, std::string_view state) const {
    return reading.anyState || std::any_of(reading.states.begin(), reading.states.end(),
                                           [&](std::uint32_t s) { return places_.States()[s] == state; });
}

Strength TypedText::FitOf(std::size_t place, std::string_view suffix, Scratch& scratch, bool containsToo) const {
    const std::string_view stored = places_.City(place);
    scratch.city.clear();
    if (ShownAsItIs(stored)) {
        // What Folded() does to ASCII, without its copy: a million places are folded in turn.
        for (const char c : stored)
            scratch.city.push_back(AsciiLower(c));
    } else {
        scratch.city = brevanta::Folded(MessageQuote(stored));
    }
    if (facts_.SpellsWords()) {
        scratch.spelled.clear();
        facts_.AppendSpelled(scratch.spelled, scratch.city);
    }
    // A view into `scratch`, as is `bare` below: neither `scratch.city` nor `scratch.spelled` may
    // change before the function returns.
    const std::string_view city(facts_.SpellsWords() ? scratch.spelled : scratch.city);
    const std::uint32_t state = places_.StateOf(place);
    // Its --list spelling, compared piece by piece: built only to look for the text inside it.
    const std::array<std::string_view, 4> spelling{city, ", ", spelledStates_[state], suffix};
    std::size_t length = 0;
    bool begun = true;  // the spelling begins with the text
    // Each piece is compared with the stretch of text at its offset, cut to what is left of the
    // text: "austin-ro" (9 bytes) matches the first 9 of "austin-round rock", and the later pieces
    // only add to `length`.
    for (const std::string_view piece : spelling) {
        if (begun && length < spelled_.size())
            begun =
                std::string_view(spelled_).substr(length, piece.size()) == piece.substr(0, spelled_.size() - length);
        length += piece.size();
    }
    // Without the length test, a text that runs on past the end of the whole spelling would count
    // as begun.
    begun = begun && length >= spelled_.size();
    if (begun && length == spelled_.size()) return Strength::Name;
    const std::string_view bare = WithoutCodes(city);
    Strength best = Strength::None;
    for (const Reading& reading : readings_) {
        if (!reading.anyState && std::find(reading.states.begin(), reading.states.end(), state) == reading.states.end())
            continue;
        if (reading.city == city || reading.city == bare) return Strength::Name;
        // Smaller enum values are stronger: Part may overwrite Start, and std::min keeps a later
        // Start from replacing Part. "char, nc" reaches Start here for a Charlotte metro in North
        // Carolina, though its spelling does not begin with that text.
        if (HasPart(bare, reading.city))
            best = Strength::Part;
        else if (!reading.anyState && city.starts_with(reading.city))
            best = std::min(best, Strength::Start);
    }
    if (best == Strength::None && begun) best = Strength::Start;
    // Joining the pieces is the costly step, so it waits until every stronger fit has failed.
    if (best == Strength::None && containsToo) {
        scratch.spelling.clear();
        for (const std::string_view piece : spelling)
            scratch.spelling.append(piece);
        if (scratch.spelling.find(spelled_) != std::string::npos) best = Strength::Contains;
    }
    return best;
}

Strength TypedText::FitOfState(std::uint32_t state, bool containsToo) const {
    if (!statesToo_) return Strength::None;
    const std::string& name = foldedStates_[state];
    // An empty `coded_` equals no index. Names are compared folded but not spelled here, unlike
    // the cities in FitOf.
    if (coded_ == state || name == folded_) return Strength::Name;
    if (name.starts_with(folded_)) return Strength::Start;
    if (containsToo && name.find(folded_) != std::string::npos) return Strength::Contains;
    return Strength::None;
}

void TypedText::AddAreaCandidates(std::vector<Candidate>& to, Candidate candidate,
                                  const std::optional<PlaceArea>& area) const {
    const auto same = [&](const Candidate& c) {
        return c.kind == candidate.kind && c.county == candidate.county && c.name == candidate.name;
    };
    // Two readings can lead to the same county or name. The check has to precede the loop below,
    // whose candidates differ only in `place` and would shut each other out.
    if (std::any_of(to.begin(), to.end(), same)) return;
    const std::vector<std::size_t> found =
        area ? PlacesOfArea(places_, area->state, area->city) : std::vector<std::size_t>{};
    // An area without a row in the price file still yields one candidate, with `place` left empty.
    if (found.empty()) to.push_back(candidate);
    for (const std::size_t place : found) {
        candidate.place = place;
        to.push_back(candidate);
    }
}

std::vector<Candidate> TypedText::PlaceFileReadings() const {
    std::vector<Candidate> found;
    for (const Reading& reading : readings_) {
        for (const County* county : facts_.CountiesNamed(reading.city))
            if (InState(reading, county->state))
                AddAreaCandidates(found, {Candidate::Kind::County, std::nullopt, county}, county->area);
        for (const NameUsed* name : facts_.NamesUsed(reading.city)) {
            // A name used for a county takes its area and state from that county; other names
            // bring their own area.
            const County* county = name->kind == NameUsed::Kind::County ? facts_.CountyOf(name->county) : nullptr;
            const std::optional<PlaceArea>& area = county != nullptr ? county->area : name->area;
            // After this, a null `county` means that `area` has a value, which the next line
            // relies on when it reads `area->state`.
            if (!area && county == nullptr) continue;
            if (InState(reading, county != nullptr ? county->state : area->state))
                AddAreaCandidates(found, {Candidate::Kind::NameUsed, std::nullopt, county, name}, area);
        }
    }
    // A ZIP code is looked up from the folded text itself, outside the readings, so no state
    // narrows it.
    if (IsZipCode())
        if (const std::optional<PlaceFacts::ZipCounty> zip = facts_.Zip(folded_))
            AddAreaCandidates(found, {Candidate::Kind::Zip, std::nullopt, zip->county, nullptr, zip->metresOutside},
                              zip->county->area);
    return found;
}

std::vector<std::size_t> PlacesOfArea(const Places& places, std::string_view state, std::string_view city) {
    const auto& states = places.States();
    const auto named = std::find(states.begin(), states.end(), state);
    if (named == states.end()) return {};
    const auto index = static_cast<std::uint32_t>(named - states.begin());
    // The places lie in their states' order (ReadPlaces), so a state's places are one run.
    const auto all = std::views::iota(std::size_t{0}, places.size());
    // Binary search for the first place whose state is not below `index`: with states 0, 0, 1, 1,
    // 1, 2 and index 1, `begin` is 2 and the scan covers 2 to 4. Places out of state order would
    // break it.
    const std::size_t begin =
        *std::ranges::partition_point(all, [&](std::size_t i) { return places.StateOf(i) < index; });
    std::vector<std::size_t> found;
    for (std::size_t i = begin; i < places.size() && places.StateOf(i) == index; ++i)
        if (places.City(i) == city) found.push_back(i);
    return found;
}

std::vector<bool> NamedPlaces(const Places& places, const PlaceFacts& facts, std::string_view typed) {
    const TypedText text(places, facts, typed, true);
    std::vector<bool> statesNamed(places.States().size());
    // States are judged once each, so the loop over places only looks up the flag of its state.
    for (std::uint32_t state = 0; state < statesNamed.size(); ++state)
        statesNamed[state] = text.FitOfState(state) != Strength::None;
    std::vector<bool> named(places.size());
    TypedText::Scratch scratch;
    // The empty suffix keeps " #ID" out of the comparison.
    for (std::size_t i = 0; i < places.size(); ++i)
        named[i] = statesNamed[places.StateOf(i)] || text.FitOf(i, {}, scratch) != Strength::None;
    // Candidates without a `place` have no row to flag.
    for (const Candidate& candidate : text.PlaceFileReadings())
        if (candidate.place) named[*candidate.place] = true;
    return named;
}

}  // namespace brevanta
