// The offline copy when a new build is put on the server, in headless Chromium. A visit while the new
// build is half copied (its sw.js, index.html and velkaron.js there, the old velkaron.wasm still)
// keeps the old copy whole and in use; the next visit, with the whole new build there, makes the new
// copy, and the next start runs it. The game starts without the network after each visit, and every
// page and every copy is one build's files, never a mixture.
//
// The machine may be busy: every check waits for what it looks for, with a generous limit.
//
// Usage: node e2e_update.mjs WEB_DIR OUT_DIR WRITE_SW
//   WEB_DIR   the folder package-web.sh writes: the old build
//   OUT_DIR   the new build made from it (update-new), and the browser profile
//   WRITE_SW  web/write-sw.sh, which writes the new build's sw.js as package-web.sh does
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {poll, check, serveFolder, keptFiles, launchChromium} from './browser.mjs';

const [webDir, outDir, writeSw] = process.argv.slice(2);
if (!writeSw) {
    console.error('usage: node e2e_update.mjs WEB_DIR OUT_DIR WRITE_SW');
    process.exit(2);
}

// --- The new build: the old one with a comment at the end of index.html and velkaron.js, and a custom
// section (which the runtime passes over) at the end of the module.
const Mark = 'velkaron-e2e-new-build';
function customSection(name, text) {
    const leb = (n) => {
        const bytes = [];
        do {
            bytes.push((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
            n >>>= 7;
        } while (n);
        return Buffer.from(bytes);
    };
    const content = Buffer.concat([leb(name.length), Buffer.from(name), Buffer.from(text)]);
    return Buffer.concat([Buffer.from([0]), leb(content.length), content]);
}
const newDir = path.join(outDir, 'update-new');
fs.rmSync(newDir, {recursive: true, force: true});
fs.cpSync(webDir, newDir, {recursive: true});
fs.appendFileSync(path.join(newDir, 'index.html'), `<!-- ${Mark} -->\n`);
fs.appendFileSync(path.join(newDir, 'velkaron.js'), `\n// ${Mark}\n`);
fs.appendFileSync(path.join(newDir, 'velkaron.wasm'), customSection('velkaron-e2e', Mark));
const oldFiles = keptFiles(webDir);
execFileSync(writeSw, [newDir, ...Object.keys(oldFiles)]);
const newFiles = keptFiles(newDir);
const wasmBytes = {old: fs.statSync(path.join(webDir, 'velkaron.wasm')).size, new: fs.statSync(path.join(newDir, 'velkaron.wasm')).size};

// --- One server, one origin, what it holds changing: the old build, the new one half copied, the
// new one whole, or no network at all.
let deploy = 'old';
const from = {
    old: () => webDir,
    // Copied in the order a deployment may take: all but the module.
    half: (asked) => (asked === '/velkaron.wasm' ? webDir : newDir),
    new: () => newDir,
    gone: () => null,
};
const {server, origin, served} = await serveFolder((asked) => from[deploy](asked));
const url = `${origin}/index.html`;
const servedNow = (asked) => served.get(asked) || 0;

const browser = await launchChromium(path.join(outDir, 'chromium-update'));
const errors = [];
let exitCode = 1;
try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
    // The module the page runs, by its size: the two builds' differ.
    await page.evaluateOnNewDocument(() => {
        const instantiate = WebAssembly.instantiate;
        WebAssembly.instantiate = function (bytes, ...rest) {
            window.moduleBytes = bytes.byteLength;
            return instantiate.call(this, bytes, ...rest);
        };
    });

    // Which build the running page is made of: its page, its script and its module.
    const build = (parts) => (parts.every((p) => p === 'old') ? 'old' : parts.every((p) => p === 'new') ? 'new' : `a mixture (${parts.join(', ')})`);
    const pageRuns = async () => {
        const found = await poll(() => page.evaluate((mark) => document.body.classList.contains('running') && {
            page: [...document.childNodes].some((n) => n.nodeType === Node.COMMENT_NODE && n.data.includes(mark)),
            script: [...document.scripts].some((s) => !s.src && s.textContent.includes(mark)),
            module: window.moduleBytes,
        }, Mark).catch(() => false), 60000, 250);
        if (!found) return 'nothing: the game did not start';
        const module = found.module === wasmBytes.new ? 'new' : found.module === wasmBytes.old ? 'old' : `${found.module} bytes`;
        return build([found.page ? 'new' : 'old', found.script ? 'new' : 'old', module]);
    };
    // The page's offline copies: each named cache, which build's files it holds (whole), and the worker's state.
    const copies = async () => {
        const kept = await page.evaluate(async () => {
            const hex = (digest) => Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
            const all = {};
            for (const name of await caches.keys()) {
                if (!name.startsWith('velkaron-')) continue;
                const cache = await caches.open(name);
                all[name] = {};
                for (const request of await cache.keys()) {
                    const bytes = await (await cache.match(request)).arrayBuffer();
                    all[name][new URL(request.url).pathname.replace(/^.*\//, '')] = hex(await crypto.subtle.digest('SHA-256', bytes));
                }
            }
            return all;
        });
        const of = (files) => {
            const parts = Object.keys(oldFiles).map((file) =>
                (files[file] === newFiles[file] && files[file] === oldFiles[file] ? 'either' :
                    files[file] === newFiles[file] ? 'new' : files[file] === oldFiles[file] ? 'old' : `${file} missing or neither`));
            const built = parts.filter((p) => p !== 'either');
            return Object.keys(files).length === parts.length ? build(built) : `${Object.keys(files).length} files`;
        };
        return Object.values(kept).map(of).sort().join(' + ') || 'none';
    };
    const worker = () => page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return registration ? {active: !!registration.active, waiting: !!registration.waiting, installing: !!registration.installing} : {};
    });

    // --- The old build, loaded once: its copy is made.
    await page.goto(url, {waitUntil: 'load'});
    check((await pageRuns()) === 'old', 'the old build runs');
    check(await poll(async () => (await worker()).active && (await copies()) === 'old', 60000, 500), 'its offline copy is kept');

    // --- A visit while the new build is half copied: the new worker tries, finds the old module, and
    // keeps nothing; the old copy stays whole and in use.
    deploy = 'half';
    const wasmBefore = servedNow('/velkaron.wasm');
    await page.goto(url, {waitUntil: 'load'});
    const firstRuns = await pageRuns();
    check(firstRuns === 'old', `a visit while the new build is half copied runs the old copy (${firstRuns})`);
    const tried = await poll(async () => {
        const state = await worker();
        return servedNow('/velkaron.wasm') > wasmBefore && !state.installing && !state.waiting;
    }, 60000, 500);
    check(tried, 'the new build\'s worker fetched the module from the server, and was not installed');
    const firstKept = await copies();
    check(firstKept === 'old', `the copies kept after that visit: ${firstKept}`);
    deploy = 'gone';
    await page.reload({waitUntil: 'load'});
    const offlineFirst = await pageRuns();
    check(offlineFirst === 'old', `without the network, the next start runs the old copy (${offlineFirst})`);

    // --- The next visit, with the whole new build on the server: the new copy is made, whole, and
    // waits for the next start, which runs it.
    deploy = 'new';
    await page.goto(url, {waitUntil: 'load'});
    const secondRuns = await pageRuns();
    check(secondRuns === 'old' || secondRuns === 'new', `the next visit runs one build (${secondRuns})`);
    check(await poll(async () => (await worker()).waiting || (await copies()) === 'new', 60000, 500),
        'the whole new build on the server is installed');
    const secondKept = await copies();
    check(['new', 'new + old', 'old + new'].includes(secondKept), `the copies kept after that visit: ${secondKept}`);
    deploy = 'gone';
    await page.reload({waitUntil: 'load'});
    const offlineSecond = await pageRuns();
    check(offlineSecond === 'new', `without the network, the next start runs the new copy (${offlineSecond})`);
    const lastKept = await poll(async () => ((await copies()) === 'new' ? 'new' : false), 30000, 500) || await copies();
    check(lastKept === 'new', `the old copy is gone once the new one is in use (kept: ${lastKept})`);

    check(errors.length === 0, `no uncaught error${errors.length ? ': ' + errors.join('; ') : ''}`);
    exitCode = 0;
} catch (error) {
    console.error(`FAIL: ${error.message}`);
    for (const e of errors) console.error(`  ${e}`);
} finally {
    await browser.close();
    server.closeAllConnections();
    server.close();
}
process.exit(exitCode);
