#pragma once

#include <QString>
#include <exception>

namespace brevanta {

// The text the error box shows for an error: the innermost message of a
// nested error unless that one is empty, with a full stop appended unless the
// message ends in "." or a character of lower code (such as ")" or a blank).
QString ErrorBoxText(const std::exception& error);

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
