/*
 * Resolves text typed for a place option to one place or state, or throws a PlaceError that lists
 * candidates. FindPlace has a Matcher rate each shown name, gathers the fits by kind in three
 * Matches, and picks a winner from their counts. Plain ASCII names are compared in place, and the
 * rest go through Folded first. PlaceNames keeps a reference to the Places it was built from, so
 * those must outlive it.
 */
#include "terminal/areas.h"

#include <utf8proc.h>

#include <algorithm>

#include "price_store/value_text.h"
#include "terminal/output.h"
#include "types/error.h"

namespace brevanta::terminal {
namespace {

constexpr std::size_t kShownCandidates = 10;
// The deadline is tested at place 0, 4096, 8192 and so on, which spares the scan a test for each
// place.
constexpr std::size_t kDeadlineEvery = 4096;

// The candidates of one kind of match: the first few, and how many in all.
struct Matches {
    std::vector<Named> first;
    std::size_t count = 0;
    void Add(const Named& named) {
        // The count runs on after the list is full, so that the message can tell how many were
        // left out.
        if (first.size() < kShownCandidates) first.push_back(named);
        ++count;
    }
};

// Shown as stored, and matched by ASCII's letter case alone.
bool PlainAscii(std::string_view text) {
    return text.size() <= MaxQuotedCharacters &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Ordered from worst to best: FindPlace compares these values with std::max and std::min, so a new
// one must go in at its rank.
enum class Fit { None, Contains, Prefix, Exact };

// A shown name without the isolation its display adds around it.
std::string_view Bare(std::string_view shown) {
    constexpr std::string_view kFsi = "\u2068", kPdi = "\u2069";
    // Each mark is three bytes in UTF-8. The size test keeps the subtraction below from wrapping
    // round: nine bytes leave the three in the middle.
    if (shown.starts_with(kFsi) && shown.ends_with(kPdi) && shown.size() >= kFsi.size() + kPdi.size())
        return shown.substr(kFsi.size(), shown.size() - kFsi.size() - kPdi.size());
    return shown;
}

// `text` with Unicode's full case folding; a byte that starts no UTF-8
// character is kept as it is, as MessageQuote keeps it.
std::string Folded(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    for (utf8proc_ssize_t pos = 0; pos < size;) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(bytes + pos, size - pos, &c);
        // A length of zero or less means no character was decoded. Moving on by a single byte
        // guarantees that the loop ends.
        if (length <= 0) {
            folded += text[static_cast<std::size_t>(pos++)];
            continue;
        }
        pos += length;
        utf8proc_int32_t mapped[8];
        int boundary = 0;
        const utf8proc_ssize_t count = utf8proc_decompose_char(c, mapped, 8, UTF8PROC_CASEFOLD, &boundary);
        // One character can fold to several, as U+00DF folds to "ss". The count may be an error
        // below zero or more than the buffer holds, so both bounds are needed.
        for (utf8proc_ssize_t i = 0; i < count && i < 8; ++i) {
            utf8proc_uint8_t encoded[4];
            const utf8proc_ssize_t n = utf8proc_encode_char(mapped[i], encoded);
            folded.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(n));
        }
    }
    return folded;
}

// Both texts already folded.
Fit FitOf(std::string_view text, std::string_view typed, bool containsToo) {
    // The strongest fit is tested first, because equal texts would also pass the two tests after
    // it.
    if (text == typed) return Fit::Exact;
    if (text.starts_with(typed)) return Fit::Prefix;
    if (containsToo && text.find(typed) != std::string_view::npos) return Fit::Contains;
    return Fit::None;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The same fit for ASCII on both sides, where letter case is ASCII's alone.
Fit AsciiFitOf(std::string_view text, std::string_view typed, bool containsToo) {
    auto same = [](char a, char b) { return Lower(a) == Lower(b); };
    // The size test must come first: std::equal reads as many characters of `text` as `typed` has.
    if (typed.size() <= text.size() && std::equal(typed.begin(), typed.end(), text.begin(), same))
        return typed.size() == text.size() ? Fit::Exact : Fit::Prefix;
    if (containsToo && std::search(text.begin(), text.end(), typed.begin(), typed.end(), same) != text.end())
        return Fit::Contains;
    return Fit::None;
}

// Matches one text form of the places against what was typed.
class Matcher {
public:
    Matcher(std::string_view typed, bool containsToo)
        : utf8_(typed), folded_(Folded(typed)), ascii_(PlainAscii(utf8_) || utf8_.empty()), containsToo_(containsToo) {}

    Fit operator()(const std::string& text, bool plain) const {
        // Both sides must be plain for the short way. Typed ASCII can still match a name that is
        // not ASCII, since the Kelvin sign U+212A folds to "k".
        if (plain && ascii_) return AsciiFitOf(text, utf8_, containsToo_);
        return FitOf(Folded(text), folded_, containsToo_);
    }

private:
    // Must stay declared before ascii_, which the constructor works out from this member.
    std::string utf8_;
    std::string folded_;
    bool ascii_;
    bool containsToo_;
};

}  // namespace

// States are quoted once here, in the order of places.States(), so a state's index serves both
// lists. Cities are quoted anew at each call of City().
PlaceNames::PlaceNames(const Places& places) : places_(places) {
    for (const std::string& state : places.States())
        shownStates_.push_back(MessageQuote(state));
}

std::string PlaceNames::City(std::size_t place) const { return MessageQuote(places_.City(place)); }

std::string PlaceNames::Place(std::size_t place) const {
    return City(place) + ", " + shownStates_[places_.StateOf(place)];
}

Named FindPlace(const PlaceNames& names, std::string_view typed, bool statesToo, std::string_view option,
                const Deadline& deadline) {
    const Places& places = names.Of();
    Matches exact, prefix, contains;
    // Places that merely contain the text are looked for only where none begins with it.
    for (const bool containsToo : {false, true}) {
        const Matcher fitOf(typed, containsToo);
        auto consider = [&](const Named& named, Fit fit) {
            if (fit == Fit::Exact) exact.Add(named);
            if (fit == Fit::Prefix) prefix.Add(named);
            if (fit == Fit::Contains) contains.Add(named);
        };
        for (std::uint32_t i = 0; statesToo && i < places.States().size(); ++i) {
            const std::string& state = names.State(i);
            const bool plain = PlainAscii(state);
            Fit fit = fitOf(state, plain);
            // A name that is not plain is tried as shown and again without its marks, and the
            // better fit counts. Typing it either way therefore finds it.
            if (!plain) fit = std::max(fit, fitOf(std::string(Bare(state)), false));
            // The second pass counts a fit as Contains at best, while None stays None.
            consider({true, i}, containsToo ? std::min(fit, Fit::Contains) : fit);
        }
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (i % kDeadlineEvery == 0 && deadline.Passed()) DeadlinePassed(places.Path());
            const std::string city = names.City(i);
            const std::string& state = names.State(places.StateOf(i));
            const bool plain = PlainAscii(city) && PlainAscii(state);
            Fit fit = fitOf(city + ", " + state, plain);
            // City and state are quoted separately, so marks can sit in the middle of the joined
            // name. Each half has to be stripped before joining.
            if (!plain) fit = std::max(fit, fitOf(std::string(Bare(city)) + ", " + std::string(Bare(state)), false));
            consider({false, i}, containsToo ? std::min(fit, Fit::Contains) : fit);
        }
        if (exact.count > 0 || prefix.count > 0) break;
    }
    // A single exact fit wins even where other names begin with the same text. Two exact fits are
    // ambiguous, and then the prefixes are not consulted.
    if (exact.count == 1) return exact.first.front();
    if (exact.count == 0 && prefix.count == 1) return prefix.first.front();

    const std::string quoted = std::string(option) + " '" + MessageQuote(typed) + "'";
    const Matches& shown = exact.count > 0 ? exact : prefix.count > 0 ? prefix : contains;
    std::string message;
    if (exact.count > 0 || prefix.count > 0)
        message = quoted + " fits " + std::to_string(shown.count) + " places; say which:";
    else if (contains.count > 0)
        message = quoted + " names no place; places that contain it:";
    else
        message = quoted + " names no place.";
    for (const Named& named : shown.first)
        message +=
            "\n  " + (named.isState ? names.State(static_cast<std::uint32_t>(named.index)) : names.Place(named.index));
    // With 14 fits, ten are listed and this line adds "and 4 more".
    if (shown.count > shown.first.size())
        message += "\n  and " + std::to_string(shown.count - shown.first.size()) + " more";
    message += "\nbrevanta --list shows every place.";
    throw PlaceError(message);
}

}  // namespace brevanta::terminal
