#include "typed_places/place_names.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "comparison/bucket_sort.h"
#include "price_store/price_store.h"
#include "shown_text/characters.h"
#include "shown_text/folding.h"
#include "shown_text/quote.h"
#include "types/error.h"

namespace brevanta {
namespace {

constexpr std::size_t kDeadlineEvery = 4096;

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
    // Hashes spread evenly over their range, as BucketSort's buckets want.
    BucketSort(
        hashed, [](std::uint64_t entry) { return static_cast<double>(entry >> 11); }, std::less<>(),
        [](std::size_t) {});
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

}  // namespace brevanta
