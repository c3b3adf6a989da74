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
