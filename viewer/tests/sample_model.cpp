// The bundled sample model loads as the assembly the viewer's first start shows, and the
// generator still writes the same model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "KoltaTestBytes.h"
#include "Mox_Body.h"
#include "Mox_Camera.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_Mesh_Com.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "support/ViewerTestSupport.h"

namespace {

// Names, placements, triangles, PMI and views of a loaded sample.
std::string Describe(const std::wstring& path) {
    Mox_DocumentManager doc;
    std::ostringstream out;
    const MOX_STATUS status = doc.LoadDocument(path);
    out << "status " << status << "\n";
    if (status != MOX_SUCCESS || doc.GetTopProtoTypeNum() != 1) return out.str();
    Mox_ProtoType* top = doc.GetTopProtoTypeByIndex(0);
    out << Mox_Platform::WStringToString(top->GetProtoName()) << " type " << top->GetType() << "\n";
    for (std::uint64_t i = 0; i < top->GetChildInsNum(); ++i) {
        Mox_Instance* ins = top->GetChildIns(i);
        std::uint32_t plc = 0;
        MOX_MTX32 m{};
        ins->GetPlacement(plc, m);
        out << " #" << plc << " " << Mox_Platform::WStringToString(ins->GetInsName()) << " at " << m.m[3]
            << "," << m.m[7] << "," << m.m[11];
        if (Mox_ProtoType* part = ins->GetProtoType()) {
            out << " " << Mox_Platform::WStringToString(part->GetProtoName()) << " bodies "
                << part->GetBodyNum();
            for (std::uint64_t b = 0; b < part->GetBodyNum(); ++b)
                for (std::uint32_t c = 0; c < part->GetBody(b)->GetMeshComNum(); ++c)
                    if (const MeshLODInfo* lod = part->GetBody(b)->GetMeshCom(c)->GetMeshLODInfo(0))
                        out << " triangles " << lod->triangleNum << " edges "
                            << part->GetBody(b)->GetMeshCom(c)->GetMeshEdgeIDs().size()
                            << (part->GetBody(b)->GetMeshCom(c)->IsClosed() ? " closed" : " open");
        }
        out << "\n";
    }
    for (Mox_PMI* pmi : top->GetPMI())
        out << " pmi " << Mox_Platform::WStringToString(pmi->GetName()) << "\n";
    for (std::uint64_t v = 0; v < top->GetViewNum(); ++v) {
        Mox_View* view = top->GetView(v);
        out << " view " << Mox_Platform::WStringToString(view->GetName()) << " camera "
            << (view->GetCamera() != nullptr) << " planes " << view->GetAllClippingPlan().size() << " links "
            << view->GetNodeConnector().size() << "\n";
    }
    return out.str();
}

const char* const kExpected =
    "status 0\n"
    "Bracket assembly type 1\n"
    " #1 Base plate at 0,0,0 Base plate bodies 1 triangles 12 edges 12 closed\n"
    " #2 Bracket left at -20,22,0 Bracket bodies 1 triangles 12 edges 12 closed\n"
    " #3 Bracket right at 20,22,0 Bracket bodies 1 triangles 12 edges 12 closed\n"
    " #4 Pin at 0,30,0 Pin bodies 1 triangles 12 edges 12 closed\n"
    " pmi Pin note\n"
    " view Isometric camera 1 planes 0 links 1\n"
    " view Section at the pin camera 1 planes 1 links 1\n";

}  // namespace

TEST(SampleModel, BundledSampleLoadsAsTheBracketAssembly) {
    EXPECT_EQ(Describe(viewer_test::SampleModel().wstring()), kExpected);
}

TEST(SampleModel, GeneratorWritesTheSameModel) {
    koltatest::TempFolder dir;
    const std::string out = dir.File("sample.kaf");
    const std::string command = std::string("'") + KOLTA_MAKE_SAMPLE + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Describe(Mox_Platform::StringToWString(out)), kExpected);
}
