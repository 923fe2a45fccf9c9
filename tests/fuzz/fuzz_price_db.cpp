// A fuzzed price file: the bytes become "Prices" in a private folder, and the
// store answers two actions on it, a first load and a city click. Every
// failure must be an Error.
#include "types/error.h"
#include "price_store/price_store.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Every bound of the program but the answer time: at 3 s an input that runs
// into it would cost the fuzzer 3 s, and the hostile tables already show the
// real time at work.
constexpr std::chrono::milliseconds kAnswerTime{20};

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
    brevanta::PriceStore store(brevanta::DecimalSeparator("."), PricesFile().string());
    std::int32_t first = 0, second = 0;
    try {
        const brevanta::Deadline load(kAnswerTime);
        const auto states = store.ListStates(load);
        for (std::size_t i = 0; i < states.size() && i < 3; ++i) {
            const auto cities = store.ListCities(states[i], load);
            if (!cities.empty()) (i == 0 ? first : second) = cities.front().ID;
        }
        store.ReadCityPair(first, second, load);
    } catch (const brevanta::Error&) {
    }
    try {
        store.ReadCityPair(first, first, brevanta::Deadline(kAnswerTime));
    } catch (const brevanta::Error&) {
    }
    return 0;
}
