#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comparison/places.h"
#include "typed_places/place_facts.h"

namespace brevanta {

// What the ranking's filter keeps beside the rows that contain its text: every
// place the text names by any reading (NamedPlaces), with the place file's
// facts where they were read. Worked out once for each text and each set of
// places, when the first row asks; a filter that cannot ask which place is
// meant keeps them all.
class PlaceFilter {
public:
    // None: not read for this ranking; the text then reads as the price file alone has it.
    void SetFacts(std::shared_ptr<const PlaceFacts> facts);
    const std::shared_ptr<const PlaceFacts>& Facts() const { return facts_; }
    void SetText(std::string text);
    // The places are about to change: what was worked out is for the old ones.
    void Forget() { named_.reset(); }

    bool Names(const Places& places, std::uint32_t place) const;

private:
    std::shared_ptr<const PlaceFacts> facts_;
    std::string text_;
    mutable std::optional<std::vector<bool>> named_;
};

}  // namespace brevanta
