#include "studies/request.h"

#include "analysis/defaults.h"
#include "files/csv.h"
#include "files/project_file.h"
#include "platform/errors.h"

namespace studies {

namespace {

using platform::AppError;

// A project key as messages name it.
std::string keyIn(const std::string& key, const std::string& path)
{
    return key + " in \"" + path + "\"";
}

template <typename T>
void layer(std::optional<T>& under, const std::optional<T>& over)
{
    if (over)
        under = over;
}

// A setting read from its text, or the built-in default under `origin`.
analysis::Setting<double> numberOf(const std::optional<Given>& given, const char* defaultText, const char* origin)
{
    return given ? analysis::readNumber(given->text, given->origin) : analysis::readNumber(defaultText, origin);
}

} // namespace

std::string Request::record() const
{
    return records.size() == 1 ? records[0] : std::string(analysis::defaults::kRecordFile);
}

RequestTexts projectTexts(const std::string& path)
{
    const files::Project project = files::parseProject(platform::TextLines::readBytes(path), path);
    RequestTexts texts;
    texts.project = path;
    files::ModelTexts model;
    model.storyCount = static_cast<int>(project.masses.size());
    for (const double mass : project.masses)
        model.masses.push_back(files::csvNumber(mass));
    for (const double stiffness : project.stiffnesses)
        model.stiffnesses.push_back(files::csvNumber(stiffness));
    for (const double height : project.heights)
        model.heights.push_back(files::csvNumber(height));
    texts.modelTable = std::move(model);
    texts.units = project.units; // a project without "units" is undeclared
    if (project.recordPath) {
        texts.records = {{files::projectRecordFile(path, *project.recordPath), keyIn("record.path", path)}};
        // As the window reads it: the imported record in any format, else one sample a line.
        texts.anyFormat = project.useImportedRecord;
    }
    const auto number = [&](double value, const char* key) {
        return Given{files::csvNumber(value), keyIn(key, path)};
    };
    texts.multiplier = number(project.multiplier, "analysis.multiplier");
    texts.damping = number(project.damping, "analysis.damping");
    texts.timeStep = number(project.timeStep, "analysis.time_step");
    texts.steps = Given{std::to_string(project.steps), keyIn("analysis.steps", path)};
    if (project.designSpectrum)
        texts.designSpectrum = Given{*project.designSpectrum, keyIn("design.spectrum", path)};
    if (project.scaleTo)
        texts.scaleTo = Given{*project.scaleTo, keyIn("design.scale_to", path)};
    return texts;
}

Request resolve(const RequestTexts& given, const RequestTexts* under)
{
    // What lies under first, the door's values over it.
    RequestTexts texts = under ? *under : given.project ? projectTexts(*given.project) : RequestTexts{};
    const bool undeclaredUnder = texts.units && !texts.units->declared();
    if (given.modelFile || given.modelTable) {
        texts.modelFile = given.modelFile;
        texts.modelTable = given.modelTable;
    }
    layer(texts.units, given.units);
    if (!given.records.empty() || given.recordList) {
        texts.records = given.records;
        texts.recordList = given.recordList;
        texts.anyFormat = given.anyFormat;
    } else {
        layer(texts.anyFormat, given.anyFormat);
    }
    // Which values come from under, before the door's are laid over them.
    const bool multiplierUnder = texts.multiplier && !given.multiplier;
    const bool timeStepUnder = texts.timeStep && !given.timeStep;
    layer(texts.multiplier, given.multiplier);
    layer(texts.damping, given.damping);
    layer(texts.timeStep, given.timeStep);
    layer(texts.steps, given.steps);
    layer(texts.designSpectrum, given.designSpectrum);
    layer(texts.scaleTo, given.scaleTo);

    Request request;
    request.project = given.project;
    if (texts.modelFile)
        request.modelFile = texts.modelFile->text;
    request.modelTable = texts.modelTable;
    request.units = texts.units.value_or(analysis::Units{});
    for (const Given& record : texts.records)
        request.records.push_back(record.text);
    if (texts.recordList)
        request.recordList = texts.recordList->text;
    request.anyFormat = texts.anyFormat.value_or(true);
    request.isSuite = given.suite;

    // The multiplier belongs to the units it was given with: the example's
    // 1000 under undeclared units, declared by the door, is the declared
    // default of 1, as declaring the units in the window makes it.
    const bool declared = request.units.declared();
    if (multiplierUnder && undeclaredUnder && declared) {
        const analysis::Setting<double> underneath = analysis::readNumber(texts.multiplier->text, texts.multiplier->origin);
        if (underneath.value && analysis::defaults::multiplierResetOnDeclaring(*underneath.value))
            texts.multiplier.reset();
    }
    request.multiplier = numberOf(texts.multiplier, analysis::defaults::multiplierTextFor(declared),
                                  declared ? "the multiplier (default 1 with declared units)" : "the multiplier");
    request.damping = numberOf(texts.damping, analysis::defaults::kDampingText, "the damping ratio");
    request.timeStep = numberOf(texts.timeStep, analysis::defaults::kTimeStepText, "the time step");
    if (!texts.timeStep)
        request.timeStep.origin.clear(); // the built-in step: for files that state none, never against one that does
    // The step count and time step under the door's are those of one record.
    if (texts.steps && (given.steps || !request.suite()))
        request.steps = analysis::readCount(texts.steps->text, texts.steps->origin);
    request.timeStepBinds = given.timeStep.has_value() || (timeStepUnder && !request.suite());

    // The design spectrum is taken at the damping: a damping that does not read is refused first.
    if (texts.designSpectrum) {
        const double damping = request.damping.get();
        try {
            request.design = response::parseDesignSpectrum(texts.designSpectrum->text, damping);
        } catch (const AppError& error) {
            throw AppError(texts.designSpectrum->origin + ": " + error.what());
        }
    }
    if (texts.scaleTo) {
        try {
            request.scaleTo = parseScaleTarget(texts.scaleTo->text);
        } catch (const AppError& error) {
            throw AppError(texts.scaleTo->origin + ": " + error.what());
        }
        if (const auto refusal = scaleTargetRefusal(*request.scaleTo, request.design ? &*request.design : nullptr,
                                                    request.units, texts.scaleTo->origin))
            throw AppError(*refusal);
    }
    return request;
}

void validate(const Request& request)
{
    analysis::checkedSettings(request.damping, request.steps, request.timeStep);
    request.multiplier.get();
}

files::ModelTexts modelTextsOf(const Request& request, platform::TextLines* file)
{
    if (request.modelFile) {
        platform::TextLines own;
        platform::TextLines& lines = file ? *file : own;
        lines.loadFromFile(*request.modelFile);
        return files::parseModelFile(lines.lines, *request.modelFile);
    }
    return request.modelTable ? *request.modelTable : files::defaultModel();
}

analysis::Model modelOf(const files::ModelTexts& texts)
{
    analysis::Model model = analysis::readModel(texts.masses, texts.stiffnesses, texts.storyCount);
    if (!texts.heights.empty())
        analysis::readHeights(model, texts.heights);
    return model;
}

} // namespace studies
