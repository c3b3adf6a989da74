// The copy on DOS, over DOS's file calls: written under a name DOS makes up
// in the destination, then renamed into place.
#include <cstring>

#include "../format.h"
#include "../platform.h"
#include "file_error.h"
#include "libc/dos.h"

namespace {

// The source when it is a directory, which DOS does not open.
constexpr File NOT_OPEN = -1;

// A file's attribute: a directory (function 4300h).
constexpr unsigned short DIRECTORY = 0x10;

// The new copy's full name, as function 5Ah completes it (the directory, a
// separator and up to 13 bytes of its own).
char temp_name[128 + 1 + 13];

// The source's date and time (function 5700h: CX the time, DX the date),
// which the copy keeps as COPY's do; unknown when DOS does not give them.
Regs source_stamp;
bool stamp_known;

// The canonical form of `path` (function 60h): the drive, the whole path from
// its root, capitals; into `out`, 128 bytes. False and the error on failure.
FileError canonical(const char *path, char *out)
{
    Regs r{0x6000, 0, 0, 0, near(path), near(out)};
    return dos_call(r) ? r.ax : 0;
}

unsigned short handle_of(File file)
{
    return static_cast<unsigned short>(file);
}

FileError close_file(File file)
{
    Regs r{0x3E00, handle_of(file), 0, 0, 0, 0};
    return dos_call(r) ? r.ax : 0;
}

FileError delete_file(const char *name)
{
    Regs r{0x4100, 0, 0, near(name), 0, 0};
    return dos_call(r) ? r.ax : 0;
}

}  // namespace

const char *file_error_text(FileError error)
{
    static char text[200];  // the longest: a reason and temp_name
    const int code = static_cast<int>(error & CODE);
    if (error & NOT_CREATED) {
        if (file_missing(code))  // the words of a missing KALVONT.EXE: the code instead
            console_format(text, sizeof text, "cannot create a file there (DOS error %d)", code);
        else
            console_format(text, sizeof text, "cannot create a file there (%s)",
                           std::strerror(code));
        return text;
    }
    if (error & KEPT) {
        console_format(text, sizeof text, "%s; the new copy is %s", std::strerror(code), temp_name);
        return text;
    }
    return std::strerror(code);
}

bool file_missing(FileError error)
{
    return error == 2 || error == 3;  // file not found, path not found
}

// DOS opens no directory: it says "access denied", and its attributes
// (function 4300h) tell it from a file that is refused.
FileError source_open(const char *name, File *source, bool *regular)
{
    Regs r{0x3D00, 0, 0, near(name), 0, 0};  // to read
    if (dos_call(r)) {
        Regs a{0x4300, 0, 0, near(name), 0, 0};
        if (r.ax != 5 || dos_call(a) || !(a.cx & DIRECTORY))
            return r.ax;
        *source = NOT_OPEN;
        *regular = false;
        return 0;
    }
    *source = r.ax;
    *regular = !(device_info(r.ax) & DEVICE);  // not CON, NUL or another device
    return 0;
}

FileError source_read(File source, char *buf, std::size_t size, std::size_t *got)
{
    Regs r{0x3F00, handle_of(source), count16(size), near(buf), 0, 0};
    if (dos_call(r))
        return r.ax;
    *got = r.ax;
    return 0;
}

void source_close(File source)
{
    if (source != NOT_OPEN)
        close_file(source);  // read only: nothing is lost if this fails
}

// Through the canonical name: function 4300h knows no attributes for a root,
// nor for "." and "..".
Dir dir_state(const char *path, FileError *error)
{
    char full[128];
    *error = canonical(path, full);
    if (!*error) {
        if (std::strlen(full) == 3 && full[1] == ':' && full[2] == '\\')
            return Dir::found;
        Regs r{0x4300, 0, 0, near(full), 0, 0};
        if (!dos_call(r))
            return (r.cx & DIRECTORY) ? Dir::found : Dir::not_dir;
        *error = r.ax;
    }
    return file_missing(*error) ? Dir::missing : Dir::failed;
}

bool same_file(const char *path, const char *source_name, File)
{
    char a[128], b[128];
    return !canonical(path, a) && !canonical(source_name, b) && std::strcmp(a, b) == 0;
}

// In the destination, under a name DOS makes up (function 5Ah). The directory
// is given in full: an empty one would put the copy in the drive's root.
FileError copy_create(const char *dir, const char *, File source, File *copy)
{
    source_stamp = Regs{0x5700, handle_of(source), 0, 0, 0, 0};
    stamp_known = !dos_call(source_stamp);
    FileError error = canonical(dir, temp_name);
    if (error)
        return error;
    std::size_t n = std::strlen(temp_name);
    if (temp_name[n - 1] != '\\')
        temp_name[n++] = '\\';
    temp_name[n] = '\0';
    Regs r{0x5A00, 0, 0, near(temp_name), 0, 0};  // attributes: none
    if (dos_call(r))
        return NOT_CREATED | r.ax;
    *copy = r.ax;
    return 0;
}

FileError copy_write(File copy, const char *data, std::size_t size)
{
    return dos_write(handle_of(copy), data, size);
}

// DOS's rename cannot replace a file: the copy, whole and on disk, takes the
// place of the old one once that is deleted. Between the two, the old copy is
// gone and the new one is complete under its made-up name, where it stays if
// the rename fails. The source's date and time are the copy's once it is
// written, for the commit to put on disk with it.
FileError copy_place(File copy, const char *, const char *target)
{
    if (stamp_known) {
        Regs stamp{0x5701, handle_of(copy), source_stamp.cx, source_stamp.dx, 0, 0};
        dos_call(stamp);  // refused, the copy is still whole: only its date is today's
    }
    Regs commit{0x6800, handle_of(copy), 0, 0, 0, 0};  // DOS 3.3 on; closing writes it too
    FileError error = dos_call(commit) && commit.ax != 1 ? commit.ax : 0;
    FileError closed = close_file(copy);
    if (!error)
        error = closed;
    bool deleted = false;
    if (!error) {
        error = delete_file(target);
        deleted = !error;
        if (error == 2)
            error = 0;  // no older copy
    }
    if (!error) {
        Regs r{0x5600, 0, 0, near(temp_name), 0, near(target)};
        if (dos_call(r)) {
            if (deleted)
                return KEPT | r.ax;
            error = r.ax;
        }
    }
    if (error)
        delete_file(temp_name);  // a failure is already being reported; nothing more to say
    return error;
}

void copy_drop(File copy)
{
    close_file(copy);
    delete_file(temp_name);  // a failure is already being reported; nothing more to say
}
