#include "AnimationPlayApi.h"

#include <cstring>

#include "AnimationPlayApiP.h"
#include "HBhvBehaviorManager.h"
#include "PlaybackMath.h"

using namespace animplayback;

namespace {

const char* Text(const char* text) {
    return text ? text : "";
}

// The low 24 bits of the leading decimal digits (0 without any), exact for any length.
unsigned LeadingId(const std::string& piece) {
    unsigned value = 0;
    for (char ch : piece) {
        if (ch < '0' || ch > '9') break;
        value = (value * 10u + unsigned(ch - '0')) & 0xFFFFFFu;
    }
    return value;
}

std::string Hex(unsigned value) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[value & 0xFu]);
        value >>= 4;
    } while (value != 0);
    return out;
}

}  // namespace

AnimationPlayApiP::AnimationPlayApiP() : record(std::make_unique<AnimationPlayFun>()) {
    Identity(camera);
}

AnimationPlayApi::AnimationPlayApi() : m_p(std::make_unique<AnimationPlayApiP>()) {}

AnimationPlayApi::AnimationPlayApi(const AnimationPlayApi& other) : AnimationPlayApi() {
    *this = other;
}

AnimationPlayApi& AnimationPlayApi::operator=(const AnimationPlayApi& other) {
    if (this == &other) return *this;
    Copy(other.m_p->camera, m_p->camera);
    std::memcpy(m_p->clipPoint, other.m_p->clipPoint, sizeof m_p->clipPoint);
    std::memcpy(m_p->clipNormal, other.m_p->clipNormal, sizeof m_p->clipNormal);
    m_p->clashDisabled = other.m_p->clashDisabled;
    *m_p->record = *other.m_p->record;
    return *this;
}

AnimationPlayApi::~AnimationPlayApi() {
    m_p->record.reset();
    LeaveClashEngine(*m_p);
}

void AnimationPlayApi::RegisterWithEngine() {
    NS_AnimEngine::HBhvBehaviorManager::SetPlaybackFactory(
        []() -> std::unique_ptr<NS_AnimEngine::HBhvPlayback> {
            return std::make_unique<AnimationPlayApi>();
        });
}

// ---- names ----

std::string AnimationPlayApi::plcPathConvert(const std::string& source, bool withPrefix) {
    std::string ids;
    std::size_t start = 0;
    while (start <= source.size()) {
        std::size_t end = source.find('\\', start);
        if (end == std::string::npos) end = source.size();
        if (end > start) {
            if (!ids.empty()) ids += '|';
            ids += Hex(LeadingId(source.substr(start, end - start)));
        }
        start = end + 1;
    }
    if (!ids.empty() && ids[0] == '0') return withPrefix ? "PATH|" + ids : std::string();
    return withPrefix ? "PATH|0|" + ids : ids;
}

void AnimationPlayApi::plcPathConvert(const char* source, char* destination, bool withPrefix) {
    if (!destination) return;
    const std::string converted = plcPathConvert(std::string(Text(source)), withPrefix);
    if (converted.size() >= kPathBufferSize) {
        destination[0] = '\0';
        return;
    }
    std::memcpy(destination, converted.c_str(), converted.size() + 1);
}

std::string AnimationPlayApi::pmiTargetConvert(const char* target) {
    if (!target || std::strlen(target) <= 4) return std::string();
    std::uint32_t id = 0;
    for (const char* p = target + 4; *p >= '0' && *p <= '9'; ++p) id = id * 10u + std::uint32_t(*p - '0');
    return "PMI:" + Hex(id);
}

// ---- slots with converted names ----

void AnimationPlayApi::getModelPlcMtx(const char* path, float matrix[4][4]) {
    if (m_p->record->getModelPlcMtx) m_p->record->getModelPlcMtx(plcPathConvert(Text(path), true), matrix);
}

void AnimationPlayApi::setModelPlcMtx(const char* path, const float matrix[4][4]) {
    if (m_p->record->setModelPlcMtx) m_p->record->setModelPlcMtx(plcPathConvert(Text(path), true), matrix);
}

