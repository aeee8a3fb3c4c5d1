// Online play in the web page, in headless Chromium, through a real gorvendal-relay on 127.0.0.1
// that serves the page itself (--web):
//
// - a headless runner hosts room WEB1 and plays white (its computer, then Escape and "Quitter");
//   the page opens ?salle=WEB1&ordinateur=noir and its computer plays the page's own seat,
//   black. Both computers play by the game's state alone, so the match is the same whatever the
//   timing: twenty pieces placed, then moves. The page says the match's state beside the canvas
//   and shows the room's link; its match is played in online/WEB1 of its files;
// - the page reloads in the middle of the match and takes its seat back (its token is in the
//   tab's session storage); a second page watches, from the middle (&regarder=1);
// - the runner quits: both pages end, and the recordings fetched from the pages' files hold the
//   runner's lines, apart from comments;
// - the control beside the full-screen button: a page makes a room and shows its code and link,
//   its address becomes the room's, and a second page that opens the link joins it;
// - a figure: the time from opening the link to the first frame of the match.
//
// Usage: node online_test.cjs SITE_DIR GAME_DIR WORK_DIR
//   SITE_DIR: build-web/; GAME_DIR: a Linux build's game/ (gorvendal-relay, gorvendal-replay,
//   bitmaps/, waves/).
// Prints "web: pass: ..." or "web: FAIL: ..." lines; the exit status is 1 after a failure.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [siteDir, gameDir, workDir] = process.argv.slice(2);
if (!siteDir || !gameDir || !workDir) {
    console.error('usage: node online_test.cjs SITE_DIR GAME_DIR WORK_DIR');
    process.exit(2);
}
fs.rmSync(workDir, {recursive: true, force: true});
fs.mkdirSync(workDir, {recursive: true});

let failures = 0;
function check(ok, what, why) {
    if (ok) {
        console.log(`web: pass: ${what}`);
    } else {
        console.log(`web: FAIL: ${what}${why ? `: ${why}` : ''}`);
        failures++;
    }
    return ok;
}

// Waits until `ready()` is true, at most `seconds`.
async function until(ready, seconds, what) {
    const deadline = Date.now() + seconds * 1000;
    while (!(await ready())) {
        if (Date.now() > deadline) {
            throw new Error(`no ${what} after ${seconds} s`);
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

// A program of the Linux build in the background, its output kept.
function start(name, args, cwd) {
    const child = childProcess.spawn(path.resolve(gameDir, name), args, {cwd});
    const run = {child, out: '', err: '', status: null};
    child.stdout.on('data', (data) => { run.out += data; });
    child.stderr.on('data', (data) => { run.err += data; });
    run.ended = new Promise((resolve) => child.on('exit', (status) => {
        run.status = status;
        resolve(status);
    }));
    return run;
}

// The runner's script as white: "Nouvelle partie", its computer until frame 2400, nothing for
// black's turn to end, then the cursor to the corner (unit moves: the game drops motion past its
// range), Escape and "Quitter" (400, 462) from (1, 1).
function hostScript() {
    const lines = ['frame', 'move 10 -203', 'press', 'frame', 'release', 'frame',
                   'computer white 1', 'frame 2397', 'computer white 0', 'frame 900',
                   'dump end.json'];
    for (let i = 0; i < 60; i++) {
        lines.push(...Array(15).fill('move -1 -1'), 'frame');
    }
    lines.push('escape down', 'frame', 'escape up', 'frame', 'move 399 461', 'press', 'frame',
               'release', 'frame', 'frame 60');
    return lines.join('\n') + '\n';
}

const withoutComments = (text) => text.split('\n').filter((line) => !line.startsWith('#'));

function firstDifference(a, b) {
    for (let i = 0; i < Math.max(a.length, b.length); i++) {
        if (a[i] !== b[i]) {
            return `line ${i + 1}: "${a[i]}" against "${b[i]}"`;
        }
    }
    return null;
}

// Each page in a browser of its own, as on two players' machines: a second tab in one browser is
// a background tab, whose frames the browser slows down.
const browsers = [];
async function openPage(url) {
    const browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
               '--autoplay-policy=no-user-gesture-required'],
    });
    browsers.push(browser);
    const page = await browser.newPage();
    const errors = [];
    const logged = [];
    page.on('console', (message) => {
        (message.type() === 'error' ? errors : logged).push(message.text());
    });
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(url, {waitUntil: 'load'});
    return {page, errors, logged};
}

