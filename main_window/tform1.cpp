#include "main_window/tform1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <malloc.h>

#include "comparison/engine.h"
#include "main_window/ranking_window.h"
#include "main_window/salary_accessible.h"
#include "types/error.h"
#include "price_store/value_text.h"
#include "shown_text/quote.h"
#include "shown_text/shown_text.h"

// Throughout this file, a block that holds a QSignalBlocker ends before the
// handler that the change should run is called: the control is quiet while
// the code changes it, and the handler then runs as a direct call.

namespace brevanta {
namespace {

// Suspends a control's redrawing for the life of the scope; scopes nest.
class UpdateScope {
public:
    explicit UpdateScope(QWidget* widget) : widget_(widget), wasEnabled_(widget->updatesEnabled()) {
        widget_->setUpdatesEnabled(false);
    }
    ~UpdateScope() { widget_->setUpdatesEnabled(wasEnabled_); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    QWidget* widget_;
    bool wasEnabled_;
};

int SelectedIndex(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// Selecting from code fires nothing; an index outside the list fails.
void SelectItem(QListWidget* list, int index) {
    if (index < 0 || index >= list->count()) throw Error("List index out of bounds (" + std::to_string(index) + ")");
    const QSignalBlocker blocker(list);
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

// The city's row ID; items placed before the first load carry none and read 0.
std::int32_t ItemTag(const QListWidget* list, int index) { return list->item(index)->data(Qt::UserRole).toInt(); }

// An item whose shown text is not the stored name keeps the stored bytes
// here, so that the name it stands for can be checked against its row.
constexpr int kStoredNameRole = Qt::UserRole + 1;

std::string StoredCity(const QListWidget* list, int index) {
    const QListWidgetItem* item = list->item(index);
    const QVariant stored = item->data(kStoredNameRole);
    return stored.isValid() ? stored.toByteArray().toStdString() : item->text().toStdString();
}

// Sets the picker's selection from code: no change event, and an index on an
// empty list leaves it with no selection.
void SetPickerIndex(QComboBox* picker, int index) {
    const QSignalBlocker blocker(picker);
    picker->setCurrentIndex(index < picker->count() ? index : -1);
}

// The picker's text as stored in the price file. An item whose shown text is
// not the stored name (bytes that are not UTF-8, a name cut for display)
// keeps the stored bytes beside it, so the name still finds its own rows.
std::string PickerText(const QComboBox* picker, int index) {
    const QVariant stored = picker->itemData(index);
    return stored.isValid() ? stored.toByteArray().toStdString() : picker->itemText(index).toStdString();
}

std::string PickerText(const QComboBox* picker) {
    const int index = picker->currentIndex();
    return index < 0 ? std::string() : PickerText(picker, index);
}

// The top level is a plain widget, which screen readers would announce as a
// nameless filler; it is the program's window, named by its title.
QAccessibleInterface* WindowAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(TForm1::staticMetaObject.className()) || !object->isWidgetType()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

void SetCaption(QLabel* label, const std::string& text) {
    label->setText(QString::fromStdString(text));
    label->adjustSize();
}

}  // namespace

TForm1::TForm1(ErrorReporter& reporter, DecimalSeparator decimalSeparator, std::string pricesPath,
               std::string placesPath, QWidget* parent)
    : QWidget(parent),
      reporter_(reporter),
      decimalSeparator_(decimalSeparator),
      Store(std::move(decimalSeparator), std::move(pricesPath)),
      placesPath_(std::move(placesPath)) {
    static const bool accessibleWindow = (QAccessible::installFactory(WindowAccessible), true);
    (void)accessibleWindow;
    InstallSalaryAccessible();
    CreateControls();
    listed_[0].state = listed_[1].state = PickerText(CState1);
    // One list of states serves both pickers: the target's would be a copy.
    CState2->setModel(CState1->model());
    Announcements = new Announcer(
        this, [this] { DescribeControls(); }, [this] { return SpokenComparison(); });
    ConnectUserEvents();
}

TForm1::~TForm1() = default;

QString TForm1::MakerAddress() { return QStringLiteral(BREVANTA_MAKER_ADDRESS); }

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

void TForm1::ConnectUserEvents() {
    connect(Timer, &QTimer::timeout, this, [this] {
        Guarded([this](const Deadline& a) { TimerTimer(a); });
        emit firstLoadFinished();
    });
    // A pick, even of the state already shown; never a change made by code.
    // A screen reader says nothing of a picker's new state, so it is told first.
    connect(CState1, &QComboBox::activated, this, [this] {
        UserChange([this](const Deadline& a) { CState1Change(a); },
                   [this] { return SpokenPlace(Label1, CState1, CityList1); });
    });
    connect(CState2, &QComboBox::activated, this, [this] {
        UserChange([this](const Deadline& a) { CState2Change(a); },
                   [this] { return SpokenPlace(Label2, CState2, CityList2); });
    });
    connect(CityList1, &QListWidget::itemSelectionChanged, this,
            [this] { UserChange([this](const Deadline& a) { CityList1Click(a); }); });
    connect(CityList2, &QListWidget::itemSelectionChanged, this,
            [this] { UserChange([this](const Deadline& a) { CityList1Click(a); }); });
    connect(TSalary, &QLineEdit::textChanged, this, [this] { UserChange([this] { TSalaryChange(); }); });
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { UserChange([this] { TrackBar1Change(); }); });
    // A user move fires on every scroll notification, changed or not. An
    // action that leaves the value as it was emits no valueChanged, and a
    // press on the handle released where it began emits no action at all, so
    // both are run here as well.
    connect(TrackBar1, &QSlider::actionTriggered, this, [this] {
        if (TrackBar1->sliderPosition() == TrackBar1->value()) UserChange([this] { TrackBar1Change(); });
    });
    connect(TrackBar1, &QSlider::sliderReleased, this, [this] { UserChange([this] { TrackBar1Change(); }); });
    connect(LinkLabel, &QLabel::linkActivated, this, [this] { Guarded([this] { LinkLabelLinkClick(); }); });
    // Every way in opens the ranking alike, its focus placed once it holds the ranking or its error.
    const auto openRanking = [this] {
        Guarded([this] { OpenRanking(); });
        if (Ranking != nullptr) Ranking->FocusStart();
    };
    connect(RankingLink, &QLabel::linkActivated, this, openRanking);
    auto* rank = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(rank, &QShortcut::activated, this, openRanking);
}

void TForm1::FormShow() {
    LinkLabel->move((width() - LinkLabel->width()) / 2, LinkLabel->y());
    SelectItem(CityList1, 0);
    SelectItem(CityList2, 1);
    Timer->start();
}

void TForm1::TimerTimer(const Deadline& action) {
    Timer->stop();
    LoadStates(action);
}

void TForm1::LoadStates(const Deadline& action) {
    {
        const UpdateScope update1(CState1);
        const UpdateScope update2(CState2);
        const std::vector<std::string> states = Store.ListStates(action, held_.RoomFor(held_.states));
        const QSignalBlocker blocker1(CState1);
        const QSignalBlocker blocker2(CState2);
        // The pickers share one list, so the target's copy is made with it.
        CState1->clear();
        held_.states = AnswerBytes(states);
        QStringList shown;
        shown.reserve(static_cast<qsizetype>(states.size()));
        for (const std::string& state : states)
            shown.append(QString::fromStdString(ShownName(state)));
        CState1->addItems(shown);
        // Only names that the list cannot show exactly carry their stored bytes beside.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (shown[i].toStdString() != states[static_cast<std::size_t>(i)])
                CState1->setItemData(static_cast<int>(i),
                                     QByteArray::fromStdString(states[static_cast<std::size_t>(i)]));
        }
        // Filling a list selects nothing until the code asks for it.
        CState1->setCurrentIndex(-1);
        CState2->setCurrentIndex(-1);
    }
    SetPickerIndex(CState1, 0);
    CState1Change(action);
    SetPickerIndex(CState2, 0);
    CState2Change(action);
    SelectItem(CityList1, 0);
    SelectItem(CityList2, 1);
    UpdateComparison(action);
}

void TForm1::CState1Change(const Deadline& action) {
    StateChange(CState1, CityList1, listed_[0], held_.homeCities, action);
}

void TForm1::CState2Change(const Deadline& action) {
    StateChange(CState2, CityList2, listed_[1], held_.targetCities, action);
}

void TForm1::StateChange(QComboBox* picker, QListWidget* cities, ListedSide& listed, std::size_t& held,
                         const Deadline& action) {
    {
        const UpdateScope update(cities);
        const QSignalBlocker blocker(cities);
        const std::size_t room = held_.RoomFor(held);
        cities->clear();
        held = 0;
        listed.state = PickerText(picker);
        listed.fromFile = true;
        const std::vector<CityEntry> entries = Store.ListCities(listed.state, action, room);
        held = AnswerBytes(entries);
        // One insertion for the whole list: item by item, the view relays
        // itself out for every row, which dominates with tens of thousands.
        QStringList names;
        names.reserve(static_cast<qsizetype>(entries.size()));
        for (const CityEntry& entry : entries)
            names.append(QString::fromStdString(ShownName(entry.City)));
        const int first = cities->count();
        cities->addItems(names);
        // The tags are not shown, so the view needs no change notice for them.
        const QSignalBlocker modelBlocker(cities->model());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            QListWidgetItem* item = cities->item(first + static_cast<int>(i));
            item->setData(Qt::UserRole, entries[i].ID);
            if (names[static_cast<qsizetype>(i)].toStdString() != entries[i].City)
                item->setData(kStoredNameRole, QByteArray::fromStdString(entries[i].City));
        }
    }
    // A list of a hundred thousand items leaves its pages scattered with free
    // holes as it is replaced; without handing them back, picks between two
    // such states took the window from 117 MiB past 170 MiB.
    malloc_trim(0);
    SelectItem(cities, 0);
    UpdateComparison(action);
}

void TForm1::CityList1Click(const Deadline& action) { UpdateComparison(action); }

void TForm1::UpdateComparison(const Deadline& action) {
    const int home = SelectedIndex(CityList1);
    const int target = SelectedIndex(CityList2);
    if (home < 0 || target < 0) return;
    // Each side is read as the name its list shows, so that a file changed
    // since the list was filled can never put its figures under that name.
    const std::string homeCity = StoredCity(CityList1, home), targetCity = StoredCity(CityList2, target);
    const ComparisonResult result =
        ComparePair(Store, CityKey(ItemTag(CityList1, home), listed_[0].state, homeCity, listed_[0].fromFile),
                    CityKey(ItemTag(CityList2, target), listed_[1].state, targetCity, listed_[1].fromFile), action, C);

    SetCaption(lComparable,
               ComparableCaption(CityList2->item(target)->text().toStdString(), CState2->currentText().toStdString()));
    lSalary->move(lComparable->x() + lComparable->width() + 10, lSalary->y());
    SetCaption(lSalary, KeptPaceText(KeptPace(C, [this] { return ParseSalary(); }), decimalSeparator_));

    const auto categories = CategoryControls();
    const auto texts = PercentTexts(result);
    for (const CategoryNames& names : Categories)
        SetCaption(categories[names.category].result, texts[names.category]);

    SetTrackBarPosition(ParseSalary());
}

void TForm1::TSalaryChange() {
    const QString typed = TSalary->text();
    const std::int32_t salary = ParseSalary();
    SetTrackBarPosition(salary);
    // The figure belongs to the salary the box shows, also where the slider,
    // held at its end, cannot follow it. Where the slider moved and wrote its
    // own value into the box, its change has shown that value's figure.
    if (TSalary->text() != typed) return;
    if (const auto kept = KeptPace(C, [salary] { return salary; }))
        SetCaption(lSalary, KeptPaceText(kept, decimalSeparator_));
}

void TForm1::TrackBar1Change() {
    SetSalaryText(QString::number(TrackBar1->value()));
    // With no ratio above 0 yet, the label keeps what it shows.
    if (const auto kept = KeptPace(C, [this] { return TrackBar1->value(); }))
        SetCaption(lSalary, KeptPaceText(kept, decimalSeparator_));
}

void TForm1::LinkLabelLinkClick() {
    // A bare host name is not something the desktop can open; the link target
    // that comes with the event is deliberately not used.
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + MakerAddress()));
}