void AnimationPlayApi::getCamera(const char* name, float scale[3], float matrix[4][4]) {
    if (m_p->record->getCamera) m_p->record->getCamera(Text(name), scale, matrix);
}

void AnimationPlayApi::setCamera(const char* name, const float scale[3], const float matrix[4][4]) {
    if (m_p->record->setCamera) m_p->record->setCamera(Text(name), scale, matrix);
}

void AnimationPlayApi::getCameraTargetPnt(const char* name, float point[3]) {
    if (m_p->record->getCameraTargetPnt) m_p->record->getCameraTargetPnt(Text(name), point);
}

// ---- keys ----

bool AnimationPlayApi::PlayGeoOnOff(const char* path, const char* pmi, bool on) {
    if (!m_p->record->playVisible) return false;
    m_p->record->playVisible(plcPathConvert(Text(path), true), pmiTargetConvert(pmi), on, 0.0f);
    return true;
}

bool AnimationPlayApi::PlayVisible(const char* path, const char* pmi, bool visible, float value) {
    if (!m_p->record->playVisible) return false;
    const std::string source = Text(path);
    std::string target, pmiTarget;
    if (source.find("ZOOM") != std::string::npos) {
        target = source;  // a magnifier window
    } else {
        if (!source.empty()) target = plcPathConvert(source, true);
        pmiTarget = pmiTargetConvert(pmi);
    }
    m_p->record->playVisible(target, pmiTarget, visible, value);
    return true;
}

bool AnimationPlayApi::PlayColor(const char* path, const char* pmi, const float colour[3]) {
    if (!m_p->record->playColor || !colour) return false;
    m_p->record->playColor(plcPathConvert(Text(path), true), pmiTargetConvert(pmi), colour);
    return true;
}

bool AnimationPlayApi::PlayAnimationSound(const char* name, bool on, float value) {
    if (!m_p->record->playSound) return false;
    m_p->record->playSound(Text(name), on, value);
    return true;
}

bool AnimationPlayApi::PlayAnimationImage(const char* name, const char* file, const float position[2],
                                          const float size[3], bool visible) {
    if (!m_p->record->playImage) return false;
    m_p->record->playImage(Text(name), Text(file), position, size, visible);
    return true;
}

void AnimationPlayApi::PlayClipPlane(int step, const char* text1, const char* text2, const float first[3],
                                     const float second[3], bool visible) {
    if (step == 0 && second) {
        std::memcpy(m_p->clipPoint, second, sizeof m_p->clipPoint);
    } else if (step == 1 && first) {
        std::memcpy(m_p->clipNormal, first, sizeof m_p->clipNormal);
    } else if (step == 2 && m_p->record->playClipPlane) {
        m_p->record->playClipPlane(Text(text1), Text(text2), m_p->clipNormal, m_p->clipPoint, visible);
    }
}

bool AnimationPlayApi::Play(int kind, const char* path, const float vector[3], const float matrix[4][4]) {
    if (!vector || !matrix) return true;
    if (kind == 0) modelTanslation(path, vector, matrix);
    if (kind == 1) modelRotation(path, vector, matrix);
    return true;
}

bool AnimationPlayApi::PlayCamera(const char* name, int kind, const float vector[3], const float matrix[4][4],
                                  int mode) {
    if (!matrix) return true;
    if (kind == 0) cameraTranslation(name, vector, matrix);
    if (kind == 1) cameraRotation(name, vector, matrix);
    if (kind == 2) cameraScale(name, vector, matrix, mode);
    return true;
}

void AnimationPlayApi::updateView(void* behaviorManager) {
    if (m_p->record->updateView) m_p->record->updateView(behaviorManager);
}

void AnimationPlayApi::playBegin() {
    if (!m_p->record->playBegin) return;
    m_p->record->playBegin();
    ClearClashDisplay(*m_p);
}

void AnimationPlayApi::playEnd() {
    if (m_p->record->playEnd) m_p->record->playEnd();
}

// ---- matrix math ----

