#include "comparison/engine.h"

#include "comparison/bucket_sort.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "shown_text/quote.h"
#include "types/error.h"

namespace brevanta {
namespace {

void Check(const Deadline& deadline, const Places& places) {
    if (deadline.Passed()) DeadlinePassed(places.Path());
}

// The places a ranking compares: every one, or one state's, in the window's order.
std::vector<std::uint32_t> RankedPlaces(const Places& places, std::optional<std::uint32_t> onlyState) {
    std::vector<std::uint32_t> ranked;
    ranked.reserve(places.size());
    for (std::uint32_t i = 0; i < places.size(); ++i)
        if (!onlyState || places.StateOf(i) == *onlyState) ranked.push_back(i);
    return ranked;
}

// The places whose name and ID another ranked place has too: a click on
// either reads two rows and fails.
std::vector<bool> SharedKeys(const Places& places, std::vector<std::uint32_t> ranked) {
    const auto key = [&](std::uint32_t i) { return std::tuple(places.ID(i), places.City(i)); };
    std::vector<bool> shared(places.size());
    // Such places share a state, and a state's places lie together in the
    // window's order. Where its IDs only rise, as a file's rows by their ID
    // usually do, no two are equal: only the other states are sorted.
    for (std::size_t begin = 0, end = 0; begin < ranked.size(); begin = end) {
        const std::uint32_t state = places.StateOf(ranked[begin]);
        bool rising = true;
        for (end = begin + 1; end < ranked.size() && places.StateOf(ranked[end]) == state; ++end)
            rising = rising && places.ID(ranked[end - 1]) < places.ID(ranked[end]);
        if (rising) continue;
        const auto first = ranked.begin() + static_cast<std::ptrdiff_t>(begin);
        const auto last = ranked.begin() + static_cast<std::ptrdiff_t>(end);
        std::sort(first, last, [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
        for (auto i = first + 1; i < last; ++i)
            if (key(*(i - 1)) == key(*i)) shared[*(i - 1)] = shared[*i] = true;
    }
    return shared;
}


}  // namespace

ComparisonResult ComparePair(PriceStore& store, const CityKey& home, const CityKey& target, const Deadline& deadline,
                             double& ratio) {
    const CityPair pair = store.ReadCityPair(home, target, deadline);
    return CompareCities(pair.Home.value_or(CityPrices{}), pair.Target.value_or(CityPrices{}), ratio);
}

std::optional<std::int64_t> KeptPace(double ratio, const std::function<std::int32_t()>& salary) {
    if (!(ratio > 0)) return std::nullopt;
    return ComparableSalary(salary(), ratio);
}

std::string KeptPaceText(const std::optional<std::int64_t>& salary, const DecimalSeparator& separator) {
    return salary ? SalaryText(*salary, separator) : ZeroSalaryText();
}

std::array<std::string, CategoryCount> PercentTexts(const ComparisonResult& result) {
    std::array<std::string, CategoryCount> texts;
    for (std::size_t k = 0; k < CategoryCount; ++k)
        texts[k] = PercentText(result.Percent[k]);
    return texts;
}

ComparisonTexts CompareTexts(PriceStore& store, const Places& places, std::size_t home, std::size_t target,
                             std::int32_t salary, const DecimalSeparator& separator, const Deadline& deadline) {
    double ratio = 0;
    const ComparisonResult result = ComparePair(store, places.Key(home), places.Key(target), deadline, ratio);
    ComparisonTexts texts;
    texts.caption = ComparableCaption(MessageQuote(places.City(target)), MessageQuote(places.State(target)));
    texts.salary = KeptPace(ratio, [salary] { return salary; });
    texts.salaryText = KeptPaceText(texts.salary, separator);
    texts.percent = result.Percent;
    texts.percentText = PercentTexts(result);
    return texts;
}

// KeptPace's rule without its std::function: a million salaries are made for each order.
std::int64_t Ranking::Salary(std::size_t place) const {
    const double ratio = ratio_[place];
    return ratio > 0 ? ComparableSalary(salary_, ratio) : 0;
}

std::int64_t Ranking::Percent(std::size_t place, std::size_t category) const {
    const std::int32_t percent = percent_[place][category];
    if (percent != kWide) return percent;
    const auto wide = std::lower_bound(wide_.begin(), wide_.end(), place,
                                       [](const auto& entry, std::size_t p) { return entry.first < p; });
    return wide->second[category];
}

std::vector<std::uint32_t> Ranking::OrderBy(std::optional<std::size_t> category, bool dearestFirst) const {
    std::vector<std::uint32_t> order = order_;
    // The ranking's own order already is the cheapest first, equal ones in the window's order.
    if (!category && !dearestFirst) return order;
    if (category)
        SortPlaces(order, [&](std::uint32_t a, std::uint32_t b) { return Percent(a, *category) < Percent(b, *category); },
                   dearestFirst);
    else
        SortPlaces(order, [&](std::uint32_t a, std::uint32_t b) { return standing_[a] < standing_[b]; }, dearestFirst);
    return order;
}

// A salary rises with the ratio (falls, below 0), and every ratio not above 0
// gives 0: sorted so, equal salaries lie together, and each run of them goes
// in the window's order. No salary is kept: 8 bytes a place would take a
// million places past the window's bound.
void Ranking::SortBySalary(const Places& places, const Deadline& deadline) {
    const auto key = [this](std::uint32_t place) {
        const double ratio = ratio_[place];
        return ratio > 0 ? (salary_ < 0 ? -ratio : ratio) : 0.0;
    };
    // The ratios lie by place, not in the order's order: each is asked of
    // the memory some places ahead.
    constexpr std::size_t kAhead = 16;
    const auto ahead = [this](std::size_t k) {
        if (k < order_.size()) __builtin_prefetch(&ratio_[order_[k]]);
    };
    BucketSort(
        order_, key, [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); },
        [&](std::size_t k) { ahead(k + kAhead); });
    // Each salary is made once: the last one made is kept for the next pair.
    std::optional<std::int64_t> last;
    const auto sameSalary = [&](std::uint32_t a, std::uint32_t b) {
        const std::int64_t sa = last ? *last : Salary(a);
        last = Salary(b);
        return sa == *last;
    };
    std::uint32_t standing = 0;
    std::size_t begin = 0;
    for (std::size_t n = 1; n <= order_.size(); ++n) {
        if (n % DeadlineCheckPlaces == 0) Check(deadline, places);
        ahead(n + kAhead);
        if (n < order_.size() && sameSalary(order_[n - 1], order_[n])) continue;
        std::sort(order_.begin() + static_cast<std::ptrdiff_t>(begin), order_.begin() + static_cast<std::ptrdiff_t>(n));
        for (std::size_t k = begin; k < n; ++k)
            standing_[order_[k]] = standing;
        ++standing;
        begin = n;
    }
    Check(deadline, places);
}

// In a ranking's order a million places lie scattered, and a row would wait
// for its place, its name and its figures in turn: each is asked of the
// memory some places ahead (docs/performance.md).
void EachRanked(const Places& places, const Ranking& ranking, const std::vector<std::uint32_t>& order,
                const std::function<void(std::uint32_t)>& visit) {
    constexpr std::size_t kAhead = 16;  // places whose records and figures are asked for; their names, half as far
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k + kAhead < order.size()) {
            const std::uint32_t ahead = order[k + kAhead];
            __builtin_prefetch(&places.places_[ahead]);
            __builtin_prefetch(&ranking.ratio_[ahead]);
            __builtin_prefetch(&ranking.percent_[ahead]);
        }
        if (k + kAhead / 2 < order.size())
            __builtin_prefetch(places.names_.data() + places.places_[order[k + kAhead / 2]].cityBegin);
        visit(order[k]);
    }
}

