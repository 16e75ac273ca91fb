#include <gtest/gtest.h>

#include "Mox_Layer.h"
#include "Mox_LayerFilter.h"
#include "Mox_LayerInfosSet.h"
#include "Mox_NodeConnector.h"
#include "Mox_Platform.h"
#include "entities_feat_stream.h"

using namespace enttest;
using kaftest::GetU32;

namespace {

Bytes InfoPayload(std::int32_t defaultLayer, std::int32_t defaultFilter) {
    Bytes b;
    PutI32(b, defaultLayer);
    PutI32(b, defaultFilter);
    kaftest::PutZeros(b, 8);
    return b;
}

Bytes LayerPayload(std::int32_t number, std::uint32_t flags, const std::wstring& name) {
    Bytes b;
    PutI32(b, number);
    kaftest::PutU32(b, flags);
    kaftest::PutU32(b, static_cast<std::uint32_t>(name.size() + 1));
    kaftest::PutUtf16Field(b, name, name.size() + 1);
    kaftest::PutZeros(b, 2);
    return b;
}

Mox_LayerFilter* Filter(const std::wstring& name, const std::wstring& description,
                        std::initializer_list<std::pair<std::int32_t, bool>> states) {
    auto* f = new Mox_LayerFilter();
    f->SetLayerFilterName(name);
    f->SetDescription(description);
    for (const auto& s : states) f->AddMapLayerState(s.first, s.second);
    return f;
}

}  // namespace

TEST(Layer, Defaults) {
    Mox_LayerInfosSet set;
    EXPECT_EQ(set.GetDefaultLayer(), -1);
    EXPECT_EQ(set.GetDefaultFilter(), nullptr);
    EXPECT_EQ(set.GetNode(), nullptr);
    Mox_Layer layer(nullptr);
    EXPECT_EQ(layer.GetLayer(), -1);
    EXPECT_TRUE(layer.IsDisplay());
    EXPECT_EQ(layer.GetNodeConnectorByIndex(0), nullptr);
    EXPECT_EQ(set.AddLayerFilter(nullptr), MOX_FAILURE);
    EXPECT_EQ(set.AddLayer(nullptr), MOX_SUCCESS);
    EXPECT_EQ(set.GetLayerNum(), 0u);
}

