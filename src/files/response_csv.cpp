#include "files/response_csv.h"

#include "files/csv.h"
#include "files/output_tables.h"

namespace files {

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

std::string rsaCsv(const std::vector<response::StoryRsa>& stories)
{
    return csvText(rsaTable(stories));
}

std::string setCheckCsv(const response::SetCheck& check, const std::vector<response::SetRecord>& records,
                        const response::DesignSpectrum& design, bool withHeights)
{
    std::string text = "# record-set check against " + design.text + " at damping " + csvNumber(design.damping) +
                       ": " + (check.pass ? "PASS" : "FAIL") + "; design values from the " +
                       (check.meanOfTimeHistories ? "mean" : "envelope") + " of the time histories and the CQC\n";

    CsvTable recordTable("record,natural,scale_factor,pga,base_shear,base_shear_ratio,error");
    for (std::size_t r = 0; r < records.size(); ++r) {
        const response::SetRecord& record = records[r];
        recordTable.text(record.name).raw(record.natural ? "yes" : "no").number(record.scaleFactor);
        if (record.error.empty())
            recordTable.number(record.pga).number(record.peaks.stories[1].shear.value).number(check.baseShearRatios[r]);
        else
            recordTable.empty().empty().empty();
        recordTable.text(record.error).endRow();
    }
    text += recordTable.take() + "\n";

    CsvTable tests("test,value,limit,result");
    for (const response::SetTest& test : check.tests)
        tests.text(test.name).number(test.value).text(test.limit).raw(response::testOutcome(test)).endRow();
    text += tests.take() + "\n";

    CsvTable spectra("period,design_sa,mean_sa");
    for (std::size_t k = 0; k < check.checkPeriods.size(); ++k)
        spectra.number(check.checkPeriods[k]).number(check.designSpectrum[k]).number(check.meanSpectrum[k]).endRow();
    text += spectra.take() + "\n";

    std::string header = "story";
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

} // namespace files
