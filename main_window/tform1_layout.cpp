// The window's controls: their places and sizes at 96 dpi, fonts, initial
// contents, tab order and accessible names.
#include <algorithm>

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTimer>

#include "main_window/city_list_box.h"
#include "main_window/fixed_height_delegate.h"
#include "main_window/look_role.h"
#include "main_window/maker_link.h"
#include "main_window/tform1.h"

namespace brevanta {
namespace {

// Builds the main window's controls as a fixed layout in pixels: CreateControls() makes them, and
// small helpers give labels, pickers and city lists their shared setup. The window owns the
// controls through Qt's parent links, and the members keep plain pointers to them. Order matters:
// the fonts come first because labels are sized from them, the category labels must exist before
// CategoryControls() pairs them up, and the tab order links finished controls. The texts set here
// are starting contents. No signal is connected and the timer is not started here.
constexpr int kClientWidth = 693;
constexpr int kClientHeight = 551;
constexpr int kCityItemHeight = 19;

// Sizes are in pixels rather than points, so text does not scale with the screen's logical dpi and
// keeps fitting the fixed coordinates. Qt tries the families in the order given, and the style
// hint guides its choice if none is installed.
QFont WindowFont(const QString& family, int pixelHeight, bool bold = false) {
    QFont font;
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QFont Tahoma(int pixelHeight, bool bold = false) { return WindowFont(QStringLiteral("Tahoma"), pixelHeight, bold); }
QFont Arial(int pixelHeight) { return WindowFont(QStringLiteral("Arial"), pixelHeight); }

// `role`: what the label is to the theme, if anything.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, int left, int top,
                  const char* role = nullptr) {
    // The label is sized once, from the text and font it has when adjustSize() runs, so these must
    // be set first. Code that later changes either must call adjustSize() again, as
    // CreateControls() does for lSalary and the category captions; otherwise the new text is cut
    // off at the old size.
    auto* label = new QLabel(text, parent);
    if (role) SetLookRole(label, role);
    // Captions come from the price file; markup in a city's name is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QComboBox* MakePicker(QWidget* parent, const char* name, const QString& accessibleName, int left, int top) {
    auto* picker = new QComboBox(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setAccessibleName(accessibleName);
    picker->setFont(Tahoma(16));
    picker->setGeometry(left, top, 250, 27);
    // A popup that is a list below the box would otherwise lay out every
    // item's text to learn its height; a menu over it measures them anyway.
    QStyleOptionComboBox option;
    // The style is asked which kind of popup it draws, using an option filled from this picker.
    // The hint is nonzero for a menu over the box and zero for a list below it, so only the second
    // case is changed here. The cast gives null for a view that is no QListView, hence the check.
    option.initFrom(picker);
    auto* view = qobject_cast<QListView*>(picker->view());
    if (view && !picker->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, picker))
        view->setUniformItemSizes(true);
    picker->addItem(QStringLiteral("Alabama"));
    picker->setCurrentIndex(0);
    return picker;
}

QListWidget* MakeCityList(QWidget* parent, const char* name, const QString& accessibleName, int left, int top,
                          int height) {
    // "Montogmery" is spelled so on purpose: the placeholders stand as designed
    // until the first load replaces them.
    static const QStringList placeholders{QStringLiteral("Anniston-Calhoun County"),
                                          QStringLiteral("Auburn-Opelika"),
                                          QStringLiteral("Birmingham"),
                                          QStringLiteral("Decatur-Hartselle"),
                                          QStringLiteral("Dothan"),
                                          QStringLiteral("Florence"),
                                          QStringLiteral("Huntsville"),
                                          QStringLiteral("Mobile"),
                                          QStringLiteral("Montogmery"),
                                          QStringLiteral("Tuscaloosa")};
    // Both lists start with the same ten rows and no row selected, since adding items to a
    // QListWidget selects none.
    auto* list = new CityListBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setAccessibleName(accessibleName);
    list->setFont(Tahoma(16));
    list->setGeometry(left, top, 250, height);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row and use that size for the rest, which holds only while all
    // rows are equally high.
    list->setUniformItemSizes(true);
    // setItemDelegate() does not take ownership, so the list is also handed to the delegate's
    // constructor.
    list->setItemDelegate(new FixedHeightDelegate(kCityItemHeight, list));
    list->addItems(placeholders);
    return list;
}

// A selectable label lays its text out as a rich-text document at every
// change; a result label becomes selectable only when the pointer first
// reaches it, so start-up and the comparisons lay out plain text.
class SelectableOnHover final : public QObject {
public:
    // The label is the filter's parent and deletes it, so callers can drop the pointer that new
    // returns.
    explicit SelectableOnHover(QLabel* label) : QObject(label) { label->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter) {
            // The cast holds because the constructor installs the filter on a QLabel and nowhere
            // else.
            static_cast<QLabel*>(watched)->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // The switch is needed once per label; after this the filter sees no more of its
            // events, though the object lives on until the label goes.
            watched->removeEventFilter(this);
        }
        // False passes the event on, so the label still handles the Enter itself.
        return false;
    }
};

QLabel* MakeResult(QWidget* parent, const char* name, const QString& text, const QString& description, int left,
                   int top, const char* role = nullptr) {
    QLabel* label = MakeLabel(parent, name, text, Tahoma(16), left, top, role);
    label->setAccessibleDescription(description);
    // Not a leak: the filter belongs to the label.
    new SelectableOnHover(label);
    return label;
}

}  // namespace

