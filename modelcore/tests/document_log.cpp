// Model-log lines of the connector, metadata and user-data writers.
#include <gtest/gtest.h>

#include <filesystem>

#include "Mox_DocumentManager.h"
#include "Mox_KAFLog.h"
#include "Mox_LogFileEx.h"
#include "Mox_MetaData.h"
#include "Mox_NodeConnector.h"
#include "Mox_Platform.h"
#include "Mox_UserData.h"
#include "support/document_fixture.h"
#include "support/document_stream.h"
#include "support/kaf_test_bytes.h"

namespace {

std::u16string ReadUtf16(const std::string& path) {
    const kaftest::Bytes bytes = kaftest::ReadFile(path);
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(char16_t(bytes[i] | (bytes[i + 1] << 8)));
    return text;
}

// Writes a connector and a metadata entry with the given switches; the log text, empty when
// no file was made.
std::u16string LogOf(std::uint8_t output, std::uint8_t pmiAndView, std::uint8_t metaData) {
    docfx::ProtoWithRoot f;
    const std::string path = kaftest::TempDir() + "/model_KAF.log";
    KAFLog& switches = f.doc.GetKAFLogIni();
    switches.LogOutput = output;
    switches.PMIAndView = pmiAndView;
    switches.MetaData = metaData;
    Mox_LogFileEx* log = f.doc.GetKAFLogFile();
    log->SetLogFileName(Mox_Platform::StringToWString(path).c_str());
    log->PrintLogType(1);

    Mox_NodeConnector connector(f.proto);
    connector.SetLinkProto(L"Bolt*PRT|Local");
    connector.SetLinkNode(5);
    Mox_MetaData entry(f.proto);
    entry.SetTitle(L"Mass");
    entry.SetType(MoxMetaDataReal);
    entry.SetValue(L"2.5");
    entry.SetUnits(L"kg");
    docfx::BlockStream stream(&f.doc, MoxCompressNone);
    Mox_File* file = stream.Writer();
    EXPECT_EQ(connector.WriteFile(file), MOX_SUCCESS);
    MoxSegmentHead head;
    head.kind = 12;
    file->WriteSegmentHeadData(head);
    EXPECT_EQ(entry.WriteMetaData(&head, file), MOX_SUCCESS);
    file->WriteSegmentFinishData(head);
    stream.FinishWriting();
    log->Close();
    return std::filesystem::exists(path) ? ReadUtf16(path) : std::u16string();
}

TEST(DocumentLog, WritersLogOnlyUnderTheirSwitches) {
    const std::u16string connectorLine = u"【NodeConnector段】输出 ProtoLink:Bolt*PRT|Local NodeID:5";
    const std::u16string metaLine = u"【MetaData段】属性名：Mass 类型：3 值：2.5 单位：kg";
    struct Case {
        std::uint8_t output, pmiAndView, metaData;
        bool connector, meta;
    };
    const Case cases[] = {
        {1, 1, 1, true, true},
        {1, 1, 0, true, false},
        {1, 0, 1, false, true},
        {0, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.output) << int(c.pmiAndView) << int(c.metaData));
        const std::u16string text = LogOf(c.output, c.pmiAndView, c.metaData);
        EXPECT_EQ(text.find(connectorLine) != std::u16string::npos, c.connector);
        EXPECT_EQ(text.find(metaLine) != std::u16string::npos, c.meta);
    }
}

}  // namespace
