#include "shown_text/place_cut.h"

#include <cstdint>
#include <vector>

#include "shown_text/characters.h"

namespace brevanta {
namespace {

constexpr std::string_view kEllipsis = "\u2026";
// What ends an embedding or override (PDF), and what ends an isolate (PDI).
constexpr std::int32_t kPdf = 0x202C, kPdi = 0x2069;
constexpr std::string_view kPdfText = "\u202C", kPdiText = "\u2069";

// U+202A, U+202B, U+202D, U+202E: an embedding or override begins.
bool Embeds(std::int32_t c) { return c == 0x202A || c == 0x202B || c == 0x202D || c == 0x202E; }
// U+2066 to U+2068: an isolate begins.
bool Isolates(std::int32_t c) { return c >= 0x2066 && c <= 0x2068; }

// The name's characters, city then tail, and runs of them that keep the
// direction controls they lie inside.
class Characters {
public:
    Characters(std::string_view city, std::string_view tail) : text_(std::string(city) + std::string(tail)) {
        // Each part walked alone: no character spans the two.
        const auto walk = [this](std::string_view part, std::size_t at) {
            EachCharacter(part, [&](std::int32_t code, std::string_view bytes) {
                starts_.push_back(at);
                codes_.push_back(code);
                at += bytes.size();
                return true;
            });
        };
        walk(city, 0);
        cityCount_ = starts_.size();
        walk(tail, city.size());
        starts_.push_back(text_.size());
    }

    std::size_t Count() const { return starts_.size() - 1; }
    std::size_t CityCount() const { return cityCount_; }
    std::size_t TailCount() const { return Count() - cityCount_; }

    // The first `left` characters, "…", and the last `right`: the first run
    // ends every embedding and isolate it leaves open, the last begins again
    // those it lies inside, so neither can turn the other or what surrounds them.
    std::string Elided(std::size_t left, std::size_t right) const {
        const std::size_t end = starts_[left], start = starts_[Count() - right];
        std::string elided = text_.substr(0, end);
        const std::vector<std::size_t> open = OpenAt(left);
        for (auto k = open.rbegin(); k != open.rend(); ++k)
            elided += Isolates(codes_[*k]) ? kPdiText : kPdfText;
        elided += kEllipsis;
        for (const std::size_t k : OpenAt(Count() - right))
            elided += Bytes(k);
        return elided + text_.substr(start);
    }

private:
    std::string_view Bytes(std::size_t k) const {
        return std::string_view(text_).substr(starts_[k], starts_[k + 1] - starts_[k]);
    }

    // The embeddings and isolates begun before the `end`th character and not
    // yet ended, the outermost first, as the characters that begin them.
    std::vector<std::size_t> OpenAt(std::size_t end) const {
        std::vector<std::size_t> open;
        for (std::size_t k = 0; k < end; ++k) {
            const std::int32_t c = codes_[k];
            if (Embeds(c) || Isolates(c)) {
                open.push_back(k);
            } else if (c == kPdf) {
                if (!open.empty() && Embeds(codes_[open.back()])) open.pop_back();
            } else if (c == kPdi) {
                // It ends its isolate and every embedding begun inside it.
                for (std::size_t i = open.size(); i-- > 0;) {
                    if (!Isolates(codes_[open[i]])) continue;
                    open.resize(i);
                    break;
                }
            }
        }
        return open;
    }

    std::string text_;
    std::vector<std::size_t> starts_;  // each character's first byte, then the end
    std::vector<std::int32_t> codes_;  // each character's code point, below 0 for a byte that is none
    std::size_t cityCount_ = 0;
};

}  // namespace

std::string CutPlace(std::string_view city, std::string_view tail, std::size_t width,
                     const std::function<std::size_t(std::string_view)>& widthOf) {
    std::string whole = std::string(city) + std::string(tail);
    if (widthOf(whole) <= width) return whole;
    const Characters characters(city, tail);
    // What may go: the city's middle while the tail fits beside "…", else the whole name's.
    const bool tailWhole = widthOf(characters.Elided(0, characters.TailCount())) <= width;
    if (!tailWhole && widthOf(kEllipsis) > width) return {};
    const std::size_t kept = tailWhole ? characters.TailCount() : 0;
    const std::size_t cuttable = tailWhole ? characters.CityCount() : characters.Count();
    const auto elided = [&](std::size_t k) { return characters.Elided((k + 1) / 2, kept + k / 2); };
    // The most characters that fit, in a few measures: each measures a whole candidate.
    std::size_t fits = 0, tooMany = cuttable;
    while (tooMany - fits > 1) {
        const std::size_t k = fits + (tooMany - fits) / 2;
        (widthOf(elided(k)) <= width ? fits : tooMany) = k;
    }
    return elided(fits);
}

}  // namespace brevanta
