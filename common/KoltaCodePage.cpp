#include "KoltaCodePage.h"

#include <iconv.h>

#include <cerrno>

#include "Mox_Platform.h"

namespace {
// One iconv descriptor for the duration of a call.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

void PutUtf32(char* out, char32_t c) {
    out[0] = static_cast<char>(c & 0xFF);
    out[1] = static_cast<char>((c >> 8) & 0xFF);
    out[2] = static_cast<char>((c >> 16) & 0xFF);
    out[3] = static_cast<char>((c >> 24) & 0xFF);
}

char32_t GetUtf32(const char* in) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(in);
    return char32_t(b[0]) | (char32_t(b[1]) << 8) | (char32_t(b[2]) << 16) | (char32_t(b[3]) << 24);
}

bool IsScalar(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}
}  // namespace

namespace KoltaCodePage {

std::string WideToGb2312(const std::wstring& text, std::size_t maxBytes, bool& complete) {
    complete = true;
    std::string out;
    Converter conv("GB2312", "UTF-32LE");
    if (!conv.ok()) {
        complete = text.empty();
        return out;
    }
    for (wchar_t wc : text) {
        const char32_t c = static_cast<char32_t>(wc);
        if (!IsScalar(c)) {
            complete = false;
            break;
        }
        char in[4];
        PutUtf32(in, c);
        char buf[8];
        char* inPtr = in;
        char* outPtr = buf;
        size_t inLeft = sizeof in, outLeft = sizeof buf;
        if (iconv(conv.get(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            complete = false;
            break;
        }
        const std::size_t n = sizeof buf - outLeft;
        if (out.size() + n > maxBytes) break;  // cut before a character that does not fit
        out.append(buf, n);
    }
    return out;
}

std::wstring Gbk936ToWide(const std::string& bytes) {
    return LegacyToWide(bytes, "CP936");
}

std::wstring LegacyToWide(const std::string& bytes, const char* codePage) {
    std::wstring out;
    Converter conv("UTF-32LE", codePage);
    if (!conv.ok()) return Mox_Platform::StringToWString(bytes);
    std::string buffer(bytes.size() * 4 + 4, '\0');
    char* inPtr = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = &buffer[0];
        size_t outLeft = buffer.size();
        const size_t rc = iconv(conv.get(), &inPtr, &inLeft, &outPtr, &outLeft);
        const int err = errno;
        for (const char* p = buffer.data(); p < outPtr; p += 4)
            out.push_back(static_cast<wchar_t>(GetUtf32(p)));
        if (rc != static_cast<size_t>(-1)) break;
        if (err == E2BIG) continue;
        // An invalid or cut sequence: mark it and go on after its first byte.
        out.push_back(L'\uFFFD');
        ++inPtr;
        --inLeft;
        iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::string WideToUtf8(const std::wstring& text, std::size_t maxBytes) {
    std::string out;
    for (wchar_t wc : text) {
        const std::string one = Mox_Platform::WStringToString(std::wstring(1, wc));
        if (out.size() + one.size() > maxBytes) break;
        out += one;
    }
    return out;
}

std::wstring CutUtf16Units(const std::wstring& text, std::size_t maxUnits) {
    std::size_t units = 0, keep = 0;
    for (wchar_t wc : text) {
        const std::size_t n = static_cast<char32_t>(wc) > 0xFFFF ? 2 : 1;
        if (units + n > maxUnits) break;
        units += n;
        ++keep;
    }
    return text.substr(0, keep);
}

}  // namespace KoltaCodePage
