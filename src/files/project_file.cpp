#include "files/project_file.h"

#include "analysis/inputs.h"
#include "platform/errors.h"
#include "platform/file_access.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

namespace files {

namespace {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

const char* const kFormat = "mdof-project";

class ProjectReader {
public:
    explicit ProjectReader(const std::string& path) : file_("Project file \"" + path + "\"") {}

    [[noreturn]] void fail(const std::string& where, const std::string& why) const
    {
        throw platform::AppError(file_ + (where.empty() ? "" : ", " + where) + ": " + why);
    }

    // Every key of the object is one this version knows.
    void onlyKeys(const ordered_json& object, const std::string& where, std::initializer_list<const char*> known) const
    {
        const std::set<std::string> allowed(known.begin(), known.end());
        for (const auto& item : object.items())
            if (allowed.count(item.key()) == 0) {
                std::string list;
                for (const char* key : known)
                    list += (list.empty() ? "\"" : ", \"") + std::string(key) + "\"";
                fail(where, "the key \"" + item.key() + "\" is unknown; " +
                                (where.empty() ? "a project" : where) + " has the keys " + list + ".");
            }
    }

    const ordered_json& object(const ordered_json& parent, const char* key, const std::string& where) const
    {
        const ordered_json& value = parent.at(key);
        if (!value.is_object())
            fail(where, "\"" + std::string(key) + "\" must be an object { ... }.");
        return value;
    }

    double number(const ordered_json& parent, const char* key, const std::string& where) const
    {
        const auto found = parent.find(key);
        if (found == parent.end())
            fail(where, "\"" + std::string(key) + "\" is missing.");
        if (!found->is_number())
            fail(where, "\"" + std::string(key) + "\" must be a number, not " + found->dump() + ".");
        return found->get<double>();
    }

    std::string text(const ordered_json& parent, const char* key, const std::string& where) const
    {
        const auto found = parent.find(key);
        if (found == parent.end())
            fail(where, "\"" + std::string(key) + "\" is missing.");
        if (!found->is_string())
            fail(where, "\"" + std::string(key) + "\" must be a text in quotes, not " + found->dump() + ".");
        return found->get<std::string>();
    }

private:
    std::string file_;
};

std::string joined(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

} // namespace

std::string projectJson(const Project& project)
{
    ordered_json root;
    root["format"] = kFormat;
    root["version"] = kProjectVersion;
    if (project.units.declared())
        root["units"] = {{"model", analysis::unitsName(project.units.model)},
                         {"record", analysis::unitName(project.units.record)}};
    ordered_json stories = ordered_json::array();
    for (std::size_t i = 0; i < project.masses.size(); ++i) {
        ordered_json story;
        story["mass"] = project.masses[i];
        story["stiffness"] = project.stiffnesses[i];
        if (!project.heights.empty())
            story["height"] = project.heights[i];
        stories.push_back(std::move(story));
    }
    root["stories"] = std::move(stories);
    if (project.recordPath)
        root["record"] = {{"path", *project.recordPath}, {"use_imported", project.useImportedRecord}};
    root["analysis"] = {{"multiplier", project.multiplier},
                        {"damping", project.damping},
                        {"time_step", project.timeStep},
                        {"steps", project.steps}};
    if (project.designSpectrum || project.scaleTo) {
        ordered_json design = ordered_json::object();
        if (project.designSpectrum)
            design["spectrum"] = *project.designSpectrum;
        if (project.scaleTo)
            design["scale_to"] = *project.scaleTo;
        root["design"] = std::move(design);
    }
    return root.dump(2) + "\n";
}

Project parseProject(const std::string& text, const std::string& path)
{
    const ProjectReader reader(path);
    ordered_json root;
    try {
        root = ordered_json::parse(text);
    } catch (const ordered_json::parse_error& error) {
        // nlohmann's message names the line and column.
        std::string why = error.what();
        if (const std::size_t at = why.find("parse error"); at != std::string::npos)
            why = why.substr(at);
        reader.fail("", "it is not JSON: " + why);
    }
    if (!root.is_object())
        reader.fail("", "it is not a project: a project is a JSON object { ... }.");
    const auto format = root.find("format");
    if (format == root.end() || *format != kFormat)
        reader.fail("", "it is not a project: its \"format\" must be \"" + std::string(kFormat) + "\".");
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer() || *version != kProjectVersion)
        reader.fail("", "version " + (version == root.end() ? std::string("(none)") : version->dump()) +
                            " is not one this program reads; it reads version " + std::to_string(kProjectVersion) +
                            ".");
    reader.onlyKeys(root, "", {"format", "version", "units", "stories", "record", "analysis", "design"});

