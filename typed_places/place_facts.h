#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "price_store/place_file.h"

namespace brevanta {

// What the place file says about the names people type, made ready to match
// Folded() text: the counties' full names and the names people use, each
// spelled (below); the words written two ways; the metro areas listed under
// several states; and the ZIP codes it was given. Without a place file it
// knows nothing, and typed text reads as it does with the price file alone.
class PlaceFacts {
public:
    // No place file was looked for.
    PlaceFacts() = default;
    // What the place file at `path` holds; `found` false where there was none
    // there, so that a message can say what is missing.
    PlaceFacts(Gazetteer gazetteer, bool found, std::string path);

    bool LookedFor() const { return lookedFor_; }
    bool Found() const { return found_; }
    const std::string& Path() const { return path_; }

    // `folded` with each word the place file writes two ways in one spelling
    // ("st.", "st" and "saint" are all "saint"), appended to `to`. A word is
    // what lies between blanks, hyphens, commas, slashes and parentheses.
    void AppendSpelled(std::string& to, std::string_view folded) const;
    std::string Spelled(std::string_view folded) const;
    // Whether Spelled() changes anything: without a place file, no word is written two ways.
    bool SpellsWords() const { return !words_.empty(); }

    // The counties whose full name ("Travis County"), spelled, is `spelled`.
    std::vector<const County*> CountiesNamed(std::string_view spelled) const;
    // The names people use for an area or a county that, spelled, are `spelled`.
    std::vector<const NameUsed*> NamesUsed(std::string_view spelled) const;
    const County* CountyOf(std::string_view fips) const;

    // The county that holds a ZIP code's point, where the place file knows the code.
    struct ZipCounty {
        const County* county = nullptr;
        std::int32_t metresOutside = 0;
    };
    std::optional<ZipCounty> Zip(std::string_view zip) const;
    // Adds a ZIP code found since (PlaceFile::FindZip) to those Zip() knows.
    void AddZip(const ZipPlace& place);

    // Where (state, city) is a row of a metro area the place file lists under
    // several states: whether `state` is the first state of its title.
    std::optional<bool> FirstInTitle(std::string_view state, std::string_view city) const;

private:
    Gazetteer gazetteer_;
    bool lookedFor_ = false, found_ = false;
    std::string path_;
    std::vector<std::pair<std::string, std::string>> words_;  // a way to write a word, and its one spelling
    std::vector<std::string> countyNames_, usedNames_;        // spelled, in the gazetteer's order
    std::vector<Gazetteer::TitleState> severalStates_;        // by city, then state
};

}  // namespace brevanta
