/*
 * Turns ground-motion files into library records and stores them in batches. addToLibrary gathers
 * the paths, asks the library for the fingerprint it holds of each file, lets worker threads read
 * and analyse the files whose content differs, and puts the results from the calling thread.
 * libraryRecordOf does the work for one file: samples in m/s², then the measures, then one
 * spectrum per damping ratio with accelerations in g. The workers need no lock, because an atomic
 * counter deals out the indices and each index has its own result slot. The other public functions
 * check option texts or build lists for callers.
 */
#include "studies/library.h"
#include <cmath>
#include "platform/number_text.h"

#include "files/made_record.h"
#include "files/record_list.h"

#include "analysis/inputs.h"
#include "files/suite_summary.h"
#include "platform/errors.h"
#include "platform/file_access.h"
#include "platform/text_lines.h"
#include "response/record_measures.h"
#include "response/spectrum.h"
#include "studies/record_input.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

namespace studies {

namespace {

// Records written per transaction: a kill loses at most the batch being
// written, and the library never holds a record without its spectra.
constexpr std::size_t kBatch = 32;

// Every regular file under the paths, folders searched recursively, each
// folder's files in name order so that a library is built the same way every time.
std::vector<std::string> filesUnder(const std::vector<std::string>& paths, const std::string& libraryFile,
                                    AddReport& report)
{
    std::vector<std::string> files;
    for (const std::string& given : paths) {
        const std::filesystem::path path = platform::pathFromText(given);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            std::vector<std::string> found;
            // The walk ends at the first error in opening or advancing. What was found up to there
            // is kept, and the folder is reported as one failure.
            for (auto entry = std::filesystem::recursive_directory_iterator(
                     path, std::filesystem::directory_options::skip_permission_denied, error);
                 !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
                // A record list found among the records (a made set's artificial.txt) is none of them.
                if (entry->is_regular_file(error) && !files::looksLikeRecordList(platform::pathText(entry->path())))
                    found.push_back(platform::pathText(std::filesystem::absolute(entry->path()).lexically_normal()));
            if (error)
                report.failures.push_back({given, "the folder cannot be searched: " + error.message()});
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            // A path that is no folder goes in without a check that it exists; addToLibrary finds
            // out when it reads it and reports the reason.
            files.push_back(platform::pathText(std::filesystem::absolute(path).lexically_normal()));
        }
    }
    // Sorted again over all the paths given, because unique drops neighbours only. A file named
    // directly and also found in a given folder counts once, as both spellings were made absolute
    // and normal.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    // A library kept beside its records is not one of them.
    if (!libraryFile.empty()) {
        std::error_code error;
        // Both sides are made canonical so that a link or another spelling of the library's path
        // still matches. The weak form also accepts a library file that does not exist yet.
        const std::filesystem::path library = std::filesystem::weakly_canonical(platform::pathFromText(libraryFile), error);
        std::erase_if(files, [&](const std::string& file) {
            std::error_code ignored;
            const std::filesystem::path path = std::filesystem::weakly_canonical(platform::pathFromText(file), ignored);
            for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
                std::filesystem::path named = library;
                // The suffix goes on the whole file name: for records.db the file records.db-wal
                // is left out too.
                named += suffix;
                if (path == named)
                    return true;
            }
            return false;
        });
    }
    return files;
}

// NGA headers name the record on line 2: "EVENT, [DATE,] STATION, COMPONENT".
void readAt2Names(const std::string& bytes, files::LibraryRecord& record)
{
    std::size_t start = bytes.find('\n');
    if (start == std::string::npos)
        return;
    // When the second line has no line end, npos is cut down to the size and the line runs to the
    // end of the bytes.
    const std::size_t end = std::min(bytes.find('\n', start + 1), bytes.size());
    std::string line = bytes.substr(start + 1, end - start - 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    std::vector<std::string> parts;
    // The bound includes line.size(), so a trailing comma yields an empty last part: "A,B," gives
    // three parts. After the last part `at` is size + 1 and the loop ends.
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t comma = std::min(line.find(',', at), line.size());
        std::string part = line.substr(at, comma - at);
        // For a part of blanks find_first_not_of gives npos and the erase empties it; the next
        // line then has npos + 1 = 0, which is harmless on an empty string.
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        parts.push_back(part);
        at = comma + 1;
    }
    // With fewer than three parts station and component cannot be told apart, so the whole line is
    // kept as the event.
    if (parts.size() < 3) {
        record.event = line;
        return;
    }
    record.component = parts.back();
    record.station = parts[parts.size() - 2];
    record.event = parts[0];
    // Whatever lies between the event and the station joins the event: "E, D, S, C" has four
    // parts, so only k = 1 runs and the event becomes "E, D".
    for (std::size_t k = 1; k + 2 < parts.size(); ++k)
        record.event += ", " + parts[k];
}

// The format as the record read shows it.
const char* formatName(const analysis::Record& record)
{
    return record.peerAt2 ? "PEER AT2" : record.timeStepFromFile ? "time-value" : "one a line";
}

} // namespace

