// site_size: the site's files as a server would send them, gzip-compressed.
//
//   node site_size.mjs DIR        prints each file's size, raw and gzipped, and the totals
//   siteSize(dir)                 {files: [{name, bytes, gzipped}], bytes, gzipped}
//
// gzip at zlib's default level (6), which is what web servers compress with
// unless told otherwise.
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import zlib from 'node:zlib';

export const kBudgetBytes = 256 * 1024;

export function siteSize(folder) {
  const files = fs.readdirSync(folder).filter((name) => fs.statSync(path.join(folder, name)).isFile()).sort()
    .map((name) => {
      const bytes = fs.readFileSync(path.join(folder, name));
      return {name, bytes: bytes.length, gzipped: zlib.gzipSync(bytes).length};
    });
  return {
    files,
    bytes: files.reduce((sum, f) => sum + f.bytes, 0),
    gzipped: files.reduce((sum, f) => sum + f.gzipped, 0),
  };
}

export function describeSize(size) {
  const lines = size.files.map((f) => `  ${f.name.padEnd(20)} ${String(f.bytes).padStart(8)} B  gzip ${String(f.gzipped).padStart(8)} B`);
  lines.push(`  ${'all files'.padEnd(20)} ${String(size.bytes).padStart(8)} B  gzip ${String(size.gzipped).padStart(8)} B` +
    ` = ${(size.gzipped / 1024).toFixed(1)} KiB of the ${kBudgetBytes / 1024} KiB budget`);
  return lines.join('\n');
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const folder = process.argv[2];
  if (!folder) {
    console.error('usage: node site_size.mjs SITE_FOLDER');
    process.exit(2);
  }
  console.log(describeSize(siteSize(folder)));
}
