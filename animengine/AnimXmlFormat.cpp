#include "AnimXmlFormat.h"

#include <tinyxml.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "HUtilityXMLGenerator.h"
#include "Mox_Platform.h"
#include "Mox_XmlDepth.h"

namespace NS_AnimEngine {
namespace AnimXml {

const char kRootName[] = "KoltaAnimation";

namespace {

constexpr int kFormat = 1;
constexpr int kMaxDepth = 64;        // nested animations
constexpr int kMaxTick = 100000000;  // about four months at 10 ticks a second
constexpr int kMaxTicksPerSecond = 100000;
constexpr std::size_t kMaxKeys = 1000000;
constexpr std::size_t kMaxTextBytes = 64u << 20;  // the parsed tree takes several times that

// The behaviour manager's flags as they are written, in this order.
struct FlagField {
    const char* name;
    bool HBhvBehaviorManager::*member;
};
const FlagField kFlags[] = {
    {"loop", &HBhvBehaviorManager::m_bLoop},
    {"reverse", &HBhvBehaviorManager::m_bReverse},
    {"playScene", &HBhvBehaviorManager::m_bPlayScene},
    {"notifyBeforePlay", &HBhvBehaviorManager::m_bNotifyBeforePlay},
    {"trackLine", &HBhvBehaviorManager::m_bShowTrackLine},
    {"playRange", &HBhvBehaviorManager::m_bPlayRange},
    {"playSound", &HBhvBehaviorManager::m_bPlaySound},
    {"playPicture", &HBhvBehaviorManager::m_bPlayPic},
    {"playPosRot", &HBhvBehaviorManager::m_bPlayPosRot},
    {"playShowHide", &HBhvBehaviorManager::m_bPlayShowHide},
    {"playClipPlane", &HBhvBehaviorManager::m_bPlayClipPlane},
    {"playColor", &HBhvBehaviorManager::m_bPlayColor},
    {"playCollision", &HBhvBehaviorManager::m_bPlayCollision},
    {"stopAfterCollision", &HBhvBehaviorManager::m_bStopPlayAfterCollision},
    {"clearClipPlane", &HBhvBehaviorManager::m_bClearClipPlane},
};

// Values a key of each interpolator type carries.
int ValueCount(const std::string& type) {
    if (type == "QuatRot") return 4;
    if (type == "Visible" || type == "Sound") return 2;
    if (type == "ClipPlane") return 7;
    return 3;  // Pos, Pivot, Scale, Color
}

// ---- writing ----

void WriteAnimation(HUtilityXMLGenerator& out, const HBhvAnimation& animation) {
    HUtilityXMLTag tag("Animation", true);
    tag.AddProperty("name", animation.GetName());
    tag.AddProperty("target", animation.GetTarget().GetTargetText());
    tag.AddPropertyBool("enabled", animation.enabled);
    tag.AddPropertyBool("loop", animation.loop);
    tag.AddPropertyBool("expanded", animation.expanded);
    tag.AddPropertyBool("locked", animation.IsLocked(false));
    tag.AddPropertyBool("collision", animation.GetTarget().GetCollision());
    std::string ticks;
    for (int tick : animation.GetTimeline().Ticks()) {
        if (!ticks.empty()) ticks += ' ';
        ticks += std::to_string(tick);
    }
    tag.AddProperty("ticks", ticks);
    out.AddTag(tag);
    for (const auto& interpolator : animation.GetInterpolators()) {
        HUtilityXMLTag itag("Interpolator", true);
        itag.AddProperty("type", interpolator->GetType());
        out.AddTag(itag);
        const int count = ValueCount(interpolator->GetType());
        for (const HKeyframe& key : interpolator->GetArray()) {
            HUtilityXMLTag ktag("Key");
            ktag.AddPropertyFloats("v", key.v, count);
            if (!key.text.empty()) ktag.AddProperty("text", key.text);
            if (key.constant) ktag.AddPropertyBool("constant", true);
            out.AddTag(ktag);
        }
        out.CloseTag(itag);
    }
    for (const auto& child : animation.GetChildren()) WriteAnimation(out, *child);
    out.CloseTag(tag);
}

void WriteManager(HUtilityXMLGenerator& out, const HBhvBehaviorManager& manager) {
    HUtilityXMLTag tag("Behavior", true);
    tag.AddProperty("name", manager.GetName());
    tag.AddPropertyInt("ticksPerSecond", manager.m_iTicksPerSecond);
    tag.AddPropertyFloat("currentTick", manager.m_fCurrentTick);
    tag.AddPropertyFloat("rangeStart", manager.m_fRangeStart);
    tag.AddPropertyFloat("rangeEnd", manager.m_fRangeEnd);
    tag.AddPropertyInt("captureKind", manager.m_iCaptureKind);
    tag.AddPropertyInt("collisionDelay", manager.m_iCollisionDelay);
    for (const FlagField& flag : kFlags) tag.AddPropertyBool(flag.name, manager.*flag.member);
    out.AddTag(tag);
    for (const auto& animation : manager.GetAnimationList()) WriteAnimation(out, *animation);
    out.CloseTag(tag);
}

// ---- reading ----

struct Reader {
    std::string error;

