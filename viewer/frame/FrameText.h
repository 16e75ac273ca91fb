#pragma once

#include <QString>
#include <QUrl>
#include <string>
#include <vector>

// Checks of the texts that the frame's markup controls and pages take from the user or the
// configuration.
namespace kolta {
namespace viewer {

enum class HeightInput { Invalid, Empty, Number };

// Blanks and tabs around the text are ignored; an empty text passes; otherwise the text must
// be one decimal number in floating-point notation ("3", "-2.5", ".5", "1e2") and nothing else.
HeightInput ParseTextHeight(const std::wstring& text, double& value);

// The height used: below 1.8 it becomes 1.8, from 1000 on it becomes 1000; `shown` gets the
// text the combo box then shows ("1.8", "1000"), or stays empty when the height is kept.
double ClampTextHeight(double height, std::wstring& shown);

// White space removed at both ends.
std::wstring TrimWhite(const std::wstring& text);

// The combo text for the heights of the selected PMI: the first one, or empty when they differ.
std::wstring CommonHeightText(const std::vector<std::wstring>& heights);

// A web address opened only when it is an http or https URL with a host.
bool ParseWebAddress(const std::wstring& text, QUrl& url);

// The guide's address from the configuration's "strHelpAddress": an http:// or https:// address
// as it is, else a file (a file:// address, an absolute path or one relative to programFolder;
// empty: kolta::config::kDefaultHelpAddress) that must exist. Invalid when it names nothing there; file then
// holds the path looked for.
QUrl HelpAddress(const std::wstring& configured, const QString& programFolder, QString& file);

}  // namespace viewer
}  // namespace kolta
