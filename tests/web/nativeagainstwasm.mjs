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
if (nativeOutcomes.length !== requests.length) {
  console.error(`native gave ${nativeOutcomes.length} outcomes for ${requests.length} requests`);
  differences += 1;
}
for (const [kind, count] of kinds) {
  console.log(`${String(count).padStart(6)}  ${kind}`);
}
console.log(`${requests.length - differences} passed, ${differences} failed`);
process.exit(differences === 0 ? 0 : 1);
