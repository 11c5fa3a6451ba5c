#pragma once

namespace platform {

// Takes the decimal separator of the user's locale as it stands now, at
// program start, for every number the program reads or writes.
void useSystemDecimalSeparator();

} // namespace platform
