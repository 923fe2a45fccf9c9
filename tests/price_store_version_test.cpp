// The store's word on whether the file is still the one it read: equal
// versions only while nothing could have changed what a query reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "price_store/price_store.h"
#include "tests/fixture.h"

namespace brevanta {
namespace {

namespace fs = std::filesystem;
using test::ExecuteSql;
using test::ReadBytes;
using test::Replaced;
using test::ScratchDir;
using test::WriteDatabase;

// Row 2's coefficient 2.0 is the value the cases below turn into 3.0, by an UPDATE or by Replaced,
// and IDs 1 and 2 are the pair the test reads.
const std::string kRows =
    std::string(test::kPDataSchema) +
    "INSERT INTO PData VALUES (1,'Ohio','Akron',1.0,0,0,0,0,0), (2,'Ohio','Canton',2.0,0,0,0,0,0);";

// One way to treat "Prices" after the store has read it, with the outcome expected of the next
// Version call: an equal value, a different one, or an error.
struct Change {
    const char* name;
    std::function<void()> apply;
    enum { Same, Other, Fails } version;
};
void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

class FileVersion : public ::testing::TestWithParam<Change> {
protected:
    // Built before the test body and destroyed after it, so the body's local store is gone before
    // the folder is.
    ScratchDir dir_;
};

TEST_P(FileVersion, ChangesWithWhatAQueryWouldRead) {
    WriteDatabase("Prices", kRows);
    PriceStore store(DecimalSeparator("."));
    const std::optional<PriceStore::FileVersion> before = store.Version(Deadline{});
    ASSERT_TRUE(before.has_value());
    // Read between the two versions, so the store has already used the file when the change comes,
    // and NothingChanged also shows that a read leaves the version alone.
    store.ReadCityPair(1, 2, Deadline{});
    GetParam().apply();
    if (GetParam().version == Change::Fails) {
        const std::string failure = test::ErrorOf([&] { store.Version(Deadline{}); });
        EXPECT_NE(failure, "<no error>");
        // Version must fail with the same message as a query, so a caller learns the same thing
        // from either.
        EXPECT_EQ(failure, test::ErrorOf([&] { store.ReadCityPair(1, 2, Deadline{}); }));
        return;
    }
    const std::optional<PriceStore::FileVersion> after = store.Version(Deadline{});
    switch (GetParam().version) {
        case Change::Same:
            EXPECT_EQ(after, before);
            break;
        case Change::Other:
            // An empty optional would also differ from before and pass the next check, so a value
            // is required first.
            ASSERT_TRUE(after.has_value());
            EXPECT_NE(after, before);
            // And it stays while nothing more changes.
            EXPECT_EQ(store.Version(Deadline{}), after);
            break;
        case Change::Fails:
            break;
    }
}

// Another file written beside it, then put in its place.
void WriteOther(const std::function<void(const fs::path&)>& place) {
    // The replacement text is as long as the original, 2.0 against 3.0. The callback decides
    // whether the new file takes over the name or only its bytes are copied.
    WriteDatabase("Prices.new", Replaced(kRows, "2.0", "3.0"));
    place("Prices.new");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileVersion,
    ::testing::Values(
        Change{"NothingChanged", [] {}, Change::Same},
        Change{"OnlyRead", [] { ExecuteSql("Prices", "SELECT * FROM PData;"); }, Change::Same},
        // Same size and, put back, the same time, as a write within one tick of the clock: only SQLite's count tells.
        Change{"RowRewrittenInPlaceSameSizeAndTime",
               [] {
                   const auto size = fs::file_size("Prices");
                   const auto time = fs::last_write_time("Prices");
                   ExecuteSql("Prices", "UPDATE PData SET Coef = 3.0 WHERE ID = 2;");
                   // Without this the time alone could give the change away. The size check after
                   // it confirms that neither size nor time is left as a clue.
                   fs::last_write_time("Prices", time);
                   ASSERT_EQ(fs::file_size("Prices"), size);
               },
               Change::Other},
        Change{"RenamedOver", [] { WriteOther([](const fs::path& other) { fs::rename(other, "Prices"); }); },
               Change::Other},
        Change{"CopiedOverInPlace",
               [] {
                   WriteOther([](const fs::path& other) {
                       const std::string bytes = ReadBytes(other);
                       // Truncating keeps the same directory entry and file, unlike the rename
                       // above. The temporary stream closes at the end of the statement, so the
                       // bytes are written before Version is asked again.
                       std::ofstream("Prices", std::ios::binary | std::ios::trunc) << bytes;
                   });
               },
               Change::Other},
        Change{"OnlyItsTimeChanged",
               [] { fs::last_write_time("Prices", fs::last_write_time("Prices") + std::chrono::seconds(1)); },
               Change::Other},
        Change{"Deleted", [] { fs::remove("Prices"); }, Change::Fails}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace brevanta
