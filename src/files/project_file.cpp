#include "files/project_file.h"

#include "analysis/inputs.h"
#include "platform/errors.h"
#include "platform/file_access.h"
#include "platform/text_codec.h"
#include "platform/text_lines.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string_view>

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

// Nesting the reader lets through: the format nests three levels (the
// project, its "stories", a story), and a few more let a value of the wrong
// kind, such as "mass": [3], be named as such by the reader. Anything deeper
// is refused while it is read, before a tree of it is built: a file of
// 100,000 "[" would otherwise take the program down.
constexpr std::size_t kMaxNesting = 8;

// A key as the file writes it, escapes and all, to be quoted in a message.
std::string written(const std::string& text)
{
    return ordered_json(text).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Reads the JSON once without building anything, refusing what nlohmann's
// parser lets by or refuses without naming the key: a key given twice (it
// keeps one of the two silently), a NUL character in a text (a path would be
// cut short at it), a number no double holds and nesting deeper than
// kMaxNesting. It throws AppError naming the place at fault; the tree is
// parsed once the text has passed.
class StrictCheck final : public ordered_json::json_sax_t {
public:
    StrictCheck(const ProjectReader& reader, std::string_view text) : reader_(reader), text_(text) {}

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t number, const string_t& digits) override
    {
        // nlohmann refuses these itself (see parse_error); versions before it took them as infinity.
        if (!std::isfinite(number))
            beyondDouble(digits);
        return value();
    }
    bool string(string_t& text) override
    {
        if (text.find('\0') != std::string::npos)
            reader_.fail(place(), nulInText);
        return value();
    }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override
    {
        Level& object = levels_.back();
        if (name.find('\0') != std::string::npos)
            reader_.fail(place(), "the key " + written(name) + " holds a NUL character; a key never holds one.");
        const bool first = object.keys.insert(name).second;
        const std::string objectPlace = first ? std::string() : place();
        object.key = name;
        object.awaitsValue = true;
        if (!first)
            reader_.fail(place(), "the key " + written(name) + " is given twice in " +
                                      (objectPlace.empty() ? "the project" : objectPlace) +
                                      "; a key is given once in its object.");
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const ordered_json::exception& error) override
    {
        // 406: a number no double holds, of which nlohmann names neither the place nor the line.
        if (error.id == 406)
            beyondDouble(lastToken);
        // nlohmann's message names the line and column.
        std::string why = error.what();
        if (const std::size_t at = why.find("parse error"); at != std::string::npos)
            why = why.substr(at);
        // A raw NUL byte stops the parser like any other stray byte; in a text
        // it is named like a \u0000 there, outside one it is most likely UTF-16
        // that came without its byte-order mark.
        if (position >= 1 && position <= text_.size() && text_[position - 1] == '\0') {
            if (!lastToken.starts_with('"'))
                reader_.fail("", "it is not JSON: " + why +
                                     "; it holds a NUL character: is it UTF-16 without a byte-order mark?");
            if (!levels_.empty() && levels_.back().object && !levels_.back().awaitsValue)
                reader_.fail(place(), "a key holds a NUL character; a key never holds one.");
            reader_.fail(place(), nulInText);
        }
        reader_.fail("", "it is not JSON: " + why);
    }

private:
    struct Level {
        bool object = false;
        std::set<std::string> keys; // an object's keys so far
        std::string key;            // an object's last key
        bool awaitsValue = false;   // an object's last key has not had its value yet
        std::size_t values = 0;     // a list's values before the one being read
    };

    static constexpr const char* nulInText =
        "its text holds a NUL character (\\u0000 or a zero byte); a project's texts never hold one.";

    // Where the value being read is: "analysis.damping", "story 2.mass",
    // "[1][1]" for lists that are no stories; an object's own path while
    // its key is read. Lists count from 1, as the stories do.
    std::string place() const
    {
        std::string where;
        for (std::size_t i = 0; i < levels_.size(); ++i) {
            const Level& level = levels_[i];
            if (level.object) {
                if (level.awaitsValue)
                    where += (where.empty() ? "" : ".") + level.key;
            } else if (i == 1 && where == "stories") {
                where = "story " + std::to_string(level.values + 1);
            } else {
                where += "[" + std::to_string(level.values + 1) + "]";
            }
        }
        return where;
    }

    [[noreturn]] void beyondDouble(const std::string& digits) const
    {
        reader_.fail(place(), "the number " + digits + " is beyond what the program computes with (about 1.8e308 at most).");
    }

    bool open(bool object)
    {
        if (levels_.size() >= kMaxNesting)
            reader_.fail(place(), "lists [ ] and objects { } are nested more than " + std::to_string(kMaxNesting) +
                                      " deep here; a project nests them 3 deep at most.");
        levels_.emplace_back().object = object;
        return true;
    }

    bool close()
    {
        levels_.pop_back();
        return value();
    }

    // The value of the key or the list item being read has ended.
    bool value()
    {
        if (!levels_.empty()) {
            Level& level = levels_.back();
            level.awaitsValue = false;
            ++level.values;
        }
        return true;
    }

    const ProjectReader& reader_;
    std::string_view text_;
    std::vector<Level> levels_;
};

