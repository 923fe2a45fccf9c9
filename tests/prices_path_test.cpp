// Any entry named "Prices" in the working folder is the price file, however
// bad: the installed file beside it is never read instead.
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>

#include "app/data_files.h"
#include "price_store/price_store.h"
#include "tests/fixture.h"

namespace brevanta::test {
namespace {

namespace fs = std::filesystem;

// One kind of unusable "Prices" entry, with the name its test case carries.
struct LocalEntry {
    const char* name;
    std::function<void()> make;  // makes "Prices" in the working folder
};

void PrintTo(const LocalEntry& c, std::ostream* out) { *out << c.name; }

class BadLocalPrices : public ::testing::TestWithParam<LocalEntry> {};

TEST_P(BadLocalPrices, IsTheOneUsedAndFailsAsABadFile) {
    ScratchDir dir;
    const fs::path dataHome = dir.Path() / "data";
    fs::create_directories(dataHome / "brevanta");
    // A valid database in the data folder, so falling back to it would succeed and the expected
    // error would not appear.
    WriteDatabase(dataHome / "brevanta" / "Prices", std::string(kPDataSchema));
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(QString::fromStdString(dataHome.string())));
    GetParam().make();
    // lstat describes the entry itself and does not follow links, so it works even where a link
    // leads nowhere or to itself.
    struct stat before {};
    ASSERT_EQ(::lstat("Prices", &before), 0);

    const std::string path = DataFilePath("Prices", "");
    // Put back as soon as the path is chosen, since the environment is shared by later tests in
    // the process.
    qputenv("XDG_DATA_HOME", previous);
    EXPECT_EQ(path, "Prices");
    PriceStore store(DecimalSeparator("."), path);
    // Opening must fail with SQLite's own text for a file it cannot open, whichever entry was
    // made.
    EXPECT_EQ(ErrorOf([&] { store.ListStates(Deadline{}); }), "unable to open database file");
    struct stat after {};
    ASSERT_EQ(::lstat("Prices", &after), 0);
    // The same inode and the same nanosecond part of the time show that the failed open neither
    // replaced nor rewrote the entry.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

INSTANTIATE_TEST_SUITE_P(StartUp, BadLocalPrices,
                         ::testing::Values(LocalEntry{"LinkToNothing", [] { fs::create_symlink("Nowhere", "Prices"); }},
                                           LocalEntry{"LinkLoop", [] { fs::create_symlink("Prices", "Prices"); }},
                                           LocalEntry{"Folder", [] { fs::create_directory("Prices"); }},
                                           LocalEntry{"LinkToADevice",
                                                      [] { fs::create_symlink("/dev/null", "Prices"); }}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace brevanta::test
