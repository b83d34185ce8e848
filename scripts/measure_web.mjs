// How busy the browser build keeps headless Chromium, beside a plain page that only steps and draws a
// field of the game's size (tests/web/plain): the page's main thread (CDP TaskDuration), every Chromium
// process together (their CPU time in /proc), and the steps a second (pictures put on the canvas).
// Each page runs in a browser of its own, on the title and then in play (Enter, then Space held and
// Left and Right in turn). Run by scripts/measure_web.sh.
//
// Usage: node measure_web.mjs SECONDS PLAIN_DIR GAME_DIR...   (several builds side by side, each
// beside the plain page measured first)
//        node measure_web.mjs --rounds N SECONDS PLAIN_DIR GAME_DIR...   (the pages in turn N times,
// SECONDS / N a phase each time, and the median of the rounds: on a machine whose load drifts, each
// page then sees the same drift)
//        node measure_web.mjs --memory MINUTES GAME_DIR...   (memory over MINUTES of play instead,
// taken once a minute: the program's WebAssembly memory, the page's JavaScript heap, the resident
// memory of the browser's renderer processes)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {sleep, serveFolder, launchChromium} from './browser.mjs';

const args = process.argv.slice(2);
const rounds = args[0] === '--rounds' ? Number(args.splice(0, 2)[1]) : 1;
const memoryMode = args[0] === '--memory';
const [secondsArg, plainDir, ...gameDirs] = args.slice(memoryMode ? 1 : 0);
if (!(rounds >= 1) || (!gameDirs.length && !(memoryMode && plainDir))) {
    console.error('usage: node measure_web.mjs [--rounds N] SECONDS PLAIN_DIR GAME_DIR...\n' +
        '       node measure_web.mjs --memory MINUTES GAME_DIR...');
    process.exit(2);
}
const seconds = Number(secondsArg);
const phaseSeconds = seconds / rounds;
const minutes = memoryMode ? Number(secondsArg) : 0;
const TicksPerSecond = 100;  // USER_HZ, as /proc/PID/stat counts

// CPU seconds of a process and all its descendants.
function treeCpu(root) {
    const parent = new Map(), cpu = new Map();
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            parent.set(Number(entry), Number(fields[1]));
            cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / TicksPerSecond);
        } catch (error) {
            // gone meanwhile
        }
    }
    let total = 0;
    for (const [pid, seconds] of cpu) {
        for (let p = pid; p; p = parent.get(p)) {
            if (p === root) {
                total += seconds;
                break;
            }
        }
    }
    return total;
}

// Resident memory of the browser's renderer processes, in bytes.
function rendererMemory(root) {
    let total = 0;
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            if (!fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').includes('--type=renderer')) continue;
            const status = fs.readFileSync(`/proc/${entry}/status`, 'utf8');
            let pid = Number(entry);
            while (pid && pid !== root) pid = Number(/^PPid:\s*(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
            if (pid === root) total += Number(/^VmRSS:\s*(\d+)/m.exec(status)[1]) * 1024;
        } catch (error) {
            // gone meanwhile
        }
    }
    return total;
}

// Plays: Space held, Left and Right in turn; a game over that asks for a name is answered (Enter, the
// name as it stands) and a new game started, so that the time is play and not the prompt. Not Esc:
// where no prompt is up, as when a busy machine stalls the page for a second, Esc ends the game.
// Call every quarter second; answers 1 when it answered a prompt.
async function startPlay(page) {
    await page.keyboard.down('Enter');
    await sleep(100);
    await page.keyboard.up('Enter');
    await sleep(1000);
    await page.keyboard.down('Space');
    let side = 0, turn = 0;
    return async () => {
        if (++turn % 3 === 0) {
            const keys = ['ArrowLeft', 'ArrowRight'];
            await page.keyboard.up(keys[side]);
            await page.keyboard.down(keys[(side = 1 - side)]);
        }
        const still = await page.evaluate(() => performance.now() - window.presents[window.presents.length - 1]);
        if (still < 1000) return 0;
        await page.keyboard.press('Enter');
        await sleep(300);
        await page.keyboard.press('Enter');
        return 1;
    };
}

async function measure(name, url, play) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'measure-web-'));
    const browser = await launchChromium(profile, {args: memoryMode ? ['--enable-precise-memory-info'] : []});
    const rows = [];
    try {
        const page = await browser.newPage();
        await page.setViewport({width: 900, height: 700});
        await page.evaluateOnNewDocument(() => {
            window.presents = [];
            const put = CanvasRenderingContext2D.prototype.putImageData;
            CanvasRenderingContext2D.prototype.putImageData = function (...args) {
                window.presents.push(performance.now());
                return put.apply(this, args);
            };
        });
        const client = await page.createCDPSession();
        await client.send('Performance.enable');
        const metric = async () => {
            const {metrics} = await client.send('Performance.getMetrics');
            return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
        };
        await page.goto(url, {waitUntil: 'load'});
        await page.waitForFunction(() => window.presents.length > 3, {timeout: 120000});
        await sleep(2000);
        const pid = browser.process().pid;
        const span = async (phase, during) => {
            const m0 = await metric(), c0 = treeCpu(pid), p0 = await page.evaluate(() => window.presents.length);
            const t0 = process.hrtime.bigint();
            const end = Date.now() + phaseSeconds * 1000;
            let paused = 0;
            while (Date.now() < end) {
                await sleep(Math.min(250, end - Date.now()));
                if (during) paused += await during();
            }
            const m1 = await metric(), c1 = treeCpu(pid);
            const times = await page.evaluate((from) => window.presents.slice(from), p0);
            const wall = Number(process.hrtime.bigint() - t0) / 1e9;
            const stamp = m1.Timestamp - m0.Timestamp;
            // Steps while the game runs: a gap of more than a quarter second is a box or the name prompt.
            let running = 0, steps = 0;
            for (let i = 1; i < times.length; i++) {
                const gap = times[i] - times[i - 1];
                if (gap < 250) {
                    running += gap;
                    steps++;
                }
            }
            rows.push({page: name, phase,
                main: (100 * (m1.TaskDuration - m0.TaskDuration)) / stamp,
                script: (100 * (m1.ScriptDuration - m0.ScriptDuration)) / stamp,
                all: (100 * (c1 - c0)) / wall,
                steps: times.length / stamp,
                running: running > 0 ? (1000 * steps) / running : 0,
                runningS: running / 1000,
                paused});
        };
        if (memoryMode) {
            const during = await startPlay(page);
            let prompts = 0;
            for (let minute = 0; minute <= minutes; minute++) {
                const sample = await page.evaluate(() => ({
                    wasm: window.Module && Module.HEAPU8 ? Module.HEAPU8.buffer.byteLength : 0,
                    heap: performance.memory ? performance.memory.usedJSHeapSize : 0,
                    steps: window.presents.length,
                }));
                rows.push({page: name, minute, ...sample, renderer: rendererMemory(pid), prompts});
                const end = Date.now() + 60000;
                while (minute < minutes && Date.now() < end) {
                    await sleep(250);
                    prompts += await during();
                }
            }
            return rows;
        }
        await span('title');
        if (play) {
            await span('play', await startPlay(page));
            for (const key of ['Space', 'ArrowLeft', 'ArrowRight']) await page.keyboard.up(key);
        } else {
            await span('play');
        }
    } finally {
        await browser.close();
        fs.rmSync(profile, {recursive: true, force: true});
    }
    return rows;
}