    bool Fail(const TiXmlElement* at, const std::string& what) {
        if (error.empty()) {
            error = what;
            if (at) error += " (line " + std::to_string(at->Row()) + ")";
        }
        return false;
    }

    // Attribute text; required ones fail when missing.
    bool Text(const TiXmlElement* e, const char* name, std::string& out, bool required) {
        const char* value = e->Attribute(name);
        if (!value) return !required || Fail(e, std::string("missing attribute ") + name);
        out = value;
        return true;
    }

    bool Int(const TiXmlElement* e, const char* name, long long low, long long high, int& out,
             bool required) {
        const char* value = e->Attribute(name);
        if (!value) return !required || Fail(e, std::string("missing attribute ") + name);
        const char* end = value + std::strlen(value);
        long long parsed = 0;
        const auto r = std::from_chars(value, end, parsed);
        if (r.ec != std::errc() || r.ptr != end || parsed < low || parsed > high)
            return Fail(e, std::string("bad integer in ") + name);
        out = static_cast<int>(parsed);
        return true;
    }

    bool Bool(const TiXmlElement* e, const char* name, bool& out) {
        const char* value = e->Attribute(name);
        if (!value) return true;  // optional, keeps the default
        if (std::strcmp(value, "0") != 0 && std::strcmp(value, "1") != 0)
            return Fail(e, std::string("bad flag in ") + name);
        out = value[0] == '1';
        return true;
    }

    // Blank-separated finite floats, exactly count of them.
    bool Floats(const TiXmlElement* e, const char* name, float* out, int count) {
        std::string text;
        if (!Text(e, name, text, true)) return false;
        const char* p = text.data();
        const char* end = p + text.size();
        for (int i = 0; i < count; ++i) {
            while (p < end && *p == ' ') ++p;
            const auto r = std::from_chars(p, end, out[i]);
            if (r.ec != std::errc() || !std::isfinite(out[i]) || (r.ptr < end && *r.ptr != ' '))
                return Fail(e, std::string("bad number in ") + name);
            p = r.ptr;
        }
        while (p < end && *p == ' ') ++p;
        if (p != end) return Fail(e, std::string("too many numbers in ") + name);
        return true;
    }

    bool Float(const TiXmlElement* e, const char* name, float& out) {
        if (!e->Attribute(name)) return true;
        return Floats(e, name, &out, 1);
    }

    bool Ticks(const TiXmlElement* e, HBhvTimeline& timeline) {
        std::string text;
        if (!Text(e, "ticks", text, true)) return false;
        std::vector<int> ticks;
        const char* p = text.data();
        const char* end = p + text.size();
        while (true) {
            while (p < end && *p == ' ') ++p;
            if (p == end) break;
            long long value = 0;
            const auto r = std::from_chars(p, end, value);
            if (r.ec != std::errc() || (r.ptr < end && *r.ptr != ' ') || value < 0 || value > kMaxTick)
                return Fail(e, "bad key tick");
            if (ticks.size() >= kMaxKeys) return Fail(e, "too many key ticks");
            ticks.push_back(static_cast<int>(value));
            p = r.ptr;
        }
        if (!timeline.SetTicks(std::move(ticks))) return Fail(e, "key ticks do not ascend");
        return true;
    }

