// The export reader. Every access checks the JSON type first, so a damaged or
// hostile file can only lead to skipped entries or a refusal, never a crash;
// the parse is iterative, so deep nesting cannot exhaust the stack.
#include "armature/ExportReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

using JsonValue = rapidjson::Value;

// Turns the JSON text of an export into armature data. readArmatureExport() refuses the text only
// for its syntax or outer shape; from then on a bad entry costs only itself. It works in passes
// that need their order: armatures with their bones, then the movements attached to them by name,
// then the display sizes, with finish() last for each armature. The readers go through typed
// member helpers, which give null or a fallback for an absent key or a wrong type.
constexpr double kMaxFrames = 1000000.0;
constexpr double kMaxDisplaySize = 100000.0;

const JsonValue* member(const JsonValue& object, const char* key) {
    // FindMember() may only be called on an object and asserts on other types, so list entries
    // that are plain numbers or strings are stopped here.
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string stringMember(const JsonValue& object, const char* key, const std::string& fallback = std::string()) {
    const JsonValue* v = member(object, key);
    // The length is passed along so that a string with an embedded zero byte is kept whole.
    return (v && v->IsString()) ? std::string(v->GetString(), v->GetStringLength()) : fallback;
}

// A finite number clamped to [low, high], or the fallback.
double numberMember(const JsonValue& object, const char* key, double fallback, double low, double high) {
    const JsonValue* v = member(object, key);
    if (!v || !v->IsNumber()) return fallback;
    double d = v->GetDouble();
    if (!std::isfinite(d)) return fallback;
    // Values outside the range are pulled to its nearest end and not refused: with limits 0 and
    // 100, 250 gives 100 and -2 gives 0.
    return std::min(std::max(d, low), high);
}

// The editor writes booleans; older files write 0/1.
bool boolMember(const JsonValue& object, const char* key, bool fallback) {
    const JsonValue* v = member(object, key);
    if (!v) return fallback;
    if (v->IsBool()) return v->GetBool();
    if (v->IsNumber()) return v->GetDouble() != 0.0;
    return fallback;
}

const JsonValue* arrayMember(const JsonValue& object, const char* key) {
    const JsonValue* v = member(object, key);
    return (v && v->IsArray()) ? v : nullptr;
}

std::string stripExtension(const std::string& name) {
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    // A dot counts only behind the last slash: "ui/hero.png" becomes "ui/hero", while "v1.2/hero"
    // keeps its name because the dot belongs to the folder.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name.substr(0, dot);
    return name;
}

void readStringList(const JsonValue& root, const char* key, std::vector<std::string>& out, int& skipped) {
    const JsonValue* list = arrayMember(root, key);
    if (!list) return;
    for (const JsonValue& v : list->GetArray()) {
        if (v.IsString())
            out.emplace_back(v.GetString(), v.GetStringLength());
        else
            ++skipped;
    }
}

void readBones(const JsonValue& armatureJson, ArmatureData& data, int& skipped) {
    const JsonValue* bones = arrayMember(armatureJson, "bone_data");
    if (!bones) return;
    for (const JsonValue& boneJson : bones->GetArray()) {
        std::string name = stringMember(boneJson, "name");
        if (name.empty()) {
            ++skipped;
            continue;
        }
        // The first bone of a name wins; a repeat is passed over without being counted, and names
        // stay unique for findBone().
        if (data.findBone(name)) continue;
        BoneData bone;
        bone.name = name;
        bone.parent = stringMember(boneJson, "parent");
        if (const JsonValue* displays = arrayMember(boneJson, "display_data")) {
            for (const JsonValue& displayJson : displays->GetArray()) {
                std::string displayName = stringMember(displayJson, "name");
                if (!displayName.empty()) bone.displays.push_back(displayName);
            }
        }
        data.bones.push_back(std::move(bone));
    }
}

void readMovements(const JsonValue& animationJson, ArmatureData& data, int& skipped) {
    const JsonValue* movements = arrayMember(animationJson, "mov_data");
    if (!movements) return;
    for (const JsonValue& movementJson : movements->GetArray()) {
        if (!movementJson.IsObject()) {
            ++skipped;
            continue;
        }
        MovementData movement;
        movement.name = stringMember(movementJson, "name");
        // Read before the timelines, which clamp their events to it. The upper limit also keeps
        // the cast inside the range of int; a missing length gives 0, not the struct's default of
        // 60.
        movement.duration = static_cast<int>(numberMember(movementJson, "dr", 0.0, 0.0, kMaxFrames));
        movement.loop = boolMember(movementJson, "lp", false);
        double scale = numberMember(movementJson, "sc", 1.0, 0.0, 100.0);
        // A factor of 0 would hold the movement at one frame, so 0 and the negatives clamped to it
        // become 1.
        movement.scale = scale > 0.0 ? static_cast<float>(scale) : 1.0f;
        if (const JsonValue* boneTimelines = arrayMember(movementJson, "mov_bone_data")) {
            for (const JsonValue& timeline : boneTimelines->GetArray()) {
                std::string boneName = stringMember(timeline, "name");
                const JsonValue* frames = arrayMember(timeline, "frame_data");
                if (!frames) continue;
                for (const JsonValue& frameJson : frames->GetArray()) {
                    std::string event = stringMember(frameJson, "evt");
                    // A frame without an event name is an ordinary one, so it is not counted as
                    // skipped.
                    if (event.empty()) continue;
                    double frame = numberMember(frameJson, "fi", -1.0, -1.0, kMaxFrames);
                    // The fallback of -1 makes a missing index and a negative one look alike; an
                    // event without a usable frame cannot be placed and is dropped.
                    if (frame < 0.0) {
                        ++skipped;
                        continue;
                    }
                    FrameEventData e;
                    // An event past the end moves to the movement's length: with a length of 60,
                    // frame 75 becomes 60 and frame 12 stays.
                    e.frame = std::min(static_cast<int>(frame), movement.duration);
                    e.bone = boneName.empty() ? std::string("Layer1") : boneName;
                    e.name = event;
                    movement.events.push_back(std::move(e));
                }
            }
        }
        data.movements.push_back(std::move(movement));
    }
}

}  // namespace

