#pragma once

// Note files named by a container: one file read into a new user-note group of the
// collaboration pane under a name of its choice, and groups written to the files it names.

#include <string>
#include <vector>

class CTaggingDlg;
class SoKAF_MainDoc;
struct UserNoteAuthor;

namespace kolta::viewer {

// Reads the file into a new group of the pane, shown as name (the file's name when empty). False
// when there is no model, the file was read already or cannot be read as a note file; nothing
// of it stays then.
bool OpenUserNoteFile(CTaggingDlg& pane, SoKAF_MainDoc* scene, const std::wstring& file,
                      const std::wstring& name);

// Writes groups of the pane to the files, each through a temporary file renamed over it: the
// group read from a file goes back to it, and a file no group came from takes the next group
// that has no file yet (a file left over names nothing and is skipped). False when a file was
// not written or nothing was there to write.
bool ExportUserNoteFiles(CTaggingDlg& pane, SoKAF_MainDoc* scene, const std::vector<std::wstring>& files,
                         const UserNoteAuthor& author);

}  // namespace kolta::viewer
