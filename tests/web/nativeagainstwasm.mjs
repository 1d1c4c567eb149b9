// Usage: node nativeagainstwasm.mjs TALLYVANE_JS NATIVE_LINES_PROGRAM REQUESTS_PROGRAM [COUNT]
//
// The same seeded requests (REQUESTS_PROGRAM COUNT SEED writes them) through
// the native build and, under Node, through the WebAssembly module as the
// page calls it: every outcome must be the same, byte for byte.
import {spawnSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {resolve} from 'node:path';

const [modulePath, nativeProgram, requestsProgram, countText = '60000'] = process.argv.slice(2);
const generated = spawnSync(requestsProgram, [countText, '18'], {maxBuffer: 1 << 30, encoding: 'utf8'});
if (generated.status !== 0) {
  console.error(`${requestsProgram} failed: ${generated.error ?? generated.stderr}`);
  process.exit(1);
}
const requests = generated.stdout.split('\n');
requests.pop();

const native = spawnSync(nativeProgram, [], {
  input: requests.join('\n') + '\n',
  maxBuffer: 1 << 30,
  encoding: 'utf8',
});
if (native.status !== 0) {
  console.error(`${nativeProgram} failed: ${native.error ?? native.stderr}`);
  process.exit(1);
}
const nativeOutcomes = native.stdout.split('\n');
nativeOutcomes.pop();

const require = createRequire(import.meta.url);
const createTallyvane = require(resolve(modulePath));
const {tallyvaneCalls} = require('../../web/site/module.js');
const module = await createTallyvane({wasmBinary: readFileSync(modulePath.replace(/\.js$/, '.wasm'))});
const calculate = tallyvaneCalls(module).answer;

let differences = 0;
const kinds = new Map();
for (let i = 0; i < requests.length; ++i) {
  const outcome = calculate(requests[i]);
  const parsed = JSON.parse(outcome);
  const kind = parsed.message ? `${parsed.status}: ${parsed.message.code}` : parsed.status;
  kinds.set(kind, (kinds.get(kind) ?? 0) + 1);
  if (outcome !== nativeOutcomes[i]) {
    if (++differences <= 5) {
      console.error(`request ${i}: ${requests[i]}\n  native: ${nativeOutcomes[i]}\n  wasm:   ${outcome}`);
    }
  }
}
// A lone surrogate has no UTF-8: the request is refused as the module
// refuses such bytes, never encoded together with the unit after it. A
// whole pair goes through.
const surrogates = [
  ['{"id":"\ud800"","fist":"10:80"}', 'error', 'not a JSON object: text that is not UTF-8 at byte 8', undefined],
  ['{"id":"x\udc00","fist":"10:80"}', 'error', 'not a JSON object: text that is not UTF-8 at byte 9', undefined],
  ['{"fist":"10:8\ud83d"}', 'error', 'not a JSON object: text that is not UTF-8 at byte 14', undefined],
  ['{"id":"\ud83d\ude00","fist":"10:80"}', 'ok', undefined, '\u{1f600}'],
];
for (const [request, status, text, id] of surrogates) {
  const answer = JSON.parse(calculate(request));
  const found = [answer.status, answer.message?.text, answer.id];
  if (JSON.stringify(found) !== JSON.stringify([status, text, id])) {
    console.error(`${JSON.stringify(request)}: ${JSON.stringify(found)}`);
    differences += 1;
  }
}
if (nativeOutcomes.length !== requests.length) {
  console.error(`native gave ${nativeOutcomes.length} outcomes for ${requests.length} requests`);
  differences += 1;
}
for (const [kind, count] of kinds) {
  console.log(`${String(count).padStart(6)}  ${kind}`);
}
console.log(`${requests.length - differences} passed, ${differences} failed`);
process.exit(differences === 0 ? 0 : 1);
