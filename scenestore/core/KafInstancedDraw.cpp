#include "core/KafInstancedDraw.h"

#include <Inventor/C/glue/gl.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/misc/SoContextHandler.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#ifndef GL_VERTEX_PROGRAM_TWO_SIDE
#define GL_VERTEX_PROGRAM_TWO_SIDE 0x8643
#endif
#ifndef GL_LIGHT_MODEL_COLOR_CONTROL
#define GL_LIGHT_MODEL_COLOR_CONTROL 0x81F8
#define GL_SINGLE_COLOR 0x81F9
#endif
#ifndef GL_CURRENT_PROGRAM
#define GL_CURRENT_PROGRAM 0x8B8D
#endif
#ifndef GL_ARRAY_BUFFER
#define GL_ARRAY_BUFFER 0x8892
#define GL_STREAM_DRAW 0x88E0
#endif
#ifndef GL_VERTEX_SHADER
#define GL_VERTEX_SHADER 0x8B31
#define GL_COMPILE_STATUS 0x8B81
#define GL_LINK_STATUS 0x8B82
#endif
#ifndef GL_MAX_VERTEX_ATTRIBS
#define GL_MAX_VERTEX_ATTRIBS 0x8869
#endif
#ifndef GL_RESCALE_NORMAL
#define GL_RESCALE_NORMAL 0x803A
#endif

