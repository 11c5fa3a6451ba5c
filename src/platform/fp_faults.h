#pragma once
// Floating-point faults as errors. The processor's sticky status flags are
// cleared before a step and tested after it, so a fault is reported at the step
// that caused it; underflow, denormals and inexact results pass silently.
#include "platform/errors.h"

namespace platform {

extern const char* const kDivisionByZeroMessage;   // "Floating point division by zero"
extern const char* const kInvalidOperationMessage; // "Invalid floating point operation"
extern const char* const kOverflowMessage;         // "Floating point overflow"

void clearFpFaults();

// Throws FloatingPointError for the first raised flag among division by zero,
// invalid operation and overflow, and clears the flags either way.
void raiseFpFaults();

// Forces the values to be computed before the next fault test: the compiler
// must not move the arithmetic past the flag check.
inline void settle(double& value)
{
    asm volatile("" : "+m"(value));
}
template <typename... T>
inline void settle(double& first, T&... rest)
{
    settle(first);
    (settle(rest), ...);
}

} // namespace platform
