#include "TavrelPackage.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>

#include "Mox_FileCheck.h"
#include "Mox_Platform.h"
#include "Mox_SafeFile.h"
#include "Mox_Utility.h"
#include "ShellText.h"

namespace fs = std::filesystem;

namespace kolta {
namespace package {

namespace {

constexpr char kInfoStream[] = "INFOMATION_STREAM";
constexpr char kPreviewStream[] = "KAF_PREVIEW_STREAM";
// Components nested deeper than this, or packages beyond this count, are not followed.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxPackages = 4096;
constexpr std::size_t kCopyChunk = 1u << 20;

struct GObjectUnref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
using Infile = std::unique_ptr<GsfInfile, GObjectUnref>;
using Input = std::unique_ptr<GsfInput, GObjectUnref>;

// The package as a compound file, read only; null when it is none.
Infile OpenCompoundFile(const std::string& path) {
    // The library opens by name: a named pipe or a device would block it.
    std::string special;
    if (!Mox_FileCheck::IsRegularFile(path, special)) {
        std::fprintf(stderr, "Kolta: %s\n", special.c_str());
        return Infile();
    }
    GError* error = nullptr;
    Input file(gsf_input_stdio_new(path.c_str(), &error));
    g_clear_error(&error);
    if (!file) return Infile();
    Infile storage(gsf_infile_msole_new(file.get(), &error));
    g_clear_error(&error);
    return storage;
}

Input OpenStream(GsfInfile* storage, const char* name) {
    return Input(storage ? gsf_infile_child_by_name(storage, name) : nullptr);
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Folder and file name joined by "/" unless the folder is empty or ends with one.
std::string JoinPath(const std::string& folder, const std::string& fileName) {
    if (folder.empty() || folder.back() == '/') return folder + fileName;
    return folder + "/" + fileName;
}

// Splits at the last "/" (or "\" of a Windows-written location).
void SplitPath(const std::string& path, std::string& folder, std::string& fileName) {
    const std::size_t slash = path.find_last_of("/\\");
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    fileName = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Listed(const std::vector<CollectedPackage>& list, const std::string& path) {
    return std::any_of(list.begin(), list.end(), [&](const CollectedPackage& p) { return p.path == path; });
}

// Folder and file name joined as a path, ".." and "." taken out lexically: a component reached
// by two ways of writing its place is one package.
std::string FullPath(const std::string& folder, const std::string& fileName) {
    const std::string joined = JoinPath(folder, fileName);
    const std::string normal = fs::path(joined).lexically_normal().string();
    return normal.empty() ? joined : normal;
}

// The location's folder, a relative one taken from the package's folder (never from the folder
// the viewer runs in).
std::string LocationFolder(const std::string& packageFolder, const std::string& locationFolder) {
    if (!locationFolder.empty() && locationFolder.front() == '/') return locationFolder;
    return JoinPath(packageFolder.empty() ? std::string(".") : packageFolder, locationFolder);
}

int Collect(const std::string& folder, const std::string& fileName, std::vector<CollectedPackage>& list,
            std::vector<std::string>& missing, int depth) {
    const std::string full = FullPath(folder, fileName);
    if (Listed(list, full)) return 0;
    if (depth > kMaxDepth || list.size() >= kMaxPackages) return -1;
    PackageInfo info;
    if (const int result = ReadPackageInfo(full, info)) return result;
    list.push_back({info.name, full});
    std::string here, self;
    SplitPath(full, here, self);
    if (here.empty() && !full.empty() && full.front() == '/') here = "/";
    for (const PackageLink& link : info.links) {
        std::string location = link.ends[1].location;
        static const char kFile[] = "file://";
        if (location.compare(0, sizeof(kFile) - 1, kFile) == 0) location.erase(0, sizeof(kFile) - 1);
        std::string locationFolder, name;
        SplitPath(location, locationFolder, name);
        if (name.empty() || name == "." || name == ".." || Listed(list, name)) continue;
        // Beside the package, else in the location's own folder.
        if (Collect(here, name, list, missing, depth + 1) == 0) continue;
        const std::string there = LocationFolder(here, locationFolder);
        if (FullPath(there, name) != FullPath(here, name) &&
            Collect(there, name, list, missing, depth + 1) == 0)
            continue;
        const std::string lost = FullPath(there, name);
        if (std::find(missing.begin(), missing.end(), lost) == missing.end()) missing.push_back(lost);
    }
    return 0;
}

// The extracted file's name: the package's name as a safe base name, else its file's stem.
fs::path OutputName(const CollectedPackage& package, const char* suffix) {
    std::wstring base = Mox_Utility::SafeBaseName(kolta::shell::AnsiToWide(package.name), L"");
    if (base.empty()) {
        std::string folder, fileName;
        SplitPath(package.path, folder, fileName);
        base = Mox_Utility::SafeBaseName(kolta::shell::AnsiToWide(fs::path(fileName).stem().string()), L"");
    }
    if (base.empty()) base = L"package";
    return Mox_Platform::WStringToPath(base + Mox_Platform::StringToWString(suffix));
}

}  // namespace

int ReadPackageInfo(const std::string& path, PackageInfo& info) {
    info = PackageInfo();
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(path), ec)) return -1;
    Infile storage = OpenCompoundFile(path);
    Input stream = OpenStream(storage.get(), kInfoStream);
    if (!stream) return -1;
    const gsf_off_t size = gsf_input_size(stream.get());
    if (size < gsf_off_t(kInfoHeaderSize) || std::uint64_t(size) > kMaxInfoStreamSize) return -1;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!gsf_input_read(stream.get(), bytes.size(), bytes.data())) return -1;
    return ParsePackageInfo(bytes.data(), bytes.size(), path, info);
}

int ExtractPreview(const std::string& packagePath, const std::string& outputPath) {
    if (!Contains(packagePath, ".") || !Contains(outputPath, ".")) return -1;
    Infile storage = OpenCompoundFile(packagePath);
    if (!storage) return -1;
    Input stream = OpenStream(storage.get(), kPreviewStream);
    if (!stream || gsf_input_size(stream.get()) <= 0) return -2;
    Mox_SafeFile out;
    if (!out.Open(outputPath)) return -3;
    std::vector<std::uint8_t> chunk(kCopyChunk);
    for (gsf_off_t left = gsf_input_size(stream.get()); left > 0;) {
        const std::size_t n = std::size_t(std::min<gsf_off_t>(left, gsf_off_t(chunk.size())));
        // A stream shorter than its directory says is a damaged package.
        if (!gsf_input_read(stream.get(), n, chunk.data())) return -2;
        if (!out.Write(chunk.data(), n)) return -3;
        left -= gsf_off_t(n);
    }
    return out.Commit() ? 0 : -3;
}

int CollectPackages(const std::string& folder, const std::string& fileName,
                    std::vector<CollectedPackage>& list, std::vector<std::string>* missing) {
    std::vector<std::string> lost;
    const int result = Collect(folder, fileName, list, lost, 0);
    if (missing) *missing = std::move(lost);
    return result;
}

int ExtractPackage(const fs::path& package, const fs::path& targetFolder, fs::path& first,
                   std::vector<std::string>* missing) {
    first.clear();
    if (missing) missing->clear();
    std::error_code ec;
    if (!fs::is_regular_file(package, ec)) return -1;
    std::string folder, fileName;
    SplitPath(package.string(), folder, fileName);
    std::vector<CollectedPackage> list;
    if (CollectPackages(folder, fileName, list, missing) != 0 || list.empty()) return -2;
    std::set<fs::path> written;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string kind = Lower(list[i].path);
        const char* suffix = Contains(kind, ".tasm")   ? ".asm.kaf"
                             : Contains(kind, ".tprt") ? ".prt.kaf"
                                                       : nullptr;
        if (!suffix) return -1;
        const fs::path output = targetFolder / OutputName(list[i], suffix);
        // A later package of the same name never replaces one written before (the opened one
        // above all).
        if (!written.insert(output).second) continue;
        if (const int result = ExtractPreview(list[i].path, output.string())) return result;
        if (i == 0) first = output;
    }
    return 0;
}

}  // namespace package
}  // namespace kolta
