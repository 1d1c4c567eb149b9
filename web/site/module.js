// The one way into the WebAssembly module, for the page, its benchmark and
// the tests: requests built from the boxes' texts as the module names them,
// and answered through one buffer, grown when a request does not fit; a
// request longer than the module reads is refused before it is copied in.
'use strict';

// The id of the page's own box for the share of a range's start level
// already done, beside its start box: SkillStart_0 has SkillDone_0.
function doneId(startId) {
  return startId.replace('Start', 'Done');
}

function tallyvaneCalls(module) {
  const fields = JSON.parse(module.UTF8ToString(module._tallyvane_request_fields()));
  const outputs = JSON.parse(module.UTF8ToString(module._tallyvane_outputs()));
  const limit = module._tallyvane_request_limit();
  let buffer = 0;
  let capacity = 0;
  return {
    // {vocation: {option, id, label}, promotionNo: {option, id, label},
    //  ranges: [{option, start: {field, id, label, maxLength}, end: {...}}, ...]}
    fields,

    // [{key, id, label}, ...]: each output by its key in an answer, and its
    // box's id and spoken name, in the order the window writes them.
    outputs,

    // The general error's message {code, text, title, style}: what to show
    // for a request the module would not take.
    generalError: JSON.parse(module.UTF8ToString(module._tallyvane_general_error())).message,

    // The request of the boxes: the vocation's name, whether promotion "No"
    // is selected, and text(id) for the text of the box with that id. The
    // page's own share box of a range (doneId) adds the share of its start
    // level already done, when it holds any text. extra: members to add,
    // such as {levels: true} for the plan.
    requestJson(vocation, promotionNo, text, extra = {}) {
      const request = {
        [fields.vocation.option]: vocation,
        [fields.promotionNo.option]: promotionNo ? 'no' : 'yes',
      };
      // Each text as it is, a colon and all.
      for (const {option, start, end} of fields.ranges) {
        request[option] = {start: text(start.id), end: text(end.id)};
        const percent = text(doneId(start.id));
        if (percent) {
          request[option].percent = percent;
        }
      }
      return JSON.stringify({...request, ...extra});
    },

    // The answer, as JSON text; null when the request could not be handed
    // over: too long, or no memory for it. Every UTF-16 unit is at least a
    // byte of UTF-8, so a long text is refused before it is measured. A
    // lone surrogate has no UTF-8, and the encoder would take the unit after
    // it into a character: the text up to it goes in, and then a surrogate's
    // bytes, which the module refuses as text that is not UTF-8.
    answer(requestJson) {
      if (requestJson.length > limit) {
        return null;
      }
      // Pairs are matched whole, so a surrogate matched alone is lone; no
      // lookbehind, which older Safari cannot parse.
      const lone = [...requestJson.matchAll(/[\uD800-\uDBFF][\uDC00-\uDFFF]|[\uD800-\uDFFF]/g)]
        .find((match) => match[0].length === 1);
      const text = lone ? requestJson.slice(0, lone.index) : requestJson;
      const length = module.lengthBytesUTF8(text);
      const size = length + (lone ? 3 : 0) + 1;
      if (size > limit + 1) {
        return null;
      }
      if (size > capacity) {
        module._free(buffer);
        const wanted = Math.min(Math.max(size, 2 * capacity, 1024), limit + 1);
        buffer = module._malloc(wanted);
        capacity = buffer === 0 ? 0 : wanted;
        if (buffer === 0) {
          return null;
        }
      }
      module.stringToUTF8(text, buffer, size);
      if (lone) {
        module.HEAPU8.set([0xed, 0xa0, 0x80, 0], buffer + length);
      }
      return module.UTF8ToString(module._tallyvane_calculate(buffer));
    },
  };
}

if (typeof exports === 'object') {
  exports.tallyvaneCalls = tallyvaneCalls;
  exports.doneId = doneId;
}
