#pragma once
// mdof-batch: the window's Calculate without the window, for scripts and
// parameter studies. Writes the same texts the window shows or saves.
#include <iosfwd>
#include <string>
#include <vector>

namespace batch {

// Runs mdof-batch with the command-line arguments (without the program
// name), writing '-' outputs and --help to `out` and messages to `err`.
// Returns the exit status: 0 success, 1 an analysis or file error, 2 a wrong
// option or value.
int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace batch
