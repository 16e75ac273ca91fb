// Saves a model of N triangles as KAF without compression, with LZ4 and with LZMA, loads
// each file back, and prints beside every figure a plain read of the same file and a plain
// decompression of the same packed bytes with the libraries.
//
//   kaf_bench [triangles] [parts] [mode]
//     triangles: a number, or 1m / 10m (default 1m); parts: default 8;
//     mode: all (default), none, LZ4 or LZMA
//   kaf_bench texts [count]
//     one note of 1,000, 10,000 and count (default 100,000) text lines in an LZMA block: its
//     load beside a plain read and decompression of the same file, and the time per text

#include <lz4.h>

extern "C" {
#include "LzmaDec.h"
}

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "KafBenchModel.h"
#include "Mox_Body.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Face.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Resident and peak resident memory of this process, in bytes.
std::uint64_t StatusBytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::strtoull(line.c_str() + n + 1, nullptr, 10) * 1024;
    return 0;
}
std::uint64_t Rss() {
    return StatusBytes("VmRSS");
}
std::uint64_t PeakRss() {
    return StatusBytes("VmHWM");
}
void ResetPeakRss() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

// Bytes the allocator has handed out and not taken back.
std::uint64_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

double MB(std::uint64_t bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

// ---- the model ----

std::uint64_t MeshArrayBytes(const Mox_Mesh_Com& mesh) {
    std::uint64_t bytes = 0;
    for (const auto& level : mesh.GetAllMeshLOD())
        bytes += 12 * (level.second->vertices.size() + level.second->normals.size());
    for (std::size_t i = 0; i < mesh.GetMeshFaceNum(); ++i)
        for (const auto& level : mesh.GetMeshFace(i)->GetAllFaceLOD())
            bytes += 4 * level.second->indices.size();
    return bytes;
}

std::uint64_t DocumentArrayBytes(Mox_DocumentManager& doc, std::uint64_t* triangles = nullptr) {
    std::uint64_t bytes = 0, tris = 0;
    for (std::uint32_t t = 0; t < doc.GetTopProtoTypeNum(); ++t) {
        Mox_ProtoType* proto = doc.GetTopProtoTypeByIndex(t);
        for (std::uint64_t b = 0; b < proto->GetBodyNum(); ++b) {
            Mox_Body* body = proto->GetBody(b);
            for (std::uint32_t m = 0; m < body->GetMeshComNum(); ++m) {
                bytes += MeshArrayBytes(*body->GetMeshCom(m));
                if (const MeshLODInfo* l0 = body->GetMeshCom(m)->GetMeshLODInfo(0)) tris += l0->triangleNum;
            }
        }
    }
    if (triangles) *triangles = tris;
    return bytes;
}

// ---- plain references on the same bytes ----

struct FileBytes {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
};

// The whole file in one allocation that is not cleared first, as a loader would do it.
FileBytes PlainRead(const std::string& path) {
    FileBytes b;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return b;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    b.data.reset(new unsigned char[static_cast<std::size_t>(size > 0 ? size : 1)]);
    b.size = std::fread(b.data.get(), 1, static_cast<std::size_t>(size), f);
    std::fclose(f);
    return b;
}

std::uint32_t U32(const unsigned char* p) {
    return MoxBytes::GetU32(p);
}

// The packed bytes of the first compress segment of a KAF file: raw size and packed span.
bool FindPacked(const FileBytes& file, std::uint32_t& rawSize, const unsigned char*& packed,
                std::uint32_t& packedSize) {
    std::size_t at = 0;
    while (at + 28 <= file.size) {
        const std::uint32_t kind = U32(&file.data[at + 16]), bytes = U32(&file.data[at + 24]);
        if (kind == MoxSegCompress && at + 28 + 24 <= file.size) {
            const unsigned char* rec = &file.data[at + 28];
            rawSize = U32(rec + 16);
            packedSize = U32(rec + 20);
            packed = rec + 24;
            return packed + packedSize <= file.data.get() + file.size;
        }
        at += 28 + std::size_t(bytes);
    }
    return false;
}

void* LzmaAlloc(void*, size_t size) {
    return std::malloc(size);
}
void LzmaFree(void*, void* p) {
    std::free(p);
}

bool PlainDecompress(MoxCompressTypeEnum type, const unsigned char* packed, std::uint32_t packedSize,
                     std::uint32_t rawSize) {
    std::unique_ptr<unsigned char[]> out(new unsigned char[rawSize ? rawSize : 1]);
    if (type == MoxCompressLZ4)
        return LZ4_decompress_safe(reinterpret_cast<const char*>(packed), reinterpret_cast<char*>(out.get()),
                                   int(packedSize), int(rawSize)) == int(rawSize);
    const unsigned char props[LZMA_PROPS_SIZE] = {0x5D, 0x00, 0x00, 0x00, 0x01};
    SizeT outLen = rawSize, inLen = packedSize;
    ELzmaStatus status;
    ISzAlloc alloc = {LzmaAlloc, LzmaFree};
    return LzmaDecode(out.get(), &outLen, packed, &inLen, props, LZMA_PROPS_SIZE, LZMA_FINISH_END, &status,
                      &alloc) == SZ_OK &&
           outLen == rawSize;
}

struct Figures {
    const char* name;
    MoxCompressTypeEnum type;
    std::string path;
    std::uint64_t fileBytes = 0;
    double save = 0, load = 0, plainRead = 0, plainDecompress = 0;
    std::uint64_t rawBytes = 0, loadPeak = 0, loadResident = 0, loadLive = 0, loadedArrays = 0;
    bool ok = true;
    bool skipped = false;
};

// A part whose one note holds `texts` lines, saved with LZMA to path.
bool SaveNote(std::size_t texts, const std::string& path) {
    Mox_DocumentManager doc;
    auto* block = new Mox_File(&doc);
    block->SetCADFilePath(L"note.cad");
    block->SetTopFile(true);
    doc.AddFile(block);
    const std::wstring link = L"Note*PRT|NewProto";
    std::uint32_t linkID = 0;
    doc.GetGlobalIDManger()->RegProtoLinkString(link, linkID);
    auto* proto = new Mox_ProtoType(link, &doc);
    proto->RegisterID(0);
    proto->SetProtoName(L"Note");
    proto->SetType(MoxProtoPart);
    proto->SetCADFileTop(true);
    proto->SetFile(block);
    block->AddTopProtoType(proto);
    doc.AddTopProtoType(proto);
    auto* root = new Mox_Node(&doc, proto);
    root->RegisterID(0);
    root->SetNodeType(MoxNodeTypeGroup);
    root->AddRef();
    proto->SetTopNode(root);
    proto->SetNodeMode(true);
    auto* pmi = new Mox_PMI(proto);
    pmi->RegisterID(0);
    pmi->SetType(MoxPMINote);
    auto* comText = new Mox_ComText();
    std::vector<Mox_Text*> lines;
    for (std::size_t i = 0; i < texts; ++i) {
        lines.push_back(new Mox_Text());
        lines.back()->SetText(L"line " + std::to_wstring(i));
    }
    comText->SetTexts(lines);
    pmi->AddComText(comText);
    if (proto->AddPMI(pmi) != MOX_SUCCESS) return false;
    doc.SetAllFilesCompressType(MoxCompressLZMA);
    return doc.SaveDocumentAs(Mox_Platform::PathToWString(path), MoxFileSaveOneFile) == MOX_SUCCESS;
}

int NoteBench(std::size_t largest) {
    const auto dir = std::filesystem::temp_directory_path() / ("kaf-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::printf("%9s %9s %9s %9s %9s %11s\n", "texts", "file KB", "load s", "read s", "read+dec",
                "load us/text");
    bool ok = true;
    for (std::size_t texts : {std::size_t(1000), std::size_t(10000), largest}) {
        const std::string path = (dir / ("note-" + std::to_string(texts) + ".kaf")).string();
        if (!SaveNote(texts, path)) {
            std::printf("%9zu save failed\n", texts);
            ok = false;
            continue;
        }
        double load = 1e30, read = 1e30, unpack = 1e30;
        for (int i = 0; i < 3; ++i) {
            auto t = Clock::now();
            FileBytes bytes = PlainRead(path);
            read = std::min(read, Seconds(t));
            std::uint32_t rawSize = 0, packedSize = 0;
            const unsigned char* packed = nullptr;
            t = Clock::now();
            if (!FindPacked(bytes, rawSize, packed, packedSize) ||
                !PlainDecompress(MoxCompressLZMA, packed, packedSize, rawSize))
                ok = false;
            unpack = std::min(unpack, Seconds(t));
            Mox_DocumentManager doc;
            t = Clock::now();
            const MOX_STATUS st = doc.LoadDocument(Mox_Platform::PathToWString(path));
            load = std::min(load, Seconds(t));
            Mox_ProtoType* proto =
                st == MOX_SUCCESS && doc.GetTopProtoTypeNum() ? doc.GetTopProtoTypeByIndex(0) : nullptr;
            const std::vector<Mox_PMI*> pmis = proto ? proto->GetPMI() : std::vector<Mox_PMI*>();
            if (pmis.size() != 1 || pmis[0]->GetComText().size() != 1 ||
                pmis[0]->GetComText()[0]->GetNumTexts() != texts)
                ok = false;
        }
        std::printf("%9zu %9.1f %9.4f %9.5f %9.4f %11.3f\n", texts,
                    double(std::filesystem::file_size(path)) / 1024.0, load, read, read + unpack,
                    load * 1e6 / double(texts));
    }
    std::printf("\nA load that is linear in the texts keeps the time per text flat across the rows.\n");
    std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t triangles = 1000000;
    std::uint32_t parts = 8;
    if (argc > 1 && std::string(argv[1]) == "texts")
        return NoteBench(argc > 2 ? std::max<std::size_t>(1, std::strtoull(argv[2], nullptr, 10)) : 100000);
    if (argc > 1) {
        std::string a = argv[1];
        if (a == "1m")
            triangles = 1000000;
        else if (a == "10m")
            triangles = 10000000;
        else
            triangles = std::strtoull(a.c_str(), nullptr, 10);
    }
    if (argc > 2) parts = std::max<std::uint32_t>(1, std::uint32_t(std::strtoul(argv[2], nullptr, 10)));
    if (triangles < parts) triangles = parts;
    const std::string only = argc > 3 ? argv[3] : "all";
    const int repeats = triangles <= 2000000 ? 3 : 1;

    const auto dir = std::filesystem::temp_directory_path() / ("kaf-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);

    Figures runs[] = {{"none", MoxCompressNone, (dir / "plain.kaf").string()},
                      {"LZ4", MoxCompressLZ4, (dir / "lz4.kaf").string()},
                      {"LZMA", MoxCompressLZMA, (dir / "lzma.kaf").string()}};

    std::uint64_t builtTriangles = 0, arrayBytes = 0;
    {
        const auto t0 = Clock::now();
        auto doc = kafbench::BuildDocument(triangles, parts);
        arrayBytes = DocumentArrayBytes(*doc, &builtTriangles);
        std::printf(
            "model: %llu triangles at level 0 in %u parts, 2 levels of detail, mesh arrays %.1f MB (built in "
            "%.2f s)\n",
            static_cast<unsigned long long>(builtTriangles), parts, MB(arrayBytes), Seconds(t0));
        for (Figures& r : runs) {
            if (only != "all" && only != r.name) {
                r.ok = false;
                r.skipped = true;
                continue;
            }
            doc->SetAllFilesCompressType(r.type);
            const auto t = Clock::now();
            const MOX_STATUS st =
                doc->SaveDocumentAs(Mox_Platform::PathToWString(r.path), MoxFileSaveOneFile);
            r.save = Seconds(t);
            r.ok = st == MOX_SUCCESS;
            r.fileBytes = std::filesystem::exists(r.path) ? std::filesystem::file_size(r.path) : 0;
            if (!r.ok) std::printf("save %s failed: %d\n", r.name, st);
        }
    }

    for (Figures& r : runs) {
        if (!r.ok) continue;
        r.plainRead = 1e30;
        FileBytes bytes;
        for (int i = 0; i < repeats; ++i) {
            bytes = FileBytes();
            malloc_trim(0);
            const auto t = Clock::now();
            bytes = PlainRead(r.path);
            r.plainRead = std::min(r.plainRead, Seconds(t));
        }
        if (r.type != MoxCompressNone) {
            std::uint32_t rawSize = 0, packedSize = 0;
            const unsigned char* packed = nullptr;
            if (!FindPacked(bytes, rawSize, packed, packedSize)) {
                std::printf("%s: no compress segment found\n", r.name);
                r.ok = false;
                continue;
            }
            r.rawBytes = rawSize;
            r.plainDecompress = 1e30;
            for (int i = 0; i < repeats; ++i) {
                malloc_trim(0);
                const auto t = Clock::now();
                if (!PlainDecompress(r.type, packed, packedSize, rawSize)) r.ok = false;
                r.plainDecompress = std::min(r.plainDecompress, Seconds(t));
            }
        }
        bytes = FileBytes();

        r.load = 1e30;
        for (int i = 0; i < repeats; ++i) {
            // Memory freed by earlier runs goes back first, so that growth shows.
            malloc_trim(0);
            const std::uint64_t before = Rss(), heapBefore = HeapInUse();
            ResetPeakRss();
            auto doc = std::make_unique<Mox_DocumentManager>();
            const auto t = Clock::now();
            const MOX_STATUS st = doc->LoadDocument(Mox_Platform::PathToWString(r.path));
            const double took = Seconds(t);
            if (st != MOX_SUCCESS) {
                std::printf("load %s failed: %d\n", r.name, st);
                r.ok = false;
                break;
            }
            r.load = std::min(r.load, took);
            const std::uint64_t peak = PeakRss(), after = Rss();
            r.loadPeak = std::max(r.loadPeak, peak > before ? peak - before : 0);
            r.loadResident = std::max(r.loadResident, after > before ? after - before : 0);
            const std::uint64_t heap = HeapInUse();
            r.loadLive = std::max(r.loadLive, heap > heapBefore ? heap - heapBefore : 0);
            r.loadedArrays = DocumentArrayBytes(*doc);
        }
    }

    std::printf("\n%-5s %9s %8s %8s %8s %8s %9s %9s %9s %9s %9s %9s\n", "mode", "file MB", "save s",
                "save MB/s", "load s", "load MB/s", "read s", "decomp s", "peak MB", "RSS+ MB", "live MB",
                "arrays MB");
    for (const Figures& r : runs) {
        if (!r.ok) {
            std::printf("%-5s %s\n", r.name, r.skipped ? "skipped" : "failed");
            continue;
        }
        std::printf("%-5s %9.1f %8.3f %9.1f %8.3f %9.1f %9.3f %9.3f %9.1f %9.1f %9.1f %9.1f\n", r.name,
                    MB(r.fileBytes), r.save, MB(r.fileBytes) / r.save, r.load, MB(r.fileBytes) / r.load,
                    r.plainRead, r.type == MoxCompressNone ? 0.0 : r.plainDecompress, MB(r.loadPeak),
                    MB(r.loadResident), MB(r.loadLive), MB(r.loadedArrays));
    }
    std::printf(
        "\nratios (goal: load / plain read <= 2, load / plain decompression <= 1.5, memory after load < 2 x "
        "arrays)\n");
    for (const Figures& r : runs) {
        if (!r.ok) continue;
        const double vsRead = r.load / r.plainRead;
        std::printf("%-5s load/read %6.2f", r.name, vsRead);
        if (r.type != MoxCompressNone)
            std::printf("  load/(read+decompress) %6.2f  load/decompress %6.2f",
                        r.load / (r.plainRead + r.plainDecompress), r.load / r.plainDecompress);
        std::printf("  live/arrays %5.2f  RSS+/arrays %5.2f  peak/arrays %5.2f\n",
                    double(r.loadLive) / double(arrayBytes), double(r.loadResident) / double(arrayBytes),
                    double(r.loadPeak) / double(arrayBytes));
    }
    std::filesystem::remove_all(dir);
    bool allOk = true;
    for (const Figures& r : runs) allOk = allOk && (r.ok || r.skipped);
    return allOk ? 0 : 1;
}
