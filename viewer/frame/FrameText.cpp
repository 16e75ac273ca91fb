#include "FrameText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <cwctype>

#include "KoltaConfigPaths.h"

namespace kolta {
namespace viewer {

HeightInput ParseTextHeight(const std::wstring& text, double& value) {
    static const QRegularExpression blanks(QStringLiteral("^[ \\t]+|[ \\t]+$"));
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = QString::fromStdWString(text).remove(blanks);
    if (trimmed.isEmpty()) {
        value = 0;
        return HeightInput::Empty;
    }
    if (!number.match(trimmed).hasMatch()) return HeightInput::Invalid;
    bool ok = false;
    const double parsed = trimmed.toDouble(&ok);
    if (!ok) return HeightInput::Invalid;  // out of the range of a double
    value = parsed;
    return HeightInput::Number;
}

double ClampTextHeight(double height, std::wstring& shown) {
    shown.clear();
    if (height < 1.8) {
        shown = L"1.8";
        return 1.8;
    }
    if (height >= 1000) {
        shown = L"1000";
        return 1000;
    }
    return height;
}

std::wstring TrimWhite(const std::wstring& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
    while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

std::wstring CommonHeightText(const std::vector<std::wstring>& heights) {
    if (heights.empty()) return {};
    for (const std::wstring& h : heights)
        if (h != heights.front()) return {};
    return heights.front();
}

bool ParseWebAddress(const std::wstring& text, QUrl& url) {
    url = QUrl(QString::fromStdWString(TrimWhite(text)), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QUrl HelpAddress(const std::wstring& configured, const QString& programFolder, QString& file) {
    const std::wstring text = TrimWhite(configured);
    QUrl web;
    if (ParseWebAddress(text, web)) return web;
    QString path = text.empty() ? QString::fromLatin1(kolta::config::kDefaultHelpAddress)
                                : QString::fromStdWString(text);
    if (path.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) path = QUrl(path).toLocalFile();
    if (QDir::isRelativePath(path)) path = QDir(programFolder).filePath(path);
    file = QDir::cleanPath(path);
    return QFileInfo(file).isFile() ? QUrl::fromLocalFile(file) : QUrl();
}

}  // namespace viewer
}  // namespace kolta
