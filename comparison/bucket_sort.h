#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace brevanta {

// Sorts `items` by `less`, where `keyOf(item)` (a double) never falls as
// `less` rises: one pass puts each item in a bucket by where its key lies
// between the least and the greatest, in the items' own order, and each
// bucket, a few items on average, is sorted alone. A comparison sort of a
// million items whose keys lie elsewhere in memory reads them at random,
// most of its time; here each pass reads them in turn. `before(k)` is called
// just before the k-th item's key is read in a pass, so that a caller whose
// keys lie elsewhere can ask for them some items ahead (docs/performance.md).
template <typename T, typename KeyOf, typename Less, typename Before>
void BucketSort(std::vector<T>& items, KeyOf keyOf, Less less, Before before) {
    const std::size_t count = items.size();
    const auto eachKey = [&](auto visit) {
        for (std::size_t k = 0; k < count; ++k) {
            before(k);
            visit(k, static_cast<double>(keyOf(items[k])));
        }
    };
    double least = 0, greatest = 0;
    eachKey([&](std::size_t k, double v) {
        least = k == 0 ? v : std::min(least, v);
        greatest = k == 0 ? v : std::max(greatest, v);
    });
    // An item's bucket only rises with its key; where the keys are all equal
    // or lie too far apart for a double, all go in one.
    const double width = greatest - least;
    const bool spread = width > 0 && std::isfinite(width);
    const std::size_t buckets = spread ? count / 4 + 1 : 1;
    const double scale = spread ? static_cast<double>(buckets) / width : 0;
    const auto bucketOf = [&](double v) -> std::size_t {
        if (!spread) return 0;
        const double at = (v - least) * scale;
        return at < static_cast<double>(buckets - 1) ? static_cast<std::size_t>(at) : buckets - 1;
    };
    std::vector<std::uint32_t> ends(buckets + 1);  // each bucket's start, then its end
    eachKey([&](std::size_t, double v) { ++ends[bucketOf(v) + 1]; });
    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    {
        std::vector<T> sorted(count);
        eachKey([&](std::size_t k, double v) { sorted[ends[bucketOf(v)]++] = items[k]; });
        items.swap(sorted);
    }
    for (std::size_t bucket = 0, begin = 0; bucket < buckets; begin = ends[bucket++]) {
        for (std::size_t k = begin; k < ends[bucket]; ++k)
            before(k);
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(begin),
                  items.begin() + static_cast<std::ptrdiff_t>(ends[bucket]), less);
    }
}

}  // namespace brevanta
