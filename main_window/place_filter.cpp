/*
 * Works out on the first query which places the text names and answers later queries from that
 * kept list, until new text or new facts discard it.
 */
#include "main_window/place_filter.h"

#include "typed_places/readings.h"

namespace brevanta {

void PlaceFilter::SetFacts(std::shared_ptr<const PlaceFacts> facts) {
    facts_ = std::move(facts);
    named_.reset();
}

void PlaceFilter::SetText(std::string text) {
    text_ = std::move(text);
    named_.reset();
}

bool PlaceFilter::Names(const Places& places, std::uint32_t place) const {
    if (text_.empty()) return false;
    if (!named_) named_ = NamedPlaces(places, facts_ ? *facts_ : PlaceFacts(), text_);
    return place < named_->size() && (*named_)[place];
}

}  // namespace brevanta
