/*
 * Reports the faults of the arithmetic done between a call of clearFpFaults and one of
 * raiseFpFaults, read from the calling thread's status flags.
 */
#include "platform/fp_faults.h"

#include <cfenv>

namespace platform {

const char* const kDivisionByZeroMessage = "Floating point division by zero";
const char* const kInvalidOperationMessage = "Invalid floating point operation";
const char* const kOverflowMessage = "Floating point overflow";

void clearFpFaults()
{
    std::feclearexcept(FE_ALL_EXCEPT);
}

void raiseFpFaults()
{
    const int raised = std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    // Cleared before any throw, so that the next step does not inherit this one's fault.
    std::feclearexcept(FE_ALL_EXCEPT);
    if (raised & FE_DIVBYZERO)
        throw FloatingPointError(kDivisionByZeroMessage);
    if (raised & FE_INVALID)
        throw FloatingPointError(kInvalidOperationMessage);
    if (raised & FE_OVERFLOW)
        throw FloatingPointError(kOverflowMessage);
}

} // namespace platform
