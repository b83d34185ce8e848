// The high-score table in the browser's storage, as players meet it: two tabs of the page saving one
// after the other, storage the browser refuses or does not have, and storage cleared during play.
// Whatever the storage does, the game starts, plays and never stops on an error.
//
// The machine may be busy: every check waits for what it looks for, with a generous limit.
//
// Usage: node e2e_saves.mjs WEB_DIR OUT_DIR
//   WEB_DIR  the folder package-web.sh writes (index.html, velkaron.js, velkaron.wasm)
//   OUT_DIR  screenshots and the browser profiles
import fs from 'node:fs';
import path from 'node:path';
import {Folder, sleep, poll, check, count, countPresents, playfield as readPlayfield, serveFolder, launchChromium}
    from './browser.mjs';

const [webDir, outDir] = process.argv.slice(2);
if (!outDir) {
    console.error('usage: node e2e_saves.mjs WEB_DIR OUT_DIR');
    process.exit(2);
}

// --- Each scenario on an origin of its own (a port), so that storage and Web Locks never mix.
const servers = [];
async function origin() {
    const {server, origin} = await serveFolder(webDir);
    servers.push(server);
    return origin;
}

// A browser with a fresh profile; preferences go into it first (a user's own settings).
const browsers = [];
async function launch(name, preferences) {
    const browser = await launchChromium(path.join(outDir, name), {preferences,
        args: ['--disable-background-timer-throttling', '--disable-renderer-backgrounding',
            '--disable-backgrounding-occluded-windows']});
    browsers.push(browser);
    return browser;
}

// --- One tab of the game, and what a player does and sees in it.
async function openGame(browser, site, name, before) {
    const page = await browser.newPage();
    await page.setViewport({width: 900, height: 700});
    const errors = [], messages = [];
    page.on('pageerror', (e) => errors.push(`${name}: uncaught ${e.message ?? e}`));
    page.on('console', (m) => messages.push(`${m.type()}: ${m.text()}`));
    await countPresents(page);
    if (before) await page.evaluateOnNewDocument(before);
    await page.goto(`${site}/index.html`, {waitUntil: 'load'});
    await page.waitForFunction(() => window.presents > 3, {timeout: 60000});

    const tap = async (key, ms = 120) => {
        await page.keyboard.down(key);
        await sleep(ms);
        await page.keyboard.up(key);
    };
    const playfield = () => readPlayfield(page);
    // A box in the middle of the playfield: the name prompt, or the error box with its red sign.
    const middle = {left: 150, top: 150, right: 480, bottom: 330};
    const box = async () => {
        const picture = await playfield();
        if (count(picture, middle, [240, 240, 240], 6) < 8000) return null;
        return count(picture, middle, [200, 32, 32], 12) > 200 ? 'error' : 'prompt';
    };
    // The head-up display's labels, lime at the top left, show in play only.
    const playing = async () => count(await playfield(), {left: 0, top: 0, right: 60, bottom: 60}, [0, 255, 0], 40) > 100;
    const presents = () => page.evaluate(() => window.presents);

    const game = {
        page, name, errors, tap, box, playing, console: messages,
        shot: (file) => page.screenshot({path: path.join(outDir, file)}),
        // The game still draws: frames keep coming, and no error stopped it.
        // A tab in the background gets no animation frames, and the game waits in it: shown, it goes on.
        async framesGoOn() {
            await page.bringToFront();
            const from = await presents();
            const more = await poll(async () => (await presents()) > from + 20, 30000);
            const ended = await page.evaluate(() => document.body.classList.contains('ended'));
            return more && !ended;
        },
        savesLine: () => page.evaluate(() => {
            const line = document.getElementById('saves');
            return line && !line.hidden ? line.textContent : '';
        }),
        // From the title or a game over: a new game, flown into the enemies while firing until a
        // game over asks for a name (the table is empty, so any score takes a place).
        async playToPrompt() {
            await page.bringToFront();
            await tap('Enter');
            await page.keyboard.down('Space');
            await page.keyboard.down('ArrowUp');
            let asked = false;
            for (let i = 0; i < 400 && !asked; i++) {
                const side = i % 2 ? 'ArrowRight' : 'ArrowLeft';
                await page.keyboard.down(side);
                await sleep(700);
                await page.keyboard.up(side);
                asked = (await box()) === 'prompt';
                // Over without a place in the table: a new game.
                if (!asked && i % 6 === 5) await tap('Enter', 60);
            }
            for (const key of ['Space', 'ArrowUp', 'ArrowLeft', 'ArrowRight']) await page.keyboard.up(key);
            return asked;
        },
        // Types the name over the prompt's default and confirms it; true once the prompt is gone.
        async enterName(text) {
            await sleep(300);
            for (let i = 0; i < 20; i++) await tap('Backspace', 30);
            // A key as a keyboard with that letter sends it: the key, then the character it types.
            const client = await page.createCDPSession();
            for (const ch of text) {
                await client.send('Input.dispatchKeyEvent', {type: 'keyDown', key: ch, text: ch, unmodifiedText: ch});
                await client.send('Input.dispatchKeyEvent', {type: 'keyUp', key: ch});
                await sleep(60);
            }
            await client.detach();
            await sleep(300);
            await tap('Enter');
            return poll(async () => (await box()) !== 'prompt', 20000);
        },
    };
    tabs.push(game);
    return game;
}

