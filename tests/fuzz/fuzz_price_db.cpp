// A fuzzed price file: the bytes become "Prices" in a private folder, and the
// store runs its three queries on it. Every failure must be an Error.
#include "error.h"
#include "price_store.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path& PricesFile() {
    static const std::filesystem::path file = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("brevanta-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "Prices";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(PricesFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The program's own lock wait and answer time: each of the six queries may
    // take up to 3 s, inside the fuzzer's per-input time-out (scripts/fuzz.sh).
    brevanta::PriceStore store(".", PricesFile().string());
    try {
        const auto states = store.ListStates();
        std::int32_t first = 0, second = 0;
        for (std::size_t i = 0; i < states.size() && i < 3; ++i) {
            const auto cities = store.ListCities(states[i]);
            if (!cities.empty()) (i == 0 ? first : second) = cities.front().ID;
        }
        store.ReadCityPair(first, second);
        store.ReadCityPair(first, first);
    } catch (const brevanta::Error&) {
    }
    return 0;
}
