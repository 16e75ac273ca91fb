#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "KoltaTestBytes.h"

// A fresh folder under the temporary folder, removed with everything in it at the end.
using koltatest::TempFolder;

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
