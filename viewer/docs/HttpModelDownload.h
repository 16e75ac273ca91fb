#pragma once

#include <filesystem>
#include <string>

// True for an http:// address (the scheme in any case).
bool IsHttpAddress(const std::wstring& path);

// Downloads the model at url into the process's private work folder under the address's last
// path segment. The user interface keeps running meanwhile behind a progress window whose
// Cancel ends the download. The local file, or empty when the model was not downloaded (after
// a message, unless the user cancelled).
std::filesystem::path DownloadHttpModel(const std::wstring& url);
