#include "terminal/areas.h"

#include <algorithm>

#include "price_store/value_text.h"
#include "shown_text/shown_text.h"
#include "terminal/output.h"
#include "types/error.h"

namespace brevanta::terminal {
namespace {

constexpr std::size_t kShownCandidates = 10;
constexpr std::size_t kDeadlineEvery = 4096;

// The candidates of one kind of match: the first few, and how many in all.
struct Matches {
    std::vector<Named> first;
    std::size_t count = 0;
    void Add(const Named& named) {
        if (first.size() < kShownCandidates) first.push_back(named);
        ++count;
    }
};

enum class Fit { None, Contains, Prefix, Exact };

// A shown name without the isolation its display adds around it.
std::string_view Bare(std::string_view shown) {
    constexpr std::string_view kFsi = "\u2068", kPdi = "\u2069";
    if (shown.starts_with(kFsi) && shown.ends_with(kPdi) && shown.size() >= kFsi.size() + kPdi.size())
        return shown.substr(kFsi.size(), shown.size() - kFsi.size() - kPdi.size());
    return shown;
}

Fit FitOf(const QString& text, const QString& typed, bool containsToo) {
    if (text.compare(typed, Qt::CaseInsensitive) == 0) return Fit::Exact;
    if (text.startsWith(typed, Qt::CaseInsensitive)) return Fit::Prefix;
    if (containsToo && text.contains(typed, Qt::CaseInsensitive)) return Fit::Contains;
    return Fit::None;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The same fit for ASCII on both sides, where letter case is ASCII's alone.
Fit AsciiFitOf(std::string_view text, std::string_view typed, bool containsToo) {
    auto same = [](char a, char b) { return Lower(a) == Lower(b); };
    if (typed.size() <= text.size() && std::equal(typed.begin(), typed.end(), text.begin(), same))
        return typed.size() == text.size() ? Fit::Exact : Fit::Prefix;
    if (containsToo && std::search(text.begin(), text.end(), typed.begin(), typed.end(), same) != text.end())
        return Fit::Contains;
    return Fit::None;
}

// Matches one text form of the places against what was typed.
class Matcher {
public:
    Matcher(const QString& typed, bool containsToo)
        : typed_(typed),
          utf8_(typed.toStdString()),
          ascii_(PlainAscii(utf8_) || utf8_.empty()),
          containsToo_(containsToo) {}

    Fit operator()(const std::string& text, bool plain) const {
        if (plain && ascii_) return AsciiFitOf(text, utf8_, containsToo_);
        return FitOf(QString::fromStdString(text), typed_, containsToo_);
    }

private:
    QString typed_;
    std::string utf8_;
    bool ascii_;
    bool containsToo_;
};

}  // namespace

bool PlainAscii(std::string_view text) {
    return text.size() <= MaxQuotedCharacters &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string Shown(std::string_view stored) {
    return PlainAscii(stored) ? std::string(stored) : ShownName(stored).toStdString();
}

std::string Areas::City(const Area& area) const {
    return area.plain ? area.entry.City : ShownName(area.entry.City).toStdString();
}

std::string Areas::Place(const Area& area) const {
    std::string place;
    AppendPlace(place, area);
    return place;
}

void Areas::AppendPlace(std::string& to, const Area& area) const {
    if (area.plain)
        to += area.entry.City;
    else
        to += City(area);
    to += ", ";
    to += shownStates[area.state];
}

std::size_t Areas::PlaceColumns(const Area& area) const {
    return area.plain ? area.entry.City.size() + 2 + shownStates[area.state].size() : Columns(Place(area));
}

Areas ReadAreas(PriceStore& store, const Deadline& deadline, bool withPrices) {
    Areas result;
    result.path = store.Path();
    result.states = store.ListStates(deadline);
    std::size_t left = MaxTerminalAnswerBytes - AnswerBytes(result.states);
    for (std::size_t i = 0; i < result.states.size(); ++i) {
        const std::string& state = result.states[i];
        result.shownStates.push_back(Shown(state));
        const std::size_t bound = std::min(left, MaxAnswerBytes);
        const auto index = static_cast<std::uint32_t>(i);
        const bool plainState = PlainAscii(state);
        if (withPrices) {
            for (CityRow& row : store.ListPrices(state, deadline, bound)) {
                left -= AnswerRowCost(row.Entry.City.size());
                const bool plain = plainState && PlainAscii(row.Entry.City);
                result.areas.push_back({index, plain, std::move(row.Entry), row.Prices});
            }
        } else {
            std::vector<CityEntry> cities = store.ListCities(state, deadline, bound);
            left -= AnswerBytes(cities);
            for (CityEntry& city : cities) {
                const bool plain = plainState && PlainAscii(city.City);
                result.areas.push_back({index, plain, std::move(city), {}});
            }
        }
    }
    return result;
}

Named FindPlace(const Areas& areas, const QString& typed, bool statesToo, const QString& option,
                const Deadline& deadline) {
    Matches exact, prefix, contains;
    // Places that merely contain the text are looked for only where none begins with it.
    for (const bool containsToo : {false, true}) {
        const Matcher fitOf(typed, containsToo);
        auto consider = [&](const Named& named, Fit fit) {
            if (fit == Fit::Exact) exact.Add(named);
            if (fit == Fit::Prefix) prefix.Add(named);
            if (fit == Fit::Contains) contains.Add(named);
        };
        for (std::size_t i = 0; statesToo && i < areas.states.size(); ++i) {
            const bool plain = PlainAscii(areas.shownStates[i]);
            Fit fit = fitOf(areas.shownStates[i], plain);
            if (!plain) fit = std::max(fit, fitOf(std::string(Bare(areas.shownStates[i])), false));
            consider({true, i}, containsToo ? std::min(fit, Fit::Contains) : fit);
        }
        for (std::size_t i = 0; i < areas.areas.size(); ++i) {
            if (i % kDeadlineEvery == 0 && deadline.Passed()) DeadlinePassed(areas.path);
            const Area& area = areas.areas[i];
            Fit fit = fitOf(areas.Place(area), area.plain);
            if (!area.plain) {
                const std::string bare =
                    std::string(Bare(areas.City(area))) + ", " + std::string(Bare(areas.shownStates[area.state]));
                fit = std::max(fit, fitOf(bare, false));
            }
            consider({false, i}, containsToo ? std::min(fit, Fit::Contains) : fit);
        }
        if (exact.count > 0 || prefix.count > 0) break;
    }
    if (exact.count == 1) return exact.first.front();
    if (exact.count == 0 && prefix.count == 1) return prefix.first.front();

    const std::string quoted = option.toStdString() + " '" + Shown(typed.toStdString()) + "'";
    const Matches& shown = exact.count > 0 ? exact : prefix.count > 0 ? prefix : contains;
    std::string message;
    if (exact.count > 0 || prefix.count > 0)
        message = quoted + " fits " + std::to_string(shown.count) + " places; say which:";
    else if (contains.count > 0)
        message = quoted + " names no place; places that contain it:";
    else
        message = quoted + " names no place.";
    for (const Named& named : shown.first)
        message += "\n  " + (named.isState ? areas.shownStates[named.index] : areas.Place(areas.areas[named.index]));
    if (shown.count > shown.first.size())
        message += "\n  and " + std::to_string(shown.count - shown.first.size()) + " more";
    message += "\nbrevanta --list shows every place.";
    throw PlaceError(message);
}

}  // namespace brevanta::terminal