namespace {

std::atomic<std::uint64_t> g_draws{0};

// The instance attributes: the model-view-projection's columns, then the model-view's.
constexpr GLuint kFirstAttribute = 8;
constexpr int kAttributes = 8;

// What a program is made for, as bits: lit, two-sided, normals normalized, a local viewer, a
// specular part, then two bits a light (off, directional, positional, spot).
enum : std::uint32_t {
    kLit = 1u << 0,
    kTwoSide = 1u << 1,
    kNormalize = 1u << 2,
    kLocalViewer = 1u << 3,
    kSpecular = 1u << 4,
    kLightShift = 8
};
enum LightKind : std::uint32_t { kOff = 0, kDirectional = 1, kPositional = 2, kSpot = 3 };

LightKind KindOf(std::uint32_t key, int light) {
    return LightKind((key >> (kLightShift + 2 * light)) & 3u);
}

// One side's lighting for the lights the key names, as the GL specification gives it with the
// colour as the diffuse material (Coin's colour material) and the products GL keeps.
std::string ShadeSource(std::uint32_t key, const char* side) {
    const std::string s = side;
    std::string out = "    c = gl_" + s + "LightModelProduct.sceneColor;\n";
    for (int i = 0; i < 8; ++i) {
        const LightKind kind = KindOf(key, i);
        if (kind == kOff) continue;
        const std::string light = "gl_LightSource[" + std::to_string(i) + "]";
        const std::string product = "gl_" + s + "LightProduct[" + std::to_string(i) + "]";
        out += "    {\n";
        if (kind == kDirectional) {
            out += "        vec3 vp = normalize(" + light + ".position.xyz);\n";
            out += key & kLocalViewer ? "        vec3 h = normalize(vp - normalize(eye));\n"
                                      : "        vec3 h = " + light + ".halfVector.xyz;\n";
            out += "        float att = 1.0;\n";
        } else {
            out += "        vec3 d = " + light + ".position.xyz / " + light + ".position.w - eye;\n";
            out += "        float dist = length(d);\n        vec3 vp = d / dist;\n";
            out += "        float att = 1.0 / (" + light + ".constantAttenuation + " + light +
                   ".linearAttenuation * dist + " + light + ".quadraticAttenuation * dist * dist);\n";
            if (kind == kSpot) {
                out += "        float spot = dot(-vp, normalize(" + light + ".spotDirection));\n";
                out += "        att *= spot < " + light + ".spotCosCutoff ? 0.0 : pow(spot, " + light +
                       ".spotExponent);\n";
            }
            out += key & kLocalViewer ? "        vec3 h = normalize(vp - normalize(eye));\n"
                                      : "        vec3 h = normalize(vp + vec3(0.0, 0.0, 1.0));\n";
        }
        out += "        float nvp = dot(" + std::string(s == "Back" ? "-n" : "n") + ", vp);\n";
        out += "        vec4 t = " + product + ".ambient + max(nvp, 0.0) * (" + light +
               ".diffuse * gl_Color);\n";
        if (key & kSpecular)
            out += "        t += (nvp > 0.0 ? pow(max(dot(" + std::string(s == "Back" ? "-n" : "n") +
                   ", h), 0.0), gl_" + s + "Material.shininess) : 0.0) * " + product + ".specular;\n";
        out += "        c += att * t;\n    }\n";
    }
    out += "    c.a = gl_Color.a;\n";
    return out;
}

// The fixed-function vertex stage for one instance: the position as GL's own transform computes
// it (column by column, each product added to the sum before it), the normal and eye position by
// the instance's model-view, and the lighting the key names.
std::string ProgramSource(std::uint32_t key) {
    std::string out =
        "#version 120\n"
        "attribute vec4 kMvp0, kMvp1, kMvp2, kMvp3;\n"
        "attribute vec4 kMv0, kMv1, kMv2, kMv3;\n"
        "void main() {\n"
        "    vec4 p = kMvp0 * gl_Vertex.x;\n"
        "    p = kMvp1 * gl_Vertex.y + p;\n"
        "    p = kMvp2 * gl_Vertex.z + p;\n"
        "    gl_Position = kMvp3 * gl_Vertex.w + p;\n";
    if (!(key & kLit)) return out + "    gl_FrontColor = gl_Color;\n    gl_BackColor = gl_Color;\n}\n";
    out += "    vec3 n = mat3(kMv0.xyz, kMv1.xyz, kMv2.xyz) * gl_Normal;\n";
    if (key & kNormalize) out += "    n = normalize(n);\n";
    out +=
        "    vec4 e = kMv0 * gl_Vertex.x + kMv1 * gl_Vertex.y + kMv2 * gl_Vertex.z + kMv3 * gl_Vertex.w;\n";
    out += "    vec3 eye = e.xyz / e.w;\n    vec4 c;\n";
    out += ShadeSource(key, "Front") + "    gl_FrontColor = c;\n";
    if (key & kTwoSide)
        out += ShadeSource(key, "Back") + "    gl_BackColor = c;\n";
    else
        out += "    gl_BackColor = c;\n";
    return out + "}\n";
}

using CreateShader = GLuint (*)(GLenum);
using ShaderSource = void (*)(GLuint, GLsizei, const char* const*, const GLint*);
using CompileShader = void (*)(GLuint);
using GetShaderiv = void (*)(GLuint, GLenum, GLint*);
using CreateProgram = GLuint (*)();
using AttachShader = void (*)(GLuint, GLuint);
using BindAttribLocation = void (*)(GLuint, GLuint, const char*);
using LinkProgram = void (*)(GLuint);
using GetProgramiv = void (*)(GLuint, GLenum, GLint*);
using DeleteShader = void (*)(GLuint);
using DeleteProgram = void (*)(GLuint);
using UseProgram = void (*)(GLuint);
using VertexAttribPointer = void (*)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*);
using EnableVertexAttribArray = void (*)(GLuint);
using DisableVertexAttribArray = void (*)(GLuint);
using VertexAttribDivisor = void (*)(GLuint, GLuint);
using DrawElementsInstanced = void (*)(GLenum, GLsizei, GLenum, const void*, GLsizei);

}  // namespace

bool kafDrawFromClientMemory(const cc_glglue* glue, std::size_t vertices) {
    // Up to this many vertices a software renderer draws from buffer objects.
    constexpr std::size_t kSmallMeshVertices = 65536;
    if (!cc_glglue_has_vertex_buffer_object(glue)) return true;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = renderer && (std::strstr(renderer, "llvmpipe") ||
                                       std::strstr(renderer, "softpipe") || std::strstr(renderer, "swrast"));
    return software && vertices > kSmallMeshVertices;
}

