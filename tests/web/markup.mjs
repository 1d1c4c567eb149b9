// Usage: node markup.mjs TALLYVANE_JS INDEX_HTML
//
// The page's boxes are the ones the request's table names: each input and
// choice has its id, its spoken name and its length limit, as the module
// reports them. A box the table leaves unlimited takes the page's own
// bound, so that the address a request makes stays short.
const PAGE_BOUND = 40;
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {resolve} from 'node:path';

const [modulePath, pagePath] = process.argv.slice(2);
const require = createRequire(import.meta.url);
const createTallyvane = require(resolve(modulePath));
const {tallyvaneCalls} = require('../../web/site/module.js');
const module = await createTallyvane({wasmBinary: readFileSync(modulePath.replace(/\.js$/, '.wasm'))});
const {fields} = tallyvaneCalls(module);
const page = readFileSync(pagePath, 'utf8');

// The attributes of the element with that id, whatever their order.
function attributes(id) {
  const tag = page.match(new RegExp(`<(?:input|select)\\b[^>]*\\bid="${id}"[^>]*>`));
  if (!tag) {
    return null;
  }
  return Object.fromEntries([...tag[0].matchAll(/([\w-]+)="([^"]*)"/g)].map(([, name, value]) => [name, value]));
}

let failures = 0;
function expect(id, label, maxLength) {
  const found = attributes(id);
  const problems = [];
  if (!found) {
    problems.push('missing');
  } else {
    if (found['aria-label'] !== label) {
      problems.push(`aria-label "${found['aria-label']}", not "${label}"`);
    }
    if (maxLength !== undefined && (found.maxlength ?? '0') !== String(maxLength)) {
      problems.push(`maxlength ${found.maxlength ?? 'none'}, not ${maxLength || 'none'}`);
    }
  }
  if (problems.length > 0) {
    console.error(`#${id}: ${problems.join('; ')}`);
    failures += 1;
  }
}

expect(fields.vocation.id, fields.vocation.label);
expect(fields.promotionNo.id, fields.promotionNo.label);
for (const {start, end} of fields.ranges) {
  for (const text of [start, end]) {
    expect(text.id, text.label, text.maxLength || PAGE_BOUND);
  }
}
console.log(`${2 + 2 * fields.ranges.length - failures} boxes as the request names them, ${failures} not`);
process.exit(failures === 0 ? 0 : 1);
