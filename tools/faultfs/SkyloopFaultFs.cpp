// A pass-through FUSE file system over a backing folder that injects faults on request, for the tests
// of the preset store:
//
//   SkyloopFaultFs <backing folder> <mount point> [fault ...]
//
//   no-noreplace    a rename with RENAME_NOREPLACE (or any flag) fails with EINVAL, as on file systems
//                   that lack it
//   no-link         link() fails with EPERM, as on file systems without hard links
//   fail-fsync      fsync() fails with EIO although every write succeeded
//   fail-fsyncdir   fsync() of a folder fails with EIO (the names in it may not survive a power cut)
//   alter-written   when a file that was written is closed, its first byte changes (the file changes
//                   between the write and the read-back)
//   appear=NAME     the first file created makes NAME appear beside it, holding "appeared" (a name
//                   that another writer takes after the free-name check)
//   keep-hidden     hidden files (names starting with ".") can't be removed
//   grow-after-read=NAME
//                   a file named NAME grows by a byte each time a reader closes it (another program
//                   writes to it while it is being moved)
//   kill-at=N       the N-th operation that changes something (create, write, fsync, rename, link,
//                   unlink, mkdir, rmdir, ...) is not done: the calling process is killed instead, as
//                   a crash or a power cut at that moment would leave the disk
//
// Two virtual files in the root count what the disk was asked, in their size: ".faultfs-getattrs"
// (attribute look-ups, of every other name) and ".faultfs-folder-reads" (folders opened for reading).
//
// Runs in the foreground until it is unmounted. Kernel caching is off, so every read reaches it.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace op
{
struct Faults
{
    std::string backing;
    bool noNoReplace = false, noLink = false, failFsync = false, failFsyncDir = false, alterWritten = false, keepHidden = false;
    std::string appearName, growName;
    bool appeared = false;
    std::set<uint64_t> written; // open handles that have been written to
    long killAt = 0, changes = 0;
    long getattrs = 0, folderReads = 0;
};

Faults& faults() { return *static_cast<Faults*> (fuse_get_context()->private_data); }

std::string real (const char* path) { return faults().backing + path; }

std::string baseName (const char* path)
{
    const char* slash = std::strrchr (path, '/');
    return slash != nullptr ? slash + 1 : path;
}

int result (int r) { return r < 0 ? -errno : r; }

/** Counts a changing operation; true when it must not happen (its caller has been killed). */
bool killedHere()
{
    auto& f = faults();

    if (f.killAt <= 0 || ++f.changes != f.killAt)
        return false;

    ::kill (fuse_get_context()->pid, SIGKILL);
    return true;
}

#define KILL_POINT() \
 if (killedHere())   \
  return -EINTR;

const char* const getattrCounter = "/.faultfs-getattrs";
const char* const folderReadCounter = "/.faultfs-folder-reads";

void* init (fuse_conn_info*, fuse_config* config)
{
    config->use_ino = 1;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    return fuse_get_context()->private_data;
}

int getattr (const char* path, struct stat* st, fuse_file_info*)
{
    for (const auto& [name, count] : { std::make_pair (getattrCounter, faults().getattrs), std::make_pair (folderReadCounter, faults().folderReads) })
        if (std::strcmp (path, name) == 0)
        {
            *st = {};
            st->st_mode = S_IFREG | 0444;
            st->st_nlink = 1;
            st->st_size = count;
            return 0;
        }

    ++faults().getattrs;
    return result (::lstat (real (path).c_str(), st));
}

int opendir (const char* path, fuse_file_info*)
{
    ++faults().folderReads;
    struct stat st
    {};
    return ::lstat (real (path).c_str(), &st) == 0 && S_ISDIR (st.st_mode) ? 0 : -ENOTDIR;
}

int readlink (const char* path, char* buffer, size_t size)
{
    const auto n = ::readlink (real (path).c_str(), buffer, size - 1);

    if (n < 0)
        return -errno;

    buffer[n] = 0;
    return 0;
}

int readdir (const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* dir = ::opendir (real (path).c_str());

    if (dir == nullptr)
        return -errno;

    while (const auto* entry = ::readdir (dir))
    {
        struct stat st
        {};
        st.st_ino = entry->d_ino;
        st.st_mode = (mode_t) (DTTOIF (entry->d_type));

        if (fill (buffer, entry->d_name, &st, 0, (fuse_fill_dir_flags) 0) != 0)
            break;
    }

    ::closedir (dir);
    return 0;
}

int mknod (const char* path, mode_t mode, dev_t device)
{
    KILL_POINT()

    return result (S_ISFIFO (mode) ? ::mkfifo (real (path).c_str(), mode) : ::mknod (real (path).c_str(), mode, device));
}

int mkdir (const char* path, mode_t mode)
{
    KILL_POINT()

    return result (::mkdir (real (path).c_str(), mode));
}

int unlink (const char* path)
{
    KILL_POINT()

    if (faults().keepHidden && baseName (path)[0] == '.')
        return -EACCES;

    return result (::unlink (real (path).c_str()));
}

int rmdir (const char* path)
{
    KILL_POINT()

    return result (::rmdir (real (path).c_str()));
}

int symlink (const char* to, const char* path)
{
    KILL_POINT()

    return result (::symlink (to, real (path).c_str()));
}

int rename (const char* from, const char* to, unsigned int flags)
{
    KILL_POINT()

    if (flags != 0 && faults().noNoReplace)
        return -EINVAL;

    return result (::renameat2 (AT_FDCWD, real (from).c_str(), AT_FDCWD, real (to).c_str(), flags));
}

int link (const char* from, const char* to)
{
    KILL_POINT()

    if (faults().noLink)
        return -EPERM;

    return result (::link (real (from).c_str(), real (to).c_str()));
}

int chmod (const char* path, mode_t mode, fuse_file_info*) { return result (::chmod (real (path).c_str(), mode)); }

int chown (const char* path, uid_t uid, gid_t gid, fuse_file_info*)
{
    return result (::lchown (real (path).c_str(), uid, gid));
}

int truncate (const char* path, off_t size, fuse_file_info* fi)
{
    KILL_POINT()

    return result (fi != nullptr ? ::ftruncate ((int) fi->fh, size) : ::truncate (real (path).c_str(), size));
}

int utimens (const char* path, const struct timespec times[2], fuse_file_info*)
{
    return result (::utimensat (AT_FDCWD, real (path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int open (const char* path, fuse_file_info* fi)
{
    const auto fd = ::open (real (path).c_str(), fi->flags);

    if (fd < 0)
        return -errno;

    fi->fh = (uint64_t) fd;
    fi->direct_io = 1;
    return 0;
}

void makeAppear (const char* path)
{
    auto& f = faults();

    if (f.appearName.empty() || f.appeared)
        return;

    f.appeared = true;
    std::string folder = real (path);
    folder.resize (folder.rfind ('/') + 1);
    const auto fd = ::open ((folder + f.appearName).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);

    if (fd >= 0)
    {
        const char text[] = "appeared";
        (void) ::write (fd, text, sizeof (text) - 1);
        ::close (fd);
    }
}

int create (const char* path, mode_t mode, fuse_file_info* fi)
{
    KILL_POINT()

    const auto fd = ::open (real (path).c_str(), fi->flags, mode);

    if (fd < 0)
        return -errno;

    fi->fh = (uint64_t) fd;
    fi->direct_io = 1;
    makeAppear (path);
    return 0;
}

int read (const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    return result ((int) ::pread ((int) fi->fh, buffer, size, offset));
}

int write (const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    KILL_POINT()

    faults().written.insert (fi->fh);
    return result ((int) ::pwrite ((int) fi->fh, buffer, size, offset));
}

int statfs (const char* path, struct statvfs* st) { return result (::statvfs (real (path).c_str(), st)); }

// close() waits for flush (release comes later, asynchronously): the change is made here, so the
// writer's read-back after its close surely sees it.
int flush (const char* path, fuse_file_info* fi)
{
    const auto wasWritten = faults().written.erase (fi->fh) > 0;

    if (! wasWritten && path != nullptr && ! faults().growName.empty() && baseName (path) == faults().growName)
    {
        const auto fd = ::open (real (path).c_str(), O_WRONLY | O_APPEND);

        if (fd >= 0)
        {
            (void) ::write (fd, "+", 1);
            ::close (fd);
        }
    }

    // The writer's descriptor may be write-only: the change goes through a descriptor of our own.
    if (wasWritten && faults().alterWritten && path != nullptr)
    {
        const auto fd = ::open (real (path).c_str(), O_RDWR);
        char first = 0;

        if (fd >= 0 && ::pread (fd, &first, 1, 0) == 1)
        {
            first = (char) (first ^ 0x20);
            (void) ::pwrite (fd, &first, 1, 0);
        }

        if (fd >= 0)
            ::close (fd);
    }

    return 0;
}

int release (const char*, fuse_file_info* fi)
{
    faults().written.erase (fi->fh);
    ::close ((int) fi->fh);
    return 0;
}

int fsync (const char*, int, fuse_file_info* fi)
{
    KILL_POINT()

    if (faults().failFsync)
        return -EIO;

    return result (::fsync ((int) fi->fh));
}

int fsyncdir (const char* path, int, fuse_file_info*)
{
    if (faults().failFsyncDir)
        return -EIO;

    const auto fd = ::open (real (path).c_str(), O_RDONLY | O_DIRECTORY);

    if (fd < 0)
        return -errno;

    const auto synced = result (::fsync (fd));
    ::close (fd);
    return synced;
}

int access (const char* path, int mask) { return result (::access (real (path).c_str(), mask)); }
} // namespace op

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <backing folder> <mount point> [no-noreplace|no-link|fail-fsync|fail-fsyncdir|alter-written|appear=NAME|keep-hidden|grow-after-read=NAME|kill-at=N ...]\n", argv[0]);
        return 2;
    }

    op::Faults state;
    char* backing = ::realpath (argv[1], nullptr);

    if (backing == nullptr)
    {
        std::perror (argv[1]);
        return 2;
    }

    state.backing = backing;
    std::free (backing);

    for (int i = 3; i < argc; ++i)
    {
        const std::string fault = argv[i];

        if (fault == "no-noreplace")
            state.noNoReplace = true;
        else if (fault == "no-link")
            state.noLink = true;
        else if (fault == "fail-fsync")
            state.failFsync = true;
        else if (fault == "fail-fsyncdir")
            state.failFsyncDir = true;
        else if (fault == "alter-written")
            state.alterWritten = true;
        else if (fault == "keep-hidden")
            state.keepHidden = true;
        else if (fault.rfind ("appear=", 0) == 0)
            state.appearName = fault.substr (7);
        else if (fault.rfind ("grow-after-read=", 0) == 0)
            state.growName = fault.substr (16);
        else if (fault.rfind ("kill-at=", 0) == 0)
            state.killAt = std::atol (fault.c_str() + 8);
        else
        {
            std::fprintf (stderr, "unknown fault: %s\n", fault.c_str());
            return 2;
        }
    }

    fuse_operations ops {};
    ops.init = op::init;
    ops.getattr = op::getattr;
    ops.readlink = op::readlink;
    ops.readdir = op::readdir;
    ops.opendir = op::opendir;
    ops.mknod = op::mknod;
    ops.mkdir = op::mkdir;
    ops.unlink = op::unlink;
    ops.rmdir = op::rmdir;
    ops.symlink = op::symlink;
    ops.rename = op::rename;
    ops.link = op::link;
    ops.chmod = op::chmod;
    ops.chown = op::chown;
    ops.truncate = op::truncate;
    ops.utimens = op::utimens;
    ops.open = op::open;
    ops.create = op::create;
    ops.read = op::read;
    ops.write = op::write;
    ops.statfs = op::statfs;
    ops.flush = op::flush;
    ops.release = op::release;
    ops.fsync = op::fsync;
    ops.fsyncdir = op::fsyncdir;
    ops.access = op::access;

    // Foreground, one thread (the fault state is plain data), the mount point last.
    std::vector<char*> fuseArgs { argv[0], const_cast<char*> ("-f"), const_cast<char*> ("-s"),
                                  const_cast<char*> ("-o"), const_cast<char*> ("fsname=skyloopfaultfs,subtype=skyloopfaultfs"),
                                  argv[2] };
    return fuse_main ((int) fuseArgs.size(), fuseArgs.data(), &ops, &state);
}