// Tahoma comes with Wine's fonts, outside fontconfig's search path, so it is
// loaded from there when present; otherwise the look falls back to a sans face
// of similar metrics. Wine's tahomabd.ttf carries the regular outlines, so the
// bold captions are left to Qt's emboldening of the regular face.
void LoadWindowFonts() {
    // A static local is initialised once, so repeated calls register the font a single time. The
    // value records that the attempt was made, not that it succeeded: a missing file makes
    // addApplicationFont() return -1, which is ignored, and WindowFont()'s next families apply.
    static const bool loaded = [] {
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
        return true;
    }();
    (void)loaded;
}

// Copies the label pointers as they are now, so it gives null entries if called before
// CreateControls() has made the labels. Label numbers follow neither the categories nor the
// screen, so a new category needs its own line here; without one its entry stays null and the loop
// in CreateControls() would dereference it.
std::array<TForm1::CategoryLabels, CategoryCount> TForm1::CategoryControls() const {
    std::array<CategoryLabels, CategoryCount> controls;
    controls[Groceries] = {Label9, LGroceries};
    controls[Housing] = {Label10, LHousing};
    controls[Utilities] = {Label12, LUtilities};
    controls[Transportation] = {Label11, LTransportation};
    controls[HealthCare] = {Label13, LHealthcare};
    return controls;
}

