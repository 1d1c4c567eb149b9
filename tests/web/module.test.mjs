// The page's way into the WebAssembly module (web/site/module.js), under
// Node on the module the build made (TALLYVANE_MODULE, its tallyvane.js):
// the longest request it hands over, the tables it builds requests and
// writes answers from, and the texts of a request as they were typed.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {resolve} from 'node:path';
import {test} from 'node:test';

const require = createRequire(import.meta.url);
const modulePath = resolve(process.env.TALLYVANE_MODULE);
const createTallyvane = require(modulePath);
const {tallyvaneCalls} = require('../../web/site/module.js');
const calls = tallyvaneCalls(await createTallyvane({
  wasmBinary: readFileSync(modulePath.replace(/\.js$/, '.wasm')),
}));

// A request of exactly `bytes` bytes of UTF-8: {"id":ID} padded with
// spaces, or with `tail` before the brace.
function requestOfSize(bytes, id, tail = '') {
  const opening = `{"id":${id}`;
  const tailBytes = Buffer.byteLength(tail);
  return opening + ' '.repeat(bytes - opening.length - tailBytes - 1) + tail + '}';
}

test('a request of 65536 bytes is answered, a longer one refused before it is copied', () => {
  const answered = calls.answer(requestOfSize(65536, 1));
  assert.notEqual(answered, null);
  assert.equal(JSON.parse(answered).id, 1);
  assert.equal(JSON.parse(answered).status, 'ok');
  assert.equal(calls.answer(requestOfSize(65537, 2)), null);
  // Bytes, not characters: "é" is two of them.
  const accented = requestOfSize(65536, 3, ',"vocation":"é"');
  assert.equal(Buffer.byteLength(accented), 65536);
  assert.equal(accented.length, 65535);
  assert.equal(JSON.parse(calls.answer(accented)).id, 3);
  assert.equal(calls.answer(requestOfSize(65537, 4, ',"vocation":"é"')), null);
  // The buffer grown for the longest request still takes a short one.
  assert.equal(JSON.parse(calls.answer('{"id":5}')).id, 5);
});

test('the outputs come with their keys, boxes and spoken names, in the window\'s order', () => {
  assert.deepEqual(calls.outputs, [
    {key: 'magMana', id: 'MagMana', label: 'Magic level mana'},
    {key: 'magDuration', id: 'MagDuration', label: 'Magic level duration'},
    {key: 'skillDuration0', id: 'SkillDuration_0', label: 'Fist fighting duration'},
    {key: 'skillDuration1', id: 'SkillDuration_1', label: 'Sword/club/axe fighting duration'},
    {key: 'skillDuration2', id: 'SkillDuration_2', label: 'Shielding duration'},
    {key: 'minDuration', id: 'MinDuration', label: 'Distance fighting minimum'},
    {key: 'maxDuration', id: 'MaxDuration', label: 'Distance fighting maximum'},
    {key: 'experience', id: 'Experience', label: 'Experience'},
  ]);
  // Every key an answer has is one of them.
  const answer = JSON.parse(calls.answer('{"fist":"10:80"}'));
  assert.deepEqual(Object.keys(answer.outputs), calls.outputs.map((output) => output.key));
});

test('the boxes\' texts reach the calculation as they were typed, a colon and all', () => {
  const texts = {MagStart: '0', MagEnd: '0', ExpStart: '1', ExpEnd: '2', DistStart: '10', DistEnd: '10'};
  for (const row of [0, 1, 2]) {
    texts[`SkillStart_${row}`] = '10';
    texts[`SkillEnd_${row}`] = '10';
  }
  const ask = (changes) => JSON.parse(calls.answer(
    calls.requestJson('Knight', false, (id) => ({...texts, ...changes})[id])));
  assert.equal(ask({SkillEnd_0: '80'}).outputs.skillDuration0, '219:05');
  const request = JSON.parse(calls.requestJson('Knight', false, (id) => ({...texts, ExpEnd: '1:2'})[id]));
  assert.deepEqual(request.level, {start: '1', end: '1:2'});
  // A colon makes no number, as in the window: the general error, for the
  // box that has it.
  const colon = ask({ExpEnd: '1:2'});
  assert.equal(colon.message.code, 'not-a-number');
  assert.equal(colon.message.field, 'level');
  assert.equal(colon.message.part, 'end');
  assert.equal(colon.message.text, 'An error occured. This might be caused by invalid form values.');
});
