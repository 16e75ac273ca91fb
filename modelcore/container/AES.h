#pragma once

#include <cstdint>
#include <string>

#include "ModelCoreExport.h"

// AES-128 block cipher (FIPS-197): 16-byte blocks, 16-byte key, 10 rounds.
class MODELCORE_API AES {
public:
    explicit AES(const unsigned char key[16]);
    virtual ~AES();

    void Cipher(unsigned char block[16]) const;
    void InvCipher(unsigned char block[16]) const;

    // The text's first 16 bytes, zero-padded, encrypted, as 32 upper-case hexadecimal digits.
    void EncryptHexText(const std::string& text, std::string& hex) const;
    // Decodes up to 32 hexadecimal digits (either case) and decrypts; the text is the block's
    // bytes up to the first zero. An empty or odd-length text, or a non-digit, gives an empty text.
    void DecryptHexText(const std::string& hex, std::string& text) const;

private:
    unsigned char m_roundKeys[176];
};
