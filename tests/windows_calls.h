// Forced ahead of src/windows/copy.cpp in COPYPROBE.EXE's build of it: the
// calls by which it marks the copy to be deleted, moves it and closes it go
// through recorders (copyprobe.cpp), which note each call and then make it.
// <windows.h> comes first, so that its own declarations keep their names,
// and copy.cpp's include of it then adds nothing.
#pragma once

#include <windows.h>

BOOL recorded_SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                         DWORD size);
BOOL recorded_MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL recorded_CloseHandle(HANDLE handle);

#define SetFileInformationByHandle recorded_SetFileInformationByHandle
#define MoveFileExW recorded_MoveFileExW
#define CloseHandle recorded_CloseHandle