const pageText = (page, id) =>
    page.evaluate((element) => document.getElementById(element).textContent, id);
const framesShown = (page) => page.evaluate(() => (window.Module ? Module.framesShown : 0));
const hasEnded = (page) => page.evaluate(
    () => getComputedStyle(document.getElementById('ended')).display !== 'none');

// The recording in the page's files: its one file in /gorvendal/replays.
function pageRecording(page) {
    return page.evaluate(() => {
        const folder = '/gorvendal/replays';
        const names = Module.FS.readdir(folder).filter((name) => !name.startsWith('.'));
        return names.length === 1 ? Module.FS.readFile(`${folder}/${names[0]}`,
                                                        {encoding: 'utf8'})
                                  : `${names.length} files in ${folder}`;
    });
}

async function main() {
    const relay = start('gorvendal-relay', ['--address', '127.0.0.1', '--port', '0', '--web',
                                            path.resolve(siteDir)], workDir);
    const runs = [relay];
    try {
        await until(() => /^listening \d+/m.test(relay.out), 10, 'listening line from the relay');
        const port = /^listening (\d+)/m.exec(relay.out)[1];
        const site = `http://127.0.0.1:${port}/`;
        await match(site, port, runs);
        await roomControl(site, relay);
    } finally {
        for (const browser of browsers) {
            await browser.close();
        }
        for (const run of runs) {
            if (run.status === null) {
                run.child.kill();
            }
        }
    }
}

async function match(site, port, runs) {
    const folder = path.join(workDir, 'host');
    fs.mkdirSync(path.join(folder, 'sauv'), {recursive: true});
    for (const data of ['bitmaps', 'waves', 'fonts']) {
        if (fs.existsSync(path.join(gameDir, data))) {
            fs.symlinkSync(path.resolve(gameDir, data), path.join(folder, data));
        }
    }
    fs.writeFileSync(path.join(folder, 'script.txt'), hostScript());
    const host = start('gorvendal-replay', ['--relay', `127.0.0.1:${port}`, '--room', 'WEB1',
                                            '--seat', 'white', '--create', '--token', 'tok',
                                            '--record', 'rec.txt', 'script.txt'], folder);
    runs.push(host);
    await until(() => /^room WEB1/m.test(host.err) || host.status !== null, 10,
                'room from the runner');

    // The link, with the computer for the page's own seat.
    const player = await openPage(`${site}?salle=WEB1&ordinateur=noir&niveau=1&allure=rapide`);
    await until(() => framesShown(player.page).then((n) => n > 0), 20, 'first frame');
    const firstFrame = await player.page.evaluate(() => Module.firstFrameTime);
    console.log(`web: online: the first frame of the match ${firstFrame.toFixed(0)} ms after ` +
                'the navigation to the room\'s link (goal: under 2000)');
    const link = await player.page.evaluate(() => document.getElementById('room-url').value);
    check(link === `${site}?salle=WEB1`, 'the joining page shows the room\'s link', link);
    await until(async () => /^connecté/.test(await pageText(player.page, 'online-state')), 10,
                '"connecté" beside the canvas');
    check(true, 'the page says beside the canvas that the match is connected');
    const matchFolder = await player.page.evaluate(
        () => Module.FS.analyzePath('/gorvendal/online/WEB1/sauv').exists &&
              Module.FS.cwd() === '/gorvendal/online/WEB1');
    check(matchFolder, 'the page plays the match in online/WEB1 of its files');

    // A reload in the middle: the seat comes back with the token the tab kept.
    await until(() => framesShown(player.page).then((n) => n >= 240), 60, '240 frames shown');
    await player.page.reload({waitUntil: 'load'});
    await until(() => framesShown(player.page).then((n) => n > 0), 20, 'first frame after reload');
    const seats = player.logged.filter((text) => /^Room WEB1 on .*, you play black\./.test(text));
    const caughtUp = player.logged.find((text) => /^caught up: /.test(text));
    check(seats.length === 2 && caughtUp !== undefined,
          `the reloaded page took its seat back and ran the frames it missed (${caughtUp})`,
          player.logged.join(' | '));

    // A spectator from the middle of the match.
    const watcher = await openPage(`${site}?salle=WEB1&regarder=1`);
    await until(async () => /spectateur/.test(await pageText(watcher.page, 'online-state')), 30,
                '"spectateur" beside the watcher\'s canvas');
    check(watcher.logged.some((text) => /^caught up: /.test(text)),
          'a page watches the match from its middle', watcher.logged.join(' | '));

    const status = await Promise.race([host.ended, new Promise((resolve) => setTimeout(
                                                       () => resolve('timeout'), 240000))]);
    check(status === 0 && /^end \d+/m.test(host.out), 'the runner\'s "Quitter" ends the match',
          `status ${status}, ${host.out.split('\n').slice(-3).join(' | ')} ${host.err.slice(-300)}`);
    fs.writeFileSync(path.join(folder, 'out.txt'), host.out);
    fs.writeFileSync(path.join(folder, 'err.txt'), host.err);
    // Every piece placed, and more presses than the menu's, the twenty placements and "Quitter":
    // the pieces moved.
    const end = JSON.parse(fs.readFileSync(path.join(folder, 'end.json'), 'utf8'));
    const presses = (fs.readFileSync(path.join(folder, 'rec.txt'), 'utf8').match(/^press$/mg) ||
                     []).length;
    check(end.state.playPhase === 1 && end.state.reserve.join() === '0,0' && presses > 30,
          'the match placed every piece and moved',
          `${JSON.stringify(end.state.reserve)}, ${presses} presses`);
    for (const [who, side] of [['player', player], ['spectator', watcher]]) {
        await until(() => hasEnded(side.page), 20, `the ${who}'s end`);
        const recorded = withoutComments(await pageRecording(side.page));
        const expected = withoutComments(fs.readFileSync(path.join(folder, 'rec.txt'), 'utf8'));
        const difference = firstDifference(recorded, expected);
        check(difference === null,
              `the ${who}'s recording, fetched from the page, is the runner's ` +
                  `(${expected.length} lines)`,
              difference);
        check(side.errors.length === 0, `no error on the ${who}'s console`,
              side.errors.join(' | '));
        await side.page.close();
    }
}

