#include "main_window/ranking_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <malloc.h>

#include "comparison/engine.h"
#include "main_window/announcer.h"
#include "main_window/error_reporter.h"
#include "main_window/ranking_model.h"
#include "shown_text/shown_text.h"

namespace brevanta {
namespace {

// The widest text a column shows, measured rather than laid out per row.
int ColumnWidth(const QFontMetrics& metrics, std::initializer_list<QString> texts) {
    int width = 0;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text));
    return width + metrics.averageCharWidth() + 8;
}

// A plain widget at the top is a nameless filler to screen readers; this one
// is a window of the program's, named by its title, as the main window is.
QAccessibleInterface* WindowAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(RankingWindow::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

// The orders "Order" offers, in the order of Qt::SortOrder.
const QStringList kOrders{QStringLiteral("Cheapest first"), QStringLiteral("Dearest first")};

}  // namespace

RankingWindow::RankingWindow(DecimalSeparator decimalSeparator, std::function<void(const PlaceKey&)> pick,
                             ErrorReporter& reporter, QWidget* parent, std::string placesPath)
    : QWidget(parent, Qt::Window),
      decimalSeparator_(std::move(decimalSeparator)),
      pick_(std::move(pick)),
      reporter_(reporter),
      placesPath_(std::move(placesPath)) {
    static const bool accessibleWindow = (QAccessible::installFactory(WindowAccessible), true);
    (void)accessibleWindow;
    setObjectName(QStringLiteral("RankingWindow"));
    setWindowTitle(QStringLiteral("Every area ranked - Brevanta"));
    CreateControls();
    Announcements = new Announcer(
        this, [this] { Describe(); }, [this] { return told_ ? told_() : QString(); });
    ConnectUserEvents();
    UpdateCount();
}

RankingWindow::~RankingWindow() = default;

void RankingWindow::CreateControls() {
    Caption = new QLabel(this);
    Caption->setObjectName(QStringLiteral("RankingCaption"));
    Caption->setTextFormat(Qt::PlainText);
    // Whole at any width the window is narrowed to.
    Caption->setWordWrap(true);
    FilterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    Filter = new QLineEdit(this);
    Filter->setObjectName(QStringLiteral("RankingFilter"));
    Filter->setAccessibleName(QStringLiteral("Filter by place or state"));
    Filter->setClearButtonEnabled(true);
    FilterLabel->setBuddy(Filter);
    Count = new QLabel(this);
    Count->setObjectName(QStringLiteral("RankingCount"));
    Count->setTextFormat(Qt::PlainText);

    Model = new RankingModel(decimalSeparator_, this);
    Proxy = new RankingProxy(Model, this);
    // The figures it sorts by, named as the terminal's --sort names them.
    SortLabel = new QLabel(QStringLiteral("Sort &by:"), this);
    SortChoice = new QComboBox(this);
    SortChoice->setObjectName(QStringLiteral("RankingSortBy"));
    SortChoice->addItem(QStringLiteral("Salary"));
    for (int c = RankingModel::FirstCategoryColumn; c < RankingModel::kColumns; ++c)
        SortChoice->addItem(Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    SortLabel->setBuddy(SortChoice);
    OrderLabel = new QLabel(QStringLiteral("&Order:"), this);
    OrderChoice = new QComboBox(this);
    OrderChoice->setObjectName(QStringLiteral("RankingOrder"));
    OrderChoice->addItems(kOrders);
    OrderLabel->setBuddy(OrderChoice);

    Table = new RankingTable(this);
    Table->setObjectName(QStringLiteral("RankingTable"));
    Table->setAccessibleName(QStringLiteral("Every area ranked"));
    Table->setModel(Proxy);
    Table->setItemDelegateForColumn(RankingModel::PlaceColumn, new PlaceDelegate(Table));
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setWordWrap(false);
    Table->setAlternatingRowColors(true);
    // One height for every row: nothing is measured per row, a million rows scroll as ten.
    const QFontMetrics metrics(Table->font());
    QHeaderView* rows = Table->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(metrics.height() + 6);
    rows->setSectionsClickable(false);
    QHeaderView* columns = Table->horizontalHeader();
    // The header shows the columns' names from the model; to assistive
    // technologies each cell names its own (RankingProxy).
    columns->setModel(Model);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(true);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    columns->setSortIndicator(Model->SortColumn(), Model->SortOrder());
    const QFontMetrics headerMetrics(columns->font());
    const auto header = [this](int c) { return Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); };
    Table->setColumnWidth(RankingModel::PlaceColumn, metrics.averageCharWidth() * 40);
    Table->setColumnWidth(RankingModel::SalaryColumn,
                          ColumnWidth(headerMetrics, {header(RankingModel::SalaryColumn) + QStringLiteral("  ^")}));
    for (int c = RankingModel::FirstCategoryColumn; c < RankingModel::kColumns; ++c)
        Table->setColumnWidth(c, std::max(ColumnWidth(headerMetrics, {header(c) + QStringLiteral("  ^")}),
                                          ColumnWidth(metrics, {QStringLiteral("100% more")})));

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(FilterLabel);
    filterRow->addWidget(Filter, 1);
    filterRow->addWidget(Count);
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(SortLabel);
    sortRow->addWidget(SortChoice);
    sortRow->addSpacing(metrics.averageCharWidth() * 2);
    sortRow->addWidget(OrderLabel);
    sortRow->addWidget(OrderChoice);
    sortRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Caption);
    layout->addLayout(filterRow);
    layout->addLayout(sortRow);
    layout->addWidget(Table, 1);
    setTabOrder(Filter, SortChoice);
    setTabOrder(SortChoice, OrderChoice);
    setTabOrder(OrderChoice, Table);

    // The row header is sized once rows come; room for seven digits, and the scroll bar.
    int tableWidth = metrics.horizontalAdvance(QStringLiteral("0000000")) + 12 + 2 * Table->frameWidth() +
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    for (int c = 0; c < RankingModel::kColumns; ++c)
        tableWidth += Table->columnWidth(c);
    // Whole where the screen has room, at any scale; scrolled where it has not.
    const QRect screenRoom = screen()->availableGeometry();
    whole_ = QSize(std::min(tableWidth + layout->contentsMargins().left() + layout->contentsMargins().right(),
                            screenRoom.width() * 9 / 10),
                   std::min(rows->defaultSectionSize() * 20 + 150, screenRoom.height() * 8 / 10));
    resize(whole_);
}

