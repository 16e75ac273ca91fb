// Document records checked against bytes built by hand from the format tables.
#include <gtest/gtest.h>

#include <cstring>

#include "Mox_DocumentManager.h"
#include "Mox_Node.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "support/document_fixture.h"
#include "support/document_stream.h"
#include "support/kaf_test_bytes.h"

using kaftest::Bytes;

namespace {

// Writes into a hand-built payload at a record position (the 12-byte record head counted).
struct AtRecordPosition {
    Bytes& payload;
    void U32(std::size_t position, std::uint32_t v) { MoxBytes::PutU32(payload.data() + position - 12, v); }
    void F32(std::size_t position, float v) { MoxBytes::PutF32(payload.data() + position - 12, v); }
    void F64(std::size_t position, double v) { MoxBytes::PutF64(payload.data() + position - 12, v); }
    void Text(std::size_t position, const std::wstring& text, std::size_t units) {
        Bytes field;
        kaftest::PutUtf16Field(field, text, units);
        std::memcpy(payload.data() + position - 12, field.data(), field.size());
    }
};

}  // namespace

TEST(ReviewDocumentLayouts, PrototypeBaseRecordFixedPartByPosition) {
    // Positions of the base record, version 11, without children: name 12, CAD file path 524,
    // LOD count 1548, type 1552, reserved 1556, flags 1560, root node ID 1564, unit scale 1568
    // (double), colour 1576, reserved 1592 and 1596, child count 1600, then 4 unplaced bytes.
    struct Case {
        const char* name;
        bool colour, catalog, pipe, useNumber, nodeMode, top, shown;
        std::uint32_t flags;
    } cases[] = {
        {"shown, colour, root node", true, false, false, false, false, false, true, 0x1100000u},
        {"hidden, every other flag", false, true, true, true, true, true, false, 0x11111u},
    };
    for (const Case& c : cases) {
        docfx::ProtoWithRoot f;
        Mox_ProtoType* p = f.proto;
        p->SetProtoName(L"Gear");
        p->SetCADFilePath(L"D:\\cad\\Gear.prt");
        p->SetLODCount(3);
        p->SetType(MoxProtoPart);
        p->SetConceptionUnitScale(25.4);
        if (c.colour) p->SetColor({0.25f, 0.5f, 0.75f, 1.0f});
        p->SetCatalog(c.catalog);
        p->SetPipeFlag(c.pipe);
        p->SetUseNumber(c.useNumber);
        p->SetNodeMode(c.nodeMode);
        p->SetCADFileTop(c.top);
        p->SetDisplayState(c.shown);
        p->SetDataStatus(true);

        docfx::BlockStream stream(&f.doc, MoxCompressNone);
        ASSERT_EQ(p->WriteCADFile(stream.Writer(), MoxFileSaveOneFile), MOX_SUCCESS) << c.name;
        ASSERT_EQ(stream.FinishWriting(), MOX_SUCCESS) << c.name;

        Bytes payload(1596, 0);
        AtRecordPosition at{payload};
        at.Text(12, L"Gear", 256);
        at.Text(524, L"D:\\cad\\Gear.prt", 512);
        at.U32(1548, 3);
        at.U32(1552, MoxProtoPart);
        at.U32(1560, c.flags);
        at.U32(1564, f.root->GetID());
        at.F64(1568, 25.4);
        if (c.colour) {
            at.F32(1576, 0.25f);
            at.F32(1580, 0.5f);
            at.F32(1584, 0.75f);
            at.F32(1588, 1.0f);
        }
        at.U32(1600, 0);
        const Bytes expected = kaftest::Record(5, 11, payload);

        const Bytes written = stream.Written();
        ASSERT_GE(written.size(), 28 + expected.size()) << c.name;
        EXPECT_EQ(kaftest::GetU32(written, 12), p->GetID()) << c.name;
        EXPECT_EQ(kaftest::GetU32(written, 16), 1u) << c.name;
        EXPECT_EQ(Bytes(written.begin() + 28, written.begin() + 28 + expected.size()), expected) << c.name;
        ASSERT_NE(f.root->GetID(), 0u);
    }
}
