// The browser build on a phone held sideways (844 x 390, touch) in headless Chromium: a load that
// fails and a browser without WebAssembly saying so, the loading bar, a first visit moving each
// file once, the page fitting the screen, a tap starting a game, a drag moving the ship by its
// length, a second finger and the page's fire button firing; held upright in play the page asks to
// be turned and the game stands still behind it; a game played to the name prompt by touch, the
// page's text field labelled with the prompt's words below the head-up display, and a name typed
// into it as a phone's keyboard sends it (no key events) reaching IndexedDB; and once loaded the
// game starts again with the server gone, and saves.
//
// The machine may be busy: every check waits for what it looks for, with a generous limit, and none
// depends on how many frames ran meanwhile.
//
// Usage: node e2e_touch.mjs WEB_DIR REFERENCE_DIR OUT_DIR
//   WEB_DIR        the folder package-web.sh writes
//   REFERENCE_DIR  play.bmp, fire.bmp and trace.json from velkaron-sim (see e2e_web.sh)
//   OUT_DIR        screenshots and the browser profile
import fs from 'node:fs';
import path from 'node:path';
import {Width, Height, MenuBar, Folder, sleep, poll, check, readBmp, near, count, findSprite, countPresents,
    keepNextPicture, playfield as readPlayfield, serveFolder, keptFiles, launchChromium} from './browser.mjs';

const [webDir, referenceDir, outDir] = process.argv.slice(2);
if (!outDir) {
    console.error('usage: node e2e_touch.mjs WEB_DIR REFERENCE_DIR OUT_DIR');
    process.exit(2);
}
const Phone = {width: 844, height: 390};
const Step = 6;  // how far the ship moves in one frame with a direction held
const Lime = [0, 255, 0];  // the head-up display's text

// --- The folder served twice: whole, and without the program (a deployment gone wrong).
const {server, origin, served} = await serveFolder(webDir);
const url = `${origin}/index.html`;
const {server: broken, origin: brokenOrigin} = await serveFolder(webDir, 'velkaron.wasm');

