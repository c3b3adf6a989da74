// The copy on Windows: written under a name of its own in the destination,
// then moved into place.
#include "console.h"
#include "platform.h"

#include <cstdint>

#include <windows.h>

namespace {

char temp_name[MAX_PATH];  // the new copy's name

HANDLE handle_of(File file)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file));
}

File file_of(HANDLE handle)
{
    return static_cast<File>(reinterpret_cast<std::intptr_t>(handle));
}

}  // namespace

// The Win32 error as text, without its line end.
const char *file_error_text(FileError error)
{
    static char text[256];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.'))
        --n;
    if (n == 0)
        console_format(text, sizeof text, "error %lu", error);
    else
        text[n] = '\0';
    return text;
}

bool file_missing(FileError error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

FileError source_open(const char *name, File *source, bool *regular)
{
    HANDLE from =
        CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (from == INVALID_HANDLE_VALUE)
        return GetLastError();
    *regular = GetFileType(from) == FILE_TYPE_DISK;  // not a pipe, a console or a device
    *source = file_of(from);
    return 0;
}

FileError source_read(File source, char *buf, std::size_t size, std::size_t *got)
{
    DWORD n;
    if (!ReadFile(handle_of(source), buf, static_cast<DWORD>(size), &n, nullptr))
        return GetLastError();
    *got = n;
    return 0;
}

void source_close(File source)
{
    CloseHandle(handle_of(source));  // read only: nothing is lost if this fails
}

Dir dir_state(const char *path, FileError *error)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return attributes & FILE_ATTRIBUTE_DIRECTORY ? Dir::found : Dir::not_dir;
    *error = GetLastError();
    return file_missing(*error) ? Dir::missing : Dir::failed;
}

bool same_file(const char *path, const char *, File source)
{
    HANDLE there = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    if (there == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION a, b;
    bool same = GetFileInformationByHandle(handle_of(source), &a)
                && GetFileInformationByHandle(there, &b)
                && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber
                && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(there);
    return same;
}

// Under a unique name in `dir`, as a plain file: none of the source's
// attributes (read-only among them) come with it, so that a failed move can
// always delete it.
FileError copy_create(const char *dir, const char *, File, File *copy)
{
    if (!GetTempFileNameA(dir, "kal", 0, temp_name))  // creates it, empty
        return GetLastError();
    HANDLE to = CreateFileA(temp_name, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (to == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        DeleteFileA(temp_name);
        return error;
    }
    *copy = file_of(to);
    return 0;
}

FileError copy_write(File copy, const char *data, std::size_t size)
{
    while (size > 0) {
        DWORD put;
        if (!WriteFile(handle_of(copy), data, static_cast<DWORD>(size), &put, nullptr))
            return GetLastError();
        data += put;
        size -= put;
    }
    return 0;
}

// MOVEFILE_WRITE_THROUGH waits for the move, not for the data: that is
// flushed first.
FileError copy_place(File copy, const char *, const char *target)
{
    DWORD error = 0;
    if (!FlushFileBuffers(handle_of(copy)))
        error = GetLastError();
    if (!CloseHandle(handle_of(copy)) && !error)
        error = GetLastError();
    if (!error
        && !MoveFileExA(temp_name, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error)
        DeleteFileA(temp_name);  // a failure is already being reported; nothing more to say
    return error;
}

void copy_drop(File copy)
{
    CloseHandle(handle_of(copy));
    DeleteFileA(temp_name);  // a failure is already being reported; nothing more to say
}
