// Every control's edge stands out from what lies next to it by 3:1 or more
// (WCAG 2.2, 1.4.11), unfocused, on the window's own pixels at the screen's
// scale (CTest runs it at 1 and at 2), and in the hover and pressed states
// that the base style draws for the pickers and the slider.
#include <QApplication>
#include <QSignalSpy>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSlider>
#include <QStyleOption>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

#include "app/startup.h"
#include "main_window/ranking_window.h"
#include "tests/contrast.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

enum class Side { Left, Top, Right, Bottom };

// A picture of a control: `image` at the screen's scale, the control's
// top-left corner at `origin` (logical pixels).
struct Picture {
    QImage image;
    QPoint origin;
};

// Walks inward across the boundary of `part` (logical pixels in the control)
// on `side`, at `along` of its length. The colour next to it is the one three
// pixels out; the edge is the pixel from two pixels out to three in that
// stands out most from it (the base style draws outlines a pixel or two in).
struct Crossing {
    QColor edge, next;
    double ratio = 0;
};

Crossing Cross(const Picture& picture, QRect part, Side side, double along) {
    const QImage& image = picture.image;
    const int scale = static_cast<int>(std::lround(image.devicePixelRatio()));
    part.translate(picture.origin);
    const QRect device(part.topLeft() * scale, part.size() * scale);
    const bool vertical = side == Side::Left || side == Side::Right;
    const int at = vertical ? device.top() + static_cast<int>(along * device.height())
                            : device.left() + static_cast<int>(along * device.width());
    const int boundary = side == Side::Left    ? device.left()
                         : side == Side::Top   ? device.top()
                         : side == Side::Right ? device.right()
                                               : device.bottom();
    const int inward = side == Side::Left || side == Side::Top ? 1 : -1;
    const auto pixel = [&](int step) {
        const int across = boundary + inward * step;
        return image.pixelColor(vertical ? QPoint(across, at) : QPoint(at, across));
    };
    Crossing crossing;
    crossing.next = pixel(-3 * scale);
    for (int step = -2 * scale; step < 4 * scale; ++step) {
        const double ratio = Contrast(pixel(step), crossing.next);
        if (ratio > crossing.ratio) crossing = {pixel(step), crossing.next, ratio};
    }
    return crossing;
}

struct Boundary {
    const char* name;
    std::function<QWidget*(TForm1&)> control;
    std::function<QRect(QWidget*)> part;  // in the control, logical pixels
    std::vector<Side> sides;
    double along;  // where each side is crossed
};

void PrintTo(const Boundary& b, std::ostream* out) { *out << b.name; }

QRect Whole(QWidget* control) { return control->rect(); }

// The slider's options as it paints them; its own initStyleOption is protected.
struct SliderAccess : QSlider {
    using QSlider::initStyleOption;
};
struct ComboAccess : QComboBox {
    using QComboBox::initStyleOption;
};

QStyleOptionSlider SliderOption(QWidget* control) {
    QStyleOptionSlider option;
    auto* slider = static_cast<QSlider*>(control);
    (slider->*static_cast<void (QSlider::*)(QStyleOptionSlider*) const>(&SliderAccess::initStyleOption))(&option);
    return option;
}

std::function<QRect(QWidget*)> SliderPart(QStyle::SubControl part) {
    return [part](QWidget* control) {
        const QStyleOptionSlider option = SliderOption(control);
        return control->style()->subControlRect(QStyle::CC_Slider, &option, part, control);
    };
}

const std::vector<Side> kAround{Side::Left, Side::Top, Side::Right, Side::Bottom};

// Framed by the theme's border.
const Boundary kFramed[] = {
    {"SalaryBox", [](TForm1& f) -> QWidget* { return f.TSalary; }, Whole, kAround, 0.5},
    {"HomeCityList", [](TForm1& f) -> QWidget* { return f.CityList1; }, Whole, kAround, 0.5},
    {"TargetCityList", [](TForm1& f) -> QWidget* { return f.CityList2; }, Whole, kAround, 0.5},
};

// Edged by the base style, which also draws them hovered and pressed.
const Boundary kBaseEdged[] = {
    {"HomeStatePicker", [](TForm1& f) -> QWidget* { return f.CState1; }, Whole, kAround, 0.5},
    {"TargetStatePicker", [](TForm1& f) -> QWidget* { return f.CState2; }, Whole, kAround, 0.5},
    // The unfilled part, to the right of the handle; the tick marks lie below.
    {"SliderGroove",
     [](TForm1& f) -> QWidget* { return f.TrackBar1; },
     SliderPart(QStyle::SC_SliderGroove),
     {Side::Top},
     0.75},
    // Against the groove on either side, and the panel above.
    {"SliderHandle",
     [](TForm1& f) -> QWidget* { return f.TrackBar1; },
     SliderPart(QStyle::SC_SliderHandle),
     {Side::Left, Side::Top, Side::Right},
     0.5},
};

// The window as started, loaded, and focused nowhere near the control.
class ControlEdge : public ::testing::TestWithParam<Boundary> {
protected:
    ControlEdge() {
        WriteDatabase(dir_.Path() / "Prices", std::string(kPDataSchema) + kSampleRows);
        window_ = StartUp(*qobject_cast<QApplication*>(QCoreApplication::instance()), reporter_, "Prices");
        // The load runs at the timer's first tick, from the event loop.
        QSignalSpy loaded(window_.get(), &TForm1::firstLoadFinished);
        EXPECT_TRUE(loaded.wait(10000)) << "the first load did not finish";
        window_->LinkLabel->setFocus();
        QApplication::processEvents();
    }