// The edit's change event fires whenever its text really changes, before the
// setter returns.
void TForm1::SetSalaryText(const QString& text) {
    if (TSalary->text() == text) return;
    {
        const QSignalBlocker blocker(TSalary);
        TSalary->setText(text);
    }
    TSalaryChange();
}

// The slider clamps, and fires its change event only on a real change.
void TForm1::SetTrackBarPosition(long long position) {
    const int clamped = static_cast<int>(std::clamp<long long>(position, TrackBar1->minimum(), TrackBar1->maximum()));
    if (clamped == TrackBar1->value()) return;
    {
        const QSignalBlocker blocker(TrackBar1);
        TrackBar1->setValue(clamped);
    }
    TrackBar1Change();
}

std::optional<PlaceKey> TForm1::SideKey(std::size_t side) const {
    const QListWidget* list = side == 0 ? CityList1 : CityList2;
    const int index = SelectedIndex(list);
    if (index < 0) return std::nullopt;
    return PlaceKey{ItemTag(list, index), listed_[side].state, StoredCity(list, index), listed_[side].fromFile};
}

void TForm1::PickTarget(const PlaceKey& place) {
    const auto notListed = [&] {
        return Error(MessageQuote(place.city + ", " + place.state) + " is not in the lists");
    };
    int state = 0;
    while (state < CState2->count() && PickerText(CState2, state) != place.state)
        ++state;
    if (state == CState2->count()) return void(Guarded([&] { throw notListed(); }));
    // The ranking may be older than the file: a place the file no longer lists moves no control.
    const bool inFile = Guarded([&](const Deadline& action) {
        const std::vector<CityEntry> cities = Store.ListCities(place.state, action, held_.RoomFor(held_.targetCities));
        if (std::none_of(cities.begin(), cities.end(),
                         [&](const CityEntry& city) { return city.ID == place.id && city.City == place.city; }))
            throw notListed();
    });
    if (!inFile) return;
    // As the picker's popup makes a pick: the index, then the pick.
    CState2->setCurrentIndex(state);
    emit CState2->activated(state);
    // A state that failed to load has shown its error already.
    if (listed_[1].state != place.state || CityList2->count() == 0) return;
    int city = 0;
    while (city < CityList2->count() &&
           (ItemTag(CityList2, city) != place.id || StoredCity(CityList2, city) != place.city))
        ++city;
    if (city == CityList2->count()) return void(Guarded([&] { throw notListed(); }));
    CityList2->setCurrentRow(city, QItemSelectionModel::ClearAndSelect);
}

std::int32_t TForm1::ParseSalary() const { return StrToInt(TSalary->text().toStdString()); }

}  // namespace brevanta
