// The ranking window's filter on the built "Prices" and "Places", typed into
// with real keys: it keeps every row the text names by any reading, as
// --from would read it but without asking, beside the rows that contain it;
// the place file is read once a ranking, and one that fails is said once.
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "main_window/ranking_model.h"
#include "main_window/ranking_window.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

// The main window over the built files, its ranking open.
class ShippedRanking {
public:
    explicit ShippedRanking(std::string placesPath = BREVANTA_PLACES_FILE) {
        form = std::make_unique<TForm1>(reporter, DecimalSeparator("."), BREVANTA_PRICES_FILE, std::move(placesPath));
        form->show();
        WaitForFirstLoad(*form);
        form->activateWindow();
        QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
        window = form->Ranking;
    }

    // The places the filter keeps for `typed`, typed into an empty filter.
    QStringList Kept(const QString& typed) {
        window->Filter->clear();
        QTest::keyClicks(window->Filter, typed);
        QStringList places;
        for (int row = 0; row < window->Proxy->rowCount(); ++row)
            places << window->Proxy->index(row, RankingModel::PlaceColumn).data().toString();
        return places;
    }

    ScratchDir dir;
    RecordingReporter reporter;
    std::unique_ptr<TForm1> form;
    RankingWindow* window = nullptr;
};

struct FilterCase {
    const char* name;
    const char* typed;
    QStringList kept;   // among the rows kept
    bool only = false;  // and no other row
};
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

const QString kNewYork = "New York-Newark-Jersey City (NY-NJ), New York";
const QString kAustin = "Austin-Round Rock-San Marcos, Texas";

class PlaceFilterKeeps : public ::testing::TestWithParam<FilterCase> {};

TEST_P(PlaceFilterKeeps, EveryRowTheTextNames) {
    ShippedRanking ranking;
    const QStringList kept = ranking.Kept(GetParam().typed);
    for (const QString& place : GetParam().kept)
        EXPECT_TRUE(kept.contains(place)) << place.toStdString();
    if (GetParam().only) {
        EXPECT_EQ(kept.size(), GetParam().kept.size()) << kept.join(" | ").toStdString();
    }
    EXPECT_EQ(ranking.window->Count->text(), QStringLiteral("%1 of 485 areas").arg(kept.size()));
    EXPECT_TRUE(ranking.reporter.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, PlaceFilterKeeps,
    ::testing::Values(
        FilterCase{"BothRowsOfAnAreaOfTwoStates",
                   "Boston",
                   {"Boston-Cambridge-Newton (MA-NH), Massachusetts", "Boston-Cambridge-Newton (MA-NH), New Hampshire"},
                   true},
        FilterCase{"AnAbbreviation", "nyc", {kNewYork}, true},
        FilterCase{"TheCityOfAnArea", "New York City", {kNewYork}, true},
        FilterCase{"ABorough", "Brooklyn", {kNewYork}, true},
        FilterCase{"TwoLetters", "SF", {"San Francisco-Oakland-Fremont, California"}},
        FilterCase{"SaintInFull", "Saint Louis", {"St. Louis (MO-IL), Missouri", "St. Louis (MO-IL), Illinois"}, true},
        FilterCase{"StAndACode", "St Louis, MO", {"St. Louis (MO-IL), Missouri"}},
        FilterCase{"ACounty", "Travis County", {kAustin}, true}, FilterCase{"AZipCode", "78701", {kAustin}, true},
        FilterCase{"AZipCodeInTheSecondState", "98660", {"Portland-Vancouver-Hillsboro (OR-WA), Washington"}, true},
        FilterCase{"ANameThatContainsIt", "Honolulu", {"Urban Honolulu, Hawaii"}, true},
        FilterCase{"BothAreas",
                   "Portland",
                   {"Portland-South Portland, Maine", "Portland-Vancouver-Hillsboro (OR-WA), Oregon",
                    "Portland-Vancouver-Hillsboro (OR-WA), Washington"},
                   true},
        FilterCase{"APartAndAStart",
                   "Charlotte",
                   {"Charlotte-Concord-Gastonia (NC-SC), North Carolina",
                    "Charlotte-Concord-Gastonia (NC-SC), South Carolina", "Charlottesville, Virginia"},
                   true},
        FilterCase{"NoFigures", "19973", {}, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PlaceFilter, ReadsThePlaceFileOnceARankingNotAtEveryKey) {
    const ScratchDir copies;
    std::filesystem::copy_file(BREVANTA_PLACES_FILE, copies.Path() / "Places");
    ShippedRanking ranking((copies.Path() / "Places").string());
    EXPECT_EQ(ranking.Kept("7870"), QStringList{});
    // Gone after the first key: the rest of the code reads what that key read.
    std::filesystem::rename(copies.Path() / "Places", copies.Path() / "Places.away");
    QTest::keyClick(ranking.window->Filter, Qt::Key_1);
    EXPECT_EQ(ranking.window->Proxy->index(0, RankingModel::PlaceColumn).data().toString(), kAustin);
    EXPECT_EQ(ranking.window->Proxy->rowCount(), 1);
    EXPECT_TRUE(ranking.reporter.messages.isEmpty());
}

TEST(PlaceFilter, APlaceFileThatFailsIsSaidOnceAndTheFilterStillContains) {
    const ScratchDir broken;
    std::ofstream(broken.Path() / "Places") << std::string(4096, 'x');
    ShippedRanking ranking((broken.Path() / "Places").string());
    EXPECT_EQ(ranking.Kept("Honol"), QStringList{"Urban Honolulu, Hawaii"});
    ASSERT_EQ(ranking.reporter.messages.size(), 1);
    EXPECT_TRUE(ranking.reporter.messages.front().contains("file is not a database"))
        << ranking.reporter.messages.front().toStdString();
}

}  // namespace
}  // namespace brevanta::test