const browser = await launchChromium(path.join(outDir, 'chromium-touch'), Phone);
const errors = [];
let exitCode = 1, page = null;
try {
    page = await browser.newPage();
    page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
    page.on('console', (m) => {
        if (m.type() === 'error') console.log(`  console: ${m.text()}`);
    });
    await page.setViewport({...Phone, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
    const client = await page.createCDPSession();
    await client.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    await countPresents(page);
    const shot = (name) => page.screenshot({path: path.join(outDir, name)});
    const playfield = () => readPlayfield(page);
    const presents = () => page.evaluate(() => window.presents);
    const running = () => poll(async () => (await presents()) > 3, 60000);

    // Fingers, in page pixels; a point of the playfield in its own pixels is where the canvas shows it.
    const canvasRect = () => page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {left: r.left, top: r.top, width: r.width, height: r.height};
    });
    const onCanvas = async (x, y) => {
        const r = await canvasRect();
        return {x: r.left + (x * r.width) / Width, y: r.top + ((y + MenuBar) * r.height) / (Height + MenuBar)};
    };
    const centreOf = (selector) => page.evaluate((s) => {
        const r = document.querySelector(s).getBoundingClientRect();
        return {x: r.left + r.width / 2, y: r.top + r.height / 2};
    }, selector);
    const touch = (type, points) => client.send('Input.dispatchTouchEvent',
        {type, touchPoints: points.map((p, i) => ({x: Math.round(p.x), y: Math.round(p.y), id: p.id ?? i}))});
    const tap = async (point) => {
        await touch('touchStart', [point]);
        await touch('touchEnd', []);
    };
    // Down at from, along a straight line to to in a few moves, and lifted there; others stay down
    // meanwhile (a firing finger), listed first.
    const drag = async (from, to, others = [], moves = 8) => {
        const finger = (p) => ({...p, id: 9});
        await touch('touchStart', [...others, finger(from)]);
        for (let i = 1; i <= moves; i++)
            await touch('touchMove', [...others, finger({x: from.x + ((to.x - from.x) * i) / moves,
                y: from.y + ((to.y - from.y) * i) / moves})]);
    };

    // --- A load that fails, and a browser without WebAssembly, say so in words.
    const loadingSays = async (site, before) => {
        const other = await browser.newPage();
        if (before) await other.evaluateOnNewDocument(before);
        await other.goto(site, {waitUntil: 'load'});
        const words = await poll(() => other.evaluate(() =>
            document.body.classList.contains('failed') && document.getElementById('loading').innerText), 30000);
        await other.close();
        return words || '';
    };
    const failedWords = await loadingSays(`${brokenOrigin}/index.html`);
    check(/could not be loaded \(velkaron\.wasm answered 404/.test(failedWords), `a failed load says so ("${failedWords.split('\n')[0]}")`);
    const noWasm = await loadingSays(`${brokenOrigin}/index.html`, () => delete window.WebAssembly);
    check(/cannot run WebAssembly/.test(noWasm), `a browser without WebAssembly says so ("${noWasm.split('\n')[0]}")`);

    // --- Loading: a slow connection shows how much of the program has come, of how much.
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions',
        {offline: false, latency: 20, downloadThroughput: 1000000, uploadThroughput: 1000000});
    await page.goto(url, {waitUntil: 'domcontentloaded'});
    const bytes = await poll(async () => {
        const text = await page.$eval('#loading-bytes', (e) => e.textContent);
        const m = /^(\d+\.\d) of (\d+\.\d) MB$/.exec(text);
        return m && +m[1] > 0 && +m[1] < +m[2] && text;
    }, 30000, 50);
    await shot('touch-loading.png');
    check(bytes, `the page shows the program's bytes coming in ("${bytes}")`);
    await client.send('Network.emulateNetworkConditions',
        {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    check(await running(), 'the game starts');
    check(await page.evaluate(() => document.body.classList.contains('running')), 'the loading bar is gone');

    // --- A first visit moves each file over the network once: the offline copy is made of what the
    // page loaded, and only what it did not load (the icons) comes from the server for it.
    const keptNames = Object.keys(keptFiles(webDir));
    const offlineCopy = () => page.evaluate(async (files) => {
        const registration = await navigator.serviceWorker.getRegistration();
        const names = (await caches.keys()).filter((name) => name.startsWith('velkaron-'));
        if (!registration || !registration.active || names.length !== 1) return false;
        const cache = await caches.open(names[0]);
        for (const file of files) if (!(await cache.match(file))) return false;
        return names[0];
    }, keptNames);
    const copy = await poll(offlineCopy, 60000, 500);
    check(copy, `the page's files are kept for offline play (${copy})`);
    const sizeOf = (asked) => fs.statSync(path.join(webDir, asked.endsWith('/') ? asked + 'index.html' : asked)).size;
    let sent = 0, files = 0;
    const again = [];
    for (const [asked, bytes] of served) {
        sent += bytes;
        files += sizeOf(asked);
        if (bytes > sizeOf(asked)) again.push(`${asked} ${(bytes / sizeOf(asked)).toFixed(1)} times`);
    }
    console.log(`  served on the first visit: ${[...served].map(([asked, bytes]) => `${asked} ${bytes}`).join(', ')}`);
    check(sent <= 1.05 * files, `a first visit moves each file once: ${(sent / 1e6).toFixed(2)} MB served for ` +
        `${(files / 1e6).toFixed(2)} MB of files${again.length ? ` (${again.join(', ')})` : ''}`);

    // --- The page fits the phone: the whole canvas on the screen, nothing to scroll.
    const fitted = await canvasRect();
    check(fitted.left >= 0 && fitted.top >= 0 && fitted.left + fitted.width <= Phone.width + 0.5 &&
        fitted.top + fitted.height <= Phone.height + 0.5 && fitted.height >= Phone.height - 1,
    `the canvas fits the screen and fills its height (${fitted.width.toFixed(1)} x ${fitted.height.toFixed(1)} at ${fitted.left.toFixed(1)}, ${fitted.top.toFixed(1)})`);

    // --- A tap starts a game; the buttons for touch show.
    await tap(await onCanvas(316, 240));
    const hud = {left: 0, top: 0, right: 60, bottom: 60};
    check(await poll(async () => count(await playfield(), hud, Lime, 40) > 100, 20000), 'a tap starts a game');
    check(await page.evaluate(() => getComputedStyle(document.getElementById('fire')).display !== 'none'),
        'the touch buttons show once the screen is touched');

    // --- The ship, found in the canvas as e2e.mjs finds it.
    const trace = fs.readFileSync(path.join(referenceDir, 'trace.json'), 'utf8').trim().split('\n').map(JSON.parse);
    const frame = (n) => trace.find((f) => f.frame === n);
    const playRef = readBmp(path.join(referenceDir, 'play.bmp'));
    const player = frame(115).actors.find((a) => a.class === 'TPlayerSprite');
    const ship = {x: Math.round(player.X), y: Math.round(player.Y), w: player.Width, h: player.Height};
    const findShip = async (rows) => findSprite(await playfield(), playRef, ship, rows);
    // Where the ship comes to rest: the same place in two looks a moment apart.
    const resting = async (rows) => {
        let last = null;
        return poll(async () => {
            const now = await findShip(rows);
            const still = last && now.score > 0.8 && now.x === last.x && now.y === last.y;
            last = now;
            return still && now;
        }, 20000, 300);
    };
    const start = await resting([ship.y - 8, ship.y + 8]);
    check(start, `the ship is on the screen (at ${start && start.x}, ${start && start.y})`);

    // --- Held upright in play, the page asks to be turned, and the game stands still behind it as in
    // a hidden tab: no frame runs, and a finger that was down at the turn, dragged meanwhile and after,
    // steers nothing. Turned back, the game goes on from the very frame it stood at (early in the
    // game: no enemy near enough to hit the ship in that next frame); the tests below steer and fire
    // by touch after it.
    const shipRows = [start.y - 20, start.y + 20];
    // The damage line of the head-up display: a star passing behind the letters' soft edges changes
    // a pixel or two, a change of damage (5 % at least) a digit's dozens.
    const sameDamage = (a, b) => {
        let differ = 0;
        for (let y = 0; y < 18; y++)
            for (let x = 0; x < 200; x++) if (near(a, x, y, Lime, 12) !== near(b, x, y, Lime, 12)) differ++;
        return differ <= 3;
    };
    const noticeShown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    const held = await onCanvas(150, 380);  // inside the screen held either way
    await touch('touchStart', [{...held, id: 7}]);
    await page.setViewport({width: Phone.height, height: Phone.width, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
    check(await poll(noticeShown, 5000), 'held upright, the page asks to be turned');
    await shot('touch-upright.png');
    const frozen = await presents(), standing = await playfield();
    const stood = findSprite(standing, playRef, ship, shipRows);
    for (let i = 1; i <= 8; i++) await touch('touchMove', [{x: held.x - 15 * i, y: held.y - 10 * i, id: 7}]);
    await sleep(3000);  // 150 frames, had the game gone on
    const ranUpright = (await presents()) - frozen;
    check(ranUpright === 0, `no frame runs while upright (${ranUpright} ran)`);
    await keepNextPicture(page);
    await page.setViewport({...Phone, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
    check(await poll(async () => !(await noticeShown()), 5000), 'sideways again, the game shows');
    const next = await poll(() => readPlayfield(page, true), 20000, 100);
    check(next, 'sideways again, the game goes on');
    const resumed = findSprite(next, playRef, ship, shipRows);
    check(sameDamage(standing, next) && resumed.x === stood.x && resumed.y === stood.y,
        `it goes on from the frame it stood at: the same damage, the ship at ${resumed.x}, ${resumed.y} as at ${stood.x}, ${stood.y}`);
    for (let i = 1; i <= 8; i++) await touch('touchMove', [{x: held.x - 120 + 10 * i, y: held.y - 80, id: 7}]);
    await touch('touchEnd', []);
    const afterTurn = await resting(shipRows);
    check(afterTurn && afterTurn.x === stood.x && afterTurn.y === stood.y,
        `a finger down before the turn steers nothing, upright or after (the ship at ${afterTurn && afterTurn.x}, ${afterTurn && afterTurn.y})`);

    // --- A second finger fires while it is down; so does the page's fire button. Early in the
    // game, while few enemies are near the ship.
    const fireRef = readBmp(path.join(referenceDir, 'fire.bmp'));
    const fireShip = frame(125).actors.find((a) => a.class === 'TPlayerSprite');
    const tama = frame(125).actors.find((a) => a.class === 'TTamaSprite');
    const shotSprite = {x: Math.round(tama.X), y: Math.round(tama.Y), w: tama.Width, h: tama.Height};
    const shotOffset = Math.round(tama.X - fireShip.X);
    const shotAbove = async () => {
        const x = start.x + shotOffset;
        const found = findSprite(await playfield(), fireRef, shotSprite, [0, start.y - shotSprite.h], [x - 1, x + 1]);
        return found.score > 0.9 ? found : null;
    };
    check(!(await poll(shotAbove, 1000)), 'no shot above the ship with one finger down');
    const steer = await onCanvas(450, 420), second = await onCanvas(150, 420);
    await touch('touchStart', [{...steer, id: 1}]);
    check(!(await poll(shotAbove, 1000)), 'no shot while one finger rests on the screen');
    await touch('touchStart', [{...steer, id: 1}, {...second, id: 2}]);
    const fired = await poll(shotAbove, 10000, 100);
    await shot('touch-fire.png');
    await touch('touchEnd', []);
    check(fired, `a second finger fires${fired ? ` (a shot at ${fired.x}, ${fired.y})` : ''}`);
    check(await poll(async () => !(await shotAbove()), 10000, 200), 'lifted, the shots fly off and no more come');
    const fireButton = await centreOf('#fire');
    await touch('touchStart', [fireButton]);
    const buttonFired = await poll(shotAbove, 10000, 100);
    await touch('touchEnd', []);
    check(buttonFired, 'the page\'s fire button fires while held');

    // --- A drag moves the ship by its length, whatever the scale the page shows the game at.
    const before = start;
    const dx = -120, dy = -60;
    const from = await onCanvas(400, 400), scale = fitted.width / Width;
    await drag(from, {x: from.x + dx * scale, y: from.y + dy * scale});
    await touch('touchEnd', []);
    const after = await resting([before.y + dy - 20, before.y + 8]);
    await shot('touch-dragged.png');
    check(after && Math.abs(after.x - before.x - dx) <= Step && Math.abs(after.y - before.y - dy) <= Step,
        `a drag of ${dx}, ${dy} moves the ship by as much (from ${before.x}, ${before.y} to ${after && after.x}, ${after && after.y})`);

    // --- Played by touch to a game over and the name prompt: up into the enemies, side to side,
    // firing with a second finger.
    const promptOpen = async () => count(await playfield(), {left: 150, top: 150, right: 480, bottom: 330}, [240, 240, 240], 6) > 8000;
    const playToPrompt = async () => {
        for (let i = 0; i < 300; i++) {
            const start = await onCanvas(316, 430), fire = {...(await onCanvas(60, 440)), id: 1};
            const side = i % 2 ? 100 : -100;
            await drag(start, {x: start.x + side * scale, y: start.y - 60 * scale}, [fire]);
            await sleep(400);
            await touch('touchEnd', []);
            if (await poll(promptOpen, 300, 100)) return true;
            // Over without a place in the table: a tap is a new game.
            if (i % 6 === 5) await tap(await onCanvas(316, 440));
        }
        return false;
    };
    check(await playToPrompt(), 'a game played by touch ends at the name prompt');
    await shot('touch-prompt.png');
    const fieldState = () => page.evaluate(() => {
        const f = document.getElementById('name');
        return {focused: document.activeElement === f, shown: getComputedStyle(document.getElementById('name-bar')).opacity === '1',
            value: f.value};
    });
    const field = await poll(async () => {
        const state = await fieldState();
        return state.focused && state.shown && state;
    }, 10000);
    check(field, 'the prompt opens the page\'s text field, focused, where a phone shows its keyboard');
    // The field's label while it is open: the box's own words; checked last, so that the rest of the
    // play does not hang on it.
    const labelled = () => page.evaluate(() =>
        document.body.classList.contains('naming') && document.getElementById('name-label').textContent);
    const labels = [{box: 'the name prompt', label: await labelled(), words: /^Enter Your Name$/}];

    // The field's bar leaves the head-up display in sight: none of its lines (damage, score, power:
    // lime at the top left of the playfield) under the bar.
    const lines = await (async () => {
        const picture = await playfield(), r = await canvasRect();
        const box = {left: Infinity, top: Infinity, right: -1, bottom: -1};
        for (let y = 0; y < 70; y++)
            for (let x = 0; x < 240; x++)
                if (near(picture, x, y, Lime)) {
                    box.left = Math.min(box.left, x);
                    box.top = Math.min(box.top, y);
                    box.right = Math.max(box.right, x + 1);
                    box.bottom = Math.max(box.bottom, y + 1);
                }
        if (box.right < 0) return null;
        const px = (x) => r.left + (x * r.width) / Width, py = (y) => r.top + ((y + MenuBar) * r.height) / (Height + MenuBar);
        return {left: px(box.left), top: py(box.top), right: px(box.right), bottom: py(box.bottom)};
    })();
    const bar = await page.evaluate(() => {
        const r = document.getElementById('name-bar').getBoundingClientRect();
        return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
    });
    const where = (r) => r && `${r.left.toFixed(0)}-${r.right.toFixed(0)} x ${r.top.toFixed(0)}-${r.bottom.toFixed(0)}`;
    check(lines && (bar.left >= lines.right || bar.right <= lines.left || bar.top >= lines.bottom || bar.bottom <= lines.top),
        `the field's bar (${where(bar)}) leaves the head-up display's score (${where(lines)}) in sight`);

    // Text as a phone's keyboard or an input method sends it: no key events.
    const readStored = () => page.evaluate((folder) => new Promise((resolve) => {
        const open = indexedDB.open(folder);
        open.onerror = () => resolve('');
        open.onsuccess = () => {
            const db = open.result;
            if (!db.objectStoreNames.contains('FILE_DATA')) return resolve('');
            const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(`${folder}/HiScore.tab`);
            get.onsuccess = () => {
                db.close();
                resolve(get.result ? Array.from(get.result.contents, (byte) => (byte & 0xff).toString(16).padStart(2, '0')).join('') : '');
            };
            get.onerror = () => resolve('');
        };
    }), Folder);
    const enterName = async (text) => {
        await client.send('Input.insertText', {text});
        check(await poll(async () => (await fieldState()).value === text, 5000), `"${text}" is in the page's field`);
        await shot(`touch-typed-${text.length}.png`);
        await tap(await centreOf('#name-bar button'));
        check(await poll(async () => !(await promptOpen()), 20000), 'the field\'s OK closes the prompt');
    };
    await enterName('Zoë');
    const zoe = '035a6feb';  // its length, then Z, o and e-diaeresis in Windows-1252
    check(await poll(async () => (await readStored()).includes(zoe), 30000), '"Zoë" typed without key events reaches IndexedDB');
    check(await page.evaluate(() => document.activeElement.id === 'canvas'), 'the canvas has the keyboard again');
    check(await page.evaluate(() => scrollX === 0 && scrollY === 0 && (!window.visualViewport || visualViewport.scale === 1)),
        'the page never scrolled or zoomed');

    // --- Options, Watch Replay...: the box asks for a rank, and so does the page's field.
    await page.keyboard.down('Alt');
    await page.keyboard.press('KeyO');
    await page.keyboard.up('Alt');
    for (const key of ['ArrowDown', 'ArrowDown', 'Enter']) await page.keyboard.press(key);
    const rankLabel = await poll(labelled, 20000);
    await shot('touch-rank.png');
    check(rankLabel, 'Options, Watch Replay... opens the page\'s field');
    labels.push({box: 'Options, Watch Replay...', label: rankLabel, words: /^Rank \(with a replay: [\d, ]+\)$/});
    await page.keyboard.press('Escape');
    check(await poll(async () => !(await labelled()), 20000), 'Esc closes the rank box and its field');

    // --- Offline: once the page's files are kept, the game starts without the server, and saves.
    const kept = await offlineCopy();
    check(kept === copy, `the offline copy is still the one the first visit made (${kept})`);
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    check(await page.evaluate(() => fetch('sw.js', {cache: 'no-store'}).then(() => false, () => true)), 'the server is gone');
    await page.reload({waitUntil: 'load'});
    check(await running(), 'with no server, a reload starts the game');
    await shot('touch-offline.png');
    await tap(await onCanvas(316, 240));
    check(await poll(async () => count(await playfield(), hud, Lime, 40) > 100, 20000), 'a tap starts a game offline');
    check(await playToPrompt(), 'offline, a game ends at the name prompt');
    await enterName('Ëve');
    check(await poll(async () => {
        const stored = await readStored();
        return stored.includes('03cb7665') && stored.includes(zoe);
    }, 30000), 'offline, "Ëve" reaches IndexedDB beside "Zoë"');

    for (const {box, label, words} of labels)
        check(words.test(label), `${box} labels the page's field with the box's words ("${label}")`);
    check(errors.length === 0, `no uncaught error${errors.length ? ': ' + errors.join('; ') : ''}`);
    exitCode = 0;
} catch (error) {
    console.error(`FAIL: ${error.message}`);
    for (const e of errors) console.error(`  ${e}`);
    if (page) await page.screenshot({path: path.join(outDir, 'touch-failed.png')}).catch(() => {});
} finally {
    await browser.close();
    for (const s of [server, broken]) {
        s.closeAllConnections();
        s.close();
    }
}
process.exit(exitCode);
