// The game's web page in headless Chromium, driven with real mouse and keyboard events, checked
// against the headless runner (gorvendal-replay) of the Linux build:
//
// - the page loads from a server on 127.0.0.1 without an error on its console; the time from
//   the navigation to the first frame and the bytes transferred, with and without gzip, are
//   printed (with gzip, the median of five first visits, counted until the page has made its
//   files; where the median's first frame went; the page must stay within 3 MB); a
//   second visit takes the program and its data from the browser's cache (the page asks for
//   them with their versions, which the server lets the browser keep);
// - after the first frames the canvas shows, pixel for pixel, the runner's picture after the
//   same frames (the menu);
// - "Nouvelle partie", the twenty placements and a capture, clicked with the mouse: the canvas
//   shows the runner's picture after the same input. The mouse records that the page gave the
//   game must be the ones the list of target points below means; the runner gets exactly those,
//   before the same frames;
// - while the page has lost the focus no frame runs, and they come back with it;
// - the files the page makes itself (the screens' pictures, the victory sound) are the runner's,
//   byte for byte; a failure names the file and the first byte that differs;
// - a save, a reload of the page, a load: the saved game came back from the browser's storage,
//   and the loaded board is the board that was saved, cell for cell; the canvas shows the
//   runner's picture of the load screen (a picture the page made) and of the same load;
// - "Quitter" ends the game, and the page says so;
// - the computer opponent from the page's address: a table of addresses and the game's options
//   the page makes of them (a value it does not know gives the game for two players, a note in
//   the header and a warning on the console); the choice beside the full-screen button reloads
//   the page with its address; with ?ordinateur=noir&niveau=1, white's ten pieces placed with
//   the mouse while the computer places black's, the canvas equal to the runner's picture of the
//   same records with the runner's `computer black 1`, each white piece where the pointer was;
//   the page's text and the tab's title say whose turn it is (the game's window title); the
//   pace from the address (&allure=) and the choice beside the level.
//
// Pictures are compared as RGB565, the game's own pixels: the canvas's 8-bit channels and the
// runner's BMP are both cut to 5, 6 and 5 bits.
//
// Usage: node web_test.cjs SITE_DIR GAME_DIR WORK_DIR
//   SITE_DIR: build-web/; GAME_DIR: a Linux build's game/ (gorvendal-replay, bitmaps/, waves/).
// Each check prints "web: pass: ..." or "web: FAIL: ..."; the exit status is 1 after a failure.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const [siteDir, gameDir, workDir] = process.argv.slice(2);
if (!siteDir || !gameDir || !workDir) {
    console.error('usage: node web_test.cjs SITE_DIR GAME_DIR WORK_DIR');
    process.exit(2);
}
fs.mkdirSync(workDir, {recursive: true});

let failures = 0;
function pass(what) {
    console.log(`web: pass: ${what}`);
}
function fail(what) {
    console.log(`web: FAIL: ${what}`);
    failures++;
}
function check(ok, what, why) {
    if (ok) {
        pass(what);
    } else {
        fail(why ? `${what}: ${why}` : what);
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// The servers: the same files, plain and gzip-compressed
// ---------------------------------------------------------------------------------------------
const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
};

function serve(gzip) {
    // Compressed once, before the page asks: the time to the first frame is the page's own.
    const compressed = new Map();
    if (gzip) {
        for (const name of fs.readdirSync(siteDir)) {
            const file = path.join(siteDir, name);
            if (fs.statSync(file).isFile()) {
                compressed.set(file, zlib.gzipSync(fs.readFileSync(file), {level: 9}));
            }
        }
    }
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        const file = path.join(path.resolve(siteDir), name === '/' ? 'index.html' : name);
        if (!file.startsWith(path.resolve(siteDir)) || !fs.existsSync(file) ||
            !fs.statSync(file).isFile()) {
            response.writeHead(404);
            response.end();
            return;
        }
        let body = fs.readFileSync(file);
        // As a host would: what the page asks for with its version (?v=) may be kept for good,
        // the rest is asked for again.
        const versioned = new URL(request.url, 'http://x').searchParams.has('v');
        const headers = {
            'Content-Type': types[path.extname(file)] || 'application/octet-stream',
            'Cache-Control': versioned ? 'public, max-age=31536000, immutable' : 'no-cache',
        };
        if (gzip && compressed.has(file) &&
            /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
            body = compressed.get(file);
            headers['Content-Encoding'] = 'gzip';
        }
        headers['Content-Length'] = body.length;
        response.writeHead(200, headers);
        response.end(body);
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve(server));
    });
}

// ---------------------------------------------------------------------------------------------
// The runner
// ---------------------------------------------------------------------------------------------
let runs = 0;
// Runs a script in a fresh working folder holding the game's pictures and sounds, and `files`
// ({path: bytes}); returns the folder.
function runReplay(name, script, files = {}) {
    const folder = path.join(workDir, `${String(++runs).padStart(2, '0')}-${name}`);
    fs.rmSync(folder, {recursive: true, force: true});
    fs.mkdirSync(folder, {recursive: true});
    for (const data of ['bitmaps', 'waves', 'fonts']) {
        if (fs.existsSync(path.join(gameDir, data))) {
            fs.symlinkSync(path.resolve(gameDir, data), path.join(folder, data));
        }
    }
    for (const [file, bytes] of Object.entries(files)) {
        fs.mkdirSync(path.dirname(path.join(folder, file)), {recursive: true});
        fs.writeFileSync(path.join(folder, file), bytes);
    }
    fs.writeFileSync(path.join(folder, 'script.txt'), script);
    const result = childProcess.spawnSync(path.resolve(gameDir, 'gorvendal-replay'),
                                          ['script.txt'], {cwd: folder, encoding: 'utf8'});
    fs.writeFileSync(path.join(folder, 'stdout.txt'), result.stdout || '');
    fs.writeFileSync(path.join(folder, 'stderr.txt'), result.stderr || '');
    if (result.status !== 0) {
        throw new Error(`gorvendal-replay ${folder}/script.txt ended with ${result.status}: ` +
                        `${result.stderr}`);
    }
    return folder;
}

