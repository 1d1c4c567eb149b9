// The one way into the WebAssembly module, for the page, its benchmark and
// the tests: requests built from the boxes' texts as the module names them,
// and answered through one buffer, grown when a request does not fit.
'use strict';

function tallyvaneCalls(module) {
  const fields = JSON.parse(module.UTF8ToString(module._tallyvane_request_fields()));
  let buffer = 0;
  let capacity = 0;
  return {
    // {vocation: {option, id, label}, promotionNo: {option, id, label},
    //  ranges: [{option, start: {field, id, label, maxLength}, end: {...}}, ...]}
    fields,

    // The request of the boxes: the vocation's name, whether promotion "No"
    // is selected, and text(id) for the text of the box with that id.
    requestJson(vocation, promotionNo, text) {
      const request = {
        [fields.vocation.option]: vocation,
        [fields.promotionNo.option]: promotionNo ? 'no' : 'yes',
      };
      for (const {option, start, end} of fields.ranges) {
        request[option] = `${text(start.id)}:${text(end.id)}`;
      }
      return JSON.stringify(request);
    },

    // The answer, as JSON text.
    answer(requestJson) {
      const size = module.lengthBytesUTF8(requestJson) + 1;
      if (size > capacity) {
        module._free(buffer);
        capacity = Math.max(size, 2 * capacity, 1024);
        buffer = module._malloc(capacity);
      }
      module.stringToUTF8(requestJson, buffer, size);
      return module.UTF8ToString(module._tallyvane_calculate(buffer));
    },
  };
}

if (typeof exports === 'object') {
  exports.tallyvaneCalls = tallyvaneCalls;
}
