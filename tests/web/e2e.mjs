// The browser build in headless Chromium: the page, the title, play, a real game over with the name
// prompt, the high-score table kept in IndexedDB across a reload, and the frame rate.
//
// The machine may be busy: every check waits for what it looks for, with a generous limit, and none
// depends on how many frames ran meanwhile. Times and rates are reported, not checked, but that no
// frame comes sooner than the game's frame length.
//
// Usage: node e2e.mjs WEB_DIR REFERENCE_DIR OUT_DIR
//   WEB_DIR        the folder package-web.sh writes (index.html, velkaron.js, velkaron.wasm)
//   REFERENCE_DIR  title.bmp, play.bmp, fire.bmp and trace.json from velkaron-sim, the desktop build's drawing
//   OUT_DIR        screenshots, the browser profile and the measured figures (web-report.txt)
import fs from 'node:fs';
import path from 'node:path';
import {Width, Height, sleep, poll, check, readBmp, near, findSprite, playfield, serveFolder, launchChromium}
    from './browser.mjs';

const [webDir, referenceDir, outDir] = process.argv.slice(2);
if (!outDir) {
    console.error('usage: node e2e.mjs WEB_DIR REFERENCE_DIR OUT_DIR');
    process.exit(2);
}
const report = [];
function note(line) {
    console.log(line);
    report.push(line);
}

const colorOf = (bgr) => [bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff];
// The pixels of one colour inside a box: their count and bounding box.
function mask(picture, box, color) {
    const found = {count: 0, left: Infinity, top: Infinity, right: -1, bottom: -1, points: new Set()};
    for (let y = Math.max(0, box.top); y < Math.min(picture.height, box.bottom); y++)
        for (let x = Math.max(0, box.left); x < Math.min(picture.width, box.right); x++)
            if (near(picture, x, y, color)) {
                found.count++;
                found.points.add(y * picture.width + x);
                found.left = Math.min(found.left, x);
                found.top = Math.min(found.top, y);
                found.right = Math.max(found.right, x);
                found.bottom = Math.max(found.bottom, y);
            }
    return found;
}
// Share of the pixels of a and b that are in one and not the other.
function difference(a, b) {
    let only = 0;
    for (const p of a.points) if (!b.points.has(p)) only++;
    for (const p of b.points) if (!a.points.has(p)) only++;
    return only / Math.max(1, a.count + b.count);
}
const textBox = (text) => {
    const pixels = Math.round((text.size * 96) / 72);
    return {left: text.x - 2, top: text.y - 2, right: Width, bottom: text.y + Math.round(pixels * 1.6) + 2};
};