// A 24-bit BMP of 800 x 600 as RGB565 values, top row first.
function readBmp565(file) {
    const bytes = fs.readFileSync(file);
    const offset = bytes.readUInt32LE(10);
    const width = bytes.readInt32LE(18);
    const height = bytes.readInt32LE(22);
    if (width !== 800 || Math.abs(height) !== 600 || bytes.readUInt16LE(28) !== 24) {
        throw new Error(`${file} is not an 800 x 600 24-bit BMP`);
    }
    const rowBytes = (width * 3 + 3) & ~3;
    const out = new Uint16Array(width * 600);
    for (let y = 0; y < 600; y++) {
        const row = height > 0 ? 599 - y : y;
        for (let x = 0; x < width; x++) {
            const at = offset + row * rowBytes + x * 3;
            const b = bytes[at];
            const g = bytes[at + 1];
            const r = bytes[at + 2];
            out[y * width + x] = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        }
    }
    return out;
}

// Writes RGB565 pixels as a PPM picture (for a look after a failure).
function writePpm(file, pixels) {
    const header = Buffer.from('P6\n800 600\n255\n');
    const body = Buffer.alloc(800 * 600 * 3);
    for (let i = 0; i < pixels.length; i++) {
        const p = pixels[i];
        body[i * 3] = ((p >> 11) & 31) << 3;
        body[i * 3 + 1] = ((p >> 5) & 63) << 2;
        body[i * 3 + 2] = (p & 31) << 3;
    }
    fs.writeFileSync(file, Buffer.concat([header, body]));
}

function comparePictures(what, canvas, bmpFile) {
    const expected = readBmp565(bmpFile);
    let differing = 0;
    let first = -1;
    for (let i = 0; i < expected.length; i++) {
        if (expected[i] !== canvas[i]) {
            differing++;
            if (first < 0) {
                first = i;
            }
        }
    }
    if (differing === 0) {
        pass(`${what}: the canvas equals the runner's picture, pixel for pixel`);
        return true;
    }
    const base = bmpFile.replace(/\.bmp$/, '');
    writePpm(`${base}-canvas.ppm`, canvas);
    writePpm(`${base}-runner.ppm`, expected);
    fail(`${what}: ${differing} pixels differ from the runner's, the first at ` +
         `(${first % 800}, ${Math.floor(first / 800)}): canvas ${canvas[first].toString(16)}, ` +
         `runner ${expected[first].toString(16)} (pictures in ${base}-*.ppm)`);
    return false;
}

// ---------------------------------------------------------------------------------------------
// The page
// ---------------------------------------------------------------------------------------------
const kMouseX = 0;
const kMouseY = 4;
const kButton0 = 12;
const kPressed = 0x80;

// Everything a page of the game went through: console errors, mouse records with the frames
// shown before each, bytes transferred.
class GamePage {
    // `browser`: the browser, or one of its contexts (a visitor of its own, with its own cache).
    // `viewport`: puppeteer's, a phone's with touch for the touch test.
    static async open(browser, url, viewport = {width: 1280, height: 900}) {
        const page = await browser.newPage();
        const game = new GamePage(page);
        await page.setViewport(viewport);
        page.on('console', (message) => {
            if (message.type() === 'error') {
                game.errors.push(message.text());
            } else if (message.type() === 'warn' || message.type() === 'warning') {
                game.warnings.push(message.text());
            }
        });
        page.on('pageerror', (error) => game.errors.push(`${error.message}`));
        const cdp = await page.createCDPSession();
        await cdp.send('Network.enable');
        const requested = new Map();
        cdp.on('Network.requestWillBeSent', (event) => {
            requested.set(event.requestId, event.request.url);
        });
        const cached = (requestId) => {
            game.fromCache.push(path.basename(new URL(requested.get(requestId)).pathname));
        };
        cdp.on('Network.requestServedFromCache', (event) => cached(event.requestId));
        cdp.on('Network.responseReceived', (event) => {
            if (event.response.fromDiskCache) {
                cached(event.requestId);
            }
        });
        cdp.on('Network.loadingFinished', (event) => {
            game.bytes += event.encodedDataLength;
        });
        await page.evaluateOnNewDocument(() => {
            window.gorvendalTestRecords = [];
            // Set when the game's script defines Module: records are kept from the start.
            let module;
            Object.defineProperty(window, 'Module', {
                configurable: true,
                get: () => module,
                set: (value) => {
                    module = value;
                    module.gorvendalMouseRecord = (offset, data) => {
                        window.gorvendalTestRecords.push([module.framesShown, offset, data]);
                    };
                },
            });
        });
        await game.load(url);
        return game;
    }

