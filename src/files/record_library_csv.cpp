#include "files/csv.h"
#include "files/record_library.h"

namespace files {

std::string libraryCsv(const std::vector<LibraryRecord>& records)
{
    CsvTable table("path,hash,format,samples,dt,unit,event,station,component,class,"
                   "pga,pgv,pgd,arias_intensity,d5_75,d5_95,effective_duration");
    for (const LibraryRecord& record : records) {
        table.text(record.path).text(record.hash).text(record.format).integer(record.samples);
        table.number(record.timeStep).text(record.unit);
        table.text(record.event).text(record.station).text(record.component);
        table.text(record.natural ? "natural" : "artificial");
        table.number(record.pga).number(record.pgv).number(record.pgd).number(record.ariasIntensity);
        table.number(record.d5_75).number(record.d5_95).number(record.effectiveDuration);
        table.endRow();
    }
    return table.take();
}

} // namespace files
