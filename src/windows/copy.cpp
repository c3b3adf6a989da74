// The copy on Windows: written under a name of its own in the destination,
// marked to be deleted with its last handle until the moment it is moved into
// place, so that however the installer ends (Control-C, the console closed,
// killed) no part of it stays behind. Names are UTF-8 here, UTF-16 for Windows.
#include "../format.h"
#include "../platform.h"
#include "paths.h"
#include "text.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

#include <windows.h>

namespace {

// UTF-16 units in a name, its zero included: the Win32 limit.
constexpr int NAME_UNITS = MAX_PATH;

// The source's last-write time, from copy_create to copy_place (one copy at a
// time), which gives it to the copy once all of it is written, as COPY does.
FILETIME source_written;

HANDLE handle_of(File file)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file));
}

File file_of(HANDLE handle)
{
    return static_cast<File>(reinterpret_cast<std::intptr_t>(handle));
}

// Marks the open file to be deleted when its last handle closes, or clears
// the mark.
FileError mark_deleted(HANDLE file, bool deleted)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition)
               ? 0
               : GetLastError();
}

// Whether a console event ends the installer as a failed copy ends it: from
// the copy's start until it is in place. The handler below runs on a thread of
// its own, so it takes the lock to look; copy_place holds it from the mark's
// clearing to the move, so that no event ends the process between them.
SRWLOCK copy_lock = SRWLOCK_INIT;
bool ends_as_failed;

// Control-C, Control-Break or the console closed during the copy ends the
// installer with 255, as a failed copy does, which a batch file's
// "if errorlevel 1" sees (Windows' own end, STATUS_CONTROL_C_EXIT, is
// negative: it does not). The copy, marked, goes with its handle.
BOOL WINAPI copy_interrupted(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    AcquireSRWLockExclusive(&copy_lock);
    if (ends_as_failed)
        ExitProcess(255);
    ReleaseSRWLockExclusive(&copy_lock);
    return FALSE;
}

// The copy is over: placed or dropped, its handle closed. Called with the lock held.
void copy_over()
{
    ends_as_failed = false;
    ReleaseSRWLockExclusive(&copy_lock);
}

// `value` as four hex digits at `out`.
void put_hex(wchar_t *out, unsigned value)
{
    for (int k = 3; k >= 0; --k, value >>= 4)
        out[k] = L"0123456789abcdef"[value & 15];
}

}  // namespace

// The Win32 error as text, without its line end.
const char *file_error_text(FileError error)
{
    static char text[512];
    wchar_t wide[256];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, wide, 256, nullptr);
    while (n > 0 && (wide[n - 1] == L'\r' || wide[n - 1] == L'\n' || wide[n - 1] == L'.'))
        --n;
    wide[n] = L'\0';
    if (n == 0 || to_utf8(wide, text, sizeof text) != 0)
        console_format(text, sizeof text, "error %lu", error);
    return text;
}