    constructor(page) {
        this.page = page;
        this.errors = [];
        this.warnings = [];
        this.bytes = 0;
        this.fromCache = [];
    }

    async load(url) {
        this.bytes = 0;
        this.fromCache = [];
        await this.page.goto(url, {waitUntil: 'load'});
        await this.started();
    }

    // After a navigation: the first frame, and where the canvas is.
    async started() {
        await this.waitForFrames(1);
        // The loads of the page are all done before its first frame.
        this.firstFrameMs = await this.page.evaluate(() => Module.firstFrameTime);
        this.canvasBox = await this.page.evaluate(() => {
            const box = document.getElementById('canvas').getBoundingClientRect();
            return {left: box.left, top: box.top, width: box.width, height: box.height};
        });
    }

    frames() {
        return this.page.evaluate(() => Module.framesShown);
    }

    // Until the page has made the files it makes itself (web/module.js).
    async filesMade() {
        await this.page.waitForFunction(
            () => !Module.gorvendalFileBeingMade || !Module.gorvendalFileBeingMade(''),
            {timeout: 30000, polling: 50});
    }

    async waitForFrames(count) {
        await this.page.waitForFunction((n) => window.Module && Module.framesShown >= n,
                                        {timeout: 30000, polling: 'raf'}, count);
    }

    async waitFrames(count) {
        await this.waitForFrames((await this.frames()) + count);
    }

    // The page's point whose position SDL turns into the picture's pixel (x, y): SDL takes the
    // whole CSS pixel under the pointer, from the canvas's corner, times 800 / the canvas's CSS
    // width, cut to a whole number.
    pagePoint(x, y) {
        const box = this.canvasBox;
        const axis = (pixel, start, size, picture) => {
            const scale = picture / size;
            let css = Math.ceil(pixel * size / picture);
            while (Math.trunc(css * scale) < pixel) {
                css++;
            }
            if (Math.trunc(css * scale) !== pixel) {
                throw new Error(`no CSS pixel shows the picture's pixel ${pixel}`);
            }
            // From a whole page pixel at or after the canvas's edge.
            return Math.ceil(start) + css;
        };
        return {x: axis(x, box.left, box.width, 800), y: axis(y, box.top, box.height, 600)};
    }

    async moveTo(x, y) {
        const point = this.pagePoint(x, y);
        await this.page.mouse.move(point.x, point.y);
        await this.waitFrames(1);
    }

    // A click held across three frames, then two frames with the button up.
    async click() {
        await this.page.mouse.down();
        await this.waitFrames(3);
        await this.page.mouse.up();
        await this.waitFrames(2);
    }

    async escape() {
        await this.page.keyboard.down('Escape');
        await this.waitFrames(2);
        await this.page.keyboard.up('Escape');
        await this.waitFrames(2);
    }

    records() {
        return this.page.evaluate(() => window.gorvendalTestRecords.slice());
    }

    // The records that the first `frames` frames read: one given after frame `frames` was shown
    // (the page goes on while the test reads it) waits for a later frame.
    async recordsRead(frames) {
        return (await this.records()).filter(([shownBefore]) => shownBefore < frames);
    }

    // The canvas as RGB565 values, with the number of frames it has shown.
    async canvas() {
        const {frames, data} = await this.page.evaluate(() => {
            const source = document.getElementById('canvas');
            const copy = document.createElement('canvas');
            copy.width = 800;
            copy.height = 600;
            const context = copy.getContext('2d');
            context.drawImage(source, 0, 0);
            const rgba = context.getImageData(0, 0, 800, 600).data;
            const out = new Uint8Array(800 * 600 * 2);
            for (let i = 0; i < 800 * 600; i++) {
                const value = ((rgba[i * 4] >> 3) << 11) | ((rgba[i * 4 + 1] >> 2) << 5) |
                              (rgba[i * 4 + 2] >> 3);
                out[i * 2] = value & 255;
                out[i * 2 + 1] = value >> 8;
            }
            let text = '';
            for (let i = 0; i < out.length; i += 0x8000) {
                text += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
            }
            return {frames: Module.framesShown, data: btoa(text)};
        });
        const bytes = Buffer.from(data, 'base64');
        return {frames, pixels: new Uint16Array(bytes.buffer, bytes.byteOffset, 800 * 600)};
    }
}

// ---------------------------------------------------------------------------------------------
// Input: one list of target points, turned into mouse events for the page and records for the
// runner
// ---------------------------------------------------------------------------------------------
const square = (column, row) => ({x: 40 * column + 20, y: 40 * row + 20});
const menuButton = (button) => ({x: 400, y: 50 + 75 * (button - 1) + 37});
const letter = (index) => ({x: 360 + 20 * index, y: 410});
const okButton = {x: 400, y: 450};

// The records the game must get for a list of clicks on target points, from a cursor at
// (x, y): a motion of x, then of y (each only when it moves), then the press and the release.
function expectedRecords(targets, cursor) {
    const records = [];
    for (const target of targets) {
        if (target.x !== cursor.x) {
            records.push([kMouseX, target.x - cursor.x]);
        }
        if (target.y !== cursor.y) {
            records.push([kMouseY, target.y - cursor.y]);
        }
        records.push([kButton0, kPressed], [kButton0, 0]);
        cursor = target;
    }
    return records;
}

