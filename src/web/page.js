// The page around kalvont: its terminal (xterm.js, whose DOM renderer puts
// the text in the page, for screen readers, find and copy), what is typed
// there, and each run of the program. The program (kalvont.js, from
// src/web/page.cpp) calls the run's `page`: show() to put bytes on the
// screen, take() for what has been typed, wait() until more is, and end().
// The terminal's line discipline is the program's own (src/web/line.cpp):
// here the bytes the keyboard sends go to it as they are.
"use strict";

(() => {
    const screen = document.getElementById("terminal");
    const status = document.getElementById("status");
    const again = document.getElementById("again");
    const term = new Terminal({cols: 80, rows: 24, cursorBlink: true});
    term.open(screen);

    // A date in the address is the command line: ?12+25+1999 is "12 25 1999".
    const args = location.search.slice(1).split(/[+&]/).filter((word) => word !== "")
        .map((word) => decodeURIComponent(word));

    // The program's code, fetched and compiled once for every run.
    const code = WebAssembly.compileStreaming(fetch("kalvont.wasm")).catch(
        () => fetch("kalvont.wasm").then((response) => response.arrayBuffer())
            .then((bytes) => WebAssembly.compile(bytes)));

    // What is typed while a run goes on: the bytes the program has yet to
    // take, and the end of its wait, while it waits.
    let typed = [];
    let wake = null;
    let running = false;
    const encoder = new TextEncoder();
    const type = (bytes) => {
        if (!running)
            return;
        for (const byte of bytes)
            typed.push(byte);
        if (wake)
            wake();
    };
    term.onData((text) => type(encoder.encode(text)));
    term.onBinary((text) => type(Array.from(text, (c) => c.charCodeAt(0) & 0xff)));

    const page = {
        show(bytes) {
            term.write(bytes);
        },
        take(size) {
            const bytes = typed.slice(0, size);
            typed = typed.slice(bytes.length);
            return Uint8Array.from(bytes);
        },
        // Until something more is typed, or `ms` has passed (-1: for ever).
        // While it waits for ever, the terminal says for what: a line
        // (line mode) or a key (key mode).
        wait(ms, awaiting) {
            return new Promise((resolve) => {
                let timer = null;
                wake = () => {
                    wake = null;
                    clearTimeout(timer);
                    delete screen.dataset.awaiting;
                    resolve();
                };
                if (ms >= 0)
                    timer = setTimeout(wake, ms);
                else if (awaiting)
                    screen.dataset.awaiting = awaiting;
            });
        },
        end(code) {
            running = false;
            wake = null;
            delete screen.dataset.awaiting;
            const why = code === 130 ? ", interrupted by Control-C"
                : code === 131 ? ", quit by Control-\\" : "";
            status.textContent = `kalvont ended with status ${code}${why}.`;
            screen.dataset.status = code;
            again.hidden = false;
            again.focus();
        },
    };

    const run = () => {
        term.reset();
        typed = [];
        running = true;
        status.textContent = "";
        delete screen.dataset.status;
        again.hidden = true;
        term.focus();
        createKalvont({
            arguments: args,
            page,
            instantiateWasm(imports, receive) {
                code.then((module) => WebAssembly.instantiate(module, imports))
                    .then((instance) => receive(instance));
                return {};
            },
        });
    };
    again.addEventListener("click", run);
    run();
})();
