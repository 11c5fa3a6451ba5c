#include "files/output_tables.h"

#include <cmath>

#include "files/csv.h"

namespace files {

OutputTable peaksTable(const response::StoryPeaks& peaks)
{
    OutputTable table;
    table.columns.push_back({"story", Quantity::Count, false, response::kStoryCaption});
    for (const response::StoryQuantity& quantity : response::storyQuantities())
        if (response::holds(peaks, quantity)) {
            table.columns.push_back({quantity.name, quantity.quantity, quantity.mayBeInfinite, quantity.caption});
            if (quantity.timeName)
                table.columns.push_back({quantity.timeName, Quantity::Time, false, response::kTimeCaption});
        }
    for (int i = 1; i <= peaks.storyCount; ++i) {
        const response::StoryPeak& story = peaks.stories[static_cast<std::size_t>(i)];
        std::vector<double> row{static_cast<double>(i)};
        for (const response::StoryQuantity& quantity : response::storyQuantities())
            if (response::holds(peaks, quantity)) {
                if (quantity.peak) {
                    row.push_back((story.*quantity.peak).value);
                    row.push_back((story.*quantity.peak).time);
                } else {
                    row.push_back(story.*quantity.value);
                }
            }
        table.rows.push_back(std::move(row));
    }
    return table;
}

OutputTable modesTable(const response::ModalProperties& properties)
{
    OutputTable table;
    for (const response::ModeQuantity& quantity : response::modeQuantities())
        table.columns.push_back({quantity.name, quantity.quantity, false, quantity.caption});
    for (std::size_t k = 1; k < properties.modes.size(); ++k) {
        const response::ModeProperties& mode = properties.modes[k];
        std::vector<double> row;
        for (const response::ModeQuantity& quantity : response::modeQuantities())
            row.push_back(quantity.value ? mode.*quantity.value : static_cast<double>(k));
        table.rows.push_back(std::move(row));
    }
    return table;
}

OutputTable rsaTable(const std::vector<response::StoryRsa>& stories, const std::vector<response::StoryRsa>* design)
{
    OutputTable table{{{"story", Quantity::Count},
                       {"displacement_srss", Quantity::Length},
                       {"displacement_cqc", Quantity::Length},
                       {"drift_srss", Quantity::Length},
                       {"drift_cqc", Quantity::Length},
                       {"shear_srss", Quantity::Force},
                       {"shear_cqc", Quantity::Force}},
                      {}};
    if (design)
        table.columns.insert(table.columns.end(), {{"design_displacement_srss", Quantity::Length},
                                                   {"design_displacement_cqc", Quantity::Length},
                                                   {"design_drift_srss", Quantity::Length},
                                                   {"design_drift_cqc", Quantity::Length},
                                                   {"design_shear_srss", Quantity::Force},
                                                   {"design_shear_cqc", Quantity::Force}});
    for (std::size_t i = 0; i < stories.size(); ++i) {
        const response::StoryRsa& story = stories[i];
        std::vector<double> row{static_cast<double>(story.story), story.displacementSrss, story.displacementCqc,
                                story.driftSrss, story.driftCqc, story.shearSrss, story.shearCqc};
        if (design) {
            const response::StoryRsa& coded = design->at(i);
            row.insert(row.end(), {coded.displacementSrss, coded.displacementCqc, coded.driftSrss, coded.driftCqc,
                                   coded.shearSrss, coded.shearCqc});
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string csvText(const OutputTable& table)
{
    std::string header;
    for (const Column& column : table.columns)
        header += (header.empty() ? "" : ",") + std::string(column.name);
    CsvTable csv(header);
    for (const std::vector<double>& row : table.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (table.columns[c].quantity == Quantity::Count)
                csv.integer(static_cast<long long>(row[c]));
            else if (table.columns[c].mayBeInfinite && std::isinf(row[c]))
                csv.empty();
            else
                csv.number(row[c]);
        }
        csv.endRow();
    }
    return csv.take();
}

} // namespace files