std::vector<InputFile> libraryInputs(const std::string& origin, const std::string& path,
                                     const files::RecordLibrary& library)
{
    std::vector<InputFile> inputs{{origin, path}};
    for (const std::string& record : library.paths())
        inputs.push_back({origin + " (a record of it)", record});
    return inputs;
}

std::vector<double> libraryDampings(const std::vector<std::string>& ratios, const std::string& origin)
{
    std::vector<double> dampings{0.05};
    for (const std::string& text : ratios) {
        // A text that does not read leaves -1 here, so it fails the same range test and gets the
        // same message. The negated test refuses NaN as well.
        double ratio = -1.0;
        try {
            ratio = platform::textToFloat(text);
        } catch (const platform::AppError&) {
        }
        if (!(ratio > 0.0 && ratio < 1.0))
            throw platform::AppError(origin + ": '" + text + "' is not a damping ratio between 0 and 1");
        // Compared as numbers, not as texts: "0.05" or "5e-2" adds nothing to the ratio already in
        // front.
        if (std::find(dampings.begin(), dampings.end(), ratio) == dampings.end())
            dampings.push_back(ratio);
    }
    return dampings;
}

analysis::Setting<double> libraryTimeStep(const std::string& text, const std::string& origin)
{
    analysis::Setting<double> timeStep = analysis::readNumber(text, origin);
    // The refusal is looked at before the value, and the negated comparison catches NaN; infinity
    // needs the test of its own.
    if (!timeStep.refusal.empty() || !(timeStep.get() > 0.0) || !std::isfinite(timeStep.get()))
        throw platform::AppError(origin + ": '" + text + "' is not a positive time step in seconds");
    return timeStep;
}

std::vector<double> libraryPeriods()
{
    std::vector<double> periods = response::periodsEvenInLog(0.01, 10.0, 100);
    // The even spacing in log T can miss 10 s by a rounding error, so the end is set exactly.
    periods.back() = 10.0;
    return periods;
}

files::LibraryRecord libraryRecordOf(const std::string& path, const std::string& bytes, const LibraryAdding& adding,
                                     const std::vector<double>& periods)
{
    // Read in m/s² whatever the file's unit: the library keeps g, m/s and m.
    const analysis::Setting<double> one = analysis::readNumber("1", "the multiplier");
    // An undeclared unit is read as g for the moment, because the file may state its own. Whether
    // it did is known only after the read, and the check on `stated` below refuses it if not.
    const analysis::Units units{analysis::ModelUnits::TonneKilonewtonMetre,
                                adding.unit == analysis::RecordUnit::Undeclared ? analysis::RecordUnit::G : adding.unit};
    const analysis::Record read = readRecord(path, {one, adding.timeStep, false, units, true}, path);
    if (read.count() < 2)
        throw platform::AppError("Ground-motion record \"" + path + "\" has fewer than two samples.");
    files::LibraryRecord record;
    const bool stated = read.inMetresPerSecondSquared; // an AT2's g, or a time-value file's that says g
    if (!stated && adding.unit == analysis::RecordUnit::Undeclared)
        throw platform::AppError("Ground-motion record \"" + path +
                                 "\" does not state its unit; give --record-unit for such records.");
    record.path = path;
    // `bytes` must be the content of the file at `path`: the fingerprint and the AT2 names come
    // from it, while the samples are read through the path.
    record.hash = files::fingerprint(bytes);
    record.format = formatName(read);
    record.samples = read.count();
    record.timeStep = read.timeStep;
    record.unit = stated ? "g" : analysis::unitName(adding.unit);
    if (read.peerAt2)
        readAt2Names(bytes, record);
    // A record whose own header says it was made is artificial whatever the adding says.
    record.natural = !adding.artificial && !files::madeRecordNote(path);
    const response::RecordMeasures measures = response::recordMeasures(read.samples, read.timeStep);
    // Only the accelerations are divided down to g; velocity and displacement stay in m/s and m.
    record.pga = measures.pga / analysis::kStandardGravity;
    record.pgv = measures.pgv;
    record.pgd = measures.pgd;
    record.ariasIntensity = response::ariasIntensity(measures, 1.0);
    record.d5_75 = measures.d5_75;
    record.d5_95 = measures.d5_95;
    record.effectiveDuration = measures.effectiveDuration;
    for (const double damping : adding.dampings) {
        std::vector<double> sa;
        // One thread is enough here, since addToLibrary already spreads the files over its own.
        for (const response::SpectrumPoint& point :
             response::responseSpectrum(read.samples, read.timeStep, damping, periods, 1))
            sa.push_back(point.sa / analysis::kStandardGravity);
        // dampings and spectra grow together: spectra[k] belongs to dampings[k].
        record.dampings.push_back(damping);
        record.spectra.push_back(std::move(sa));
    }
    return record;
}

