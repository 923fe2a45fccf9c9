#include "terminal/answers.h"

#include <algorithm>
#include <array>
#include <memory>

#include "price_store/place_file.h"
#include "shown_text/columns.h"
#include "shown_text/place_cut.h"
#include "shown_text/quote.h"
#include "shown_text/shown_text.h"
#include "typed_places/find_place.h"
#include "typed_places/typed_forms.h"
#include "typed_places/us_states.h"
#include "types/categories.h"

namespace brevanta::terminal {
namespace {

constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kPlain = "\x1b[0m";

// The fields of a machine-readable row, as the text's columns in the same order.
std::vector<std::string_view> ResultFields() {
    std::vector<std::string_view> fields{"place", "city", "state", "comparable_salary"};
    for (const CategoryNames& category : Categories)
        fields.emplace_back(category.field);
    return fields;
}

std::vector<Cell> ResultCells(const PlaceNames& names, std::size_t place, std::int64_t salary,
                              const std::array<std::int64_t, CategoryCount>& percent) {
    const std::string city = names.City(place);
    const std::string& state = names.State(names.Of().StateOf(place));
    // names.Place(place), from the city already shown: a million rows quote each name once.
    std::vector<Cell> cells{city + ", " + state + names.Suffix(place), city, state, salary};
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

// What a json answer answers, beside its rows.
std::vector<std::pair<std::string_view, Cell>> About(const Request& request, const std::string& home, bool ranked) {
    std::vector<std::pair<std::string_view, Cell>> about{{"home", home}, {"salary", std::int64_t{request.salary}}};
    if (ranked) {
        about.emplace_back("sort", SortKey(request.sortBy));
        about.emplace_back("order", std::string(request.dearestFirst ? "dearest first" : "cheapest first"));
    }
    return about;
}

// The narrowest a place's column is made, where the terminal leaves it less.
constexpr std::size_t kNarrowestPlace = 8;

// A line of text cut into lines at blanks, each within `width` columns where its words allow.
std::string Wrapped(std::string_view text, std::size_t width) {
    if (width == 0 || Columns(text) <= width) return std::string(text);
    std::string wrapped, line;
    for (std::size_t begin = 0; begin <= text.size();) {
        const std::size_t end = std::min(text.find(' ', begin), text.size());
        const std::string_view word = text.substr(begin, end - begin);
        if (!line.empty() && Columns(line) + 1 + Columns(word) > width) {
            wrapped += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        begin = end + 1;
    }
    return wrapped + line;
}

void WriteComparison(Output& out, const Settings& settings, const Format format, const PlaceNames& names,
                     std::size_t target, const ComparisonTexts& c, std::string_view from,
                     const std::vector<std::pair<std::string_view, Cell>>& about) {
    if (format != Format::Text) {
        RecordWriter records(out, format, ResultFields(), about);
        records.Row(ResultCells(names, target, c.salary.value_or(0), c.percent));
        records.End();
        return;
    }
    out << Wrapped(from, settings.width) << "\n";
    const std::string caption = Wrapped(c.caption, settings.width);
    const std::size_t lastLine = caption.rfind('\n') + 1;
    const bool fits = settings.width == 0 ||
                      Columns(std::string_view(caption).substr(lastLine)) + 1 + Columns(c.salaryText) <= settings.width;
    out << caption << (fits ? " " : "\n");
    Bold(out, settings, c.salaryText);
    out << "\nPrice difference:\n";
    std::size_t width = 0;
    for (const CategoryNames& category : Categories)
        width = std::max(width, std::string_view(category.label).size());
    for (const CategoryNames& category : Categories)
        out << "  " << Padded(category.label, width + 1) << c.percentText[category.category] << "\n";
}

std::array<std::int64_t, CategoryCount> PercentsOf(const Ranking& ranking, std::size_t place) {
    std::array<std::int64_t, CategoryCount> percent{};
    for (std::size_t k = 0; k < CategoryCount; ++k)
        percent[k] = ranking.Percent(place, k);
    return percent;
}

void WriteRanking(Output& out, const Settings& settings, const Request& request, const PlaceNames& names,
                  const Ranking& ranking, std::string_view heading,
                  const std::vector<std::pair<std::string_view, Cell>>& about) {
    std::vector<std::uint32_t> order = ranking.OrderBy(request.sortBy, request.dearestFirst);
    if (request.top && *request.top < order.size()) order.resize(*request.top);
    if (request.format != Format::Text) {
        RecordWriter records(out, request.format, ResultFields(), about);
        EachRanked(names.Of(), ranking, order, [&](std::uint32_t place) {
            records.Row(ResultCells(names, place, ranking.Salary(place), PercentsOf(ranking, place)));
        });
        records.End();
        return;
    }
    // The figure columns shown: all of them, or, where the terminal is too
    // narrow for them and names that still read apart, the one ranked by.
    std::vector<std::size_t> shown;  // 0 the comparable salary, 1 + k category k
    for (std::size_t i = 0; i <= CategoryCount; ++i)
        shown.push_back(i);
    const std::size_t ranked = request.sortBy ? 1 + *request.sortBy : 0;
    std::array<std::string, 1 + CategoryCount> figureHeadings{"Comparable salary"};
    for (const CategoryNames& category : Categories) {
        const std::string_view label(category.label);
        figureHeadings[1 + category.category] = label.substr(0, label.size() - 1);
    }
    // A row's texts, each string kept from row to row so that a million rows
    // reuse the same few buffers: the city and the rest of the place (", State"
    // and any " #ID"), then every figure.
    // Where a place is cut, its state is written by its postal code.
    struct Row {
        std::string city, tail, shortTail;
        std::array<std::string, 1 + CategoryCount> figures;
    };
    std::vector<std::string> codes;
    for (const std::string& state : names.Of().States()) {
        const auto known = std::find_if(kUsStates.begin(), kUsStates.end(),
                                        [&](const UsState& us) { return us.name == state; });
        codes.push_back(known == kUsStates.end() ? std::string() : std::string(known->code));
    }
    auto cells = [&](std::uint32_t place, Row& row) {
        const std::uint32_t state = names.Of().StateOf(place);
        row.city = names.City(place);
        row.tail.assign(", ").append(names.State(state)).append(names.Suffix(place));
        if (codes[state].empty())
            row.shortTail = row.tail;
        else
            row.shortTail.assign(", ").append(codes[state]).append(names.Suffix(place));
        row.figures[0] = KeptPaceText(ranking.Salary(place), settings.decimalSeparator);
        for (std::size_t k = 0; k < CategoryCount; ++k)
            row.figures[1 + k] = PercentText(ranking.Percent(place, k));
    };
    // The widest cells, whatever their order: measured in the places' own
    // order, each place's name and figures are read where the last ones lay,
    // not scattered as in the ranking's order.
    std::size_t placeWidth = Columns("Place"), tailWidth = 0;
    std::array<std::size_t, 1 + CategoryCount> data{};
    Row row;
    std::vector<std::uint32_t> measured = order;
    std::sort(measured.begin(), measured.end());
    for (const std::uint32_t place : measured) {
        cells(place, row);
        placeWidth = std::max(placeWidth, Columns(row.city) + Columns(row.tail));
        tailWidth = std::max(tailWidth, Columns(row.shortTail));
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = std::max(data[i], Columns(row.figures[i]));
    }
    std::array<std::size_t, 1 + CategoryCount> widths{};
    std::array<std::string, 1 + CategoryCount> headings = figureHeadings;
    const auto figuresWidth = [&] {
        std::size_t total = 0;
        for (const std::size_t i : shown)
            total += 2 + widths[i];
        return total;
    };
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = std::max(data[i], Columns(headings[i]));
    std::string note;
    if (settings.width > 0 && placeWidth + figuresWidth() > settings.width) {
        // Narrower on a terminal: headings to their figures' width, then the
        // places cut to what is left, keeping each one's state (by its code
        // where the name is cut) and the start of its name; a figure is never
        // cut. Where that leaves a name too little room to read apart from its
        // neighbours, only the figure ranked by is shown, with a note.
        constexpr std::size_t kNarrowest = 4, kCityStart = 8;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            widths[i] = std::max(data[i], kNarrowest);
            headings[i] = Cut(headings[i], widths[i]);
        }
        const std::size_t readable = std::min(placeWidth, tailWidth + 1 + kCityStart);
        if (figuresWidth() + readable > settings.width) {
            shown = {ranked};
            widths[ranked] = std::max(data[ranked], Columns(figureHeadings[ranked]));
            headings[ranked] = figureHeadings[ranked];
            if (figuresWidth() + readable > settings.width) {
                widths[ranked] = std::max(data[ranked], kNarrowest);
                headings[ranked] = Cut(headings[ranked], widths[ranked]);
            }
            note = "Only " + figureHeadings[ranked] + " fits in " + std::to_string(settings.width) +
                   " columns; --format csv gives every figure.";
        }
    }
    const std::size_t room = settings.width > 0 && settings.width > figuresWidth() ? settings.width - figuresWidth() : 0;
    const std::size_t placeColumn = settings.width > 0 ? std::min(placeWidth, std::max(room, kNarrowestPlace))
                                                       : placeWidth;
    // Columns two blanks apart, the salary right-aligned as figures are, no
    // blank at a line's end.
    std::string text;
    auto line = [&](std::string_view place, const auto& figures) -> const std::string& {
        text.clear();
        AppendPadded(text, place, placeColumn);
        for (std::size_t n = 0; n < shown.size(); ++n) {
            text += "  ";
            AppendPadded(text, figures[shown[n]], widths[shown[n]], shown[n] == 0);
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    };
    out << Wrapped(heading, settings.width) << "\n";
    if (!note.empty()) out << Wrapped(note, settings.width) << "\n";
    Bold(out, settings, line("Place", headings));
    out << "\n";
    std::string place;
    EachRanked(names.Of(), ranking, order, [&](std::uint32_t each) {
        cells(each, row);
        place = row.city + row.tail;
        if (Columns(place) > placeColumn) {
            place = row.city + row.shortTail;
            if (Columns(place) > placeColumn) place = CutPlace(row.city, row.shortTail, placeColumn, Columns);
        }
        out << line(place, row.figures) << "\n";
    });
}

void WriteList(Output& out, const Format format, const PlaceNames& names) {
    const Places& places = names.Of();
    if (format != Format::Text) {
        RecordWriter records(out, format, {"place", "city", "state"});
        for (std::size_t i = 0; i < places.size(); ++i) {
            const std::string city = names.City(i);
            const std::string& state = names.State(places.StateOf(i));
            records.Row({names.Place(i), city, state});
        }
        records.End();
        return;
    }
    // Each state on a line of its own, then its places; a blank line between states.
    const std::uint32_t none = static_cast<std::uint32_t>(places.States().size());
    std::uint32_t state = none;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places.StateOf(i) != state) {
            state = places.StateOf(i);
            out << (i == 0 ? "" : "\n") << names.State(state) << "\n";
        }
        out << names.Place(i) << "\n";
    }
}

void AnswerRequest(const Request& request, PriceStore& store, const Settings& settings, Output& out, Output& err) {
    const Deadline deadline;
    // Every figure of the answer from one version of the file; it is written
    // once read, at the reader's pace, with no lock held.
    ReadTransaction reading(store);
    if (request.list) {
        const Places places = ReadPlaces(store, deadline, false);
        reading.Finish();
        WriteList(out, request.format, PlaceNames(places, deadline));
        return;
    }
    // Figures are read only for what is ranked: every place, or a state's
    // once --to names one; a comparison reads what a click reads.
    std::optional<Places> places(ReadPlaces(store, deadline, !request.to));
    std::optional<PlaceNames> names(std::in_place, *places, deadline);
    const PlaceFile placeFile(settings.placesPath);
    std::optional<PlaceFacts> facts;
    const auto find = [&](std::string_view typed, bool statesToo, std::string_view option) {
        if (const std::optional<std::size_t> listed = ListedPlace(*names, typed, statesToo))
            return Named(false, *listed);
        if (!facts)
            facts = settings.placesPath.empty()
                        ? PlaceFacts()
                        : PlaceFacts(placeFile.ReadGazetteer(deadline), placeFile.Exists(), placeFile.Path());
        if (const std::string_view zip = Trimmed(typed); IsZipCode(zip))
            if (const std::optional<ZipPlace> place = placeFile.FindZip(zip, deadline)) facts->AddZip(*place);
        Named named = FindPlace(*names, *facts, typed, statesToo, option, deadline);
        if (!named.note.empty()) err << "brevanta: " << named.note << "\n";
        return named;
    };
    const std::size_t home = find(request.from, false, "--from").index;
    // The home as a click reads it, kept across a second pass.
    const std::string homeState = places->State(home), homeCity(places->City(home));
    const CityKey homeKey(places->ID(home), homeState, homeCity);
    const std::string homeName = names->Place(home);
    std::string order = request.dearestFirst ? "dearest first:" : "cheapest first:";
    if (request.sortBy) {
        std::string key = SortKey(request.sortBy);
        std::replace(key.begin(), key.end(), '-', ' ');
        order = "by " + key + ", " + order;
    }
    const std::string salary = SalaryText(request.salary, settings.decimalSeparator);
    const std::string from = " for " + salary + " in " + homeName + ", " + order;
    std::optional<std::uint32_t> onlyState;
    std::string heading = "Comparable salaries in every area" + from;
    if (request.to) {
        const Named to = find(*request.to, true, "--to");
        if (!to.isState) {
            if (request.sortBy || request.dearestFirst || request.top)
                throw PlaceError("--top, --sort and --dearest-first order a ranking; --to '" +
                                 MessageQuote(*request.to) + "' names one place.");
            const ComparisonTexts texts =
                CompareTexts(store, *places, home, to.index, request.salary, settings.decimalSeparator, deadline);
            reading.Finish();
            WriteComparison(out, settings, request.format, *names, to.index, texts,
                            "From " + homeName + ", at a salary of " + salary + ":", About(request, homeName, false));
            return;
        }
        heading = "Comparable salaries in " + names->State(static_cast<std::uint32_t>(to.index)) + from;
        // The same pass again, in the same reading, with the state's figures.
        const std::string state = places->States()[to.index];
        names.reset();
        places.emplace(ReadPlaces(store, deadline, true, state));
        names.emplace(*places, deadline);
        const auto& states = places->States();
        onlyState = static_cast<std::uint32_t>(std::find(states.begin(), states.end(), state) - states.begin());
    }
    const Ranking ranking = Rank(store, *places, homeKey, request.salary, onlyState, deadline);
    reading.Finish();
    WriteRanking(out, settings, request, *names, ranking, heading, About(request, homeName, true));
}

}  // namespace

std::string SortKey(std::optional<std::size_t> category) {
    if (!category) return "salary";
    std::string key = Categories[*category].field;
    std::replace(key.begin(), key.end(), '_', '-');
    return key;
}

int Answer(const Request& request, PriceStore& store, const Settings& settings, Output& out, Output& err) {
    try {
        AnswerRequest(request, store, settings, out, err);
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
