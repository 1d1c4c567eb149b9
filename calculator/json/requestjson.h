#pragma once

#include "calculator/calculation.h"
#include "calculator/plan.h"
#include "requesterror.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tallyvane {

// A request read from one JSON object whose keys are tallyvane-cli's option
// names without the dashes, each with a string value as on the command line:
// {"vocation":"Knight","promotion":"no","fist":"10:80"}, "10:80:37.5" with
// the share of the start level done. A range may also be an object of its
// texts, {"start":"10","end":"80","percent":"37.5"}, which takes any text as
// it is, a colon included. Keys left out keep the calculator window's
// initial values. "id", a string or an integer of at most 18 digits, is
// echoed in the answer; "levels": true asks for the plan as well.
struct JsonRequest {
    CalculationRequest request;
    std::string id; // the id as JSON text, ready to be echoed; empty when none
    std::optional<RequestError> error;
    bool levels = false;
};

// Strict JSON (RFC 8259, UTF-8): anything else, an unknown or repeated key,
// a value of the wrong type or a malformed one gives error. The id is kept
// whenever it could be read, so that even a refused request is answered
// under its id.
JsonRequest RequestFromJson(std::string_view json);

// The request as one JSON object, every option given, in kRanges' order
// after the vocation and the promotion; id, already JSON text, comes first
// when it is not empty. Every text is written as it is, a range as
// "START:END" unless one of its texts has a colon of its own, which takes
// the object form, so that RequestFromJson reads the request back as it was
// unless the vocation is none of kVocations: that it refuses, as it would
// the same request typed.
std::string RequestJson(const CalculationRequest& request, std::string_view id = {});

// The same with only the options whose value differs from base's: with
// InitialRequest() as base, what a reader needs to get the request back.
std::string RequestJson(const CalculationRequest& request, std::string_view id,
                        const CalculationRequest& base);

// An outcome as one JSON object on one line, without the newline:
//   {"id":..., "status":"ok"|"warning"|"error",
//    "outputs":{"magMana":"465540 Mana", ...},      the window's texts
//    "values":{"magMana":465540, "magDuration":1862160, ...},
//                       mana and experience as integers, durations in seconds
//    "message":null | {"code":..., "text":..., "title":..., "style":"Warning"|"Plain",
//                      "field":..., "part":"start"|"end"}}
// "id" only when id is not empty; "field" and "part" only where known.
// Outputs and values list only what the run produced, in kOutputs' order.
std::string OutcomeJson(const CalculationOutcome& outcome, std::string_view id = {});

// The same with the plan's rows as "levels" at the end (planjson.h).
std::string OutcomeJson(const CalculationOutcome& outcome, std::string_view id,
                        std::span<const PlanRow> levels);

// The answer to a request that could not be taken: status "error", no
// outputs or values, a message with the error's code ("usage" unless it
// has one of its own), its field when there is one, and "line" when line
// is not 0.
std::string RequestErrorJson(const RequestError& error, std::string_view id = {},
                             std::size_t line = 0);

// One request in, one answer out: RequestFromJson, then Calculate and
// OutcomeJson, with PlanLevels when the request asks for them, or
// RequestErrorJson, also for a plan longer than a plan lists. line numbers
// the request in a stream of them, 0 when it stands alone.
std::string AnswerJson(std::string_view requestJson, std::size_t line = 0);

} // namespace tallyvane