// A salary fails with one message wherever it fails: the order it is met in does not matter.
void Ranking::Rerank(const Places& places, std::int32_t salary, const Deadline& deadline) {
    salary_ = salary;
    SortBySalary(places, deadline);
}

Ranking Rank(PriceStore& store, const Places& places, const CityKey& home, std::int32_t salary,
             std::optional<std::uint32_t> onlyState, const Deadline& deadline) {
    const CityPrices homePrices = store.ReadCityPair(home, home, deadline).Home.value_or(CityPrices{});
    Ranking ranking;
    ranking.salary_ = salary;
    ranking.order_ = RankedPlaces(places, onlyState);
    const std::vector<bool> shared = SharedKeys(places, ranking.order_);
    ranking.ratio_.resize(places.size());
    ranking.standing_.resize(places.size());
    ranking.percent_.resize(places.size());
    for (std::size_t n = 0; n < ranking.order_.size(); ++n) {
        if (n % DeadlineCheckPlaces == 0) Check(deadline, places);
        const std::uint32_t place = ranking.order_[n];
        if (shared[place]) throw Error(SharedIdMessage(store.Path(), places.Key(place)));
        // A click's steps, so that the first failure is the one a click shows.
        const CityPrices& prices = places.Prices(place);
        const double ratio = CostRatio(homePrices, prices);
        std::array<std::int64_t, CategoryCount> percent{};
        for (std::size_t k = 0; k < CategoryCount; ++k)
            percent[k] = CategoryPercent(homePrices.Index[k], prices.Index[k]);
        const bool wide = std::any_of(percent.begin(), percent.end(), [](std::int64_t p) {
            return p <= Ranking::kWide || p > std::numeric_limits<std::int32_t>::max();
        });
        // A salary past 64 bits fails here, after the percentages, as in a click; far
        // below that none can, and SortBySalary makes every salary anyway.
        if (!(std::fabs(static_cast<long double>(salary) * ratio) < 0x1p62L))
            static_cast<void>(KeptPace(ratio, [salary] { return salary; }));
        ranking.ratio_[place] = ratio;
        for (std::size_t k = 0; k < CategoryCount; ++k)
            ranking.percent_[place][k] = wide ? Ranking::kWide : static_cast<std::int32_t>(percent[k]);
        if (wide) ranking.wide_.emplace_back(place, percent);
    }
    std::sort(ranking.wide_.begin(), ranking.wide_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    ranking.SortBySalary(places, deadline);
    return ranking;
}

}  // namespace brevanta
