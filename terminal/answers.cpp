#include "terminal/answers.h"

#include <algorithm>
#include <array>
#include <memory>

#include "shown_text/shown_text.h"
#include "types/categories.h"

namespace brevanta::terminal {
namespace {

constexpr std::size_t kDeadlineEvery = 4096;
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kPlain = "\x1b[0m";

// CategoryPercent against one home, each index value that a file holds
// computed once: a real file has a few hundred, and rounding is slow.
class Percents {
public:
    explicit Percents(const CityPrices& home) : home_(home), known_(std::make_unique<Known>()) {}

    std::int64_t operator()(std::size_t category, std::int32_t target) {
        const std::int64_t slot = std::int64_t{target} - kLowest;
        if (slot < 0 || slot >= kSlots) return CategoryPercent(home_.Index[category], target);
        std::optional<std::int64_t>& known = (*known_)[category][static_cast<std::size_t>(slot)];
        if (!known) known = CategoryPercent(home_.Index[category], target);
        return *known;
    }

private:
    static constexpr std::int64_t kLowest = -128;
    static constexpr std::int64_t kSlots = 1024;
    using Known = std::array<std::array<std::optional<std::int64_t>, kSlots>, CategoryCount>;
    CityPrices home_;
    std::unique_ptr<Known> known_;
};

// The fields of a machine-readable row, as the text's columns in the same order.
std::vector<std::string_view> ResultFields() {
    std::vector<std::string_view> fields{"place", "city", "state", "comparable_salary"};
    for (const CategoryNames& category : Categories)
        fields.emplace_back(category.field);
    return fields;
}

std::vector<Cell> ResultCells(const Areas& names, const Area& area, std::int64_t salary,
                              const std::array<std::int64_t, CategoryCount>& percent) {
    std::vector<Cell> cells{names.Place(area), names.City(area), names.shownStates[area.state], salary};
    for (const std::int64_t p : percent)
        cells.emplace_back(p);
    return cells;
}

void Bold(Output& out, const Settings& settings, std::string_view text) {
    if (settings.bold)
        out << kBold << text << kPlain;
    else
        out << text;
}

void WriteComparison(Output& out, const Settings& settings, const Format format, const Areas& names, const Area& target,
                     const Comparison& c) {
    if (format != Format::Text) {
        RecordWriter records(out, format, ResultFields());
        records.Row(ResultCells(names, target, c.salary, c.percent));
        records.End();
        return;
    }
    out << c.caption << " ";
    Bold(out, settings, c.salaryText);
    out << "\nPrice difference:\n";
    std::size_t width = 0;
    for (const CategoryNames& category : Categories)
        width = std::max(width, std::string_view(category.label).size());
    for (const CategoryNames& category : Categories)
        out << "  " << Padded(category.label, width + 1) << PercentText(c.percent[category.category]) << "\n";
}

// The percentages of a ranked area, which the ranking has already computed
// once without failure.
std::array<std::int64_t, CategoryCount> PercentsOf(Percents& percents, const Area& area) {
    std::array<std::int64_t, CategoryCount> percent{};
    for (std::size_t k = 0; k < CategoryCount; ++k)
        percent[k] = percents(k, area.prices.Index[k]);
    return percent;
}

void WriteRanking(Output& out, const Settings& settings, const Format format, const Areas& names,
                  const std::vector<Area>& areas, const CityPrices& home, const std::vector<Ranked>& ranking,
                  std::string_view heading) {
    Percents percents(home);
    if (format != Format::Text) {
        RecordWriter records(out, format, ResultFields());
        for (const Ranked& r : ranking)
            records.Row(ResultCells(names, areas[r.area], r.salary, PercentsOf(percents, areas[r.area])));
        records.End();
        return;
    }
    auto salaryText = [&](const Ranked& r) {
        return r.priced ? SalaryText(r.salary, settings.decimalSeparator) : ZeroSalaryText();
    };
    // One row's cells, each string kept from row to row so that a million
    // rows reuse the same few buffers.
    using Row = std::array<std::string, 2 + CategoryCount>;
    auto cells = [&](const Ranked& r, Row& row) {
        row[0].clear();
        names.AppendPlace(row[0], areas[r.area]);
        row[1] = salaryText(r);
        const auto percent = PercentsOf(percents, areas[r.area]);
        for (std::size_t k = 0; k < CategoryCount; ++k)
            row[2 + k] = PercentText(percent[k]);
    };
    Row headings{"Place", "Comparable salary"};
    for (const CategoryNames& category : Categories) {
        const std::string_view label(category.label);
        headings[2 + category.category] = label.substr(0, label.size() - 1);
    }
    std::array<std::size_t, 2 + CategoryCount> widths{};
    for (std::size_t i = 0; i < headings.size(); ++i)
        widths[i] = Columns(headings[i]);
    for (const Ranked& r : ranking) {
        widths[0] = std::max(widths[0], names.PlaceColumns(areas[r.area]));
        widths[1] = std::max(widths[1], Columns(salaryText(r)));
        const auto percent = PercentsOf(percents, areas[r.area]);
        for (std::size_t k = 0; k < CategoryCount; ++k)
            widths[2 + k] = std::max(widths[2 + k], PercentText(percent[k]).size());
    }
    // Columns two blanks apart, the salary right-aligned as figures are, no
    // blank at a line's end.
    std::string text;
    auto line = [&](const Row& row) -> const std::string& {
        text.clear();
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) text += "  ";
            if (i + 1 == row.size())
                text += row[i];
            else
                AppendPadded(text, row[i], widths[i], i == 1);
        }
        return text;
    };
    out << heading << "\n";
    Bold(out, settings, line(headings));
    out << "\n";
    Row row;
    for (const Ranked& r : ranking) {
        cells(r, row);
        out << line(row) << "\n";
    }
}

