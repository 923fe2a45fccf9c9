// A map shape's text read as the place file gives it: any bytes are refused
// or read within the points allowed, and what is read writes back, in the
// same grammar, to text that reads as the same shape.
#include "price_store/place_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kMaxPoints = 4096;

std::string Written(const brevanta::MapShape& shape) {
    std::string text;
    for (const brevanta::MapRing& ring : shape.rings) {
        if (!text.empty()) text += ';';
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const std::int64_t x = i == 0 ? ring[i].x : std::int64_t{ring[i].x} - ring[i - 1].x;
            const std::int64_t y = i == 0 ? ring[i].y : std::int64_t{ring[i].y} - ring[i - 1].y;
            text += (i == 0 ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return text;
}

bool Same(const brevanta::MapShape& a, const brevanta::MapShape& b) {
    if (a.rings.size() != b.rings.size()) return false;
    for (std::size_t r = 0; r < a.rings.size(); ++r) {
        if (a.rings[r].size() != b.rings[r].size()) return false;
        for (std::size_t i = 0; i < a.rings[r].size(); ++i)
            if (a.rings[r][i].x != b.rings[r][i].x || a.rings[r][i].y != b.rings[r][i].y) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<brevanta::MapShape> shape = brevanta::ParseShape(text, kMaxPoints);
    if (!shape) return 0;
    std::size_t points = 0;
    for (const brevanta::MapRing& ring : shape->rings) {
        if (ring.size() < 3) std::abort();
        points += ring.size();
    }
    if (shape->rings.empty() || points > kMaxPoints) std::abort();
    const std::optional<brevanta::MapShape> again = brevanta::ParseShape(Written(*shape), kMaxPoints);
    if (!again || !Same(*shape, *again)) std::abort();
    return 0;
}