struct KafInstancedDraw::Context {
    std::uint32_t id = 0;
    bool tried = false, ready = false;
    GLuint buffer = 0;
    GLsizei instances = 0;
    std::map<std::uint32_t, GLuint> programs;  // by key; 0 where one failed
    const cc_glglue* glue = nullptr;
    CreateShader createShader = nullptr;
    ShaderSource shaderSource = nullptr;
    CompileShader compileShader = nullptr;
    GetShaderiv getShaderiv = nullptr;
    CreateProgram createProgram = nullptr;
    AttachShader attachShader = nullptr;
    BindAttribLocation bindAttribLocation = nullptr;
    LinkProgram linkProgram = nullptr;
    GetProgramiv getProgramiv = nullptr;
    DeleteShader deleteShader = nullptr;
    DeleteProgram deleteProgram = nullptr;
    UseProgram useProgram = nullptr;
    VertexAttribPointer attribPointer = nullptr;
    EnableVertexAttribArray enableAttrib = nullptr;
    DisableVertexAttribArray disableAttrib = nullptr;
    VertexAttribDivisor divisor = nullptr;
    DrawElementsInstanced drawInstanced = nullptr;

    bool make();
    GLuint program(std::uint32_t key);
};

namespace {

// Never destroyed: Coin may report a context gone during the program's own exit.
std::mutex& ContextsMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::map<std::uint32_t, std::unique_ptr<KafInstancedDraw::Context>>& Contexts() {
    static auto* contexts = new std::map<std::uint32_t, std::unique_ptr<KafInstancedDraw::Context>>;
    return *contexts;
}

// A context that goes takes its programs and buffer with it: called with the context current.
void ContextGone(std::uint32_t id, void*) {
    std::unique_ptr<KafInstancedDraw::Context> context;
    {
        const std::lock_guard<std::mutex> lock(ContextsMutex());
        auto found = Contexts().find(id);
        if (found == Contexts().end()) return;
        context = std::move(found->second);
        Contexts().erase(found);
    }
    if (!context->ready) return;
    for (const auto& entry : context->programs)
        if (entry.second) context->deleteProgram(entry.second);
    if (context->buffer) cc_glglue_glDeleteBuffers(context->glue, 1, &context->buffer);
}

template <class F>
F Proc(const cc_glglue* glue, const char* name) {
    return reinterpret_cast<F>(cc_glglue_getprocaddress(glue, name));
}

}  // namespace

bool KafInstancedDraw::Context::make() {
    glue = cc_glglue_instance(int(id));
    if (!glue || !cc_glglue_glversion_matches_at_least(glue, 3, 3, 0) ||
        !cc_glglue_has_vertex_buffer_object(glue))
        return false;
    GLint attributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    if (attributes < GLint(kFirstAttribute) + kAttributes) return false;
    createShader = Proc<CreateShader>(glue, "glCreateShader");
    shaderSource = Proc<ShaderSource>(glue, "glShaderSource");
    compileShader = Proc<CompileShader>(glue, "glCompileShader");
    getShaderiv = Proc<GetShaderiv>(glue, "glGetShaderiv");
    createProgram = Proc<CreateProgram>(glue, "glCreateProgram");
    attachShader = Proc<AttachShader>(glue, "glAttachShader");
    bindAttribLocation = Proc<BindAttribLocation>(glue, "glBindAttribLocation");
    linkProgram = Proc<LinkProgram>(glue, "glLinkProgram");
    getProgramiv = Proc<GetProgramiv>(glue, "glGetProgramiv");
    deleteShader = Proc<DeleteShader>(glue, "glDeleteShader");
    deleteProgram = Proc<DeleteProgram>(glue, "glDeleteProgram");
    useProgram = Proc<UseProgram>(glue, "glUseProgram");
    attribPointer = Proc<VertexAttribPointer>(glue, "glVertexAttribPointer");
    enableAttrib = Proc<EnableVertexAttribArray>(glue, "glEnableVertexAttribArray");
    disableAttrib = Proc<DisableVertexAttribArray>(glue, "glDisableVertexAttribArray");
    divisor = Proc<VertexAttribDivisor>(glue, "glVertexAttribDivisor");
    drawInstanced = Proc<DrawElementsInstanced>(glue, "glDrawElementsInstanced");
    if (!createShader || !shaderSource || !compileShader || !getShaderiv || !createProgram || !attachShader ||
        !bindAttribLocation || !linkProgram || !getProgramiv || !deleteShader || !deleteProgram ||
        !useProgram || !attribPointer || !enableAttrib || !disableAttrib || !divisor || !drawInstanced)
        return false;
    cc_glglue_glGenBuffers(glue, 1, &buffer);
    return buffer != 0;
}

