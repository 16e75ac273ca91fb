#include "CKoltaConfigOption.h"

#include <sys/stat.h>

#include <QApplication>
#include <QPointer>
#include <fstream>
#include <iterator>
#include <mutex>

#include "CMyPropertySheet.h"
#include "KoltaConfigPaths.h"
#include "KoltaConfigText.h"
#include "KoltaUserParams.h"
#include "Mox_FileCheck.h"
#include "Mox_SafeFile.h"

namespace fs = std::filesystem;
using QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;

namespace {

const char* kConfigFile = "KoltaConfig.cfg";
// Larger than any configuration; a file beyond it is taken as damaged.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

std::mutex g_writeMutex;
fs::path g_writePath;

bool Exists(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

}  // namespace

class CKoltaConfigOptionP {
public:
    explicit CKoltaConfigOptionP(CKoltaConfigOption* store) : m_store(store) {}
    virtual ~CKoltaConfigOptionP() { delete m_sheet.data(); }

    CKoltaConfigOption* m_store;
    KoltaConfig m_config;
    // The sheet's parent window may take it down first.
    QPointer<CMyPropertySheet> m_sheet;
};

namespace kolta {
namespace config {

bool ReadMessageFile(const fs::path& path, google::protobuf::Message& message) {
    message.Clear();
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxFileBytes) return false;
    std::string special;
    if (!Mox_FileCheck::IsRegularFile(path.string(), special)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    if (!message.ParseFromString(bytes)) {
        message.Clear();
        return false;
    }
    return true;
}

bool WriteMessageFile(const fs::path& path, const google::protobuf::Message& message) {
    std::string bytes;
    if (path.empty() || !message.SerializeToString(&bytes)) return false;
    return Mox_SafeFile::WriteReplacing(path.string(), bytes.data(), bytes.size());
}

void SetConfigWritePath(const fs::path& path) {
    std::lock_guard<std::mutex> lock(g_writeMutex);
    g_writePath = path;
}

fs::path GetConfigWritePath() {
    std::lock_guard<std::mutex> lock(g_writeMutex);
    return g_writePath;
}

bool WriteBackConfig(const KoltaConfig* config) {
    bool ok;
    {
        std::lock_guard<std::mutex> lock(g_writeMutex);
        ok = config && WriteMessageFile(g_writePath, *config);
    }
    if (!ok) ShowCachedText(kTextWriteConfigError);
    return ok;
}

void FillDefaultConfig(KoltaConfig& c) {
    c.set_bhighlightvisible(true);
    c.mutable_rgb_highlight()->set_ir(255);
    c.mutable_rgb_highlight()->set_ig(0);
    c.mutable_rgb_highlight()->set_ib(0);
    c.set_bpickcolor(true);
    c.mutable_rgb_pickcolor()->set_ir(255);
    c.mutable_rgb_pickcolor()->set_ig(0);
    c.mutable_rgb_pickcolor()->set_ib(0);
    c.set_bcoordinate(false);
    c.set_bbrowseframe(false);
    c.set_bdisplaypartname(false);
    c.set_bshowmodelborder(false);
    c.mutable_rgb_backgroudcolor()->set_ir(255);
    c.mutable_rgb_backgroudcolor()->set_ig(255);
    c.mutable_rgb_backgroudcolor()->set_ib(255);
    c.set_iautokeyframelength(15);
    c.set_ikeyframetotallength(2000);
    c.set_ianimationcount(100);
    c.set_fplayspeed(1.0f);
    c.set_buselod(false);
    c.set_busevbo(true);
    c.set_busedisplaylist(true);
    c.set_busevolumecull(true);
    c.set_busehide(true);
    c.set_busetsl(false);
    c.set_buseautonorm(false);
    c.set_bnormalmodel(true);
    c.set_bhp1model(false);
    c.set_bhp2model(false);
    c.set_fscreenarea(450000.0f);
}

void FillShippedConfig(KoltaConfig& c) {
    FillDefaultConfig(c);
    // The clash check is on: its ribbon category is built. A user switches it off in the
    // configuration like any other shipped option.
    c.set_bcollision(true);
    // Help opens the user guide installed with the program (the path is the program folder's).
    c.setUserConfigParam("strHelpAddress", std::string(kDefaultHelpAddress));
    // The File menu offers the bundled samples, as the options page shows it ticked.
    c.setUserConfigParam("bExampleFile", true);
}

void LoadShippedConfig(KoltaConfig& c) {
    if (ReadMessageFile(GetTemplateFolder() / kConfigFile, c) && c.ByteSizeLong() > 0) return;
    c.Clear();
    FillShippedConfig(c);
}

}  // namespace config
}  // namespace kolta

CKoltaConfigOption::CKoltaConfigOption() : m_p(std::make_unique<CKoltaConfigOptionP>(this)) {}

CKoltaConfigOption::~CKoltaConfigOption() = default;

const KoltaConfig* CKoltaConfigOption::GetKoltaConfig() const {
    return &m_p->m_config;
}

KoltaConfig* CKoltaConfigOption::ReadFromFile() {
    using namespace kolta::config;
    LoadTextCache();
    const fs::path user = GetKoltaUserFolder();
    if (!user.empty()) {
        m_configPath = user / kConfigFile;
        SeedFile(GetTemplateFolder() / kConfigFile, m_configPath);
    }
    if (!Exists(m_configPath)) {
        ShowCachedText(kTextNoDefaultConfig);
        return nullptr;
    }
    // A file the viewer wrote always holds a field: an empty one is as damaged as one that
    // does not parse.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(m_configPath, ec);
    if (ec || size == 0 || !ReadMessageFile(m_configPath, m_p->m_config)) {
        // A damaged file must not lock the user out, nor leave the viewer on the schema's
        // bare defaults: a copy of it is kept, the shipped defaults take its place on disk,
        // and the next start is a normal one.
        fs::path kept = m_configPath;
        kept += ".damaged";
        const bool copied =
            !ec && fs::copy_file(m_configPath, kept, fs::copy_options::overwrite_existing, ec);
        LoadShippedConfig(m_p->m_config);
        // A file that could not even be copied is left alone.
        if (copied) WriteMessageFile(m_configPath, m_p->m_config);
        ShowCachedText(kTextConfigReplaced);
    }
    return &m_p->m_config;
}

KoltaConfig* CKoltaConfigOption::ReadFromFile(const fs::path& modelPath) {
    using namespace kolta::config;
    m_modelConfigPath = modelPath;
    m_modelConfigPath.replace_extension(".cfg");
    if (m_modelConfigPath != modelPath && Exists(m_modelConfigPath)) {
        LoadTextCache();
        if (ReadMessageFile(m_modelConfigPath, m_p->m_config)) return &m_p->m_config;
        ShowCachedText(kTextReadConfigError);
    }
    return ReadFromFile();
}

bool CKoltaConfigOption::WriteToConfigFile(const KoltaConfig* config) {
    kolta::config::SetConfigWritePath(m_configPath);
    return kolta::config::WriteBackConfig(config);
}

bool CKoltaConfigOption::WriteToConfigFile(const fs::path& file) {
    KoltaConfig config;
    kolta::config::FillDefaultConfig(config);
    return kolta::config::WriteMessageFile(file, config);
}

int CKoltaConfigOption::SetConfig(HWND view, QWidget* parent) {
    delete m_p->m_sheet.data();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    auto* sheet = new CMyPropertySheet(&m_p->m_config, view, parent);
    m_p->m_sheet = sheet;
    kolta::config::SetConfigWritePath(m_configPath);
    if (!sheet->Create()) {
        delete sheet;
        return 0;
    }
    return 1;
}
