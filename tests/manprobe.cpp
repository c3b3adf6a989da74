// Prints what Windows takes from a program's manifest, as it does before it
// starts the program: the run level asked for, and each Windows named as
// known. The Windows suite's window on the manifest: read by the system's
// own parser, not as text.
#include <cstdio>
#include <cstring>

#include <windows.h>

namespace {

const char *run_level_name(ACTCTX_REQUESTED_RUN_LEVEL level)
{
    switch (level) {
    case ACTCTX_RUN_LEVEL_UNSPECIFIED: return "unspecified";
    case ACTCTX_RUN_LEVEL_AS_INVOKER: return "asInvoker";
    case ACTCTX_RUN_LEVEL_HIGHEST_AVAILABLE: return "highestAvailable";
    case ACTCTX_RUN_LEVEL_REQUIRE_ADMIN: return "requireAdministrator";
    default: return "unknown";
    }
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fputs("usage: manprobe PROGRAM\n", stderr);
        return 2;
    }
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = argv[1];
    request.lpResourceName = MAKEINTRESOURCEW(1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID
    HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "no manifest: error %lu\n", GetLastError());
        return 1;
    }
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION run;
    SIZE_T size;
    if (!QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &run, sizeof run,
                      &size)) {
        std::fprintf(stderr, "no run level: error %lu\n", GetLastError());
        return 1;
    }
    std::printf("run level=%s\nui access=%lu\n", run_level_name(run.RunLevel), run.UiAccess);

    // Each element is a GUID and its type, and since Windows 10 a version
    // after them (8 bytes, aligned: 32 bytes an element, from offset 8); before,
    // 20 bytes from offset 4. The size written tells which.
    unsigned char info[4096];
    if (!QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, info,
                      sizeof info, &size)) {
        std::fprintf(stderr, "no compatibility: error %lu\n", GetLastError());
        return 1;
    }
    DWORD count;
    std::memcpy(&count, info, sizeof count);
    std::size_t start, stride;
    if (size == 8 + 32 * std::size_t{count}) {
        start = 8;
        stride = 32;
    } else if (size == 4 + 20 * std::size_t{count}) {
        start = 4;
        stride = 20;
    } else {
        std::fprintf(stderr, "%lu elements in %zu bytes\n", count, static_cast<std::size_t>(size));
        return 1;
    }
    for (DWORD k = 0; k < count; ++k) {
        GUID id;
        DWORD type;
        std::memcpy(&id, info + start + k * stride, sizeof id);
        std::memcpy(&type, info + start + k * stride + sizeof id, sizeof type);
        std::printf("%s={%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}\n",
                    type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS ? "supportedOS" : "other",
                    id.Data1, id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                    id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    }
    ReleaseActCtx(context);
    return 0;
}
