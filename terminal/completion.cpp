/*
 * Answers bash's completion of a place option with the names that begin with what was typed.
 * CompletePlaces has ReadShellWord undo the typed quoting, compares the folded result with each
 * name, and writes the matches through QuotedForShell. The quote still open at the end of the word
 * links the two: it decides how an offer is escaped and where in the name it starts.
 */
#include "terminal/completion.h"

#include <algorithm>

#include "shown_text/characters.h"
#include "shown_text/folding.h"
#include "shown_text/shown_text.h"
#include "typed_places/place_names.h"

namespace brevanta::terminal {
namespace {

constexpr std::size_t kDeadlineEvery = 4096;

bool PlainOutsideQuotes(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-_./,+@%").find(c) != std::string_view::npos || static_cast<unsigned char>(c) >= 0x80;
}

// Whether `name`, Folded(), begins with `start` (already Folded()); ASCII on
// both sides is compared in place, as a million names are.
bool BeginsWith(std::string_view name, std::string_view start) {
    // `start` is folded already, so only the name's side is lowered here. A name with other
    // characters needs a folded copy.
    if (IsAscii(name)) {
        return name.size() >= start.size() &&
               std::equal(start.begin(), start.end(), name.begin(), [](char a, char b) { return a == AsciiLower(b); });
    }
    return Folded(name).starts_with(start);
}

// How many bytes of `name` read as `typed` does, both Folded(); none where no start of it does.
std::optional<std::size_t> BytesReadAs(std::string_view name, std::string_view typed) {
    const std::string wanted = Folded(typed);
    // Folding can change a text's length, so the typed byte count cannot be used as an offset into
    // `name`. Each start of the name is folded and compared instead, one whole character longer
    // each time: "new " against "New York" gives 4.
    for (std::size_t end = 0; end <= name.size();) {
        if (Folded(name.substr(0, end)) == wanted) return end;
        if (end == name.size()) break;
        end += CharacterAt(name, end).bytes.size();
    }
    return std::nullopt;
}

}  // namespace

ShellWord ReadShellWord(std::string_view typed) {
    ShellWord word;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (word.openQuote == '\'') {
            if (c == '\'')
                word.openQuote = 0;
            else
                word.text += c;
        } else if (word.openQuote == '"') {
            if (c == '"') {
                word.openQuote = 0;
            } else if (c == '\\' && i + 1 < typed.size() &&
                       std::string_view("$`\"\\\n").find(typed[i + 1]) != std::string_view::npos) {
                // A backslash before a line break disappears together with the break. Before a
                // character outside this set it is kept, by the branch below.
                if (typed[++i] != '\n') word.text += typed[i];
            } else {
                word.text += c;
            }
        } else if (c == '\\') {
            if (i + 1 < typed.size() && typed[++i] != '\n') word.text += typed[i];
        } else if (c == '\'' || c == '"') {
            word.openQuote = c;
            word.beforeQuote = word.text.size();
        } else {
            word.text += c;
        }
    }
    // A quote that was closed again also left its position here, which would make CompletePlaces
    // cut the offer.
    if (word.openQuote == 0) word.beforeQuote = 0;
    return word;
}

std::string QuotedForShell(std::string_view text, char openQuote) {
    std::string quoted;
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // written and a new one opened: O'Fallon becomes O'\''Fallon.
        if (openQuote == '\'' && c == '\'')
            quoted += "'\\''";
        else if (openQuote == '"' && std::string_view("$`\"\\").find(c) != std::string_view::npos)
            quoted.append(1, '\\').append(1, c);
        else if (openQuote == 0 && !PlainOutsideQuotes(c))
            quoted.append(1, '\\').append(1, c);
        else
            quoted += c;
    }
    return quoted;
}

int CompletePlaces(std::string_view typed, bool statesToo, PriceStore& store, Output& out, Output& err) {
    try {
        const Deadline deadline;
        const ShellWord word = ReadShellWord(typed);
        const std::string start = Folded(word.text);
        const std::string_view before = std::string_view(word.text).substr(0, word.beforeQuote);
        ReadTransaction reading(store);
        const Places places = ReadPlaces(store, deadline, false);
        reading.Finish();
        const PlaceNames names(places, deadline);
        // Readline replaces the whole word, or what follows the quote still open.
        const auto offer = [&](std::string_view name) {
            if (!BeginsWith(name, start)) return;
            std::size_t from = 0;
            // With "New " typed before the open quote, the offer for "New York" starts at byte 4.
            // A quote that opens the word leaves `before` empty and offers the whole name.
            if (!before.empty()) {
                const std::optional<std::size_t> read = BytesReadAs(name, before);
                if (!read) return;
                from = *read;
            }
            out << QuotedForShell(name.substr(from), word.openQuote) << "\n";
        };
        // In the order --list prints: each state before its places.
        std::string name;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (i % kDeadlineEvery == 0 && deadline.Passed()) DeadlinePassed(places.Path());
            // A state is offered where it differs from the previous place's, so places of one
            // state must be adjacent or it would be offered twice.
            if (statesToo && (i == 0 || places.StateOf(i) != places.StateOf(i - 1)))
                offer(names.State(places.StateOf(i)));
            name.clear();
            names.AppendPlace(name, i);
            offer(name);
        }
    } catch (const std::exception& error) {
        err << "brevanta: " << ErrorBoxText(error) << "\n";
        err.Finish();
        return kFileFailed;
    }
    return out.Finish() ? kAnswered : kFileFailed;
}

}  // namespace brevanta::terminal