// Each user signal enters through one guard; a failure goes to the error box.
void RankingWindow::ConnectUserEvents() {
    const auto guarded = [this](auto&& handler) {
        try {
            handler();
        } catch (const std::exception& error) {
            reporter_.Report(error);
        }
    };
    connect(Filter, &QLineEdit::textChanged, this, [=, this] { guarded([this] { FilterChanged(); }); });
    // Enter goes to the rows, as Down does (eventFilter).
    connect(Filter, &QLineEdit::returnPressed, this, [=, this] { guarded([this] { FromFilterToTable(); }); });
    Filter->installEventFilter(this);
    connect(SortChoice, &QComboBox::activated, this,
            [=, this](int index) { guarded([&] { SortBy(RankingModel::SalaryColumn + index, Model->SortOrder()); }); });
    connect(OrderChoice, &QComboBox::activated, this,
            [=, this](int index) { guarded([&] { SortBy(Model->SortColumn(), static_cast<Qt::SortOrder>(index)); }); });
    connect(Table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [=, this](int section, Qt::SortOrder order) { guarded([&] { HeaderSorted(section, order); }); });
    connect(Table, &RankingTable::deadEnd, this,
            [this](RankingTable::DeadEnd where) { Tell([this, where] { return DeadEndText(where); }); });
    connect(Table, &RankingTable::copyAsked, this,
            [=, this] { guarded([this] { QGuiApplication::clipboard()->setText(Table->SelectedText()); }); });
    connect(Table, &QAbstractItemView::activated, this, [=, this](const QModelIndex& index) {
        guarded([&] {
            const std::uint32_t place = Model->PlaceAt(Proxy->mapToSource(index).row());
            const Places& places = Model->RankedPlaces();
            pick_(PlaceKey{places.ID(place), places.State(place), std::string(places.City(place))});
        });
    });
}

// Closed, it holds nothing: a million places are 100 MiB, and reopened it reads the file again.
void RankingWindow::closeEvent(QCloseEvent* event) {
    Clear();
    // Shown again with the window, a notification would be heard again.
    Announcements->Cancel();
    Announcements->hide();
    QWidget::closeEvent(event);
}

