#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace brevanta {

// A place's shown name, `city` then `tail` (", State", and whatever follows
// it: a mark, " #ID"), cut to `width` as `widthOf` measures text (pixels,
// terminal columns): whole where it fits; else the tail whole and the city's
// middle replaced by "…", as many of its characters kept as fit, alternately
// from its start and its end; where even the tail and "…" do not fit, the
// middle of the whole text. Two places whose states differ never read the same
// while the tail fits. No UTF-8 character is split, and no direction control
// reaches past the cut (each side ends and begins again the embeddings and
// isolates it lies inside). Nothing where "…" alone does not fit.
std::string CutPlace(std::string_view city, std::string_view tail, std::size_t width,
                     const std::function<std::size_t(std::string_view)>& widthOf);

}  // namespace brevanta
