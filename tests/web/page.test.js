// The page in headless Chromium, typed at as a person types: the dialogue
// and its texts byte for byte as at a terminal, the N loop, an improper
// date, the keys at the key prompt, the line's editing, a paste, a date in
// the address, and nothing fetched from outside the page's folder.
"use strict";

const {test, before, after} = require("node:test");
const assert = require("node:assert/strict");
const web = require("./browser.js");

// The terminal's lines, as it shows them: each LF as CR LF.
const crlf = (text) => text.replace(/\n/g, "\r\n");
const PROMPTS = ["\n\n\nPlease enter month: ", "\n\nPlease enter day: ", "\n\nPlease enter year: "];
const CONTINUE = "\n\n\nPress Any Key To Exit Or \"N\" To Input A New Date.\n\n\n";
const CREDIT = "Program by the Kalvont maintainers\nmaintainers@kalvont.example\n\n";
const IMPROPER = "\n\n\nImproper Date.\n\nSyntax should be as follows:\nMM DD YYYY"
    + "\n\nPress a key to abort.\n\n";
const answer = (line) => `\n\n\n${line}${CONTINUE}`;

let session;
before(async () => {
    session = await web.start();
});
after(async () => {
    await session.stop();
});

// Types each answer at its prompt, once the program waits for a line.
async function answerPrompts(tab, answers) {
    for (const word of answers) {
        assert.ok(await web.awaits(tab, "line"), `no prompt for ${word}`);
        await web.type(tab, word);
        await web.press(tab, "Enter");
    }
}

test("the dialogue, byte for byte as at a terminal, and the end with status 0", async () => {
    const {tab} = await web.open(session);
    await answerPrompts(tab, ["12", "25", "1999"]);
    assert.ok(await web.awaits(tab, "key"));
    await web.type(tab, "x");
    assert.ok(await web.awaits(tab, "ended"));
    assert.equal(await web.shown(tab), crlf(PROMPTS[0] + "12\n" + PROMPTS[1] + "25\n" + PROMPTS[2]
        + "1999\n" + answer("December 25, 1999 AD lands on a Saturday.") + CREDIT));
    assert.equal(await web.endStatus(tab), 0);
    await tab.close();
});

test("N asks for another date, and n too; any other key ends", async () => {
    const {tab} = await web.open(session);
    await answerPrompts(tab, ["12", "25", "1999"]);
    assert.ok(await web.awaits(tab, "key"));
    await web.type(tab, "N");
    await answerPrompts(tab, ["1", "1", "2000"]);
    assert.ok(await web.awaits(tab, "key"));
    await web.type(tab, "n");
    await answerPrompts(tab, ["7", "4", "-44"]);
    assert.ok(await web.awaits(tab, "key"));
    await web.press(tab, "Space");
    assert.ok(await web.awaits(tab, "ended"));
    const text = await web.shown(tab);
    assert.deepEqual(text.match(/[A-Z][a-z]+ -?\d+, \d+ [AB][DC] lands on a [A-Za-z]+\./g), [
        "December 25, 1999 AD lands on a Saturday.",
        "January 1, 2000 AD lands on a Saturday.",
        "July 4, 44 BC lands on a Tuesday.",
    ]);
    assert.ok(text.endsWith(crlf(CONTINUE + CREDIT)), "the key is not echoed");
    assert.equal(await web.endStatus(tab), 0);
    await tab.close();
});

test("an improper date: the report, and any key ends with status 1", async () => {
    for (const date of [["13", "1", "1999"], ["2", "32", "1999"], ["1", "1", "30002"],
        ["x", "1", "1999"]]) {
        const {tab} = await web.open(session);
        await answerPrompts(tab, date);
        assert.ok(await web.awaits(tab, "key"), date.join(" "));
        await web.type(tab, "N");  // N too: there is no other date after this
        assert.ok(await web.awaits(tab, "ended"), date.join(" "));
        assert.ok((await web.shown(tab)).endsWith(crlf(`${date[2]}\n${IMPROPER}`)), date.join(" "));
        assert.equal(await web.endStatus(tab), 1, date.join(" "));
        await tab.close();
    }
});

test("at the key prompt a cursor key, a function key, Alt-N, Control-C and Enter are keys", async () => {
    // None is N: each ends the program with status 0 (Control-C too, which in
    // key mode is a key and no signal), unseen; the key after it is not taken.
    for (const key of ["ArrowUp", "F1", "Alt+N", "Control+C", "Enter", "Escape"]) {
        const {tab} = await web.open(session, "?12+25+1999");
        assert.ok(await web.awaits(tab, "key"), key);
        await web.press(tab, key);
        assert.ok(await web.awaits(tab, "ended"), key);
        assert.equal(await web.shown(tab),
            crlf(answer("December 25, 1999 AD lands on a Saturday.") + CREDIT), key);
        assert.equal(await web.endStatus(tab), 0, key);
        await tab.close();
    }
});

test("Control-C at a word prompt ends the run as SIGINT does, with status 130", async () => {
    const {tab} = await web.open(session);
    assert.ok(await web.awaits(tab, "line"));
    await web.type(tab, "12");
    await web.press(tab, "Control+C");
    assert.ok(await web.awaits(tab, "ended"));
    assert.equal(await web.shown(tab), crlf(PROMPTS[0]) + "12^C");
    assert.equal(await web.endStatus(tab), 130);
    assert.match(await tab.$eval("#status", (element) => element.textContent), /Control-C/);
    await tab.close();
});

