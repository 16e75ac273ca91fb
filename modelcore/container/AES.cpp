#include "AES.h"

#include <cstring>

namespace {

const unsigned char kSBox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16,
};

struct InvSBox {
    unsigned char v[256];
    InvSBox() {
        for (int i = 0; i < 256; ++i) v[kSBox[i]] = static_cast<unsigned char>(i);
    }
};
const InvSBox kInvSBox;

const unsigned char kRcon[10] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36};

unsigned char XTime(unsigned char x) {
    return static_cast<unsigned char>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

unsigned char Mul(unsigned char a, unsigned char b) {
    unsigned char r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

void AddRoundKey(unsigned char s[16], const unsigned char* k) {
    for (int i = 0; i < 16; ++i) s[i] ^= k[i];
}

// The state is kept column by column, as the input bytes come: s[4*c + r].
void ShiftRows(unsigned char s[16]) {
    unsigned char t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t[4 * c + r] = s[4 * ((c + r) % 4) + r];
    std::memcpy(s, t, 16);
}

void InvShiftRows(unsigned char s[16]) {
    unsigned char t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t[4 * ((c + r) % 4) + r] = s[4 * c + r];
    std::memcpy(s, t, 16);
}

void MixColumns(unsigned char s[16]) {
    for (int c = 0; c < 4; ++c) {
        unsigned char* col = s + 4 * c;
        const unsigned char a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = static_cast<unsigned char>(XTime(a0) ^ (XTime(a1) ^ a1) ^ a2 ^ a3);
        col[1] = static_cast<unsigned char>(a0 ^ XTime(a1) ^ (XTime(a2) ^ a2) ^ a3);
        col[2] = static_cast<unsigned char>(a0 ^ a1 ^ XTime(a2) ^ (XTime(a3) ^ a3));
        col[3] = static_cast<unsigned char>((XTime(a0) ^ a0) ^ a1 ^ a2 ^ XTime(a3));
    }
}

void InvMixColumns(unsigned char s[16]) {
    for (int c = 0; c < 4; ++c) {
        unsigned char* col = s + 4 * c;
        const unsigned char a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9);
        col[1] = Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13);
        col[2] = Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11);
        col[3] = Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14);
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

AES::AES(const unsigned char key[16]) {
    std::memcpy(m_roundKeys, key, 16);
    for (int i = 4; i < 44; ++i) {
        unsigned char t[4];
        std::memcpy(t, m_roundKeys + 4 * (i - 1), 4);
        if (i % 4 == 0) {
            const unsigned char first = t[0];
            t[0] = static_cast<unsigned char>(kSBox[t[1]] ^ kRcon[i / 4 - 1]);
            t[1] = kSBox[t[2]];
            t[2] = kSBox[t[3]];
            t[3] = kSBox[first];
        }
        for (int k = 0; k < 4; ++k) m_roundKeys[4 * i + k] = m_roundKeys[4 * (i - 4) + k] ^ t[k];
    }
}

AES::~AES() {
    std::memset(m_roundKeys, 0, sizeof m_roundKeys);
}

void AES::Cipher(unsigned char block[16]) const {
    AddRoundKey(block, m_roundKeys);
    for (int round = 1; round <= 10; ++round) {
        for (int i = 0; i < 16; ++i) block[i] = kSBox[block[i]];
        ShiftRows(block);
        if (round != 10) MixColumns(block);
        AddRoundKey(block, m_roundKeys + 16 * round);
    }
}

void AES::InvCipher(unsigned char block[16]) const {
    AddRoundKey(block, m_roundKeys + 160);
    for (int round = 9; round >= 0; --round) {
        InvShiftRows(block);
        for (int i = 0; i < 16; ++i) block[i] = kInvSBox.v[block[i]];
        AddRoundKey(block, m_roundKeys + 16 * round);
        if (round != 0) InvMixColumns(block);
    }
}

void AES::EncryptHexText(const std::string& text, std::string& hex) const {
    unsigned char block[16] = {};
    std::memcpy(block, text.data(), text.size() < 16 ? text.size() : 16);
    Cipher(block);
    static const char kDigits[] = "0123456789ABCDEF";
    hex.clear();
    for (unsigned char b : block) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0F]);
    }
}

void AES::DecryptHexText(const std::string& hex, std::string& text) const {
    text.clear();
    if (hex.empty() || hex.size() % 2 != 0) return;  // no cipher text, no password
    unsigned char block[16] = {};
    const std::size_t pairs = hex.size() / 2 < 16 ? hex.size() / 2 : 16;
    for (std::size_t i = 0; i < pairs; ++i) {
        const int hi = HexValue(hex[2 * i]);
        const int lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return;
        block[i] = static_cast<unsigned char>((hi << 4) | lo);
    }
    InvCipher(block);
    std::size_t n = 0;
    while (n < 16 && block[n] != 0) ++n;
    text.assign(reinterpret_cast<const char*>(block), n);
}
