// Generated dialogues, from fixed seeds, typed at the page in headless
// Chromium and given, byte for byte as its terminal sent them, to the POSIX
// build at a pseudo-terminal (tests/terminal_driver.cpp, in a UTF-8 locale's
// settings): both show the same bytes, echo and all, and end alike.
//
// A step is typed once the page waits with nothing left to take, and given
// to the POSIX program once it has shown all the page has: at a word prompt,
// a line typed key by key (words, blanks, Backspace, Control-U, Control-W,
// cursor keys, a tab, Control-V, Control-R, Control-S and Control-Q) ended
// by Enter, or by Control-D
// or Control-C; at the key prompt one key; at either, sometimes a paste of
// several lines. A line never goes on past its Enter, nor a key past itself:
// typed key by key, the rest would reach the page after the program has
// changed mode, where at the pseudo-terminal it all comes at once.
// KALVONT is the POSIX kalvont, KALVONT_TERMINAL_DRIVER the driver.
"use strict";

const {test, before, after} = require("node:test");
const assert = require("node:assert/strict");
const {spawn} = require("node:child_process");
const readline = require("node:readline");
const web = require("./browser.js");

const SEEDS = Number(process.env.KALVONT_WEB_SEEDS || 100);

// A small seeded generator (mulberry32): the same cases on every run.
function generator(seed) {
    let state = seed >>> 0;
    const next = () => {
        state = (state + 0x6D2B79F5) >>> 0;
        let t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    const pick = (n) => Math.floor(next() * n);
    return {pick, chance: (p) => next() < p, one: (list) => list[pick(list.length)]};
}

// kalvont at the pseudo-terminal, through the driver's lines.
class Terminal {
    constructor(args) {
        this.child = spawn(process.env.KALVONT_TERMINAL_DRIVER, [process.env.KALVONT, ...args],
            {stdio: ["pipe", "pipe", "inherit"]});
        this.replies = readline.createInterface({input: this.child.stdout})[Symbol.asyncIterator]();
    }

    async ask(line) {
        this.child.stdin.write(line + "\n");
        const reply = await this.replies.next();
        assert.ok(!reply.done, `the driver said nothing to: ${line.slice(0, 40)}`);
        return reply.value;
    }

    type(bytes) {
        return this.ask(`type ${Buffer.from(bytes, "latin1").toString("hex")}`);
    }

    async shows(bytes) {
        return (await this.ask(`shows ${Buffer.from(bytes, "latin1").toString("hex")}`)) === "yes";
    }

    async screen() {
        return Buffer.from(await this.ask("screen"), "hex").toString("latin1");
    }

    async finish() {
        const [status, screen] = (await this.ask("finish")).split(" ");
        return {status: Number(status), screen: Buffer.from(screen || "", "hex").toString("latin1")};
    }

    close() {
        this.child.kill();
    }
}

// A word as typed for an answer: a number, most often in range, or not a
// number at all; with blanks and corrections around it.
function word(g) {
    const numbers = [() => 1 + g.pick(12), () => 1 + g.pick(31), () => g.pick(4000),
        () => g.pick(60003) - 30001, () => g.pick(15), () => -g.pick(40)];
    return g.chance(0.9) ? String(g.one(numbers)()) : g.one(["x", "12a", "--3", "", "0x1F"]);
}

// The keys of a line at a word prompt, ended by Enter (or ^D or ^C at times).
function lineKeys(g) {
    const keys = [];
    const text = (s) => keys.push({text: s});
    const key = (k) => keys.push({key: k});
    if (g.chance(0.2))
        text(" ".repeat(1 + g.pick(3)));
    const w = word(g);
    for (const c of w) {
        if (g.chance(0.1)) {
            text(g.one(["9", "a", " "]));
            key("Backspace");
        }
        text(c);
    }
    switch (g.pick(13)) {
    case 12: key("Control+S"); text(" " + word(g)); key("Control+Q"); break;
    case 0: key("Control+U"); text(word(g)); break;
    case 1: text(" 7"); key("Control+W"); key("Control+W"); text(word(g)); break;
    case 2: key(g.one(["ArrowLeft", "ArrowUp", "F1"])); if (g.chance(0.5)) key("Backspace"); break;
    case 3: key("Tab"); if (g.chance(0.6)) key("Backspace"); break;
    case 4: key("Control+V"); key(g.one(["Control+C", "Control+U"])); break;
    case 5: key("Control+R"); break;
    case 6: text(" " + word(g)); break;  // a second word: dropped with the line's rest
    default: break;
    }
    const end = g.pick(40);
    key(end === 0 ? "Control+C" : end === 1 ? "Control+D" : "Enter");
    return keys;
}

// A paste: lines of answers and keys, their ends LF or CR LF, the last
// sometimes without one.
function pasteText(g) {
    const lines = [];
    for (let k = 1 + g.pick(5); k > 0; --k)
        lines.push(g.chance(0.15) ? g.one(["N", "n", "x", ""]) : word(g));
    const end = g.chance(0.5) ? "\n" : "\r\n";
    return lines.join(end) + (g.chance(0.7) ? end : "");
}

const KEYS = ["N", "n", "N", "x", "y", "Space", "Enter", "Escape", "ArrowUp", "F1", "Alt+N",
    "Control+C", "Backspace"];

let session;
before(async () => {
    session = await web.start();
});
after(async () => {
    await session.stop();
});

// One generated dialogue, seed `seed`.
async function dialogue(seed) {
    const g = generator(seed);
    const args = g.chance(0.25) ? [String(1 + g.pick(13)), String(1 + g.pick(31)),
        String(g.pick(4000))] : [];
    const {tab, errors} = await web.open(session, args.length ? `?${args.join("+")}` : "");
    const posix = new Terminal(args);
    const steps = [];
    let typed = 0;  // of what the page's terminal has sent, how much the POSIX one has had
    // Once the page waits with nothing left to take: what it has been sent
    // since, given to the POSIX program, which then shows what the page does.
    const sync = async () => {
        const state = await web.settled(tab);
        assert.ok(state, `seed ${seed}: the page settles, after ${JSON.stringify(steps)}`);
        const sent = await web.sent(tab);
        if (sent.length > typed)
            await posix.type(sent.slice(typed));
        typed = sent.length;
        const shown = await web.shown(tab);
        if (!await posix.shows(shown)) {
            assert.equal(await posix.screen(), shown, `seed ${seed}: the pseudo-terminal shows `
                + `what the page does, after ${JSON.stringify(steps)}`);
        }
        return state;
    };
    try {
        for (let step = 0;; ++step) {
            const state = await sync();
            if (state === "ended")
                break;
            if (step >= 12) {
                await web.press(tab, state === "line" ? "Control+C" : "x");
            } else if (g.chance(0.15)) {
                const text = pasteText(g);
                steps.push({paste: text});
                await web.paste(tab, text);
            } else if (state === "line") {
                for (const k of lineKeys(g)) {
                    steps.push(k);
                    // Control-C flushes what the terminal has yet to show:
                    // all before it is shown first, as a person typing sees it.
                    if (k.key === "Control+C" && steps.at(-2)?.key !== "Control+V")
                        await sync();
                    if (k.text !== undefined)
                        await web.type(tab, k.text);
                    else
                        await web.press(tab, k.key);
                }
            } else {
                const k = g.one(KEYS);
                steps.push({key: k});
                await web.press(tab, k);
            }
        }
        const page = {status: await web.endStatus(tab), screen: await web.shown(tab)};
        const terminal = await posix.finish();
        assert.equal(page.screen, terminal.screen, `seed ${seed}: ${JSON.stringify(steps)}`);
        assert.equal(page.status, terminal.status, `seed ${seed}: ${JSON.stringify(steps)}`);
        assert.deepEqual(errors, []);
    } finally {
        posix.close();
        await tab.close();
    }
}

test("generated dialogues answer on the page as at a POSIX terminal, byte for byte", async (t) => {
    assert.ok(process.env.KALVONT && process.env.KALVONT_TERMINAL_DRIVER,
        "KALVONT and KALVONT_TERMINAL_DRIVER name the POSIX build's");
    for (let seed = 1; seed <= SEEDS; ++seed)
        await t.test(`seed ${seed}`, () => dialogue(seed));
});
