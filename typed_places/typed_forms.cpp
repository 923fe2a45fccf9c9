/*
 * Cuts place names into the forms people type and finds the places closest to a text by edit
 * distance. NearestPlaces folds both sides, turns them into code points and keeps the best
 * distance over the whole name, the city and each part from Parts, with and without the state. One
 * limit, taken from the typed length, both stops Distance early and decides which places are kept.
 */
#include "typed_places/typed_forms.h"

#include <algorithm>

#include "shown_text/characters.h"
#include "shown_text/folding.h"
#include "types/error.h"

namespace brevanta {
namespace {

constexpr std::size_t kDeadlineEvery = 256;
// Longer than any name shown (MaxQuotedCharacters) even after folding.
constexpr std::size_t kMaxCompared = 600;

// Stops asking for more once 601 points are held, so a size above kMaxCompared tells the caller
// that the text is too long. A negative `c` counts as one U+FFFD.
std::u32string CodePoints(std::string_view utf8) {
    std::u32string points;
    EachCharacter(utf8, [&](std::int32_t c, std::string_view) {
        points.push_back(c >= 0 ? static_cast<char32_t>(c) : char32_t{0xFFFD});
        return points.size() <= kMaxCompared;
    });
    return points;
}

// Levenshtein's distance, or limit + 1 where it is beyond `limit`.
std::size_t Distance(const std::u32string& a, const std::u32string& b, std::size_t limit) {
    // Each surplus character costs at least one edit, so the difference in length alone can rule a
    // pair out.
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // One row serves the whole table: `diagonal` keeps the value up and to the left, which the
        // write to `row[j]` would otherwise lose.
        std::size_t diagonal = row[0], smallest = row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
            smallest = std::min(smallest, row[j]);
        }
        // The smallest value of a row never falls in later rows, so the result can no longer come
        // back within the limit.
        if (smallest > limit) return limit + 1;
    }
    return std::min(row[b.size()], limit + 1);
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool IsZipCode(std::string_view text) {
    return text.size() == 5 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view WithoutCodes(std::string_view city) {
    // Only a bracket that closes the name is cut, from the last " (" on.
    if (city.ends_with(')'))
        if (const std::size_t open = city.rfind(" ("); open != std::string_view::npos) return city.substr(0, open);
    return city;
}

std::vector<std::string_view> Parts(std::string_view city) {
    city = WithoutCodes(city);
    // The parts are views into the caller's text, which must outlive them; empty ones are skipped.
    std::vector<std::string_view> parts;
    for (std::size_t begin = 0; begin <= city.size();) {
        const std::size_t end = std::min(city.find('-', begin), city.size());
        if (const std::string_view part = Trimmed(city.substr(begin, end - begin)); !part.empty())
            parts.push_back(part);
        begin = end + 1;
    }
    return parts;
}

std::vector<std::size_t> NearestPlaces(const PlaceNames& names, std::string_view typed, const Deadline& deadline) {
    const std::u32string wanted = CodePoints(Folded(Trimmed(typed)));
    if (wanted.empty() || wanted.size() > kMaxCompared) return {};
    // "autsin" has 6 characters and a limit of 2, just enough for "austin", as two swapped letters
    // cost 2. Texts under 6 characters get 1.
    const std::size_t limit = std::max<std::size_t>(1, wanted.size() / 3);
    std::vector<std::pair<std::size_t, std::size_t>> near;  // distance, place
    const Places& places = names.Of();
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i % kDeadlineEvery == 0 && deadline.Passed()) DeadlinePassed(places.Path());
        const std::string city = Folded(names.City(i));
        std::size_t best = Distance(wanted, CodePoints(Folded(names.Place(i))), limit);
        best = std::min(best, Distance(wanted, CodePoints(city), limit));
        const std::string state = ", " + Folded(names.State(places.StateOf(i)));
        for (const std::string_view part : Parts(city)) {
            best = std::min(best, Distance(wanted, CodePoints(part), limit));
            best = std::min(best, Distance(wanted, CodePoints(std::string(part) + state), limit));
        }
        if (best <= limit) near.emplace_back(best, i);
    }
    // `near` is filled in file order, which a stable sort keeps among equal distances.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> nearest;
    for (std::size_t k = 0; k < near.size() && k < kNearest; ++k)
        nearest.push_back(near[k].second);
    return nearest;
}

}  // namespace brevanta
