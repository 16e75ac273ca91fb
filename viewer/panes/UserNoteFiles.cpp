#include "UserNoteFiles.h"

#include <algorithm>

#include "CTaggingDlg.h"
#include "Mox_Platform.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "pmi/UserNoteGroup.h"
#include "pmi/UserNoteXml.h"

namespace kolta::viewer {

namespace {

std::vector<UserNoteGroup*>& Groups(CTaggingDlg& pane) {
    return *static_cast<std::vector<UserNoteGroup*>*>(pane.UserNoteGroupList());
}

}  // namespace

bool OpenUserNoteFile(CTaggingDlg& pane, SoKAF_MainDoc* scene, const std::wstring& file,
                      const std::wstring& name) {
    SoKAF_ComponentKit* top = scene ? scene->getTopPrototype() : nullptr;
    if (!top || !top->getMoxProto() || file.empty()) return false;
    std::vector<UserNoteGroup*>& groups = Groups(pane);
    ReadFromXML reader;
    reader.m_pProto = top->getMoxProto();
    reader.m_pMainDoc = scene;
    reader.m_pGroups = &groups;
    const std::size_t before = groups.size();
    if (kafImportUserNoteFile(reader, Mox_Platform::WStringToString(file)) != UserNoteImport::Read ||
        groups.size() == before)
        return false;
    UserNoteGroup* group = groups.back();
    if (!name.empty()) group->setGroupName(Mox_Platform::WStringToString(name));
    pane.AddUserNoteGroupItem(reinterpret_cast<std::uintptr_t>(group));
    return true;
}

bool ExportUserNoteFiles(CTaggingDlg& pane, SoKAF_MainDoc* scene, const std::vector<std::wstring>& files,
                         const UserNoteAuthor& author) {
    if (!scene || !scene->getTopPrototype()) return false;
    std::vector<UserNoteGroup*>& groups = Groups(pane);
    std::vector<UserNoteGroup*> chosen;
    std::vector<std::string> before;  // the chosen groups' own files
    const auto taken = [&chosen](UserNoteGroup* group) {
        return std::find(chosen.begin(), chosen.end(), group) != chosen.end();
    };
    for (const std::wstring& file : files) {
        const std::string path = Mox_Platform::WStringToString(file);
        if (path.empty()) continue;
        auto own = std::find_if(groups.begin(), groups.end(), [&](UserNoteGroup* group) {
            return group && group->FilePath() == path && !taken(group);
        });
        if (own == groups.end())
            own = std::find_if(groups.begin(), groups.end(), [&](UserNoteGroup* group) {
                return group && group->FilePath().empty() && !taken(group);
            });
        if (own == groups.end()) continue;
        before.push_back((*own)->FilePath());
        (*own)->SetFilePath(path);
        chosen.push_back(*own);
    }
    if (chosen.empty()) return false;
    std::vector<std::string> failed;
    const bool written = kafExportUserNoteGroups(scene, chosen, author, &failed);
    // A group whose file could not be written keeps the file it had.
    for (std::size_t i = 0; i < chosen.size(); ++i)
        if (std::find(failed.begin(), failed.end(), chosen[i]->FilePath()) != failed.end())
            chosen[i]->SetFilePath(before[i]);
    pane.RefreshUserNoteGroupNames();
    return written;
}

}  // namespace kolta::viewer
