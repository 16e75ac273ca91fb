#pragma once

#include <Inventor/actions/SoAction.h>

#include <cstdint>

#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

class SoCountInfoActionP;

// Model statistics: instances, faces, wire sets, PMIs, edges and triangles per level of detail.
// Every application starts from zero.
class SCENESTORE_API SoCountInfoAction : public SoAction {
    typedef SoAction inherited;
    KAF_ACTION_HEADER(SoCountInfoAction);

public:
    static void initClass();
    SoCountInfoAction();
    ~SoCountInfoAction() override;

    void increaseIns(std::uint64_t n);
    void increaseFace(std::uint64_t n);
    void increaseWireSet(std::uint64_t n);
    void increasePMI(std::uint64_t n);
    void increaseEdge(std::uint64_t n);
    void increaseTrian(std::uint32_t level, std::uint64_t n);

    std::uint64_t getInsCount() const;
    std::uint64_t getFaceCount() const;
    std::uint64_t getWireSetCount() const;
    std::uint64_t getPMICount() const;
    std::uint64_t getEdgeCount() const;
    std::uint64_t getTrianCount(std::uint32_t level) const;  // 0 for a level never counted
    void clearCount();

protected:
    void beginTraversal(SoNode* node) override;

private:
    SoCountInfoActionP* m_p;
};