    bool Interpolator(const TiXmlElement* e, HBhvAnimation& animation) {
        std::string type;
        if (!Text(e, "type", type, true)) return false;
        if (!HBhvInterpolator::IsKnownType(type)) return Fail(e, "unknown interpolator type " + type);
        if (animation.IsFolder()) return Fail(e, "a folder has no interpolator");
        if (animation.GetInterpolator(type)) return Fail(e, "interpolator " + type + " twice");
        std::vector<HKeyframe> keys;
        const int count = ValueCount(type);
        for (const TiXmlElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Value(), "Key") != 0)
                return Fail(k, std::string("unexpected element ") + k->Value());
            if (keys.size() >= std::size_t(animation.GetTimeline().GetTimelineArrayLength()))
                return Fail(k, "more keys than key ticks");
            HKeyframe key;
            if (!Floats(k, "v", key.v, count) || !Text(k, "text", key.text, false) ||
                !Bool(k, "constant", key.constant))
                return false;
            if (!key.text.empty() && !HBhvUtility::IsSafeResourcePath(key.text))
                return Fail(k, "resource name leaves the resource folder: " + key.text);
            keys.push_back(std::move(key));
        }
        if (keys.size() != std::size_t(animation.GetTimeline().GetTimelineArrayLength()))
            return Fail(e, "fewer keys than key ticks");
        HBhvInterpolator* interpolator = animation.AddInterpolator(type);
        interpolator->GetArray() = std::move(keys);
        return true;
    }

    std::unique_ptr<HBhvAnimation> Animation(const TiXmlElement* e, int depth) {
        if (depth > kMaxDepth) return Fail(e, "animations nested too deeply"), nullptr;
        std::string name, targetText;
        if (!Text(e, "name", name, true) || !Text(e, "target", targetText, true)) return nullptr;
        HBhvTargetObject target;
        if (!HBhvTargetObject::FromText(targetText, target))
            return Fail(e, "bad target " + targetText), nullptr;
        if ((target.GetType() == "SOUND" || target.GetType() == "IMAGE") &&
            !HBhvUtility::IsSafeResourcePath(target.GetPath()))
            return Fail(e, "resource name leaves the resource folder: " + target.GetPath()), nullptr;
        bool collision = false, locked = false;
        auto animation = std::make_unique<HBhvAnimation>(name, target);
        if (!Bool(e, "enabled", animation->enabled) || !Bool(e, "loop", animation->loop) ||
            !Bool(e, "expanded", animation->expanded) || !Bool(e, "locked", locked) ||
            !Bool(e, "collision", collision) || !Ticks(e, animation->GetTimeline()))
            return nullptr;
        animation->GetTarget().SetCollision(collision);
        animation->SetLockedStatus(locked, false);
        for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (std::strcmp(c->Value(), "Interpolator") == 0) {
                if (!Interpolator(c, *animation)) return nullptr;
            } else if (std::strcmp(c->Value(), "Animation") == 0) {
                std::unique_ptr<HBhvAnimation> child = Animation(c, depth + 1);
                if (!child) return nullptr;
                animation->AddChildAnimation(std::move(child));
            } else {
                return Fail(c, std::string("unexpected element ") + c->Value()), nullptr;
            }
        }
        return animation;
    }