// The runner's script for records as the page gave them: each record before the frame that
// read it, then the frames up to `frames`. `opening`: lines before the first frame.
function replayScript(logged, frames, ending, opening = []) {
    const lines = opening.slice();
    let ran = 0;
    const runTo = (frame) => {
        if (frame > ran) {
            lines.push(`frame ${frame - ran}`);
            ran = frame;
        }
    };
    for (const [frame, offset, data] of logged) {
        runTo(frame);
        if (offset === kMouseX) {
            lines.push(`move ${data} 0`);
        } else if (offset === kMouseY) {
            lines.push(`move 0 ${data}`);
        } else if (offset === kButton0) {
            lines.push(data & kPressed ? 'press' : 'release');
        } else if (offset === 'escape') {
            lines.push(`escape ${data}`);  // the Escape key, 'down' or 'up'
        } else {
            throw new Error(`unexpected record ${offset} ${data}`);
        }
    }
    runTo(frames);
    return lines.concat(ending).join('\n') + '\n';
}

function sameRecords(logged, expected) {
    if (logged.length !== expected.length) {
        return `${logged.length} records instead of ${expected.length}`;
    }
    for (let i = 0; i < logged.length; i++) {
        if (logged[i][1] !== expected[i][0] || logged[i][2] !== expected[i][1]) {
            return `record ${i} is (${logged[i][1]}, ${logged[i][2]}) instead of ` +
                   `(${expected[i][0]}, ${expected[i][1]})`;
        }
    }
    return null;
}

async function clickAll(game, targets) {
    for (const target of targets) {
        await game.moveTo(target.x, target.y);
        await game.click();
    }
}

function readDump(file) {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
}

// ---------------------------------------------------------------------------------------------
// The test
// ---------------------------------------------------------------------------------------------
function launchBrowser() {
    return puppeteer.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
               '--autoplay-policy=no-user-gesture-required'],
    });
}

async function main() {
    const plain = await serve(false);
    const gzip = await serve(true);
    const browser = await launchBrowser();
    try {
        await run(browser, `http://127.0.0.1:${plain.address().port}/`,
                  `http://127.0.0.1:${gzip.address().port}/`);
        await opponentChoice(browser, `http://127.0.0.1:${gzip.address().port}/`);
        await computerOpponent(browser, `http://127.0.0.1:${gzip.address().port}/`);
    } finally {
        await browser.close();
        plain.close();
        gzip.close();
    }
}

