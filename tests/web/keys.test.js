// The keys as the page's terminal sends them, decoded by the console as at a
// POSIX terminal: the suites' key probe (tests/keyprobe.cpp, which prints
// each code the console gives) run by the page in kalvont's place, pressed
// as a person presses them, once it awaits a key. The page's folder with
// the probe in it is in KALVONT_WEB_PROBE_ROOT (.ci/web).
"use strict";

const {test, before, after} = require("node:test");
const assert = require("node:assert/strict");
const web = require("./browser.js");

// A key, and the codes the console gives for it: the PC's.
const KEYS = [
    ["a", "97"], ["Shift+A", "65"], ["Enter", "13"], ["Tab", "9"], ["Backspace", "127"],
    ["Escape", "27"], ["Control+C", "3"], ["Control+Z", "26"], ["Control+S", "19"],
    ["Control+Space", "0 3"], ["ArrowUp", "0 72"], ["ArrowDown", "0 80"],
    ["ArrowLeft", "0 75"], ["ArrowRight", "0 77"], ["Home", "0 71"], ["End", "0 79"],
    ["Insert", "0 82"], ["Delete", "0 83"], ["PageUp", "0 73"], ["PageDown", "0 81"],
    ["Control+ArrowUp", "0 72"], ["Shift+Tab", "0 15"], ["F1", "0 59"], ["F4", "0 62"],
    ["F5", "0 63"], ["F10", "0 68"], ["F11", "0 133"], ["F12", "0 134"], ["Alt+N", "0 49"],
    ["Alt+1", "0 120"], ["Alt+F1", "0 104"], ["Alt+ArrowUp", "0 152"],
];

let session;
before(async () => {
    session = await web.start("KALVONT_WEB_PROBE_ROOT");
});
after(async () => {
    await session.stop();
});

test("each key gives the PC's codes, as at a POSIX terminal", async () => {
    const {tab, errors} = await web.open(session);
    let expected = "";
    for (const [key, codes] of KEYS) {
        assert.ok(await web.awaits(tab, "key"), key);
        await web.press(tab, key);
        expected += codes.split(" ").map((code) => `${code}\r\n`).join("");
        assert.ok(await web.shows(tab, expected), `${key} gives ${codes}: ${
            JSON.stringify((await web.shown(tab)).slice(-40))}`);
    }
    assert.ok(await web.awaits(tab, "key"));
    await web.type(tab, "q");
    assert.ok(await web.awaits(tab, "ended"));
    assert.equal(await web.shown(tab), expected + "113\r\n");
    assert.equal(await web.endStatus(tab), 0);
    assert.deepEqual(errors, []);
});
