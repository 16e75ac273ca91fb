#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The Tavrel package reader: ".tprt" parts and ".tasm" assemblies are OLE compound files that
// carry a whole KAF model of themselves ("KAF_PREVIEW_STREAM") and an information stream
// ("INFOMATION_STREAM") naming the package and, for assemblies, the component packages it links.
// Texts of the format are byte strings (UTF-8, or the legacy code page of Windows-written files).
namespace kolta {
namespace package {

// Package kinds as the format numbers them; 0 is no kind.
enum PackageKind : int {
    kKindNone = 0,
    kKindAssembly = 1,  // ".tasm"
    kKindPart = 2,      // ".tprt"
    kKindTprm = 3,      // ".tprm"
    kKindTsht = 4,      // ".tsht"
    kKindView = 100,    // ".tviw"
};

// Fixed sizes of the information stream.
constexpr std::size_t kInfoHeaderSize = 1136;
constexpr std::size_t kNameFieldSize = 64;
// Streams larger than this are refused rather than read.
constexpr std::uint64_t kMaxInfoStreamSize = 64u << 20;

// One end of a link: the linked entry's name (cleaned up), kind, location and first data.
struct PackageLinkEnd {
    std::string name;
    int kind = kKindNone;
    std::string location;
    std::vector<std::uint8_t> data;
};

// A link between two entries; the second end locates the component package.
struct PackageLink {
    std::int32_t firstValue = 0;
    std::int32_t secondValue = 0;
    PackageLinkEnd ends[2];
};

struct PackageInfo {
    std::string name;  // from the header, cleaned up
    int kind = kKindNone;
    std::vector<PackageLink> links;
};

// The extension of a kind (".tasm", ".tprt", ...); a single space for any other kind.
const char* PackageExtension(int kind);

// A name cut at the last "_$" that is followed by a digit and is neither at the start nor among
// the last two bytes ("BRACKET_$2" gives "BRACKET"); double-byte characters of the program's
// character-code mode are stepped over whole. mode 0 takes the process's mode.
std::string CleanPackageName(const std::string& name, int mode = 0);

// Reads an information stream of a package at packagePath (whose folder the "vmsr://"
// locations are rewritten into). 0, -1 a size, count or version that does not fit the stream
// (every count and length is checked against the bytes left before anything is taken), or a
// name without its terminating zero; -2 a link whose entry index is not below the entry count.
int ParsePackageInfo(const std::uint8_t* bytes, std::size_t size, const std::string& packagePath,
                     PackageInfo& info);

// The information of the package file: 0, -1 no such file, not a compound file or any read or
// format error, -2 a link whose entry index is not below the entry count.
int ReadPackageInfo(const std::string& path, PackageInfo& info);

// Copies the package's KAF model out into output (written under a temporary name and renamed
// over it; the package itself is only read). 0, -1 no "." in either path or not a compound
// file, -2 no "KAF_PREVIEW_STREAM" or an empty one, -3 output cannot be written.
int ExtractPreview(const std::string& packagePath, const std::string& outputPath);

// One package found while walking: its cleaned name and full path.
struct CollectedPackage {
    std::string name;
    std::string path;
};

// Walks the package and every component package that can be found (beside the package that
// links it, else in the folder its location names, a relative one taken from the linking
// package's folder), depth first, each path once. missing, when given, gets the place of each
// component that could be read at neither, once each.
int CollectPackages(const std::string& folder, const std::string& fileName,
                    std::vector<CollectedPackage>& list, std::vector<std::string>* missing = nullptr);

// Extracts the KAF model of the package and of its components into targetFolder, each as its
// safe base name with ".asm.kaf" or ".prt.kaf"; first gets the package's own file, missing (when
// given) the components that were not found. 0; -1 the package is missing or not of a known
// kind; -2 its information cannot be read; -3 a KAF file cannot be written (or -1, -2 of a
// component without a model).
int ExtractPackage(const std::filesystem::path& package, const std::filesystem::path& targetFolder,
                   std::filesystem::path& first, std::vector<std::string>* missing = nullptr);

}  // namespace package
}  // namespace kolta