async function run(browser, plainUrl, gzipUrl) {
    // The page as served by a plain static host, then by one that compresses.
    const plainPage = await GamePage.open(browser, plainUrl);
    const plainBytes = plainPage.bytes;
    console.log(`web: first frame ${plainPage.firstFrameMs.toFixed(0)} ms after the navigation, ` +
                `${plainBytes} bytes transferred without gzip`);
    await plainPage.page.close();
    // A first visit, five times, each by a visitor of its own (a browser context with an empty
    // cache): the median of the five, and each. The last visitor comes back: the program and its
    // data come from the browser's cache.
    const visits = [];
    for (let i = 0; i < 5; i++) {
        const visitor = await browser.createBrowserContext();
        const visit = await GamePage.open(visitor, gzipUrl);
        // The whole first visit: until the page has made its files too (with whatever that asks
        // of the network).
        await visit.filesMade();
        visits.push({ms: visit.firstFrameMs, bytes: visit.bytes,
                     times: await visit.page.evaluate(() => Module.gorvendalTimes)});
        if (visit.errors.length > 0) {
            fail(`first visit ${i + 1}: ${visit.errors.join(' | ')}`);
        }
        if (i === 4) {
            await visit.load(gzipUrl);
            const cached = ['gorvendal.js', 'gorvendal.wasm', 'gorvendal.data'].filter(
                (name) => visit.fromCache.includes(name));
            console.log(`web: second visit: first frame ${visit.firstFrameMs.toFixed(0)} ms ` +
                        `after the navigation, ${visit.bytes} bytes transferred with gzip`);
            check(cached.length === 3, 'a second visit takes the program and its data from the ' +
                                       'browser\'s cache', `from the cache: ${visit.fromCache}`);
        }
        await visitor.close();
    }
    const median = visits.slice().sort((a, b) => a.ms - b.ms)[2];
    console.log(`web: first frame ${median.ms.toFixed(0)} ms after the navigation, ` +
                `${median.bytes} bytes transferred with gzip (the median of 5 first visits: ` +
                `${visits.map((visit) => visit.ms.toFixed(0)).join(', ')} ms)`);
    // Where the median visit's first frame went: each step's moment after the navigation.
    const times = median.times || {};
    const at = (name) => (times[name] === undefined ? '?' : times[name].toFixed(0));
    console.log(`web: the median visit: its script ran at ${at('script')} ms, the program was ` +
                `compiled at ${at('compiled')} ms, main was called at ${at('main')} ms, the first ` +
                `frame was shown at ${median.ms.toFixed(0)} ms; the page had made its files at ` +
                `${at('filesMade')} ms`);
    check(median.bytes <= 3000000, 'at most 3 MB transferred with gzip', `${median.bytes} bytes`);
    const game = await GamePage.open(browser, gzipUrl);

    // The files the page made itself are the runner's, byte for byte.
    await game.filesMade();
    const made = await game.page.evaluate(() => Module.gorvendalMadeFiles.map(
        (name) => [name, btoa(Array.from(Module.FS.readFile('/gorvendal/' + name),
                                         (byte) => String.fromCharCode(byte)).join(''))]));
    check(made.length > 0, 'the page makes files of its own', 'none listed');
    for (const [name, base64] of made) {
        const inPage = Buffer.from(base64, 'base64');
        const runner = fs.readFileSync(path.join(gameDir, name));
        let first = 0;
        while (first < inPage.length && first < runner.length && inPage[first] === runner[first]) {
            first++;
        }
        check(first === inPage.length && first === runner.length,
              `the page made ${name} as the runner's, byte for byte (${runner.length} bytes)`,
              `${inPage.length} bytes against the runner's ${runner.length}, first differing ` +
                  `byte at ${first} (${inPage[first]} against ${runner[first]})`);
    }

    // The menu after the first frames.
    await game.waitForFrames(5);
    let shown = await game.canvas();
    let folder = runReplay('menu', replayScript([], shown.frames, ['shot menu.bmp']));
    comparePictures(`the menu after ${shown.frames} frames`, shown.pixels,
                    path.join(folder, 'menu.bmp'));
    // The sound device is opened after the first frame (not before it: that would hold it up).
    const soundState = () => game.page.evaluate(
        () => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));

    // "Nouvelle partie" (white's first piece goes where the cursor is, as the button is still
    // held), the other nineteen placements, then white's piece on (3,5) jumps over black's on
    // (3,4) to (3,3).
    const blackColumns = [0, 1, 2, 3, 4, 5, 13, 14, 15, 16];
    const targets = [menuButton(1)];
    for (let i = 0; i < 10; i++) {
        targets.push(square(blackColumns[i], 4));
        if (i < 9) {
            targets.push(i === 8 ? square(3, 5) : square(blackColumns[i], 10));
        }
    }
    targets.push(square(3, 5), square(3, 3));
    await clickAll(game, targets);
    const soundAfter = await soundState();
    check(soundAfter === 'running', 'the sound plays once the player has clicked', soundAfter);
    shown = await game.canvas();
    const logged = await game.recordsRead(shown.frames);
    const mismatch = sameRecords(logged, expectedRecords(targets, {x: 390, y: 290}));
    check(mismatch === null, 'the pointer\'s positions became exactly the records of the targets',
          mismatch);
    const playScript = replayScript(logged, shown.frames, ['shot capture.bmp', 'dump board.json']);
    folder = runReplay('capture', playScript);
    comparePictures(`a new game, twenty placements and a capture (${shown.frames} frames)`,
                    shown.pixels, path.join(folder, 'capture.bmp'));
    const savedBoard = readDump(path.join(folder, 'board.json'));
    const captures = fs.readFileSync(path.join(folder, 'stdout.txt'), 'utf8');
    check(/ attack$/m.test(captures) && savedBoard.cells[3 * 15 + 4].occupied === -1,
          'the runner saw the same capture', captures);

    // Activation: no frame while the page has lost the focus.
    await game.page.evaluate(() => window.dispatchEvent(new Event('blur')));
    const before = await game.frames();
    await new Promise((resolve) => setTimeout(resolve, 400));
    const during = await game.frames();
    await game.page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await game.waitFrames(3);
    check(during <= before + 1, 'no frame runs while the page has lost the focus',
          `${during - before} frames ran`);
    pass('the frames come back with the focus');

    // Escape, "Sauvegarder", the name ABCDE, then a letter: the game is written and stored.
    await game.escape();
    const name = [];
    for (let i = 0; i < 5; i++) {
        name.push(letter(i), okButton);
    }
    await clickAll(game, [menuButton(3), ...name, letter(0)]);
    await game.page.waitForFunction(() => Module.gorvendalFilesStored > 0, {timeout: 10000});
    const saved = await game.page.evaluate(
        () => Array.from(Module.FS.readFile('/gorvendal/sauv/ABCDE.SAV')));

    // A reload: the saved game comes back from the browser's storage.
    await game.load(gzipUrl);
    const kept = await game.page.evaluate(() => {
        try {
            return Array.from(Module.FS.readFile('/gorvendal/sauv/ABCDE.SAV'));
        } catch (error) {
            return null;
        }
    });
    check(kept !== null && Buffer.from(kept).equals(Buffer.from(saved)),
          'the saved game is still there after a reload of the page',
          kept === null ? 'no sauv/ABCDE.SAV' : 'its bytes changed');

    // "Charger": the load screen, whose picture the page made itself (the reloaded page makes
    // it again: the click may come before it has, and the screen then waits for it).
    const loadTargets = [menuButton(4), ...name, letter(0), menuButton(7)];
    await clickAll(game, loadTargets.slice(0, 1));
    shown = await game.canvas();
    folder = runReplay('load-screen',
                       replayScript(await game.recordsRead(shown.frames), shown.frames,
                                    ['shot load-screen.bmp']),
                       {'sauv/ABCDE.SAV': Buffer.from(kept || [])});
    comparePictures(`the load screen, of a picture the page made (${shown.frames} frames)`,
                    shown.pixels, path.join(folder, 'load-screen.bmp'));
    // Then the name, a letter, and "Reprendre": the board as it was saved.
    await clickAll(game, loadTargets.slice(1));
    shown = await game.canvas();
    const loadLogged = await game.recordsRead(shown.frames);
    const loadMismatch =
        sameRecords(loadLogged, expectedRecords(loadTargets, {x: 390, y: 290}));
    check(loadMismatch === null, 'the load\'s records are those of its targets', loadMismatch);
    const loadScript =
        replayScript(loadLogged, shown.frames, ['shot load.bmp', 'dump board.json']);
    folder = runReplay('load', loadScript, {'sauv/ABCDE.SAV': Buffer.from(kept || [])});
    comparePictures(`the saved game loaded after a reload (${shown.frames} frames)`, shown.pixels,
                    path.join(folder, 'load.bmp'));
    const loadedBoard = readDump(path.join(folder, 'board.json'));
    const sameCells = JSON.stringify(loadedBoard.cells) === JSON.stringify(savedBoard.cells);
    check(sameCells && loadedBoard.cells.some((cell) => cell.occupied !== -1),
          'the loaded board is the saved one, cell for cell');

    // Escape, "Quitter": the game ends and the page says so.
    await game.escape();
    await game.moveTo(menuButton(6).x, menuButton(6).y);
    await game.page.mouse.down();
    await game.page.waitForFunction(
        () => getComputedStyle(document.getElementById('ended')).display !== 'none',
        {timeout: 10000});
    await game.page.mouse.up();
    const ended = await game.page.evaluate(() => document.getElementById('ended').innerText);
    const framesAtEnd = await game.frames();
    await new Promise((resolve) => setTimeout(resolve, 200));
    check(/termin/.test(ended) && /Recommencer/.test(ended) &&
              (await game.frames()) === framesAtEnd,
          '"Quitter" ends the game; the page says so and offers to start again', ended);

    // A visit whose storage cannot be read back stores nothing: storing mirrors the visit's
    // files into the browser's storage, and would replace the games kept there, unread.
    const refusal = await game.page.evaluateOnNewDocument(() => {
        const open = IDBFactory.prototype.open;
        let refused = false;
        IDBFactory.prototype.open = function (name, ...rest) {
            if (name === '/kept' && !refused) {
                refused = true;
                throw new DOMException('refused by the test', 'UnknownError');
            }
            return open.call(this, name, ...rest);
        };
    });
    const warningsBefore = game.warnings.length;
    await game.load(gzipUrl);
    await game.page.evaluate(() => {
        Module.FS.writeFile('/gorvendal/sauv/ZZZZZ.SAV', 'a game of this visit');
        Module.gorvendalKeepFiles();
    });
    await new Promise((resolve) => setTimeout(resolve, 500));
    const unread = await game.page.evaluate(() => ({
        stored: Module.gorvendalFilesStored,
        files: Module.FS.readdir('/gorvendal/sauv').filter((file) => !file.startsWith('.')),
    }));
    const warnedUnread = game.warnings.slice(warningsBefore).some(
        (text) => /could not be read back/.test(text)) &&
        /perdues à la fermeture de la page/.test(
            await game.page.evaluate(() => document.getElementById('address-note').textContent));
    await game.page.removeScriptToEvaluateOnNewDocument(refusal.identifier);
    await game.load(gzipUrl);
    const afterUnread = await game.page.evaluate(
        () => Module.FS.readdir('/gorvendal/sauv').filter((file) => !file.startsWith('.')));
    check(warnedUnread && unread.stored === 0 && JSON.stringify(unread.files) === '["ZZZZZ.SAV"]' &&
              JSON.stringify(afterUnread) === '["ABCDE.SAV"]',
          'a visit that could not read its saved games back stores none, and the kept ones stay',
          JSON.stringify({warnedUnread, unread, afterUnread}));

    // A worker that cannot be given its work (a browser that will not send it the compiled
    // program): the page goes on without the files it makes, and the first click, whose sound is
    // one of them, does not wait for them.
    const noWorker = await game.page.evaluateOnNewDocument(() => {
        window.Worker = class {
            postMessage() {
                throw new DOMException('refused by the test', 'DataCloneError');
            }
            terminate() {}
        };
    });
    const warningsBeforeWorker = game.warnings.length;
    await game.load(gzipUrl);
    await game.page.evaluate(() => Module.gorvendalMakeFiles());
    await game.moveTo(menuButton(1).x, menuButton(1).y);
    await game.click();
    const framesAfterClick = await game.frames();
    await game.waitFrames(10);
    const gaveUp = game.warnings.slice(warningsBeforeWorker).some(
        (text) => /could not make its pictures and sounds/.test(text));
    check(gaveUp && (await game.frames()) >= framesAfterClick + 10,
          'a worker that cannot start leaves the game going without the files it makes',
          `warned: ${gaveUp}`);
    await game.page.removeScriptToEvaluateOnNewDocument(noWorker.identifier);

    const errors = plainPage.errors.concat(game.errors);
    check(errors.length === 0, 'no error on the page\'s console', errors.join(' | '));
}

