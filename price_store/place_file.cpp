/*
 * Reads an SQLite file of counties, names, ZIP codes and map shapes into plain structs, and parses
 * the text of the shapes. Each PlaceFile reader returns an empty answer when the path names
 * nothing; otherwise it opens its own connection, begins a read transaction and sets a byte budget
 * before its first SELECT. Rows then pass through small converters that check stored types, charge
 * text to the budget and throw Error on what does not fit, so a reader gives a whole answer or
 * none. Connection, transaction and statements are declared in that order, so that destruction
 * ends the statements first and the connection last.
 */
#include "price_store/place_file.h"

#include <sys/stat.h>

#include <algorithm>

#include "price_store/bounds.h"
#include "price_store/database.h"
#include "types/error.h"

namespace brevanta {
namespace {

constexpr std::string_view kFile = "place file";

// One version of the file for the statements of one question.
class ReadScope {
public:
    ReadScope(Database& db, const Deadline& deadline) : db_(db) {
        const DeadlineWatch watch(db_, deadline);
        // A plain BEGIN is deferred: SQLite takes its snapshot at the first SELECT, and the later
        // ones then see that same state.
        if (sqlite3_exec(db_.Handle(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) db_.Fail();
    }
    ~ReadScope() {
        // SQLite can end a transaction by itself after some errors, so COMMIT is sent only while
        // one is open. Its result is dropped: nothing was written, and a destructor must not
        // throw.
        if (sqlite3_get_autocommit(db_.Handle()) == 0) sqlite3_exec(db_.Handle(), "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    Database& db_;
};

// Counts what one question keeps of the file against its bound.
class Kept {
public:
    // `what` is the wording of the error thrown when the bound is passed.
    Kept(const Database& db, std::size_t bound, std::string what) : db_(db), left_(bound), what_(std::move(what)) {}
    void Add(std::size_t bytes) {
        // Compared before subtracting, since the unsigned `left_` would wrap. With 10 bytes left,
        // adding 10 leaves 0 and passes, while adding 11 throws.
        if (bytes > left_) throw Error(BoundMessageFor(kFile, db_.Path(), what_));
        left_ -= bytes;
    }

private:
    const Database& db_;
    std::size_t left_;
    std::string what_;
};

// A column that must hold text, or (where allowed) NULL.
std::optional<std::string> TextOf(const Database& db, Statement& rows, int column, bool nullable, Kept& kept) {
    // The type is read before the text, because SQLite leaves a column's type undefined once its
    // value has been converted.
    const int type = rows.Type(column);
    if (type == SQLITE_NULL && nullable) return std::nullopt;
    if (type != SQLITE_TEXT)
        throw Error(BoundMessageFor(kFile, db.Path(), "holds a value that is not text where a name belongs"));
    std::string text = rows.Text(column);
    // The string object is charged along with its characters, so rows of empty texts still use up
    // the budget. Where a std::string takes 32 bytes, a five-digit code costs 37.
    kept.Add(text.size() + sizeof(std::string));
    return text;
}

std::string NameOf(const Database& db, Statement& rows, int column, Kept& kept) {
    // With `nullable` false, TextOf returns a value or throws, so the optional is never empty
    // here.
    return *TextOf(db, rows, column, false, kept);
}

std::optional<PlaceArea> AreaOf(const Database& db, Statement& rows, int state, Kept& kept) {
    // State and city must be adjacent columns in the SELECT. Both NULL means no area, while an
    // empty text counts as present.
    std::optional<std::string> areaState = TextOf(db, rows, state, true, kept);
    std::optional<std::string> areaCity = TextOf(db, rows, state + 1, true, kept);
    if (!areaState && !areaCity) return std::nullopt;
    if (!areaState || !areaCity)
        throw Error(BoundMessageFor(kFile, db.Path(), "names an area by its state or its city alone"));
    return PlaceArea{std::move(*areaState), std::move(*areaCity)};
}

// CountyOf reads these eight columns by position, so a change of order or number here must be made
// there too, and in the offsets of whatever follows. A query using them must alias Counties as
// `c`.
constexpr const char* kCountyColumns = "c.FIPS, c.State, c.Name, c.Kind, c.\"Full Name\", c.\"Area State\","
                                       " c.\"Area City\", c.\"No Figures\"";

// The county whose columns (kCountyColumns) begin at `first`.
County CountyOf(const Database& db, Statement& rows, int first, Kept& kept) {
    County county;
    county.fips = NameOf(db, rows, first, kept);
    county.state = NameOf(db, rows, first + 1, kept);
    county.name = NameOf(db, rows, first + 2, kept);
    county.kind = NameOf(db, rows, first + 3, kept);
    county.fullName = NameOf(db, rows, first + 4, kept);
    // Takes columns first + 5 and first + 6, which is why the next one read is first + 7.
    county.area = AreaOf(db, rows, first + 5, kept);
    county.noFigures = TextOf(db, rows, first + 7, true, kept).value_or("");
    // Exactly one of the two must be given. An area with an empty reason compares true with false
    // and passes; an area with a reason, or neither, compares equal and throws. A reason stored as
    // empty text counts as none.
    if (county.area.has_value() == !county.noFigures.empty())
        throw Error(BoundMessageFor(kFile, db.Path(), "gives a county both an area and no figures, or neither"));
    return county;
}

MapShape ShapeOf(const Database& db, Statement& rows, int column, std::size_t& points, Kept& kept) {
    const std::string text = NameOf(db, rows, column, kept);
    // `points` is the caller's running total over all its shapes, so ParseShape gets only what
    // remains. It refuses a shape beyond that, which keeps this subtraction from going below zero.
    std::optional<MapShape> shape = ParseShape(text, MaxMapPoints - points);
    if (!shape)
        throw Error(BoundMessageFor(kFile, db.Path(),
                                 "holds a shape that is not one, or more than the " +
                                     std::to_string(MaxMapPoints / 1000000) + " million points this program draws"));
    for (const MapRing& ring : shape->rings)
        points += ring.size();
    // The move is needed because `*shape` is not a local variable's name: a plain return would
    // copy all the rings.
    return std::move(*shape);
}

std::int32_t IntegerOf(const Database& db, Statement& rows, int column) {
    if (rows.Type(column) != SQLITE_INTEGER)
        throw Error(BoundMessageFor(kFile, db.Path(), "holds a value that is not a whole number where one belongs"));
    const std::int64_t value = rows.Int64(column);
    // Checked in 64 bits before the cast, so narrowing cannot change the value. The range is the
    // one ParseShape allows a coordinate.
    if (value < -10000000 || value > 10000000)
        throw Error(BoundMessageFor(kFile, db.Path(), "holds a number beyond what a map or a distance can be"));
    return static_cast<std::int32_t>(value);
}

}  // namespace

// Does not touch the file: whether it exists is asked anew at each question, so one put in place
// later is found.
PlaceFile::PlaceFile(std::string path, QueryLimits limits) : path_(std::move(path)), limits_(limits) {}

bool PlaceFile::Exists() const {
    struct stat entry {};
    // Any failure of stat counts as no file, a directory on the way that may not be searched
    // included.
    return !path_.empty() && ::stat(path_.c_str(), &entry) == 0;
}

Gazetteer PlaceFile::ReadGazetteer(const Deadline& deadline, bool withZips) const {
    Gazetteer gazetteer;
    if (!Exists()) return gazetteer;
    Database db(path_, limits_, deadline, kFile);
    const ReadScope scope(db, deadline);
    // One budget for all the tables read below, not one for each.
    Kept kept(db, MaxGazetteerBytes,
              "holds more names than the " + std::to_string(MaxGazetteerBytes / 1024 / 1024) +
                  " MiB this program reads of it");
    {
        Statement rows(db, std::string("SELECT ") + kCountyColumns + " FROM Counties AS c ORDER BY c.FIPS", deadline);
        while (rows.Step())
            gazetteer.counties.push_back(CountyOf(db, rows, 0, kept));
    }
    {
        Statement rows(db,
                       "SELECT Name, Kind, \"Area State\", \"Area City\", County, Word, \"Source or Reason\""
                       " FROM Names ORDER BY Name, Kind",
                       deadline);
        while (rows.Step()) {
            NameUsed name;
            name.name = NameOf(db, rows, 0, kept);
            const std::string kind = NameOf(db, rows, 1, kept);
            // Covers columns 2 and 3, so County is column 4.
            name.area = AreaOf(db, rows, 2, kept);
            name.county = TextOf(db, rows, 4, true, kept).value_or("");
            name.word = TextOf(db, rows, 5, true, kept).value_or("");
            name.sourceOrReason = NameOf(db, rows, 6, kept);
            // Each kind names exactly one thing.
            const bool fits = kind == "area"     ? name.area && name.county.empty() && name.word.empty()
                              : kind == "county" ? !name.area && !name.county.empty() && name.word.empty()
                              : kind == "word"   ? !name.area && name.county.empty() && !name.word.empty()
                                                 : false;
            if (!fits) throw Error(BoundMessageFor(kFile, db.Path(), "holds a name that does not say what it names"));
            // Any other kind has already thrown, so what is left for the last branch can only be
            // "word".
            name.kind = kind == "area" ? NameUsed::Kind::Area
                        : kind == "county" ? NameUsed::Kind::County
                                           : NameUsed::Kind::Word;
            gazetteer.names.push_back(std::move(name));
        }
    }
    {
        // The NULL rows must be left out in the query, as IntegerOf throws on NULL.
        Statement rows(db,
                       "SELECT State, City, \"First In Title\" FROM Areas WHERE \"First In Title\" IS NOT NULL"
                       " ORDER BY State, City",
                       deadline);
        while (rows.Step()) {
            Gazetteer::TitleState title;
            title.area.state = NameOf(db, rows, 0, kept);
            title.area.city = NameOf(db, rows, 1, kept);
            title.first = IntegerOf(db, rows, 2) != 0;
            gazetteer.titleStates.push_back(std::move(title));
        }
    }
    if (withZips) {
        // In the table's order, sorted by whoever looks them up: through the index, a lookup a row.
        Statement rows(db, "SELECT ZIP, FIPS, \"Metres Outside\" FROM Zips ORDER BY rowid", deadline);
        // The length is checked before the copy, which would otherwise run past the five-character
        // array. A code stored as a number, such as 2134 for "02134", already fails in NameOf for
        // not being text.
        const auto fiveDigits = [&](int column, std::array<char, 5>& to) {
            const std::string text = NameOf(db, rows, column, kept);
            if (text.size() != to.size() ||
                !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
                throw Error(BoundMessageFor(kFile, db.Path(), "holds a ZIP or FIPS code that is not five digits"));
            std::copy(text.begin(), text.end(), to.begin());
        };
        while (rows.Step()) {
            Gazetteer::Zip zip;
            fiveDigits(0, zip.zip);
            fiveDigits(1, zip.fips);
            zip.metresOutside = IntegerOf(db, rows, 2);
            if (zip.metresOutside < 0) throw Error(BoundMessageFor(kFile, db.Path(), "holds a distance below zero"));
            // Comes on top of what NameOf charged for the two passing texts, so the budget runs
            // down faster than the entries alone would use it.
            kept.Add(sizeof zip);
            gazetteer.zips.push_back(zip);
        }
    }
    return gazetteer;
}

std::optional<ZipPlace> PlaceFile::FindZip(std::string_view zip, const Deadline& deadline) const {
    if (!Exists()) return std::nullopt;
    Database db(path_, limits_, deadline, kFile);
    const ReadScope scope(db, deadline);
    Kept kept(db, MaxGazetteerBytes, "holds a ZIP code's county longer than this program reads");
    // The county's columns begin at 2, after the two of Zips. A ZIP code whose FIPS code is not in
    // Counties joins to no row and is answered as not found.
    Statement rows(db,
                   std::string("SELECT z.ZIP, z.\"Metres Outside\", ") + kCountyColumns +
                       " FROM Zips AS z JOIN Counties AS c ON c.FIPS = z.FIPS WHERE z.ZIP = ?1",
                   deadline);
    rows.BindText(1, zip);
    if (!rows.Step()) return std::nullopt;
    ZipPlace place;
    place.zip = NameOf(db, rows, 0, kept);
    place.metresOutside = IntegerOf(db, rows, 1);
    place.county = CountyOf(db, rows, 2, kept);
    // SQL equality follows the column's collation, which may match text that differs in case or
    // trailing blanks; this compares the bytes.
    if (place.zip != zip || place.metresOutside < 0)
        throw Error(BoundMessageFor(kFile, db.Path(), "answers for a ZIP code with another"));
    return place;
}

MapShapes PlaceFile::ReadShapes(const Deadline& deadline) const {
    MapShapes shapes;
    if (!Exists()) return shapes;
    Database db(path_, limits_, deadline, kFile);
    const ReadScope scope(db, deadline);
    Kept kept(db, MaxGazetteerBytes, "holds more shapes than this program draws");
    // Shared by the three tables of shapes below, so the limit holds for the whole map.
    std::size_t points = 0;
    {
        Statement frame(db, "SELECT \"Left\", Top, Width, Height FROM Frame WHERE ID = 1", deadline);
        // A file that exists must have this row; only a missing file gives an empty map.
        if (!frame.Step()) throw Error(BoundMessageFor(kFile, db.Path(), "holds no frame for its map"));
        shapes.left = IntegerOf(db, frame, 0);
        shapes.top = IntegerOf(db, frame, 1);
        shapes.width = IntegerOf(db, frame, 2);
        shapes.height = IntegerOf(db, frame, 3);
        if (shapes.width <= 0 || shapes.height <= 0)
            throw Error(BoundMessageFor(kFile, db.Path(), "holds a map frame with no room in it"));
    }
    {
        Statement rows(db, "SELECT State, City, Shape FROM Areas ORDER BY rowid", deadline);
        while (rows.Step()) {
            MapShapes::Area area;
            area.area.state = NameOf(db, rows, 0, kept);
            area.area.city = NameOf(db, rows, 1, kept);
            area.shape = ShapeOf(db, rows, 2, points, kept);
            shapes.areas.push_back(std::move(area));
        }
    }
    {
        // A state may lack a shape and is then skipped, whereas a NULL shape in Areas is an error.
        Statement rows(db, "SELECT State, Shape FROM States WHERE Shape IS NOT NULL ORDER BY rowid", deadline);
        while (rows.Step()) {
            MapShapes::State state;
            state.state = NameOf(db, rows, 0, kept);
            state.shape = ShapeOf(db, rows, 1, points, kept);
            shapes.states.push_back(std::move(state));
        }
    }
    {
        Statement rows(db,
                       std::string("SELECT u.Shape, ") + kCountyColumns +
                           " FROM UnpricedShapes AS u JOIN Counties AS c ON c.FIPS = u.FIPS ORDER BY u.FIPS",
                       deadline);
        // Here the shape is column 0 and the county starts at 1.
        while (rows.Step()) {
            MapShapes::Unpriced unpriced;
            unpriced.shape = ShapeOf(db, rows, 0, points, kept);
            unpriced.county = CountyOf(db, rows, 1, kept);
            shapes.unpriced.push_back(std::move(unpriced));
        }
    }
    return shapes;
}

// "0,0 10,0 0,10" gives one ring with the points (0,0), (10,0) and (10,10). Empty text gives none,
// so a returned shape has at least one ring.
std::optional<MapShape> ParseShape(std::string_view text, std::size_t maxPoints) {
    constexpr std::int64_t kLimit = 10000000;
    std::size_t pos = 0;
    // Reads one integer at `pos` and moves past it. On failure `pos` may already have moved, which
    // does no harm as the callers then give up.
    const auto integer = [&](std::int64_t& value) {
        const bool negative = pos < text.size() && text[pos] == '-';
        if (negative) ++pos;
        const std::size_t begin = pos;
        // Nine digits at most, so the sum below cannot overflow. A tenth digit is refused after
        // the loop, not left to be read as something else.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - begin < 9)
            ++pos;
        const std::size_t digits = pos - begin;
        // "0" alone, or digits without a leading zero; no "-0".
        if (digits == 0 || (text[begin] == '0' && (digits > 1 || negative))) return false;
        if (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') return false;
        value = 0;
        for (std::size_t i = begin; i < pos; ++i)
            value = value * 10 + (text[i] - '0');
        if (negative) value = -value;
        return true;
    };
    MapShape shape;
    std::size_t points = 0;
    while (true) {
        // Each ring starts afresh: its first point is absolute, not relative to the last point of
        // the ring before.
        MapRing ring;
        std::int64_t x = 0, y = 0;
        while (true) {
            std::int64_t dx = 0, dy = 0;
            if (!integer(dx) || pos >= text.size() || text[pos++] != ',' || !integer(dy)) return std::nullopt;
            x = ring.empty() ? dx : x + dx;
            y = ring.empty() ? dy : y + dy;
            // The running sum is checked at each point, not only the step, so the casts below keep
            // the value. A `maxPoints` of 0 refuses the first point.
            if (x < -kLimit || x > kLimit || y < -kLimit || y > kLimit || ++points > maxPoints) return std::nullopt;
            ring.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
            // One blank promises another point, so a second or a trailing blank makes the next
            // integer fail.
            if (pos < text.size() && text[pos] == ' ') {
                ++pos;
                continue;
            }
            break;
        }
        if (ring.size() < 3) return std::nullopt;
        shape.rings.push_back(std::move(ring));
        if (pos == text.size()) return shape;
        // After ";" another ring must follow, so a text ending in ";" is refused.
        if (text[pos++] != ';') return std::nullopt;
    }
}

}  // namespace brevanta
