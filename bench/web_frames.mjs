// The browser pages' cost: the download (each page's files, and gzip -9 of them as a web host
// compresses them) and the time a frame of the game takes in headless Chromium. The frame time
// is the demo script's wall time divided by its sixtieths: the script mode runs on the virtual
// clock without waiting, so this is the work of a frame, to hold against the 16.7 ms of one.
// Usage (after make web): node bench/web_frames.mjs [WEB_BUILD]   (puppeteer-core from tests/web)
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const web = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');

for (const program of ['quorvex', 'tour']) {
  let raw = 0, packed = 0;
  for (const name of readdirSync(path.join(web, program)).filter((n) => n.startsWith('index.'))) {
    const bytes = readFileSync(path.join(web, program, name));
    raw += bytes.length;
    packed += gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`${program}: download ${(raw / 1024).toFixed(0)} KiB, ${(packed / 1024).toFixed(0)} KiB gzip -9`);
}

const server = spawn('python3', [path.join(root, 'scripts/web-serve'), web, '0'],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve) => server.stdout.on('data', (c) => {
  const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(c));
  if (m) resolve(`http://127.0.0.1:${m[1]}`);
}));
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                         headless: true, args: ['--no-sandbox'], protocolTimeout: 600_000 });
try {
  for (const [program, script] of [['quorvex', path.join(root, 'tests/e2e/scripts/demo.txt')],
                                   ['tour', path.join(root, 'examples/tour/demo.txt')]]) {
    const sixtieths = readFileSync(script, 'utf8').split('\n')
      .map((l) => /^\s*wait\s+(\d+)/.exec(l)).filter(Boolean).reduce((n, m) => n + Number(m[1]), 0);
    const page = await browser.newPage();
    await page.goto(`${base}/${program}/index.html?script=demo.txt`);
    await page.waitForFunction('window.quorvexPage.ended || window.quorvexPage.failed',
                               { timeout: 600_000, polling: 200 });
    const ms = await page.evaluate(() => window.quorvexPage.endedAt - window.quorvexPage.startedAt);
    console.log(`${program} demo: ${sixtieths} frames in ${(ms / 1000).toFixed(2)} s, ` +
                `${(ms / sixtieths).toFixed(2)} ms a frame (16.7 ms is one at 60 a second)`);
    await page.close();
  }
} finally {
  await browser.close();
  server.kill();
}