// ---------------------------------------------------------------------------------------------
// The computer opponent: from the page's address, or the choice beside the full-screen button
// ---------------------------------------------------------------------------------------------
// What the page made of its address: the game's arguments, the choice it shows, its note.
function pageChoice(game) {
    return game.page.evaluate(() => ({
        arguments: Module.arguments.slice(),
        computer: document.getElementById('computer').value,
        level: document.getElementById('level').value,
        pace: document.getElementById('pace').value,
        levelOff: document.getElementById('level').disabled,
        note: document.getElementById('address-note').textContent,
        search: location.search,
    }));
}

const computerArguments = (side, level) => ['--computer', side, '--level', level];
const addressCases = [
    {search: '?niveau=3', arguments: computerArguments('black', '3'), computer: 'noir'},
    {search: '?ordinateur=Blanc', arguments: computerArguments('white', '2'), computer: 'blanc'},
    // Parameters that are not the game's are left to whoever put them there.
    {search: '?ref=lien&ordinateur=noir&niveau=2', arguments: computerArguments('black', '2'),
     computer: 'noir'},
    {search: '?ordinateur=vert&niveau=3', arguments: [], computer: '', unknown: 'ordinateur=vert'},
    {search: '?ordinateur=noir&niveau=4', arguments: [], computer: '', unknown: 'niveau=4'},
    {search: '?ordinateur=noir&ordinateur=blanc', arguments: [], computer: '',
     unknown: 'ordinateur=noir,blanc'},
    {search: '?ordinateur=&niveau=', arguments: [], computer: '', unknown: 'ordinateur= et niveau='},
    {search: '?ordinateur=blanc&niveau=1&allure=rapide',
     arguments: computerArguments('white', '1').concat(['--pace', 'fast']), computer: 'blanc',
     pace: 'rapide'},
    {search: '?allure=Lente', arguments: computerArguments('black', '2').concat(['--pace', 'slow']),
     computer: 'noir', pace: 'lente'},
    {search: '?ordinateur=noir&allure=vite', arguments: [], computer: '', unknown: 'allure=vite'},
];

