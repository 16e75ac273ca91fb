#pragma once

// Builders of the body tests: a body with every kind of content, and checks that compare
// a body read back with the one written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Mox_Body.h"
#include "Mox_Ellipse.h"
#include "Mox_Hyperbola.h"
#include "Mox_Line.h"
#include "Mox_LineSet.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_NurbsCurve.h"
#include "Mox_Parabola.h"
#include "Mox_PolyLine.h"
#include "Mox_SpacialPointEntity.h"
#include "Mox_UserData.h"

namespace enttest {

// A mesh of two levels (a strip of `triangles` triangles at level 0, half of it at level 1),
// faces of `perFace` triangles with attributes and an edge per face.
inline Mox_Mesh_Com* StripMesh(Mox_ProtoType* proto, std::uint32_t triangles, std::uint32_t perFace) {
    auto* mesh = new Mox_Mesh_Com(proto);
    mesh->RegisterID(0);
    mesh->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    for (std::uint32_t level = 0; level < 2; ++level) {
        const std::uint32_t tris = level == 0 ? triangles : (triangles + 1) / 2;
        auto* info = new MeshLODInfo;
        info->triangleNum = tris;
        info->angle = 0.3f;
        info->chordHeight = 0.01f * (level + 1);
        info->vertices.resize(tris + 2);
        info->normals.resize(tris + 2, MOX_DIR32{0, 0, 1});
        for (std::uint32_t i = 0; i < tris + 2; ++i)
            info->vertices[i] = {float(i / 2), float(i % 2), float(level)};
        mesh->SetMeshLODInfo(level, info);
    }
    const std::uint32_t faces = (triangles + perFace - 1) / perFace;
    for (std::uint32_t f = 0; f < faces; ++f) {
        auto* face = new Mox_Mesh_Face(proto);
        face->RegisterID(0);
        for (std::uint32_t level = 0; level < 2; ++level) {
            const std::uint32_t tris = level == 0 ? triangles : (triangles + 1) / 2;
            const std::uint32_t per = level == 0 ? perFace : (perFace + 1) / 2;
            auto* fl = new FaceLODInfo;
            for (std::uint32_t t = f * per; t < std::min(tris, (f + 1) * per); ++t) {
                fl->indices.push_back(t);
                fl->indices.push_back(t + 1);
                fl->indices.push_back(t + 2);
            }
            face->SetFaceLODInfo(level, fl);
        }
        auto* attr = new Mox_PlaneFaceAttribute;
        attr->SetID(f + 1);
        attr->SetNormal({0, 0, 1});
        face->SetGeoAttr(attr);
        face->AddMeshEdgeID(f + 1);
        mesh->AddMeshFace(face);

        auto* edge = new Mox_Mesh_Edge(proto);
        edge->RegisterID(0);
        edge->SetEdgeLODInfo(0, new Mox_Mesh_Edge::Polyline{f * perFace, f * perFace + 2});
        edge->SetEdgeLODInfo(1, new Mox_Mesh_Edge::Polyline{0, 1});
        auto* la = new Mox_LineAttribute;
        la->SetLength(2.0f);
        edge->SetGeoAttr(la);
        mesh->AddMeshEdge(edge);
    }
    auto* u = new Mox_UserData(proto);
    u->SetUserData(L"source", 1, "abc", 3, L"bench");
    mesh->AddUserData(u);
    return mesh;
}

// A body with two meshes, every curve kind as sub lines, a line set and two points.
inline Mox_Body* FullBody(Mox_ProtoType* proto) {
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->ChangeName(L"Körper 1");
    body->SetColor({1, 0, 0, 1});
    body->SetMaterial({{0.1f, 0.2f, 0.3f}});
    body->AddMeshCom(StripMesh(proto, 40, 8));
    body->AddMeshCom(StripMesh(proto, 9, 4));

    auto* line = new Mox_Line;
    line->SetEndPoint({1, 0, 0});
    line->SetCurveDispStat(false);
    body->AddSubLine(line);
    auto* poly = new Mox_PolyLine;
    poly->SetPoints({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    body->AddSubLine(poly);
    auto* ell = new Mox_Ellipse;
    ell->SetRadius(3, 2);
    body->AddSubLine(ell);
    auto* nurbs = new Mox_NurbsCurve;
    nurbs->SetDegree(2);
    nurbs->AddKnot(0.5f);
    nurbs->AddPoint({1, 1, 1});
    body->AddSubLine(nurbs);
    auto* hyp = new Mox_Hyperbola;
    hyp->SetSemiAxis(4);
    body->AddSubLine(hyp);
    auto* par = new Mox_Parabola;
    par->SetFocalDistance(0.5f);
    body->AddSubLine(par);

    auto* set = new Mox_LineSet(proto);
    set->RegisterID(0);
    set->SetName(L"cable");
    set->SetType(MoxLineSetCable);
    set->SetDispStat(true);
    set->SetColor({0, 0, 1, 1});
    auto* wire = new Mox_PolyLine;
    wire->SetPoints({{0, 0, 0}, {0, 0, 5}});
    set->AddLine(wire);
    body->AddLineSet(set);
    auto* empty = new Mox_LineSet(proto);  // a set without curves is not written
    empty->RegisterID(0);
    body->AddLineSet(empty);

    for (std::uint32_t i = 1; i <= 2; ++i) {
        auto* p = new Mox_SpacialPointEntity(proto);
        p->SetID(i);
        p->SetName(i == 1 ? L"origin" : L"");
        p->SetType(static_cast<MoxSpacialPointTypeEnum>(10 + i));
        p->SetDispStat(i == 1);
        p->SetColor({0, 1, 0, 1});
        p->SetPntPosition({float(i), 2, 3});
        body->AddSpacialPoints(p);
    }
    return body;
}

inline void ExpectSameMesh(const Mox_Mesh_Com& a, const Mox_Mesh_Com& b) {
    ASSERT_EQ(a.GetAllMeshLOD().size(), b.GetAllMeshLOD().size());
    for (const auto& level : a.GetAllMeshLOD()) {
        const MeshLODInfo* other = b.GetMeshLODInfo(level.first);
        ASSERT_TRUE(other);
        ASSERT_EQ(level.second->vertices.size(), other->vertices.size());
        EXPECT_EQ(0, std::memcmp(level.second->vertices.data(), other->vertices.data(),
                                 12 * other->vertices.size()));
        EXPECT_EQ(level.second->normals.size(), other->normals.size());
        EXPECT_EQ(level.second->triangleNum, other->triangleNum);
        EXPECT_EQ(level.second->chordHeight, other->chordHeight);
    }
    ASSERT_EQ(a.GetMeshFaceNum(), b.GetMeshFaceNum());
    for (std::size_t i = 0; i < a.GetMeshFaceNum(); ++i) {
        const Mox_Mesh_Face* fa = a.GetMeshFace(i);
        const Mox_Mesh_Face* fb = b.GetMeshFace(i);
        EXPECT_EQ(fa->GetID(), fb->GetID());
        EXPECT_EQ(fa->GetMeshEdgeIDs(), fb->GetMeshEdgeIDs());
        ASSERT_EQ(fa->GetAllFaceLOD().size(), fb->GetAllFaceLOD().size());
        for (const auto& level : fa->GetAllFaceLOD())
            EXPECT_EQ(level.second->indices, fb->GetFaceLODInfo(level.first)->indices);
        ASSERT_TRUE(fb->GetGeoAttr());
        EXPECT_EQ(fb->GetGeoAttr()->GetGeoAttrType(), MoxGeoAttrPlane);
    }
    EXPECT_EQ(a.GetMeshEdgeIDs(), b.GetMeshEdgeIDs());
    for (std::uint32_t id : a.GetMeshEdgeIDs()) {
        const auto la = a.GetMeshEdgeByID(id)->GetAllEdgeLODInfo();
        const auto lb = b.GetMeshEdgeByID(id)->GetAllEdgeLODInfo();
        ASSERT_EQ(la.size(), lb.size());
        for (const auto& l : la) EXPECT_EQ(*l.second, *lb.at(l.first));
        ASSERT_TRUE(b.GetMeshEdgeByID(id)->GetGeoAttr());
    }
    EXPECT_EQ(a.GetUserDataNum(), b.GetUserDataNum());
    EXPECT_TRUE(b.HasColor());
}

inline void ExpectSameBody(Mox_Body& a, Mox_Body& b) {
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_TRUE(b.HasColor());
    EXPECT_TRUE(b.HasMaterial());
    EXPECT_EQ(b.GetMaterial().v[1], 0.2f);
    EXPECT_EQ(a.GetDisplayState(), b.GetDisplayState());
    ASSERT_EQ(a.GetMeshComNum(), b.GetMeshComNum());
    for (std::uint32_t i = 0; i < a.GetMeshComNum(); ++i) ExpectSameMesh(*a.GetMeshCom(i), *b.GetMeshCom(i));
    ASSERT_EQ(b.GetAllSubLines().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(a.GetAllSubLines()[i]->GetCurveType(), b.GetAllSubLines()[i]->GetCurveType());
    EXPECT_FALSE(b.GetAllSubLines()[0]->GetCurveDispStat());
    EXPECT_EQ(static_cast<Mox_NurbsCurve*>(b.GetAllSubLines()[3])->GetKnots(), std::vector<float>{0.5f});
    ASSERT_EQ(b.GetAllLineSets().size(), 1u);
    Mox_LineSet* set = b.GetAllLineSets()[0];
    EXPECT_EQ(set->GetName(), L"cable");
    EXPECT_EQ(set->GetType(), MoxLineSetCable);
    EXPECT_TRUE(set->GetDispStat());
    EXPECT_EQ(set->GetColor().b, 1.0f);
    ASSERT_EQ(set->GetAllLines().size(), 1u);
    ASSERT_EQ(b.GetSpacialPointNum(), 2u);
    EXPECT_EQ(b.GetSpacialPointByIndex(0)->GetName(), L"origin");
    EXPECT_TRUE(b.GetSpacialPointByIndex(0)->GetDispStat());
    EXPECT_FALSE(b.GetSpacialPointByIndex(1)->GetDispStat());
    EXPECT_EQ(b.GetSpacialPointByIndex(1)->GetType(), 12);
    EXPECT_EQ(b.GetSpacialPointByIndex(1)->GetPntPosition().x, 2.0f);
    EXPECT_EQ(b.GetSpacialPointByIndex(2), nullptr);
}

}  // namespace enttest