// The control beside the full-screen button: a room made, its link shown, a friend through it.
async function roomControl(site, relay) {
    const maker = await openPage(site);
    await Promise.all([maker.page.waitForNavigation({waitUntil: 'load'}),
                       maker.page.click('#create-room')]);
    await until(() => maker.page.evaluate(() => !document.getElementById('room-share').hidden),
                20, 'the room\'s code');
    const shown = await maker.page.evaluate(() => ({
        code: document.getElementById('room-name').textContent,
        link: document.getElementById('room-url').value,
        search: location.search,
    }));
    check(/^[A-Z0-9]+$/.test(shown.code) && shown.link === `${site}?salle=${shown.code}` &&
              shown.search === `?salle=${shown.code}`,
          'a page makes a room: its code and link shown, its address the room\'s',
          JSON.stringify(shown));
    const waiting = async () => /^en attente de l'autre joueur$/.test(
        await pageText(maker.page, 'online-state'));
    await until(waiting, 10, '"en attente de l\'autre joueur" beside the maker\'s canvas');
    check(true, 'until a friend comes, the page says it waits for the other player');
    const friend = await openPage(shown.link);
    const connected = async (page) => /^connecté/.test(await pageText(page, 'online-state'));
    await until(async () => (await connected(maker.page)) && (await connected(friend.page)), 20,
                'both pages connected');
    check(true, 'a second page joins through the link; both say the match is connected');
    // The relay gone: both pages say the connection is cut, beside the picture, while they try
    // to connect again (half a minute, then "connexion perdue").
    relay.child.kill();
    const lost = async (page) =>
        /^connexion (coupée|perdue)/.test(await pageText(page, 'online-state'));
    await until(async () => (await lost(maker.page)) && (await lost(friend.page)), 20,
                '"connexion coupée" on both pages');
    check(true, 'when the relay goes, both pages say the connection is cut');
    // Apart from the lost connection's own lines, and the browser's own word on each try to
    // connect again while the relay is gone.
    const errors = maker.errors.concat(friend.errors).filter(
        (text) => !/^gorvendal: (the connection to the relay|connection lost after frame)/.test(text) &&
                  !/^WebSocket connection to '[^']*' failed/.test(text));
    check(errors.length === 0, 'no other error on their consoles', errors.join(' | '));
    await maker.page.close();
    await friend.page.close();
}

main().then(
    () => {
        console.log(`web: online: ${failures === 0 ? 'all checks passed' : `${failures} failed`}`);
        process.exit(failures === 0 ? 0 : 1);
    },
    (error) => {
        console.log(`web: FAIL: the online test stopped: ${error && error.stack ? error.stack : error}`);
        process.exit(1);
    });