// The file's text as UTF-8, read as the program reads records and lists:
// UTF-16 in either byte order behind its byte-order mark, UTF-8 with or
// without one. A record shows a malformed byte as U+FFFD and goes on; a
// project refuses it, since a key or a record path with a character replaced
// would name something else.
std::string projectText(const std::string& bytes, const ProjectReader& reader)
{
    using platform::TextEncoding;
    TextEncoding encoding = TextEncoding::SystemCodePage;
    std::string text = platform::TextLines::decodeText(bytes, &encoding);
    const bool utf16 = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    const std::string_view body =
        std::string_view(bytes).substr(encoding == TextEncoding::Utf8 ? 3 : utf16 ? 2 : 0);
    // The decoders replace what is malformed, so what was malformed does not
    // come back as it was.
    const std::string utf16Again = utf16 ? platform::utf8ToUtf16(text, encoding == TextEncoding::Utf16BE) : "";
    const std::string_view again = utf16 ? std::string_view(utf16Again) : std::string_view(text);
    if (again != body) {
        const auto at = std::mismatch(body.begin(), body.end(), again.begin(), again.end()).first;
        const std::size_t offset = bytes.size() - body.size() + static_cast<std::size_t>(at - body.begin());
        reader.fail("", utf16 ? "it is not well-formed UTF-16 (" +
                                    std::string(encoding == TextEncoding::Utf16BE ? "big" : "little") +
                                    "-endian, as its byte-order mark says): at byte " + std::to_string(offset) +
                                    " a surrogate has no pair, or a last byte is left over."
                              : "it is not well-formed UTF-8: the byte at " + std::to_string(offset) +
                                    " (counted from 0) is no part of a character. A project is UTF-8 or, with "
                                    "its byte-order mark, UTF-16.");
    }
    return text;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The "selection" object: every key may be left out for its default, and a
// value given is of its kind and within what a selection takes.
ProjectSelection readSelection(const ProjectReader& reader, const ordered_json& object)
{
    const std::string where = "selection";
    reader.onlyKeys(object, where,
                    {"library", "count", "natural_share", "scale_limits", "per_event", "where", "scale_to"});
    ProjectSelection selection;
    const auto whole = [&](const char* key, int least, int fallback) {
        const auto found = object.find(key);
        if (found == object.end())
            return fallback;
        if (!found->is_number_integer() || *found < least || *found > 100000)
            reader.fail(where, "\"" + std::string(key) + "\" must be a whole number from " + std::to_string(least) +
                                   " to 100000, not " + found->dump() + ".");
        return found->get<int>();
    };
    if (object.contains("library"))
        selection.library = reader.text(object, "library", where);
    selection.count = whole("count", 1, selection.count);
    if (object.contains("natural_share")) {
        const double share = reader.number(object, "natural_share", where);
        if (!(share >= 0.0 && share <= 1.0))
            reader.fail(where, "\"natural_share\" must be a share from 0 to 1, not " +
                                   object.at("natural_share").dump() + ".");
        selection.naturalShare = share;
    }
    if (const auto limits = object.find("scale_limits"); limits != object.end()) {
        if (!limits->is_array() || limits->size() != 2 || !(*limits)[0].is_number() || !(*limits)[1].is_number())
            reader.fail(where, "\"scale_limits\" must be a list of two numbers [low, high], not " + limits->dump() + ".");
        selection.scaleLimits = {(*limits)[0].get<double>(), (*limits)[1].get<double>()};
        if (!(selection.scaleLimits.first > 0.0 && selection.scaleLimits.second >= selection.scaleLimits.first))
            reader.fail(where, "\"scale_limits\" " + limits->dump() + " must have 0 < low <= high.");
    }
    selection.perEvent = whole("per_event", 0, selection.perEvent);
    if (object.contains("where"))
        selection.where = reader.text(object, "where", where);
    if (object.contains("scale_to"))
        selection.scaleTo = reader.text(object, "scale_to", where);
    return selection;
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
        if (!project.gravityLoads.empty())
            story["gravity_load"] = project.gravityLoads[i];
        stories.push_back(std::move(story));
    }
    root["stories"] = std::move(stories);
    if (project.recordPath)
        root["record"] = {{"path", *project.recordPath}, {"use_imported", project.useImportedRecord}};
    root["analysis"] = {{"multiplier", project.multiplier},
                        {"damping", project.damping},
                        {"time_step", project.timeStep},
                        {"steps", project.steps}};
    const analysis::ModalDamping& modal = project.modalDamping;
    if (modal.kind == analysis::ModalDamping::Kind::PerMode)
        root["analysis"]["mode_damping"] = modal.ratios;
    else if (modal.kind == analysis::ModalDamping::Kind::Rayleigh)
        root["analysis"]["rayleigh"] = {{modal.anchors.period1, modal.anchors.ratio1},
                                        {modal.anchors.period2, modal.anchors.ratio2}};
    if (project.pDelta)
        root["analysis"]["p_delta"] = true;
    if (project.designSpectrum || project.scaleTo) {
        ordered_json design = ordered_json::object();
        if (project.designSpectrum)
            design["spectrum"] = *project.designSpectrum;
        if (project.scaleTo)
            design["scale_to"] = *project.scaleTo;
        root["design"] = std::move(design);
    }
    if (project.selection) {
        const ProjectSelection& asked = *project.selection;
        ordered_json selection = ordered_json::object();
        if (!asked.library.empty())
            selection["library"] = asked.library;
        selection["count"] = asked.count;
        if (asked.naturalShare)
            selection["natural_share"] = *asked.naturalShare;
        selection["scale_limits"] = {asked.scaleLimits.first, asked.scaleLimits.second};
        selection["per_event"] = asked.perEvent;
        if (!asked.where.empty())
            selection["where"] = asked.where;
        if (asked.scaleTo)
            selection["scale_to"] = *asked.scaleTo;
        root["selection"] = std::move(selection);
    }
    return root.dump(2) + "\n";
}

