#pragma once
// Each output table declared once: its columns (name and physical quantity)
// and their values, row by row. mdof-batch's CSV files, the window's tables
// and Python's dicts of arrays are all made from these, so a column added
// here appears in each of them with the same name and the same numbers.
#include "response/peaks.h"
#include "response/quantities.h"
#include "response/rsa.h"

#include <optional>
#include <string>
#include <vector>

namespace files {

using response::Quantity;

struct Column {
    const char* name;
    Quantity quantity;
    // An infinite value is a value here (the stiffness-to-weight ratio of a
    // story that carries nothing): the CSV leaves its cell empty.
    bool mayBeInfinite = false;
    // The window's caption where the quantity declares one (response/quantities.h).
    std::optional<response::Caption> caption;
};

struct OutputTable {
    std::vector<Column> columns;
    std::vector<std::vector<double>> rows; // one value a column; a Count column holds whole numbers
};

// story, then every peak quantity with its time (with heights also the drift
// ratio and the overturning moment), as --peaks writes them.
OutputTable peaksTable(const response::StoryPeaks& peaks);
// mode, period, frequency, participation, effective mass, its ratio and the cumulative ratio.
OutputTable modesTable(const response::ModalProperties& properties);
// story, then the SRSS and CQC of displacement, drift and shear; with the
// design spectrum's analysis of the same stories (story 1 first, as the
// record's), its six columns after them, each name prefixed with design_.
OutputTable rsaTable(const std::vector<response::StoryRsa>& stories,
                     const std::vector<response::StoryRsa>* design = nullptr);

// The table as CSV: the header of its column names, a Count as an integer,
// every other value the shortest text that reads back as the same double.
std::string csvText(const OutputTable& table);

} // namespace files