// A file of the game's folder (HiScore.tab unless named) as IDBFS keeps it in IndexedDB, in
// hexadecimal; null when there is none. Never creates the database: an open that would make it is
// called off.
const readStored = (game, file = 'HiScore.tab') => game.page.evaluate((folder, file) => new Promise((resolve, reject) => {
    const open = indexedDB.open(folder);
    open.onupgradeneeded = () => open.transaction.abort();
    open.onerror = (event) => {
        event.preventDefault();
        resolve(null);
    };
    open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) {
            db.close();
            resolve(null);
            return;
        }
        const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(`${folder}/${file}`);
        get.onsuccess = () => {
            db.close();
            resolve(get.result ? Array.from(get.result.contents, (byte) => (byte & 0xff).toString(16).padStart(2, '0')).join('') : null);
        };
        get.onerror = () => reject(get.error);
    };
}), Folder, file);
// The names in a stored table: ten slots of a length and 20 characters, after the ten dates.
function namesIn(hex) {
    const bytes = Buffer.from(hex ?? '', 'hex');
    const names = [];
    for (let at = 130; at + 21 <= Math.min(bytes.length, 340); at += 21)
        if (bytes[at]) names.push(bytes.subarray(at + 1, at + 1 + Math.min(bytes[at], 20)).toString('latin1'));
    return names;
}
const holds = async (game, names) => {
    const stored = await readStored(game);
    return stored !== null && names.every((name) => namesIn(stored).includes(name));
};
const storedNames = async (game) => JSON.stringify(namesIn(await readStored(game)));

// A scenario that fails leaves a picture of each of its tabs, and the next one still runs.
const failures = [];
let tabs = [];
async function scenario(title, run) {
    console.log(`--- ${title}`);
    tabs = [];
    try {
        await run();
    } catch (error) {
        failures.push(`${title}: ${error.message}`);
        console.error(`FAIL: ${title}: ${error.message}`);
        for (const game of tabs) {
            await game.shot(`failed-${game.name.replace(/\W+/g, '-')}.png`).catch(() => {});
            for (const line of game.console) console.error(`  ${game.name}: ${line}`);
        }
    }
    for (const game of tabs) await game.page.close().catch(() => {});
}
const noErrors = (...games) => {
    const errors = games.flatMap((game) => game.errors);
    check(errors.length === 0, `no uncaught error${errors.length ? ': ' + errors.join('; ') : ''}`);
};

