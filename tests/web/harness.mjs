// harness: what every browser test and the benchmark share.
//
//   const server = await serveFolder(siteDir);           // http://127.0.0.1:PORT/
//   const browser = await launchBrowser();                // headless Chromium, WebGL by SwiftShader
//   const {page, problems} = await openPage(browser, server.url);
//   ...
//   await browser.close(); server.close();
//
// Chromium is Debian's (QM_CHROMIUM, else `chromium` on PATH); puppeteer-core
// drives it and downloads nothing. Every console error, page error and failed
// request lands in `problems`.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import puppeteer from 'puppeteer-core';
import {PNG} from 'pngjs';

export {serveFolder} from './serve_folder.mjs';

export function findChromium() {
  if (process.env.QM_CHROMIUM) return process.env.QM_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (scripts/deps.sh web installs it; QM_CHROMIUM names another)');
}

export function launchBrowser(extraArgs = []) {
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic', '--window-size=1400,1000', ...extraArgs,
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: findChromium(), headless: true, args, protocolTimeout: 240000});
}

export async function openPage(browser, url) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console error: ' + message.text());
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('requestfailed', (request) => problems.push('request failed: ' + request.url()));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await page.setViewport({width: 1400, height: 1000});
  await page.goto(url, {waitUntil: 'load', timeout: 60000});
  return {page, problems};
}

// Polls fn in the page until it returns something truthy; fails after `ms`.
export async function waitInPage(page, fn, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await page.evaluate(fn);
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

export function readPng(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  return {width: png.width, height: png.height, rgba: new Uint8Array(png.data)};
}

export function writePng(file, picture) {
  const png = new PNG({width: picture.width, height: picture.height});
  png.data = Buffer.from(picture.rgba);
  fs.writeFileSync(file, PNG.sync.write(png));
}

export function pictureFromHook(result) {
  return {width: result.width, height: result.height, rgba: new Uint8Array(Buffer.from(result.rgba, 'base64'))};
}

// Runs a program to its end; throws with its output when it fails.
export function runProgram(program, args) {
  const result = spawnSync(program, args, {encoding: 'utf8', maxBuffer: 64 << 20});
  if (result.error) throw result.error;
  if (result.status !== 0) {
    throw new Error(`${path.basename(program)} ${args.join(' ')} failed (${result.status}):\n${result.stderr}`);
  }
  return result;
}