const {server, origin} = await serveFolder(webDir);
const url = `${origin}/index.html`;
const browser = await launchChromium(path.join(outDir, 'chromium'));
const problems = [];
let exitCode = 1;
try {
    const page = await browser.newPage();
    await page.setViewport({width: 900, height: 700});
    page.on('console', (m) => {
        if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
    });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`failed request: ${r.url()}`));
    page.on('response', (r) => {
        if (r.status() >= 400) problems.push(`request ${r.url()}: status ${r.status()}`);
    });
    // Every picture the game shows is put on the canvas once: count them, and note the first.
    await page.evaluateOnNewDocument(() => {
        window.presents = [];
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...args) {
            window.presents.push(performance.now());
            return put.apply(this, args);
        };
    });
    const client = await page.createCDPSession();
    // A key as a keyboard with that letter sends it: the key, then the character it types.
    const typeText = async (text) => {
        for (const ch of text) {
            await client.send('Input.dispatchKeyEvent', {type: 'keyDown', key: ch, text: ch, unmodifiedText: ch});
            await client.send('Input.dispatchKeyEvent', {type: 'keyUp', key: ch});
            await sleep(60);
        }
    };
    const tap = async (key, ms = 120) => {
        await page.keyboard.down(key);
        await sleep(ms);
        await page.keyboard.up(key);
    };
    const shot = (name) => page.screenshot({path: path.join(outDir, name)});
    const trace = fs.readFileSync(path.join(referenceDir, 'trace.json'), 'utf8').trim().split('\n').map(JSON.parse);
    const frame = (n) => trace.find((f) => f.frame === n);

    // --- Loading: no error, no failed request, the first picture.
    await page.goto(url, {waitUntil: 'load'});
    await page.waitForFunction(() => window.presents.length > 3, {timeout: 60000});
    const first = await page.evaluate(() => window.presents[0]);
    note(`first frame: ${Math.round(first)} ms after the page was asked for`);
    check((await page.title()) === 'Velkaron v.1.0 by Quenvoral', 'the caption is the page title');
    check(await page.evaluate(() => document.activeElement.id === 'canvas'), 'the canvas has the keyboard');

    // --- The title's texts where the desktop draws them.
    const titleRef = readBmp(path.join(referenceDir, 'title.bmp'));
    const titleTexts = frame(3).texts;
    check(titleTexts.length === 5, 'the reference has the five title lines');
    const titleLines = async () => {
        const titleWeb = await playfield(page);
        return titleTexts.map((text) => {
            const box = textBox(text), color = colorOf(text.color);
            const a = mask(titleRef, box, color), b = mask(titleWeb, box, color);
            // Same face, size and start; the desktop's SDL_ttf shapes with HarfBuzz, the page's does
            // not, so a line may end a few pixels off.
            const placed = Math.abs(a.left - b.left) <= 1 && Math.abs(a.top - b.top) <= 1 &&
                Math.abs(a.bottom - b.bottom) <= 1 && Math.abs(a.right - b.right) <= 0.025 * (a.right - a.left);
            return {ok: a.count > 100 && placed && Math.abs(a.count - b.count) <= 0.05 * a.count,
                what: `"${text.text}" drawn where the desktop draws it (${b.count} pixels, ${a.count} on the desktop; desktop ${a.left},${a.top}-${a.right},${a.bottom}, page ${b.left},${b.top}-${b.right},${b.bottom})`};
        });
    };
    let lines = [];
    await poll(async () => (lines = await titleLines()).every((line) => line.ok), 10000);
    await shot('web-title.png');
    for (const line of lines) check(line.ok, line.what);

    // --- Enter starts play: the head-up display, and the frame counter beside it.
    await tap('Enter');
    const playRef = readBmp(path.join(referenceDir, 'play.bmp'));
    const lime = [0, 255, 0];
    const labels = {left: 0, top: 0, right: 60, bottom: 60};
    // "FPS: " and its number: the label's columns end at the widest gap of the desktop's line.
    const counter = {left: 570, top: 0, right: Width, bottom: 16};
    const counterRef = mask(playRef, counter, lime);
    const columns = [...new Set([...counterRef.points].map((p) => p % Width))].sort((a, b) => a - b);
    let gap = 0;
    for (let i = 1; i < columns.length; i++) if (columns[i] - columns[i - 1] > columns[gap + 1] - columns[gap]) gap = i - 1;
    const label = {...counter, right: columns[gap] + 1}, number = {...counter, left: columns[gap] + 1};
    let hud = 1, fps = 1, digits = 0;
    await poll(async () => {
        const web = await playfield(page);
        hud = difference(mask(playRef, labels, lime), mask(web, labels, lime));
        fps = difference(mask(playRef, label, lime), mask(web, label, lime));
        digits = mask(web, number, lime).count;
        return hud < 0.05 && fps < 0.05 && digits > 20;
    }, 20000);
    await shot('web-play.png');
    check(hud < 0.05, 'the head-up display is up');
    check(fps < 0.05 && digits > 20, 'the frame counter shows, as on the desktop');

    // --- Arrow keys move the ship; Space fires a shot above it.
    const player = frame(115).actors.find((a) => a.class === 'TPlayerSprite');
    const ship = {x: Math.round(player.X), y: Math.round(player.Y), w: player.Width, h: player.Height};
    const findShip = async () => findSprite(await playfield(page), playRef, ship, [ship.y - 8, ship.y + 8]);
    const before = await poll(async () => {
        const found = await findShip();
        return found.score > 0.8 && found;
    }, 10000) || await findShip();
    check(before.score > 0.8, `the ship is on the screen (at ${before.x}, ${before.y})`);
    // Held until the ship has moved, however few frames that takes the machine.
    await page.keyboard.down('ArrowLeft');
    let after = before;
    await poll(async () => {
        after = await findShip();
        return after.score > 0.8 && after.x < before.x - 20;
    }, 10000, 100);
    await page.keyboard.up('ArrowLeft');
    check(after.score > 0.8 && after.x < before.x - 20, `Left moves the ship (from x ${before.x} to ${after.x})`);
    // Where it stopped once the key was let go.
    await poll(async () => {
        const last = after;
        await sleep(200);
        after = await findShip();
        return after.score > 0.8 && after.x === last.x && after.y === last.y;
    }, 10000, 0);
    // A shot is the shot's own picture, where the desktop puts it beside the ship.
    const fireRef = readBmp(path.join(referenceDir, 'fire.bmp'));
    const fireShip = frame(125).actors.find((a) => a.class === 'TPlayerSprite');
    const tama = frame(125).actors.find((a) => a.class === 'TTamaSprite');
    check(tama !== undefined, 'the reference has a shot in flight');
    const shotSprite = {x: Math.round(tama.X), y: Math.round(tama.Y), w: tama.Width, h: tama.Height};
    const shotOffset = Math.round(tama.X - fireShip.X);
    const shotAbove = async () => {
        // Anywhere in the rows above the ship, then only where it leaves the ship.
        const found = findSprite(await playfield(page), fireRef, shotSprite, [0, after.y - shotSprite.h]);
        return found.score > 0.9 && Math.abs(found.x - (after.x + shotOffset)) <= 1 ? found : null;
    };
    const quiet = await shotAbove();
    await page.keyboard.down('Space');
    const firing = await poll(shotAbove, 10000, 100);
    await shot('web-fire.png');
    await page.keyboard.up('Space');
    check(!quiet, 'no shot above the ship before Space');
    check(firing, `Space fires: a shot above the ship${firing ? ` (at ${firing.x}, ${firing.y})` : ''}`);

    // --- 20 seconds of play: the frames' times as the page puts them on the canvas, and how busy
    // the page's main thread is meanwhile.
    const metric = async () => {
        const {metrics} = await client.send('Performance.getMetrics');
        return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
    };
    await client.send('Performance.enable');
    const startCount = await page.evaluate(() => window.presents.length);
    // Firing all the while, so that this game's score stays above the next one's (below).
    await page.keyboard.down('Space');
    const m0 = await metric();
    await sleep(20000);
    const m1 = await metric();
    const times = await page.evaluate((from) => window.presents.slice(from), startCount);
    const rate = ((times.length - 1) * 1000) / (times[times.length - 1] - times[0]);
    const busy = (m1.TaskDuration - m0.TaskDuration) / (m1.Timestamp - m0.Timestamp);
    note(`frame rate over 20 s of play: ${rate.toFixed(2)} frames a second`);
    note(`main thread busy: ${(busy * 100).toFixed(1)} % (script ${(
        ((m1.ScriptDuration - m0.ScriptDuration) / (m1.Timestamp - m0.Timestamp)) * 100).toFixed(1)} %)`);
    // A busy machine can only make frames late; none may come early (a loop on the display's
    // refresh, say, would run at 60).
    check(times.length > 100 && rate <= 50.5, `no more than 50 frames a second (${rate.toFixed(2)})`);

    // --- A real game over: fly into the enemies, firing, until the name prompt asks.
    const promptOpen = async () => {
        const web = await playfield(page);
        let box = 0;
        for (let y = 150; y < 330; y++)
            for (let x = 150; x < 480; x++) if (near(web, x, y, [240, 240, 240], 6)) box++;
        return box > 8000;
    };
    const crash = async (fire, seconds) => {
        if (fire) await page.keyboard.down('Space');
        await page.keyboard.down('ArrowUp');
        const sides = ['ArrowLeft', 'ArrowRight'];
        for (let i = 0; i < seconds; i++) {
            const side = sides[i % 2];
            await page.keyboard.down(side);
            await sleep(700);
            await page.keyboard.up(side);
            if (await promptOpen()) return 'prompt';
            // Over without a place in the table: a new game.
            if (i % 6 === 5) await tap('Enter', 60);
        }
        return 'none';
    };
    const releaseAll = async () => {
        for (const key of ['Space', 'ArrowUp', 'ArrowLeft', 'ArrowRight']) await page.keyboard.up(key);
    };
    const ended = await crash(true, 300);
    await releaseAll();
    await shot('web-prompt.png');
    check(ended === 'prompt', 'a game over brings the name prompt');
    await sleep(300);
    // The default name goes first: the prompt's text starts selected or empty, depending on the box.
    for (let i = 0; i < 20; i++) await tap('Backspace', 30);
    await typeText('Zoë');
    await sleep(300);
    await shot('web-prompt-typed.png');
    await tap('Enter');
    check(await poll(async () => !(await promptOpen()), 20000), 'Enter closes the prompt');

    // The save is in IndexedDB (Emscripten's IDBFS keeps one record per file) once the game goes on
    // after the prompt; a waited sound may come first.
    const readStored = () => page.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open('/home/web_user/velkaron');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
            const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA')
                .get('/home/web_user/velkaron/HiScore.tab');
            // IDBFS may keep the bytes signed.
            get.onsuccess = () => resolve(get.result ? Array.from(get.result.contents, (byte) =>
                (byte & 0xff).toString(16).padStart(2, '0')).join('') : '');
            get.onerror = () => reject(get.error);
        };
    }));
    const zoe = '035a6feb';  // its length, then Z, o and e-diaeresis in Windows-1252
    let stored = '';
    for (let waited = 0; waited < 30000 && !stored.includes(zoe); waited += 250) {
        await sleep(250);
        stored = await readStored();
    }
    check(stored.includes(zoe), `"Zoë" reaches IndexedDB, in Windows-1252 (${stored.length / 2} bytes in HiScore.tab${stored.includes(zoe) ? "" : ": " + stored})`);
    const rankLine = {left: 95, top: 108, right: 480, bottom: 132};
    const white = [255, 255, 255];
    // The game-over screen and the high-score view take turns: the view once it shows.
    let savedView = null;
    await poll(async () => (savedView = mask(await playfield(page), rankLine, white)).count > 100, 30000);
    await shot('web-table.png');

    // --- After a reload the table comes back from IndexedDB: "Zoë" at rank 1 in the high-score view.
    await page.reload({waitUntil: 'load'});
    await page.waitForFunction(() => window.presents.length > 3, {timeout: 60000});
    await tap('Enter');
    // Straight into the enemies without firing: a low score, below the saved one.
    let shown = 1;
    await page.keyboard.down('ArrowUp');
    for (let i = 0; i < 300 && shown >= 0.05; i++) {
        await sleep(500);
        if (await promptOpen()) {
            await tap('Escape');
            await sleep(300);
        }
        shown = difference(savedView, mask(await playfield(page), rankLine, white));
    }
    await releaseAll();
    await shot('web-table-reloaded.png');
    check(savedView.count > 100 && shown < 0.05, 'after a reload the high-score view shows "Zoë" at rank 1');

    // --- Esc ends the game; the page says so.
    await tap('Escape');
    await page.waitForFunction(() => document.body.classList.contains('ended'), {timeout: 30000});
    check(true, 'Esc ends the game and the page says so');
    await shot('web-ended.png');

    check(problems.length === 0, `no console error and no failed request${problems.length ? ': ' + problems.join('; ') : ''}`);
    exitCode = 0;
} catch (error) {
    console.error(`FAIL: ${error.message}`);
    for (const problem of problems) console.error(`  ${problem}`);
} finally {
    fs.writeFileSync(path.join(outDir, 'web-report.txt'), report.join('\n') + '\n');
    await browser.close();
    server.close();
}
process.exit(exitCode);
