// What a screen reader is told: every control's side and value, the new
// comparison after each change the user makes and after no other, the link as
// a link, and nothing of this while no assistive technology listens. The
// events are those the toolkit hands to its screen-reader bridge.
#include <QAccessible>
#include <QDesktopServices>
#include <QEventLoop>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

struct Heard {
    QAccessible::Event type;
    QObject* object;
    bool objectHasFocus;
    QString told;  // the announcement, for the announcer's showing
};

std::vector<Heard> heard;
const Announcer* announcer = nullptr;
QEventLoop* waiting = nullptr;  // ended by the next announcement

void Record(QAccessibleEvent* event) {
    QObject* object = event->object();
    const bool focused = event->type() == QAccessible::Focus && object && object->isWidgetType() &&
                         static_cast<QWidget*>(object)->hasFocus();
    const bool told = event->type() == QAccessible::ObjectShow && object == announcer;
    heard.push_back({event->type(), object, focused, told ? announcer->Told() : QString()});
    if (told && waiting != nullptr) waiting->quit();
}

QStringList Announcements() {
    QStringList told;
    for (const Heard& h : heard)
        if (h.type == QAccessible::ObjectShow && h.object == announcer) told << h.told;
    return told;
}

// Runs the event loop until the announcer has told `count` messages in all:
// the announcement's own event ends the wait, whose timer only bounds it.
void WaitForAnnouncements(qsizetype count) {
    if (Announcements().size() >= count) return;
    QEventLoop loop;
    waiting = &loop;
    QTimer::singleShot(10 * Announcer::kPauseMs, &loop, &QEventLoop::quit);
    loop.exec();
    waiting = nullptr;
}

// What a screen reader's arrival on the accessibility bus switches.
void SetListening(bool listening) {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(listening);
}

QString Description(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description);
}

// The loaded window with a screen reader listening from then on.
class Listened : public LoadedWindow {
protected:
    Listened() {
        heard.clear();
        announcer = f.Announcements;
        previous_ = QAccessible::installUpdateHandler(Record);
        SetListening(true);
    }
    ~Listened() override {
        SetListening(false);
        QAccessible::installUpdateHandler(previous_);
        announcer = nullptr;
    }

private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

void Type(QWidget* control, Qt::Key key) {
    control->setFocus();
    QTest::keyClick(control, key);
}

void TypeSalary(TForm1& f, const QString& digits) {
    f.TSalary->setFocus();
    f.TSalary->selectAll();
    QTest::keyClicks(f.TSalary, digits);
}

using WindowDescribed = Listened;

TEST_F(WindowDescribed, EveryControlNamesItsSideAndValue) {
    const std::pair<QWidget*, QString> described[] = {
        {f.CState1, "I live in: Alabama"},
        {f.CityList1, "I live in: Anniston, Alabama"},
        {f.CState2, "I want to live in: Alabama"},
        {f.CityList2, "I want to live in: Auburn-Opelika, Alabama"},
        {f.TrackBar1, "My annual salary: 100000 dollars"},
        {f.TSalary, "In dollars"},
        {f.LinkLabel, "The maker's web site"},
    };
    for (const auto& [control, description] : described)
        EXPECT_EQ(Description(control), description) << control->objectName().toStdString();

    Type(f.CState2, Qt::Key_Down);  // Texas
    Type(f.TrackBar1, Qt::Key_End);
    EXPECT_EQ(Description(f.CState2), "I want to live in: Texas");
    EXPECT_EQ(Description(f.CityList2), "I want to live in: Austin, Texas");
    EXPECT_EQ(Description(f.TrackBar1), "My annual salary: 500000 dollars");
    EXPECT_EQ(Description(f.CityList1), "I live in: Anniston, Alabama");
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

// Other assistive clients read labels, cities and states as before.
TEST_F(WindowDescribed, NamesStayTheShownTexts) {
    for (QLabel* label : f.findChildren<QLabel*>()) {
        if (label == f.LinkLabel || label == f.RankingLink || label->parent() == f.Announcements) continue;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), label->text());
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.CityList2);
    ASSERT_EQ(list->childCount(), 4);
    QStringList cities;
    for (int i = 0; i < list->childCount(); ++i)
        cities << list->child(i)->text(QAccessible::Name);
    EXPECT_EQ(cities, (QStringList{"Anniston", "Auburn-Opelika", "Birmingham", "Mobile"}));
    Type(f.CState1, Qt::Key_Down);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f.CState1)->text(QAccessible::Name), "Texas");
}

// The focus moves only where the keyboard is: a state picked from the
// keyboard refills its city list without announcing that list as focused.
TEST_F(WindowDescribed, OnlyTheFocusedControlSaysItHasTheFocus) {
    Type(f.CState2, Qt::Key_Down);
    Type(f.CityList1, Qt::Key_Down);
    bool listFocused = false;
    for (const Heard& h : heard) {
        if (h.type != QAccessible::Focus) continue;
        EXPECT_TRUE(h.objectHasFocus) << h.object->objectName().toStdString();
        listFocused |= h.object == f.CityList1;
    }
    EXPECT_TRUE(listFocused);
}

struct Change {
    const char* name;
    std::function<void(TForm1&)> make;
    const char* told;
};

void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

class WindowAnnounces : public Listened, public ::testing::WithParamInterface<Change> {};

