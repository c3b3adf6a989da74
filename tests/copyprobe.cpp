// For each name given after the directory, makes a copy as the installer
// does, from SOURCE.EXE in the current directory (its data a line of the
// probe's own), through src/windows/copy.cpp built over recorders
// (windows_calls.h), and prints the calls it made from copy_create to the end
// of copy_place, one a line, then whether the copy was placed. The Windows
// suite's window on the delete-on-close mark around the move, which Wine
// does not show: it moves a marked file all the same, where on Windows the
// file is still deleted with its last handle, under its new name.
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <windows.h>

#include "../src/platform.h"

namespace {

struct Call {
    HANDLE file;  // the file it acts on, or null for a move (by name)
    std::wstring from;
    std::string what;
};
std::vector<Call> calls;

}  // namespace

BOOL recorded_SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                         DWORD size)
{
    if (kind == FileDispositionInfo && size == sizeof(FILE_DISPOSITION_INFO))
        calls.push_back({file, L"",
                         static_cast<FILE_DISPOSITION_INFO *>(info)->DeleteFile ? "mark deleted"
                                                                                : "mark kept"});
    else
        calls.push_back({file, L"", "set information " + std::to_string(kind)});
    return SetFileInformationByHandle(file, kind, info, size);
}

BOOL recorded_MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    BOOL moved = MoveFileExW(from, to, flags);
    const wchar_t *name = std::wcsrchr(to, L'\\');
    char tail[MAX_PATH];
    if (WideCharToMultiByte(CP_UTF8, 0, name ? name + 1 : to, -1, tail, sizeof tail, nullptr,
                            nullptr)
        == 0)
        std::strcpy(tail, "?");
    calls.push_back(
        {nullptr, from, std::string("move to ") + tail + (moved ? ": moved" : ": failed")});
    return moved;
}

BOOL recorded_CloseHandle(HANDLE handle)
{
    calls.push_back({handle, L"", "close"});
    return CloseHandle(handle);
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: copyprobe DIRECTORY NAME...\n", stderr);
        return 2;
    }
    const char *dir = argv[1];
    static const char data[] = "a stand-in calculator\n";
    for (int k = 2; k < argc; ++k) {
        File source, copy;
        bool regular;
        if (FileError error = source_open("SOURCE.EXE", &source, &regular)) {
            std::fprintf(stderr, "SOURCE.EXE: error %lu\n", error);
            return 1;
        }
        calls.clear();
        FileError error = copy_create(dir, argv[k], source, &copy);
        if (error) {
            std::fprintf(stderr, "copy_create: error %lu\n", error);
            return 1;
        }
        // The copy's name, as its handle knows it: the name a move takes it by.
        HANDLE handle = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(copy));
        wchar_t name[MAX_PATH + 8];
        DWORD n = GetFinalPathNameByHandleW(handle, name, MAX_PATH + 8, FILE_NAME_NORMALIZED);
        if (n == 0 || n >= MAX_PATH + 8) {
            std::fprintf(stderr, "the copy's name: error %lu\n", GetLastError());
            return 1;
        }
        error = copy_write(copy, data, sizeof data - 1);
        if (!error) {
            const std::string target = std::string(dir) + "\\" + argv[k];
            error = copy_place(copy, dir, target.c_str());
        }
        std::printf("%s:\n", argv[k]);
        for (const Call &call : calls) {
            const bool of_copy = call.file ? call.file == handle : call.from == name;
            std::printf("  %s %s\n", call.what.c_str(), of_copy ? "(the copy)" : "(another file)");
        }
        std::printf("  %s\n", error ? "not placed" : "placed");
        source_close(source);
    }
    return 0;
}
