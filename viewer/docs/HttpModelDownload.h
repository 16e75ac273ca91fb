#pragma once

#include <chrono>
#include <filesystem>
#include <string>

// True for an http:// address (the scheme in any case).
bool IsHttpAddress(const std::wstring& path);

// How long a download inside an automation call may take: less than the session bus's default
// reply time-out (25 s), past which the caller has given up, so that it still gets the answer.
constexpr std::chrono::milliseconds kAutomationDownloadTime{20000};

// Downloads the model at url into the process's private work folder under the address's last
// path segment. The user interface keeps running meanwhile behind a progress window that shows
// the bytes received and whose Cancel ends the download; so does a time limit when one is given
// (above zero), and the end of the application. The local file, or empty when the model was not
// downloaded (after a message, unless the user cancelled).
std::filesystem::path DownloadHttpModel(const std::wstring& url,
                                        std::chrono::milliseconds timeLimit = std::chrono::milliseconds(0));