Project parseProject(const std::string& text, const std::string& path)
{
    const ProjectReader reader(path);
    const std::string json = projectText(text, reader);
    StrictCheck check(reader, json);
    ordered_json::sax_parse(json, &check);
    // nlohmann's parser takes a NUL byte for the end of the text: one in a
    // text or between its values was refused above, one after its end was not.
    if (json.find('\0') != std::string::npos)
        reader.fail("", "it is not JSON: a NUL character follows its end (is the file padded with zero bytes?).");
    // The check has read the same text with the same parser: it parses.
    const ordered_json root = ordered_json::parse(json, nullptr, false);
    if (root.is_discarded())
        reader.fail("", "it is not JSON.");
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
    reader.onlyKeys(root, "", {"format", "version", "units", "stories", "record", "analysis", "design", "selection"});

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
    const bool loads = (*stories)[0].is_object() && (*stories)[0].contains("gravity_load");
    for (int i = 0; i < count; ++i) {
        const std::string where = "story " + std::to_string(i + 1);
        const ordered_json& story = (*stories)[static_cast<std::size_t>(i)];
        if (!story.is_object())
            reader.fail(where, "a story must be an object { \"mass\": ..., \"stiffness\": ... }.");
        reader.onlyKeys(story, where, {"mass", "stiffness", "height", "gravity_load"});
        project.masses.push_back(reader.number(story, "mass", where));
        project.stiffnesses.push_back(reader.number(story, "stiffness", where));
        if (story.contains("height") != heights)
            reader.fail(where, heights ? "\"height\" is missing; give every story its height, or none."
                                       : "it has a \"height\" and story 1 has none; give every story its height, or none.");
        if (heights)
            project.heights.push_back(reader.number(story, "height", where));
        if (story.contains("gravity_load") != loads)
            reader.fail(where, loads ? "\"gravity_load\" is missing; give every story its gravity load, or none."
                                     : "it has a \"gravity_load\" and story 1 has none; give every story its gravity "
                                       "load, or none.");
        if (loads)
            project.gravityLoads.push_back(reader.number(story, "gravity_load", where));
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
    reader.onlyKeys(settings, "analysis",
                    {"multiplier", "damping", "time_step", "steps", "mode_damping", "rayleigh", "p_delta"});
    project.multiplier = reader.number(settings, "multiplier", "analysis");
    project.damping = reader.number(settings, "damping", "analysis");
    project.timeStep = reader.number(settings, "time_step", "analysis");
    const auto steps = settings.find("steps");
    if (steps == settings.end() || !steps->is_number_integer() || *steps < 1 || *steps > analysis::kMaxSteps)
        reader.fail("analysis", "\"steps\" must be a whole number from 1 to " + std::to_string(analysis::kMaxSteps) +
                                    (steps == settings.end() ? std::string(".") : ", not " + steps->dump() + "."));
    project.steps = steps->get<int>();
    if (settings.contains("mode_damping") && settings.contains("rayleigh"))
        reader.fail("analysis", "\"mode_damping\" and \"rayleigh\" both say how the modes are damped; keep one.");
    if (const auto ratios = settings.find("mode_damping"); ratios != settings.end()) {
        if (!ratios->is_array() || ratios->empty() ||
            !std::all_of(ratios->begin(), ratios->end(), [](const ordered_json& r) { return r.is_number(); }))
            reader.fail("analysis", "\"mode_damping\" must be a list of damping ratios, mode 1 first, not " +
                                        ratios->dump() + ".");
        project.modalDamping.kind = analysis::ModalDamping::Kind::PerMode;
        for (const ordered_json& ratio : *ratios)
            project.modalDamping.ratios.push_back(ratio.get<double>());
    }
    if (const auto anchors = settings.find("rayleigh"); anchors != settings.end()) {
        const auto pair = [](const ordered_json& a) {
            return a.is_array() && a.size() == 2 && a[0].is_number() && a[1].is_number();
        };
        if (!anchors->is_array() || anchors->size() != 2 || !pair((*anchors)[0]) || !pair((*anchors)[1]))
            reader.fail("analysis", "\"rayleigh\" must be two anchors [[period, ratio], [period, ratio]], not " +
                                        anchors->dump() + ".");
        project.modalDamping.kind = analysis::ModalDamping::Kind::Rayleigh;
        project.modalDamping.anchors = {(*anchors)[0][0].get<double>(), (*anchors)[0][1].get<double>(),
                                        (*anchors)[1][0].get<double>(), (*anchors)[1][1].get<double>()};
    }
    if (const auto pDelta = settings.find("p_delta"); pDelta != settings.end()) {
        if (!pDelta->is_boolean())
            reader.fail("analysis", "\"p_delta\" must be true or false, not " + pDelta->dump() + ".");
        project.pDelta = pDelta->get<bool>();
    }

    if (root.contains("design")) {
        const ordered_json& design = reader.object(root, "design", "design");
        reader.onlyKeys(design, "design", {"spectrum", "scale_to"});
        if (design.contains("spectrum"))
            project.designSpectrum = reader.text(design, "spectrum", "design");
        if (design.contains("scale_to"))
            project.scaleTo = reader.text(design, "scale_to", "design");
    }
    if (root.contains("selection"))
        project.selection = readSelection(reader, reader.object(root, "selection", "selection"));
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