test("Backspace erases a byte of the line and Control-U all of it, as a terminal echoes them", async () => {
    const {tab} = await web.open(session);
    assert.ok(await web.awaits(tab, "line"));
    await web.type(tab, "13");
    await web.press(tab, "Backspace");
    await web.type(tab, "2");
    await web.press(tab, "Enter");
    assert.ok(await web.awaits(tab, "line"));
    await web.type(tab, "99 9");
    await web.press(tab, "Control+U");
    await web.type(tab, "25");
    await web.press(tab, "Enter");
    assert.ok(await web.awaits(tab, "line"));
    await web.press(tab, "Backspace");  // nothing to erase: nothing shown
    await web.type(tab, "1999");
    await web.press(tab, "Enter");
    assert.ok(await web.awaits(tab, "key"));
    assert.equal(await web.shown(tab), crlf(PROMPTS[0]) + "13\b \b2\r\n" + crlf(PROMPTS[1])
        + "99 9" + "\b \b".repeat(4) + "25\r\n" + crlf(PROMPTS[2]) + "1999\r\n"
        + crlf(answer("December 25, 1999 AD lands on a Saturday.")));
    await tab.close();
});

test("a paste is typed ahead: its lines answer the prompts, its last byte is the key", async () => {
    for (const text of ["12\n25\n1999\nN\n1\n1\n2000\nx", "12\r\n25\r\n\r\n1999\r\nn\r\n1\r\n1\r\n2000\r\nx"]) {
        const {tab} = await web.open(session);
        assert.ok(await web.awaits(tab, "line"));
        await web.paste(tab, text);
        assert.ok(await web.awaits(tab, "ended"), JSON.stringify(text));
        const shown = await web.shown(tab);
        assert.deepEqual(shown.match(/[A-Z][a-z]+ \d+, \d+ AD lands on a [A-Za-z]+\./g), [
            "December 25, 1999 AD lands on a Saturday.", "January 1, 2000 AD lands on a Saturday."]);
        assert.equal(await web.endStatus(tab), 0);
        await tab.close();
    }
});

test("a date in the address is the command line, and the text is in the page", async () => {
    const {tab} = await web.open(session, "?2+29+2000");
    assert.ok(await web.awaits(tab, "key"));
    assert.equal(await web.shown(tab), crlf(answer("February 29, 2000 AD lands on a Tuesday.")));
    // The DOM renderer's rows, as a screen reader or find reads them.
    await tab.waitForFunction(() => document.querySelector(".xterm-rows").textContent
        .includes("lands on a Tuesday."), {timeout: 5000});
    assert.ok((await web.rows(tab)).includes("February 29, 2000 AD lands on a Tuesday."));
    await tab.close();
    const improper = await web.open(session, "?12+25");
    assert.ok(await web.awaits(improper.tab, "key"));
    assert.equal(await web.shown(improper.tab), crlf(IMPROPER));
    await improper.tab.close();
});

test("the run ends, the page stays: it runs again; nothing comes from outside its folder", async () => {
    const {tab, requests, errors} = await web.open(session, "?12+25+1999");
    assert.ok(await web.awaits(tab, "key"));
    await web.type(tab, "q");
    assert.ok(await web.awaits(tab, "ended"));
    assert.equal(await web.endStatus(tab), 0);
    await tab.click("#again");
    assert.ok(await web.awaits(tab, "key"), "a second run");
    await web.press(tab, "Enter");
    assert.ok(await web.awaits(tab, "ended"));
    assert.ok(requests.length >= 5, requests.join("\n"));
    for (const url of requests)
        assert.ok(url.startsWith(session.url), `${url} is outside ${session.url}`);
    assert.equal(requests.filter((url) => url.endsWith("kalvont.wasm")).length, 1,
        "the program's code fetched once for both runs");
    assert.deepEqual(errors, []);
    await tab.close();
});

test("Control-S stops output until Control-Q, or until key mode, before the key prompt shows", async () => {
    const {tab} = await web.open(session);
    await answerPrompts(tab, ["12"]);
    assert.ok(await web.awaits(tab, "line"));
    await web.press(tab, "Control+S");
    await web.type(tab, "25");
    assert.equal(await web.shown(tab), crlf(PROMPTS[0] + "12\n" + PROMPTS[1]), "no echo while stopped");
    await web.press(tab, "Control+Q");
    assert.ok(await web.shows(tab, "25"));
    await web.press(tab, "Enter");
    assert.ok(await web.awaits(tab, "line"));
    await web.press(tab, "Control+S");
    await web.type(tab, "1999");
    await web.press(tab, "Enter");
    // Key mode has no flow control: output goes on, and the prompt shows in it.
    assert.ok(await web.awaits(tab, "key"));
    assert.equal(await web.shown(tab), crlf(PROMPTS[0] + "12\n" + PROMPTS[1] + "25\n" + PROMPTS[2]
        + "1999\n" + answer("December 25, 1999 AD lands on a Saturday.")));
    await web.press(tab, "Control+C");
    assert.ok(await web.awaits(tab, "ended"));
    assert.equal(await web.endStatus(tab), 0);
    await tab.close();
});
