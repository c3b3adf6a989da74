// Standard output on the page: its terminal, through the line discipline
// (each LF as CR LF); the run's end, shown on the page.
#include "../platform.h"
#include "page.h"
#include "terminal.h"

int output_write(const char *data, std::size_t size)
{
    while (!web::line.write(data, size)) {
        // Stopped by ^S: the write waits for ^Q, or for key mode.
        web::wait(-1, false);
        web::take_typed();
    }
    return 0;
}

void process_end(int status)
{
    page_end(status);
}
