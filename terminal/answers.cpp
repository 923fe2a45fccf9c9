#include "terminal/answers.h"

#include <algorithm>

#include "shown_text/shown_text.h"
#include "types/categories.h"

namespace brevanta::terminal {
namespace {

constexpr std::size_t kDeadlineEvery = 4096;
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kPlain = "\x1b[0m";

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

// A category's label without its colon, as a column's heading.
QString Heading(const CategoryNames& category) { return QString::fromLatin1(category.label).chopped(1); }

void Bold(Output& out, const Settings& settings, const QString& text) {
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
    Bold(out, settings, QString::fromStdString(c.salaryText));
    out << "\nPrice difference:\n";
    std::size_t width = 0;
    for (const CategoryNames& category : Categories)
        width = std::max(width, std::string_view(category.label).size());
    for (const CategoryNames& category : Categories) {
        out << "  " << Padded(QString::fromLatin1(category.label), width + 1)
            << std::string_view(PercentText(c.percent[category.category])) << "\n";
    }
}

void WriteRanking(Output& out, const Settings& settings, const Format format, const Areas& names,
                  const std::vector<Area>& areas, const CityPrices& home, const std::vector<Ranked>& ranking,
                  const QString& heading) {
    auto results = [&](const Ranked& r) { return CompareCities(home, areas[r.area].prices); };
    if (format != Format::Text) {
        RecordWriter records(out, format, ResultFields());
        for (const Ranked& r : ranking)
            records.Row(ResultCells(names, areas[r.area], r.salary, results(r).Percent));
        records.End();
        return;
    }
    auto salaryText = [&](const Ranked& r, const ComparisonResult& result) {
        return QString::fromStdString(result.Ratio > 0 ? SalaryText(r.salary, settings.decimalSeparator)
                                                       : ZeroSalaryText());
    };
    std::vector<QString> headings{QStringLiteral("Place"), QStringLiteral("Comparable salary")};
    for (const CategoryNames& category : Categories)
        headings.push_back(Heading(category));
    std::vector<std::size_t> widths;
    for (const QString& h : headings)
        widths.push_back(Columns(h));
    for (const Ranked& r : ranking) {
        const ComparisonResult result = results(r);
        widths[0] = std::max(widths[0], Columns(names.ShownPlace(areas[r.area])));
        widths[1] = std::max(widths[1], Columns(salaryText(r, result)));
        for (std::size_t k = 0; k < CategoryCount; ++k)
            widths[2 + k] = std::max(widths[2 + k], std::size_t(PercentText(result.Percent[k]).size()));
    }
    // Columns two blanks apart; the salary right-aligned, as figures are; no blanks at a line's end.
    auto line = [&](const std::vector<QString>& cells) {
        QString text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) text += QStringLiteral("  ");
            text += i + 1 == cells.size() ? cells[i] : Padded(cells[i], widths[i], i == 1);
        }
        return text;
    };
    out << heading << "\n";
    Bold(out, settings, line(headings));
    out << "\n";
    for (const Ranked& r : ranking) {
        const ComparisonResult result = results(r);
        std::vector<QString> cells{names.ShownPlace(areas[r.area]), salaryText(r, result)};
        for (const std::int64_t p : result.Percent)
            cells.push_back(QString::fromStdString(PercentText(p)));
        out << line(cells) << "\n";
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
            out << (state == names.states.size() ? "" : "\n") << names.ShownState(area.state) << "\n";
            state = area.state;
        }
        out << names.ShownPlace(area) << "\n";
    }
}

// The figures the window would compare with for `home`: ReadCityPair's.
CityPrices HomePrices(PriceStore& store, const Area& home, const Deadline& deadline) {
    return store.ReadCityPair(home.entry.ID, home.entry.ID, deadline).Home.value_or(CityPrices{});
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
    const QString salary = QString::fromStdString(SalaryText(request.salary, settings.decimalSeparator));
    const QString from = QStringLiteral(" for ") + salary + QStringLiteral(" in ") + names.ShownPlace(home);
    std::vector<Area> inState;
    const std::vector<Area>* ranked = &names.areas;
    QString heading = QStringLiteral("Comparable salaries") + from + QStringLiteral(", cheapest first:");
    if (request.to) {
        const Named to = FindPlace(names, *request.to, true, QStringLiteral("--to"), deadline);
        if (!to.isState) {
            const Area& target = names.areas[to.index];
            const Comparison c =
                Compare(store, names, home, target, request.salary, settings.decimalSeparator, deadline);
            WriteComparison(out, settings, request.format, names, target, c);
            return;
        }
        for (CityRow& row : store.ListPrices(names.states[to.index], deadline))
            inState.push_back({static_cast<std::uint32_t>(to.index), std::move(row.Entry), row.Prices});
        ranked = &inState;
        heading = QStringLiteral("Comparable salaries in ") + names.ShownState(to.index) + from +
                  QStringLiteral(", cheapest first:");
    }
    const CityPrices homePrices = HomePrices(store, home, deadline);
    const std::vector<Ranked> ranking = Rank(homePrices, *ranked, request.salary, deadline);
    WriteRanking(out, settings, request.format, names, *ranked, homePrices, ranking, heading);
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
    c.caption = QString::fromStdString(
        ComparableCaption(Isolated(areas.City(target)), Isolated(areas.shownStates[target.state])));
    if (ratio > 0) {
        c.salary = ComparableSalary(salary, ratio);
        c.salaryText = SalaryText(c.salary, decimalSeparator);
    } else {
        c.salaryText = ZeroSalaryText();
    }
    return c;
}

std::vector<Ranked> Rank(const CityPrices& home, const std::vector<Area>& areas, std::int32_t salary,
                         const Deadline& deadline) {
    std::vector<Ranked> ranking;
    ranking.reserve(areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (i % kDeadlineEvery == 0 && deadline.Passed()) Interrupted();
        // In the window's order, so that the first failure is the one it would show.
        const double ratio = CostRatio(home, areas[i].prices);
        for (std::size_t k = 0; k < CategoryCount; ++k)
            CategoryPercent(home.Index[k], areas[i].prices.Index[k]);
        ranking.push_back({ratio > 0 ? ComparableSalary(salary, ratio) : 0, i});
    }
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const Ranked& a, const Ranked& b) { return a.salary < b.salary; });
    if (deadline.Passed()) Interrupted();
    return ranking;
}

int Answer(const Request& request, PriceStore& store, const Settings& settings, Output& out, Output& err) {
    try {
        Answer(request, store, settings, out);
    } catch (const PlaceError& error) {
        err << "brevanta: " << std::string_view(error.what()) << "\n";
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