    Project project;
    if (root.contains("units")) {
        const ordered_json& units = reader.object(root, "units", "units");
        reader.onlyKeys(units, "units", {"model", "record"});
        const std::string model = reader.text(units, "model", "units");
        const std::string record = reader.text(units, "record", "units");
        const auto modelUnits = analysis::modelUnitsNamed(model);
        if (!modelUnits)
            reader.fail("units", "the model units \"" + model + "\" are unknown; they are one of " +
                                     joined(analysis::modelUnitsNames()) + ".");
        const auto recordUnit = analysis::recordUnitNamed(record);
        if (!recordUnit)
            reader.fail("units", "the record unit \"" + record + "\" is unknown; it is one of " +
                                     joined(analysis::recordUnitNames()) + ".");
        project.units = {*modelUnits, *recordUnit};
    }

    const auto stories = root.find("stories");
    if (stories == root.end() || !stories->is_array())
        reader.fail("", "\"stories\" must be a list [ ... ] of the stories, story 1 first.");
    const int count = static_cast<int>(stories->size());
    if (count < analysis::kMinStories || count > analysis::kMaxModelStories)
        reader.fail("stories", "it lists " + std::to_string(count) + " stories; a model has 2 to " +
                                   std::to_string(analysis::kMaxModelStories) + ".");
    const bool heights = (*stories)[0].is_object() && (*stories)[0].contains("height");
    for (int i = 0; i < count; ++i) {
        const std::string where = "story " + std::to_string(i + 1);
        const ordered_json& story = (*stories)[static_cast<std::size_t>(i)];
        if (!story.is_object())
            reader.fail(where, "a story must be an object { \"mass\": ..., \"stiffness\": ... }.");
        reader.onlyKeys(story, where, {"mass", "stiffness", "height"});
        project.masses.push_back(reader.number(story, "mass", where));
        project.stiffnesses.push_back(reader.number(story, "stiffness", where));
        if (story.contains("height") != heights)
            reader.fail(where, heights ? "\"height\" is missing; give every story its height, or none."
                                       : "it has a \"height\" and story 1 has none; give every story its height, or none.");
        if (heights)
            project.heights.push_back(reader.number(story, "height", where));
    }

    if (root.contains("record")) {
        const ordered_json& record = reader.object(root, "record", "record");
        reader.onlyKeys(record, "record", {"path", "use_imported"});
        project.recordPath = reader.text(record, "path", "record");
        const auto used = record.find("use_imported");
        if (used != record.end() && !used->is_boolean())
            reader.fail("record", "\"use_imported\" must be true or false, not " + used->dump() + ".");
        project.useImportedRecord = used != record.end() && used->get<bool>();
    }

    const auto analysisIt = root.find("analysis");
    if (analysisIt == root.end())
        reader.fail("", "\"analysis\" is missing.");
    const ordered_json& settings = reader.object(root, "analysis", "analysis");
    reader.onlyKeys(settings, "analysis", {"multiplier", "damping", "time_step", "steps"});
    project.multiplier = reader.number(settings, "multiplier", "analysis");
    project.damping = reader.number(settings, "damping", "analysis");
    project.timeStep = reader.number(settings, "time_step", "analysis");
    const auto steps = settings.find("steps");
    if (steps == settings.end() || !steps->is_number_integer() || *steps < 1 || *steps > analysis::kMaxSteps)
        reader.fail("analysis", "\"steps\" must be a whole number from 1 to " + std::to_string(analysis::kMaxSteps) +
                                    (steps == settings.end() ? std::string(".") : ", not " + steps->dump() + "."));
    project.steps = steps->get<int>();

    if (root.contains("design")) {
        const ordered_json& design = reader.object(root, "design", "design");
        reader.onlyKeys(design, "design", {"spectrum", "scale_to"});
        if (design.contains("spectrum"))
            project.designSpectrum = reader.text(design, "spectrum", "design");
        if (design.contains("scale_to"))
            project.scaleTo = reader.text(design, "scale_to", "design");
    }
    return project;
}

std::string projectRecordFile(const std::string& projectPath, const std::string& recordPath)
{
    const fs::path record = platform::pathFromText(recordPath);
    if (record.is_absolute())
        return platform::pathText(record);
    return platform::pathText((platform::pathFromText(projectPath).parent_path() / record).lexically_normal());
}

std::string projectRecordPath(const std::string& projectPath, const std::string& recordFile)
{
    std::error_code error;
    const fs::path folder = fs::absolute(platform::pathFromText(projectPath), error).parent_path();
    const fs::path record = fs::absolute(platform::pathFromText(recordFile), error);
    const fs::path relative = record.lexically_relative(folder);
    return platform::genericPathText(relative.empty() ? record : relative);
}

} // namespace files
