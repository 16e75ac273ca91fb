#include <gtest/gtest.h>

#include <cstring>
#include <cwctype>
#include <string>

#include "AES.h"
#include "Mox_AesHelper.h"

namespace {

std::string Hex(const unsigned char* b, std::size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(d[b[i] >> 4]);
        s.push_back(d[b[i] & 15]);
    }
    return s;
}

}  // namespace

TEST(ContainerCipher, Fips197AppendixC1) {
    unsigned char key[16], block[16];
    for (int i = 0; i < 16; ++i) {
        key[i] = static_cast<unsigned char>(i);
        block[i] = static_cast<unsigned char>(i * 0x11);
    }
    AES aes(key);
    aes.Cipher(block);
    EXPECT_EQ(Hex(block, 16), "69c4e0d86a7b0430d8cdb78070b4c55a");
    aes.InvCipher(block);
    EXPECT_EQ(Hex(block, 16), "00112233445566778899aabbccddeeff");
}

TEST(ContainerCipher, Fips197AppendixB) {
    const unsigned char key[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                   0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    unsigned char block[16] = {0x32, 0x43, 0xf6, 0xa8, 0x88, 0x5a, 0x30, 0x8d,
                               0x31, 0x31, 0x98, 0xa2, 0xe0, 0x37, 0x07, 0x34};
    AES aes(key);
    aes.Cipher(block);
    EXPECT_EQ(Hex(block, 16), "3925841d02dc09fbdc118597196a0b32");
}

TEST(ContainerCipher, PasswordLengthsAndRoundTrips) {
    Mox_AesHelper helper;
    struct Case {
        std::wstring password;
        MOX_STATUS status;
    } cases[] = {
        {L"12345", MOX_ERR_PASSWORD}, {L"12345678901234567", MOX_ERR_PASSWORD},
        {L"123456", MOX_SUCCESS},     {L"abcdefghijklmnop", MOX_SUCCESS},  // fills the whole block
        {L"P@ss w0rd", MOX_SUCCESS},
    };
    for (const Case& c : cases) {
        std::wstring cipher = L"unchanged";
        ASSERT_EQ(helper.aesEncrypt(c.password, cipher), c.status) << c.password.size();
        if (c.status != MOX_SUCCESS) {
            EXPECT_EQ(cipher, L"unchanged");
            continue;
        }
        ASSERT_EQ(cipher.size(), 32u);
        EXPECT_EQ(cipher.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos);
        std::wstring plain;
        EXPECT_EQ(helper.aesUncrypt(cipher, plain), MOX_SUCCESS);
        EXPECT_EQ(plain, c.password);
        // Lower case reads as well.
        std::wstring lower = cipher;
        for (auto& ch : lower) ch = static_cast<wchar_t>(std::towlower(ch));
        EXPECT_EQ(helper.aesUncrypt(lower, plain), MOX_SUCCESS);
        EXPECT_EQ(plain, c.password);
    }
}

TEST(ContainerCipher, SamePasswordSameTextAndOneCharacterMatters) {
    Mox_AesHelper a, b;
    std::wstring x, y, z;
    ASSERT_EQ(a.aesEncrypt(L"secret1", x), MOX_SUCCESS);
    ASSERT_EQ(b.aesEncrypt(L"secret1", y), MOX_SUCCESS);
    ASSERT_EQ(a.aesEncrypt(L"secret2", z), MOX_SUCCESS);
    EXPECT_EQ(x, y);
    EXPECT_NE(x, z);
}

TEST(ContainerCipher, InvalidCipherTextGivesEmptyPassword) {
    Mox_AesHelper helper;
    for (const wchar_t* bad :
         {L"", L"ABC", L"ZZ00112233445566778899AABBCCDDEE", L"0011223344556677889900112233445G"}) {
        std::wstring plain = L"x";
        EXPECT_EQ(helper.aesUncrypt(bad, plain), MOX_SUCCESS);
        EXPECT_EQ(plain, L"") << bad;
    }
}

TEST(ContainerCipher, DocumentKeyIsASettingWithTheBuiltInDefault) {
    unsigned char key[16];
    Mox_AesHelper::GetDocumentKey(key);
    EXPECT_EQ(std::memcmp(key, "QMT_B7K9D2X5\0\0\0\0", 16), 0);
    // The default key gives what AES gives under "QMT_B7K9D2X5" and four zero bytes.
    AES aes(key);
    std::string expected;
    aes.EncryptHexText("123456", expected);
    Mox_AesHelper helper;
    std::wstring cipher;
    ASSERT_EQ(helper.aesEncrypt(L"123456", cipher), MOX_SUCCESS);
    EXPECT_EQ(cipher, std::wstring(expected.begin(), expected.end()));

    unsigned char other[16] = {1, 2, 3};
    Mox_AesHelper::SetDocumentKey(other);
    Mox_AesHelper changed;
    std::wstring cipher2, back;
    ASSERT_EQ(changed.aesEncrypt(L"123456", cipher2), MOX_SUCCESS);
    EXPECT_NE(cipher2, cipher);
    helper.aesUncrypt(cipher2, back);  // a helper made under the old key cannot read it
    EXPECT_NE(back, L"123456");
    Mox_AesHelper::ResetDocumentKey();
    Mox_AesHelper::GetDocumentKey(key);
    EXPECT_EQ(std::memcmp(key, "QMT_B7K9D2X5\0\0\0\0", 16), 0);
}

TEST(ContainerCipher, LongNarrowFormIsCutOnACharacterBoundary) {
    Mox_AesHelper helper;
    std::wstring cipher, plain;
    ASSERT_EQ(helper.aesEncrypt(L"零件零件零件", cipher), MOX_SUCCESS);  // 18 bytes of UTF-8
    EXPECT_EQ(helper.aesUncrypt(cipher, plain), MOX_SUCCESS);
    EXPECT_EQ(plain, L"零件零件零");
    ASSERT_EQ(helper.aesEncrypt(L"零件ab12", cipher), MOX_SUCCESS);
    EXPECT_EQ(helper.aesUncrypt(cipher, plain), MOX_SUCCESS);
    EXPECT_EQ(plain, L"零件ab12");
}
