#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

#include "main_window/error_reporter.h"
#include "tests/fixture.h"
#include "main_window/tform1.h"

#include <ostream>

// Readable failure output for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (const QString& text : list) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}

namespace brevanta::test {

// Records what the error box would show instead of blocking on it.
class RecordingReporter final : public ErrorReporter {
public:
    void Report(const std::exception& error) override {
        messages.push_back(QString::fromStdString(ErrorBoxText(error)));
    }
    QStringList messages;
};

// Four Alabama cities, two in Texas. Auburn-Opelika against Anniston gives the
// texts the window starts with, so a correct first load leaves them standing.
inline const std::string kSampleRows =
    "INSERT INTO PData VALUES"
    " (1, 'Alabama', 'Anniston', 1.0, 0, 0, 0, 0, 0),"
    " (2, 'Alabama', 'Auburn-Opelika', 1.06862, 3, 6, 1, 8, -4),"
    " (3, 'Alabama', 'Birmingham', 0.92569, -1, -20, 3, -3, 5),"
    " (4, 'Texas', 'Austin', 1.25, 10, 50, -5, 2, 0),"
    " (5, 'Texas', 'Dallas', 0.5, 0, 0, 0, 0, -100),"
    " (7, 'Alabama', 'Mobile', 0.0, 0, 0, 0, 0, 0);";

// Lets the deferred first load of a window just shown run from the event loop.
inline void WaitForFirstLoad(TForm1& form) {
    QSignalSpy loaded(&form, &TForm1::firstLoadFinished);
    ASSERT_TRUE(loaded.wait(10000)) << "the first load did not finish";
    QApplication::processEvents();
}

// A real TForm1 in a scratch working directory whose "Prices" holds `rows`
// (table created by `schema`); an empty `schema` leaves no "Prices" at all.
class WindowTest {
public:
    explicit WindowTest(const std::string& rows = kSampleRows, const std::string& schema = kPDataSchema) {
        if (!schema.empty()) WriteDatabase(dir.Path() / "Prices", schema + rows);
        form = std::make_unique<TForm1>(reporter, DecimalSeparator("."));
    }

    // Shows the window and lets the deferred first load run from the event loop.
    void ShowAndLoad() {
        form->show();
        WaitForFirstLoad(*form);
    }

    ScratchDir dir;
    RecordingReporter reporter;
    std::unique_ptr<TForm1> form;
};

// The window over the sample rows after its first load, for suites whose
// tests all start there: `t` owns it, `f` is the form.
class LoadedWindow : public ::testing::Test {
protected:
    LoadedWindow() { t.ShowAndLoad(); }

    WindowTest t;
    TForm1& f = *t.form;
};

// While it lives, reads each error box the application shows, then closes it
// with its OK button as a user would: the box's showing starts it, and it runs
// once the box's own event loop does, where a user's click would arrive.
class ErrorBoxWatch final : public QObject {
public:
    explicit ErrorBoxWatch(std::function<void(QMessageBox&)> read) : read_(std::move(read)) {
        QApplication::instance()->installEventFilter(this);
    }

    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box == nullptr || event->type() != QEvent::Show || event->spontaneous()) return false;
        QMetaObject::invokeMethod(
            this,
            [this, shown = QPointer<QMessageBox>(box)] {
                if (shown == nullptr || !shown->isVisible()) return;
                ++seen;
                read_(*shown);
                shown->button(QMessageBox::Ok)->click();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(QMessageBox&)> read_;
};

// The seven result texts: caption, comparable salary, and the categories'
// differences in the order of Categories (Groceries, Housing, Utilities,
// Transportation, Health Care).
inline QStringList Results(const TForm1& f) {
    QStringList texts{f.lComparable->text(), f.lSalary->text()};
    for (const TForm1::CategoryLabels& category : f.CategoryControls())
        texts.append(category.result->text());
    return texts;
}

// A mouse click on a city, through the same events a real mouse sends.
inline void ClickCity(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// The selected row when exactly one city is selected; -1 with none, -(n + 1)
// with n > 1, so a test can tell "none" from "several".
inline int Selected(const QListWidget* list) {
    const auto items = list->selectedItems();
    return items.size() == 1 ? list->row(items.first()) : -static_cast<int>(items.size()) - 1;
}

// Opens a picker's popup from the keyboard, as a user does.
inline void OpenPopup(QComboBox* picker) {
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_F4);
}

// A pick in a state picker, as its popup makes one: the index, then the pick.
inline void PickState(QComboBox* picker, int index) {
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

}  // namespace brevanta::test