TEST(Layer, EmptySetLayout) {
    Mox_LayerInfosSet set;
    const Bytes b = Written([&](Mox_File& f) { return set.WriteFile(&f); });
    const auto segments = Parse(b);
    ASSERT_EQ(Kinds(b), (std::vector<std::uint32_t>{15, 1010}));
    EXPECT_EQ(segments[0].id, 0u);
    ASSERT_EQ(segments[0].records.size(), 1u);
    const ParsedRecord& info = segments[0].records[0];
    EXPECT_EQ(info.type, 65u);
    ASSERT_EQ(info.length, 16u);
    EXPECT_EQ(GetU32(info.payload, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetU32(info.payload, 8), 0u);
    EXPECT_EQ(GetU32(info.payload, 12), 0u);
    EXPECT_EQ(segments[1].id, 0xFFFFFFFFu);  // END carries the default layer
}

TEST(Layer, FilterRecordLayout) {
    Mox_LayerInfosSet set;
    set.AddLayerFilter(Filter(L"F", L"", {{5, false}, {2, true}}));
    const Bytes b = Written([&](Mox_File& f) { return set.WriteFile(&f); });
    const auto segments = Parse(b);
    ASSERT_EQ(segments[0].records.size(), 2u);
    const ParsedRecord& filter = segments[0].records[1];
    EXPECT_EQ(filter.type, 67u);
    EXPECT_EQ(filter.version, 1u);
    ASSERT_EQ(filter.length, 37u);
    const Bytes& p = filter.payload;
    EXPECT_EQ(GetU32(p, 0), 2u);
    EXPECT_EQ(GetU32(p, 4), 1u);
    EXPECT_EQ(GetU32(p, 8), 2u);
    EXPECT_EQ(p[12], 'F');
    EXPECT_EQ(p[14], 0);
    EXPECT_EQ(p[16], 0);  // the empty description's terminator
    // Entries in layer-number order: 2 shown, then 5 hidden.
    EXPECT_EQ(GetU32(p, 18), 2u);
    EXPECT_EQ(p[22], 1);
    EXPECT_EQ(p[23] | p[24] | p[25], 0);
    EXPECT_EQ(GetU32(p, 26), 5u);
    EXPECT_EQ(p[30], 0);
    EXPECT_EQ(p[34] | p[35] | p[36], 0);
}

TEST(Layer, FilterKeepsTheFirstStateAndCopies) {
    Mox_LayerFilter filter;
    filter.AddMapLayerState(3, true);
    EXPECT_EQ(filter.AddMapLayerState(3, false), MOX_SUCCESS);
    EXPECT_TRUE(filter.GetAllMapLayerStates().at(3));
    filter.SetLayerFilterName(L"n");
    Mox_LayerFilter copy(filter);
    Mox_LayerFilter assigned;
    assigned = filter;
    EXPECT_EQ(copy.GetLayerFilterName(), L"n");
    EXPECT_EQ(assigned.GetAllMapLayerStates().size(), 1u);
}

TEST(Layer, LayerFlagsDecideDisplay) {
    for (std::uint32_t flags : {0u, 1u, 3u}) {
        Bytes file = kaftest::Segment(0, 21, {kaftest::Record(66, 1, LayerPayload(12, flags, L"层"))});
        kaftest::Append(file, kaftest::Head(0, 1009));
        Reader r(file);
        MoxSegmentHead head = r.Next();
        Mox_Layer layer(nullptr);
        ASSERT_EQ(layer.ReadFile(&r.File(), &head), MOX_SUCCESS);
        EXPECT_EQ(layer.GetLayer(), 12);
        EXPECT_EQ(layer.GetLayerName(), L"层");
        EXPECT_EQ(layer.IsDisplay(), (flags & 1) != 0);
    }
}

TEST(Layer, WholeSetRoundTripsPlainAndCompressed) {
    for (bool compressed : {false, true}) {
        Mox_LayerInfosSet set(nullptr);
        set.SetDefaultLayer(7);
        set.AddLayerFilter(Filter(L"全部", L"all layers", {{1, true}, {7, true}}));
        set.AddLayerFilter(Filter(L"none", L"", {{1, false}}));
        set.SetDefaultFilter(1);
        auto* first = new Mox_Layer(nullptr);
        first->SetLayer(1);
        first->SetLayerName(L"Layer 1");
        auto* connector = new Mox_NodeConnector(nullptr);
        connector->SetLinkNode(55);
        first->AddNodeConnector(connector);
        first->AddNodeConnector(nullptr);
        auto* second = new Mox_Layer(nullptr);
        second->SetLayer(7);
        second->SetDisplay(false);
        set.AddLayer(first);
        set.AddLayer(second);
        const Bytes b = Written([&](Mox_File& f) { return set.WriteFile(&f); }, compressed);
        EXPECT_EQ(Kinds(b), (std::vector<std::uint32_t>{15, 21, 6, 1009, 21, 1009, 1010}));
        EXPECT_EQ(Parse(b).back().id, 7u);
        const Bytes layerRecord = Parse(b)[1].records[0].payload;
        EXPECT_EQ(layerRecord.size(), 2u * 8 + 14);
        EXPECT_EQ(GetU32(layerRecord, 4), 1u);

        Reader r(b, compressed);
        MoxSegmentHead head = r.Next();
        Mox_LayerInfosSet back(nullptr);
        ASSERT_EQ(back.ReadFile(&r.File(), &head), MOX_SUCCESS);
        EXPECT_EQ(back.GetDefaultLayer(), 7);
        // The default filter survives the round trip.
        ASSERT_NE(back.GetDefaultFilter(), nullptr);
        EXPECT_EQ(back.GetDefaultFilter()->GetLayerFilterName(), L"none");
        ASSERT_EQ(back.GetAllLayerFilters().size(), 2u);
        const Mox_LayerFilter* all = back.GetLayerFilterByIndex(0);
        EXPECT_EQ(all->GetLayerFilterName(), L"全部");
        EXPECT_EQ(all->GetDescription(), L"all layers");
        EXPECT_EQ(all->GetAllMapLayerStates().size(), 2u);
        EXPECT_FALSE(back.GetLayerFilterByIndex(1)->GetAllMapLayerStates().at(1));
        EXPECT_EQ(back.GetLayerFilterByIndex(2), nullptr);
        ASSERT_EQ(back.GetLayerNum(), 2u);
        EXPECT_EQ(back.GetLayerByIndex(0)->GetLayerName(), L"Layer 1");
        ASSERT_EQ(back.GetLayerByIndex(0)->GetNodeConnectorNum(), 1u);
        EXPECT_EQ(back.GetLayerByIndex(0)->GetNodeConnectorByIndex(0)->GetLinkNode(), 55u);
        EXPECT_FALSE(back.GetLayerByIndex(1)->IsDisplay());
        EXPECT_EQ(back.GetLayerByIndex(2), nullptr);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(Layer, DefaultFilterOutOfRangeGivesNone) {
    for (std::int32_t index : {-5, 1, 2}) {
        Bytes file = kaftest::Segment(0, 15, {kaftest::Record(65, 1, InfoPayload(3, index))});
        kaftest::Append(file, kaftest::Head(3, 1010));
        Reader r(file);
        MoxSegmentHead head = r.Next();
        Mox_LayerInfosSet set;
        ASSERT_EQ(set.ReadFile(&r.File(), &head), MOX_SUCCESS);
        EXPECT_EQ(set.GetDefaultLayer(), 3);
        EXPECT_EQ(set.GetDefaultFilter(), nullptr) << index;
    }
}

TEST(Layer, ForeignSegmentsInsideAreSkipped) {
    Bytes file =
        kaftest::Segment(0, 15, {kaftest::Record(65, 1, InfoPayload(1, -1)), kaftest::Record(99, 1, {})});
    kaftest::Append(file, kaftest::Segment(0, 40, {kaftest::Record(126, 1, Bytes(128, 0))}));
    kaftest::Append(file, kaftest::Segment(0, 21, {kaftest::Record(66, 1, LayerPayload(1, 1, L"a"))}));
    kaftest::Append(file, kaftest::Segment(0, 12, {}));
    kaftest::Append(file, kaftest::Head(0, 1009));
    kaftest::Append(file, kaftest::Head(1, 1010));
    Reader r(file);
    MoxSegmentHead head = r.Next();
    Mox_LayerInfosSet set;
    ASSERT_EQ(set.ReadFile(&r.File(), &head), MOX_SUCCESS);
    EXPECT_EQ(set.GetLayerNum(), 1u);
    EXPECT_TRUE(r.AtEnd());
}

TEST(Layer, HostileAndTruncatedInputFails) {
    Bytes hugeFilter;
    kaftest::PutU32(hugeFilter, 0x7FFFFFFFu);
    kaftest::PutU32(hugeFilter, 1);
    kaftest::PutU32(hugeFilter, 0x7FFFFFFFu);
    kaftest::PutZeros(hugeFilter, 8);
    Bytes hugeName = LayerPayload(1, 1, L"x");
    hugeName[8] = 0xFF;
    hugeName[9] = 0xFF;
    Bytes noEnd = kaftest::Segment(0, 15, {kaftest::Record(65, 1, InfoPayload(1, -1))});
    struct Case {
        Bytes file;
        MOX_STATUS expected;
    } cases[] = {
        {kaftest::Segment(0, 15, {kaftest::Record(67, 1, hugeFilter)}), MOX_ERR_RECORD_READ},
        {kaftest::Segment(0, 15, {kaftest::Record(65, 1, Bytes(6, 0))}), MOX_ERR_RECORD_READ},
        {noEnd, MOX_ERR_SEGMENT_HEAD},
    };
    for (const Case& c : cases) {
        Reader r(c.file);
        MoxSegmentHead head = r.Next();
        Mox_LayerInfosSet set;
        EXPECT_EQ(set.ReadFile(&r.File(), &head), c.expected);
    }
    // A layer whose name count runs past its record: the set reports the layer's code.
    Bytes withBadLayer = noEnd;
    kaftest::Append(withBadLayer, kaftest::Segment(0, 21, {kaftest::Record(66, 1, hugeName)}));
    Reader r(withBadLayer);
    MoxSegmentHead head = r.Next();
    Mox_LayerInfosSet set;
    EXPECT_EQ(set.ReadFile(&r.File(), &head), MOX_ERR_RECORD_READ);
    EXPECT_EQ(set.GetLayerNum(), 0u);
}
