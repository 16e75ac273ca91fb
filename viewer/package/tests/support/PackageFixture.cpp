#include "PackageFixture.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>

#include <algorithm>
#include <cstring>

namespace packagefixture {

namespace {

std::int32_t Quarters(std::int32_t n) {
    return (n - 1) / 4;
}

void PutText(std::vector<std::uint8_t>& bytes, std::size_t at, const std::string& text, bool zero) {
    const std::size_t n = std::min<std::size_t>(text.size(), zero ? 63 : 64);
    std::memcpy(bytes.data() + at, text.data(), n);
    if (!zero)
        for (std::size_t i = n; i < 64; ++i) bytes[at + i] = 'x';
}

std::vector<std::uint8_t> EntryBytes(const Entry& e) {
    const auto d = std::int32_t(e.data.size()), p = std::int32_t(e.location.size());
    const std::size_t location = std::size_t(102 + 4 * Quarters(d));
    std::vector<std::uint8_t> bytes(location + std::size_t(4 + 4 * Quarters(p)), 0);
    PutText(bytes, 0, e.name, !e.unterminated);
    PutI32(bytes, 64, e.type);
    PutI32(bytes, 88, d);
    PutI32(bytes, 92, p);
    std::copy(e.data.begin(), e.data.end(), bytes.begin() + 96);
    std::copy(e.location.begin(), e.location.end(), bytes.begin() + std::ptrdiff_t(location));
    return bytes;
}

}  // namespace

void PutI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    const auto v = std::uint32_t(value);
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

std::size_t LinkBlockAt(const Info& info) {
    return kMainBlockAt + 20 + 160 * std::size_t(info.countA) + 64 * std::size_t(info.countB) +
           12 * std::size_t(info.countC);
}

std::vector<std::uint8_t> Info::Bytes() const {
    std::vector<std::uint8_t> bytes(LinkBlockAt(*this), 0);
    bytes[8] = kind;
    PutText(bytes, 952, name, !unterminatedName);
    const auto mainSize = std::int32_t(bytes.size() - kMainBlockAt);
    PutI32(bytes, kMainBlockAt, mainSize);
    PutI32(bytes, kMainBlockAt + 8, countA);
    PutI32(bytes, kMainBlockAt + 12, countB);
    PutI32(bytes, kMainBlockAt + 16, countC);
    if (!(kind == 1 || kind == 4 || linkBlock)) return bytes;
    std::vector<std::uint8_t> block(16 + 16 * links.size(), 0);
    PutI32(block, 4, version);
    PutI32(block, 8, std::int32_t(entries.size()));
    PutI32(block, 12, std::int32_t(links.size()));
    for (std::size_t i = 0; i < links.size(); ++i) {
        PutI32(block, 16 + 16 * i, links[i].firstValue);
        PutI32(block, 20 + 16 * i, links[i].secondValue);
        PutI32(block, 24 + 16 * i, links[i].first);
        PutI32(block, 28 + 16 * i, links[i].second);
    }
    for (const Entry& e : entries) {
        const std::vector<std::uint8_t> entry = EntryBytes(e);
        block.insert(block.end(), entry.begin(), entry.end());
    }
    PutI32(block, 0, std::int32_t(block.size()));
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

bool WritePackage(const std::filesystem::path& path, const std::vector<std::uint8_t>* info,
                  const std::vector<std::uint8_t>* kaf) {
    GError* error = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
    g_clear_error(&error);
    if (!sink) return false;
    GsfOutfile* storage = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    bool ok = storage != nullptr;
    const std::pair<const char*, const std::vector<std::uint8_t>*> streams[] = {{"INFOMATION_STREAM", info},
                                                                                {"KAF_PREVIEW_STREAM", kaf}};
    for (const auto& [name, bytes] : streams) {
        if (!ok || !bytes) continue;
        GsfOutput* stream = gsf_outfile_new_child(storage, name, FALSE);
        ok = stream && (bytes->empty() || gsf_output_write(stream, bytes->size(), bytes->data()));
        if (stream) {
            ok = gsf_output_close(stream) && ok;
            g_object_unref(stream);
        }
    }
    if (storage) {
        ok = gsf_output_close(GSF_OUTPUT(storage)) && ok;
        g_object_unref(storage);
    }
    return ok;
}

bool WritePackage(const std::filesystem::path& path, const Info& info, const std::string& kaf) {
    const std::vector<std::uint8_t> bytes = info.Bytes();
    const std::vector<std::uint8_t> model(kaf.begin(), kaf.end());
    return WritePackage(path, &bytes, &model);
}

}  // namespace packagefixture
