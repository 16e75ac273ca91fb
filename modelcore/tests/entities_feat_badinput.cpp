#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Mox_AssemblyFeature.h"
#include "Mox_Feat.h"
#include "Mox_FeatArrow.h"
#include "Mox_FeatHole.h"
#include "Mox_FeatMagneticLine.h"
#include "Mox_FeatPipe.h"
#include "Mox_GroupFeature.h"
#include "Mox_Layer.h"
#include "Mox_LayerFilter.h"
#include "Mox_LayerInfosSet.h"
#include "Mox_Line.h"
#include "Mox_NodeConnector.h"
#include "Mox_PatternFeature.h"
#include "Mox_ProtoType.h"
#include "entities_feat_stream.h"

// Every reader of this folder, fed every truncation and many single-byte corruptions of a
// valid group, answers a status and neither crashes nor leaks (run under the sanitizers).

using namespace enttest;

namespace {

Mox_DocumentManager* FakeDoc() {
    static int token;
    return reinterpret_cast<Mox_DocumentManager*>(&token);
}

struct Sample {
    const char* name;
    Bytes bytes;
    // Reads one group whose head has been read; returns the reader's status.
    std::function<MOX_STATUS(Mox_File&, MoxSegmentHead&)> read;
};

Bytes FeatureGroup() {
    Mox_Feat pipeFeat(nullptr);
    pipeFeat.SetFeatType(MoxFeatTypePipe);
    pipeFeat.SetFeatName(L"pipe");
    auto* pipe = new Mox_Feat_Pipe();
    auto* fiber = new Mox_Pipe_Fiber_Segment();
    fiber->SetCurve(new Mox_Line());
    pipe->AddPipeFiber(fiber);
    pipeFeat.SetFeatPipe(pipe);
    return Written([&](Mox_File& f) { return pipeFeat.WriteFile(&f); });
}

Bytes HoleGroup() {
    Mox_Feat_Hole hole;
    hole.SetFeatAxis(new Mox_Feat_Axis());
    auto* thread = new Mox_FeatInnerThread();
    thread->SetThreadLimitType(MoxThreadLimitToReference);
    auto* c = new Mox_NodeConnector(nullptr);
    c->SetLinkProto(L"P*PRT|x");
    c->AddSubEntity(SubEntity{});
    thread->SetThreadLimitReference(c);
    hole.SetInnerThread(thread);
    hole.SetFeatLimit(new Mox_FeatLimit());
    return Written([&](Mox_File& f) { return hole.WriteFile(&f); });
}

Bytes LayerGroup() {
    Mox_LayerInfosSet set;
    auto* filter = new Mox_LayerFilter();
    filter->SetLayerFilterName(L"f");
    filter->AddMapLayerState(1, true);
    set.AddLayerFilter(filter);
    auto* layer = new Mox_Layer(nullptr);
    layer->SetLayerName(L"layer");
    auto* c = new Mox_NodeConnector(nullptr);
    c->SetLinkNode(3);
    layer->AddNodeConnector(c);
    set.AddLayer(layer);
    return Written([&](Mox_File& f) { return set.WriteFile(&f); });
}

Bytes ComponentGroup(Mox_ProtoType* proto) {
    Mox_GroupFeature group(FakeDoc(), proto);
    group.SetType(MoxComponentFeatGroup);
    group.AddChildInsPlcID(1);
    auto* pattern = new Mox_PatternFeature(FakeDoc(), proto);
    pattern->SetType(MoxComponentFeatPattern);
    pattern->AddChildInsPlcID(2);
    group.AddChildComponentFeat(pattern);
    auto* assembly = new Mox_AssemblyFeature(FakeDoc(), proto);
    assembly->SetType(MoxComponentFeatAssembly);
    assembly->AddNodeID(4);
    group.AddChildComponentFeat(assembly);
    return Written([&](Mox_File& f) { return group.WriteFile(&f); });
}

Bytes ArrowSegment() {
    Mox_Feat_CircularArrow arrow;
    return Written([&](Mox_File& f) { return arrow.WriteFile(&f); });
}

void Feed(const Sample& sample, const Bytes& bytes) {
    Reader r(bytes);
    MoxSegmentHead head = r.Next();
    if (head.kind == 0) return;
    sample.read(r.File(), head);
}

}  // namespace

TEST(FeatBadInput, TruncatedAndCorruptedGroupsNeverCrash) {
    Mox_ProtoType proto(L"P*ASM|a.kaf", nullptr);
    const Sample samples[] = {
        {"feature", FeatureGroup(),
         [&](Mox_File& f, MoxSegmentHead& h) { return Mox_Feat(&proto).ReadFile(&f, &h); }},
        {"hole", HoleGroup(),
         [](Mox_File& f, MoxSegmentHead& h) { return Mox_Feat_Hole().ReadFile(&f, &h); }},
        {"layers", LayerGroup(),
         [](Mox_File& f, MoxSegmentHead& h) { return Mox_LayerInfosSet().ReadFile(&f, &h); }},
        {"component", ComponentGroup(&proto),
         [&](Mox_File& f, MoxSegmentHead& h) {
             Mox_ComponentFeature* read = nullptr;
             const MOX_STATUS s = MoxReadComponentFeature(FakeDoc(), &proto, &f, &h, read);
             delete read;
             return s;
         }},
        {"arrow", ArrowSegment(),
         [](Mox_File& f, MoxSegmentHead& h) { return Mox_Feat_CircularArrow().ReadFile(&f, &h); }},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        ASSERT_GT(sample.bytes.size(), 28u);
        {
            Reader r(sample.bytes);
            MoxSegmentHead head = r.Next();
            EXPECT_EQ(sample.read(r.File(), head), MOX_SUCCESS);
        }
        for (std::size_t cut = 0; cut < sample.bytes.size(); ++cut)
            Feed(sample, Bytes(sample.bytes.begin(), sample.bytes.begin() + cut));
        // Each byte set to values that break counts, lengths and kinds.
        for (std::size_t at = 0; at < sample.bytes.size(); ++at) {
            for (unsigned char v : {0x00, 0x01, 0x7F, 0xFF}) {
                if (sample.bytes[at] == v) continue;
                Bytes corrupt = sample.bytes;
                corrupt[at] = v;
                Feed(sample, corrupt);
            }
        }
    }
}