    // Each side of the boundary in `picture`, as "side: edge on next = ratio".
    void ExpectThreeToOne(const Picture& picture, const char* state) {
        const Boundary& b = GetParam();
        QWidget* control = b.control(*window_);
        const char* names[] = {"left", "top", "right", "bottom"};
        for (Side side : b.sides) {
            const Crossing c = Cross(picture, b.part(control), side, b.along);
            std::ostringstream seen;
            seen << state << " at scale " << picture.image.devicePixelRatio() << ", " << names[static_cast<int>(side)]
                 << ": " << c.edge.name().toStdString() << " on " << c.next.name().toStdString() << " = "
                 << std::round(c.ratio * 100) / 100;
            EXPECT_GE(c.ratio, 3.0) << seen.str();
            RecordProperty(std::string(state) + "_" + names[static_cast<int>(side)], seen.str());
        }
    }

    ScratchDir dir_;
    RecordingReporter reporter_;
    std::unique_ptr<TForm1> window_;
};

TEST_P(ControlEdge, StandsOutByThreeToOne) {
    QWidget* control = GetParam().control(*window_);
    ASSERT_FALSE(control->hasFocus());
    const QImage window = window_->grab().toImage();
    ExpectThreeToOne({window, control->mapTo(window_.get(), QPoint())}, "unfocused");
    EXPECT_TRUE(reporter_.messages.isEmpty());
}

// The state drawn by the application's style onto the colour around the
// control, as the window shows it.
Picture Drawn(QWidget* control, QStyle::ComplexControl kind, QStyleOptionComplex& option, const QColor& around) {
    constexpr int kMargin = 6;
    const qreal scale = control->devicePixelRatio();
    QImage image(((control->size() + QSize(2 * kMargin, 2 * kMargin)) * scale), QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(around);
    QPainter painter(&image);
    painter.translate(kMargin, kMargin);
    control->style()->drawComplexControl(kind, &option, &painter, control);
    painter.end();
    return {image, QPoint(kMargin, kMargin)};
}

using StateEdge = ControlEdge;

TEST_P(StateEdge, StandsOutHoveredAndPressed) {
    QWidget* control = GetParam().control(*window_);
    auto* slider = qobject_cast<QSlider*>(control);
    auto* picker = qobject_cast<QComboBox*>(control);
    ASSERT_TRUE(slider || picker);
    const QImage window = window_->grab().toImage();
    const QPoint outside = control->mapTo(window_.get(), QPoint(-3, 2));
    const QColor around = window.pixelColor(outside * window.devicePixelRatio());
    const std::pair<const char*, QStyle::State> states[] = {{"hovered", QStyle::State_MouseOver},
                                                            {"pressed", QStyle::State_Sunken}};
    for (const auto& [name, state] : states) {
        if (slider) {
            QStyleOptionSlider option = SliderOption(slider);
            option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
            option.state |= state;
            option.activeSubControls = QStyle::SC_SliderHandle;
            ExpectThreeToOne(Drawn(slider, QStyle::CC_Slider, option, around), name);
        } else {
            QStyleOptionComboBox option;
            (picker->*static_cast<void (QComboBox::*)(QStyleOptionComboBox*) const>(&ComboAccess::initStyleOption))(
                &option);
            option.state |= state;
            if (state == QStyle::State_Sunken) option.state |= QStyle::State_On;
            ExpectThreeToOne(Drawn(picker, QStyle::CC_ComboBox, option, around), name);
        }
    }
}

// The ranking window's filter box, its pickers of the sort and the table, in the window the ranking opens.
const Boundary kRanking[] = {
    {"RankingFilter", [](TForm1& f) -> QWidget* { return f.Ranking->Filter; }, Whole, kAround, 0.5},
    {"RankingSortBy", [](TForm1& f) -> QWidget* { return f.Ranking->SortChoice; }, Whole, kAround, 0.5},
    {"RankingOrder", [](TForm1& f) -> QWidget* { return f.Ranking->OrderChoice; }, Whole, kAround, 0.5},
    {"RankingTable", [](TForm1& f) -> QWidget* { return f.Ranking->Table; }, Whole, kAround, 0.5},
};

using RankingEdge = ControlEdge;

TEST_P(RankingEdge, StandsOutByThreeToOne) {
    window_->Guarded([this] { window_->OpenRanking(); });
    ASSERT_NE(window_->Ranking, nullptr);
    QWidget* control = GetParam().control(*window_);
    for (const Boundary& other : kRanking)
        if (other.control(*window_) != control) other.control(*window_)->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(control->hasFocus());
    const QImage window = window_->Ranking->grab().toImage();
    ExpectThreeToOne({window, control->mapTo(window_->Ranking, QPoint())}, "unfocused");
    EXPECT_TRUE(reporter_.messages.isEmpty());
}

std::string RowName(const ::testing::TestParamInfo<Boundary>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Framed, ControlEdge, ::testing::ValuesIn(kFramed), RowName);
INSTANTIATE_TEST_SUITE_P(BaseEdged, ControlEdge, ::testing::ValuesIn(kBaseEdged), RowName);
INSTANTIATE_TEST_SUITE_P(BaseEdged, StateEdge, ::testing::ValuesIn(kBaseEdged), RowName);
INSTANTIATE_TEST_SUITE_P(Ranking, RankingEdge, ::testing::ValuesIn(kRanking), RowName);

}  // namespace
}  // namespace brevanta::test
