// The ranking as a map in SVG: its document as Python's XML reader and
// rsvg-convert (where it is on the PATH) read it, its names as text whatever
// bytes they hold, and its shapes as the place file stores them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "map/map_svg.h"
#include "tests/fixture.h"
#include "tests/map_fixture.h"

namespace brevanta::test {
namespace {

// What XML reserves, and what it forbids or discourages in a document.
TEST(XmlText, KeepsNamesAsTextAndNothingXmlForbids) {
    // Expected results follow the bytes. A valid code point XML forbids or discourages becomes one
    // U+FFFD however long it is: \302\205 is U+0085, two bytes and one mark. Bytes that are not
    // UTF-8 get one mark each, so \300\257 gives two. Tab and line feed stay. The NUL case passes
    // its length, 3, because a plain literal would end at the NUL.
    const struct {
        const char* name;
        std::string text, xml;
    } cases[] = {
        {"plain", "Austin-Round Rock, Texas", "Austin-Round Rock, Texas"},
        {"markup", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"entities and quotes", "A & B \"C\" 'D'", "A &amp; B &quot;C&quot; &apos;D&apos;"},
        {"a line feed stays", "one\ntwo", "one\ntwo"},
        {"other controls", "a\001b\tc\177d\302\205", "a\uFFFDb\uFFFDc\uFFFDd\uFFFD"},
        {"a NUL", std::string("a\0b", 3), "a\uFFFDb"},
        {"bytes that are not UTF-8", "\377\376a\300\257", "\uFFFD\uFFFDa\uFFFD\uFFFD"},
        {"noncharacters", "\xef\xbf\xbe\xef\xbf\xbf\xef\xb7\x90\xf4\x8f\xbf\xbf", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"letters beyond ASCII", "Cañon City, Colorado \u2014 \U0001F3D4", "Cañon City, Colorado \u2014 \U0001F3D4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlText(c.text), c.xml) << c.name;
}

// The status stays -1 when the pipe cannot be opened or the shell did not exit normally, so a
// check against 0 fails in either case. The output is standard output alone; callers add 2>&1 to
// see errors too.
struct Ran {
    int status = -1;
    std::string output;
};

Ran Command(const std::string& command) {
    Ran run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    // Reads to the end before closing, so that a command with much to say is not left writing to a
    // pipe nobody reads. Appending by count keeps zero bytes.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code, which has to be taken out of it.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The areas' titles as an XML reader reads the document, or the reason it refused it.
std::vector<std::string> ReadTitles(const std::string& svg) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command below opens it.
    std::ofstream("map.svg", std::ios::binary) << svg;
    const Ran run = Command(std::string(BREVANTA_PYTHON) + " -B " + BREVANTA_CHECK_SVG + " map.svg 2>&1");
    // A refusal comes back as a single entry, so a caller that expects many titles fails on the
    // size and prints the reason with front().
    if (run.status != 0) return {"refused: " + run.output};
    std::istringstream lines(run.output);
    // The script prints the number of titles and then each title in hexadecimal. Titles hold
    // spaces and line feeds, which reading by words would otherwise split.
    std::size_t count = 0;
    lines >> count;
    std::vector<std::string> titles;
    for (std::string hex; lines >> hex;) {
        std::string title;
        // Two digits make a byte: "4142" gives 0x41 and then 0x42, "AB".
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            title += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        titles.push_back(title);
    }
    // An empty title would be an empty word, which >> skips; the count printed first shows the
    // loss.
    if (titles.size() != count) return {"refused: counted " + std::to_string(count)};
    return titles;
}

// Gives the first match in the order of PATH, or nothing when PATH is unset, since the stream is
// then empty.
std::optional<std::filesystem::path> OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// The request must repeat the salary Rank used by default, 100000, because the ranking and the
// picture are given it separately. No category is set, so the map is coloured by salary.
std::string ShippedSvg() {
    const Ranked r = Rank(BREVANTA_PRICES_FILE, "Alabama", "Anniston-Oxford");
    const MapAreas areas = ShippedAreas();
    MapRequest request;
    request.salary = 100000;
    request.home = r.home;
    request.target = Find(r.places, "California", "San Francisco-Oakland-Fremont");
    return MapSvg(areas, MapPicture(areas, r.places, r.ranking, request), "Every area against Anniston-Oxford");
}

TEST(MapSvg, OfTheShippedFilesReadsAsXmlWithATitleOnEveryArea) {
    const ScratchDir dir;
    const std::vector<std::string> titles = ReadTitles(ShippedSvg());
    ASSERT_EQ(titles.size(), 486u) << titles.front();
    // Counts the titles with a given beginning; expecting 1 shows both that the area is there and
    // that no second one claims the same words.
    const auto starts = [&](const std::string& start) {
        return std::count_if(titles.begin(), titles.end(), [&](const std::string& t) { return t.starts_with(start); });
    };
    EXPECT_EQ(starts("San Francisco-Oakland-Fremont, California (target)\nComparable salary: "), 1);
    EXPECT_EQ(starts("Anniston-Oxford, Alabama (home)\nComparable salary: 100000 $ (0%)\nGroceries: 0%\n"), 1);
    EXPECT_EQ(starts("Sussex County, Delaware\nNo price figures"), 1);
}

TEST(MapSvg, OfTheShippedFilesRendersWithRsvgConvert) {
    const std::optional<std::filesystem::path> rsvg = OnPath("rsvg-convert");
    // The program is optional on a machine, so its absence skips the test and does not fail it.
    if (!rsvg) GTEST_SKIP() << "rsvg-convert is not on the PATH";
    const ScratchDir dir;
    std::ofstream("map.svg", std::ios::binary) << ShippedSvg();
    const Ran run = Command(rsvg->string() + " -o map.png map.svg 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string png = ReadBytes("map.png");
    // A PNG begins with an eight-byte signature whose second to fourth bytes are the letters PNG;
    // a longer file holds something after it.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(MapSvg, WritesNamesAsTextAndShapesAsStored) {
    const ScratchDir dir;
    // Each name as a blob made text, so that any byte reaches the file.
    const auto hex = [](std::string_view bytes) {
        std::string text = "CAST(X'";
        // The bytes are taken as unsigned because a negative char, such as \xff where char is
        // signed, would index before the start of kDigits.
        for (const unsigned char c : bytes) {
            constexpr char kDigits[] = "0123456789ABCDEF";
            text += kDigits[c >> 4];
            text += kDigits[c & 15];
        }
        return text + "' AS TEXT)";
    };
    // The first name is the home that Rank looks up below. The name with a NUL passes its length,
    // 8, to keep what follows the NUL. A line feed in a name is expected as U+21B5, which leaves
    // the first real line feed of a title to end its name.
    const struct {
        std::string city, title;
    } names[] = {
        {"Anniston", "Anniston, Alabama (home)"},
        {"<script>alert(1)</script>", "<script>alert(1)</script>, Alabama"},
        {"A & B \"C\" 'D' ]]>", "A & B \"C\" 'D' ]]>, Alabama"},
        {std::string("Nul\0and\x01", 8), "Nul\uFFFDand\uFFFD, Alabama"},
        {"Bad\xff\xc0UTF-8", "Bad\uFFFD\uFFFDUTF-8, Alabama"},
        {"Line\nbreak", "Line\u21B5break, Alabama"},
        {"Non\357\277\276character", "Non\uFFFDcharacter, Alabama"},
    };
    std::string rows;
    std::vector<std::pair<std::string, std::string>> areas;
    // Rows and areas are added in the same order, so that title i can be compared with names[i].
    // IDs start at 1, and every row has a Coef of 1 and figures of 0.
    for (std::size_t i = 0; i < std::size(names); ++i) {
        rows += std::string(i ? ", " : "") + "(" + std::to_string(i + 1) + ", 'Alabama', " + hex(names[i].city) +
                ", 1, 0, 0, 0, 0, 0)";
        areas.emplace_back("'Alabama'", hex(names[i].city));
    }
    WriteDatabase("Prices", std::string(kPDataSchema) + "INSERT INTO PData VALUES " + rows + ";");
    WritePlaces("Places", areas);
    const Ranked r = Rank("Prices", "Alabama", "Anniston");
    const MapAreas map(PlaceFile("Places").ReadShapes(Deadline{}));
    MapRequest request;
    request.salary = 100000;
    request.home = r.home;
    const std::string svg = MapSvg(map, MapPicture(map, r.places, r.ranking, request), "<title> & \x01");
    const std::vector<std::string> titles = ReadTitles(svg);
    ASSERT_EQ(titles.size(), std::size(names)) << titles.front();
    // The figures follow the name on later lines, so the title is cut at its first line feed.
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(titles[i].substr(0, titles[i].find('\n')), names[i].title);
    // The document's own title goes through the same escaping as the areas' names.
    EXPECT_NE(svg.find("<title>&lt;title&gt; &amp; \uFFFD</title>"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 100 1000\""), std::string::npos);
    // The first square as the place file stores it.
    EXPECT_NE(svg.find(" d=\"M1,1l8,0 0,8 -8,0z\""), std::string::npos);
}

}  // namespace
}  // namespace brevanta::test
