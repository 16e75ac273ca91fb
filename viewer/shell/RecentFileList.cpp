#include "RecentFileList.h"

#include <QSettings>
#include <QString>
#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace kolta {
namespace shell {

namespace {

const char* const kGroup = "Recent File List";

QString Key(std::size_t index) {
    return QStringLiteral("File%1").arg(index + 1);
}

fs::path Absolute(const fs::path& file) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal();
}

}  // namespace

RecentFileList::RecentFileList(fs::path store) : m_store(std::move(store)) {
    Read();
}

void RecentFileList::Read() {
    if (m_store.empty()) return;
    m_files.clear();
    QSettings settings(QString::fromStdString(m_store.string()), QSettings::IniFormat);
    settings.beginGroup(QString::fromLatin1(kGroup));
    for (std::size_t i = 0; i < kSize; ++i) {
        const QVariant value = settings.value(Key(i));
        if (value.type() != QVariant::String || value.toString().isEmpty()) continue;
        const fs::path file(value.toString().toStdString());
        // Only absolute paths, each once: a hand-edited store cannot point at a relative file.
        if (file.is_absolute() && std::find(m_files.begin(), m_files.end(), file) == m_files.end())
            m_files.push_back(file);
    }
}

void RecentFileList::Add(const fs::path& file) {
    if (file.empty()) return;
    const fs::path absolute = Absolute(file);
    m_files.erase(std::remove(m_files.begin(), m_files.end(), absolute), m_files.end());
    m_files.insert(m_files.begin(), absolute);
    if (m_files.size() > kSize) m_files.resize(kSize);
    Write();
}

void RecentFileList::Remove(const fs::path& file) {
    const auto end = std::remove(m_files.begin(), m_files.end(), file);
    if (end == m_files.end()) return;
    m_files.erase(end, m_files.end());
    Write();
}

void RecentFileList::Write() const {
    if (m_store.empty()) return;
    std::error_code ec;
    fs::create_directories(m_store.parent_path(), ec);
    QSettings settings(QString::fromStdString(m_store.string()), QSettings::IniFormat);
    settings.beginGroup(QString::fromLatin1(kGroup));
    settings.remove(QString());
    for (std::size_t i = 0; i < m_files.size(); ++i)
        settings.setValue(Key(i), QString::fromStdString(m_files[i].string()));
    settings.endGroup();
    settings.sync();
}

}  // namespace shell
}  // namespace kolta