async function opponentChoice(browser, url) {
    const game = await GamePage.open(browser, url);
    for (const test of addressCases) {
        const warningsBefore = game.warnings.length;
        await game.load(url + test.search);
        const choice = await pageChoice(game);
        const warned = game.warnings.slice(warningsBefore).some(
            (text) => test.unknown && text.includes(test.unknown));
        const level = test.arguments.length ? test.arguments[3] : '2';
        const ok = JSON.stringify(choice.arguments) === JSON.stringify(test.arguments) &&
                   choice.computer === test.computer && choice.level === level &&
                   choice.pace === (test.pace || 'normale') &&
                   choice.levelOff === (test.computer === '') &&
                   (test.unknown ? choice.note.includes(test.unknown) && warned
                                 : choice.note === '');
        check(ok, `the address ${test.search} gives the game ` +
                      `[${test.arguments.join(' ')}]${test.unknown ? ', a note and a warning' : ''}`,
              JSON.stringify(choice));
    }

    // An unknown value leaves the game for two players: after "Nouvelle partie" (white's piece
    // where the button was pressed), the player places black's piece too.
    await game.load(`${url}?ordinateur=vert`);
    await clickAll(game, [menuButton(1), square(0, 4)]);
    let shown = await game.canvas();
    const folder = runReplay('two-players',
                             replayScript(await game.recordsRead(shown.frames), shown.frames,
                                          ['shot two.bmp', 'dump board.json']));
    comparePictures(`?ordinateur=vert: two players, two placements (${shown.frames} frames)`,
                    shown.pixels, path.join(folder, 'two.bmp'));
    const board = readDump(path.join(folder, 'board.json'));
    check(JSON.stringify(piecesOf(board, kBlack)) === '[[0,4]]',
          'with an unknown value the player places black\'s pieces',
          JSON.stringify(piecesOf(board, kBlack)));

    // The choice on the page: each change reloads the page with the address that says it.
    const steps = [
        {element: '#computer', value: 'blanc', search: '?ordinateur=blanc&niveau=2',
         arguments: computerArguments('white', '2')},
        {element: '#level', value: '3', search: '?ordinateur=blanc&niveau=3',
         arguments: computerArguments('white', '3')},
        {element: '#computer', value: 'noir', search: '?ordinateur=noir&niveau=3',
         arguments: computerArguments('black', '3')},
        {element: '#pace', value: 'lente', search: '?ordinateur=noir&niveau=3&allure=lente',
         arguments: computerArguments('black', '3').concat(['--pace', 'slow'])},
        {element: '#pace', value: 'normale', search: '?ordinateur=noir&niveau=3',
         arguments: computerArguments('black', '3')},
        {element: '#computer', value: '', search: '', arguments: []},
    ];
    for (const step of steps) {
        await Promise.all([game.page.waitForNavigation({waitUntil: 'load', timeout: 30000}),
                           game.page.select(step.element, step.value)]);
        await game.started();
        const choice = await pageChoice(game);
        check(choice.search === step.search &&
                  JSON.stringify(choice.arguments) === JSON.stringify(step.arguments),
              `choosing ${step.element} = "${step.value}" reloads the page at ` +
                  `${step.search || 'the bare address'}`,
              JSON.stringify(choice));
    }
    check(game.errors.length === 0, 'no error on the console while choosing the opponent',
          game.errors.join(' | '));
    await game.page.close();
}

const kWhite = 0;
const kBlack = 1;
// The squares of a side's pieces in a runner's dump, as [column, row].
function piecesOf(board, owner) {
    const squares = [];
    board.cells.forEach((cell, index) => {
        if (cell.occupied !== -1 && cell.owner === owner) {
            squares.push([Math.floor(index / 15), index % 15]);
        }
    });
    return squares.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
}

