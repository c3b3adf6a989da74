// The page in a real browser for the suites: Debian's Chromium, headless,
// driven through its DevTools protocol by puppeteer-core, the page's folder
// served by `python3 -m http.server` as the README serves it. The folder is
// the one in KALVONT_WEB_ROOT (the ZIP unpacked: .ci/web), or for the key
// probe's suite in KALVONT_WEB_PROBE_ROOT; Chromium is the one on PATH, or
// KALVONT_CHROMIUM.
"use strict";

const {spawn} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const SECOND = 1000;

// The page's folder, kalvont-<version>-web in the folder that the
// environment variable `root` names.
function pageFolder(root) {
    const dir = process.env[root];
    const folder = dir && fs.readdirSync(dir).filter((name) => /^kalvont-.*-web$/.test(name))
        .map((name) => path.join(dir, name))[0];
    if (!folder || !fs.existsSync(path.join(folder, "index.html")))
        throw new Error(`no page's folder: ${root} names none`);
    return path.resolve(folder);
}

function chromiumPath() {
    if (process.env.KALVONT_CHROMIUM)
        return process.env.KALVONT_CHROMIUM;
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
        for (const name of ["chromium", "chromium-browser"]) {
            const file = path.join(dir, name);
            try {
                fs.accessSync(file, fs.constants.X_OK);
                return file;
            } catch {
                // not here
            }
        }
    }
    throw new Error("no chromium on PATH (Debian: chromium); or set KALVONT_CHROMIUM");
}

// Serves the folder above the page's, so that a request outside the page's
// folder would still be answered, and seen. Resolves to the page's address.
function serve(folder) {
    return new Promise((resolve, reject) => {
        const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
            "--directory", path.dirname(folder)], {stdio: ["ignore", "pipe", "pipe"]});
        let said = "";
        const timer = setTimeout(() => reject(new Error(`http.server said: ${said}`)), 10 * SECOND);
        server.stdout.on("data", (chunk) => {
            said += chunk;
            const port = /port (\d+)/.exec(said);
            if (port) {
                clearTimeout(timer);
                resolve({server, url: `http://127.0.0.1:${port[1]}/${path.basename(folder)}/`});
            }
        });
        server.stderr.resume();  // its log of requests
        server.on("error", reject);
    });
}

// Chromium headless, in a new profile that is removed once it closes. It
// looks nothing up on the network, which this machine and a CI's may not
// reach; as root it needs its sandbox off (never for another user).
async function launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kalvont-chromium-"));
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0)
        args.push("--no-sandbox");
    const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true,
        ignoreDefaultArgs: true, args: [...args, "about:blank"], pipe: true});
    return {browser, profile};
}

// Everything a suite needs: the browser, the served folder, and their end.
async function start(root = "KALVONT_WEB_ROOT") {
    const folder = pageFolder(root);
    const {server, url} = await serve(folder);
    let browser, profile;
    try {
        ({browser, profile} = await launch());
    } catch (error) {
        server.kill();
        throw error;
    }
    return {
        folder, url, browser,
        async stop() {
            await browser.close().catch(() => {});
            server.kill();
            fs.rmSync(profile, {recursive: true, force: true});
        },
    };
}

// Opens the page at `query` (such as "?12+25+1999") in a new tab. What the
// page sends its terminal is kept, as it is sent, in window.shown (bytes),
// and every request the page makes in `requests`.
async function open(session, query = "") {
    const tab = await session.browser.newPage();
    const requests = [];
    tab.on("request", (request) => requests.push(request.url()));
    const errors = [];
    tab.on("pageerror", (error) => errors.push(String(error)));
    tab.on("console", (message) => {
        if (message.type() === "error" || message.type() === "warning")
            errors.push(message.text());
    });
    await tab.evaluateOnNewDocument(() => {
        window.shown = [];
        window.sent = [];
        let terminal;
        Object.defineProperty(window, "Terminal", {
            configurable: true,
            get: () => terminal,
            set(value) {
                const encoder = new TextEncoder();
                const record = (list, data) => {
                    for (const byte of typeof data === "string" ? encoder.encode(data) : data)
                        list.push(byte);
                };
                terminal = class extends value {
                    constructor(...options) {
                        super(...options);
                        this.onData((data) => record(window.sent, data));
                    }

                    write(data, ...rest) {
                        record(window.shown, data);
                        return super.write(data, ...rest);
                    }
                };
            },
        });
    });
    await tab.goto(session.url + "index.html" + query);
    await tab.waitForSelector(".xterm-helper-textarea");
    await tab.focus(".xterm-helper-textarea");
    return {tab, requests, errors};
}