void WriteList(Output& out, const Format format, const Areas& names) {
    if (format != Format::Text) {
        RecordWriter records(out, format, {"place", "city", "state"});
        for (const Area& area : names.areas)
            records.Row({names.Place(area), names.City(area), names.shownStates[area.state]});
        records.End();
        return;
    }
    // Each state on a line of its own, then its places; a blank line between states.
    std::size_t state = names.states.size();
    for (const Area& area : names.areas) {
        if (area.state != state) {
            out << (state == names.states.size() ? "" : "\n") << names.shownStates[area.state] << "\n";
            state = area.state;
        }
        out << names.Place(area) << "\n";
    }
}

void Answer(const Request& request, PriceStore& store, const Settings& settings, Output& out) {
    const Deadline deadline;
    if (request.list) {
        WriteList(out, request.format, ReadAreas(store, deadline, false));
        return;
    }
    // Only a ranking of every area needs every area's figures; a comparison
    // reads what the window reads.
    const Areas names = ReadAreas(store, deadline, !request.to);
    const Area& home = names.areas[FindPlace(names, request.from, false, QStringLiteral("--from"), deadline).index];
    const std::string from = " for " + SalaryText(request.salary, settings.decimalSeparator) + " in " +
                             names.Place(home) + ", cheapest first:";
    std::vector<Area> inState;
    const std::vector<Area>* ranked = &names.areas;
    std::string heading = "Comparable salaries" + from;
    if (request.to) {
        const Named to = FindPlace(names, *request.to, true, QStringLiteral("--to"), deadline);
        if (!to.isState) {
            const Area& target = names.areas[to.index];
            WriteComparison(out, settings, request.format, names, target,
                            Compare(store, names, home, target, request.salary, settings.decimalSeparator, deadline));
            return;
        }
        const bool plainState = PlainAscii(names.states[to.index]);
        for (CityRow& row : store.ListPrices(names.states[to.index], deadline)) {
            const bool plain = plainState && PlainAscii(row.Entry.City);
            inState.push_back({static_cast<std::uint32_t>(to.index), plain, std::move(row.Entry), row.Prices});
        }
        ranked = &inState;
        heading = "Comparable salaries in " + names.shownStates[to.index] + from;
    }
    // The home's figures as the window compares with them: ReadCityPair's.
    const CityPrices homePrices =
        store.ReadCityPair(home.entry.ID, home.entry.ID, deadline).Home.value_or(CityPrices{});
    WriteRanking(out, settings, request.format, names, *ranked, homePrices,
                 Rank(homePrices, *ranked, request.salary, deadline, names.path), heading);
}

}  // namespace

Comparison Compare(PriceStore& store, const Areas& areas, const Area& home, const Area& target, std::int32_t salary,
                   std::string_view decimalSeparator, const Deadline& deadline) {
    const CityPair pair = store.ReadCityPair(home.entry.ID, target.entry.ID, deadline);
    const CityPrices homePrices = pair.Home.value_or(CityPrices{});
    const CityPrices targetPrices = pair.Target.value_or(CityPrices{});
    Comparison c;
    const double ratio = CostRatio(homePrices, targetPrices);
    for (std::size_t k = 0; k < CategoryCount; ++k)
        c.percent[k] = CategoryPercent(homePrices.Index[k], targetPrices.Index[k]);
    c.caption = ComparableCaption(areas.City(target), areas.shownStates[target.state]);
    if (ratio > 0) {
        c.salary = ComparableSalary(salary, ratio);
        c.salaryText = SalaryText(c.salary, decimalSeparator);
    } else {
        c.salaryText = ZeroSalaryText();
    }
    return c;
}

std::vector<Ranked> Rank(const CityPrices& home, const std::vector<Area>& areas, std::int32_t salary,
                         const Deadline& deadline, const std::string& path) {
    Percents percents(home);
    std::vector<Ranked> ranking(areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (i % kDeadlineEvery == 0 && deadline.Passed()) DeadlinePassed(path);
        // In the window's order, so that the first failure is the one it would show.
        Ranked& r = ranking[i];
        r.area = static_cast<std::uint32_t>(i);
        const double ratio = CostRatio(home, areas[i].prices);
        PercentsOf(percents, areas[i]);
        r.priced = ratio > 0;
        r.salary = r.priced ? ComparableSalary(salary, ratio) : 0;
    }
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const Ranked& a, const Ranked& b) { return a.salary < b.salary; });
    if (deadline.Passed()) DeadlinePassed(path);
    return ranking;
}

int Answer(const Request& request, PriceStore& store, const Settings& settings, Output& out, Output& err) {
    try {
        Answer(request, store, settings, out);
    } catch (const PlaceError& error) {
        err << "brevanta: " << error.what() << "\n";
        err.Finish();
        return kBadCommandLine;
    } catch (const std::exception& error) {
        err << "brevanta: " << ErrorBoxText(error) << "\n";
        err.Finish();
        return kFileFailed;
    }
    if (!out.Finish()) {
        err << "brevanta: the answer could not be written in full.\n";
        err.Finish();
        return kFileFailed;
    }
    return kAnswered;
}

}  // namespace brevanta::terminal
