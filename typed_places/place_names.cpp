#include "typed_places/place_names.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <numeric>

#include "price_store/database.h"
#include "price_store/price_store.h"
#include "shown_text/characters.h"
#include "shown_text/folding.h"
#include "shown_text/quote.h"
#include "typed_places/typed_forms.h"
#include "types/error.h"

namespace brevanta {
namespace {

constexpr std::size_t kShownCandidates = 10;
constexpr std::size_t kDeadlineEvery = 4096;

// The candidates of one kind of match: the first few, and how many in all.
struct Matches {
    std::vector<Named> first;
    std::size_t count = 0;
    void Add(const Named& named) {
        if (first.size() < kShownCandidates) first.push_back(named);
        ++count;
    }
};

enum class Fit { None, Contains, Prefix, Exact };

// Both texts already folded.
Fit FitOf(std::string_view text, std::string_view typed, bool containsToo) {
    if (text == typed) return Fit::Exact;
    if (text.starts_with(typed)) return Fit::Prefix;
    if (containsToo && text.find(typed) != std::string_view::npos) return Fit::Contains;
    return Fit::None;
}

// The same fit for ASCII on both sides, which Folded() only lower-cases.
Fit AsciiFitOf(std::string_view text, std::string_view typed, bool containsToo) {
    auto same = [](char a, char b) { return AsciiLower(a) == AsciiLower(b); };
    if (typed.size() <= text.size() && std::equal(typed.begin(), typed.end(), text.begin(), same))
        return typed.size() == text.size() ? Fit::Exact : Fit::Prefix;
    if (containsToo && std::search(text.begin(), text.end(), typed.begin(), typed.end(), same) != text.end())
        return Fit::Contains;
    return Fit::None;
}

// Matches the places' shown texts against what was typed, both Folded().
class Matcher {
public:
    Matcher(std::string_view typed, bool containsToo)
        : utf8_(typed), folded_(Folded(typed)), ascii_(IsAscii(utf8_)), containsToo_(containsToo) {}

    Fit operator()(std::string_view text) const {
        if (ascii_ && IsAscii(text)) return AsciiFitOf(text, utf8_, containsToo_);
        return FitOf(Folded(text), folded_, containsToo_);
    }

private:
    std::string utf8_;
    std::string folded_;
    bool ascii_;
    bool containsToo_;
};

// Sorts numbers whose high bits are spread evenly, as hashes' are: one pass
// puts each in its bucket by those bits, in order, and each bucket of a few
// is sorted alone, in the cache, where a sort of them all went over a million
// numbers some twenty times.
void SortUniform(std::vector<std::uint64_t>& numbers) {
    const int bucketBits = std::bit_width(numbers.size() / 8);
    if (bucketBits == 0) {
        std::sort(numbers.begin(), numbers.end());
        return;
    }
    const auto bucketOf = [&](std::uint64_t number) { return number >> (64 - bucketBits); };
    std::vector<std::uint32_t> ends((std::size_t{1} << bucketBits) + 1);  // each bucket's start, then its end
    for (const std::uint64_t number : numbers)
        ++ends[bucketOf(number) + 1];
    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    std::vector<std::uint64_t> sorted(numbers.size());
    for (const std::uint64_t number : numbers)
        sorted[ends[bucketOf(number)]++] = number;
    for (std::size_t bucket = 0, begin = 0; bucket + 1 < ends.size(); begin = ends[bucket++])
        std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(begin),
                  sorted.begin() + static_cast<std::ptrdiff_t>(ends[bucket]));
    numbers.swap(sorted);
}

// Places that read alike and share their ID, which no spelling tells apart:
// the file is at fault, as a ranking of them says (SharedIdMessage).
void RefuseUntellable(const PlaceNames& names, const Matches& matches) {
    const Places& places = names.Of();
    const Named& first = matches.first.front();
    if (matches.count > matches.first.size() || first.isState) return;
    const std::string spelling = Folded(names.Place(first.index));
    std::vector<std::string> shown;  // each name as it is shown, once
    for (const Named& named : matches.first) {
        if (named.isState || places.ID(named.index) != places.ID(first.index) ||
            Folded(names.Place(named.index)) != spelling)
            return;
        std::string name = names.City(named.index) + ", " + names.State(places.StateOf(named.index));
        if (std::find(shown.begin(), shown.end(), name) == shown.end()) shown.push_back(std::move(name));
    }
    if (shown.size() == 1) throw Error(SharedIdMessage(places.Path(), places.Key(first.index)));
    std::string listed;
    for (std::size_t k = 0; k < shown.size(); ++k)
        listed += (k == 0 ? "\"" : k + 1 == shown.size() ? " and \"" : ", \"") + shown[k] + "\"";
    throw Error(BoundMessage(places.Path(), "gives ID " + std::to_string(places.ID(first.index)) +
                                                " to rows whose names read alike: " + listed));
}

}  // namespace

