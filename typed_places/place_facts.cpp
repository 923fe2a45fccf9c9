/*
 * Turns the place file's content into tables that typed, folded text can be compared with, and
 * answers lookups in them. The constructor does the preparation: it collects the word pairs,
 * respells county and used names with them, picks out metro areas with several states and sorts
 * the ZIP codes. Lookups by name scan lists that run parallel to the gazetteer's own, while those
 * by code or by title are binary searches and depend on the sort orders. AddZip is the one method
 * that changes the tables later, and it keeps their order.
 */
#include "typed_places/place_facts.h"

#include <algorithm>

#include "shown_text/folding.h"
#include "shown_text/quote.h"

namespace brevanta {
namespace {

// A full stop is not in the list, so "st." is looked up as a word with its stop.
bool Separates(char c) { return c == ' ' || c == '-' || c == ',' || c == '/' || c == '(' || c == ')'; }

// The length comes from the array, so no terminating null is needed.
std::string_view ZipText(const Gazetteer::Zip& zip) { return std::string_view(zip.zip.data(), zip.zip.size()); }

// City comes first so that the states of one metro area lie next to each other. The sort in the
// constructor and the search in FirstInTitle must both use this order.
bool ByCityThenState(const Gazetteer::TitleState& a, const Gazetteer::TitleState& b) {
    return a.area.city != b.area.city ? a.area.city < b.area.city : a.area.state < b.area.state;
}

}  // namespace

PlaceFacts::PlaceFacts(Gazetteer gazetteer, bool found, std::string path)
    : gazetteer_(std::move(gazetteer)), lookedFor_(true), found_(found), path_(std::move(path)) {
    // Has to be complete before the loops below, because Spelled() reads words_.
    for (const NameUsed& name : gazetteer_.names)
        if (name.kind == NameUsed::Kind::Word)
            words_.emplace_back(Folded(MessageQuote(name.name)), Folded(MessageQuote(name.word)));
    for (const County& county : gazetteer_.counties)
        countyNames_.push_back(Spelled(Folded(MessageQuote(county.fullName))));
    // Word entries get an empty string instead of being skipped, so that index i means the same
    // entry here and in gazetteer_.names.
    for (const NameUsed& name : gazetteer_.names)
        usedNames_.push_back(name.kind == NameUsed::Kind::Word ? std::string()
                                                               : Spelled(Folded(MessageQuote(name.name))));
    // Only the rows of areas with more than one: an area of one state needs no choice.
    std::vector<Gazetteer::TitleState> titles = gazetteer_.titleStates;
    std::sort(titles.begin(), titles.end(), ByCityThenState);
    // Walks over runs of equal cities. For the cities A, B, B, C the runs are 0-1, 1-3 and 3-4,
    // and only the two rows of B are copied. The copy stays sorted, as FirstInTitle needs.
    for (std::size_t begin = 0, end = 0; begin < titles.size(); begin = end) {
        for (end = begin + 1; end < titles.size() && titles[end].area.city == titles[begin].area.city; ++end) {
        }
        if (end - begin > 1) severalStates_.insert(severalStates_.end(), titles.begin() + begin, titles.begin() + end);
    }
    std::sort(gazetteer_.zips.begin(), gazetteer_.zips.end(),
              [](const Gazetteer::Zip& a, const Gazetteer::Zip& b) { return ZipText(a) < ZipText(b); });
}

void PlaceFacts::AppendSpelled(std::string& to, std::string_view folded) const {
    if (words_.empty()) {
        to.append(folded);
        return;
    }
    // For "st. louis", with "st." paired with "saint", the first word ends at 3 and is replaced,
    // the blank is copied, and "louis" has no pair and stays. A replacement is not looked up
    // again.
    for (std::size_t begin = 0; begin < folded.size();) {
        if (Separates(folded[begin])) {
            to.push_back(folded[begin++]);
            continue;
        }
        std::size_t end = begin;
        while (end < folded.size() && !Separates(folded[end]))
            ++end;
        const std::string_view word = folded.substr(begin, end - begin);
        const auto other = std::find_if(words_.begin(), words_.end(), [&](const auto& w) { return w.first == word; });
        to.append(other == words_.end() ? word : std::string_view(other->second));
        begin = end;
    }
}

std::string PlaceFacts::Spelled(std::string_view folded) const {
    std::string spelled;
    AppendSpelled(spelled, folded);
    return spelled;
}

std::vector<const County*> PlaceFacts::CountiesNamed(std::string_view spelled) const {
    std::vector<const County*> counties;
    // The pointers lead into gazetteer_, so they must not outlive its data. Counties of different
    // states can share a name, hence a list.
    for (std::size_t i = 0; i < countyNames_.size(); ++i)
        if (countyNames_[i] == spelled) counties.push_back(&gazetteer_.counties[i]);
    return counties;
}

std::vector<const NameUsed*> PlaceFacts::NamesUsed(std::string_view spelled) const {
    std::vector<const NameUsed*> names;
    // The empty entries stand for words and must not match, even if the text is empty too.
    for (std::size_t i = 0; i < usedNames_.size(); ++i)
        if (!usedNames_[i].empty() && usedNames_[i] == spelled) names.push_back(&gazetteer_.names[i]);
    return names;
}

const County* PlaceFacts::CountyOf(std::string_view fips) const {
    const auto& counties = gazetteer_.counties;
    // Needs the counties in ascending order of code as the gazetteer delivers them; the
    // constructor does not sort them.
    const auto found = std::lower_bound(counties.begin(), counties.end(), fips,
                                        [](const County& county, std::string_view code) { return county.fips < code; });
    return found != counties.end() && found->fips == fips ? &*found : nullptr;
}

std::optional<PlaceFacts::ZipCounty> PlaceFacts::Zip(std::string_view zip) const {
    const auto& zips = gazetteer_.zips;
    const auto found =
        std::lower_bound(zips.begin(), zips.end(), zip,
                         [](const Gazetteer::Zip& entry, std::string_view code) { return ZipText(entry) < code; });
    if (found == zips.end() || ZipText(*found) != zip) return std::nullopt;
    const County* county = CountyOf(std::string_view(found->fips.data(), found->fips.size()));
    // A code whose county is not in the table counts as unknown, so a returned ZipCounty has a
    // county.
    if (county == nullptr) return std::nullopt;
    return ZipCounty{county, found->metresOutside};
}

void PlaceFacts::AddZip(const ZipPlace& place) {
    // The length check protects the copies into fixed arrays below. A code that Zip() already
    // answers keeps its entry.
    if (place.zip.size() != 5 || place.county.fips.size() != 5 || Zip(place.zip)) return;
    Gazetteer::Zip zip;
    std::copy(place.zip.begin(), place.zip.end(), zip.zip.begin());
    std::copy(place.county.fips.begin(), place.county.fips.end(), zip.fips.begin());
    zip.metresOutside = place.metresOutside;
    auto& zips = gazetteer_.zips;
    // Inserting in place keeps the order that Zip() searches by.
    zips.insert(
        std::upper_bound(zips.begin(), zips.end(), zip,
                         [](const Gazetteer::Zip& a, const Gazetteer::Zip& b) { return ZipText(a) < ZipText(b); }),
        zip);
}

std::optional<bool> PlaceFacts::FirstInTitle(std::string_view state, std::string_view city) const {
    Gazetteer::TitleState key;
    key.area = {std::string(state), std::string(city)};
    const auto found = std::lower_bound(severalStates_.begin(), severalStates_.end(), key, ByCityThenState);
    // No value means that the area is not listed under several states, while false means a row
    // that is not in the first state. KeyOf depends on this difference.
    if (found == severalStates_.end() || found->area != key.area) return std::nullopt;
    return found->first;
}

}  // namespace brevanta