const pages = memoryMode ? [plainDir, ...gameDirs].map((dir) => ({name: path.basename(path.resolve(dir)), dir, play: true}))
    : [{name: 'plain', dir: plainDir, play: false},
        ...gameDirs.map((dir) => ({name: path.basename(path.resolve(dir)), dir, play: true}))];
let rows = [];
const loads = [];
for (let round = 0; round < (memoryMode ? 1 : rounds); round++) {
    for (const {name, dir, play} of pages) {
        const {server, origin} = await serveFolder(dir);
        try {
            rows.push(...await measure(name, `${origin}/index.html`, play));
        } finally {
            server.close();
        }
        loads.push(fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' '));
    }
}
if (memoryMode) {
    const mb = (bytes) => (bytes / 1048576).toFixed(1);
    const width = Math.max(4, ...rows.map((r) => r.page.length));
    console.log(`${minutes} minutes of play; load average after each page: ${loads.join('; ')}`);
    console.log(`${'page'.padEnd(width)} minute   WebAssembly MB   JS heap MB   renderers' RSS MB   pictures   prompts`);
    for (const r of rows)
        console.log(`${r.page.padEnd(width)} ${String(r.minute).padStart(6)} ${mb(r.wasm).padStart(16)} ${mb(r.heap).padStart(12)} ${mb(r.renderer).padStart(19)} ${String(r.steps).padStart(10)} ${String(r.prompts).padStart(9)}`);
    process.exit(0);
}
console.log(`${seconds} s a phase${rounds > 1 ? ` in ${rounds} rounds, medians` : ''}; load average after each page: ${loads.join('; ')}`);
const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b), half = sorted.length >> 1;
    return sorted.length % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
};
const byRound = new Map();
for (const r of rows) {
    const key = `${r.page}\t${r.phase}`;
    if (!byRound.has(key)) byRound.set(key, []);
    byRound.get(key).push(r);
}
rows = [...byRound.values()].map((taken) => ({page: taken[0].page, phase: taken[0].phase,
    main: median(taken.map((r) => r.main)), script: median(taken.map((r) => r.script)),
    all: median(taken.map((r) => r.all)), steps: median(taken.map((r) => r.steps)),
    running: median(taken.map((r) => r.running)), runningS: taken.reduce((sum, r) => sum + r.runningS, 0),
    paused: taken.reduce((sum, r) => sum + r.paused, 0), rounds: taken.map((r) => r.main.toFixed(1)).join(' ')}));
const width = Math.max(...rows.map((r) => r.page.length));
console.log(`${'page'.padEnd(width)} phase   main thread %   (script %)   all Chromium %   steps/s   while running (s)   prompts`);
for (const r of rows)
    console.log(`${r.page.padEnd(width)} ${r.phase.padEnd(7)} ${r.main.toFixed(1).padStart(13)} ${('(' + r.script.toFixed(1) + ')').padStart(12)} ${r.all.toFixed(1).padStart(16)} ${r.steps.toFixed(2).padStart(9)} ${(r.running.toFixed(2) + ' (' + r.runningS.toFixed(1) + ')').padStart(19)} ${String(r.paused).padStart(9)}`);
if (rounds > 1) for (const r of rows) console.log(`${r.page} ${r.phase}: main thread % by round ${r.rounds}`);
const plain = rows.filter((r) => r.page === 'plain');
for (const r of rows.filter((r) => r.page !== 'plain')) {
    const ref = plain.find((p) => p.phase === r.phase);
    console.log(`${r.page} ${r.phase}: main thread ${(r.main / ref.main).toFixed(2)}x the plain page's, all Chromium ${(r.all / ref.all).toFixed(2)}x`);
}