PlaceNames::PlaceNames(const Places& places, const Deadline& deadline)
    : places_(places), repeated_(places.size(), false) {
    for (const std::string& state : places.States())
        shownStates_.push_back(MessageQuote(state));
    // Rows whose names read alike (ReadAlikeKey) get their IDs, so each has
    // a spelling of its own. Each key is hashed as it is made, not kept: a
    // hash and the row's index share one number, sorted; rows whose hashes
    // meet are compared whole.
    std::vector<std::string> foldedStates;
    for (const std::string& state : places.States())
        foldedStates.push_back(", " + ReadAlikeKey(state));
    auto key = [&](std::size_t i) { return ReadAlikeKey(places.City(i)) + foldedStates[places.StateOf(i)]; };
    const int indexBits = std::bit_width(places.size());
    std::vector<std::uint64_t> hashed;
    hashed.reserve(places.size());
    for (std::uint32_t i = 0; i < places.size(); ++i) {
        if (i % kDeadlineEvery == 0 && deadline.Passed()) DeadlinePassed(places.Path());
        // FNV-1a over the bytes key(i) holds.
        std::uint64_t hash = 0xcbf29ce484222325;
        const auto add = [&hash](char c) { hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3; };
        if (const std::string_view city = places.City(i); ShownAsItIs(city)) {
            // Shown as stored, and folded byte by byte: ASCII needs no NFC and holds no default-ignorable.
            for (const char c : city)
                add(AsciiLower(c));
        } else {
            for (const char c : ReadAlikeKey(city))
                add(c);
        }
        for (const char c : foldedStates[places.StateOf(i)])
            add(c);
        hashed.push_back(hash << indexBits | i);
    }
    SortUniform(hashed);
    const auto indexOf = [&](std::uint64_t entry) { return entry & ((std::uint64_t{1} << indexBits) - 1); };
    for (std::size_t begin = 0, end = 0; begin < hashed.size(); begin = end) {
        for (end = begin + 1; end < hashed.size() && hashed[end] >> indexBits == hashed[begin] >> indexBits; ++end) {
        }
        for (std::size_t a = begin; a + 1 < end; ++a)
            for (std::size_t b = a + 1; b < end; ++b)
                if (key(indexOf(hashed[a])) == key(indexOf(hashed[b])))
                    repeated_[indexOf(hashed[a])] = repeated_[indexOf(hashed[b])] = true;
    }
}

std::string PlaceNames::City(std::size_t place) const { return MessageQuote(places_.City(place)); }

std::string PlaceNames::Suffix(std::size_t place) const {
    return repeated_[place] ? " #" + std::to_string(places_.ID(place)) : std::string();
}

std::string PlaceNames::Place(std::size_t place) const {
    std::string shown;
    AppendPlace(shown, place);
    return shown;
}

void PlaceNames::AppendPlace(std::string& to, std::size_t place) const {
    to.append(City(place)).append(", ").append(shownStates_[places_.StateOf(place)]).append(Suffix(place));
}

Named FindPlace(const PlaceNames& names, std::string_view typed, bool statesToo, std::string_view option,
                const Deadline& deadline) {
    const Places& places = names.Of();
    Matches exact, prefix, contains, placesBegun;
    const std::optional<std::uint32_t> coded = statesToo ? StateOfCode(names, typed) : std::nullopt;
    std::string text;  // each place's text in turn, in one buffer
    // Places that merely contain the text are looked for only where none begins with it.
    for (const bool containsToo : {false, true}) {
        const Matcher fitOf(typed, containsToo);
        auto consider = [&](const Named& named, Fit fit) {
            if (fit == Fit::Exact) exact.Add(named);
            if (fit == Fit::Prefix) prefix.Add(named);
            if (fit == Fit::Contains) contains.Add(named);
        };
        for (std::uint32_t i = 0; statesToo && i < places.States().size(); ++i) {
            const Fit fit = coded == i ? Fit::Exact : fitOf(names.State(i));
            consider({true, i}, containsToo ? std::min(fit, Fit::Contains) : fit);
        }
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (i % kDeadlineEvery == 0 && deadline.Passed()) DeadlinePassed(places.Path());
            text.clear();
            names.AppendPlace(text, i);
            const Fit fit = fitOf(text);
            if (!containsToo && fit >= Fit::Prefix) placesBegun.Add({false, i});
            consider({false, i}, containsToo ? std::min(fit, Fit::Contains) : fit);
        }
        if (exact.count > 0 || prefix.count > 0) break;
        // Then the forms people write, before places that merely contain the text.
        if (containsToo) break;
        if (const std::vector<std::size_t> natural = NaturalMatches(names, typed, deadline); !natural.empty()) {
            for (const std::size_t place : natural)
                prefix.Add({false, place});
            break;
        }
    }
    const std::string quoted = std::string(option) + " '" + MessageQuote(typed) + "'";
    if (exact.count == 1) {
        Named named = exact.first.front();
        if (named.isState && placesBegun.count > 0)
            named.note = quoted + " is taken as the state " + names.State(static_cast<std::uint32_t>(named.index)) +
                         "; for a place, name it with its state, as in " + std::string(option) + " '" +
                         names.Place(placesBegun.first.front().index) + "'.";
        return named;
    }
    if (exact.count == 0 && prefix.count == 1) return prefix.first.front();

    const Matches& shown = exact.count > 0 ? exact : prefix.count > 0 ? prefix : contains;
    if (exact.count > 0 || prefix.count > 0) RefuseUntellable(names, shown);
    std::string message;
    std::vector<Named> listed(shown.first);
    if (exact.count > 0 || prefix.count > 0) {
        message = quoted + " fits " + std::to_string(shown.count) + " places; say which:";
    } else if (contains.count > 0) {
        message = quoted + " names no place; places that contain it:";
    } else {
        listed.clear();
        for (const std::size_t place : NearestPlaces(names, typed, deadline))
            listed.push_back({false, place});
        message = quoted + " names no place" + (listed.empty() ? "." : "; the nearest names:");
    }
    for (const Named& named : listed)
        message +=
            "\n  " + (named.isState ? names.State(static_cast<std::uint32_t>(named.index)) : names.Place(named.index));
    if (!listed.empty() && shown.count > listed.size())
        message += "\n  and " + std::to_string(shown.count - listed.size()) + " more";
    message += "\nbrevanta --list shows every place.";
    throw PlaceError(message);
}

}  // namespace brevanta
