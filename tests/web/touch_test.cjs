// The game's web page on a phone: headless Chromium with a phone's viewport and a touch screen
// emulated, driven with taps only, checked against the headless runner as web_test.cjs does
// (whose helpers this uses):
//
// - on a touch screen the page shows the Escape button; in either orientation the canvas keeps
//   the picture's 4:3 shape, lies inside the screen beside the button, and fills the screen's
//   width (upright) or the stage's height (sideways);
// - sideways, taps on "Nouvelle partie" and the placements: each press reaches the game
//   where the finger touched (within the picture pixels that two CSS pixels cover), and each
//   release in a frame after its press's, taps shorter than a frame included (a press and a
//   release in the same frame would cancel out), and the twenty pieces are on the board; then
//   the Escape button opens the menu. The canvas equals the runner's picture after the same
//   records and the same Escape.
//
// Usage: node touch_test.cjs SITE_DIR GAME_DIR WORK_DIR (as web_test.cjs)
'use strict';

const path = require('path');
const web = require('./web_test.cjs');

const upright = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
const sideways = {...upright, width: 844, height: 390, isLandscape: true};

// Where the canvas, the stage and the Escape button are, in CSS pixels.
function layout(game) {
    return game.page.evaluate(() => {
        const box = (id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return {left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                    width: r.width, height: r.height};
        };
        return {canvas: box('canvas'), stage: box('stage'), escape: box('escape'),
                escapeShown: getComputedStyle(document.getElementById('escape')).display !==
                             'none',
                touch: document.body.classList.contains('touch')};
    });
}

// Checks that the canvas fits the screen in this orientation; returns the layout.
async function checkFit(game, viewport, what) {
    const shape = await layout(game);
    const {canvas, stage, escape} = shape;
    const inside = (box) => box.left >= 0 && box.top >= 0 && box.right <= viewport.width &&
                            box.bottom <= viewport.height;
    const overlap = canvas.left < escape.right && escape.left < canvas.right &&
                    canvas.top < escape.bottom && escape.top < canvas.bottom;
    // The canvas is as large as the stage lets it be beside the button: it fills the width
    // upright, the height sideways, to within the rounding to whole pixels.
    const fills = viewport.height > viewport.width ? stage.width - canvas.width < 2
                                                   : stage.height - canvas.height < 2;
    web.check(shape.touch && shape.escapeShown && inside(canvas) && inside(escape) && !overlap &&
                  Math.abs(canvas.width * 3 - canvas.height * 4) <= 4 && fills,
              `${what}: the canvas (${canvas.width} x ${canvas.height} CSS pixels) fits the ` +
                  'screen, 4:3, beside the Escape button',
              JSON.stringify(shape));
    return shape;
}

// Taps the picture's pixel (x, y): the CSS pixel nearest its centre. A quick tap is a finger
// down and up in one task of the page, so between the same two frames; the others come from
// Chromium's touch screen, usually a frame or more apart.
async function tapPicture(game, target, quick) {
    const box = game.canvasBox;
    const x = Math.round(box.left + (target.x + 0.5) * box.width / 800);
    const y = Math.round(box.top + (target.y + 0.5) * box.height / 600);
    if (quick) {
        await game.page.evaluate((x, y) => {
            const canvas = document.getElementById('canvas');
            const touch = new Touch({identifier: 1, target: canvas, clientX: x, clientY: y,
                                     pageX: x, pageY: y, screenX: x, screenY: y});
            const event = (type, touches) => new TouchEvent(type, {
                touches, targetTouches: touches, changedTouches: [touch], bubbles: true,
                cancelable: true});
            canvas.dispatchEvent(event('touchstart', [touch]));
            canvas.dispatchEvent(event('touchend', []));
        }, x, y);
    } else {
        await game.page.touchscreen.tap(x, y);
    }
    await game.waitFrames(2);
}

