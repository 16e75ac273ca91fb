#include "Mox_Camera.h"

#include <new>

#include "Mox_Node.h"
#include "Mox_NodePayload.h"
#include "Mox_Utility.h"

namespace {

// A camera is the payload of a node of type 6; such a camera is not stored.
const bool kCameraPayloadRegistered = MoxNodePayloads::Register([] {
    MoxNodePayloadHandler handler;
    handler.nodeType = MoxNodeTypeCamera;
    handler.segmentKind = 0;
    handler.attach = [](Mox_Entity* object, Mox_Node* node) {
        static_cast<Mox_Camera*>(object)->SetNode(node);
    };
    handler.destroy = [](Mox_Entity* object) { delete static_cast<Mox_Camera*>(object); };
    return handler;
}());

}  // namespace

Mox_Camera::Mox_Camera(Mox_ProtoType* protoType) : Mox_Entity(protoType) {}

Mox_Camera::~Mox_Camera() {
    if (Mox_Node* node = m_node) {
        m_node = nullptr;
        node->SetCamera(nullptr);
        delete node;
    }
}

MOX_STATUS Mox_Camera::SetNode(Mox_Node* node) {
    m_node = node;
    return MOX_SUCCESS;
}

void Mox_Camera::SetMatrix(const double (&matrix)[4][4]) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) m_matrix.m[4 * row + col] = static_cast<float>(matrix[row][col]);
    m_hasMatrix = true;
    Mox_Utility::TransMatrixToUV(matrix, m_up, m_target);
}

MOX_MTX32 Mox_Camera::GetMatrix() const {
    if (m_hasMatrix) return m_matrix;
    const MOX_DIR32& t = m_target;
    const MOX_DIR32& u = m_up;
    return MOX_MTX32{{t.y * u.z - t.z * u.y, t.z * u.x - t.x * u.z, t.x * u.y - t.y * u.x, 0,  //
                      u.x, u.y, u.z, 0,                                                        //
                      -t.x, -t.y, -t.z, 0,                                                     //
                      0, 0, 0, 1}};
}
