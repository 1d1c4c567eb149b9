// In the page: one calculation through the WebAssembly module, from the
// boxes' texts to the parsed outcome, against plainCalculate on the same
// texts, in alternating batches; the medians per call are kept.
'use strict';

(() => {
  // A batch line's request as the texts of the window's boxes, by box id,
  // and as the plain calculation takes them.
  function fields(tallyvane, request) {
    const texts = {};
    const f = {vocation: request[tallyvane.fields.vocation.option],
      promotionNo: request[tallyvane.fields.promotionNo.option] === 'no', skillStart: [], skillEnd: []};
    for (const {option, start, end} of tallyvane.fields.ranges) {
      const [a, b] = request[option].split(':');
      for (const [{field, id}, text] of [[start, a], [end, b]]) {
        texts[id] = text;
        const row = /^(skill(?:Start|End))(\d)$/.exec(field);
        if (row) {
          f[row[1]][Number(row[2])] = text;
        } else {
          f[field] = text;
        }
      }
    }
    f.texts = texts;
    return f;
  }

  // As the page does it, from the boxes' texts to the parsed outcome.
  function viaModule(tallyvane, f) {
    const json = tallyvane.requestJson(f.vocation, f.promotionNo, (id) => f.texts[id]);
    return JSON.parse(tallyvane.answer(json));
  }

  let sink = 0;
  function perCall(calculate, f, calls) {
    const begin = performance.now();
    for (let i = 0; i < calls; ++i) {
      sink += calculate(f).outputs.experience?.length ?? 1;
    }
    return (performance.now() - begin) * 1e6 / calls;
  }

  function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[sorted.length >> 1];
  }

  createTallyvane().then((module) => {
    const tallyvane = tallyvaneCalls(module);
    const wasm = (f) => viaModule(tallyvane, f);
    globalThis.measure = (request, batches = 21) => {
      const f = fields(tallyvane, request);
      const shown = ({outputs, message}) => JSON.stringify([outputs, message &&
        [message.text, message.title, message.style]]);
      const same = shown(wasm(f)) === shown(plainCalculate(f));
      // Warm both, then size a batch at about 20 ms of the slower one.
      perCall(wasm, f, 200);
      perCall(plainCalculate, f, 200);
      const probe = Math.max(perCall(wasm, f, 500), perCall(plainCalculate, f, 500));
      const calls = Math.max(50, Math.round(20e6 / probe));
      const a = [];
      const b = [];
      for (let batch = 0; batch < batches; ++batch) {
        a.push(perCall(wasm, f, calls));
        b.push(perCall(plainCalculate, f, calls));
      }
      return {wasmNs: median(a), plainNs: median(b), same, sink};
    };
    document.documentElement.dataset.ready = 'true';
  });
})();