bool readArmatureExport(const std::string& text, const std::string& source, ExportData& out, std::string& error) {
    // Clears what an earlier call left, so a refusal hands back empty lists.
    out = ExportData();
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        error = std::string("not valid JSON (") + rapidjson::GetParseError_En(doc.GetParseError()) + " at byte " +
                std::to_string(doc.GetErrorOffset()) + ")";
        return false;
    }
    if (!doc.IsObject()) {
        error = "the top level is not an object";
        return false;
    }
    const JsonValue* armatures = arrayMember(doc, "armature_data");
    if (!armatures) {
        error = "no \"armature_data\" list";
        return false;
    }

    int skipped = 0;
    std::unordered_map<std::string, size_t> byName;
    for (const JsonValue& armatureJson : armatures->GetArray()) {
        std::string name = stringMember(armatureJson, "name");
        if (name.empty() || byName.count(name)) {
            ++skipped;
            continue;
        }
        auto data = std::make_shared<ArmatureData>();
        data->name = name;
        data->source = source;
        readBones(armatureJson, *data, skipped);
        // Taken before the push, the size is the index the new armature is about to get: 0 for the
        // first.
        byName[name] = out.armatures.size();
        out.armatures.push_back(data);
    }

    if (const JsonValue* animations = arrayMember(doc, "animation_data")) {
        for (const JsonValue& animationJson : animations->GetArray()) {
            std::string name = stringMember(animationJson, "name");
            auto it = byName.find(name);
            if (it == byName.end()) {
                ++skipped;
                continue;
            }
            ArmatureData& data = *out.armatures[it->second];
            if (!data.movements.empty()) continue;  // the first animation of a name wins
            readMovements(animationJson, data, skipped);
        }
    }

    // Display sizes: the largest picture among an armature's displays; when none
    // of them is listed, the largest picture of the export; else the default.
    std::unordered_map<std::string, Size> textures;
    Size largest = Size::ZERO;
    if (const JsonValue* list = arrayMember(doc, "texture_data")) {
        for (const JsonValue& textureJson : list->GetArray()) {
            std::string name = stringMember(textureJson, "name");
            float w = static_cast<float>(numberMember(textureJson, "width", 0.0, 0.0, kMaxDisplaySize));
            float h = static_cast<float>(numberMember(textureJson, "height", 0.0, 0.0, kMaxDisplaySize));
            if (name.empty() || w <= 0.0f || h <= 0.0f) {
                ++skipped;
                continue;
            }
            // Names lose their extension on both sides, so a display "hero.png" finds a texture
            // listed as "hero".
            textures[stripExtension(name)] = Size(w, h);
            largest.width = std::max(largest.width, w);
            largest.height = std::max(largest.height, h);
        }
    }
    for (auto& data : out.armatures) {
        Size size = Size::ZERO;
        for (const BoneData& bone : data->bones) {
            for (const std::string& display : bone.displays) {
                auto it = textures.find(stripExtension(display));
                if (it == textures.end()) continue;
                // Width and height grow separately: pictures of 100 x 20 and 30 x 80 give a box of
                // 100 x 80, which is the size of neither.
                size.width = std::max(size.width, it->second.width);
                size.height = std::max(size.height, it->second.height);
            }
        }
        if (size.width <= 0.0f || size.height <= 0.0f) size = largest;
        if (size.width <= 0.0f || size.height <= 0.0f) size = Size(kDefaultArmatureWidth, kDefaultArmatureHeight);
        data->size = size;
        // Has to follow the movement pass, since it sorts the events and adds bones for those
        // whose timeline name is in no bone list.
        data->finish();
    }

    // The names are handed out as written; loadExport() puts the export's folder in front.
    readStringList(doc, "config_file_path", out.sheetFiles, skipped);
    readStringList(doc, "config_png_path", out.imageFiles, skipped);
    out.skippedEntries = skipped;
    return true;
}

}  // namespace engine
