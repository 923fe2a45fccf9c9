// What a screen reader hears of the window beyond each control's own name and
// role: every control's side and value as its description, and the
// comparison in words that read aloud as the labels read to the eye.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>

#include "main_window/tform1.h"

namespace brevanta {
namespace {

// Each change of a description is an event for the screen reader, so an
// unchanged one is left alone.
void SetDescription(QWidget* control, const QString& description) {
    if (control->accessibleDescription() != description) control->setAccessibleDescription(description);
}

QString Caption(const QLabel* label) {
    QString text = label->text();
    if (text.endsWith(u':')) text.chop(1);
    return text;
}

QString Place(const QListWidget* cities, const QComboBox* picker) {
    const QList<QListWidgetItem*> selected = cities->selectedItems();
    if (selected.isEmpty()) return QStringLiteral("no city chosen");
    return selected.first()->text() + QStringLiteral(", ") + picker->currentText();
}

// "106862 $" is read aloud as "106862 dollars".
QString Money(QString text) {
    if (text.isEmpty()) return QStringLiteral("none");
    if (text.endsWith(QStringLiteral(" $"))) text.chop(2);
    return text + QStringLiteral(" dollars");
}

}  // namespace

void TForm1::DescribeControls() {
    const QString home = Label1->text() + u' ';
    const QString target = Label2->text() + u' ';
    SetDescription(CState1, home + CState1->currentText());
    SetDescription(CityList1, home + Place(CityList1, CState1));
    SetDescription(CState2, target + CState2->currentText());
    SetDescription(CityList2, target + Place(CityList2, CState2));
    SetDescription(TrackBar1, Label8->text() + u' ' + Money(QString::number(TrackBar1->value())));
    SetDescription(TSalary, QStringLiteral("In dollars"));
    SetDescription(LinkLabel, QStringLiteral("The maker's web site"));
    SetDescription(RankingLink, QStringLiteral("Every area compared with where you live, Ctrl+R"));
}

// "I live in: Austin, Texas."
QString TForm1::SpokenPlace(const QLabel* side, const QComboBox* picker, const QListWidget* cities) const {
    return side->text() + u' ' + Place(cities, picker) + u'.';
}

QString TForm1::SpokenComparison() const {
    QString text = lComparable->text() + u' ' + Money(lSalary->text()) + QStringLiteral(". ") + lCity->text();
    const char* separator = " ";
    for (const auto& [caption, result] : CategoryControls()) {
        text += QLatin1String(separator) + Caption(caption) + u' ' + result->text();
        separator = ", ";
    }
    return text + u'.';
}

}  // namespace brevanta
