// The browser pages in headless Chromium: the demo's screenshots against the desktop's, byte for
// byte; keys and clicks on the canvas changing what the game shows; a save that outlives the page
// (a script saves, a new page load continues from it, and its pictures equal the desktop's).
// Usage: node pages.mjs WEB_BUILD NATIVE_SHOTS   (NATIVE_SHOTS holds demo/, continue/ from run)
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync, unlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const [webBuild, nativeShots] = process.argv.slice(2);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// Generous: the machine may be busy, and a whole script runs in the page.
const LONG = 600_000;
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// The folder served on loopback by the project's own server, on a port it picks.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts/web-serve'), webBuild, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) resolve({ server, base: `http://127.0.0.1:${m[1]}` });
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  await page.goto(url);
  return page;
}

// A page played by hand, once it shows its first frame.
async function openPlaying(browser, url) {
  const page = await openPage(browser, url);
  await page.waitForFunction('window.quorvexPage && window.quorvexPage.frames > 0',
                             { timeout: LONG });
  return page;
}

// Plays a script page to its end; the page's pictures by name.
async function playScript(browser, url) {
  const page = await openPage(browser, url);
  await page.waitForFunction('window.quorvexPage && (window.quorvexPage.ended || window.quorvexPage.failed)',
                             { timeout: LONG, polling: 500 });
  const result = await page.evaluate(() => {
    const p = window.quorvexPage;
    const shots = {};
    for (const name of p.shots) shots[name] = p.shotData(name);
    // What the page's audio started (sound/web_mixer.js), when the program opened it.
    const audio = window.Module && window.Module.quorvexAudio;
    return { failed: p.failed, status: p.exitStatus, shots, plays: audio ? audio.plays : 0 };
  });
  await page.close();
  return result;
}

// `expectedToDiffer` names pictures that show what the browser has otherwise than a desktop,
// each with the reason; every other picture must be equal.
function compareShots(result, folder, what, expectedToDiffer = {}) {
  check(!result.failed && result.status === 0, `${what}: the run ends well (${result.failed || 'status ' + result.status})`);
  const expected = readdirSync(folder).filter((n) => n.endsWith('.png')).sort();
  check(expected.length > 0 && JSON.stringify(Object.keys(result.shots).sort()) === JSON.stringify(expected),
        `${what}: the same ${expected.length} screenshots (browser: ${Object.keys(result.shots).length})`);
  const differing = expected.filter((n) => !(n in expectedToDiffer) && (!result.shots[n] ||
    !Buffer.from(result.shots[n], 'base64').equals(readFileSync(path.join(folder, n)))));
  check(differing.length === 0, `${what}: every screenshot equals the desktop's byte for byte` +
        (differing.length ? ` (differ: ${differing.join(' ')})` : ''));
}

// A digest of the canvas, to see the game change what it shows.
const canvasPicture = (page) => page.evaluate(() => document.getElementById('screen').toDataURL());

async function waitForChange(page, before, what) {
  try {
    await page.waitForFunction((b) => document.getElementById('screen').toDataURL() !== b,
                               { timeout: 60_000, polling: 100 }, before);
    check(true, what);
  } catch {
    check(false, what);
  }
}

// Waits until the canvas has held one picture for a while (the game waits for input).
async function waitForStill(page) {
  let last = await canvasPicture(page);
  for (let still = 0; still < 10;) {
    await new Promise((r) => setTimeout(r, 100));
    const now = await canvasPicture(page);
    still = now === last ? still + 1 : 0;
    last = now;
  }
  return last;
}

async function tap(page, code) {
  await page.keyboard.down(code);
  await page.waitForFunction(() => true);
  await new Promise((r) => setTimeout(r, 150));  // a player's press: some frames long
  await page.keyboard.up(code);
}

const { server, base } = await serve();
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  protocolTimeout: LONG,
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
});
try {
  compareShots(await playScript(browser, `${base}/quorvex/index.html?script=demo.txt`),
               path.join(nativeShots, 'demo'), 'demo script');

  // The game played by hand: a key takes the title to the menu, and further on the stylus.
  const page = await openPlaying(browser, `${base}/quorvex/index.html`);
  let before = await waitForStill(page);
  await tap(page, 'KeyB');
  await waitForChange(page, before, 'a key on the page reaches the game');
  before = await waitForStill(page);
  const box = await (await page.$('#screen')).boundingBox();
  // The menu's first button (GIOCA), at screen pixel (90, 145).
  await page.mouse.click(box.x + box.width * 90 / 320, box.y + box.height * 145 / 240,
                         { delay: 150 });
  await waitForChange(page, before, 'a click on the canvas reaches the game');
  await page.screenshot({ path: path.join(nativeShots, 'page.png') });
  await page.close();

  // A controls.txt published beside the page changes its keys, in the desktop file's format; a
  // line it cannot read is said on the page and the rest still applies.
  const controls = path.join(webBuild, 'quorvex', 'controls.txt');
  writeFileSync(controls, 'key K = B\nkey Nonsense = A\n');
  try {
    const remapped = await openPlaying(browser, `${base}/quorvex/index.html`);
    const title = await waitForStill(remapped);
    await tap(remapped, 'KeyK');
    await waitForChange(remapped, title, 'a key given the B button by the page\'s controls.txt reaches the game');
    const log = await remapped.$eval('#log', (e) => e.textContent);
    check(/controls\.txt:2: unknown key 'Nonsense'/.test(log), `the page says which line of controls.txt it skipped ("${log.trim()}")`);
    await remapped.close();
  } finally {
    unlinkSync(controls);
  }

  // The save across page loads: a script saves in the browser's storage, a new load continues.
  const saved = await playScript(browser,
    `${base}/quorvex/index.html?script=save_then_leave.txt&model=f100&save=browser`);
  check(!saved.failed && saved.status === 0, 'the saving script ends well');
  compareShots(await playScript(browser,
    `${base}/quorvex/index.html?script=continue_and_finish.txt&model=f100&save=browser`),
  path.join(nativeShots, 'continue'), 'continuing from the browser-kept save after a reload');

  // A script the page does not have is said on the page.
  const missing = await openPage(browser, `${base}/quorvex/index.html?script=nothing_here.txt`);
  await missing.waitForFunction('window.quorvexPage.failed', { timeout: 60_000 });
  const said = await missing.$eval('#status', (e) => e.textContent);
  check(/nothing_here\.txt/.test(said) && /404/.test(said), `a missing script is said on the page ("${said}")`);
  await missing.close();

  const tour = await playScript(browser, `${base}/tour/index.html?script=demo.txt`);
  compareShots(tour, path.join(nativeShots, 'tour'), 'tour demo', {
    'tour-11-files.png': 'the system name and the free space of its storage',
    'tour-12-network.png': 'a page opens no sockets',
  });
  // The sound page: A plays the chime, Y starts the music (a WAV sound and WAV music).
  check(tour.plays >= 2, `the tour's sound page plays through the browser's audio (${tour.plays} started)`);
} finally {
  await browser.close();
  server.kill();
}
console.log(failures ? `web-test: ${failures} check(s) failed` : 'web-test: all checks passed');
process.exit(failures ? 1 : 0);
