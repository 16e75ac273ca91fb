#include "GeometryAttributes.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <gp_Circ.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Elips.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>
#include <memory>

#include "Mox_GeometryAttribute.h"

namespace katrelon {

namespace {

MOX_PNT32 Point(const gp_Pnt& p) {
    return {float(p.X()), float(p.Y()), float(p.Z())};
}
MOX_DIR32 Direction(const gp_Dir& d) {
    return {float(d.X()), float(d.Y()), float(d.Z())};
}

template <class Attribute>
Mox_GeometryAttribute* Revolution(const gp_Ax1& axis, double radius) {
    auto attribute = std::make_unique<Attribute>();
    attribute->SetRadius(radius);
    attribute->SetRevoAxis(Direction(axis.Direction()));
    attribute->SetAxisOrigin(Point(axis.Location()));
    return attribute.release();
}

Mox_GeometryAttribute* Conic(const gp_Ax2& frame, double major, double minor, const gp_Pnt& start,
                             const gp_Pnt& end) {
    auto attribute = std::make_unique<Mox_EllipseAttribute>();
    attribute->SetCenterPoint(Point(frame.Location()));
    attribute->SetMajorRadius(float(major));
    attribute->SetMinorRadius(float(minor));
    attribute->SetStartPoint(Point(start));
    attribute->SetEndPoint(Point(end));
    attribute->SetXYZDir(Direction(frame.XDirection()), Direction(frame.YDirection()),
                         Direction(frame.Direction()));
    return attribute.release();
}

}  // namespace

Mox_GeometryAttribute* FaceAttribute(const TopoDS_Face& face) {
    const BRepAdaptor_Surface surface(face);
    switch (surface.GetType()) {
        case GeomAbs_Plane: {
            const gp_Pln plane = surface.Plane();
            gp_Dir normal = plane.Axis().Direction();
            if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
            // The origin is the face's centre of area, where a measure of the face is anchored.
            GProp_GProps area;
            BRepGProp::SurfaceProperties(face, area);
            const gp_Pnt origin = area.Mass() > 0 ? area.CentreOfMass() : plane.Location();
            auto attribute = std::make_unique<Mox_PlaneFaceAttribute>();
            attribute->SetNormal(Direction(normal));
            attribute->SetOrigin(Point(origin));
            return attribute.release();
        }
        case GeomAbs_Cylinder: {
            const gp_Cylinder cylinder = surface.Cylinder();
            return Revolution<Mox_CylinderFaceAttribute>(cylinder.Axis(), cylinder.Radius());
        }
        case GeomAbs_Cone: {
            const gp_Cone cone = surface.Cone();
            return Revolution<Mox_ConicalFaceAttribute>(cone.Axis(), cone.RefRadius());
        }
        case GeomAbs_Sphere: {
            const gp_Sphere sphere = surface.Sphere();
            return Revolution<Mox_SphereFaceAttribute>(sphere.Position().Axis(), sphere.Radius());
        }
        case GeomAbs_Torus: {
            const gp_Torus torus = surface.Torus();
            auto attribute = std::make_unique<Mox_ToroidalFaceAttribute>();
            attribute->SetRadius(torus.MajorRadius());
            attribute->SetRevoAxis(Direction(torus.Axis().Direction()));
            attribute->SetAxisOrigin(Point(torus.Axis().Location()));
            attribute->SetMajorRaius(float(torus.MajorRadius()));
            attribute->SetMinorRadius(float(torus.MinorRadius()));
            return attribute.release();
        }
        case GeomAbs_SurfaceOfRevolution:
            return Revolution<Mox_RevolutionFaceAttribute>(surface.AxeOfRevolution(), 0.0);
        default:
            return nullptr;
    }
}

Mox_GeometryAttribute* EdgeAttribute(const TopoDS_Edge& edge) {
    const BRepAdaptor_Curve curve(edge);
    const double first = curve.FirstParameter(), last = curve.LastParameter();
    if (Precision::IsInfinite(first) || Precision::IsInfinite(last)) return nullptr;
    const gp_Pnt start = curve.Value(first), end = curve.Value(last);
    switch (curve.GetType()) {
        case GeomAbs_Line: {
            if (start.Distance(end) <= Precision::Confusion()) return nullptr;
            auto attribute = std::make_unique<Mox_LineAttribute>();
            attribute->SetStartPoint(Point(start));
            attribute->SetEndPoint(Point(end));
            attribute->SetCenterPoint(Point(gp_Pnt((start.XYZ() + end.XYZ()) / 2)));
            attribute->SetDirection(Direction(gp_Dir(gp_Vec(start, end))));
            attribute->SetLength(float(start.Distance(end)));
            return attribute.release();
        }
        case GeomAbs_Circle: {
            const gp_Circ circle = curve.Circle();
            return Conic(circle.Position(), circle.Radius(), circle.Radius(), start, end);
        }
        case GeomAbs_Ellipse: {
            const gp_Elips ellipse = curve.Ellipse();
            return Conic(ellipse.Position(), ellipse.MajorRadius(), ellipse.MinorRadius(), start, end);
        }
        default:
            return nullptr;
    }
}

}  // namespace katrelon
