/*
 * Writes response results as CSV text and returns it as a string. Some functions only hand a table
 * from output_tables to csvText; the others fill a CsvTable cell by cell, in the order of the
 * header they gave it, and end each row themselves. The measures' headings and cells both come
 * from walking response::measureQuantities(), which keeps them in step. A value that does not
 * exist takes an empty cell, so that later columns keep their places.
 */
#include "files/response_csv.h"

#include "response/quantities.h"

#include "files/csv.h"
#include "files/output_tables.h"

namespace files {

namespace {

// A record's measures, each as declared; an empty cell where the units give none.
void addMeasures(CsvTable& table, const response::ShownMeasures& shown)
{
    for (const response::MeasureQuantity& measure : response::measureQuantities()) {
        if (const std::optional<double> value = measure.value(shown))
            table.number(*value);
        else
            table.empty();
    }
}

} // namespace

std::string peaksCsv(const response::StoryPeaks& peaks)
{
    return csvText(peaksTable(peaks));
}

std::string modesCsv(const response::ModalProperties& properties)
{
    return csvText(modesTable(properties));
}

std::string spectrumCsv(const std::vector<response::SpectrumPoint>& points, const response::DesignSpectrum* design)
{
    // The same pointer decides the header and the cells, so a row has five cells without a design
    // spectrum and six with one.
    CsvTable table(design ? "period,sd,sv,sa,absolute_acceleration,design_sa" : "period,sd,sv,sa,absolute_acceleration");
    for (const response::SpectrumPoint& point : points) {
        for (double value : {point.period, point.sd, point.sv, point.sa, point.absoluteAcceleration})
            table.number(value);
        if (design) {
            if (const std::optional<double> sa = design->sa(point.period))
                table.number(*sa);
            else
                table.empty();
        }
        table.endRow();
    }
    return table.take();
}

std::string designSpectrumCsv(const std::vector<double>& periods, const response::DesignSpectrum& design)
{
    CsvTable table("period,design_sa");
    for (const double period : periods) {
        table.number(period);
        if (const std::optional<double> sa = design.sa(period))
            table.number(*sa);
        else
            table.empty();
        table.endRow();
    }
    return table.take();
}

std::string rsaCsv(const std::vector<response::StoryRsa>& stories, const std::vector<response::StoryRsa>* design)
{
    return csvText(rsaTable(stories, design));
}

std::string setCheckCsv(const response::SetCheck& check, const std::vector<response::SetRecord>& records,
                        const response::DesignSpectrum& design, bool withHeights)
{
    // The damping at which the spectra are compared may differ from the design spectrum's own;
    // only then does the first line name it as well.
    const double spectrumDamping = response::checkSpectrumDamping(design);
    std::string text = "# record-set check against " + design.text + " at damping " + csvNumber(design.damping) +
                       (spectrumDamping != design.damping
                            ? ", spectra compared at damping " + csvNumber(spectrumDamping)
                            : std::string()) +
                       ": " + response::verdictText(check.verdict) + "; design values from the " +
                       (check.meanOfTimeHistories ? "mean" : "envelope") + " of the time histories and the CQC\n";
    if (check.verdict == response::SetVerdict::Incomplete) {
        std::size_t failed = 0;
        for (const response::SetRecord& record : records)
            failed += record.error.empty() ? 0 : 1;
        text += "# " + std::to_string(failed) + " of " + std::to_string(records.size()) +
                " records failed (see their error): the tests below judge the others, not the set submitted\n";
    }
    if (check.suiteFactor)
        text += "# suite factor " + csvNumber(*check.suiteFactor) +
                ": every record's scale_factor includes it; it lifts the mean spectrum to 90 % of the target where "
                "it falls lowest\n";

    // Four fixed columns, then the measures, then three more; a row must fill all of them in this
    // order, whether its record failed or not.
    std::string recordHeader = "record,class,class_source,scale_factor";
    for (const response::MeasureQuantity& measure : response::measureQuantities())
        recordHeader += std::string(",") + measure.name;
    CsvTable recordTable(recordHeader + ",base_shear,base_shear_ratio,error");
    // The index is needed because check.baseShearRatios runs parallel to records: entry r belongs
    // to record r.
    for (std::size_t r = 0; r < records.size(); ++r) {
        const response::SetRecord& record = records[r];
        recordTable.text(record.name).raw(record.natural ? "natural" : "artificial").text(record.classSource);
        if (record.error.empty()) {
            // A failed record's numbers were never computed: its fields stay empty.
            if (record.scaleFactor)
                recordTable.number(*record.scaleFactor);
            else
                recordTable.empty();
            addMeasures(recordTable, response::shownMeasures(record, check.firstPeriod));
            // The stories count from 1, so stories[1] is the lowest one and its shear is the base
            // shear.
            recordTable.number(record.peaks.stories[1].shear.value).number(check.baseShearRatios[r]);
        } else {
            // The 3 stands for scale_factor, base_shear and base_shear_ratio: with 8 measures, 11
            // empty cells bring the error text under its own column.
            for (std::size_t field = 0; field < 3 + response::measureQuantities().size(); ++field)
                recordTable.empty();
        }
        recordTable.text(record.error).endRow();
    }
    // The added line break makes the blank line that parts this table from the next; the last
    // table gets none.
    text += recordTable.take() + "\n";

    CsvTable tests("test,clause,value,limit,result");
    for (const response::SetTest& test : check.tests)
        tests.text(test.name).text(test.clause).number(test.value).text(test.limit).raw(response::testOutcome(test)).endRow();
    text += tests.take() + "\n";

    CsvTable spectra("period,design_sa,mean_sa");
    // The three lists are read side by side, so designSpectrum and meanSpectrum must be at least
    // as long as checkPeriods.
    for (std::size_t k = 0; k < check.checkPeriods.size(); ++k)
        spectra.number(check.checkPeriods[k]).number(check.designSpectrum[k]).number(check.meanSpectrum[k]).endRow();
    text += spectra.take() + "\n";

    std::string header = "story";
    // These names and the list of values filled per story below must keep the same order, for
    // nothing else ties a cell to its heading. Each quantity takes three columns, so a row has 1 +
    // 3 x 3 = 10 cells, or 1 + 5 x 3 = 16 with heights.
    std::vector<const char*> quantities = {"displacement", "drift", "shear"};
    if (withHeights)
        quantities.insert(quantities.end(), {"drift_ratio", "overturning_moment"});
    for (const char* quantity : quantities)
        header += std::string(",") + quantity + "_time_history," + quantity + "_cqc," + quantity + "_design";
    CsvTable designTable(header);
    for (const response::StoryDesign& story : check.stories) {
        designTable.integer(story.story);
        std::vector<const response::DesignValue*> values = {&story.displacement, &story.drift, &story.shear};
        if (withHeights)
            values.insert(values.end(), {&story.driftRatio, &story.moment});
        for (const response::DesignValue* value : values)
            designTable.number(value->timeHistory).number(value->cqc).number(value->design);
        designTable.endRow();
    }
    return text + designTable.take();
}

std::string recordInfoCsv(const std::string& record, int samples, double timeStep,
                          const response::ShownMeasures& shown)
{
    // A measure added to the list gains its heading here and its cell in addMeasures together.
    std::string header = "record,samples,dt";
    for (const response::MeasureQuantity& measure : response::measureQuantities())
        header += std::string(",") + measure.name;
    CsvTable table(header);
    table.text(record).integer(samples).number(timeStep);
    addMeasures(table, shown);
    table.endRow();
    return table.take();
}

} // namespace files