// The bytes the page has sent its terminal so far, as a string of bytes.
async function shown(tab) {
    const bytes = await tab.evaluate(() => window.shown);
    return Buffer.from(bytes).toString("latin1");
}

// The bytes the terminal has sent for what was typed and pasted so far.
async function sent(tab) {
    const bytes = await tab.evaluate(() => window.sent);
    return Buffer.from(bytes).toString("latin1");
}

// Until the terminal has been sent `text`, within 5 s; false if it has not.
async function shows(tab, text, from = 0) {
    try {
        await tab.waitForFunction((wanted, start) => {
            let seen = "";
            for (let k = start; k < window.shown.length; ++k)
                seen += String.fromCharCode(window.shown[k]);
            return seen.includes(wanted);
        }, {timeout: 5 * SECOND, polling: 20}, text, from);
        return true;
    } catch {
        return false;
    }
}

// Until the program waits for `what` ("line" or "key") with nothing typed
// left for it to take, or has ended ("ended"), within 5 s.
async function awaits(tab, what) {
    try {
        await tab.waitForFunction((wanted) => {
            const screen = document.getElementById("terminal");
            return wanted === "ended" ? screen.dataset.status !== undefined
                : screen.dataset.awaiting === wanted;
        }, {timeout: 5 * SECOND, polling: 20}, what);
        return true;
    } catch {
        return false;
    }
}

// What the program waits for once it waits with nothing typed left for it:
// "line", "key", or "ended"; within 5 s, else "".
async function settled(tab) {
    try {
        const handle = await tab.waitForFunction(() => {
            const screen = document.getElementById("terminal");
            return screen.dataset.status !== undefined ? "ended" : screen.dataset.awaiting;
        }, {timeout: 5 * SECOND, polling: 20});
        return await handle.jsonValue();
    } catch {
        return "";
    }
}

// The page's end: its status, as the page says it.
async function endStatus(tab) {
    const text = await tab.$eval("#status", (element) => element.textContent);
    const found = /status (\d+)/.exec(text);
    return found ? Number(found[1]) : -1;
}

// The text of the terminal's rows, as its DOM renderer puts it in the page.
function rows(tab) {
    return tab.$$eval(".xterm-rows > div", (divs) => divs.map((div) => div.textContent));
}

// A key, as a person presses it: "Enter", "ArrowUp", "F1", or one with
// modifiers as "Control+C", "Alt+N".
async function press(tab, key) {
    const parts = key.split("+");
    const main = parts.pop();
    for (const modifier of parts)
        await tab.keyboard.down(modifier);
    const code = /^[0-9]$/.test(main) ? `Digit${main}` : `Key${main.toUpperCase()}`;
    await tab.keyboard.press(main.length === 1 && parts.length ? code : main);
    for (const modifier of parts.reverse())
        await tab.keyboard.up(modifier);
}

// Text typed key by key (no line ends in it: press "Enter" for those).
async function type(tab, text) {
    await tab.keyboard.type(text);
}

// Text pasted into the terminal, as from the clipboard.
async function paste(tab, text) {
    await tab.evaluate((pasted) => {
        const area = document.querySelector(".xterm-helper-textarea");
        const data = new DataTransfer();
        data.setData("text/plain", pasted);
        area.dispatchEvent(new ClipboardEvent("paste", {clipboardData: data, bubbles: true,
            cancelable: true}));
    }, text);
}

module.exports = {start, open, shown, sent, shows, awaits, settled, endStatus, rows, press, type,
    paste};
