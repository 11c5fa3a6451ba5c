#pragma once
// A filter over the record library's columns, as --where gives it:
//
//   pga > 0.1 AND d5_95 >= 10 AND (class = natural OR event = "Kobe, Japan")
//
// Comparisons join with AND and OR (AND binds tighter), NOT negates, and
// parentheses group; keywords in any case. Numeric columns (pga in g, pgv in
// m/s, pgd in m, arias_intensity in m/s, d5_75, d5_95, effective_duration
// and dt in s, samples) take < <= > >= = != against a number; text columns
// (class, event, station, component, format, unit, path) take = and !=
// against a word or a quoted text, compared exactly (class: natural or
// artificial). The filter is read once and evaluated in memory: its text never
// reaches the database.
#include "files/record_library.h"

#include <memory>
#include <string>

namespace studies {

class RecordFilter {
public:
    // Throws AppError quoting the text and saying where, and what, it
    // expected: "The filter \"pga >> 0.1\": at character 6, ...".
    explicit RecordFilter(const std::string& text);
    ~RecordFilter();
    RecordFilter(RecordFilter&&) noexcept;
    RecordFilter& operator=(RecordFilter&&) noexcept;

    bool admits(const files::LibraryRecord& record) const;
    const std::string& text() const { return text_; }

    struct Node;

private:
    std::string text_;
    std::unique_ptr<Node> root_;
};

} // namespace studies
