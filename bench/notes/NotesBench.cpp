// Imports a user-note file of N notes (default 2000, 16000 and 100000) into the scene of a small
// model and prints the time beside parsing the same XML alone, and the time per note.
//
//   kolta_bench_notes [N ...] [--bare] [--repeat R]   (--bare: notes of a colour alone)

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ModelDocFixtures.h"
#include "ModelMeshFixtures.h"
#include "Mox_Body.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_MainDoc.h"
#include "pmi/UserNoteGroup.h"
#include "pmi/UserNoteXml.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// A top assembly placing one box part.
bool WriteModel(const std::wstring& file) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* top = docfix::NewPrototype(*doc, L"Top", MoxProtoAssembly, true);
    if (doc->SetDefaultTopProto(top) != MOX_SUCCESS) return false;
    Mox_ProtoType* part = docfix::NewPrototype(*doc, L"Box", MoxProtoPart, false);
    auto* body = new Mox_Body(part);
    body->RegisterID(0);
    body->SetName(L"Box");
    body->AddMeshCom(meshfix::Box(1, MOX_PNT32{0, 0, 0}, 1.0f));
    part->AddBody(body);
    std::wstring path;
    if (doc->AddAssemble(L"PATH|0", part, path) != MOX_SUCCESS) return false;
    return doc->SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
}

// N notes as the viewer writes them: colour, anchor, a leader with its polyline, one text; or
// bare notes of a colour alone.
std::string NoteFile(int count, bool bare) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\" ?>\n<KAF><Model><Notes>\n";
    for (int i = 0; i < count; ++i) {
        if (bare) {
            text += "<TextNote ID=\"" + std::to_string(i + 1) +
                    "\" Visible=\"true\"><Color R=\"1\" G=\"0\" B=\"0\"/></TextNote>\n";
            continue;
        }
        const std::string x = std::to_string(i % 1000), y = std::to_string(i / 1000);
        text +=
            "<TextNote ID=\"" + std::to_string(i + 1) +
            "\" IsParallelScreen=\"true\" IsFix=\"false\" Visible=\"true\"><Color R=\"1\" G=\"0\" B=\"0\"/>"
            "<AnchorPoint>0.250000;0.750000</AnchorPoint><Leaders><Leader Type=\"1\" IsStubDelta=\"0\">"
            "<Terminator Type=\"2\" Width=\"2.5\" Height=\"1.25\"><Location X=\"" +
            x + "\" Y=\"" + y +
            "\" Z=\"0\"/><Direction X=\"1\" Y=\"0\" Z=\"0\"/></Terminator><Polyline ID=\"1\" Type=\"1\" "
            "Min=\"0\" Max=\"1\"><Point X=\"" +
            x + "\" Y=\"" + y +
            "\" Z=\"0\"/><Point X=\"5\" Y=\"5\" Z=\"0\"/></Polyline></Leader></Leaders>"
            "<CompositeTexts><CompositeText><Texts><Text Value=\"note " +
            std::to_string(i) +
            "\"><TextStyle><CharHeight>10</CharHeight></TextStyle></Text></Texts>"
            "<Envelope IsHaveFrame=\"true\"/></CompositeText></CompositeTexts></TextNote>\n";
    }
    return text + "</Notes></Model></KAF>\n";
}

struct Figures {
    double import = 0, parse = 0;
    bool ok = false;
};

Figures Measure(const std::wstring& model, const std::string& text) {
    Figures f;
    auto t0 = std::chrono::steady_clock::now();
    {
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        if (document.Error()) return f;
    }
    f.parse = Seconds(t0);

    auto* root = new SoSeparator;
    root->ref();
    auto* doc = new SoKAF_MainDoc;
    root->addChild(doc);
    std::vector<UserNoteGroup*> groups;
    if (doc->openDocument(model) == 0 && doc->getMoxProtoByIndex(0)) {
        doc->setDefaultMoxProto(doc->getMoxProtoByIndex(0)->GetID());
        if (doc->serializeFromMox_DocMgr(nullptr, false) == 0) {
            ReadFromXML reader;
            reader.m_pProto = doc->getDefaultMoxProto();
            reader.m_pMainDoc = doc;
            reader.m_pGroups = &groups;
            std::string error;
            t0 = std::chrono::steady_clock::now();
            f.ok = kafImportUserNoteText(reader, text, "/bench/notes.xml", &error) == UserNoteImport::Read;
            f.import = Seconds(t0);
            if (!f.ok) std::fprintf(stderr, "import failed: %s\n", error.c_str());
        }
    }
    for (UserNoteGroup* g : groups) delete g;
    doc->clearData();
    root->unref();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    int repeat = 1;
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bare") == 0)
            bare = true;
        else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) counts = {2000, 16000, 100000};
    SoDB::init();
    initSceneStoreClass();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kolta_bench_notes";
    std::filesystem::create_directories(folder);
    const std::wstring model = Mox_Platform::PathToWString(folder / "part.kaf");
    if (!WriteModel(model)) {
        std::fprintf(stderr, "the model could not be written\n");
        return 1;
    }
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0) std::printf("load average at the start: %.2f\n", load[0]);
    std::printf(bare ? "bare notes (a colour each)\n" : "notes with a leader and a framed text each\n");
    std::printf("%8s %10s %10s %10s %8s %12s\n", "notes", "file", "parse", "import", "ratio", "per note");
    for (int count : counts) {
        const std::string text = NoteFile(count, bare);
        std::vector<Figures> runs;
        for (int r = 0; r < repeat; ++r) runs.push_back(Measure(model, text));
        std::sort(runs.begin(), runs.end(),
                  [](const Figures& a, const Figures& b) { return a.import < b.import; });
        const Figures& f = runs[runs.size() / 2];
        if (!f.ok) {
            std::printf("%8d the import failed\n", count);
            continue;
        }
        std::printf("%8d %8.1f MB %8.3f s %8.3f s %7.2fx %9.2f us\n", count, text.size() / 1e6, f.parse,
                    f.import, f.import / f.parse, f.import / count * 1e6);
        std::fflush(stdout);
    }
    if (getloadavg(load, 3) > 0) std::printf("load average at the end: %.2f\n", load[0]);
    std::filesystem::remove_all(folder);
    return 0;
}
