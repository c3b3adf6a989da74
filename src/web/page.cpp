// The page's side of page.h: each call handed to the script's object
// Module.page (page.js), which the page gives each run. The waits suspend the
// program (Asyncify) and give the page back its one thread until they end.
#include "page.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, page_show_js, (const char *data, std::size_t size), {
    Module.page.show(HEAPU8.slice(data, data + size));
});

EM_JS(std::size_t, page_typed_js, (char *buf, std::size_t size), {
    const typed = Module.page.take(size);
    HEAPU8.set(typed, buf);
    return typed.length;
});

EM_ASYNC_JS(void, page_wait_js, (int ms, const char *awaiting), {
    await Module.page.wait(ms, UTF8ToString(awaiting));
});

EM_ASYNC_JS(void, page_end_js, (int status), {
    Module.page.end(status);
    await new Promise(() => {});  // never: the run is over, and the page starts any next one anew
});
// clang-format on

void page_show(const char *data, std::size_t size)
{
    page_show_js(data, size);
}

std::size_t page_typed(char *buf, std::size_t size)
{
    return page_typed_js(buf, size);
}

void page_wait(int ms, const char *awaiting)
{
    page_wait_js(ms, awaiting);
}

void page_end(int status)
{
    page_end_js(status);
    __builtin_unreachable();
}