GLuint KafInstancedDraw::Context::program(std::uint32_t key) {
    const auto found = programs.find(key);
    if (found != programs.end()) return found->second;
    GLuint& made = programs[key];
    const GLuint shader = createShader(GL_VERTEX_SHADER);
    if (!shader) return 0;
    const std::string source = ProgramSource(key);
    const char* text = source.c_str();
    shaderSource(shader, 1, &text, nullptr);
    compileShader(shader);
    GLint ok = 0;
    getShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) {
        made = createProgram();
        attachShader(made, shader);
        static const char* const names[kAttributes] = {"kMvp0", "kMvp1", "kMvp2", "kMvp3",
                                                       "kMv0",  "kMv1",  "kMv2",  "kMv3"};
        for (int a = 0; a < kAttributes; ++a) bindAttribLocation(made, kFirstAttribute + GLuint(a), names[a]);
        linkProgram(made);
        getProgramiv(made, GL_LINK_STATUS, &ok);
        if (!ok) {
            deleteProgram(made);
            made = 0;
        }
    }
    deleteShader(shader);  // kept while attached
    return made;
}

KafInstancedDraw* KafInstancedDraw::forState(SoGLRenderAction* action) {
    const std::uint32_t id = action->getCacheContext();
    Context* context = nullptr;
    {
        const std::lock_guard<std::mutex> lock(ContextsMutex());
        static bool watching = false;
        if (!watching) SoContextHandler::addContextDestructionCallback(ContextGone, nullptr);
        watching = true;
        std::unique_ptr<Context>& entry = Contexts()[id];
        if (!entry) {
            entry = std::make_unique<Context>();
            entry->id = id;
        }
        context = entry.get();
    }
    if (!context->tried) {
        context->tried = true;
        context->ready = context->make();
    }
    if (!context->ready) return nullptr;
    // What the programs leave out, or a program of someone else's in use.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (current != 0 || glIsEnabled(GL_TEXTURE_2D) || glIsEnabled(GL_FOG)) return nullptr;
    for (GLenum plane = GL_CLIP_PLANE0; plane < GL_CLIP_PLANE0 + 6; ++plane)
        if (glIsEnabled(plane)) return nullptr;
    if (glIsEnabled(GL_LIGHTING)) {
        GLint control = GL_SINGLE_COLOR, parameter = GL_DIFFUSE;
        glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &control);
        glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
        if (control != GL_SINGLE_COLOR || !glIsEnabled(GL_COLOR_MATERIAL) || parameter != GL_DIFFUSE)
            return nullptr;
    }
    static thread_local KafInstancedDraw drawer(nullptr);
    drawer.m_context = context;
    return &drawer;
}

namespace {

// GL's own product of two column-major matrices, a times b, term for term in its order.
void MultiplyAsGL(float* product, const float* a, const float* b) {
    float p[16];
    for (int i = 0; i < 4; ++i) {
        const float ai0 = a[i], ai1 = a[4 + i], ai2 = a[8 + i], ai3 = a[12 + i];
        for (int j = 0; j < 4; ++j)
            p[j * 4 + i] = ai0 * b[j * 4] + ai1 * b[j * 4 + 1] + ai2 * b[j * 4 + 2] + ai3 * b[j * 4 + 3];
    }
    for (int k = 0; k < 16; ++k) product[k] = p[k];
}

}  // namespace

void KafInstancedDraw::instanceMatrices(const float* view, const std::vector<const float*>& transforms,
                                        std::vector<float>& out) {
    float projection[16], first[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, first);
    out.resize((transforms.size() + 1) * kFloatsPerInstance);
    float* at = out.data();
    for (std::size_t i = 0; i <= transforms.size(); ++i, at += kFloatsPerInstance) {
        float* mvp = at;
        float* mv = at + 16;
        if (i == 0)
            for (int k = 0; k < 16; ++k) mv[k] = first[k];
        else
            MultiplyAsGL(mv, view, transforms[i - 1]);
        MultiplyAsGL(mvp, projection, mv);
    }
}

