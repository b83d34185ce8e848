// What the browser tests share: waiting, checking, reading pictures, serving the page's folder and
// starting Chromium on a profile of its own.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const Width = 632, Height = 476, MenuBar = 20;
// Where the page keeps the game's files (IndexedDB under Emscripten's file system).
export const Folder = '/home/web_user/velkaron';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Asks `probe` every `every` ms until it answers something truthy, for at most `ms`; the last answer.
export async function poll(probe, ms, every = 250) {
    let answer = await probe();
    for (let waited = 0; !answer && waited < ms; waited += every) {
        await sleep(every);
        answer = await probe();
    }
    return answer;
}
export function check(ok, what) {
    if (!ok) throw new Error(what);
    console.log(`ok: ${what}`);
}

// --- Pictures, as RGB rows: the desktop's back surface from a BMP, the page's from its canvas.
export function readBmp(file) {
    const b = fs.readFileSync(file);
    const offset = b.readUInt32LE(10), width = b.readInt32LE(18), rawHeight = b.readInt32LE(22);
    const bpp = b.readUInt16LE(28), height = Math.abs(rawHeight), stride = Math.ceil((width * bpp) / 32) * 4;
    const rgb = new Uint8Array(width * height * 3);
    for (let y = 0; y < height; y++) {
        const row = offset + (rawHeight > 0 ? height - 1 - y : y) * stride;
        for (let x = 0; x < width; x++) {
            const p = row + (x * bpp) / 8, q = (y * width + x) * 3;
            rgb[q] = b[p + 2];
            rgb[q + 1] = b[p + 1];
            rgb[q + 2] = b[p];
        }
    }
    return {width, height, rgb};
}
export function near(picture, x, y, [r, g, b], tolerance = 40) {
    const q = (y * picture.width + x) * 3;
    return Math.abs(picture.rgb[q] - r) + Math.abs(picture.rgb[q + 1] - g) + Math.abs(picture.rgb[q + 2] - b) <= tolerance;
}
// The pixels near one colour inside a box.
export function count(picture, box, color, tolerance) {
    let n = 0;
    for (let y = box.top; y < box.bottom; y++)
        for (let x = box.left; x < box.right; x++) if (near(picture, x, y, color, tolerance)) n++;
    return n;
}
// The page's picture from its canvas, the menu bar cut off; with kept, the one keepNextPicture kept
// (null until a present came).
export async function playfield(page, kept = false) {
    const data = await page.evaluate((top, w, h, kept) => {
        if (kept && !window.kept) return null;
        const pixels = (kept ? window.kept : document.getElementById('canvas').getContext('2d').getImageData(0, top, w, h)).data;
        let text = '';
        for (let i = 0; i < pixels.length; i += 4) text += String.fromCharCode(pixels[i], pixels[i + 1], pixels[i + 2]);
        return btoa(text);
    }, MenuBar, Width, Height, kept);
    return data === null ? null : {width: Width, height: Height, rgb: new Uint8Array(Buffer.from(data, 'base64'))};
}
// Counts the pictures the page puts on its canvas in window.presents, from the page's first script on.
// keepNextPicture(page) then keeps the playfield as the next present leaves it, for playfield(page, true).
export async function countPresents(page) {
    await page.evaluateOnNewDocument((top, w, h) => {
        window.presents = 0;
        window.keepNext = false;
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...args) {
            window.presents++;
            const result = put.apply(this, args);
            if (window.keepNext) {
                window.keepNext = false;
                window.kept = this.getImageData(0, top, w, h);
            }
            return result;
        };
    }, MenuBar, Width, Height);
}
export async function keepNextPicture(page) {
    await page.evaluate(() => {
        window.kept = null;
        window.keepNext = true;
    });
}

// Where a sprite of the reference stands in the page: the best match along the rows it may be in.
export function findSprite(picture, reference, sprite, rows, columns = [0, picture.width - sprite.w]) {
    const opaque = [];
    for (let y = 0; y < sprite.h; y++)
        for (let x = 0; x < sprite.w; x++) {
            const q = ((sprite.y + y) * reference.width + sprite.x + x) * 3;
            const c = [reference.rgb[q], reference.rgb[q + 1], reference.rgb[q + 2]];
            if (c[0] + c[1] + c[2] > 150) opaque.push([x, y, c]);
        }
    let best = {score: -1, x: -1, y: -1};
    // The ship at rest reaches a few rows below the picture: those rows match nothing.
    for (let y = Math.max(0, rows[0]); y <= rows[1]; y++)
        for (let x = Math.max(0, columns[0]); x <= Math.min(picture.width - sprite.w, columns[1]); x++) {
            let hits = 0;
            for (const [dx, dy, c] of opaque) if (near(picture, x + dx, y + dy, c, 60)) hits++;
            const score = hits / opaque.length;
            if (score > best.score) best = {score, x, y};
        }
    return best;
}

// --- The page's folder as any static web server serves it, on a port of its own (an origin: storage
// and Web Locks never mix between two). With missing, a file it does not have (a deployment gone wrong).
// webDir may be a function of the path asked for, answering the folder to serve it from, or null
// for a network that is gone (the connection is dropped). served: the bytes sent, by path.
const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8'};
export async function serveFolder(webDir, missing = null) {
    const served = new Map();
    const server = http.createServer((request, response) => {
        const asked = path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
        const folder = typeof webDir === 'function' ? webDir(asked) : webDir;
        if (!folder) {
            request.socket.destroy();
            return;
        }
        const name = path.join(folder, asked);
        fs.readFile(name.endsWith('/') ? name + 'index.html' : name, (error, body) => {
            if (error || path.basename(name) === missing) {
                response.writeHead(404);
                response.end();
                return;
            }
            response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream'});
            response.end(body);
            served.set(asked, (served.get(asked) || 0) + body.length);
        });
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {server, origin: `http://127.0.0.1:${server.address().port}`, served};
}

// The files the page's service worker keeps, as package-web.sh wrote them into sw.js: name -> SHA-256.
export function keptFiles(webDir) {
    const found = /var Files = (\{.*\});/.exec(fs.readFileSync(path.join(webDir, 'sw.js'), 'utf8'));
    if (!found) throw new Error(`no list of files in ${webDir}/sw.js`);
    return JSON.parse(found[1]);
}

// --- Chromium, headless, on a fresh profile; preferences go into it first (a user's own settings).
export async function launchChromium(profile, {width = 900, height = 700, args = [], preferences = null} = {}) {
    fs.rmSync(profile, {recursive: true, force: true});
    if (preferences) {
        fs.mkdirSync(path.join(profile, 'Default'), {recursive: true});
        fs.writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify(preferences));
    }
    return puppeteer.launch({
        executablePath: '/usr/bin/chromium',
        headless: true,
        args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync', ...args,
            `--user-data-dir=${profile}`, `--window-size=${width},${height}`],
    });
}
