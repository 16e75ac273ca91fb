#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "ModelCoreExport.h"

struct Mox_SafeFileP;

// Writes that never leave a half-written target behind: the bytes go to a temporary file in
// the target's folder (so that the rename stays on one file system), which is flushed to disk
// and renamed over the target only when it is whole.
//
// Contract:
// - Open(target) first removes the stale temporary files of the target (below), then makes the
//   temporary file: an unnamed one (O_TMPFILE) where the file system allows it, which a crash
//   leaves nowhere, else "<folder>/.<name>.kolta-XXXXXX" with an unpredictable name. It gets
//   the mode of the target when that is a regular file (a link is followed), else
//   0666 & ~umask, as a file made by open() would. False when the folder cannot take it, or
//   when the target is there and is no regular file (a named pipe, a device, a socket or a
//   folder is never replaced; the commit looks again); nothing is left behind then.
// - The bytes are written with Write, or by the caller through TempPath() (a library that
//   opens files by name; for an unnamed file it is its /proc/self/fd name). A caller that writes
//   through the path and keeps many of these open at once may Close() the descriptor first; an
//   unnamed file is given its temporary name then, so TempPath() is to be read after Close().
// - Sync() flushes the temporary file to disk. Commit() syncs when not yet done and renames
//   the file over the target; CommitNew() links it to the target instead, so that a target
//   that exists already is never replaced. Either way the temporary name is gone afterwards,
//   and a failure leaves the old target as it was.
// - Abandon(), and the destructor of a file not committed, remove the temporary file and
//   leave the target untouched.
// - A temporary file is locked (flock) while its descriptor is open. A named temporary file of
//   the target that no descriptor locks is stale: its writer died (or closed it and writes by
//   name while another save of the same target runs).
class MODELCORE_API Mox_SafeFile {
public:
    // The whole write in one call: Open, Write, Commit. False on any failure, with the old
    // target whole and no temporary file left.
    static bool WriteReplacing(const std::string& target, const void* bytes, std::size_t size);

    Mox_SafeFile();
    ~Mox_SafeFile();
    Mox_SafeFile(Mox_SafeFile&&) noexcept;
    Mox_SafeFile& operator=(Mox_SafeFile&&) noexcept;
    Mox_SafeFile(const Mox_SafeFile&) = delete;
    Mox_SafeFile& operator=(const Mox_SafeFile&) = delete;

    // Removes the stale temporary files of target (plain files of this user that no open
    // descriptor locks); the number removed.
    static int RemoveStaleTemps(const std::string& target);
    // False makes every later Open use a named temporary file, as on a file system without
    // O_TMPFILE (for tests).
    static void UseUnnamedFiles(bool use);

    // Abandons a file still open, then makes the temporary file for target.
    bool Open(const std::string& target);
    // True between a successful Open and Commit, CommitNew or Abandon.
    bool IsOpen() const;
    const std::string& Target() const;
    const std::string& TempPath() const;

    // Appends the bytes through the file's own descriptor; false once it is closed or a
    // write has failed (the commit then fails too).
    bool Write(const void* bytes, std::size_t size);
    // Closes the file's own descriptor; Sync then opens the temporary file by its name.
    bool Close();
    bool Sync();
    bool Commit();
    bool CommitNew();
    void Abandon();

private:
    bool Finish(bool replace);

    std::unique_ptr<Mox_SafeFileP> m_p;
};
