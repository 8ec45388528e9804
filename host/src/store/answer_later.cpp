/*
 * Passes one result from a background job to the reply through a shared slot: the first closure
 * fills it, the second reads it.
 */
#include "store/answer_later.h"

#include <exception>
#include <memory>
#include <optional>

namespace kivora {

void answer_later(Background& background, const bridge::Reply& reply, std::function<Result<bridge::Json>()> work) {
  using Answer = Result<bridge::Json>;
  auto result = std::make_shared<std::optional<Answer>>();
  background.post(
      [result, work = std::move(work)] {
        try {
          *result = work();
        } catch (const std::exception& e) {
          *result = Answer::failure(e.what());
        }
      },
      [result, reply] {
        // value() relies on the work closure having filled the slot before.
        const Answer& answer = result->value();
        answer.ok() ? reply.ok(answer.value()) : reply.fail(answer.error());
      });
}

}  // namespace kivora