async function main() {
    const server = await web.serve(true);
    const browser = await web.launchBrowser();
    try {
        const url = `http://127.0.0.1:${server.address().port}/`;
        const game = await web.GamePage.open(browser, url, upright);
        await checkFit(game, upright, 'upright');
        await game.page.setViewport(sideways);
        await game.waitFrames(2);
        const shape = await checkFit(game, sideways, 'sideways');
        game.canvasBox = shape.canvas;

        // The frame of every finger down and up on the canvas: taps that began and ended between
        // the same two frames.
        await game.page.evaluate(() => {
            window.gorvendalTouches = [];
            const canvas = document.getElementById('canvas');
            for (const type of ['touchstart', 'touchend']) {
                canvas.addEventListener(type, () => {
                    window.gorvendalTouches.push([type, Module.framesShown]);
                }, {capture: true, passive: true});
            }
            // The Escape key as the game gets it, among the mouse records, for the runner.
            for (const [type, data] of [['keydown', 'down'], ['keyup', 'up']]) {
                window.addEventListener(type, (event) => {
                    if (event.key === 'Escape') {
                        window.gorvendalTestRecords.push([Module.framesShown, 'escape', data]);
                    }
                }, true);
            }
        });

        // "Nouvelle partie", a quick tap: its press is over when the placement begins (a click
        // held longer places white's first piece where it was, as web_test.cjs's does). Then
        // the twenty placements, white on row 10 and black on row 4 in turn.
        const targets = [web.menuButton(1)];
        for (let i = 0; i < 10; i++) {
            targets.push(web.square(2 + i, 10), web.square(2 + i, 4));
        }
        for (let i = 0; i < targets.length; i++) {
            await tapPicture(game, targets[i], i % 2 === 0);
        }
        const quickTaps = Math.ceil(targets.length / 2);
        const logged = await game.records();
        // Where the cursor was at each press, and the frames of each press and release.
        const cursor = {x: 390, y: 290};
        const presses = [];
        let pressFrame = null;
        let heldLate = 0;
        for (const [frame, offset, data] of logged) {
            if (offset === web.kMouseX) {
                cursor.x += data;
            } else if (offset === web.kMouseY) {
                cursor.y += data;
            } else if (offset === web.kButton0 && data & web.kPressed) {
                presses.push({x: cursor.x, y: cursor.y});
                pressFrame = frame;
            } else if (offset === web.kButton0) {
                heldLate += pressFrame !== null && frame > pressFrame ? 1 : 0;
            }
        }
        // A tap lands on a whole CSS pixel, and the canvas may sit at a fraction of one (the
        // header's height): two CSS pixels' worth of picture pixels, at most, between the target
        // and the press.
        const scale = 800 / game.canvasBox.width;
        const within = 2 * scale + 1;
        const missed = targets.findIndex((target, i) => !presses[i] ||
            Math.abs(presses[i].x - target.x) > within ||
            Math.abs(presses[i].y - target.y) > within);
        web.check(presses.length === targets.length && missed < 0,
                  `${targets.length} taps: each pressed where the finger touched ` +
                      `(within ${within.toFixed(1)} picture pixels)`,
                  `${presses.length} presses; tap ${missed}: ${JSON.stringify(presses[missed])} ` +
                      `for ${JSON.stringify(targets[missed])}`);
        const touches = await game.page.evaluate(() => window.gorvendalTouches);
        let short = 0;
        for (let i = 0; i + 1 < touches.length; i++) {
            short += touches[i][0] === 'touchstart' && touches[i + 1][0] === 'touchend' &&
                     touches[i][1] === touches[i + 1][1] ? 1 : 0;
        }
        web.check(heldLate === targets.length && short >= quickTaps,
                  `each release reached the game in a frame after its press, ${short} taps ` +
                      'shorter than a frame among them',
                  `${heldLate} of ${targets.length} releases after their press's frame, ` +
                      `${short} taps within one frame`);

        // The Escape button: the menu.
        const escape = shape.escape;
        await game.page.touchscreen.tap(Math.round(escape.left + escape.width / 2),
                                        Math.round(escape.top + escape.height / 2));
        await game.waitFrames(4);
        const shown = await game.canvas();
        const read = await game.recordsRead(shown.frames);
        const escapes = read.filter(([, offset]) => offset === 'escape').length;
        const script = web.replayScript(read, shown.frames, ['shot touch.bmp', 'dump board.json']);
        const folder = web.runReplay('touch', script);
        const placed = web.readDump(path.join(folder, 'board.json'))
                           .cells.filter((cell) => cell.occupied !== -1).length;
        web.check(placed === 20, 'the taps placed the twenty pieces', `${placed} on the board`);
        web.check(escapes === 2, 'the Escape button gives the game the key\'s press and release',
                  `${escapes} Escape records`);
        web.comparePictures(`taps on a phone: a new game, the placements, the Escape ` +
                                `button (${shown.frames} frames)`,
                            shown.pixels, path.join(folder, 'touch.bmp'));
        web.check(game.errors.length === 0, 'no error on the console with touch',
                  game.errors.join(' | '));
        await game.page.close();
    } finally {
        await browser.close();
        server.close();
    }
}

web.runTest(main);
