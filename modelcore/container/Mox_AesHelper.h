#pragma once

#include <string>

#include "Mox_Object.h"
#include "Mox_Types.h"

class AES;

// The document-password cipher of a document: the password is kept in the title only as the
// hexadecimal cipher text of AES under the document-password key.
class MODELCORE_API Mox_AesHelper : public Mox_Object {
public:
    Mox_AesHelper();
    ~Mox_AesHelper();
    Mox_AesHelper(const Mox_AesHelper&) = delete;
    Mox_AesHelper& operator=(const Mox_AesHelper&) = delete;

    // -1023 when the password is not 6 to 16 UTF-16 units (the output is left alone).
    MOX_STATUS aesEncrypt(std::wstring password, std::wstring& cipherText) const;
    // The cipher text of a password in the narrow form some writer encoded it in (at most 16
    // bytes are kept). No length check.
    MOX_STATUS aesEncryptNarrow(const std::string& narrow, std::wstring& cipherText) const;
    // Always 0; an invalid cipher text gives an empty password.
    MOX_STATUS aesUncrypt(std::wstring cipherText, std::wstring& password) const;

    // The key of new helpers: 16 bytes, by default "QMT_B7K9D2X5" and four zero bytes. Files
    // protected under one key open only under that key. The key is never logged.
    static void SetDocumentKey(const unsigned char key[16]);
    static void GetDocumentKey(unsigned char key[16]);
    static void ResetDocumentKey();

private:
    AES* m_aes;
};
