#include "terminal/areas.h"

#include <sqlite3.h>

#include <algorithm>

#include "shown_text/shown_text.h"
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

Fit FitOf(const QString& text, const QString& typed) {
    if (text.compare(typed, Qt::CaseInsensitive) == 0) return Fit::Exact;
    if (text.startsWith(typed, Qt::CaseInsensitive)) return Fit::Prefix;
    if (text.contains(typed, Qt::CaseInsensitive)) return Fit::Contains;
    return Fit::None;
}

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

void Interrupted() { throw Error(sqlite3_errstr(SQLITE_INTERRUPT)); }

QString Areas::City(const Area& area) const { return ShownName(area.entry.City); }

QString Areas::Place(const Area& area) const { return City(area) + QStringLiteral(", ") + shownStates[area.state]; }

QString Areas::ShownPlace(const Area& area) const {
    return QString::fromStdString(Isolated(City(area)) + ", " + Isolated(shownStates[area.state]));
}

QString Areas::ShownState(std::size_t state) const { return QString::fromStdString(Isolated(shownStates[state])); }

Areas ReadAreas(PriceStore& store, const Deadline& deadline, bool withPrices) {
    Areas result;
    result.states = store.ListStates(deadline);
    std::size_t left = MaxAreasBytes - AnswerBytes(result.states);
    for (std::size_t i = 0; i < result.states.size(); ++i) {
        const std::string& state = result.states[i];
        result.shownStates.push_back(ShownName(state));
        const std::size_t bound = std::min(left, MaxAnswerBytes);
        const auto index = static_cast<std::uint32_t>(i);
        if (withPrices) {
            for (CityRow& row : store.ListPrices(state, deadline, bound)) {
                left -= row.Entry.City.size() + AnswerRowBytes;
                result.areas.push_back({index, std::move(row.Entry), row.Prices});
            }
        } else {
            std::vector<CityEntry> cities = store.ListCities(state, deadline, bound);
            left -= AnswerBytes(cities);
            for (CityEntry& city : cities)
                result.areas.push_back({index, std::move(city), {}});
        }
    }
    return result;
}

Named FindPlace(const Areas& areas, const QString& typed, bool statesToo, const QString& option,
                const Deadline& deadline) {
    // The shown form differs from the plain one only by isolating marks.
    const bool shownToo = typed.contains(QChar(0x2068)) || typed.contains(QChar(0x2069));
    Matches exact, prefix, contains;
    auto consider = [&](const Named& named, Fit fit) {
        if (fit == Fit::Exact) exact.Add(named);
        if (fit == Fit::Prefix) prefix.Add(named);
        if (fit == Fit::Contains) contains.Add(named);
    };
    if (statesToo) {
        for (std::size_t i = 0; i < areas.states.size(); ++i) {
            Fit fit = FitOf(areas.shownStates[i], typed);
            if (shownToo) fit = std::max(fit, FitOf(areas.ShownState(i), typed));
            consider({true, i}, fit);
        }
    }
    for (std::size_t i = 0; i < areas.areas.size(); ++i) {
        if (i % kDeadlineEvery == 0 && deadline.Passed()) Interrupted();
        const Area& area = areas.areas[i];
        Fit fit = FitOf(areas.Place(area), typed);
        if (shownToo) fit = std::max(fit, FitOf(areas.ShownPlace(area), typed));
        consider({false, i}, fit);
    }
    if (exact.count == 1) return exact.first.front();
    if (exact.count == 0 && prefix.count == 1) return prefix.first.front();

    const std::string quoted = Utf8(option) + " '" + Utf8(ShownName(Utf8(typed))) + "'";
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
            "\n  " + Utf8(named.isState ? areas.ShownState(named.index) : areas.ShownPlace(areas.areas[named.index]));
    if (shown.count > shown.first.size())
        message += "\n  and " + std::to_string(shown.count - shown.first.size()) + " more";
    message += "\nbrevanta --list shows every place.";
    throw PlaceError(message);
}

}  // namespace brevanta::terminal
