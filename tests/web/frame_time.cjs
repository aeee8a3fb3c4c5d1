// The time the page spends in a frame, over a minute of play in headless Chromium: a measured
// figure printed in the web stage's log, not a timed check (a slow machine gives a larger figure,
// never a failure). It fails only when the page is broken: an error on its console, or frames
// that stop coming.
//
// A frame's time runs from the browser's animation-frame callback that wakes the game to the
// game's next request for one (its picture drawn and handed to the canvas in between). Beside
// it, the part spent handing the picture to the canvas (putImageData) is summed per frame.
//
// The play: "Nouvelle partie", the twenty placements and a capture (as web_test.cjs), then
// clicks over the board, a square at a time, until a minute has passed since the first click.
//
// Usage: node frame_time.cjs SITE_DIR GAME_DIR WORK_DIR (as web_test.cjs; only SITE_DIR is used)
'use strict';

const web = require('./web_test.cjs');

const [siteDir] = process.argv.slice(2);
const kPlayMs = 60000;

// In the page, before its scripts: the frames' times, and the pictures' hand-over within them.
function measureFrames() {
    window.gorvendalFrameTimes = [];
    window.gorvendalUploadTimes = [];
    let start = null;
    let upload = 0;
    let shown = false;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => {
        if (start !== null && shown) {
            window.gorvendalFrameTimes.push(performance.now() - start);
            window.gorvendalUploadTimes.push(upload);
            start = null;
        }
        return request((time) => {
            start = performance.now();
            upload = 0;
            shown = false;
            callback(time);
        });
    };
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        const before = performance.now();
        try {
            return put.apply(this, args);
        } finally {
            upload += performance.now() - before;
        }
    };
    let module;
    Object.defineProperty(window, 'Module', {
        configurable: true,
        get: () => module,
        set: (value) => {
            module = value;
            const frameShown = module.gorvendalFrameShown;
            module.gorvendalFrameShown = function (...args) {
                shown = true;
                return frameShown ? frameShown.apply(this, args) : undefined;
            };
        },
    });
}

function percentile(sorted, fraction) {
    return sorted[Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1)];
}

async function main() {
    const server = await web.serve(true);
    const browser = await web.launchBrowser();
    try {
        const page = await browser.newPage();
        await page.setViewport({width: 1280, height: 900});
        const errors = [];
        page.on('console', (message) => {
            if (message.type() === 'error') {
                errors.push(message.text());
            }
        });
        page.on('pageerror', (error) => errors.push(`${error.message}`));
        await page.evaluateOnNewDocument(measureFrames);
        const game = new web.GamePage(page);
        await game.load(`http://127.0.0.1:${server.address().port}/`);
        await game.waitForFrames(5);
        // The play only: the start-up's frames (the pictures and the font loaded) are not play.
        await page.evaluate(() => {
            window.gorvendalFrameTimes.length = 0;
            window.gorvendalUploadTimes.length = 0;
        });

        const started = Date.now();
        const firstFrame = await game.frames();
        const blackColumns = [0, 1, 2, 3, 4, 5, 13, 14, 15, 16];
        const opening = [web.menuButton(1)];
        for (let i = 0; i < 10; i++) {
            opening.push(web.square(blackColumns[i], 4));
            if (i < 9) {
                opening.push(i === 8 ? web.square(3, 5) : web.square(blackColumns[i], 10));
            }
        }
        opening.push(web.square(3, 5), web.square(3, 3));
        for (const target of opening) {
            await game.moveTo(target.x, target.y);
            await game.click();
        }
        // Then squares over the board in a fixed, scattered order: pieces picked up, moves and
        // refusals, whatever the rules make of them.
        for (let i = 0; Date.now() - started < kPlayMs; i++) {
            const target = web.square((i * 7) % 20, (i * 4 + Math.floor(i / 15)) % 15);
            await game.moveTo(target.x, target.y);
            await game.click();
        }
        const frames = (await game.frames()) - firstFrame;
        const seconds = (Date.now() - started) / 1000;
        const {times, uploads} = await page.evaluate(
            () => ({times: window.gorvendalFrameTimes.slice(),
                    uploads: window.gorvendalUploadTimes.slice()}));

        web.check(errors.length === 0, 'frame time: no error on the page\'s console',
                  errors.join(' | '));
        // A working page shows a frame per refresh; a tenth of that is a page that has stopped.
        if (!web.check(frames >= seconds * 6 && times.length > 0,
                       `frame time: ${frames} frames in ${seconds.toFixed(0)} s of play`,
                       'the frames stopped coming')) {
            return;
        }
        const sorted = times.slice().sort((a, b) => a - b);
        const sortedUploads = uploads.slice().sort((a, b) => a - b);
        const ms = (value) => value.toFixed(2);
        console.log(`web: frame time over ${times.length} frames of play: ` +
                    `p50 ${ms(percentile(sorted, 0.5))} ms, p99 ${ms(percentile(sorted, 0.99))} ` +
                    `ms, max ${ms(sorted[sorted.length - 1])} ms (goal: p99 at most 8 ms); ` +
                    `of which the picture's hand-over to the canvas: p50 ` +
                    `${ms(percentile(sortedUploads, 0.5))} ms, p99 ` +
                    `${ms(percentile(sortedUploads, 0.99))} ms`);
    } finally {
        await browser.close();
        server.close();
    }
}

if (!siteDir) {
    console.error('usage: node frame_time.cjs SITE_DIR GAME_DIR WORK_DIR');
    process.exit(2);
}
web.runTest(main);