void KafInstancedDraw::setInstances(const std::vector<float>& matrices) {
    Context& c = *m_context;
    cc_glglue_glBindBuffer(c.glue, GL_ARRAY_BUFFER, c.buffer);
    cc_glglue_glBufferData(c.glue, GL_ARRAY_BUFFER, intptr_t(matrices.size() * sizeof(float)),
                           matrices.data(), GL_STREAM_DRAW);
    cc_glglue_glBindBuffer(c.glue, GL_ARRAY_BUFFER, 0);
    c.instances = GLsizei(matrices.size() / kFloatsPerInstance);
}

namespace {

// The key of the program for the GL state in force.
std::uint32_t StateKey() {
    if (!glIsEnabled(GL_LIGHTING)) return 0;
    std::uint32_t key = kLit;
    GLboolean flag = GL_FALSE;
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &flag);
    if (flag) key |= kTwoSide;
    glGetBooleanv(GL_LIGHT_MODEL_LOCAL_VIEWER, &flag);
    if (flag) key |= kLocalViewer;
    if (glIsEnabled(GL_NORMALIZE) || glIsEnabled(GL_RESCALE_NORMAL)) key |= kNormalize;
    float specular[4] = {0, 0, 0, 0}, back[4] = {0, 0, 0, 0};
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glGetMaterialfv(GL_BACK, GL_SPECULAR, back);
    const bool shiny = specular[0] != 0 || specular[1] != 0 || specular[2] != 0 || back[0] != 0 ||
                       back[1] != 0 || back[2] != 0;
    for (int i = 0; i < 8; ++i) {
        const GLenum light = GLenum(GL_LIGHT0 + i);
        if (!glIsEnabled(light)) continue;
        float position[4] = {0, 0, 0, 0}, cutoff = 180.0f;
        glGetLightfv(light, GL_POSITION, position);
        glGetLightfv(light, GL_SPOT_CUTOFF, &cutoff);
        const std::uint32_t kind = position[3] == 0.0f ? kDirectional
                                   : cutoff != 180.0f  ? kSpot
                                                       : kPositional;
        key |= kind << (kLightShift + 2 * i);
    }
    if (shiny) key |= kSpecular;
    return key;
}

}  // namespace

bool KafInstancedDraw::drawElements(GLenum mode, GLsizei count, const void* indices) {
    Context& c = *m_context;
    if (c.instances <= 0 || count <= 0) return true;
    const std::uint32_t key = StateKey();
    const GLuint program = c.program(key);
    if (!program) return false;
    c.useProgram(program);
    if (key & kTwoSide) glEnable(GL_VERTEX_PROGRAM_TWO_SIDE);
    GLint bound = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    cc_glglue_glBindBuffer(c.glue, GL_ARRAY_BUFFER, c.buffer);
    const GLsizei stride = GLsizei(kFloatsPerInstance * sizeof(float));
    for (int a = 0; a < kAttributes; ++a) {
        const GLuint location = kFirstAttribute + GLuint(a);
        c.attribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(std::size_t(a) * 4 * sizeof(float)));
        c.divisor(location, 1);
        c.enableAttrib(location);
    }
    c.drawInstanced(mode, count, GL_UNSIGNED_INT, indices, c.instances);
    g_draws.fetch_add(1, std::memory_order_relaxed);
    for (int a = 0; a < kAttributes; ++a) {
        const GLuint location = kFirstAttribute + GLuint(a);
        c.disableAttrib(location);
        c.divisor(location, 0);
    }
    cc_glglue_glBindBuffer(c.glue, GL_ARRAY_BUFFER, GLuint(bound));
    if (key & kTwoSide) glDisable(GL_VERTEX_PROGRAM_TWO_SIDE);
    c.useProgram(0);
    return true;
}

std::uint64_t KafInstancedDraw::drawCount() {
    return g_draws.load(std::memory_order_relaxed);
}
