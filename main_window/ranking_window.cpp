#include "main_window/ranking_window.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>
#include <malloc.h>

#include "comparison/engine.h"
#include "main_window/announcer.h"
#include "main_window/error_reporter.h"
#include "main_window/ranking_model.h"
#include "shown_text/shown_text.h"
#include "types/error.h"

namespace brevanta {
namespace {

// The widest text a column shows, measured rather than laid out per row.
int ColumnWidth(const QFontMetrics& metrics, std::initializer_list<QString> texts) {
    int width = 0;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text));
    return width + metrics.averageCharWidth() + 8;
}

}  // namespace

RankingTable::RankingTable(QWidget* parent) : QTableView(parent) {}

QString RankingTable::SelectedText() const {
    const QLocale english(QLocale::English);
    // Counted from the selection's ranges: a million selected rows are never listed.
    qsizetype selected = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        selected += range.height();
    if (selected > MaxCopiedRows)
        throw Error(QStringLiteral("The selection holds %1 rows, more than the %2 this program copies at a time:"
                                   " select fewer and copy again")
                        .arg(english.toString(selected), english.toString(MaxCopiedRows))
                        .toStdString());
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const int columns = model()->columnCount();
    QString text;
    // Room for the most a copy holds, reserved but touched only as it fills: no copy as it grows.
    text.reserve(MaxCopiedBytes / static_cast<qsizetype>(sizeof(QChar)));
    const auto add = [&](const QString& cell, int column) {
        text += cell;
        text += column + 1 < columns ? u'\t' : u'\n';
        if (text.size() * static_cast<qsizetype>(sizeof(QChar)) > MaxCopiedBytes)
            throw Error(QStringLiteral("The selection's text is longer than the %1 MiB this program copies at a time:"
                                       " select fewer rows and copy again")
                            .arg(MaxCopiedBytes / 1024 / 1024)
                            .toStdString());
    };
    for (int c = 0; c < columns; ++c)
        add(model()->headerData(c, Qt::Horizontal).toString(), c);
    for (const QModelIndex& row : rows)
        for (int c = 0; c < columns; ++c)
            add(model()->index(row.row(), c).data().toString(), c);
    return text;
}

void RankingTable::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        emit copyAsked();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The view reports its current cell as focused while taking the focus, before
// the toolkit reports the table itself; a screen reader then stays on the
// table and says no row. The cell is reported again once the table has it.
void RankingTable::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    if (!QAccessible::isActive()) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QModelIndex current = currentIndex();
            if (!hasFocus() || !current.isValid()) return;
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
            QAccessibleInterface* cell = table->tableInterface()->cellAt(current.row(), current.column());
            if (cell == nullptr) return;
            QAccessibleEvent focus(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        },
        Qt::QueuedConnection);
}

RankingWindow::RankingWindow(DecimalSeparator decimalSeparator, std::function<void(const PlaceKey&)> pick,
                             ErrorReporter& reporter, QWidget* parent)
    : QWidget(parent, Qt::Window),
      decimalSeparator_(std::move(decimalSeparator)),
      pick_(std::move(pick)),
      reporter_(reporter) {
    setObjectName(QStringLiteral("RankingWindow"));
    setWindowTitle(QStringLiteral("Every area ranked - Brevanta"));

    Caption = new QLabel(this);
    Caption->setObjectName(QStringLiteral("RankingCaption"));
    Caption->setTextFormat(Qt::PlainText);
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
    Table = new RankingTable(this);
    Table->setObjectName(QStringLiteral("RankingTable"));
    Table->setAccessibleName(QStringLiteral("Every area ranked"));
    Table->setModel(Proxy);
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
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(true);
    // The ranking's own order until a header is clicked.
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    Table->setSortingEnabled(true);
    const QFontMetrics headerMetrics(columns->font());
    const auto header = [this](int c) { return Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); };
    Table->setColumnWidth(RankingModel::MarkColumn,
                          ColumnWidth(metrics, {QStringLiteral("(target)"), header(RankingModel::MarkColumn)}));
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Caption);
    layout->addLayout(filterRow);
    layout->addWidget(Table, 1);
    setTabOrder(Filter, Table);

    // The row header is sized once rows come; room for seven digits, and the scroll bar.
    int tableWidth = metrics.horizontalAdvance(QStringLiteral("0000000")) + 12 + 2 * Table->frameWidth() +
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    for (int c = 0; c < RankingModel::kColumns; ++c)
        tableWidth += Table->columnWidth(c);
    // Whole where the screen has room, at any scale; scrolled where it has not.
    const QRect screenRoom = screen()->availableGeometry();
    resize(std::min(tableWidth + layout->contentsMargins().left() + layout->contentsMargins().right(),
                    screenRoom.width() * 9 / 10),
           std::min(rows->defaultSectionSize() * 20 + 120, screenRoom.height() * 8 / 10));

    Announcements = new Announcer(
        this, [] {}, [this] { return CountText(); });
    connect(Filter, &QLineEdit::textChanged, this, [this] { FilterChanged(); });
    connect(Table, &RankingTable::copyAsked, this, [this] {
        try {
            QGuiApplication::clipboard()->setText(Table->SelectedText());
        } catch (const std::exception& error) {
            reporter_.Report(error);
        }
    });
    connect(Table, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        const std::uint32_t place = Model->PlaceAt(Proxy->mapToSource(index).row());
        const Places& places = Model->RankedPlaces();
        pick_(PlaceKey{places.ID(place), places.State(place), std::string(places.City(place))});
    });
    UpdateCount();
}

RankingWindow::~RankingWindow() = default;

// Closed, it holds nothing: a million places are 100 MiB, and reopened it reads the file again.
void RankingWindow::closeEvent(QCloseEvent* event) {
    Clear();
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
}

// The place of the ranking that the key reads, if one does.
std::optional<std::uint32_t> RankingWindow::Find(const std::optional<PlaceKey>& key) const {
    if (!key) return std::nullopt;
    const Places& places = Model->RankedPlaces();
    for (std::uint32_t i = 0; i < places.size(); ++i)
        if (places.ID(i) == key->id && places.City(i) == key->city && places.State(i) == key->state) return i;
    return std::nullopt;
}

QString RankingWindow::CountText() const {
    return QStringLiteral("%1 of %2 areas").arg(Proxy->rowCount()).arg(Model->rowCount());
}

void RankingWindow::FilterChanged() {
    Proxy->SetFilter(Filter->text());
    UpdateCount();
    Announcements->Announce();
}

void RankingWindow::UpdateCount() { Count->setText(CountText()); }

}  // namespace brevanta
