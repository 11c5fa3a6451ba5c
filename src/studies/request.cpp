#include "studies/request.h"

#include "platform/save_file.h"

#include "analysis/defaults.h"
#include "analysis/gravity.h"
#include "files/csv.h"
#include "files/project_file.h"
#include "platform/errors.h"
#include "platform/message_quote.h"
#include "platform/number_text.h"

#include <cmath>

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

void layModalDamping(RequestTexts& texts, const analysis::ModalDamping& damping, const std::string& perModeOrigin,
                     const std::string& rayleighOrigin)
{
    if (damping.kind == analysis::ModalDamping::Kind::PerMode)
        texts.modeDamping = Given{analysis::modalDampingText(damping), perModeOrigin};
    else if (damping.kind == analysis::ModalDamping::Kind::Rayleigh)
        texts.rayleigh = Given{analysis::modalDampingText(damping), rayleighOrigin};
}

RequestTexts projectTexts(const std::string& path, std::optional<files::ProjectSelection>* selection)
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
    layModalDamping(texts, project.modalDamping, keyIn("analysis.mode_damping", path), keyIn("analysis.rayleigh", path));
    texts.pDelta = project.pDelta;
    if (!project.gravityLoads.empty())
        texts.gravityLoads = GivenLoads{project.gravityLoads, keyIn("stories[].gravity_load", path), true};
    texts.timeStep = number(project.timeStep, "analysis.time_step");
    texts.steps = Given{std::to_string(project.steps), keyIn("analysis.steps", path)};
    if (project.designSpectrum)
        texts.designSpectrum = Given{*project.designSpectrum, keyIn("design.spectrum", path)};
    if (project.scaleTo)
        texts.scaleTo = Given{*project.scaleTo, keyIn("design.scale_to", path)};
    if (selection) {
        *selection = project.selection;
        if (*selection && !(*selection)->library.empty())
            (*selection)->library = files::projectRecordFile(path, (*selection)->library);
        // A pick scales as the selection asked, over the runs' design.scale_to.
        if (*selection && (*selection)->scaleTo)
            texts.scaleTo = Given{*(*selection)->scaleTo, keyIn("selection.scale_to", path)};
    }
    return texts;
}

std::vector<InputFile> inputFiles(const Request& request)
{
    std::vector<InputFile> inputs;
    if (request.modelFile)
        inputs.push_back({"--model", *request.modelFile});
    if (request.project)
        inputs.push_back({"--project", *request.project});
    if (request.gravityLoadsFile)
        inputs.push_back({"--gravity-loads", *request.gravityLoadsFile});
    if (request.recordList)
        inputs.push_back({"--records", *request.recordList});
    for (std::size_t i = 0; i < request.records.size(); ++i)
        inputs.push_back({i < request.recordOrigins.size() ? request.recordOrigins[i] : "--record", request.records[i]});
    return inputs;
}

std::optional<std::string> outputOverInput(const std::string& option, const std::string& path,
                                           const std::vector<InputFile>& inputs)
{
    for (const InputFile& input : inputs)
        if (platform::sameFile(path, input.path))
            return option + " names \"" + path + "\", which " + input.option + " reads; an output never replaces an input";
    return std::nullopt;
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
    if (given.modeDamping || given.rayleigh) {
        texts.modeDamping = given.modeDamping;
        texts.rayleigh = given.rayleigh;
    }
    layer(texts.pDelta, given.pDelta);
    if (given.gravityLoadsFile || given.gravityLoads) {
        texts.gravityLoadsFile = given.gravityLoadsFile;
        texts.gravityLoads = given.gravityLoads;
    }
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
    for (const Given& record : texts.records) {
        request.records.push_back(record.text);
        request.recordOrigins.push_back(record.origin);
    }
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
    if (texts.modeDamping && texts.rayleigh)
        throw AppError(texts.modeDamping->origin + " and " + texts.rayleigh->origin +
                       " both say how the modes are damped; give one of them.");
    if (texts.modeDamping)
        request.modalDamping = analysis::parseModeDamping(texts.modeDamping->text, texts.modeDamping->origin);
    else if (texts.rayleigh)
        request.modalDamping = analysis::parseRayleigh(texts.rayleigh->text, texts.rayleigh->origin);
    request.pDelta = texts.pDelta.value_or(false);
    if (texts.gravityLoadsFile)
        request.gravityLoadsFile = texts.gravityLoadsFile->text;
    request.gravityLoads = texts.gravityLoads;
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

std::vector<double> readGravityLoads(const std::string& path)
{
    const std::vector<std::string> lines = platform::TextLines::decode(platform::TextLines::readBytes(path));
    std::vector<double> loads{0.0};
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string line = lines[n].substr(0, lines[n].find('#')); // '#' starts a comment
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        double load = NAN;
        try {
            load = platform::textToFloat(line);
        } catch (const AppError&) {
        }
        if (!std::isfinite(load) || load < 0.0)
            throw AppError("\"" + path + "\", line " + std::to_string(n + 1) + ": " + platform::quoteForMessage(line) +
                           " is not a floor's gravity load (a number, zero or more, in the model's force unit).");
        loads.push_back(load);
    }
    return loads;
}