const presses = (logged) => logged.filter(([, offset, data]) => offset === kButton0 &&
                                                                 (data & kPressed) !== 0).length;

async function computerOpponent(browser, url) {
    const game = await GamePage.open(browser, `${url}?ordinateur=noir&niveau=1`);
    const opening = ['computer black 1'];
    // The runner's boards after the page's records so far: every `every` frames, `count` times.
    const ahead = async (every, count) => {
        const ending = [];
        for (let i = 0; i < count; i++) {
            ending.push(`frame ${every}`, `dump board-${i}.json`);
        }
        const folder = runReplay('computer-ahead',
                                 replayScript(await game.records(), await game.frames(), ending,
                                              opening));
        return Array.from({length: count}, (_, i) => readDump(path.join(folder,
                                                                        `board-${i}.json`)));
    };
    const sameSquares = (a, b) => JSON.stringify(a) === JSON.stringify(b);
    const sorted = (squares) => squares.slice().sort((a, b) => a[0] - b[0] || a[1] - b[1]);

    // The game's window title, whose turn it is against the computer, shown by the page: the
    // tab's title, and beside the choices what follows the game's name.
    const turnShown = async (text) => {
        try {
            await game.page.waitForFunction(
                (expected) => document.getElementById('turn').textContent === expected &&
                              document.title === 'Gorvendal \u2013 ' + expected,
                {timeout: 10000}, text);
            return true;
        } catch (error) {
            return false;
        }
    };
    const turnText = () => game.page.evaluate(
        () => `"${document.title}", "${document.getElementById('turn').textContent}"`);
    check(await turnShown('contre l\'ordinateur (niveau 1)'),
          'on the menu the page says the game is against the computer at level 1',
          await turnText());

    // "Nouvelle partie": white's first piece where the button was pressed (column 10, row 2).
    await clickAll(game, [menuButton(1)]);
    const white = [[10, 2]];
    const candidates = [];
    for (let row = 12; row < 15; row++) {
        for (let column = 0; column < 20; column++) {
            candidates.push([column, row]);
        }
    }
    let boards = [];
    for (let placed = 1; placed <= 10; placed++) {
        // Where the computer has put black's pieces once it has answered.
        boards = await ahead(20, 30);
        const board = boards[boards.length - 1];
        if (!sameSquares(piecesOf(board, kWhite), sorted(white)) ||
            piecesOf(board, kBlack).length !== placed) {
            fail(`the computer's placements: after ${placed} white pieces the runner's board ` +
                 `holds white ${JSON.stringify(piecesOf(board, kWhite))} and black ` +
                 `${JSON.stringify(piecesOf(board, kBlack))}`);
            await game.page.close();
            return;
        }
        if (placed === 10) {
            break;
        }
        const taken = new Set(board.cells.flatMap(
            (cell, index) => cell.occupied !== -1 ? [`${Math.floor(index / 15)},${index % 15}`]
                                                  : []));
        const next = candidates.find(([column, row]) => !taken.has(`${column},${row}`));
        await game.moveTo(square(next[0], next[1]).x, square(next[0], next[1]).y);
        // While the computer has the turn the page's records are set aside, and none is logged:
        // the player clicks again a little later, as a person would.
        const deadline = (await game.frames()) + 3000;
        for (;;) {
            const before = presses(await game.records());
            await game.click();
            if (presses(await game.records()) > before) {
                break;
            }
            if ((await game.frames()) > deadline) {
                throw new Error(`white's piece ${placed + 1} was never taken`);
            }
            await game.waitFrames(10);
        }
        white.push(next);
    }
    pass('the computer placed black\'s ten pieces, the player white\'s ten where the pointer was');

    // The page after the computer's last placement: the runner's picture of the same records.
    const index = boards.findIndex((board) => piecesOf(board, kBlack).length === 10);
    await game.waitForFrames(boards[index].frame);
    const shown = await game.canvas();
    const logged = await game.recordsRead(shown.frames);
    check(presses(logged) === 10, 'the player pressed the button only for white\'s ten pieces',
          `${presses(logged)} presses`);
    const folder = runReplay('computer',
                             replayScript(logged, shown.frames, ['shot computer.bmp'], opening));
    comparePictures(`?ordinateur=noir&niveau=1: twenty placements, black's by the computer ` +
                        `(${shown.frames} frames)`,
                    shown.pixels, path.join(folder, 'computer.bmp'));
    check(await turnShown('\u00e0 vous de jouer (ordinateur niveau 1)'),
          'after the placements the page says it is the player\'s turn', await turnText());
    check(game.errors.length === 0, 'no error on the console against the computer',
          game.errors.join(' | '));
    await game.page.close();
}

// Runs a test's main function, then ends the process with its verdict.
function runTest(testMain) {
    testMain().then(
        () => {
            console.log(`web: ${failures === 0 ? 'all checks passed' : `${failures} failed`}`);
            process.exit(failures === 0 ? 0 : 1);
        },
        (error) => {
            fail(`the test stopped: ${error && error.stack ? error.stack : error}`);
            process.exit(1);
        });
}

// The helpers, for the page's other tests (touch_test.cjs): the same command line.
module.exports = {
    pass, fail, check, serve, launchBrowser, runReplay, comparePictures, GamePage, square,
    menuButton, replayScript, readDump, runTest, kMouseX, kMouseY, kButton0, kPressed,
};
if (require.main === module) {
    runTest(main);
}
