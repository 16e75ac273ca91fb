#include "HAviWriter.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "Mox_Platform.h"
#include "Mox_SafeFile.h"
#include "video/AviEncoder.h"

namespace NS_AnimEngine {

namespace {

// The encoder module, loaded by the first video asked for; null (said once on stderr) when it
// does not load.
const AnimEngineAviApi* Encoders() {
    static const AnimEngineAviApi* api = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string error;
        void* module = Mox_Platform::LoadModuleBeside(reinterpret_cast<const void*>(&Encoders),
                                                      kAviEncoderModule, error);
        if (module)
            if (auto get = reinterpret_cast<AnimEngineAviEncoderApiFn>(dlsym(module, kAviEncoderExport)))
                api = get();
        if (!api)
            std::fprintf(stderr, "Kolta: video output is not available: %s\n",
                         module ? "the module has no encoder" : error.c_str());
    });
    return api;
}

// What keeps a video from the target before anything is written: a folder or another file
// that is not a regular one is never replaced (0 when the target may be written).
int TargetError(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    return S_ISREG(info.st_mode) ? 0 : ESPIPE;
}

}  // namespace

struct HAviWriter::Impl {
    const AnimEngineAviApi* api = nullptr;
    AnimEngineAviEncoder* encoder = nullptr;
    int width = 0;      // of the pictures handed in
    Mox_SafeFile file;  // written under its temporary name, renamed over the target when closed

    ~Impl() {
        if (encoder) api->destroy(encoder);
    }
};

HAviWriter::HAviWriter() = default;
HAviWriter::~HAviWriter() {
    Abandon();
}

bool HAviWriter::IsAvailable(Codec codec) {
    const AnimEngineAviApi* api = Encoders();
    return api && api->isAvailable(codec);
}

bool HAviWriter::IsOpen() const {
    return m_impl != nullptr;
}

HAviWriter::Status HAviWriter::CannotWrite(int error) {
    m_error = error ? error : EIO;
    return kCannotWrite;
}

HAviWriter::Status HAviWriter::Open(const std::string& path, int width, int height, int fps, Codec codec,
                                    int quality) {
    Abandon();
    m_error = 0;
    if (width < 2 || height < 2 || width > 16384 || height > 16384 || fps < 1 || fps > 240 || quality < 0 ||
        quality > 10000 || path.empty() || (codec != kRawVideo && codec != kCinepak))
        return kBadArgument;
    const AnimEngineAviApi* api = Encoders();
    if (!api) return kNotAvailable;
    auto impl = std::make_unique<Impl>();
    impl->api = api;
    impl->width = width;
    int status = kOk;
    impl->encoder = api->create(width, height, fps, codec, quality, &status);
    if (!impl->encoder) return static_cast<Status>(status);
    if (const int error = TargetError(path)) return CannotWrite(error);
    // The frames go into a temporary file beside the target; Close renames it over.
    errno = 0;
    if (!impl->file.Open(path)) return CannotWrite(errno);
    if (api->start(impl->encoder, impl->file.TempPath().c_str()) != kOk)
        return CannotWrite(api->lastError(impl->encoder));
    m_impl = std::move(impl);
    m_frames = 0;
    return kOk;
}

HAviWriter::Status HAviWriter::AddFrame(const unsigned char* rgb, int stride) {
    if (!m_impl) return kBadArgument;
    if (!rgb || stride < m_impl->width * 3) return kBadArgument;
    const int status = m_impl->api->addFrame(m_impl->encoder, rgb, stride);
    if (status == kCannotWrite) return CannotWrite(m_impl->api->lastError(m_impl->encoder));
    if (status != kOk) return static_cast<Status>(status);
    ++m_frames;
    return kOk;
}

HAviWriter::Status HAviWriter::Close() {
    if (!m_impl) return kOk;
    bool ok = m_impl->api->finish(m_impl->encoder) == kOk;
    int error = ok ? 0 : m_impl->api->lastError(m_impl->encoder);
    errno = 0;
    if (ok && !m_impl->file.Commit()) {
        ok = false;
        error = errno;
    }
    m_impl.reset();  // removes the temporary file when anything failed
    return ok ? kOk : CannotWrite(error);
}

void HAviWriter::Abandon() {
    m_impl.reset();
}

}  // namespace NS_AnimEngine