bool file_missing(FileError error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

FileError source_open(const char *name, File *source, bool *regular)
{
    wchar_t wide[NAME_UNITS];
    if (FileError error = to_wide(name, wide, NAME_UNITS))
        return error;
    // With backup semantics a directory opens too, and is told by what it
    // is: without them its open fails as "Access denied". (They bypass the
    // file's security only in a process whose backup privilege is enabled,
    // which none is unless it asks.)
    HANDLE from = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (from == INVALID_HANDLE_VALUE)
        return GetLastError();
    // Not a pipe, a console or a device; nor a directory.
    *regular = GetFileType(from) == FILE_TYPE_DISK;
    BY_HANDLE_FILE_INFORMATION info;
    if (*regular) {
        if (!GetFileInformationByHandle(from, &info)) {
            DWORD error = GetLastError();
            CloseHandle(from);
            return error;
        }
        *regular = !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }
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
    wchar_t wide[NAME_UNITS];
    *error = to_wide(path, wide, NAME_UNITS);
    if (*error)
        return Dir::failed;
    DWORD attributes = GetFileAttributesW(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return attributes & FILE_ATTRIBUTE_DIRECTORY ? Dir::found : Dir::not_dir;
    *error = GetLastError();
    return file_missing(*error) ? Dir::missing : Dir::failed;
}

bool same_file(const char *path, const char *, File source)
{
    wchar_t wide[NAME_UNITS];
    if (to_wide(path, wide, NAME_UNITS) != 0)
        return false;
    HANDLE there = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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

// As kalXXXX.tmp in `dir`, a plain file: none of the source's attributes
// (read-only among them) come with it. Made here, not by GetTempFileName, so
// that a directory that cannot be written says why.
FileError copy_create(const char *dir, const char *, File source, File *copy)
{
    if (!GetFileTime(handle_of(source), nullptr, nullptr, &source_written))
        return GetLastError();
    // Without the handler (it fails only out of memory) an event ends the
    // installer as Windows ends it; the mark removes the copy all the same.
    // Registered once, the first time: a plain flag, as a guarded static
    // would bring in the C++ runtime's exception machinery.
    static int handled = -1;  // -1 until registered
    if (handled < 0)
        handled = SetConsoleCtrlHandler(copy_interrupted, TRUE) ? 1 : 0;
    if (handled == 1) {
        AcquireSRWLockExclusive(&copy_lock);
        ends_as_failed = true;
        ReleaseSRWLockExclusive(&copy_lock);
    }
    wchar_t name[NAME_UNITS];
    constexpr int tail = sizeof "\\kal0000.tmp" - 1;
    if (FileError error = to_wide(dir, name, NAME_UNITS - tail))
        return error;
    wchar_t *end = name + std::wcslen(name);
    if (!joins_directly(dir))
        *end++ = DIR_SEPARATOR;
    static const wchar_t pattern[] = L"kal0000.tmp";
    std::memcpy(end, pattern, sizeof pattern);
    wchar_t *digits = end + 3;
    const unsigned start = GetCurrentProcessId() / 4;  // its ids are multiples of 4
    for (unsigned tries = 0; tries <= 0xffff; ++tries) {
        put_hex(digits, start + tries);
        HANDLE to = CreateFileW(name, GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (to == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS)
                continue;
            return error;
        }
        if (FileError error = mark_deleted(to, true)) {
            CloseHandle(to);
            DeleteFileW(name);  // a failure is already being reported; nothing more to say
            return error;
        }
        *copy = file_of(to);
        return 0;
    }
    return ERROR_FILE_EXISTS;
}

FileError copy_write(File copy, const char *data, std::size_t size)
{
    while (size > 0) {
        DWORD put;
        if (!WriteFile(handle_of(copy), data, static_cast<DWORD>(size), &put, nullptr))
            return GetLastError();
        // Nothing written, and no reason given: another try would do the same.
        if (put == 0)
            return ERROR_WRITE_FAULT;
        data += put;
        size -= put;
    }
    return 0;
}

// The data is flushed first, with the source's last-write time, which no
// write changes after this: MOVEFILE_WRITE_THROUGH waits for the move, not
// for the data. The copy is moved by the name its handle knows, while still
// open: its mark is cleared just before, and set again if the move fails.
FileError copy_place(File copy, const char *, const char *target)
{
    HANDLE file = handle_of(copy);
    wchar_t from[NAME_UNITS + 8], to[NAME_UNITS];  // from: with the \\?\ before it
    DWORD error = to_wide(target, to, NAME_UNITS);
    if (!error && !SetFileTime(file, nullptr, nullptr, &source_written))
        error = GetLastError();
    if (!error && !FlushFileBuffers(file))
        error = GetLastError();
    if (!error) {
        DWORD n = GetFinalPathNameByHandleW(file, from, NAME_UNITS + 8, FILE_NAME_NORMALIZED);
        if (n == 0 || n >= NAME_UNITS + 8)
            error = n == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
    }
    AcquireSRWLockExclusive(&copy_lock);
    if (!error)
        error = mark_deleted(file, false);
    if (!error && !MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        if (mark_deleted(file, true) != 0) {
            CloseHandle(file);
            DeleteFileW(from);  // a failure is already being reported; nothing more to say
            copy_over();
            return error;
        }
    }
    // Moved, the copy is in place, its data flushed before: a failing close
    // loses nothing of it. Not moved, it is marked, and goes with the handle.
    CloseHandle(file);
    copy_over();
    return error;
}

void copy_drop(File copy)
{
    AcquireSRWLockExclusive(&copy_lock);
    CloseHandle(handle_of(copy));  // marked: the file goes with it
    copy_over();
}
