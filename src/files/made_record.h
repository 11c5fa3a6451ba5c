#pragma once
// The files of records made to fit a design spectrum: a time-value record in
// g with a header of # lines that says how it was made, and the list of an
// artificial set. The header's first line starts "# artificial" or
// "# spectrum-matched", which is how a list that does not say otherwise
// learns the record is not a recorded motion.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace files {

// The record's text: each header line after "# ", then "time (s), acceleration
// (g)" as a comment, then one sample a line, the time at the decimals the
// time step needs and the acceleration in g to nine decimals, exactly the
// sample's whole number of 1e-9 g.
std::string madeRecordText(const std::vector<std::string>& header, double timeStep,
                           const std::vector<std::int64_t>& nanoG);

// The first header line of a made record ("artificial ...", "spectrum-matched
// ..."), read from the first lines of the file; nothing for any other file,
// or one that cannot be read.
std::optional<std::string> madeRecordNote(const std::string& path);

// A line of the header that marks a made record.
bool marksMadeRecord(const std::string& headerLine);

} // namespace files
