#pragma once

#include <QString>
#include <exception>

#include "shown_text/shown_text.h"

namespace brevanta {

// Where the window sends an error that left one of its handlers.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void Report(const std::exception& error) = 0;
};

// The application's reporter: a modal box captioned with the application's
// title ("Brevanta"), an error icon, one OK button, and the message as plain
// text.
class MessageBoxReporter final : public ErrorReporter {
public:
    void Report(const std::exception& error) override;
};

}  // namespace brevanta