analysis::Model modelOf(const Request& request, const files::ModelTexts& texts)
{
    analysis::Model model = modelOf(texts);
    const int N = model.storyCount;
    std::vector<double> floors;
    std::string origin;
    if (request.gravityLoadsFile) {
        floors = readGravityLoads(*request.gravityLoadsFile);
        origin = "\"" + *request.gravityLoadsFile + "\"";
    } else if (request.gravityLoads) {
        floors = request.gravityLoads->floors;
        floors.insert(floors.begin(), 0.0);
        origin = request.gravityLoads->origin;
        for (std::size_t i = 1; i < floors.size(); ++i)
            if (!std::isfinite(floors[i]) || floors[i] < 0.0)
                throw AppError(origin + ": floor " + std::to_string(i) + "'s gravity load " + files::csvNumber(floors[i]) +
                               " is not a number, zero or more.");
    }
    const bool declared = request.units.declared();
    if (!floors.empty()) {
        if (!declared)
            throw AppError(origin + ": gravity loads are in the model's force unit, which needs declared units "
                                    "(the model's and the record's).");
        if (floors.size() != static_cast<std::size_t>(N) + 1)
        {
            const std::size_t given = floors.size() - 1;
            const std::string count = given == 0   ? std::string("no floor's gravity load")
                                      : given == 1 ? std::string("1 floor's gravity load")
                                                   : std::to_string(given) + " floors' gravity loads";
            throw AppError(origin + " gives " + count + " for a model of " + std::to_string(N) +
                           " stories; give one for each floor, floor 1 first.");
        }
        // Loads given for this run serve P-Delta, θ and k·h/P, which all need
        // heights; a project's are kept with it whether or not it has them.
        if (!model.hasHeights() && !(request.gravityLoads && request.gravityLoads->stored) && !request.pDelta)
            throw AppError(origin + ": gravity loads serve P-Delta, the stability coefficient and the "
                                    "stiffness-to-weight ratio, which need every story's height; the model has none.");
    } else if (declared) {
        floors = analysis::floorWeights(model, analysis::modelGravity(request.units));
    }
    // Each story carries the floors from it up: a sum that no double holds is refused here, by what was summed.
    const std::vector<double> carried = analysis::storyGravityLoads(floors);
    for (std::size_t i = carried.size(); i-- > 1;)
        if (!std::isfinite(carried[i]))
            throw AppError((origin.empty() ? std::string("The gravity loads, g times the masses,")
                                           : origin + ": the gravity loads") +
                           " from floor " + std::to_string(i) + " up add up to more than a number can hold.");
    if (request.pDelta && !declared)
        throw AppError("P-Delta needs declared units: the gravity loads are g times the masses, in the model's "
                       "force unit.");
    if (!floors.empty())
        analysis::applyGravity(model, floors, request.pDelta); // refuses P-Delta without heights
    return model;
}

analysis::AnalysisSettings analysisSettings(const Request& request)
{
    analysis::AnalysisSettings settings = analysis::checkedSettings(request.damping, request.steps, request.timeStep);
    settings.modal = request.modalDamping;
    settings.units = request.units;
    return settings;
}

} // namespace studies
