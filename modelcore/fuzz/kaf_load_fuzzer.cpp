// Loads arbitrary bytes as a KAF model file: without a password and, when the file asks for
// one, with the password the seed files are protected with. Any crash, leak, hang or oversized
// allocation on the way is a loader fault.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Mox_DocumentManager.h"

namespace {

// The password of the protected seeds (kaf_seed_writer).
const wchar_t* const kSeedPassword = L"fuzz-pass";

// The input lives in a memory file; the loader opens it by its /proc path like any other.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) {
        m_fd = memfd_create("kaf", MFD_CLOEXEC);
        if (m_fd < 0) return;
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = write(m_fd, data + done, size - done);
            if (n <= 0) {
                close(m_fd);
                m_fd = -1;
                return;
            }
            done += static_cast<std::size_t>(n);
        }
        m_path = L"/proc/self/fd/" + std::to_wstring(m_fd);
    }
    ~MemoryFile() {
        if (m_fd >= 0) close(m_fd);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    const std::wstring& path() const { return m_path; }

private:
    int m_fd = -1;
    std::wstring m_path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryFile file(data, size);
    if (!file.ok()) return 0;
    MOX_STATUS plain;
    {
        Mox_DocumentManager doc;
        plain = doc.LoadDocument(file.path());
    }
    // Without a stored password the second load would repeat the first.
    if (plain == MOX_NEED_PASSWORD || plain == MOX_ERR_PASSWORD) {
        Mox_DocumentManager doc;
        doc.SetUserDePassword(file.path(), kSeedPassword);
        doc.LoadDocument(file.path());
    }
    return 0;
}