void AnimationPlayApi::CalculatelTanslationMtx(const char* path, const float d[3], float matrix[4][4]) {
    float placement[4][4];
    Identity(placement);
    getModelPlcMtx(path, placement);
    placement[3][0] = placement[3][1] = placement[3][2] = 0;
    float to[4][4], back[4][4], a[4][4], b[4][4];
    Translation(d, to);
    Copy(to, back);
    InvertInPlace(back);
    Multiply(back, placement, a);
    Multiply(a, to, b);
    Multiply(b, matrix, a);
    Copy(a, matrix);
}

void AnimationPlayApi::CalculatelRotationMtx(const char* path, const float c[3], float matrix[4][4]) {
    float placement[4][4];
    Identity(placement);
    getModelPlcMtx(path, placement);
    float w[3];
    for (int j = 0; j < 3; ++j)
        w[j] =
            c[0] * placement[0][j] + c[1] * placement[1][j] + c[2] * placement[2][j] + placement[3][j] - c[j];
    float to[4][4], back[4][4], shift[4][4], a[4][4], b[4][4];
    Translation(c, to);
    Copy(to, back);
    InvertInPlace(back);
    Translation(w, shift);
    Multiply(back, matrix, a);
    Multiply(a, to, b);
    Multiply(b, shift, a);
    Copy(a, matrix);
}

void AnimationPlayApi::modelTanslation(const char* path, const float d[3], const float matrix[4][4]) {
    float m[4][4];
    Copy(matrix, m);
    CalculatelTanslationMtx(path, d, m);
    setModelPlcMtx(path, m);
}

void AnimationPlayApi::modelRotation(const char* path, const float c[3], const float matrix[4][4]) {
    float m[4][4];
    Copy(matrix, m);
    CalculatelRotationMtx(path, c, m);
    setModelPlcMtx(path, m);
}

void AnimationPlayApi::cameraTranslation(const char*, const float*, const float matrix[4][4]) {
    for (int j = 0; j < 3; ++j) m_p->camera[3][j] = matrix[3][j];
}

void AnimationPlayApi::cameraRotation(const char*, const float*, const float matrix[4][4]) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m_p->camera[i][j] = matrix[i][j];
        m_p->camera[i][3] = 0;
    }
    m_p->camera[3][3] = 1;
}

void AnimationPlayApi::cameraScale(const char* name, const float*, const float matrix[4][4], int mode) {
    const float scale[3] = {matrix[3][0], matrix[3][1], matrix[3][2]};
    float(&camera)[4][4] = m_p->camera;
    InvertInPlace(camera);  // a singular matrix stays as it is
    if (mode == 1) {
        const float f = GetFocalDistance(name);
        for (int j = 0; j < 3; ++j) camera[3][j] += f * camera[2][j];
    }
    setCamera(name, scale, camera);
}

float AnimationPlayApi::GetFocalDistance(const char* name) {
    float target[3] = {0, 0, 0};
    float scale[3] = {1, 0, 0};
    float camera[4][4];
    Identity(camera);
    getCamera(name, scale, camera);
    getCameraTargetPnt(name, target);
    return static_cast<float>(VectorLength(double(target[0]) - camera[3][0], double(target[1]) - camera[3][1],
                                           double(target[2]) - camera[3][2]));
}

void AnimationPlayApi::CamaraTargetPntToPosition(const char* name, const float target[3],
                                                 const float matrix[4][4], float position[3]) {
    const float f = GetFocalDistance(name);
    for (int j = 0; j < 3; ++j) position[j] = target[j] + f * matrix[2][j];
}

void AnimationPlayApi::CamaraPositionToTargetPnt(const char* name, const float position[3],
                                                 const float matrix[4][4], float target[3]) {
    const float f = GetFocalDistance(name);
    for (int j = 0; j < 3; ++j) target[j] = position[j] - f * matrix[2][j];
}

// ---- the record ----

AnimationPlayFun* AnimationPlayApi::getAnimationPlayFun() {
    return m_p->record.get();
}

void AnimationPlayApi::setAnimationPlayFun(AnimationPlayFun* source) {
    if (!m_p->record) return;
    if (source)
        *m_p->record = *source;
    else
        m_p->record->Clear();
}

void AnimationPlayApi::GetCameraMatrix(float matrix[4][4]) const {
    Copy(m_p->camera, matrix);
}