void TForm1::CreateControls() {
    // Must precede the first label: adjustSize() measures with whichever face is available at that
    // moment.
    LoadWindowFonts();
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    // CustomizeWindowHint drops the default decorations, so only those listed appear. Maximise is
    // left out, in keeping with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Inherited by child controls that set no font of their own.
    setFont(Tahoma(13));
    setFixedSize(kClientWidth, kClientHeight);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    SetLookRole(Panel1, "upper-panel");
    // The bands stack without gaps: this panel covers 0 to 292, Panel2 292 to 369, the results lie
    // on the window itself down to 522, and the status bar's 29 pixels end at 551, the client
    // height. Changing one height means moving what lies below it.
    Panel1->setGeometry(0, 0, kClientWidth, 292);
    Label1 = MakeLabel(Panel1, "Label1", QStringLiteral("I live in:"), Tahoma(19, true), 18, 16, "heading");
    Label3 = MakeLabel(Panel1, "Label3", QStringLiteral("State:"), Tahoma(16), 18, 56);
    Label4 = MakeLabel(Panel1, "Label4", QStringLiteral("City:"), Tahoma(16), 18, 98);
    CState1 = MakePicker(Panel1, "CState1", QStringLiteral("Home state"), 65, 52);
    CityList1 = MakeCityList(Panel1, "CityList1", QStringLiteral("Home city"), 65, 97, 168);
    Label2 = MakeLabel(Panel1, "Label2", QStringLiteral("I want to live in:"), Tahoma(19, true), 338, 16, "heading");
    Label5 = MakeLabel(Panel1, "Label5", QStringLiteral("State:"), Tahoma(16), 338, 55);
    Label6 = MakeLabel(Panel1, "Label6", QStringLiteral("City:"), Tahoma(16), 338, 98);
    CState2 = MakePicker(Panel1, "CState2", QStringLiteral("Target state"), 388, 52);
    CityList2 = MakeCityList(Panel1, "CityList2", QStringLiteral("Target city"), 388, 98, 167);
    // The captions contain no ampersand, so the buddies add no shortcut key; they tie each caption
    // to its control for assistive tools.
    Label3->setBuddy(CState1);
    Label4->setBuddy(CityList1);
    Label5->setBuddy(CState2);
    Label6->setBuddy(CityList2);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    SetLookRole(Panel2, "middle-panel");
    Panel2->setGeometry(0, 292, kClientWidth, 77);
    Label8 = MakeLabel(Panel2, "Label8", QStringLiteral("My annual salary:"), Arial(16), 65, 27);
    TSalary = new QLineEdit(QStringLiteral("100000"), Panel2);
    TSalary->setObjectName(QStringLiteral("TSalary"));
    TSalary->setAccessibleName(QStringLiteral("Annual salary"));
    TSalary->setFont(Tahoma(16));
    TSalary->setGeometry(189, 22, 111, 27);
    // Keeps typing to digits but does not bound the number: an empty field and a value beyond 32
    // bits, such as 9999999999, both match, so code that reads the text has to handle them.
    TSalary->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), TSalary));
    Label8->setBuddy(TSalary);
    Label7 = MakeLabel(Panel2, "Label7", QStringLiteral("$"), Arial(16), 306, 27);
    Label14 = MakeLabel(Panel2, "Label14", QStringLiteral("0 $"), Arial(16), 388, 27);
    TrackBar1 = new QSlider(Qt::Horizontal, Panel2);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setAccessibleName(QStringLiteral("Salary slider"));
    TrackBar1->setGeometry(416, 24, 168, 45);
    // The range must come before the value: a new slider ends at 99 and would clamp 100000 to
    // that. The value equals the text TSalary starts with, and Label14 and Label15 spell out the
    // two ends, so these change together.
    TrackBar1->setRange(0, 500000);
    TrackBar1->setValue(100000);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    // Marks are drawn every 20000, giving 25 intervals; they do not make the handle snap.
    TrackBar1->setTickInterval(20000);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(2);
    Label15 = MakeLabel(Panel2, "Label15", QStringLiteral("500k $"), Arial(16), 590, 27);

    lComparable = MakeResult(this, "lComparable", QStringLiteral("Comparable salary in Auburn-Opelika, Alabama:"),
                             QStringLiteral("Caption of the comparable salary"), 65, 381);
    lSalary = MakeResult(this, "lSalary", QStringLiteral("106862 $"), QStringLiteral("Comparable salary"), 419, 381,
                         "comparable-salary");
    // Bold text is wider than the regular face MakeResult() measured, so the label is sized again.
    lSalary->setFont(Tahoma(16, true));
    lSalary->adjustSize();
    lCity = MakeLabel(this, "lCity", QStringLiteral("Price difference:"), Tahoma(16), 65, 422);
    // Captions start empty and get their words from the table below. Results sit at fixed
    // positions that do not move when a caption grows: here the caption has 288 - 210 = 78 pixels
    // before it meets its result.
    Label9 = MakeLabel(this, "Label9", {}, Tahoma(16), 210, 422);
    LGroceries = MakeResult(this, "LGroceries", QStringLiteral("3% more"), {}, 288, 422);
    Label13 = MakeLabel(this, "Label13", {}, Tahoma(16), 210, 457);
    LHealthcare = MakeResult(this, "LHealthcare", QStringLiteral("4% less"), {}, 304, 457);
    Label12 = MakeLabel(this, "Label12", {}, Tahoma(16), 210, 494);
    LUtilities = MakeResult(this, "LUtilities", QStringLiteral("1% more"), {}, 274, 494);
    Label11 = MakeLabel(this, "Label11", {}, Tahoma(16), 432, 422);
    LTransportation = MakeResult(this, "LTransportation", QStringLiteral("8% more"), {}, 548, 422);
    Label10 = MakeLabel(this, "Label10", {}, Tahoma(16), 432, 457);
    LHousing = MakeResult(this, "LHousing", QStringLiteral("6% more"), {}, 502, 457);
    // Each category's caption, tool tip and result's description, as the table of categories words them.
    const auto categories = CategoryControls();
    // Looked up by each entry's own category, so the table's order does not affect which labels
    // are filled.
    for (const CategoryNames& names : Categories) {
        const auto& [caption, result] = categories[names.category];
        caption->setText(QString::fromUtf8(names.label));
        caption->adjustSize();
        caption->setToolTip(QString::fromUtf8(names.measures));
        result->setAccessibleDescription(QString::fromUtf8(names.result));
    }

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    SetLookRole(StatusBar1, "status-bar");
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, 522, kClientWidth, 29);

    LinkLabel = new MakerLink(this);
    LinkLabel->setObjectName(QStringLiteral("LinkLabel"));
    LinkLabel->setAccessibleName(MakerAddress());
    LinkLabel->setText(QStringLiteral("<a href=\"https://%1\">%1</a>").arg(MakerAddress()));
    // A click then emits linkActivated instead of opening a browser, which leaves the response to
    // the connected handler.
    LinkLabel->setOpenExternalLinks(false);
    LinkLabel->setAlignment(Qt::AlignCenter);
    LinkLabel->setGeometry(304, 529, 153, 20);
    // The link is a sibling of the status bar and lies over it, at 529 to 549 within 522 to 551,
    // so it has to stay above it to be seen and clicked.
    LinkLabel->raise();

    // The one way into the ranking, in the results' empty third row.
    RankingLink = new MakerLink(this);
    RankingLink->setObjectName(QStringLiteral("RankingLink"));
    RankingLink->setAccessibleName(QStringLiteral("Every area ranked"));
    RankingLink->setText(QStringLiteral("<a href=\"#ranking\">Every area ranked\u2026</a>"));
    RankingLink->setToolTip(QStringLiteral("Every area compared with where you live (Ctrl+R)"));
    // The target "#ranking" is only a marker inside the program, so Qt must not try to open it.
    RankingLink->setOpenExternalLinks(false);
    RankingLink->setFont(Tahoma(16));
    // Room around the text for the focus ring; the text itself starts at (432, 494).
    RankingLink->setContentsMargins(4, 2, 4, 2);
    RankingLink->move(428, 492);
    RankingLink->adjustSize();

    Timer = new QTimer(this);
    // A QTimer repeats unless made single-shot, so work meant to run once must stop it.
    Timer->setInterval(1);

    for (QWidget* w : std::initializer_list<QWidget*>{Panel1, Panel2, StatusBar1})
        w->setFocusPolicy(Qt::NoFocus);
    // Each call places its second control right after its first, so the chain has to be built from
    // front to back. On each side the city list comes before the state picker, and the slider
    // before the salary field.
    QWidget::setTabOrder(CityList1, CState1);
    QWidget::setTabOrder(CState1, CityList2);
    QWidget::setTabOrder(CityList2, CState2);
    QWidget::setTabOrder(CState2, TrackBar1);
    QWidget::setTabOrder(TrackBar1, TSalary);
    QWidget::setTabOrder(TSalary, LinkLabel);
    QWidget::setTabOrder(LinkLabel, RankingLink);

    // Centred, but on a screen smaller than the window its top-left corner
    // stays on the screen, so the state pickers can be reached.
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // rect().center() is (346, 275). On a 1920 by 1080 area at the origin this gives (959 -
        // 346, 539 - 275) = (613, 264). On 640 by 480 it gives (-27, -36), which the next line
        // raises to (0, 0).
        const QPoint centred = available.center() - rect().center();
        move(std::max(centred.x(), available.left()), std::max(centred.y(), available.top()));
    }
}

}  // namespace brevanta
