// The started program on a desktop: which "Prices" it reads from any folder,
// and the quit key.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

#include "app/data_files.h"
#include "app/startup.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) previous_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv() { previous_ ? qputenv(name_, *previous_) : qunsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> previous_;
};

// Where a "Prices" lies; each place's file gives Auburn-Opelika its own Coef,
// so the window's ratio tells which file it read.
enum Place { kWorkingFolder = 1, kDataHome = 2, kSecondDataDir = 4, kBesideTheInstall = 8 };

double CoefAt(Place place) { return 1.0 + static_cast<int>(place) / 10.0; }

struct PricesCase {
    const char* name;
    int places;                 // the Place bits where a "Prices" exists
    std::optional<Place> read;  // the one the window reads, if any
};

void PrintTo(const PricesCase& c, std::ostream* out) { *out << c.name; }

class PricesLocation : public ::testing::TestWithParam<PricesCase> {};

TEST_P(PricesLocation, TheWindowReadsTheFirstPricesFound) {
    const PricesCase& c = GetParam();
    ScratchDir dir;
    const std::filesystem::path home = dir.Path() / "home";
    const std::filesystem::path firstDir = dir.Path() / "usr-local-share";
    const std::filesystem::path secondDir = dir.Path() / "root" / "usr" / "share";
    // The test's own program stands for the installed one: its data folder is
    // given relative to the program's folder, as CMake gives the real one's.
    const std::filesystem::path installed = dir.Path() / "opt" / "share" / "brevanta";
    std::filesystem::create_directories(installed);
    const std::string dataFromProgram =
        std::filesystem::relative(installed, std::filesystem::read_symlink("/proc/self/exe").parent_path());
    const auto fileAt = [&](Place place) {
        switch (place) {
            case kWorkingFolder:
                return dir.Path() / "Prices";
            case kDataHome:
                return home / "brevanta" / "Prices";
            case kSecondDataDir:
                return secondDir / "brevanta" / "Prices";
            case kBesideTheInstall:
                return installed / "Prices";
        }
        return std::filesystem::path();
    };
    for (const Place place : {kWorkingFolder, kDataHome, kSecondDataDir, kBesideTheInstall}) {
        if (!(c.places & place)) continue;
        const std::filesystem::path file = fileAt(place);
        std::filesystem::create_directories(file.parent_path());
        WriteDatabase(file, std::string(kPDataSchema) +
                                "INSERT INTO PData VALUES (1, 'Alabama', 'Anniston', 1.0, 0, 0, 0, 0, 0),"
                                " (2, 'Alabama', 'Auburn-Opelika', " +
                                std::to_string(CoefAt(place)) + ", 3, 6, 1, 8, -4);");
    }
    std::filesystem::create_directories(firstDir / "brevanta");  // a data folder without the file
    const ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(QString::fromStdString(home.string())));
    const ScopedEnv dataDirs("XDG_DATA_DIRS",
                             QFile::encodeName(QString::fromStdString(firstDir.string() + ":" + secondDir.string())));

    RecordingReporter reporter;
    const auto window = StartUp(*qobject_cast<QApplication*>(QCoreApplication::instance()), reporter,
                                DataFilePath("Prices", dataFromProgram));
    WaitForFirstLoad(*window);
    if (c.read) {
        EXPECT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join(" | ").toStdString();
        EXPECT_DOUBLE_EQ(window->C, CoefAt(*c.read));
    } else {
        EXPECT_EQ(reporter.messages, QStringList{"unable to open database file."});
    }
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, PricesLocation,
    ::testing::Values(PricesCase{"WorkingFolderFirst", kWorkingFolder | kDataHome | kSecondDataDir | kBesideTheInstall,
                                 kWorkingFolder},
                      PricesCase{"DataHomeBeforeDataDirs", kDataHome | kSecondDataDir, kDataHome},
                      PricesCase{"AnyDataDirInItsOrder", kSecondDataDir, kSecondDataDir},
                      PricesCase{"DataDirsBeforeTheInstall", kSecondDataDir | kBesideTheInstall, kSecondDataDir},
                      PricesCase{"BesideTheInstallLast", kBesideTheInstall, kBesideTheInstall},
                      PricesCase{"NowhereTheMissingFileError", 0, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// Ctrl+Q, typed wherever the focus is, closes the window as its close button does.
TEST(StartUp, CtrlQClosesTheWindow) {
    ScratchDir dir;
    WriteDatabase(dir.Path() / "Prices", std::string(kPDataSchema) + kSampleRows);
    // No event loop runs here to end; the window's closing is what counts.
    QApplication::setQuitOnLastWindowClosed(false);
    RecordingReporter reporter;
    const auto window = StartUp(*qobject_cast<QApplication*>(QCoreApplication::instance()), reporter, "Prices");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->TSalary->setFocus();

    QTest::keyClick(window->TSalary, Qt::Key_Q);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window->TSalary, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(reporter.messages.isEmpty());
    QApplication::setQuitOnLastWindowClosed(true);
}

}  // namespace
}  // namespace brevanta::test
