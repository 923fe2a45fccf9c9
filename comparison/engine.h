#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comparison/comparison.h"
#include "comparison/places.h"
#include "price_store/price_store.h"

// The comparison as the window applies it and the terminal answers it: which
// rows are read, in what order each step runs and may fail, the texts, and
// the ranking with its one order of ties. Every figure and figure's text a
// front end shows comes from here; the front ends lay them out.
namespace brevanta {

// Reads the two rows by their keys and compares them: the ratio first, handed
// to `ratio` (the window keeps it as C) before any percentage can fail, then
// the five percentages in the order of Categories. A side with no row counts
// as a Coef of 0 and indices of 0.
ComparisonResult ComparePair(PriceStore& store, const CityKey& home, const CityKey& target, const Deadline& deadline,
                             double& ratio);

// The salary that keeps pace with `ratio`, or none where the ratio is not
// above 0, in which case `salary` is not asked for.
std::optional<std::int64_t> KeptPace(double ratio, const std::function<std::int32_t()>& salary);
// Its text: SalaryText, or ZeroSalaryText for none.
std::string KeptPaceText(const std::optional<std::int64_t>& salary, const DecimalSeparator& separator);
// The five percentages' texts, in the order of Categories.
std::array<std::string, CategoryCount> PercentTexts(const ComparisonResult& result);

// One comparison whole, as the terminal writes it: the texts a click on the
// same two places shows in the window.
struct ComparisonTexts {
    std::optional<std::int64_t> salary;
    std::string caption, salaryText;
    std::array<std::int64_t, CategoryCount> percent{};
    std::array<std::string, CategoryCount> percentText;
};
ComparisonTexts CompareTexts(PriceStore& store, const Places& places, std::size_t home, std::size_t target,
                             std::int32_t salary, const DecimalSeparator& separator, const Deadline& deadline);

// `order` (places, as indices into the Places ranked) sorted by `less`, or,
// dearestFirst, by its reverse; places that are neither less nor greater come
// in the window's order, whichever way the rest runs. The one rule for ties of
// every order of places that a front end shows.
template <typename Less>
void SortPlaces(std::vector<std::uint32_t>& order, Less less, bool dearestFirst) {
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (dearestFirst ? less(b, a) : less(a, b)) return true;
        if (dearestFirst ? less(a, b) : less(b, a)) return false;
        return a < b;
    });
}

// A ranking: places compared with one home, the lowest comparable salary
// first, equal ones in the window's order.
class Ranking {
public:
    // The ranked places, as indices into the Places ranked.
    const std::vector<std::uint32_t>& Order() const { return order_; }
    // A ranked place's comparable salary: 0 where the ratio is not above 0.
    std::int64_t Salary(std::size_t place) const;
    // Where a ranked place's salary stands among the ranking's, the lowest 0:
    // equal salaries, equal standings.
    std::uint32_t SalaryStanding(std::size_t place) const { return standing_[place]; }
    std::int64_t Percent(std::size_t place, std::size_t category) const;
    // The ranked places by the comparable salary (no category) or by one
    // category's percentage, the lowest first or (dearestFirst) the highest;
    // equal ones in the window's order either way (SortPlaces).
    std::vector<std::uint32_t> OrderBy(std::optional<std::size_t> category, bool dearestFirst) const;

    // The same places at another salary, as Rank at `salary` gives them while
    // the file is the one ranked: the percentages stand, the order is made
    // again. A failure (as Rank's at that salary) leaves the ranking half
    // made: drop it.
    void Rerank(const Places& places, std::int32_t salary, const Deadline& deadline);

private:
    friend void EachRanked(const Places&, const Ranking&, const std::vector<std::uint32_t>&,
                           const std::function<void(std::uint32_t)>&);
    friend Ranking Rank(PriceStore&, const Places&, const CityKey&, std::int32_t, std::optional<std::uint32_t>,
                        const Deadline&);
    static constexpr std::int32_t kWide = INT32_MIN;
    void SortBySalary(const Places& places, const Deadline& deadline);

    std::int32_t salary_ = 0;
    // Each indexed by place, apart so that sorting by salary reads only the ratios.
    // The place's Coef over the home's: its salary at any salary, made when asked.
    std::vector<double> ratio_;
    std::vector<std::uint32_t> standing_;
    // A percentage beyond 32 bits is kept in wide_, marked here by kWide.
    std::vector<std::array<std::int32_t, CategoryCount>> percent_;
    std::vector<std::uint32_t> order_;
    std::vector<std::pair<std::uint32_t, std::array<std::int64_t, CategoryCount>>> wide_;  // by place
};

// What a ranking holds for each place it ranks.
// Its ratio, standing and percentages, and its place in the order and in a
// re-sorted copy of it.
inline constexpr std::size_t RankedBytesPerPlace =
    sizeof(double) + sizeof(std::uint32_t) + sizeof(std::int32_t) * CategoryCount + 4 + 4;

// Calls `visit` with each place of `order` (ranked places) in turn: how a
// front end writes a ranking's rows, whatever their order.
void EachRanked(const Places& places, const Ranking& ranking, const std::vector<std::uint32_t>& order,
                const std::function<void(std::uint32_t)>& visit);

// Every place of `places` (or of one state) compared with `home`, read by its
// key as a click reads it. Fails as the first comparison that
// would fail in the window, in the window's order, or as a click would on a
// place whose name and ID two rows share.
Ranking Rank(PriceStore& store, const Places& places, const CityKey& home, std::int32_t salary,
             std::optional<std::uint32_t> onlyState, const Deadline& deadline);

}  // namespace brevanta
