// In the page: one calculation through the WebAssembly module, from the
// boxes' texts to the parsed outcome, against plainCalculate on the same
// texts, in alternating batches; the medians per call are kept.
'use strict';

(() => {
  const RANGES = [['magic', 'magStart', 'magEnd'], ['fist', 0], ['sword', 1], ['shielding', 2],
    ['distance', 'distStart', 'distEnd'], ['level', 'expStart', 'expEnd']];

  // A batch line's request as the texts of the window's boxes.
  function fields(request) {
    const f = {vocation: request.vocation, promotionNo: request.promotion === 'no',
      skillStart: [], skillEnd: []};
    for (const [key, start, end] of RANGES) {
      const [a, b] = request[key].split(':');
      if (typeof start === 'number') {
        f.skillStart[start] = a;
        f.skillEnd[start] = b;
      } else {
        f[start] = a;
        f[end] = b;
      }
    }
    return f;
  }

  // As the page does: one buffer for the requests, grown when one does not fit.
  let buffer = 0;
  let capacity = 0;
  function viaModule(module, f) {
    const json = JSON.stringify({vocation: f.vocation, promotion: f.promotionNo ? 'no' : 'yes',
      magic: `${f.magStart}:${f.magEnd}`, fist: `${f.skillStart[0]}:${f.skillEnd[0]}`,
      sword: `${f.skillStart[1]}:${f.skillEnd[1]}`, shielding: `${f.skillStart[2]}:${f.skillEnd[2]}`,
      distance: `${f.distStart}:${f.distEnd}`, level: `${f.expStart}:${f.expEnd}`});
    const size = module.lengthBytesUTF8(json) + 1;
    if (size > capacity) {
      module._free(buffer);
      capacity = Math.max(size, 2 * capacity, 1024);
      buffer = module._malloc(capacity);
    }
    module.stringToUTF8(json, buffer, size);
    return JSON.parse(module.UTF8ToString(module._tallyvane_calculate(buffer)));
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
    const wasm = (f) => viaModule(module, f);
    globalThis.measure = (request, batches = 21) => {
      const f = fields(request);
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