try {
    const browser = await launch('chromium-saves');

    // --- Two tabs: B saves, then A, which loaded before B's save. The table keeps both.
    await scenario('two tabs of the page', async () => {
        const site = await origin();
        const a = await openGame(browser, site, 'tab A');
        check(await poll(() => holds(a, []), 30000), 'tab A starts a table in IndexedDB');
        const b = await openGame(browser, site, 'tab B');
        check(await b.playToPrompt(), 'tab B: a game over asks for a name');
        check(await b.enterName('Bee'), 'tab B: the name is saved');
        check(await poll(() => holds(b, ['Bee']), 30000), `"Bee" reaches IndexedDB (${await storedNames(b)})`);
        check(await a.playToPrompt(), 'tab A: a game over asks for a name');
        await a.shot('saves-tab-a-prompt.png');
        check(await a.enterName('Ace'), 'tab A: the name is saved');
        check(await poll(() => holds(a, ['Ace', 'Bee']), 30000),
            `IndexedDB holds both tabs' names (${await storedNames(a)})`);
        check(await a.framesGoOn() && await b.framesGoOn(), 'both tabs go on');
        // Both games' replays beside the table; e2e_web.sh verifies them with the desktop's simulator.
        const replays = await poll(() => readStored(a, 'HiScore.rpl'), 30000);
        check(replays, 'HiScore.rpl is in IndexedDB beside the table');
        const kept = path.join(outDir, 'browser-replays');
        fs.mkdirSync(kept, {recursive: true});
        fs.writeFileSync(path.join(kept, 'HiScore.rpl'), Buffer.from(replays, 'hex'));
        fs.writeFileSync(path.join(kept, 'HiScore.tab'), Buffer.from(await readStored(a), 'hex'));
        noErrors(a, b);
    });

    // --- Storage cleared under the page during play: the next save goes into a fresh database,
    // or says why it could not; either way the game goes on.
    await scenario('storage cleared during play', async () => {
        const site = await origin();
        const game = await openGame(browser, site, 'cleared');
        check(await poll(() => holds(game, []), 30000), 'the table is in IndexedDB');
        await game.tap('Enter');
        check(await poll(game.playing, 20000), 'play starts');
        const client = await game.page.createCDPSession();
        await client.send('Storage.clearDataForOrigin', {origin: site, storageTypes: 'indexeddb'});
        check(await poll(async () => (await readStored(game)) === null, 30000), 'clearing the site\'s data empties IndexedDB');
        check(await game.playToPrompt(), 'a game over asks for a name');
        check(await game.enterName('Cee'), 'the name is confirmed');
        const outcome = await poll(async () => ((await holds(game, ['Cee'])) && 'saved') || ((await game.box()) === 'error' && 'error box'), 30000);
        await game.shot('saves-cleared.png');
        check(outcome, `the save reaches a fresh database or says why (${outcome})`);
        if (outcome === 'error box') {
            await game.tap('Enter');
            check(await poll(async () => (await game.box()) === null, 20000), 'Enter closes the error box');
        }
        check(await game.framesGoOn(), 'the game goes on');
        noErrors(game);
    });

    // --- Storage refused or missing from the start. Each: no uncaught error, the page's line
    // says why, play goes on, and a save shows the error box and the game goes on after it. Where
    // the storage comes back, the next save keeps the entry the failed one could not.
    const refused = [
        {title: 'no IndexedDB at all', line: /no storage \(IndexedDB\)/,
            before: () => Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true})},
        {title: 'IndexedDB refuses to open until it is allowed', line: /refuses this page its storage \(SecurityError/,
            before: () => {
                window.storageRefused = true;
                const open = IDBFactory.prototype.open;
                IDBFactory.prototype.open = function (...args) {
                    if (window.storageRefused)
                        throw new DOMException('Access to storage is not allowed from this page.', 'SecurityError');
                    return open.apply(this, args);
                };
            },
            allow: (page) => page.evaluate(() => {
                window.storageRefused = false;
            })},
        // As a user's "block all site data" (cookies) setting leaves it: the open fails.
        {title: 'site data blocked in the browser\'s settings', line: /refuses this page its storage/,
            preferences: {profile: {default_content_setting_values: {cookies: 2}}}},
    ];
    for (const [i, how] of refused.entries()) {
        await scenario(how.title, async () => {
            const own = how.preferences ? await launch(`chromium-blocked-${i}`, how.preferences) : browser;
            const site = await origin();
            const game = await openGame(own, site, how.title, how.before);
            const line = await poll(game.savesLine, 30000);
            check(how.line.test(line), `the page says why scores are not kept ("${line}")`);
            check(await game.framesGoOn(), 'frames go on');
            await game.tap('Enter');
            check(await poll(game.playing, 20000), 'Enter starts play');
            check(await game.playToPrompt(), 'a game over asks for a name');
            check(await game.enterName('Dee'), 'the name is confirmed');
            check(await poll(async () => (await game.box()) === 'error', 30000), 'the save shows the error box');
            await game.shot(`saves-refused-${i}.png`);
            await game.tap('Enter');
            check(await poll(async () => (await game.box()) === null, 20000), 'Enter closes the error box');
            check(await game.framesGoOn(), 'the game goes on');
            await game.tap('Enter');
            check(await poll(game.playing, 20000), 'Enter starts the next game');
            if (how.allow) {
                await how.allow(game.page);
                check(await game.playToPrompt(), 'storage allowed: the next game over asks for a name');
                check(await game.enterName('Eve'), 'the name is confirmed');
                check(await poll(() => holds(game, ['Dee', 'Eve']), 30000),
                    `the save keeps the entry the failed one could not (${await storedNames(game)})`);
                check(await poll(async () => (await game.savesLine()) === '', 10000), 'the page\'s line is gone');
                check(await game.framesGoOn(), 'the game goes on');
            }
            noErrors(game);
            if (own !== browser) await own.close();
        });
    }
} catch (error) {
    failures.push(error.message);
    console.error(`FAIL: ${error.message}`);
} finally {
    for (const browser of browsers) await browser.close().catch(() => {});
    for (const server of servers) server.close();
}
if (failures.length) console.error(`${failures.length} scenario(s) failed`);
process.exit(failures.length ? 1 : 0);
