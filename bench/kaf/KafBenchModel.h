#pragma once

// The generated KAF model of the benchmarks: parts of a gently waved grid, two levels of detail,
// the triangles shared out among faces of about 2000 each.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mox_Body.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Face.h"
#include "Mox_Node.h"
#include "Mox_ProtoType.h"

namespace kafbench {

// One level of a gently waved grid of about `triangles` triangles, split into faces.
inline void AddGridLevel(Mox_Mesh_Com& mesh, std::vector<Mox_Mesh_Face*>& faces, std::uint32_t level,
                         std::uint64_t triangles, std::uint32_t seed) {
    const std::uint32_t w = std::max<std::uint32_t>(1, std::uint32_t(std::sqrt(double(triangles) / 2.0)));
    const std::uint32_t h = std::max<std::uint32_t>(1, std::uint32_t(triangles / (2ull * w)));
    auto* info = new MeshLODInfo;
    info->angle = 0.2f * (level + 1);
    info->chordHeight = 0.01f * (level + 1);
    info->triangleNum = 2 * w * h;
    info->vertices.resize(std::size_t(w + 1) * (h + 1));
    info->normals.resize(info->vertices.size());
    std::uint32_t noise = seed * 2654435761u + level;
    for (std::uint32_t y = 0; y <= h; ++y)
        for (std::uint32_t x = 0; x <= w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const float z = std::sin(x * 0.05f) * std::cos(y * 0.05f) + float(noise >> 8) * 1e-9f;
            info->vertices[std::size_t(y) * (w + 1) + x] = {float(x), float(y), z};
            info->normals[std::size_t(y) * (w + 1) + x] = {0.0f, 0.0f, 1.0f};
        }
    mesh.SetMeshLODInfo(level, info);
    // Rows of the grid are shared out among the faces.
    const std::uint32_t rowsPerFace =
        std::max<std::uint32_t>(1, (h + std::uint32_t(faces.size()) - 1) / std::uint32_t(faces.size()));
    for (std::size_t f = 0; f < faces.size(); ++f) {
        auto* fl = new FaceLODInfo;
        const std::uint32_t y0 = std::uint32_t(f) * rowsPerFace, y1 = std::min(h, y0 + rowsPerFace);
        fl->indices.reserve(std::size_t(6) * w * (y1 > y0 ? y1 - y0 : 0));
        for (std::uint32_t y = y0; y < y1; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint32_t a = y * (w + 1) + x, b = a + 1, c = a + w + 1, d = c + 1;
                fl->indices.insert(fl->indices.end(), {a, b, d, a, d, c});
            }
        faces[f]->SetFaceLODInfo(level, fl);
    }
}

inline std::unique_ptr<Mox_DocumentManager> BuildDocument(std::uint64_t triangles, std::uint32_t parts) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    auto* block = new Mox_File(doc.get());
    block->SetCADFilePath(L"bench.cad");
    block->SetTopFile(true);
    doc->AddFile(block);
    for (std::uint32_t p = 0; p < parts; ++p) {
        const std::wstring name = L"Part" + std::to_wstring(p + 1);
        const std::wstring link = name + L"*PRT|NewProto";
        std::uint32_t linkID = 0;
        doc->GetGlobalIDManger()->RegProtoLinkString(link, linkID);
        auto* proto = new Mox_ProtoType(link, doc.get());
        proto->RegisterID(0);
        proto->SetProtoName(name);
        proto->SetType(MoxProtoPart);
        proto->SetCADFileTop(true);
        proto->SetLODCount(2);
        proto->SetFile(block);
        block->AddTopProtoType(proto);
        doc->AddTopProtoType(proto);
        auto* root = new Mox_Node(doc.get(), proto);
        root->RegisterID(0);
        root->SetNodeType(MoxNodeTypeGroup);
        root->AddRef();
        proto->SetTopNode(root);

        auto* body = new Mox_Body(proto);
        body->RegisterID(0);
        body->ChangeName(name + L" body");
        auto* mesh = new Mox_Mesh_Com(proto);
        mesh->RegisterID(0);
        const std::uint64_t partTriangles = triangles / parts;
        const std::size_t faceCount = std::max<std::size_t>(1, std::size_t(partTriangles / 2000));
        std::vector<Mox_Mesh_Face*> faces;
        for (std::size_t f = 0; f < faceCount; ++f) {
            auto* face = new Mox_Mesh_Face(proto);
            face->RegisterID(0);
            faces.push_back(face);
            mesh->AddMeshFace(face);
        }
        AddGridLevel(*mesh, faces, 0, partTriangles, p);
        AddGridLevel(*mesh, faces, 1, partTriangles / 4, p);
        body->AddMeshCom(mesh);
        proto->AddBody(body);
    }
    return doc;
}

// The level-0 triangles of every part, nine floats each, as an STL exporter writes them.
inline std::vector<float> DocumentCorners(Mox_DocumentManager& doc) {
    std::vector<float> corners;
    for (std::uint32_t t = 0; t < doc.GetTopProtoTypeNum(); ++t) {
        Mox_ProtoType* proto = doc.GetTopProtoTypeByIndex(t);
        for (std::uint64_t b = 0; b < proto->GetBodyNum(); ++b) {
            Mox_Body* body = proto->GetBody(b);
            for (std::uint32_t m = 0; m < body->GetMeshComNum(); ++m) {
                Mox_Mesh_Com* mesh = body->GetMeshCom(m);
                const MeshLODInfo* level = mesh->GetMeshLODInfo(0);
                if (!level) continue;
                for (std::size_t f = 0; f < mesh->GetMeshFaceNum(); ++f) {
                    const FaceLODInfo* face = mesh->GetMeshFace(f)->GetFaceLODInfo(0);
                    if (!face) continue;
                    for (std::uint32_t i : face->indices) {
                        if (i >= level->vertices.size()) continue;
                        const auto& v = level->vertices[i];
                        corners.insert(corners.end(), {v.x, v.y, v.z});
                    }
                }
            }
        }
    }
    return corners;
}

}  // namespace kafbench