TEST_P(WindowAnnounces, TheNewComparisonOnceTheUserPauses) {
    GetParam().make(f);
    EXPECT_TRUE(Announcements().isEmpty()) << "before the pause";
    EXPECT_TRUE(f.Announcements->Pending());
    WaitForAnnouncements(1);
    EXPECT_EQ(Announcements(), QStringList{GetParam().told});
    EXPECT_FALSE(f.Announcements->Pending()) << "told once, and nothing more to come";
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowAnnounces,
    ::testing::Values(
        Change{"TargetCityByArrowKey", [](TForm1& f) { Type(f.CityList2, Qt::Key_Down); },
               "Comparable salary in Birmingham, Alabama: 92569 dollars. Price difference: Groceries 1% less, "
               "Housing 20% less, Utilities 3% more, Transportation 3% less, Health Care 5% more."},
        Change{"HomeCityByMouse", [](TForm1& f) { ClickCity(f.CityList1, 1); },
               "Comparable salary in Auburn-Opelika, Alabama: 100000 dollars. Price difference: Groceries 0%, "
               "Housing 0%, Utilities 0%, Transportation 0%, Health Care 0%."},
        Change{"TargetStateByArrowKey", [](TForm1& f) { Type(f.CState2, Qt::Key_Down); },
               "I want to live in: Austin, Texas. "
               "Comparable salary in Austin, Texas: 125000 dollars. Price difference: Groceries 10% more, "
               "Housing 50% more, Utilities 5% less, Transportation 2% more, Health Care 0%."},
        // Every digit changes the comparison; the last one is told.
        Change{"TypedSalary", [](TForm1& f) { TypeSalary(f, "85000"); },
               "Comparable salary in Auburn-Opelika, Alabama: 90833 dollars. Price difference: Groceries 3% more, "
               "Housing 6% more, Utilities 1% more, Transportation 8% more, Health Care 4% less."},
        // The picker's new state is told first: screen readers do not say it.
        Change{"HomeStateByArrowKey", [](TForm1& f) { Type(f.CState1, Qt::Key_Down); },
               "I live in: Austin, Texas. Comparable salary in Auburn-Opelika, Alabama: 85490 dollars. Price "
               "difference: Groceries 6% less, Housing 29% less, Utilities 6% more, Transportation 6% more, Health "
               "Care 4% less."},
        Change{"SliderByKey", [](TForm1& f) { Type(f.TrackBar1, Qt::Key_End); },
               "Comparable salary in Auburn-Opelika, Alabama: 534310 dollars. Price difference: Groceries 3% more, "
               "Housing 6% more, Utilities 1% more, Transportation 8% more, Health Care 4% less."}));

using WindowSilent = Listened;

TEST_F(WindowSilent, ALaterChangeReplacesAnAnnouncementNotYetTold) {
    Type(f.CityList2, Qt::Key_Down);  // Birmingham
    Type(f.CityList2, Qt::Key_Up);    // back to Auburn-Opelika
    WaitForAnnouncements(1);
    ASSERT_EQ(Announcements().size(), 1);
    EXPECT_FALSE(f.Announcements->Pending());
    EXPECT_TRUE(Announcements().first().startsWith("Comparable salary in Auburn-Opelika, Alabama: 106862 dollars."));

    // Told again after the next change: the announcer becomes showing anew.
    Type(f.CityList2, Qt::Key_Down);
    WaitForAnnouncements(2);
    ASSERT_EQ(Announcements().size(), 2);
    EXPECT_TRUE(Announcements().last().startsWith("Comparable salary in Birmingham, Alabama:"));
}

TEST_F(WindowSilent, NothingForChangesTheUserDidNotMake) {
    f.Guarded([&](const Deadline& action) { f.LoadStates(action); });
    f.Guarded([&](const Deadline& action) { f.UpdateComparison(action); });
    f.Guarded([&](const Deadline& action) { f.TimerTimer(action); });
    // Nothing waits to be told, so nothing will be.
    EXPECT_FALSE(f.Announcements->Pending());
    EXPECT_TRUE(Announcements().isEmpty());
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

// The error box is heard, not the comparison that a digit before it asked for.
TEST_F(WindowSilent, AnErrorDropsTheAnnouncementWaiting) {
    TypeSalary(f, "8");
    QTest::keyClick(f.TSalary, Qt::Key_Backspace);
    EXPECT_EQ(t.reporter.messages, QStringList{"'''' is not a valid integer value."});
    EXPECT_FALSE(f.Announcements->Pending());
    EXPECT_TRUE(Announcements().isEmpty());
}

// With no assistive technology, the window spends nothing on one.
TEST(WindowUnheard, NoDescriptionsAndNoAnnouncements) {
    WindowTest t;
    t.ShowAndLoad();
    TForm1& f = *t.form;
    ASSERT_FALSE(QAccessible::isActive());
    Type(f.CityList2, Qt::Key_Down);
    TypeSalary(f, "85000");
    EXPECT_FALSE(f.Announcements->Pending());
    EXPECT_TRUE(f.CityList2->accessibleDescription().isEmpty());
    EXPECT_TRUE(f.TrackBar1->accessibleDescription().isEmpty());
    EXPECT_TRUE(f.Announcements->Told().isEmpty());
    EXPECT_TRUE(f.Announcements->isHidden());
}

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened << url; }
};

TEST(WindowLink, IsALinkWhosePressFollowsIt) {
    WindowTest t;
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(t.form->LinkLabel);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), TForm1::MakerAddress());
    EXPECT_TRUE(link->state().focusable);
    QAccessibleActionInterface* actions = link->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_FALSE(actions->actionNames().isEmpty());
    EXPECT_EQ(actions->actionNames().first(), QAccessibleActionInterface::pressAction());

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    actions->doAction(QAccessibleActionInterface::pressAction());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("https://" + TForm1::MakerAddress())});
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

}  // namespace
}  // namespace brevanta::test

#include "main_window_accessibility_test.moc"
