#include "Mox_AesHelper.h"

#include <cstring>
#include <mutex>

#include "AES.h"
#include "Mox_Platform.h"

namespace {

// "QMT_B7K9D2X5" followed by four zero bytes.
const unsigned char kDefaultKey[16] = {'Q', 'M', 'T', '_', 'B', '7', 'K', '9',
                                       'D', '2', 'X', '5', 0,   0,   0,   0};

std::mutex g_keyLock;
unsigned char g_key[16] = {'Q', 'M', 'T', '_', 'B', '7', 'K', '9', 'D', '2', 'X', '5', 0, 0, 0, 0};

}  // namespace

void Mox_AesHelper::SetDocumentKey(const unsigned char key[16]) {
    std::lock_guard<std::mutex> guard(g_keyLock);
    std::memcpy(g_key, key, 16);
}

void Mox_AesHelper::GetDocumentKey(unsigned char key[16]) {
    std::lock_guard<std::mutex> guard(g_keyLock);
    std::memcpy(key, g_key, 16);
}

void Mox_AesHelper::ResetDocumentKey() {
    SetDocumentKey(kDefaultKey);
}

Mox_AesHelper::Mox_AesHelper() {
    unsigned char key[16];
    GetDocumentKey(key);
    m_aes = new AES(key);
    std::memset(key, 0, sizeof key);
}

Mox_AesHelper::~Mox_AesHelper() {
    delete m_aes;
}

MOX_STATUS Mox_AesHelper::aesEncrypt(std::wstring password, std::wstring& cipherText) const {
    const std::size_t units = Mox_Platform::Utf16Length(password);
    if (units < 6 || units > 16) return MOX_ERR_PASSWORD;
    // The block holds 16 bytes; a longer narrow form is cut there, on a character boundary so
    // that the decrypted text stays valid.
    std::string narrow = Mox_Platform::WStringToString(password);
    if (narrow.size() > 16) {
        std::size_t n = 16;
        while (n > 0 && (static_cast<unsigned char>(narrow[n]) & 0xC0) == 0x80) --n;
        narrow.resize(n);
    }
    return aesEncryptNarrow(narrow, cipherText);
}

MOX_STATUS Mox_AesHelper::aesEncryptNarrow(const std::string& narrow, std::wstring& cipherText) const {
    std::string hex;
    m_aes->EncryptHexText(narrow.substr(0, 16), hex);
    cipherText = Mox_Platform::StringToWString(hex);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_AesHelper::aesUncrypt(std::wstring cipherText, std::wstring& password) const {
    std::string plain;
    m_aes->DecryptHexText(Mox_Platform::WStringToString(cipherText), plain);
    password = Mox_Platform::StringToWString(plain);
    return MOX_SUCCESS;
}