    std::unique_ptr<HBhvBehaviorManager> Manager(const TiXmlElement* e) {
        std::string name;
        int tps = 10;
        if (!Text(e, "name", name, false) || !Int(e, "ticksPerSecond", 1, kMaxTicksPerSecond, tps, true))
            return nullptr;
        auto manager = std::make_unique<HBhvBehaviorManager>(tps, name);
        for (const FlagField& flag : kFlags)
            if (!Bool(e, flag.name, manager.get()->*flag.member)) return nullptr;
        if (!Float(e, "currentTick", manager->m_fCurrentTick) ||
            !Float(e, "rangeStart", manager->m_fRangeStart) || !Float(e, "rangeEnd", manager->m_fRangeEnd) ||
            !Int(e, "captureKind", 0, 4, manager->m_iCaptureKind, false) ||
            !Int(e, "collisionDelay", 0, INT_MAX, manager->m_iCollisionDelay, false))
            return nullptr;
        for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (std::strcmp(c->Value(), "Animation") != 0)
                return Fail(c, std::string("unexpected element ") + c->Value()), nullptr;
            std::unique_ptr<HBhvAnimation> animation = Animation(c, 1);
            if (!animation) return nullptr;
            manager->AddAnimation(std::move(animation));
        }
        return manager;
    }
};

}  // namespace

void Write(HUtilityXMLGenerator& generator, const std::vector<std::unique_ptr<HBhvBehaviorManager>>& managers,
           int current, const std::string& version, const std::string& build) {
    generator.AddRawLine("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    HUtilityXMLTag root(kRootName, true);
    root.AddPropertyInt("format", kFormat);
    root.AddProperty("version", version);
    root.AddProperty("build", build);
    root.AddPropertyInt("current", current);
    generator.AddTag(root);
    for (const auto& manager : managers) WriteManager(generator, *manager);
    generator.CloseTag(root);
    generator.Finalize();
}

ParseResult Parse(const char* bytes, std::size_t size,
                  std::vector<std::unique_ptr<HBhvBehaviorManager>>& managers, int& current,
                  std::string& error) {
    managers.clear();
    current = 0;
    // Text stored with its terminating zero reads as the text.
    while (bytes && size > 0 && bytes[size - 1] == '\0') --size;
    if (!bytes || size == 0) {
        error = "no animation data";
        return ParseResult::NotAnimation;
    }
    if (size > kMaxTextBytes) {
        error = "animation data of " + std::to_string(size) + " bytes is too large";
        return ParseResult::Bad;
    }
    const std::string text(bytes, size);
    if (text.find('\0') != std::string::npos) {
        error = "binary data, not animation XML";
        return ParseResult::NotAnimation;
    }
    // TinyXML parses nested elements recursively: text nested deeper than the format allows is
    // refused before it is handed over, so hostile nesting cannot exhaust the stack.
    const std::string valid = Mox_Platform::ValidUtf8(text.data(), text.size());
    if (!Mox_XmlDepth::Within(valid, kMaxDepth + 4)) {
        error = "elements nested too deeply";
        return ParseResult::Bad;
    }
    TiXmlDocument document;
    document.Parse(valid.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        error = std::string("XML error: ") + document.ErrorDesc() + " (line " +
                std::to_string(document.ErrorRow()) + ")";
        return ParseResult::Bad;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || std::strcmp(root->Value(), kRootName) != 0) {
        error =
            std::string("not an animation of this program (root ") + (root ? root->Value() : "missing") + ")";
        return ParseResult::NotAnimation;
    }
    Reader reader;
    int format = 0;
    if (!reader.Int(root, "format", 1, INT_MAX, format, true)) {
        error = reader.error;
        return ParseResult::Bad;
    }
    if (format > kFormat) {
        error = "animation format " + std::to_string(format) + " is newer than this program reads";
        return ParseResult::NotAnimation;
    }
    int chosen = 0;
    if (!reader.Int(root, "current", 0, INT_MAX, chosen, false)) {
        error = reader.error;
        return ParseResult::Bad;
    }
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Value(), "Behavior") != 0) {
            reader.Fail(e, std::string("unexpected element ") + e->Value());
            break;
        }
        std::unique_ptr<HBhvBehaviorManager> manager = reader.Manager(e);
        if (!manager) break;
        managers.push_back(std::move(manager));
    }
    if (!reader.error.empty()) {
        managers.clear();
        error = reader.error;
        return ParseResult::Bad;
    }
    if (chosen >= int(managers.size())) chosen = 0;
    current = chosen;
    return ParseResult::Ok;
}

}  // namespace AnimXml
}  // namespace NS_AnimEngine
