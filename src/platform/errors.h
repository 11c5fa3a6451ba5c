#pragma once
// Errors that end a command. A handler lets them escape; the window's error
// boundary shows the message and the program goes on.
#include <stdexcept>
#include <string>

namespace platform {

class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Division by zero, invalid operation or overflow in the arithmetic of a step.
class FloatingPointError : public AppError {
public:
    using AppError::AppError;
};

// The one-way message channel the numerical routines use for their own
// conditions ("Singular matrix."); the window shows it in a modal box.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void notify(const std::string& message) = 0;
};

// For callers that have nobody to tell.
class SilentNotifier final : public Notifier {
public:
    void notify(const std::string&) override {}
};

} // namespace platform