AddReport addToLibrary(files::RecordLibrary& library, const std::vector<std::string>& paths,
                       const LibraryAdding& adding, analysis::Progress* progress)
{
    AddReport report;
    const std::vector<std::string> files = filesUnder(paths, adding.libraryFile, report);
    // The periods come from the library itself, not from libraryPeriods(), so new spectra are
    // computed at the periods it reports.
    const std::vector<double> periods = library.periods();
    // hardware_concurrency may return 0 when the count is unknown, hence the inner floor of 1.
    const int threads = std::max(1, adding.jobs > 0 ? adding.jobs
                                                    : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    // 70 files make batches of 32, 32 and 6.
    for (std::size_t first = 0; first < files.size(); first += kBatch) {
        const std::size_t end = std::min(files.size(), first + kBatch);
        std::vector<std::optional<files::LibraryRecord>> read(end - first);
        std::vector<std::string> failures(end - first);
        // char and not bool: vector<bool> packs its elements into shared words, and threads
        // writing neighbouring slots would race.
        std::vector<char> unchanged(end - first, 0);
        // The library's connection is asked from this thread only.
        std::vector<std::optional<std::string>> stored;
        for (std::size_t i = first; i < end; ++i)
            stored.push_back(library.hashOf(files[i]));
        std::atomic<std::size_t> next{first};
        const auto work = [&] {
            // next++ hands an index to one thread only. The counter runs past `end` as the threads
            // finish, which does no harm because it is made anew for the next batch.
            for (std::size_t i = next++; i < end; i = next++) {
                const std::size_t slot = i - first;
                try {
                    const std::string bytes = platform::TextLines::readBytes(files[i]);
                    // The fingerprint covers the file's bytes alone, so other dampings or another
                    // unit in `adding` do not make an unchanged file be computed again.
                    if (stored[slot] && *stored[slot] == files::fingerprint(bytes)) {
                        unchanged[slot] = 1;
                        continue;
                    }
                    read[slot] = libraryRecordOf(files[i], bytes, adding, periods);
                } catch (const std::exception& error) {
                    // Caught inside the worker, because an exception leaving a thread's function
                    // would end the program.
                    failures[slot] = error.what();
                }
            }
        };
        {
            // The jthreads join when this block closes, so the slots are complete before they are
            // gathered below. Counting starts at 1 because the calling thread works too: 4 threads
            // are 3 in the pool and this one.
            std::vector<std::jthread> pool;
            for (int t = 1; t < threads; ++t)
                pool.emplace_back(work);
            work();
        }
        std::vector<files::LibraryRecord> batch;
        // Gathered in slot order, so the order of the batch and of the failures does not depend on
        // which thread finished first.
        for (std::size_t slot = 0; slot < read.size(); ++slot) {
            if (read[slot])
                batch.push_back(std::move(*read[slot]));
            else if (unchanged[slot])
                ++report.unchanged;
            else
                report.failures.push_back({files[first + slot], failures[slot]});
        }
        library.put(batch);
        report.added += static_cast<int>(batch.size());
        // Told after the put, so a stop raised here falls between two batches.
        if (progress)
            progress->advance(static_cast<double>(end) / static_cast<double>(files.size()));
    }
    return report;
}

} // namespace studies