// As a dialog closes: Escape that no control of the window took.
void RankingWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Down in the filter goes to the rows below it. Reached by a key, a line
// edit selects its text before the toolkit reports its focus, and a screen
// reader told of the caret first takes it as the focus silently, then ignores
// the focus, so Tab would reach the filter unheard. Empty, the filter has
// nothing to select: it takes the focus as by any other means.
bool RankingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Filter && event->type() == QEvent::FocusIn && Filter->text().isEmpty()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(Filter, &plain);
            return true;
        }
    }
    if (watched == Filter && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            FromFilterToTable();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RankingWindow::Follow(PriceStore& store, const PlaceKey& home, const std::optional<PlaceKey>& target,
                           std::int32_t salary, const Deadline& deadline) {
    const bool sameHome = ranked_ && ranked_->home == home;
    if (!sameHome || ranked_->salary != salary) {
        try {
            // The places, the home and the file's version, all from one version of the file.
            ReadTransaction reading(store);
            if (sameHome && ranked_->version && store.Version(deadline) == ranked_->version) {
                reading.Finish();
                // The file is the one ranked: a new salary changes the salaries and the order only.
                Model->Rerank(salary, deadline);
                ranked_->salary = salary;
            } else {
                // The last ranking goes first: a million places held twice passed 200 MiB.
                Clear();
                const std::optional<PriceStore::FileVersion> version = store.Version(deadline);
                Places places = ReadPlaces(store, deadline, true, std::nullopt, MaxRankingWindowBytes);
                Ranking ranking = Rank(store, places, home.Key(), salary, std::nullopt, deadline);
                reading.Finish();
                // The table shows the ranking's figures; the places' own are 32 bytes a place.
                places.DropPrices();
                // Read again for each ranking: here for a filter typed already, else at its first key.
                Proxy->SetPlaceFacts(Filter->text().isEmpty() ? nullptr : ReadPlaceFacts(deadline));
                Model->Reset(std::move(places), std::move(ranking));
                // What reading and ranking needed only for a while goes back too.
                malloc_trim(0);
                ranked_ = Ranked{home, salary, version};
            }
        } catch (...) {
            Clear();
            throw;
        }
        ShowCaption();
        UpdateCount();
    }
    Model->Mark(Find(home), Find(target));
    Announcements->Describe();
}

void RankingWindow::ShowCaption() {
    Caption->setText(QStringLiteral("Every area compared with %1, %2, at a salary of %3")
                         .arg(QString::fromStdString(ShownName(ranked_->home.city)),
                              QString::fromStdString(ShownName(ranked_->home.state)),
                              QString::fromStdString(SalaryText(ranked_->salary, decimalSeparator_))));
}

void RankingWindow::Forget() { ranked_.reset(); }

void RankingWindow::Clear() {
    ranked_.reset();
    Model->Clear();
    // Its pages go back, as the window's lists hand theirs back.
    malloc_trim(0);
    Caption->clear();
    UpdateCount();
    Announcements->Describe();
}

// The place of the ranking that the key reads, if one does.
std::optional<std::uint32_t> RankingWindow::Find(const std::optional<PlaceKey>& key) const {
    if (!key) return std::nullopt;
    const Places& places = Model->RankedPlaces();
    for (std::uint32_t i = 0; i < places.size(); ++i)
        if (places.ID(i) == key->id && places.City(i) == key->city && places.State(i) == key->state) return i;
    return std::nullopt;
}

void RankingWindow::PlaceBeside(const QWidget& window) {
    const QRect room = window.screen()->availableGeometry();
    const QRect beside = window.frameGeometry();
    // Its own frame is not known before it is shown: the main window's stands for it.
    const QMargins frame(window.geometry().left() - beside.left(), window.geometry().top() - beside.top(),
                         beside.right() - window.geometry().right(), beside.bottom() - window.geometry().bottom());
    const int framing = frame.left() + frame.right();
    const int rightRoom = room.right() - beside.right() - framing, leftRoom = beside.left() - room.left() - framing;
    // Narrowed, it still shows the row header, the place, the salary and one category.
    int least = Table->verticalHeader()->sizeHint().width() + 2 * Table->frameWidth() +
                style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
    for (int c = 0; c <= RankingModel::FirstCategoryColumn; ++c)
        least += Table->columnWidth(c);
    // The right side first, whole; then the left, whole; then the right or the left, narrowed.
    resize(whole_);
    std::optional<bool> right;
    for (const int wanted : {width(), std::min(width(), least)}) {
        if (!right.has_value() && rightRoom >= wanted) right = true;
        if (!right.has_value() && leftRoom >= wanted) right = false;
    }
    int x = room.right() + 1 - width() - framing;
    if (right.has_value()) {
        resize(std::min(width(), *right ? rightRoom : leftRoom), height());
        x = *right ? beside.right() + 1 : beside.left() - width() - framing;
    }
    const int lowest = room.bottom() + 1 - height() - frame.top() - frame.bottom();
    move(std::max(x, room.left()), std::clamp(beside.top(), room.top(), std::max(room.top(), lowest)));
}

void RankingWindow::FocusStart() {
    int row = -1;
    if (const std::optional<std::uint32_t> home = Model->Home()) {
        const int modelRow = Model->RowOf(*home);
        if (modelRow >= 0) row = Proxy->mapFromSource(Model->index(modelRow, 0)).row();
    }
    if (row < 0 && Proxy->rowCount() > 0) row = 0;
    if (row < 0) return Filter->setFocus();
    MakeCurrent(row, true);
    Table->setFocus();
}

void RankingWindow::FromFilterToTable() {
    if (Proxy->rowCount() == 0) return Tell([this] { return DeadEndText(RankingTable::DeadEnd::NoRows); });
    MakeCurrent(0, false);
    Table->setFocus();
}

void RankingWindow::MakeCurrent(int row, bool centred) {
    const QModelIndex index = Proxy->index(row, RankingModel::PlaceColumn);
    Table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Table->scrollTo(index, centred ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
}

void RankingWindow::SortBy(int column, Qt::SortOrder order) {
    Model->sort(column, order);
    {
        const QSignalBlocker sortBlocker(SortChoice), orderBlocker(OrderChoice);
        const QSignalBlocker headerBlocker(Table->horizontalHeader());
        SortChoice->setCurrentIndex(column - RankingModel::SalaryColumn);
        OrderChoice->setCurrentIndex(static_cast<int>(order));
        Table->horizontalHeader()->setSortIndicator(column, order);
        // The blocked header repaints its indicator only when asked.
        Table->horizontalHeader()->viewport()->update();
    }
    if (Proxy->rowCount() > 0) MakeCurrent(0, false);
    Announcements->Describe();
    Tell([this] { return SortText() + u'.'; });
}

// A click on a figure's header sorts by it; the place's leaves the order as
// it is. No indicator at all is the ranking's own order.
void RankingWindow::HeaderSorted(int section, Qt::SortOrder order) {
    if (section < 0) return SortBy(RankingModel::SalaryColumn, Qt::AscendingOrder);
    if (section >= RankingModel::SalaryColumn) return SortBy(section, order);
    const QSignalBlocker blocker(Table->horizontalHeader());
    Table->horizontalHeader()->setSortIndicator(Model->SortColumn(), Model->SortOrder());
    Table->horizontalHeader()->viewport()->update();
}

std::shared_ptr<const PlaceFacts> RankingWindow::ReadPlaceFacts(const Deadline& deadline) const {
    const PlaceFile file(placesPath_);
    return std::make_shared<const PlaceFacts>(file.ReadGazetteer(deadline, true), file.Exists(), file.Path());
}

void RankingWindow::FilterChanged() {
    if (!Proxy->PlaceFactsRead() && !Filter->text().isEmpty()) {
        try {
            Proxy->SetPlaceFacts(ReadPlaceFacts(Deadline{}));
        } catch (const std::exception& error) {
            // Said once: the filter then reads the price file's names alone, as without a place file.
            Proxy->SetPlaceFacts(std::make_shared<const PlaceFacts>());
            reporter_.Report(error);
        }
    }
    Proxy->SetFilter(Filter->text());
    UpdateCount();
    Announcements->Describe();
    Tell([this] { return CountText(); });
}

void RankingWindow::UpdateCount() { Count->setText(CountText()); }

}  // namespace brevanta
