// The terminal's comparison against the real window's, on the same file: the
// texts the window shows are the figures the terminal prints, failures too.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include "comparison/comparison.h"
#include "terminal/answers.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

// Alabama for the usual figures, Ohio for the edges against Akron (Coef 1),
// Texas for a home that cannot be compared from.
const std::string kEdgeRows =
    "INSERT INTO PData VALUES"
    " (1, 'Alabama', 'Anniston', 1.0, 0, 0, 0, 0, 0),"
    " (2, 'Alabama', 'Auburn-Opelika', 1.06862, 3, 6, 1, 8, -4),"
    " (3, 'Alabama', 'Birmingham', 0.92569, -1, -20, 3, -3, 5),"
    " (10, 'Ohio', 'Akron', 1.0, 0, -99, 0, 0, 100),"
    " (11, 'Ohio', 'Canton', 1.0, 30000000, 2147483647, 0, 0, 5),"
    " (12, 'Ohio', 'Dayton', 2.5, 0, 0, 0, 0, 0),"
    " (13, 'Ohio', 'Elyria', 1000000.0, 0, 0, 0, 0, 0),"
    " (14, 'Ohio', 'Findlay', 10000000000.0, 0, 0, 0, 0, 0),"
    " (15, 'Ohio', 'Lima', -0.5, 0, 0, 0, 0, 0),"
    " (16, 'Ohio', 'Marion', 0.0, 0, 0, 0, 0, 0),"
    " (20, 'Texas', 'Austin', 1.25, 10, 50, -5, 2, 0),"
    " (21, 'Texas', 'Dallas', 0.5, 0, 0, 0, 0, -100);";

struct PairCase {
    const char* name;
    const char* home;  // "City, State"
    const char* target;
    std::int32_t salary;
    const char* shown;  // the comparable salary, or the error box's text
};
void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

// Picks a side's state and city as the user does.
void Choose(QComboBox* picker, QListWidget* cities, const QString& place) {
    const QStringList parts = place.split(QStringLiteral(", "));
    PickState(picker, picker->findText(parts[1]));
    ClickCity(cities, cities->row(cities->findItems(parts[0], Qt::MatchExactly).first()));
}

// Types the salary as a user can: above the slider's end, the slider is put
// there first, so that the box keeps what is typed.
void SetSalary(TForm1& f, std::int32_t salary) {
    if (salary > f.TrackBar1->maximum()) f.TSalary->setText(QString::number(f.TrackBar1->maximum()));
    f.TSalary->setText(QString::number(salary));
}

class TerminalMatchesWindow : public ::testing::TestWithParam<PairCase> {};

TEST_P(TerminalMatchesWindow, SameTextsOrSameError) {
    const PairCase& c = GetParam();
    WindowTest t(kEdgeRows);
    t.ShowAndLoad();
    TForm1& f = *t.form;
    Choose(f.CState1, f.CityList1, QString::fromUtf8(c.home));
    Choose(f.CState2, f.CityList2, QString::fromUtf8(c.target));
    SetSalary(f, c.salary);
    t.reporter.messages.clear();
    const bool windowDone = f.Guarded([&](const Deadline& action) { f.UpdateComparison(action); });

    PriceStore store(DecimalSeparator("."));
    terminal::Request request;
    request.from = c.home;
    request.to = c.target;
    request.salary = c.salary;
    terminal::Output out;
    terminal::Output err;
    const int status = terminal::Answer(request, store, {DecimalSeparator(".")}, out, err);

    if (!windowDone) {
        ASSERT_EQ(t.reporter.messages.size(), 1);
        EXPECT_EQ(t.reporter.messages.first(), c.shown);
        EXPECT_EQ(status, terminal::kFileFailed);
        EXPECT_EQ(err.Held(), "brevanta: " + std::string(c.shown) + "\n");
        EXPECT_EQ(out.Held(), "");
        return;
    }
    const QStringList shown = Results(f);
    EXPECT_EQ(shown[1], c.shown);
    ASSERT_EQ(status, terminal::kAnswered) << err.Held();
    QStringList lines = QString::fromStdString(out.Held()).split(u'\n');
    // First what it compared with: the home, as the window's list names it, and the salary.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeFirst(), "From " + f.CityList1->currentItem()->text() + ", " + f.CState1->currentText() +
                                     ", at a salary of " +
                                     QString::fromStdString(SalaryText(c.salary, DecimalSeparator("."))) + ":");
    ASSERT_EQ(lines.size(), 2 + CategoryCount + 1) << out.Held();
    EXPECT_EQ(lines[0], shown[0] + u' ' + shown[1]);
    EXPECT_EQ(lines[1], f.lCity->text());
    const auto categories = f.CategoryControls();
    for (std::size_t k = 0; k < CategoryCount; ++k) {
        const QStringList words = lines[2 + k].simplified().split(u':');
        EXPECT_EQ(words.first() + u':', categories[k].caption->text());
        EXPECT_EQ(words.last().trimmed(), shown[2 + k]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TerminalMatchesWindow,
    ::testing::Values(
        PairCase{"SameCity", "Anniston, Alabama", "Anniston, Alabama", 100000, "100000 $"},
        PairCase{"Shipped", "Anniston, Alabama", "Auburn-Opelika, Alabama", 100000, "106862 $"},
        PairCase{"Backwards", "Auburn-Opelika, Alabama", "Anniston, Alabama", 100000, "93579 $"},
        PairCase{"AcrossStates", "Birmingham, Alabama", "Austin, Texas", 100000, "135034 $"},
        PairCase{"ZeroSalary", "Anniston, Alabama", "Auburn-Opelika, Alabama", 0, "0 $"},
        PairCase{"LargestSalary", "Anniston, Alabama", "Auburn-Opelika, Alabama", 2147483647, "2294843975 $"},
        // 30000000% more, and (2^31 + 99) * 100 - 100 beyond 32 bits; 10500 / 200 - 100
        // = -47.5 rounds to -48.
        PairCase{"ExtremeAndHalfWayPercent", "Akron, Ohio", "Canton, Ohio", 100000, "100000 $"},
        PairCase{"SalaryHalfToEvenDown", "Akron, Ohio", "Dayton, Ohio", 1, "2 $"},  // 2.5
        PairCase{"SalaryHalfToEvenUp", "Akron, Ohio", "Dayton, Ohio", 3, "8 $"},    // 7.5
        PairCase{"ExponentForm", "Akron, Ohio", "Elyria, Ohio", 2147483647, "2.147483647E15 $"},
        PairCase{"Beyond64Bits", "Akron, Ohio", "Findlay, Ohio", 2147483647, "Invalid floating point operation."},
        PairCase{"NegativeRatio", "Akron, Ohio", "Lima, Ohio", 100000, "0 $"},
        PairCase{"ZeroRatio", "Akron, Ohio", "Marion, Ohio", 100000, "0 $"},
        PairCase{"HomeCoefZero", "Marion, Ohio", "Akron, Ohio", 100000, "Floating point division by zero."},
        PairCase{"HomeCategoryMinus100", "Dallas, Texas", "Austin, Texas", 100000, "Floating point division by zero."}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brevanta::test
