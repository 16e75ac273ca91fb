#pragma once

// The part of the large-assembly benchmark: an angle bracket as a converter writes one, a base
// plate and an upright plate, each with a round hole, as one mesh of 14 faces (the plates' tops,
// bottoms, hole walls and sides) with their 28 edges (the plates' straight edges and the holes'
// rims as polylines). 208 triangles over 224 vertices, 2.4 units across: it fits the fixture's
// grid of 3 units.

#include <cmath>
#include <cstdint>
#include <vector>

#include "Mox_Body.h"
#include "Mox_MeshLOD.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_ProtoType.h"

namespace bracket {

constexpr int kSegments = 16;  // around a hole; a multiple of 8, so that the plate's corners are on rays
constexpr float kHalf = 1.2f, kThick = 0.32f, kHole = 0.5f;

struct Vec {
    float x, y, z;
};
inline Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec operator*(float s, Vec a) {
    return {s * a.x, s * a.y, s * a.z};
}
inline float Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec Cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

class MeshBuilder {
public:
    explicit MeshBuilder(Mox_ProtoType* proto) : m_proto(proto), m_level(new MeshLODInfo) {}

    std::uint32_t Vertex(Vec p, Vec n) {
        m_level->vertices.push_back({p.x, p.y, p.z});
        m_level->normals.push_back({n.x, n.y, n.z});
        return std::uint32_t(m_level->vertices.size() - 1);
    }
    // A triangle turned to face along n.
    void Triangle(std::vector<std::uint32_t>& face, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                  Vec n) {
        const auto at = [&](std::uint32_t i) {
            const MOX_PNT32& p = m_level->vertices[i];
            return Vec{p.x, p.y, p.z};
        };
        if (Dot(Cross(at(b) - at(a), at(c) - at(a)), n) < 0) std::swap(b, c);
        face.insert(face.end(), {a, b, c});
    }
    void Face(std::vector<std::uint32_t> indices) {
        auto* face = new Mox_Mesh_Face(m_proto);
        face->RegisterID(0);
        auto* info = new FaceLODInfo;
        info->indices = std::move(indices);
        face->SetFaceLODInfo(0, info);
        m_faces.push_back(face);
        m_triangles += std::uint32_t(info->indices.size() / 3);
    }
    void Edge(std::vector<std::uint32_t> polyline) {
        auto* edge = new Mox_Mesh_Edge(m_proto);
        edge->RegisterID(0);
        edge->SetEdgeLODInfo(0, new Mox_Mesh_Edge::Polyline(std::move(polyline)));
        m_edges.push_back(edge);
    }
    Mox_Mesh_Com* Finish() {
        auto* mesh = new Mox_Mesh_Com(m_proto);
        mesh->RegisterID(0);
        mesh->SetClosed(true);
        for (Mox_Mesh_Face* face : m_faces) mesh->AddMeshFace(face);
        for (Mox_Mesh_Edge* edge : m_edges) mesh->AddMeshEdge(edge);
        m_level->triangleNum = m_triangles;
        m_level->angle = 0.2f;
        m_level->chordHeight = 0.01f;
        mesh->SetMeshLODInfo(0, m_level);
        return mesh;
    }

private:
    Mox_ProtoType* m_proto;
    MeshLODInfo* m_level;
    std::vector<Mox_Mesh_Face*> m_faces;
    std::vector<Mox_Mesh_Edge*> m_edges;
    std::uint32_t m_triangles = 0;
};

// A square plate of half size kHalf along u and v and thickness kThick along n = u x v, centred
// on c, with a hole of radius kHole through its middle.
inline void HoledPlate(MeshBuilder& mesh, Vec c, Vec u, Vec v) {
    const Vec n = Cross(u, v);
    const int s = kSegments;
    std::vector<Vec> rim(s), outline(s);
    for (int k = 0; k < s; ++k) {
        const double a = 2.0 * M_PI * k / s;
        const float cu = float(std::cos(a)), cv = float(std::sin(a));
        rim[k] = kHole * cu * u + kHole * cv * v;
        // Where the ray meets the square's outline.
        const float reach = kHalf / std::max(std::fabs(cu), std::fabs(cv));
        outline[k] = reach * cu * u + reach * cv * v;
    }
    // Top and bottom: a ring of quads between the hole's rim and the outline.
    for (float side : {1.0f, -1.0f}) {
        const Vec normal = side * n, lift = c + (side * kThick / 2) * n;
        std::vector<std::uint32_t> inner(s), outer(s), face;
        for (int k = 0; k < s; ++k) {
            inner[k] = mesh.Vertex(lift + rim[k], normal);
            outer[k] = mesh.Vertex(lift + outline[k], normal);
        }
        for (int k = 0; k < s; ++k) {
            const int l = (k + 1) % s;
            mesh.Triangle(face, inner[k], outer[k], outer[l], normal);
            mesh.Triangle(face, inner[k], outer[l], inner[l], normal);
        }
        mesh.Face(face);
        // The outline's four straight edges, corner to corner (corners at k = s/8 + j*s/4).
        for (int j = 0; j < 4; ++j) {
            std::vector<std::uint32_t> line;
            for (int k = s / 8 + j * s / 4; k <= s / 8 + (j + 1) * s / 4; ++k) line.push_back(outer[k % s]);
            mesh.Edge(line);
        }
        std::vector<std::uint32_t> circle(inner);
        circle.push_back(inner[0]);
        mesh.Edge(circle);
    }
    // The hole's wall, facing its axis.
    {
        std::vector<std::uint32_t> top(s), bottom(s), face;
        for (int k = 0; k < s; ++k) {
            const Vec inward = (-1.0f / kHole) * rim[k];
            top[k] = mesh.Vertex(c + (kThick / 2) * n + rim[k], inward);
            bottom[k] = mesh.Vertex(c - (kThick / 2) * n + rim[k], inward);
        }
        for (int k = 0; k < s; ++k) {
            const int l = (k + 1) % s;
            const Vec inward = (-1.0f / kHole) * (rim[k] + rim[l]);
            mesh.Triangle(face, top[k], bottom[k], bottom[l], inward);
            mesh.Triangle(face, top[k], bottom[l], top[l], inward);
        }
        mesh.Face(face);
    }
    // The four sides, each a face of its own, and the uprights between top and bottom.
    const Vec axes[4] = {u, v, -1.0f * u, -1.0f * v};
    for (int j = 0; j < 4; ++j) {
        const Vec out = axes[j], along = axes[(j + 1) % 4];
        const Vec mid = c + kHalf * out;
        const std::uint32_t a = mesh.Vertex(mid - kHalf * along + (kThick / 2) * n, out);
        const std::uint32_t b = mesh.Vertex(mid + kHalf * along + (kThick / 2) * n, out);
        const std::uint32_t d = mesh.Vertex(mid - kHalf * along - (kThick / 2) * n, out);
        const std::uint32_t e = mesh.Vertex(mid + kHalf * along - (kThick / 2) * n, out);
        std::vector<std::uint32_t> face;
        mesh.Triangle(face, a, d, e, out);
        mesh.Triangle(face, a, e, b, out);
        mesh.Face(face);
        mesh.Edge({a, d});
    }
}

// The bracket's body in proto, in the part's colour.
inline void AddBracket(Mox_ProtoType* proto, MOX_RGBA32 colour) {
    MeshBuilder mesh(proto);
    // The base in the XY plane; the upright at its -x side, standing along +z.
    HoledPlate(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    HoledPlate(mesh, {-kHalf + kThick / 2, 0, kHalf + kThick / 2}, {0, 1, 0}, {0, 0, 1});
    Mox_Mesh_Com* made = mesh.Finish();
    made->SetColor(colour);
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->SetName(proto->GetProtoName());
    body->AddMeshCom(made);
    proto->AddBody(body);
}

}  // namespace bracket
