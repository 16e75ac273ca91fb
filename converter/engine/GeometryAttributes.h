#pragma once

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

class Mox_GeometryAttribute;

namespace katrelon {

// The analytic shape of a face (plane, cylinder, cone, sphere, torus, revolution) in the
// part's frame, with the normal of a plane pointing out of the material; null for other
// surfaces. Caller owns it.
Mox_GeometryAttribute* FaceAttribute(const TopoDS_Face& face);
// The line, circle or ellipse of an edge in the part's frame, between the ends of its
// parameter range; null for other curves. Caller owns it.
Mox_GeometryAttribute* EdgeAttribute(const TopoDS_Edge& edge);

}  // namespace katrelon
