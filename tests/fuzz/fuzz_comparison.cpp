// The comparison and its texts. The input is text: whitespace-separated fields
//   homeCoef h1..h5 targetCoef t1..t5 salary separator city state
// where missing or unreadable numbers count as 0.
#include "comparison/comparison.h"
#include "types/error.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// At the end of the input the word stays empty and strtod gives 0. Words such as "nan" and "inf"
// are read as such, so the comparison meets them too.
double Number(std::istringstream& in) {
    std::string word;
    in >> word;
    return std::strtod(word.c_str(), nullptr);
}

// Keeps the low 32 bits, so any word gives a value: "4294967295" becomes -1, and "-5" stays -5.
// Base 0 also takes hexadecimal, "0x10" being 16.
std::int32_t Whole(std::istringstream& in) {
    std::string word;
    in >> word;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::strtoull(word.c_str(), nullptr, 0)));
}

brevanta::CityPrices City(std::istringstream& in) {
    brevanta::CityPrices prices;
    prices.Coef = Number(in);
    for (auto& index : prices.Index)
        index = Whole(in);
    return prices;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    // Each call consumes six words from the shared stream, so these statements must stay in field
    // order.
    const brevanta::CityPrices home = City(in);
    const brevanta::CityPrices target = City(in);
    const std::int32_t salary = Whole(in);
    std::string separator, city, state;
    in >> separator >> city >> state;
    try {
        double ratio = 0;
        const brevanta::ComparisonResult result = brevanta::CompareCities(home, target, ratio);
        for (const std::int64_t p : result.Percent) {
            const std::string text = brevanta::PercentText(p);
            if (text.empty() || text.front() == '-') std::abort();
        }
        // Also false for NaN, so a salary is computed only from a positive ratio.
        if (result.Ratio > 0) {
            const std::int64_t comparable = brevanta::ComparableSalary(salary, result.Ratio);
            const std::string text = brevanta::SalaryText(comparable, brevanta::DecimalSeparator(separator));
            // The size test comes first: on a one-byte text, size() - 2 would wrap round and
            // substr would throw.
            if (text.size() < 3 || text.substr(text.size() - 2) != " $") std::abort();
        }
    } catch (const brevanta::Error&) {
    }
    const std::string caption = brevanta::ComparableCaption(city, state);
    // The caption carries both names uncut: "Akron" and "Ohio" must give 5 + 4 + 24 = 33 bytes.
    if (caption.size() != city.size() + state.size() + 24) std::abort();
    return 0;
}
